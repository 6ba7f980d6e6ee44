// The main window driven offscreen: first start, the login decision, the
// login window, the lock of a too new database, a database that cannot be
// opened, the close question with the backup before close, and the
// captions.
#include "app/shell/appstate.h"
#include "app/settings/languagepage.h"
#include "app/shell/mainmenu.h"
#include "app/shell/menuicons.h"
#include "app/start/tflogin.h"
#include "app/shell/tfmain.h"
#include "app/shell/tfmenu.h"
#include "db/currentuser.h"
#include "db/database.h"
#include "db/tsqlitetable.h"
#include "services/backup.h"
#include "services/globals.h"
#include "services/programhost.h"
#include "services/qtmessageboxes.h"
#include "platform/widgets/mdihost.h"
#include "services/windowhelpers.h"
#include "tests/app/appfixture.h"
#include "tests/support/modalhelper.h"
#include "tests/support/filecontent.h"

#include <QAction>
#include <QHash>
#include <QMenuBar>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

using namespace bralvo;
using app::TfMain;
using Outcome = app::StartupSequence::Outcome;

namespace {

// Drives the main window offscreen: create builds a TfMain from command-line arguments, and start
// also runs its startup sequence, whose Outcome says whether the program started, restarts, ended
// or met a database error. The window lives in m_main; each create replaces it, and TearDown
// destroys it before the AppFixture teardown. Windows the start opens modally, such as the login
// window or language page, are scripted with test::onNextModal before the call that shows them,
// and message boxes are answered ahead through m_boxes. recordOpeners swaps the openers of later
// windows so that a triggered item only adds its name to m_opened, letting tests check which
// window was asked for.
class TfMainTest : public test::AppFixture {
protected:
    void TearDown() override
    {
        m_main.reset();
        AppFixture::TearDown();
    }
    // The main window as the program creates it; the program folder of
    // the fixture stays in place.
    TfMain &create(const QStringList &arguments = {"bralvo", "vybranaDB"})
    {
        const QString programDir = services::ProgramDir;
        // Assigning a new window destroys any window an earlier create made.
        m_main = std::make_unique<TfMain>(arguments);
        services::ProgramDir = programDir;
        return *m_main;
    }
    Outcome start(const QStringList &arguments = {"bralvo", "vybranaDB"})
    {
        return create(arguments).StartupSequenceRun();
    }
    QAction &item(const QString &name) { return *m_main->menuItem(name); }
    template <typename T>
    static T &child(QWidget &window, const QString &name)
    {
        T *widget = window.findChild<T *>(name);
        // A missing child throws std::runtime_error, which fails the test instead of dereferencing
        // a null pointer.
        if (!widget)
            throw std::runtime_error("no child " + name.toStdString());
        return *widget;
    }
    // Records which later window the main window asked to open.
    void recordOpeners()
    {
        // Each opener captures its item name by value, so each one records its own name.
        for (const QString &name : app::ItemsNeedingWindows())
            m_main->setWindowOpener(name, [this, name] { m_opened << name; });
    }

    std::unique_ptr<TfMain> m_main;
    QStringList m_opened;
};

TEST_F(TfMainTest, FirstStartShowsLanguagePageAndRestartsIntoSlovak)
{
    // Removing the settings file and the whole data root makes this a first start.
    QFile::remove(m_folders.settingsFile());
    QDir(m_folders.dataRoot()).removeRecursively();
    // The first modal window is the settings page: SK is chosen, bitLoadLng loads it and shows the
    // restart hint, answered Ok.
    test::onNextModal([this](QWidget &page) {
        EXPECT_EQ(page.objectName(), "fSettings");
        auto &list = child<QListWidget>(page, "lbLanguages");
        const auto found = list.findItems("SK - Slovenčina", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list.setCurrentItem(found.first());
        m_boxes.answerBox(platform::kIdOk);  // UI text 5, the restart hint
        child<QPushButton>(page, "bitLoadLng").click();
        page.close();
    });
    // With only the program name as argument, start creates Data and Backups, stores the language
    // tag and name, asks m_restart for one restart and ends in Restarting.
    EXPECT_EQ(start({"bralvo"}), Outcome::Restarting);
    for (const char *folder : {"Data", "Backups"})
        EXPECT_TRUE(QFileInfo(m_folders.dataRoot() + folder).isDir()) << folder;
    EXPECT_EQ(services::ReadSetting("Language", "tag", ""), "SK");
    EXPECT_EQ(services::ReadSetting("Language", "name", ""), "Slovenčina");
    EXPECT_EQ(m_restart.restarts().size(), 1u);
    EXPECT_TRUE(m_main->programEnding());
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, services::MessageText(5));
}

TEST_F(TfMainTest, FreshDatabaseSetsDemoUserAndRequestsUsersWindow)
{
    // No user is added, so start sets the demo user, shows MessageText(106) and asks only for the
    // users window, which is recorded and not opened.
    chooseSlovak();
    create();
    recordOpeners();
    m_boxes.answerBox(platform::kIdOk);
    test::NoModalExpected noLogin;
    EXPECT_EQ(m_main->StartupSequenceRun(), Outcome::Started);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, services::MessageText(106));
    EXPECT_EQ(m_boxes.boxes()[0].flags, 64);
    EXPECT_EQ(db::CurrentUserName(), db::DemoUserName);
    EXPECT_EQ(m_opened, QStringList{"menuSpravaUzivatelov"});
}

TEST_F(TfMainTest, LoneAdministratorWithoutPasswordGetsNoLoginWindow)
{
    chooseSlovak();
    // A lone administrator with no password is logged in without the login window; the start menu
    // is titled MessageText(262) and the status panel stays hidden.
    addAdmin();
    test::NoModalExpected noLogin;
    EXPECT_EQ(start(), Outcome::Started);
    EXPECT_EQ(db::CurrentUserLogin(), "eva");
    ASSERT_NE(m_main->startMenu(), nullptr);
    EXPECT_FALSE(m_main->statusPanel()->isVisibleTo(m_main.get()));
    EXPECT_EQ(m_main->startMenu()->windowTitle(), services::MessageText(262));
}

// A data root an earlier installation left, started as the program starts:
// the user's own copies beside the data (named like the six-letter
// temporaries earlier versions made, which every start used to delete)
// stay, a temporary a crashed write left goes, and what every account
// could read (the umask 022 of an earlier installation) becomes the
// account's own: files 0600, the data folders 0700. A folder the user
// chose outside the data root keeps its rights; the backup in it does not.
TEST_F(TfMainTest, StartKeepsTheUsersCopiesRemovesTheWritersTemporaryAndMakesTheDataPrivate)
{
    chooseSlovak();
    addAdmin();
    QTemporaryDir chosen;  // a backup folder of the user's choice
    services::WriteSetting("BackupDirs", "0", m_folders.dataRoot() + "Backups/");
    services::WriteSetting("BackupDirs", "1", chosen.path() + "/");
    const QString root = m_folders.dataRoot();
    const QString data = root + "Data/";
    // These four names only add a suffix to a data file's name; start must leave their content as
    // written.
    const QStringList copies{data + "bralvo_data.txs.zaloha", data + "bralvo_data.txs.backup",
                             data + "bralvo_data.txs.2024v1", data + "settings.txs.backup"};
    const QString temporary = data + "bralvo_data.txs.saving-a1B2c3";
    const QString backup = root + "Backups/2024-01-31_10;00,00_bralvo.txb";
    const QString chosenBackup = chosen.filePath("2024-01-31_10;00,00_bralvo.txb");
    for (const QString &file : copies + QStringList{temporary, backup, chosenBackup}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write("the user's");
    }
    // Reads the permission bits masked with 07777; a failed stat gives 0, which matches none of
    // the expected modes.
    const auto modeOf = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(0);
    };
    const auto setMode = [](const QString &path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    };
    const QStringList files{data + "bralvo_data.txs", data + "settings.txs", backup, chosenBackup};
    const QStringList folders{root, data, root + "Backups"};
    // Files get 0644 and folders 0755 before start, so every account can read them.
    for (const QString &file : files)
        setMode(file, 0644);
    for (const QString &folder : folders)
        setMode(folder, 0755);
    setMode(chosen.path(), 0755);

    test::NoModalExpected noLogin;
    EXPECT_EQ(start(), Outcome::Started);

    for (const QString &copy : copies)
        EXPECT_EQ(test::fileContent(copy), "the user's") << copy.toStdString();
    EXPECT_FALSE(QFileInfo::exists(temporary));
    for (const QString &file : files)
        EXPECT_EQ(modeOf(file), mode_t(0600)) << file.toStdString();
    for (const QString &folder : folders)
        EXPECT_EQ(modeOf(folder), mode_t(0700)) << folder.toStdString();
    EXPECT_EQ(modeOf(chosen.path()), mode_t(0755));
}

TEST_F(TfMainTest, CaptionShowsVersionThenUser)
{
    chooseSlovak();
    addAdmin();
    create();
    // Before start the caption is the program name with the version in brackets; after start it
    // gains two spaces, a dash, two spaces and the user's full name in parentheses.
    const QString plain = "Bralvo [" + services::VersionText + "]";
    EXPECT_TRUE(services::VersionText.startsWith("v "));
    EXPECT_EQ(m_main->windowTitle(), plain);
    m_main->StartupSequenceRun();
    EXPECT_EQ(m_main->windowTitle(), plain + "  -  (Eva Adminová)");
}

TEST_F(TfMainTest, LoginWindowChecksLoginAndPassword)
{
    chooseSlovak();
    // The administrator has the password 'tajne', so start shows the login window.
    addAdmin("tajne");
    test::onNextModal([this](QWidget &window) {
        auto &login = dynamic_cast<app::TfLogin &>(window);
        EXPECT_EQ(login.windowTitle(), "Bralvo - Login");
        auto &cbLogin = child<QComboBox>(login, "cbLogin");
        auto &eHeslo = child<QLineEdit>(login, "eHeslo");
        EXPECT_EQ(cbLogin.currentText(), "demo");  // logins in code-point order
        struct Attempt {
            QString login, password;
            int message;  // 0: logged in
        };
        // Attempts run in order: an empty or unknown login gives MessageText(114), a wrong
        // password 115, and the right pair closes the window. A box is queued only for the three
        // refusals.
        const Attempt attempts[] = {{"", "", 114}, {"nikto", "tajne", 114},
                                    {"eva", "zle", 115}, {"eva", "tajne", 0}};
        for (const Attempt &a : attempts) {
            if (a.message)
                m_boxes.answerBox(platform::kIdOk);
            cbLogin.setEditText(a.login);
            eHeslo.setText(a.password);
            // The password field shows one '*' per typed character.
            EXPECT_EQ(eHeslo.displayText(), QString(a.password.size(), '*'));
            child<QPushButton>(login, "bitOK").click();
            if (a.message) {
                EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(a.message));
                EXPECT_EQ(m_boxes.boxes().back().flags, 16);
                EXPECT_TRUE(login.isVisible());
            }
        }
        EXPECT_FALSE(login.isVisible());
    });
    EXPECT_EQ(start(), Outcome::Started);
    EXPECT_EQ(db::CurrentUserLogin(), "eva");
    // Three boxes, one for each refused attempt.
    EXPECT_EQ(m_boxes.boxes().size(), 3u);
    ASSERT_NE(m_main->startMenu(), nullptr);
    // Only the start menu is open in the MDI area.
    EXPECT_EQ(m_main->mdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(app::ExitWithoutConfirm);
}

TEST_F(TfMainTest, DemoUserLogsInWithAnyPasswordAndEnterKeysMoveOn)
{
    chooseSlovak();
    withDatabase({addUser("Eva", "eva", "", 1), addUser("Jozef", "jozef", "", 0)});
    test::onNextModal([](QWidget &window) {
        auto &cbLogin = child<QComboBox>(window, "cbLogin");
        auto &eHeslo = child<QLineEdit>(window, "eHeslo");
        cbLogin.setEditText("demo");
        cbLogin.setFocus();
        // Return in the login combo moves focus to the password field; Return there confirms.
        QTest::keyClick(cbLogin.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(window.focusWidget(), &eHeslo);
        // Any password is accepted for the demo login.
        eHeslo.setText("čokoľvek");
        QTest::keyClick(&eHeslo, Qt::Key_Return);
    });
    EXPECT_EQ(start(), Outcome::Started);
    EXPECT_EQ(db::CurrentUserName(), db::DemoUserName);
}

TEST_F(TfMainTest, LeavingLoginWindowEndsProgramWithoutExitQuestion)
{
    chooseSlovak();
    // Update checks are switched on, yet leaving the login window must not write LastUpd.
    services::WriteSetting("General", "CheckUpdates", "1");
    addAdmin("tajne");
    for (const char *how : {"bitExit", "close"}) {
        SCOPED_TRACE(how);
        // ExitWithoutConfirm is global, so it is reset before each round.
        app::ExitWithoutConfirm = false;
        create();
        m_main->show();
        test::onNextModal([how](QWidget &login) {
            if (QString(how) == "close")
                login.close();
            else
                login.findChild<QPushButton *>("bitExit")->click();
        });
        // No box is scripted: the exit question or a backup message fails.
        EXPECT_EQ(m_main->StartupSequenceRun(), Outcome::Ended);
        // Leaving sets ExitWithoutConfirm, hides the main window and ends without writing LastUpd
        // or a backup.
        EXPECT_TRUE(app::ExitWithoutConfirm);
        EXPECT_FALSE(m_main->isVisible());
        EXPECT_EQ(services::ReadSetting("General", "LastUpd", "<none>"), "<none>");
        EXPECT_TRUE(QDir(m_folders.dataRoot() + "Backups").isEmpty());
        m_main.reset();
    }
}

TEST_F(TfMainTest, NewerDatabaseLocksExactlyTheDataFunctions)
{
    chooseSlovak();
    addAdmin();
    // user_version 3 makes the database newer, which locks the data functions; the box about it is
    // answered Ok.
    withDatabase({"PRAGMA user_version = 3"});
    create();
    recordOpeners();
    m_boxes.answerBox(platform::kIdOk);
    EXPECT_EQ(m_main->StartupSequenceRun(), Outcome::Started);
    const QStringList locked = app::LockedMenuItems();
    // All 20 items: each one in LockedMenuItems must be disabled and every other one enabled.
    const QStringList all = {"menuSpravaUzivatelov", "menuSwitchUser", "menuDBmanager",
                             "menuNastavenia", "menuZistitAktualizaciu", "menuJazyk",
                             "menuKoniec", "menuSpravaFaktur", "menuSpravaOdberatelov",
                             "menuSpravaPoloziek", "menuSpravaUctov", "menuSpravaPoznamok",
                             "menuPrezrietTabulky", "menuPrezrietGrafy", "menuZalohovatDatabazu",
                             "menuZalohovatDatabazuDoSuboru", "menuObnovitDatabazu",
                             "menuNapoveda", "menuHomePage", "menuAbout"};
    for (const QString &name : all)
        EXPECT_EQ(item(name).isEnabled(), !locked.contains(name)) << name.toStdString();
    app::TfMenu *menu = m_main->startMenu();
    ASSERT_NE(menu, nullptr);
    // Six data buttons on the start menu are disabled, while settings and exit stay usable.
    for (const char *name : {"bitSpravaFaktur", "bitSpravaOdberatelov", "bitSpravaPoloziek",
                             "bitSpravaUzivatelov", "bitGrafy", "bitTabulky"})
        EXPECT_FALSE(menu->button(name)->isEnabled()) << name;
    for (const char *name : {"bitNastavenia", "bitKoniec"})
        EXPECT_TRUE(menu->button(name)->isEnabled()) << name;
}

TEST_F(TfMainTest, DatabaseErrorShowsPanelAndKeepsMenuEnabled)
{
    chooseSlovak();
    // A file of 200 copies of one text line in place of the database cannot be opened.
    QFile file(db::DatabaseFolder() + "bralvo_data.txs");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("this is not a database file\n").repeated(200));
    file.close();
    create();
    recordOpeners();
    // start ends in DatabaseError, shows MessageText(686) in the status panel and opens no start
    // menu.
    EXPECT_EQ(m_main->StartupSequenceRun(), Outcome::DatabaseError);
    EXPECT_EQ(m_main->statusPanel()->text(), services::MessageText(686));
    EXPECT_TRUE(m_main->statusPanel()->isVisibleTo(m_main.get()));
    EXPECT_EQ(m_main->startMenu(), nullptr);
    for (QAction *action : m_main->findChildren<QAction *>())
        if (action->objectName().startsWith("menu")) {
            EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        }
    // StartupPending is still set after the database error.
    EXPECT_TRUE(app::StartupPending);
}

// With a damaged database file the user met the English "DB error" and
// "Database is not open", and the panel was painted over the start
// menu's buttons once a working window had been closed: Slovak only, and
// the panel lies under every window of the MDI area.
TEST_F(TfMainTest, DamagedDatabaseSpeaksSlovakAndItsPanelStaysBehindWindows)
{
    // Records each box's text and answers Ok, so any number of boxes can come up during the menu
    // round.
    struct AnsweringBoxes : test::ScriptedMessageBoxes {
        QStringList texts;
        int messageBox(const QString &text, const QString &, int) override
        {
            texts << text;
            return platform::kIdOk;
        }
    };
    chooseSlovak();
    QFile file(db::DatabaseFolder() + "bralvo_data.txs");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("this is not a database file\n").repeated(200));
    file.close();
    AnsweringBoxes boxes;
    create().resize(1024, 738);
    m_main->show();
    ASSERT_EQ(m_main->StartupSequenceRun(), Outcome::DatabaseError);
    QLabel &panel = *m_main->statusPanel();
    EXPECT_EQ(panel.text(), QString::fromUtf8("Databázu sa nepodarilo otvoriť."));
    // The panel's centre, in main-window coordinates, is taken once and probed after each round.
    const QPoint middle = panel.mapTo(m_main.get(), panel.rect().center());
    for (const char *name : {"menuSpravaUzivatelov", "menuSpravaFaktur", "menuSpravaOdberatelov", "menuPrezrietTabulky",
                             "menuPrezrietGrafy"}) {
        SCOPED_TRACE(name);
        item(name).trigger();
        QApplication::processEvents();
        // The working window goes as "Späť (ESC)" makes it go: the start
        // menu comes back.
        for (QMdiSubWindow *frame : m_main->mdiArea()->subWindowList())
            if (!qobject_cast<app::TfMenu *>(frame->widget()))
                frame->close();
        QApplication::processEvents();
        ASSERT_NE(m_main->startMenu(), nullptr);
        // What the user sees in the middle of the area is the start menu.
        QWidget *seen = m_main->childAt(middle);
        EXPECT_TRUE(seen && seen != &panel && !panel.isAncestorOf(seen)) << (seen ? seen->objectName().toStdString() : "nothing");
    }
    // A text is untranslated if any of these English words appears in it as a whole word.
    static const QRegularExpression english(QStringLiteral("\\b(Database|database|error|not|open|is)\\b"));
    for (const QString &text : boxes.texts)
        EXPECT_FALSE(english.match(text).hasMatch()) << text.toStdString();
}

TEST_F(TfMainTest, ItemsOfLaterWindowsStayDisabledUntilOpened)
{
    chooseSlovak();
    addAdmin();
    start();
    // Every working window is built now: each item and button is enabled.
    for (const QString &name : app::ItemsNeedingWindows())
        EXPECT_TRUE(item(name).isEnabled()) << name.toStdString();
    for (const char *name : {"menuSwitchUser", "menuDBmanager", "menuJazyk", "menuKoniec",
                             "menuZalohovatDatabazu", "menuObnovitDatabazu", "menuNapoveda",
                             "menuZistitAktualizaciu"})
        EXPECT_TRUE(item(name).isEnabled()) << name;
    EXPECT_TRUE(m_main->startMenu()->button("bitSpravaFaktur")->isEnabled());
    EXPECT_TRUE(m_main->startMenu()->button("bitTabulky")->isEnabled());
    // The database manager item carries the Ctrl+D shortcut.
    EXPECT_EQ(item("menuDBmanager").shortcut(), QKeySequence("Ctrl+D"));
}

TEST_F(TfMainTest, ExitQuestionAndBackupBeforeClose)
{
    chooseSlovak();
    addAdmin();
    start();
    m_main->show();
    const QDir backups(m_folders.dataRoot() + "Backups");

    // Esc on the start menu asks MessageText(103); No keeps the window open and writes no backup.
    m_boxes.answerBox(platform::kIdNo);
    QTest::keyClick(m_main->startMenu(), Qt::Key_Escape);  // Esc on the start menu
    EXPECT_TRUE(m_main->isVisible());
    EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(103));
    EXPECT_EQ(m_boxes.boxes().back().flags, 36);
    EXPECT_TRUE(backups.entryList(QDir::Files).isEmpty());

    // Yes lets the window close and writes one backup matching the backup pattern into Backups.
    m_boxes.answerBox(platform::kIdYes);
    EXPECT_TRUE(m_main->close());
    EXPECT_EQ(backups.entryList({"*_bralvo.txb"}, QDir::Files).size(), 1);
}

TEST_F(TfMainTest, NoBackupBeforeCloseWhenSwitchedOff)
{
    chooseSlovak();
    addAdmin();
    // With BackupBeforeClose at 0, a close answered Yes writes no backup.
    services::WriteSetting("Backups", "BackupBeforeClose", "0");
    start();
    m_main->show();
    m_boxes.answerBox(platform::kIdYes);
    EXPECT_TRUE(m_main->close());
    EXPECT_TRUE(QDir(m_folders.dataRoot() + "Backups").entryList(QDir::Files).isEmpty());
}

TEST_F(TfMainTest, MissingRightRefusesSettingsItems)
{
    chooseSlovak();
    // The second user logs in through the login window and lacks the right these four items need,
    // so each is refused with MessageText(133).
    withDatabase({addUser("Eva", "eva", "", 1), addUser("Jozef", "jozef", "", 0)});
    test::onNextModal([](QWidget &login) {
        login.findChild<QComboBox *>("cbLogin")->setEditText("jozef");
        login.findChild<QPushButton *>("bitOK")->click();
    });
    start();
    ASSERT_EQ(db::CurrentUserLogin(), "jozef");
    for (const char *name : {"menuJazyk", "menuZalohovatDatabazu", "menuZalohovatDatabazuDoSuboru",
                             "menuObnovitDatabazu"}) {
        SCOPED_TRACE(name);
        m_boxes.answerBox(platform::kIdOk);
        item(name).trigger();
        EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(133));
        EXPECT_EQ(m_boxes.boxes().back().flags, 48);
    }
    // None of the refused backup items wrote a file.
    EXPECT_TRUE(QDir(m_folders.dataRoot() + "Backups").entryList(QDir::Files).isEmpty());
}

TEST_F(TfMainTest, BackupToFileAppendsTheSuffix)
{
    chooseSlovak();
    addAdmin();
    start();
    const QString folder = m_folders.path();
    // A typed name without the backup suffix gets it appended, so 'a' becomes 'a' plus the suffix;
    // a name that already ends with it is kept, with no doubled suffix.
    for (const QString &typed : {folder + "a", folder + "b_bralvo.txb"}) {
        // answerSaveFile supplies the path the save dialog returns for the next request.
        m_boxes.answerSaveFile(typed);
        m_boxes.answerBox(platform::kIdOk);  // UI text 228
        item("menuZalohovatDatabazuDoSuboru").trigger();
    }
    EXPECT_TRUE(QFileInfo::exists(folder + "a_bralvo.txb"));
    EXPECT_TRUE(QFileInfo::exists(folder + "b_bralvo.txb"));
    EXPECT_FALSE(QFileInfo::exists(folder + "b_bralvo.txb_bralvo.txb"));
}

// The backup dialogs, opened from the menu, offer one filter: the backup
// text's name with the pattern backups have, named once.
TEST_F(TfMainTest, BackupDialogsNameTheirFilterOnce)
{
    chooseSlovak();
    addAdmin();
    start();
    services::QtMessageBoxes realBoxes;
    // The real boxes replace the scripted seam so the real file dialogs appear; setMessageBoxSeam
    // returns the previous seam, which is put back at the end.
    platform::MessageBoxSeam *scripted = platform::setMessageBoxSeam(&realBoxes);
    for (const char *name : {"menuZalohovatDatabazuDoSuboru", "menuObnovitDatabazu"}) {
        SCOPED_TRACE(name);
        QStringList offered;
        // The timer fires inside the dialog's own event loop; it collects the visible combos'
        // entries containing '(*' and then rejects the dialog.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (QComboBox *combo : dialog->findChildren<QComboBox *>())
                for (int i = 0; combo->isVisible() && i < combo->count(); ++i)
                    if (combo->itemText(i).contains(QStringLiteral("(*")))
                        offered << combo->itemText(i);
            dialog->reject();
        });
        item(name).trigger();
        // Exactly one filter entry, with its pattern written once.
        EXPECT_EQ(offered, QStringList{QString::fromUtf8("Zálohový súbor programu Bralvo (*_bralvo.txb)")});
    }
    platform::setMessageBoxSeam(scripted);
}

TEST_F(TfMainTest, StartMenuArrowsFollowTheFocus)
{
    chooseSlovak();
    addAdmin();
    start();
    m_main->show();
    app::TfMenu *menu = m_main->startMenu();
    ASSERT_NE(menu, nullptr);
    QPushButton *koniec = menu->button("bitKoniec");
    // Entering bitKoniec moves the arrows: the left one sits 7 px below the button's top and 5 px
    // left of it, the right one 5 px past its right edge.
    menu->bitSpravaUzivatelovEnter(*koniec);
    auto &left = child<QLabel>(*menu, "imSipkaL");
    auto &right = child<QLabel>(*menu, "imSipkaR");
    EXPECT_EQ(left.y(), koniec->y() + 7);
    EXPECT_EQ(left.x(), koniec->x() - left.width() - 5);
    EXPECT_EQ(right.x(), koniec->x() + koniec->width() + 5);
    // Hover focus starts only with a mouse movement after start-up.
    EXPECT_FALSE(app::MenuHoverFocus);
    // The first mouse move over a button sets MenuHoverFocus.
    menu->bitSpravaUzivatelovMouseMove(*koniec);
    EXPECT_TRUE(app::MenuHoverFocus);
    // Three lines part the button groups.
    EXPECT_EQ(menu->findChildren<QFrame *>(QRegularExpression("^Bevel[123]$")).size(), 3);
}

TEST_F(TfMainTest, StartMenuButtonsCallTheMenuHandlers)
{
    chooseSlovak();
    addAdmin();
    start();
    recordOpeners();
    m_main->show();
    app::TfMenu *menu = m_main->startMenu();
    ASSERT_NE(menu, nullptr);
    // Each start menu button is paired with the menu item whose opener it must call.
    const QList<std::pair<const char *, const char *>> buttons = {
        {"bitSpravaUzivatelov", "menuSpravaUzivatelov"}, {"bitSpravaFaktur", "menuSpravaFaktur"},
        {"bitSpravaOdberatelov", "menuSpravaOdberatelov"}, {"bitSpravaPoloziek", "menuSpravaPoloziek"},
        {"bitTabulky", "menuPrezrietTabulky"}, {"bitGrafy", "menuPrezrietGrafy"},
        {"bitNastavenia", "menuNastavenia"}};
    for (const auto &[button, item] : buttons) {
        m_opened.clear();
        m_main->OpenStartMenuIfClosed();  // the recorded openers open no window
        m_main->startMenu()->button(button)->click();
        EXPECT_EQ(m_opened, QStringList{item}) << button;
    }
    // bitKoniec asks the exit question, MessageText(103); No keeps the main window.
    m_boxes.answerBox(platform::kIdNo);
    m_main->OpenStartMenuIfClosed();
    m_main->startMenu()->button("bitKoniec")->click();
    EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(103));
    EXPECT_TRUE(m_main->isVisible());
}

// The mouse moves the focus only once it has moved over a button after
// start-up; the focused button is bold and maroon, the one left returns
// to the window-text colour.
TEST_F(TfMainTest, HoverFocusFollowsTheMouseOnlyAfterStartup)
{
    chooseSlovak();
    addAdmin();
    start();
    m_main->setWindowOpener("menuSpravaFaktur", [] {});
    m_main->setWindowOpener("menuSpravaOdberatelov", [] {});
    m_main->show();
    // The window must be active for setFocus and hasFocus to take effect.
    QApplication::setActiveWindow(m_main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    app::TfMenu *menu = m_main->startMenu();
    ASSERT_NE(menu, nullptr);
    QPushButton *faktury = menu->button("bitSpravaFaktur");
    QPushButton *odberatelia = menu->button("bitSpravaOdberatelov");
    faktury->setFocus();
    const QPoint inside(5, 5);
    // Sends an enter event and a mouse move at (5, 5) inside the button, mapped to window and
    // global coordinates.
    auto hover = [&](QPushButton *button) {
        QEnterEvent enter(inside, button->mapTo(menu->window(), inside), button->mapToGlobal(inside));
        QCoreApplication::sendEvent(button, &enter);
        QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(button->mapToGlobal(inside)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
    };

    // While StartupPending is set, hovering changes neither the flag nor the focus.
    app::StartupPending = true;
    hover(odberatelia);
    EXPECT_FALSE(app::MenuHoverFocus);
    EXPECT_TRUE(faktury->hasFocus());

    app::StartupPending = false;
    hover(odberatelia);  // the first movement only arms the hover focus
    EXPECT_TRUE(app::MenuHoverFocus);
    // The second move takes the focus: the arrows follow, and the button text turns RGB(128, 0, 0)
    // and bold.
    hover(odberatelia);
    EXPECT_TRUE(odberatelia->hasFocus());
    EXPECT_EQ(child<QLabel>(*menu, "imSipkaL").y(), odberatelia->y() + 7);
    EXPECT_EQ(odberatelia->palette().color(QPalette::ButtonText), QColor(128, 0, 0));
    EXPECT_TRUE(odberatelia->font().bold());
    // The button that lost focus returns to the menu's window-text colour but stays bold.
    EXPECT_EQ(faktury->palette().color(QPalette::ButtonText), menu->palette().color(QPalette::WindowText));
    EXPECT_TRUE(faktury->font().bold());
}

TEST_F(TfMainTest, HelpWithoutHelpFileWarns)
{
    chooseSlovak();
    addAdmin();
    start();
    m_boxes.answerBox(platform::kIdOk);
    // Without a help file, the help item shows one box that starts with MessageText(2) and '\r'
    // and names the program in quotes.
    item("menuNapoveda").trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].flags, 48);
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith(services::MessageText(2) + "\r"));
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains("programu \"Bralvo\" znova"));
}

TEST_F(TfMainTest, RestoreAsksFirstAndNoKeepsTheDatabase)
{
    chooseSlovak();
    addAdmin();
    start();
    const QString backup = m_folders.path() + "x_bralvo.txb";
    m_boxes.answerOpenFile(backup);
    // The path comes from the open dialog; the restore question MessageText(232) is answered No
    // and the database stays open.
    m_boxes.answerBox(platform::kIdNo);
    item("menuObnovitDatabazu").trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, services::MessageText(232));
    EXPECT_EQ(m_boxes.boxes()[0].flags, 36);
    EXPECT_TRUE(db::DbOpen);
    // The dialog was requested with caption MessageText(233), opened in the Backups folder.
    EXPECT_EQ(m_boxes.calls()[0].request.caption, services::MessageText(233));
    EXPECT_EQ(m_boxes.calls()[0].request.folder, m_folders.dataRoot() + "Backups/");
}

TEST_F(TfMainTest, ReopenAfterRestoreUpgradesAnOlderDatabase)
{
    chooseSlovak();
    addAdmin();
    start();
    // The main window's ProgramHost interface closes and reopens the database, as a restore does.
    services::ProgramHost &host = *m_main;
    host.closeDatabase();
    withDatabase({"PRAGMA user_version = 1"});  // as a restored old backup leaves it
    m_boxes.answerBox(platform::kIdYes);        // upgrade
    m_boxes.answerBox(platform::kIdNo);         // no backup first
    m_boxes.answerBox(platform::kIdOk);         // the closing report
    host.openDatabase();
    ASSERT_TRUE(db::DbOpen);
    // Reopening with the upgrade accepted raises user_version from 1 to 2.
    EXPECT_EQ(db::DbConnection->GetTable("PRAGMA user_version")->FieldAsInteger(0), 2);
}

TEST_F(TfMainTest, StartMenuComesBackOnlyWhenClosed)
{
    chooseSlovak();
    addAdmin();
    start();
    // With the start menu already open, the call adds no second window.
    m_main->OpenStartMenuIfClosed();
    EXPECT_EQ(m_main->mdiArea()->subWindowList().size(), 1);
    // Closing every MDI child removes the start menu; the next call brings it back.
    services::CloseMdiChildren();
    EXPECT_EQ(m_main->startMenu(), nullptr);
    m_main->OpenStartMenuIfClosed();
    EXPECT_NE(m_main->startMenu(), nullptr);
}

// The working windows of the family: one bill list, opening another
// working window closes every MDI child first, and a login replaces
// whatever is open by a fresh start menu.
TEST_F(TfMainTest, WorkingWindowsReplaceEachOtherAndLoginBringsTheStartMenu)
{
    chooseSlovak();
    addAdmin();
    start();
    // MdiHost opens the plain widgets below maximized in the main window's MDI area.
    platform::MdiHost host(*m_main->mdiArea());
    QStringList opened;
    // Each opener records the window name, then opens a widget under that object name that is
    // deleted on close.
    auto opener = [&](const QString &windowName) {
        return [&, windowName] {
            opened << windowName;
            auto *window = new QWidget;
            window->setObjectName(windowName);
            window->setAttribute(Qt::WA_DeleteOnClose);
            host.openMaximized(window);
        };
    };
    m_main->setWindowOpener("menuSpravaFaktur", opener("fZoznamFaktur"));
    m_main->setWindowOpener("menuSpravaOdberatelov", opener("fOdberatelia"));
    auto openNames = [this] {
        QStringList names;
        for (QMdiSubWindow *frame : m_main->mdiArea()->subWindowList())
            if (!frame->isHidden())
                names << frame->widget()->objectName();
        return names;
    };

    item("menuSpravaFaktur").trigger();
    EXPECT_EQ(openNames(), QStringList{"fZoznamFaktur"});  // the start menu went
    item("menuSpravaFaktur").trigger();                     // already open: nothing
    EXPECT_EQ(opened, QStringList{"fZoznamFaktur"});
    item("menuSpravaOdberatelov").trigger();
    EXPECT_EQ(openNames(), QStringList{"fOdberatelia"});

    test::onNextModal([](QWidget &login) {
        child<QComboBox>(login, "cbLogin").setEditText("eva");
        child<QPushButton>(login, "bitOK").click();
    });
    item("menuSwitchUser").trigger();
    // Deferred deletions run first so closed frames are gone from subWindowList before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openNames(), QStringList{"fMenu"});
    EXPECT_EQ(m_main->mdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(app::ExitWithoutConfirm);
}

TEST_F(TfMainTest, InvalidColorTextUsesDefault)
{
    services::WriteSetting("Main", "color", "nie je farba");
    // MainColor is set to black first; the unreadable colour text must not throw and sets it to
    // RGB(0xCF, 0xE6, 0xFE).
    services::MainColor = Qt::black;
    EXPECT_NO_THROW(create());
    EXPECT_EQ(services::MainColor, QColor(0xCF, 0xE6, 0xFE));
}

// Esc (or closing the window) in "Prepnúť užívateľa" ended the whole
// program at once, without the question and the backup before close: the
// user at work stays logged in and the program runs on.
TEST_F(TfMainTest, LeavingTheSwitchUserWindowKeepsTheUser)
{
    chooseSlovak();
    // The second user logs in at start; the switch-user window is then left twice, once by Esc and
    // once by closing it.
    withDatabase({addUser("Eva Adminová", "eva", "", 1), addUser("Jozef", "jozef", "", 0)});
    test::onNextModal([](QWidget &login) {
        login.findChild<QComboBox *>("cbLogin")->setEditText("jozef");
        login.findChild<QPushButton *>("bitOK")->click();
    });
    start();
    m_main->show();
    ASSERT_EQ(db::CurrentUserLogin(), "jozef");
    const QString caption = m_main->windowTitle();
    for (const char *how : {"Esc", "close"}) {
        SCOPED_TRACE(how);
        bool shown = false;
        test::onNextModal([how, &shown](QWidget &login) {
            shown = login.objectName() == "fLogin";
            login.findChild<QComboBox *>("cbLogin")->setEditText("eva");
            if (QString(how) == "Esc")
                QTest::keyClick(&login, Qt::Key_Escape);
            else
                login.close();
        });
        item("menuSwitchUser").trigger();  // no box scripted: a question fails
        EXPECT_TRUE(shown);
        EXPECT_FALSE(app::ExitWithoutConfirm);
        EXPECT_FALSE(m_main->programEnding());
        EXPECT_TRUE(m_main->isVisible());
        // The login window is hidden, and the user, caption and start menu are as before.
        EXPECT_FALSE(m_main->loginWindow().isVisible());
        EXPECT_EQ(db::CurrentUserLogin(), "jozef");
        EXPECT_EQ(m_main->windowTitle(), caption);
        EXPECT_NE(m_main->startMenu(), nullptr);
    }
    EXPECT_TRUE(m_boxes.boxes().empty());
    EXPECT_TRUE(QDir(m_folders.dataRoot() + "Backups").entryList(QDir::Files).isEmpty());
}

// "Ukončiť program" in the switch-user window ends as "Koniec" does: the
// question first (No keeps everything, the window included), then the
// backup before close.
TEST_F(TfMainTest, ExitFromTheSwitchUserWindowAsksAndBacksUp)
{
    chooseSlovak();
    addAdmin();
    start();
    m_main->show();
    ASSERT_EQ(db::CurrentUserLogin(), "eva");
    const QDir backups(m_folders.dataRoot() + "Backups");
    bool stayedOpen = false;
    // In one modal run, bitExit is clicked twice: No keeps both windows, Yes ends the program.
    test::onNextModal([this, &stayedOpen](QWidget &login) {
        m_boxes.answerBox(platform::kIdNo);
        login.findChild<QPushButton *>("bitExit")->click();
        stayedOpen = login.isVisible() && m_main->isVisible();
        m_boxes.answerBox(platform::kIdYes);
        login.findChild<QPushButton *>("bitExit")->click();
    });
    item("menuSwitchUser").trigger();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(m_boxes.boxes().size(), 2u);
    EXPECT_EQ(m_boxes.boxes()[0].text, services::MessageText(103));
    EXPECT_EQ(m_boxes.boxes()[1].text, services::MessageText(103));
    EXPECT_FALSE(app::ExitWithoutConfirm);
    EXPECT_FALSE(m_main->isVisible());
    EXPECT_FALSE(m_main->loginWindow().isVisible());
    // The exit writes one backup.
    EXPECT_EQ(backups.entryList({"*_bralvo.txb"}, QDir::Files).size(), 1);
}

TEST_F(TfMainTest, SwitchUserWithoutDatabaseShowsTheError)
{
    chooseSlovak();
    QFile file(db::DatabaseFolder() + "bralvo_data.txs");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("this is not a database file\n").repeated(200));
    file.close();
    EXPECT_EQ(start(), Outcome::DatabaseError);
    m_boxes.answerBox(platform::kIdOk);
    // With no open database, switch user shows one box and no login window.
    item("menuSwitchUser").trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].flags, 16);
}

TEST_F(TfMainTest, UpdateCheckFromTheMenuReportsItsOutcome)
{
    chooseSlovak();
    addAdmin();
    // Daily checks are off, so only the menu item runs a check.
    services::WriteSetting("General", "CheckUpdates", "0");
    start();
    // The download root is a closed local port: whether the machine counts
    // as connected or not, the interactive check says so in one box.
    m_boxes.answerBox(platform::kIdOk);
    item("menuZistitAktualizaciu").trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    // The one box has the program title as caption, and the database stays open.
    EXPECT_EQ(m_boxes.boxes()[0].caption, services::ProgramTitle);
    EXPECT_TRUE(db::DbOpen);
}

TEST_F(TfMainTest, UpdateCheckShowsItsTextOnTheStartMenu)
{
    chooseSlovak();
    addAdmin();
    services::WriteSetting("General", "CheckUpdates", "1");
    create();
    QString shown;
    // The dailyUpdateCheck opener runs during start and reads Panel1 at that moment, when it must
    // hold MessageText(306).
    m_main->setWindowOpener("dailyUpdateCheck", [this, &shown] {
        shown = m_main->startMenu()->findChild<QLabel *>("Panel1")->text();
    });
    m_main->StartupSequenceRun();
    EXPECT_EQ(shown, services::MessageText(306));
    // After start, Panel1 holds the welcome text again.
    EXPECT_EQ(m_main->startMenu()->findChild<QLabel *>("Panel1")->text(),
              "Vitajte na úvodnej stránke programu \"Bralvo\" .");
}

} // namespace

namespace {

// Menu items showed no pictures and windows carried the toolkit's logo:
// every menu item has its bundled picture and the program has its icon.
TEST(MainMenuPictures, EveryItemHasItsPictureAndWindowsTheProgramIcon)
{
    QMenuBar bar;
    // BuildMainMenu returns the menu's 20 actions keyed by name.
    const QHash<QString, QAction *> actions = app::BuildMainMenu(bar);
    ASSERT_EQ(actions.size(), 20);
    for (auto it = actions.begin(); it != actions.end(); ++it) {
        EXPECT_FALSE(it.value()->icon().isNull()) << it.key().toStdString();
        // Beyond a non-null icon, a 16×16 pixmap of it must be non-null too.
        EXPECT_FALSE(it.value()->icon().pixmap(16, 16).isNull()) << it.key().toStdString();
    }
    EXPECT_FALSE(app::ProgramIcon().pixmap(16, 16).isNull());
}

} // namespace
