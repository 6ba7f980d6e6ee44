// Screenshots for the documentation, taken only when
// BRALVO_SCREENSHOT_DIR names a folder (run under xvfb-run for real
// rendering): the first start's language page, the login window, the
// main window with the start menu after logging in, and in Slovak the
// customers window, a message box and a file dialog.
#include "app/shell/tfmain.h"
#include "app/shell/tfmenu.h"
#include "db/currentuser.h"
#include "db/database.h"
#include "services/qttranslation.h"
#include "tests/app/appfixture.h"
#include "tests/support/modalhelper.h"
#include "tests/support/screenshotfolder.h"
#include "services/messagebox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace bralvo;

namespace {

class Screenshots : public test::AppFixture {
protected:
    // Creates an empty file. The file closes when it leaves scope, and a failed open is only a
    // non-fatal expectation.
    static void writeFile(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    void SetUp() override
    {
        // The skip comes before AppFixture::SetUp, so a skipped test prepares no folders or
        // database.
        if (!m_shots.wanted())
            GTEST_SKIP() << "BRALVO_SCREENSHOT_DIR not set";
        AppFixture::SetUp();
    }
    void save(QWidget &window, const QString &name) { m_shots.save(window, name); }
    test::ScreenshotFolder m_shots;
};

TEST_F(Screenshots, LanguagePageLoginAndStartMenu)
{
    // The value is saved first and set again right after each TfMain is built, so whatever the
    // constructor leaves in ProgramDir is replaced by this value.
    const QString programDir = services::ProgramDir;
    // With no settings file the start counts as a first start, which shows the language page.
    QFile::remove(m_folders.settingsFile());
    {
        app::TfMain first({"bralvo"});
        services::ProgramDir = programDir;
        first.show();
        // Runs on the next modal window. It picks the first language, saves the page, queues OK
        // for the box that loading shows, clicks load, and closes the page.
        test::onNextModal([this](QWidget &page) {
            auto *list = page.findChild<QListWidget *>("lbLanguages");
            list->setCurrentRow(0);
            save(page, "language-page.png");
            m_boxes.answerBox(platform::kIdOk);
            page.findChild<QPushButton *>("bitLoadLng")->click();
            page.close();
        });
        // The block destroys this window before the second TfMain is built.
        EXPECT_EQ(first.StartupSequenceRun(), app::StartupSequence::Outcome::Restarting);
    }
    addAdmin("tajne");
    app::TfMain main({"bralvo", "vybranaDB"});
    services::ProgramDir = programDir;
    main.showMaximized();
    test::onNextModal([this](QWidget &login) {
        login.findChild<QComboBox *>("cbLogin")->setEditText("eva");
        login.findChild<QLineEdit *>("eHeslo")->setText("tajne");
        save(login, "login-window.png");
        login.findChild<QPushButton *>("bitOK")->click();
    });
    EXPECT_EQ(main.StartupSequenceRun(), app::StartupSequence::Outcome::Started);
    ASSERT_NE(main.startMenu(), nullptr);
    save(main, "main-window-start-menu.png");
}

// Under a Slovak session: the customers window, a message box and a file
// dialog, each with Slovak texts only (Qt's own texts from qtbase_sk).
TEST_F(Screenshots, SlovakCustomersWindowMessageBoxAndFileDialog)
{
    ASSERT_TRUE(services::InstallQtTranslation("SK"));
    chooseSlovak();
    addAdmin();
    withDatabase({"DELETE FROM uzivatelia WHERE username = 'demo'"});
    const QString programDir = services::ProgramDir;
    app::TfMain main({"bralvo", "vybranaDB"});
    services::ProgramDir = programDir;
    main.resize(1024, 768);
    main.show();
    ASSERT_EQ(main.StartupSequenceRun(), app::StartupSequence::Outcome::Started);
    main.menuItem("menuSpravaOdberatelov")->trigger();
    save(main, "sk-customers-window.png");

    services::MessageBox box(services::MessageBox::Question, services::ProgramTitle, services::MessageText(147),
                    services::MessageBox::Yes | services::MessageBox::No, &main);
    box.show();
    save(box, "sk-message-box.png");
    box.close();

    // One subfolder and one backup file are made, so the dialog lists both a folder and a file.
    const QString backups = m_folders.path() + "Zálohy/";
    QDir().mkpath(backups + "Archív");
    writeFile(backups + "2026-12-10_bralvo.txb");
    QFileDialog dialog(&main, services::MessageText(233), backups, services::MessageText(234));
    // The non-native dialog is Qt's own widget, which can be grabbed as a screenshot and uses the
    // installed Qt translation.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(640, 420);
    dialog.show();
    save(dialog, "sk-file-dialog.png");
    dialog.close();
    services::InstallQtTranslation(QString());
}

// The bill list of advance bills, the overview chart of zero sums with a
// date field's calendar open, and a damaged database after a working
// window was closed again.
TEST_F(Screenshots, BillListOverviewChartAndDamagedDatabase)
{
    chooseSlovak();
    addAdmin();
    // One bill with a total of 0 gives the overview chart its zero sums.
    withDatabase({"INSERT INTO faktury (cislo, typ, datum_vystavenia, id_odberatel, id_uzivatel, suma_celkom, kurz, "
                  "existuje, domaca_menaZobr) VALUES ('F1', 1, '2026-03-05', 1, 1, 0, 1, 1, 'Sk')"});
    const QString programDir = services::ProgramDir;
    {
        app::TfMain main({"bralvo", "vybranaDB"});
        services::ProgramDir = programDir;
        main.resize(1024, 738);
        main.show();
        ASSERT_EQ(main.StartupSequenceRun(), app::StartupSequence::Outcome::Started);
        main.menuItem("menuSpravaFaktur")->trigger();
        main.findChild<QRadioButton *>("rbZoznamZalohovychFaktur")->click();
        save(main, "bill-list-advance-bills.png");
        main.menuItem("menuPrezrietGrafy")->trigger();
        auto *whole = main.findChild<QCheckBox *>("chbCeleObdobief");
        whole->setChecked(true);
        main.findChild<QPushButton *>("bitGraf")->click();
        save(main, "overview-chart-zero-sums.png");
        auto *from = main.findChild<QDateEdit *>("eDatumODf");
        // The date field's calendar popup window is shown directly, so its screenshot can be
        // taken.
        from->calendarWidget()->window()->show();
        save(*from->calendarWidget()->window(), "overview-calendar.png");
        from->calendarWidget()->window()->hide();
        main.menuItem("menuPrezrietTabulky")->trigger();
        // The check box is looked up again after the tables menu item is triggered.
        whole = main.findChild<QCheckBox *>("chbCeleObdobief");
        whole->setChecked(true);
        main.findChild<QPushButton *>("bitTabulka")->click();
        save(main, "overview-table.png");
    }
    // The database is closed before its file is overwritten with 200 lines of plain text.
    db::CloseDatabase();
    QFile file(db::DatabaseFolder() + "bralvo_data.txs");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("this is not a database file\n").repeated(200));
    file.close();
    app::TfMain main({"bralvo", "vybranaDB"});
    services::ProgramDir = programDir;
    main.resize(1024, 738);
    main.show();
    // The damaged file must make startup end with DatabaseError.
    ASSERT_EQ(main.StartupSequenceRun(), app::StartupSequence::Outcome::DatabaseError);
    save(main, "damaged-database.png");
    // OK is queued for the message box that the next menu action shows.
    m_boxes.answerBox(platform::kIdOk);
    main.menuItem("menuSpravaUzivatelov")->trigger();
    // Every working window is closed, and processEvents lets the closes take effect before the
    // last screenshot.
    for (QMdiSubWindow *frame : main.mdiArea()->subWindowList())
        frame->close();
    QApplication::processEvents();
    save(main, "damaged-database-start-menu.png");
}

} // namespace
