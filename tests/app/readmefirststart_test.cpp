// The README's "First start" followed as a new user reads it, on an empty
// data root: every caption and value the README names is what the window
// shows, and the euro firm's settings are saved without any warning.
// Screenshots of each step go to BRALVO_SCREENSHOT_DIR when it is set.
#include "app/shell/tfmain.h"
#include "app/settings/tfnastavenia.h"
#include "app/records/tfuzivatelia.h"
#include "db/currentuser.h"
#include "db/lookups.h"
#include "services/settings.h"
#include "tests/app/appfixture.h"
#include "tests/support/modalhelper.h"
#include "tests/support/screenshotfolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

using namespace bralvo;
using Outcome = app::StartupSequence::Outcome;

namespace {

// Reads README.md from the source tree and turns every run of whitespace, line breaks included,
// into one space, so a quoted phrase wrapped over two lines still matches a single-spaced search.
// If the file cannot be opened, the failure is recorded but the test goes on; every later README
// check then fails on the missing text.
QString readme()
{
    QFile file(QStringLiteral(BRALVO_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // The README wraps its lines: quoted names may run across a break.
    return QString::fromUtf8(file.readAll()).simplified();
}

// The button showing exactly this text; the test fails when there is none.
QAbstractButton &buttonShowing(QWidget &window, const QString &text)
{
    // Only exact text matches, and only buttons that would be seen while the window is shown; a
    // button hidden itself or lying on a tab page that is not current is skipped. The first match
    // in findChildren order is returned.
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>())
        if (b->text() == text && b->isVisibleTo(&window))
            return *b;
    // There is no button to return a reference to, so after recording the failure the helper
    // throws; googletest reports an exception that leaves a test body as a failure.
    ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in " << window.objectName().toStdString();
    throw std::runtime_error("no button");
}

// The field a form row labels with this text (its colon aside).
template <typename T>
T &fieldLabelled(QWidget &page, const QString &text)
{
    // Walks every form layout under the page, row by row. A label matches once all its colons are
    // removed and it is trimmed, so "Domáca mena (kód):" matches "Domáca mena (kód)".
    for (QFormLayout *form : page.findChildren<QFormLayout *>())
        for (int row = 0; row < form->rowCount(); ++row) {
            // A row may have no label item at all, as a spanning row has, so the item is checked
            // before its widget is asked for.
            auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)
                                                     ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                                     : nullptr);
            QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
            if (!label || !field || label->text().remove(QLatin1Char(':')).trimmed() != text)
                continue;
            QWidget *inField = field->widget();
            // When the field is a nested layout rather than a widget, the first item of that
            // layout is taken as the field.
            if (!inField && field->layout())
                inField = field->layout()->itemAt(0)->widget();
            // A row whose label matches but whose field is of another type is passed over, and the
            // search goes on through the remaining rows and forms.
            if (auto *wanted = qobject_cast<T *>(inField))
                return *wanted;
        }
    ADD_FAILURE() << "no field \"" << text.toStdString() << "\"";
    throw std::runtime_error("no field");
}

// Selects the first tab whose caption is exactly this text. On a miss it only records a failure,
// so the caller goes on with whatever page was already current.
void showTab(QTabWidget &tabs, const QString &text)
{
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.tabText(i) == text) {
            tabs.setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "no tab \"" << text.toStdString() << "\"";
}

// Focus first, then select all and insert, so the new text replaces the old content as typing over
// a selection would; unlike setText, QLineEdit::insert validates the result before taking it.
void typeInto(QLineEdit &field, const QString &text)
{
    // As typed over what the field holds ("€" has no key of its own).
    field.setFocus();
    field.selectAll();
    field.insert(text);
}

// Adds to the application fixture the screenshot folder and the README text that every step is
// checked against.
class ReadmeFirstStart : public test::AppFixture {
protected:
    void save(QWidget &window, const QString &name)
    {
        // Without a wanted folder no screenshot is taken, so an ordinary run writes no image
        // files.
        if (m_shots.wanted())
            m_shots.save(window, name);
    }
    // A start as the program makes it; the fixture's program folder stays.
    std::unique_ptr<app::TfMain> startMain(const QStringList &arguments)
    {
        // Constructing TfMain changes services::ProgramDir, so the fixture's value is saved before
        // construction and put back at once, before the window is shown or its startup sequence
        // runs.
        const QString programDir = services::ProgramDir;
        auto main = std::make_unique<app::TfMain>(arguments);
        services::ProgramDir = programDir;
        // A fixed size makes each step's screenshot the same size from run to run.
        main->resize(1024, 738);
        main->show();
        return main;
    }
    void expectInReadme(const QString &text) { EXPECT_TRUE(m_readme.contains(text)) << text.toStdString(); }

    test::ScreenshotFolder m_shots;
    // Read once per test object, when the fixture is constructed.
    const QString m_readme = readme();
};

// The steps share one data root and run in order, each relying on what the one before saved: the
// chosen language, then the administrator, then the login.
TEST_F(ReadmeFirstStart, StepsOneToFiveShowWhatTheReadmeSays)
{
    // With no settings file the first start has no language, so the language page comes first.
    QFile::remove(m_folders.settingsFile());

    // 1. The language page comes first.
    for (const char *text : {"\"SK - Slovenčina\"", "\"Načítať označený jazyk\""})
        expectInReadme(QString::fromUtf8(text));
    {
        // This instance lives in its own block, so it is destroyed before the second start is
        // made.
        auto first = startMain({"bralvo"});
        // The handler must be registered before StartupSequenceRun, because the language page
        // opens modally inside that call and blocks it until closed.
        test::onNextModal([this](QWidget &page) {
            auto *list = page.findChild<QListWidget *>("lbLanguages");
            const auto items = list->findItems(QString::fromUtf8("SK - Slovenčina"), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            list->setCurrentItem(items.first());
            save(page, "readme-1-language-page.png");
            // The answer is queued before the click, because the message box appears while the
            // click is being handled.
            m_boxes.answerBox(platform::kIdOk);  // "confirm the message with OK"
            buttonShowing(page, QString::fromUtf8("Načítať označený jazyk")).click();
            // Escape closes the page once the language is loaded, which lets StartupSequenceRun
            // return.
            QTest::keyClick(&page, Qt::Key_Escape);
        });
        // After a language is loaded the sequence ends in Restarting rather than Started, and only
        // the one confirmation box may have been shown.
        EXPECT_EQ(first->StartupSequenceRun(), Outcome::Restarting);
        EXPECT_EQ(m_boxes.boxes().size(), 1u);
    }

    // 2. No administrator: said, and the users window opens.
    for (const char *text : {"\"Správa užívateľov\"", "\"Názov\"", "\"Meno\"", "\"Login\"", "(\"Heslo\"",
                             "\"Heslo pre overenie\"", "\"Pridať / uložiť užívateľa\"", "\"Späť (ESC)\""})
        expectInReadme(QString::fromUtf8(text));
    {
        // The second start finds no administrator; the queued OK answers the message about that,
        // checked below as text 106.
        auto main = startMain({"bralvo"});
        m_boxes.answerBox(platform::kIdOk);
        ASSERT_EQ(main->StartupSequenceRun(), Outcome::Started);
        EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(106));
        auto *users = main->findChild<app::TfUzivatelia *>();
        ASSERT_NE(users, nullptr);
        EXPECT_EQ(users->windowTitle(), QString::fromUtf8("Správa užívateľov"));
        // Each row names a label and its field by object name; named holds, in the same order, the
        // caption each label must show.
        const struct {
            const char *label, *field, *value;
        } rows[] = {{"Label1", "eNazov", "Firma Adam s.r.o."}, {"Label10", "eMeno", "Adam Nový"},
                    {"Label14", "eLogin", "adam"},         {"Label15", "ePassword1", "tajne"},
                    {"Label16", "ePassword2", "tajne"}};
        const char *named[] = {"Názov", "Meno", "Login", "Heslo", "Heslo pre overenie"};
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const QString label = users->findChild<QLabel *>(rows[i].label)->text();
            // Only the text before the first asterisk is compared, so a label "Login *" is taken
            // as "Login".
            EXPECT_EQ(label.section(QLatin1Char('*'), 0, 0).trimmed(), QString::fromUtf8(named[i]));
            typeInto(*users->findChild<QLineEdit *>(rows[i].field), QString::fromUtf8(rows[i].value));
        }
        save(*main, "readme-2-users-window.png");
        const std::size_t before = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);  // "confirm the message with OK"
        buttonShowing(*users, QString::fromUtf8("Pridať / uložiť užívateľa")).click();
        // Adding the user must show exactly one box, the success message.
        ASSERT_EQ(m_boxes.boxes().size(), before + 1);
        EXPECT_TRUE(m_boxes.boxes().back().text.contains(QString::fromUtf8("bol úspešne pridaný")))
            << m_boxes.boxes().back().text.toStdString();
        EXPECT_TRUE(db::AdminUserExists());
        // Closing the users window is handled through the event loop; processEvents lets it run
        // before the start menu is looked for.
        buttonShowing(*users, QString::fromUtf8("Späť (ESC)")).click();
        QApplication::processEvents();
        EXPECT_NE(main->startMenu(), nullptr);
    }

    // 3. A later start: the login window shows the first login in
    // alphabetical order ("adam" before "demo").
    for (const char *text : {"\"adam\" before \"demo\"", "\"Prihlásiť\""})
        expectInReadme(QString::fromUtf8(text));
    // This instance is kept to the end of the test, because step 5 opens the settings from its
    // menu.
    auto main = startMain({"bralvo"});
    test::onNextModal([this](QWidget &login) {
        auto *logins = login.findChild<QComboBox *>("cbLogin");
        EXPECT_EQ(logins->currentText(), "adam");
        EXPECT_EQ(logins->itemText(0), "adam");
        EXPECT_EQ(logins->itemText(1), "demo");
        login.findChild<QLineEdit *>("eHeslo")->setText("tajne");
        save(login, "readme-3-login.png");
        buttonShowing(login, QString::fromUtf8("Prihlásiť")).click();
    });
    // Typing the password and clicking Prihlásiť must complete the start with adam as the current
    // user.
    ASSERT_EQ(main->StartupSequenceRun(), Outcome::Started);
    EXPECT_EQ(db::CurrentUserLogin(), "adam");

    // 5. A euro firm's settings, saved without a word.
    for (const char *text : {"\"Mena\"", "\"Faktúry v domácej mene zobrazovať aj v cudzej mene\"",
                             "\"Domáca mena (symbol)\" to \"€\"", "\"Domáca mena (kód)\" to \"EUR\"", "\"Faktúra\"",
                             "(\"Zaokrúhľovanie DPH\" 0,10, \"Zaokrúhľovanie sumy na úhradu\" 0,50) to 0,01",
                             "\"Uložiť zmeny\""})
        expectInReadme(QString::fromUtf8(text));
    // The count before the settings are saved; the same count afterwards means that saving showed
    // no message.
    const std::size_t before = m_boxes.boxes().size();
    // Registered before the menu item is triggered, since the settings window opens modally from
    // that action.
    test::onNextModal([this](QWidget &settings) {
        auto &pages = *settings.findChild<QTabWidget *>("PgCtrlSettings");
        showTab(pages, "Mena");
        QWidget &mena = *pages.currentWidget();
        auto &dual = *mena.findChild<QCheckBox *>("chbDomaceFADualne");
        EXPECT_EQ(dual.text(), QString::fromUtf8("Faktúry v domácej mene zobrazovať aj v cudzej mene"));
        // The dual display starts checked; the click below turns it off, which is stored as "0".
        EXPECT_TRUE(dual.isChecked());
        EXPECT_EQ(fieldLabelled<QComboBox>(mena, "Cudzia mena (kód)").currentText(), "EUR");
        // A real mouse click near the left edge of the box, as the user makes it, rather than
        // setChecked, so the change reaches the window as a user's click does.
        QTest::mouseClick(&dual, Qt::LeftButton, {}, QPoint(5, dual.height() / 2));
        typeInto(fieldLabelled<QLineEdit>(mena, "Domáca mena (symbol)"), QString::fromUtf8("€"));
        typeInto(fieldLabelled<QLineEdit>(mena, "Domáca mena (kód)"), "EUR");
        save(settings, "readme-5-currency.png");
        showTab(pages, QString::fromUtf8("Faktúra"));
        QWidget &bill = *pages.currentWidget();
        for (const char *name : {"Zaokrúhľovanie DPH", "Zaokrúhľovanie sumy na úhradu"}) {
            auto &step = fieldLabelled<QComboBox>(bill, QString::fromUtf8(name));
            // findText gives -1 when "0,01" is not in the list, and index -1 leaves the box with
            // nothing selected; the check that follows catches that for the VAT step.
            step.setCurrentIndex(step.findText("0,01"));
        }
        EXPECT_EQ(fieldLabelled<QComboBox>(bill, QString::fromUtf8("Zaokrúhľovanie DPH")).currentText(), "0,01");
        save(settings, "readme-5-rounding.png");
        buttonShowing(settings, QString::fromUtf8("Uložiť zmeny")).click();
    });
    main->menuItem("menuNastavenia")->trigger();
    EXPECT_EQ(m_boxes.boxes().size(), before) << m_boxes.boxes().back().text.toStdString();
    const struct {
        const char *section, *key, *value;
    } stored[] = {{"Mena", "DomacaMenaZobr", "€"}, {"Mena", "DomacaMenaIso", "EUR"}, {"Mena", "DomaceFADualne", "0"},
                  {"Faktura", "RoundDph", "0,01"}, {"Faktura", "RoundBralvo", "0,01"}};
    for (const auto &s : stored)
        EXPECT_EQ(services::ReadSetting(s.section, s.key, "<none>"), QString::fromUtf8(s.value)) << s.key;
}

} // namespace
