// Every window that does opening work when it shows, minimised with the
// program and brought back from the task bar under a real window manager
// (tests/app/CMakeLists.txt): what the user did in it (a typed text, a
// changed mark, a scroll position, a chosen row, the field with the
// focus) is as the user left it. The manager's restore was taken for a
// new opening: the bill forgot its changes and its chosen lists, the bill
// list scrolled to its end, the login window took the focus back to its
// first field, the settings window offered the database copy again.
// Meanwhile the language file is saved with new texts for the window (a
// translator at work): the window keeps the texts it opened with until it
// is opened again (the start menu and customers windows read them as they
// open).
#include "tests/app/windowmanagerfixture.h"

#include "app/start/tflogin.h"
#include "app/shell/tfmenu.h"
#include "app/settings/tfnastavenia.h"
#include "app/records/tfodberatelia.h"
#include "app/bills/tfuhrady.h"
#include "platform/inifile.h"
#include "services/formcomponents.h"
#include "services/languagefiles.h"

#include <QScrollBar>

#include <X11/keysym.h>

namespace bralvo::test {
namespace {

class WindowShownAgain;
using Work = std::function<void(QWidget &)>;

// One window: how the program opens it (work runs while it shows), what
// the user does in it, and that state read back.
struct ShownWindow {
    const char *name;
    void (*open)(WindowShownAgain &, const Work &work);
    void (*make)(WindowShownAgain &, QWidget &);
    QStringList (*state)(QWidget &);
};

class WindowShownAgain : public WindowManagerFixture, public ::testing::WithParamInterface<ShownWindow> {
public:
    // A modal window opened by `opening`, named `objectName`; what work
    // leaves open closes unsaved.
    void openModal(const char *objectName, const std::function<void()> &opening, const Work &work)
    {
        bool shown = false;
        onModalNamed(objectName, [&](QWidget &window) {
            shown = true;
            work(window);
            if (window.objectName() == "fFaktura")
                static_cast<app::TfFaktura &>(window).setModified(false);
            if (window.isVisible())
                static_cast<QDialog &>(window).reject();
        });
        opening();
        EXPECT_TRUE(shown) << objectName << " never showed";
    }
    // The user's click into a field and the text typed there.
    void typeInto(QLineEdit &field, const QString &text)
    {
        m_input.click(field);
        EXPECT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }, 3000)) << field.objectName().toStdString();
        m_input.type(text);
        EXPECT_TRUE(QTest::qWaitFor([&] { return field.text().endsWith(text); }, 3000))
            << field.objectName().toStdString() << " holds " << field.text().toStdString();
    }
    void tab() { m_input.key(XK_Tab); }
    // Bills enough for the list to scroll.
    void addBills(int count)
    {
        for (int i = 1; i <= count; ++i)
            addBill(QString("FA%1").arg(i, 7, 10, QLatin1Char('0')), 1, 100 + i, 100 + i);
    }
    app::TfZoznamFaktur &list() { return openList(); }
    template <typename T>
    static T &part(QWidget &window, const char *name)
    {
        return child<T>(window, QString::fromLatin1(name));
    }
    ScriptedMessageBoxes &boxes() { return m_boxes; }
    ProgramFolders &folders() { return m_folders; }
    app::TfMain &main() { return *m_main; }
};

QString focusedName(const QWidget &window)
{
    const QWidget *focused = window.focusWidget();
    while (focused && focused->objectName().isEmpty())
        focused = focused->parentWidget();
    return focused ? focused->objectName() : QString();
}
// The shipped language file's texts for the window, as the window shows
// them ("name=text"), and the same file saved into the data root (which
// comes first) with each of those texts in capitals.
platform::IniFile shippedLanguage()
{
    return platform::IniFile(services::ProgramDir + "Languages/" + services::LanguageFileName("SK"));
}
QStringList translatedTexts(QWidget &window)
{
    const QStringList keys = shippedLanguage().keys(window.objectName());
    QStringList texts;
    for (QObject *component : services::formComponents(&window))
        if (keys.contains(component->objectName(), Qt::CaseInsensitive))
            if (const std::optional<QString> text = services::componentText(component))
                texts << component->objectName() + "=" + *text;
    return texts;
}
void saveNewTranslation(const QWidget &window)
{
    platform::IniFile file = shippedLanguage();
    const QString section = window.objectName();
    for (const QString &key : file.keys(section))
        file.writeString(section, key, file.readString(section, key, QString()).toUpper());
    const QString folder = services::LanguageFolders().constFirst();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(file.saveAs(folder + services::LanguageFileName("SK")));
}

QString gridPlace(const platform::StringGrid &grid)
{
    return QString("top %1+%2, row %3")
        .arg(grid.windowTop())
        .arg(grid.verticalScrollBar()->value())
        .arg(grid.currentRow());
}

const ShownWindow kWindows[] = {
    {"TheBill",
     [](WindowShownAgain &t, const Work &work) {
         app::TfZoznamFaktur &list = t.list();
         t.openModal("fFaktura", [&] { list.bitPridatFakturuClick(); }, work);
     },
     [](WindowShownAgain &t, QWidget &w) {
         auto &bill = static_cast<app::TfFaktura &>(w);
         t.typeInto(*bill.eInternaPoznamka, "X1");
         // Chosen from the fixed lists as from their drop-downs.
         bill.cbFormaUhrady->setCurrentIndex(1);
         bill.cbKS->setCurrentIndex(2);
     },
     [](QWidget &w) {
         auto &bill = static_cast<app::TfFaktura &>(w);
         return QStringList{bill.eInternaPoznamka->text(), bill.isModified() ? "changed" : "unchanged",
                            bill.cbFormaUhrady->currentText(), bill.cbKS->currentText()};
     }},
    {"TheBillList",
     [](WindowShownAgain &t, const Work &work) {
         t.addBills(80);
         work(t.list());
     },
     [](WindowShownAgain &, QWidget &w) {
         auto &list = static_cast<app::TfZoznamFaktur &>(w);
         list.sgFaktury->scrollToTop();  // as the user's scroll bar does
         list.sgFaktury->setCurrentCell(3, 0);
     },
     [](QWidget &w) { return QStringList{gridPlace(*static_cast<app::TfZoznamFaktur &>(w).sgFaktury)}; }},
    {"Customers",
     [](WindowShownAgain &t, const Work &work) {
         t.main().menuSpravaOdberatelovClick();
         work(WindowShownAgain::part<app::TfOdberatelia>(t.main(), "fOdberatelia"));
     },
     [](WindowShownAgain &t, QWidget &w) {
         auto &customers = static_cast<app::TfOdberatelia &>(w);
         QListWidget &names = WindowShownAgain::part<QListWidget>(w, "lbOdberatelia");
         ASSERT_GT(names.count(), 0);
         names.setCurrentRow(0);
         t.typeInto(*customers.eNazov, "X1");
     },
     [](QWidget &w) {
         return QStringList{
             QString::number(WindowShownAgain::part<QListWidget>(w, "lbOdberatelia").currentRow()),
             static_cast<app::TfOdberatelia &>(w).eNazov->text()};
     }},
    {"TheStartMenu",
     [](WindowShownAgain &t, const Work &work) {
         if (!t.main().findChild<app::TfMenu *>("fMenu"))
             t.main().ShowFreshStartMenu();
         work(WindowShownAgain::part<app::TfMenu>(t.main(), "fMenu"));
     },
     [](WindowShownAgain &t, QWidget &w) {
         for (int i = 0; i < 2; ++i) {
             const QString from = focusedName(w);
             t.tab();
             EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName(w) != from; }, 3000))
                << "Tab left the focus in " << from.toStdString();
         }
     },
     [](QWidget &w) {
         const QLabel &arrow = WindowShownAgain::part<QLabel>(w, "imSipkaL");
         return QStringList{focusedName(w), QString::number(arrow.y())};
     }},
    {"Settings",
     [](WindowShownAgain &t, const Work &work) {
         t.openModal("fSettings", [&] { t.main().menuNastaveniaClick(); }, work);
     },
     [](WindowShownAgain &t, QWidget &w) {
         // The database folder chosen and the copy accepted: not offered again.
         t.boxes().answerFolder(t.folders().path() + "elsewhere");
         t.boxes().answerBox(platform::kIdYes);
         static_cast<app::TfNastavenia &>(w).bitSaveDatabaseClick();
     },
     [](QWidget &w) {
         return QStringList{static_cast<app::TfNastavenia &>(w).databaseCopyDone() ? "copied" : "not copied",
                            WindowShownAgain::part<QLineEdit>(w, "eDatabase").text()};
     }},
    {"Payments",
     [](WindowShownAgain &t, const Work &work) {
         t.addBills(2);
         app::TfZoznamFaktur &list = t.list();
         list.sgFaktury->setCurrentCell(1, 0);
         t.openModal("fUhrady", [&] { list.bitUhradyFakturyClick(); }, work);
     },
     [](WindowShownAgain &t, QWidget &w) {
         // Typed and left: the amount takes its money form on leaving.
         auto &payments = static_cast<app::TfUhrady &>(w);
         payments.eSumaDomaca->clear();
         t.typeInto(*payments.eSumaDomaca, "12");
         t.tab();
         EXPECT_TRUE(QTest::qWaitFor([&] { return !payments.eSumaDomaca->hasFocus(); }, 3000))
            << "Tab left the focus in the amount";
     },
     [](QWidget &w) {
         auto &payments = static_cast<app::TfUhrady &>(w);
         return QStringList{payments.eSumaDomaca->text(), focusedName(w), gridPlace(*payments.sgUhrady)};
     }},
    {"Login",
     [](WindowShownAgain &t, const Work &work) {
         t.openModal("fLogin", [&] { t.main().menuSwitchUserClick(); }, work);
     },
     [](WindowShownAgain &t, QWidget &w) { t.typeInto(WindowShownAgain::part<QLineEdit>(w, "eHeslo"), "ab"); },
     [](QWidget &w) {
         return QStringList{WindowShownAgain::part<QLineEdit>(w, "eHeslo").text(), focusedName(w),
                            static_cast<app::TfLogin &>(w).loggedIn() ? "in" : "out"};
     }},
};

TEST_P(WindowShownAgain, KeepsWhatTheUserDidThroughAMinimiseAndRestore)
{
    const ShownWindow &row = GetParam();
    bool shown = false, made = false, translated = false, down = false, back = false;
    QStringList before, after;
    row.open(*this, [&](QWidget &window) {
        QWidget &top = *window.window();
        shown = waitUntilActive(top);
        if (!shown)
            return;
        const QStringList fresh = row.state(window);
        row.make(*this, window);
        before = row.state(window);
        made = before != fresh;
        const QStringList texts = translatedTexts(window);
        translated = !texts.isEmpty();
        before << texts;
        saveNewTranslation(window);
        m_taskbar.minimise(m_main->winId());
        down = waitForState(*m_main, PagerClient::State::Iconic) && waitUntilSettled({&top, m_main.get()});
        m_taskbar.activate(m_main->winId());
        back = waitForState(*m_main, PagerClient::State::Normal) && waitUntilActive(top);
        after = row.state(window) + translatedTexts(window);
    });
    ASSERT_TRUE(shown) << "the window never became active";
    ASSERT_TRUE(made) << "the user's work changed nothing: " << before.join(" | ").toStdString();
    ASSERT_TRUE(translated) << "the language file names no text of the window";
    EXPECT_TRUE(down) << "the window manager did not minimise the program";
    EXPECT_TRUE(back) << "the window did not come back active";
    EXPECT_EQ(after.join(" | ").toStdString(), before.join(" | ").toStdString());
}

INSTANTIATE_TEST_SUITE_P(EveryWindowWithOpeningWork, WindowShownAgain, ::testing::ValuesIn(kWindows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace bralvo::test
