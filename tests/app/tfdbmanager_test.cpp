// The database manager window, driven offscreen: the two forms, the list,
// and the select, add, remove, rename and move paths with their messages.
#include "app/shell/tfdbmanager.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/widgets/stringgrid.h"
#include "services/databaselist.h"
#include "services/globals.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "tests/services/backupfixture.h"
#include "tests/services/qstringprint.h"
#include "tests/support/recordingrestart.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace bralvo::services;
using bralvo::app::TfDBmanager;
using bralvo::platform::IniFile;
using bralvo::platform::kIdNo;
using bralvo::platform::kIdOk;
using bralvo::platform::kIdYes;
using bralvo::test::fileContent;
using bralvo::test::writeFileContent;

namespace {

// Fixture for the database manager window, one fresh window per test. restart keeps the argument
// list of each restart the code asks for, which tests read back with restarts(), and
// setSucceeds(false) makes such a request fail. boxes, host and folders come from BackupFixture:
// answers to message boxes and folder dialogs are queued before the action and used in call order,
// and each shown box is kept with its text and flags.
class DbManagerTest : public bralvo::test::BackupFixture {
protected:
    // The databases folder is made before any test writes list entries or home folders; mkpath
    // also reports success when the folder is already there.
    void SetUp() override { QDir().mkpath(DatabasesFolder()); }

    // Writes only the list entry name=folder. Nothing is made on disk, so an entry may name a
    // folder that does not exist, as "/z/" does.
    void list(const QString &name, const QString &folder)
    {
        IniFile file(DatabaseListFile());
        file.writeString("Databases", name, folder);
        ASSERT_TRUE(file.save());
    }
    // A database at its default place, with a settings copy naming it.
    void listAtHome(const QString &name, const QByteArray &content = "db")
    {
        // The entry, the settings copy and the data file together make a complete database at its
        // home folder. Tests write different content ("mine", "content") and read it back to tell
        // whether the file was copied, moved, overwritten or left alone.
        list(name, HomeFolder(name));
        writeCopy(name, HomeFolder(name));
        writeFileContent(HomeFolder(name) + "bralvo_data.txs", content);
    }
    void writeCopy(const QString &name, const QString &directory)
    {
        // The copy always goes into the home folder of name, even when directory points elsewhere;
        // directory is only the value stored under General/Directory.
        QDir().mkpath(HomeFolder(name));
        IniFile copy(HomeFolder(name) + "settings.txs");
        copy.writeString("General", "Directory", directory);
        ASSERT_TRUE(copy.save());
    }
    QString listed(const QString &name) const
    {
        // "<missing>" as the default lets a test tell a removed entry apart from one whose value
        // is empty.
        return IniFile(DatabaseListFile()).readString("Databases", name, "<missing>");
    }
    // Fills the grid and marks the row of name, as a click does.
    void mark(const QString &name)
    {
        // Refilling first makes the grid match the list file as it is now. Row 0 is the header and
        // the last row is empty, so the search starts at row 1 and can only match a real entry.
        window.FillDatabaseGrid();
        for (int row = 1; row < window.sgDatabazy->rowCount(); ++row) {
            if (window.sgDatabazy->cell(0, row) == name) {
                window.sgDatabazy->setCurrentRowIndex(row);
                // The click handler fills eNazov and eDatabase from the marked row, so later edits
                // start from what a user would see.
                window.sgDatabazyClick();
                return;
            }
        }
        // ADD_FAILURE lets the test go on, so the action that follows runs with no marked row and
        // its checks fail as well.
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    void expectLastBox(const QString &text, int flags)
    {
        // This ASSERT leaves only the helper; the calling test carries on. Only the most recent
        // box is checked, so earlier questions in the same action go unchecked here.
        ASSERT_FALSE(boxes.calls().empty());
        EXPECT_EQ(boxes.calls().back().text, text);
        EXPECT_EQ(boxes.calls().back().flags, flags);
    }

    bralvo::test::RecordingRestart restart;
    TfDBmanager window;
};

} // namespace

TEST_F(DbManagerTest, ControlsCarryTheirNames)
{
    // Looked up by object name, so renaming any of these controls in the window fails this test
    // even if the form looks the same.
    for (const char *name : {"Label2", "sgDatabazy", "bitVyberDatabazu", "bitZmazatFakturu", "GroupBox1",
                             "Label1", "eNazov", "Label8", "eDatabase", "bitSaveDatabase", "Label10",
                             "bitPridatDatabazu", "bitUlozitDatabazu", "Image1"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(window.findChild<QWidget *>(name), nullptr);
    }
    EXPECT_EQ(window.bitVyberDatabazu->text(), "Načítať označnú databázu");
    EXPECT_EQ(window.GroupBox1->title(), "Vytvorenie databázy");
}

TEST_F(DbManagerTest, GridListsDatabasesSortedWithAnEmptyLastRow)
{
    list("zeta", "/z/");
    list("Alfa", "/a/");
    // Written as zeta then Alfa, read back as Alfa then zeta. Rows: header, two entries, one empty
    // row, so 4 in all.
    window.FillDatabaseGrid();
    const auto &grid = *window.sgDatabazy;
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(0, 0), MessageText(287));
    EXPECT_EQ(grid.cell(1, 0), MessageText(288));
    EXPECT_EQ(grid.cell(0, 1), "Alfa");
    EXPECT_EQ(grid.cell(1, 2), "/z/");
    EXPECT_EQ(grid.cell(0, 3), "");
    EXPECT_EQ(grid.colWidth(0), 120);
    EXPECT_EQ(grid.colWidth(1), 370);
}

TEST_F(DbManagerTest, GridSortsNamesAsTheLanguageDoes)
{
    for (const char *name : {"Dana", "Čierna", "Beta", "alfa"})
        list(QString::fromUtf8(name), folders.path() + QString::fromUtf8(name) + "/");
    window.FillDatabaseGrid();
    QStringList shown;
    // Rows 1 to rowCount-2 leave out the header and the empty last row.
    for (int row = 1; row < window.sgDatabazy->rowCount() - 1; ++row)
        shown << window.sgDatabazy->cell(0, row);
    // A plain code-point order would put "Beta" and "Dana" before "alfa" and "Čierna" after every
    // ASCII letter; the expected order is the language's, ignoring case.
    EXPECT_EQ(shown, (QStringList{"alfa", "Beta", QString::fromUtf8("Čierna"), "Dana"}));
}

TEST_F(DbManagerTest, FormDependsOnTheNumberOfDatabasesAndToggles)
{
    listAtHome("one");
    window.FillDatabaseGrid();
    // OpenModal blocks in its own event loop, so the checks are queued with a zero-delay timer and
    // run while the window is open; reject() ends that loop.
    QTimer::singleShot(0, &window, [this] {
        // With one listed database the window opens expanded at 565 pixels high; Image1Click
        // switches it to the compact form at 289 pixels with the group box hidden.
        EXPECT_FALSE(window.DbManagerCompact());
        EXPECT_EQ(window.height(), 565);
        EXPECT_EQ(window.windowTitle(), ProgramTitle + " - " + MessageText(289));
        window.Image1Click();
        EXPECT_TRUE(window.DbManagerCompact());
        EXPECT_EQ(window.height(), 289);
        EXPECT_FALSE(window.GroupBox1->isVisible());
        window.reject();
    });
    window.OpenModal();
    listAtHome("two");
    // After a second database is listed, the reopened window is expected in the compact form.
    QTimer::singleShot(0, &window, [this] {
        EXPECT_TRUE(window.DbManagerCompact());
        window.reject();
    });
    window.OpenModal();
}

TEST_F(DbManagerTest, RowClickShowsEmptyLocationForTheDefaultPlace)
{
    listAtHome("home");
    list("elsewhere", folders.path() + "x/");
    mark("home");
    EXPECT_EQ(window.eNazov->text(), "home");
    // A database at its home folder shows an empty location; any other shows its folder as listed.
    EXPECT_EQ(window.eDatabase->text(), "");
    mark("elsewhere");
    EXPECT_EQ(window.eDatabase->text(), folders.path() + "x/");
}

TEST_F(DbManagerTest, AddingWithEmptyLocationUsesTheHomeFolder)
{
    window.eNazov->setText("Nová firma");
    window.bitPridatDatabazuClick();
    const QString home = bralvo::platform::withoutTrailingSlash(HomeFolder("Nová firma"));
    // Listed with "/", then the refill takes the copy's value as it is.
    EXPECT_EQ(listed("Nová firma"), home);
    const IniFile copy(home + "/settings.txs");
    EXPECT_EQ(copy.readString("General", "Directory", ""), home);
    EXPECT_EQ(copy.readString("BackupDirs", "0", ""), home + "/Backups");
    EXPECT_TRUE(QFileInfo(home + "/Backups").isDir());
    EXPECT_EQ(window.sgDatabazy->cell(0, 1), "Nová firma");
    EXPECT_TRUE(window.eNazov->text().isEmpty());
    EXPECT_TRUE(boxes.calls().empty());
}

// A typed folder that is not there yet is made, as a move makes it, and
// the new database lives there, not in a home folder put in its place.
TEST_F(DbManagerTest, AddingWithATypedFolderNotYetThereCreatesIt)
{
    // Typed with no trailing slash; it is listed exactly like this, while a move to such a text
    // lists it with "/" added.
    const QString typed = folders.path() + "firmy/nova";
    window.eNazov->setText("Nová firma");
    window.eDatabase->setText(typed);
    window.bitPridatDatabazuClick();
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_TRUE(QFileInfo(typed).isDir());
    EXPECT_EQ(listed("Nová firma"), typed);  // the refill takes the copy's value
    const IniFile copy(HomeFolder("Nová firma") + "settings.txs");
    EXPECT_EQ(copy.readString("General", "Directory", ""), typed);
    EXPECT_EQ(copy.readString("BackupDirs", "0", ""), typed + "/Backups");
    EXPECT_TRUE(QFileInfo(typed + "/Backups").isDir());
    // The backup folder goes under the typed folder, so none may appear in the home folder.
    EXPECT_FALSE(QFileInfo::exists(HomeFolder("Nová firma") + "Backups"));
}

// A folder that cannot be made (a relative text, a path through a file)
// is refused with a warning naming it; nothing is listed or made.
TEST_F(DbManagerTest, AddingWithAFolderThatCannotBeMadeIsRefusedNamingIt)
{
    writeFileContent(folders.path() + "subor.txt", "a file");
    // Three cases: a relative text, a path through a file, and the file itself. Each one is
    // answered with OK to the warning queued first.
    for (const QString &typed : {QString("firmy/nova"), folders.path() + "subor.txt/nova", folders.path() + "subor.txt"}) {
        SCOPED_TRACE(typed.toStdString());
        window.eNazov->setText("Nová firma");
        window.eDatabase->setText(typed);
        boxes.answerBox(kIdOk);
        window.bitPridatDatabazuClick();
        expectLastBox(FillPlaceholders(MessageText(719), {typed}), 48);
        EXPECT_TRUE(boxes.calls().back().text.contains(typed));
        EXPECT_EQ(listed("Nová firma"), "<missing>");
        EXPECT_FALSE(QFileInfo::exists(HomeFolder("Nová firma")));
        // The typed text stays in the field so the user can correct it.
        EXPECT_EQ(window.eDatabase->text(), typed);
    }
    // The relative text must not have been made under the working directory.
    EXPECT_FALSE(QFileInfo::exists("firmy"));
    EXPECT_EQ(fileContent(folders.path() + "subor.txt"), "a file");
}

TEST_F(DbManagerTest, AddingATakenNameChangesNothing)
{
    list("Firma", "/a/");
    // Names are compared ignoring case: "FIRMA" is taken by "Firma", and the list keeps only the
    // original key.
    window.eNazov->setText("FIRMA");
    boxes.answerBox(kIdOk);
    window.bitPridatDatabazuClick();
    expectLastBox(MessageText(293), 48);
    EXPECT_EQ(IniFile(DatabaseListFile()).keys("Databases"), QStringList{"Firma"});
    EXPECT_EQ(window.eNazov->text(), "FIRMA");
}

TEST_F(DbManagerTest, ActionsWithoutAMarkedRowAsk292)
{
    window.FillDatabaseGrid();
    // Each handler is called through a member pointer; every one must warn with 292 and none may
    // ask for a restart.
    for (auto handler : {&TfDBmanager::bitVyberDatabazuClick, &TfDBmanager::bitZmazatFakturuClick,
                         &TfDBmanager::bitUlozitDatabazuClick}) {
        boxes.answerBox(kIdOk);
        (window.*handler)();
        expectLastBox(MessageText(292), 48);
    }
    EXPECT_TRUE(restart.restarts().empty());
}

TEST_F(DbManagerTest, SelectingRestartsWithVybranaDB)
{
    listAtHome("one");
    IniFile copy(HomeFolder("one") + "settings.txs");
    copy.writeString("Faktura", "Marker", "from copy");
    ASSERT_TRUE(copy.save());
    mark("one");
    window.bitVyberDatabazuClick();
    // Selecting copies the database's settings copy into the program settings, so the marker set
    // only in the copy becomes readable.
    EXPECT_EQ(ReadSetting("Faktura", "Marker", ""), "from copy");
    ASSERT_EQ(restart.restarts().size(), 1u);
    EXPECT_EQ(restart.restarts()[0], QStringList{"vybranaDB"});
    // Outside startup the host is told to end and one restart with "vybranaDB" is asked for.
    EXPECT_EQ(host.calls, QStringList{"end"});
}

TEST_F(DbManagerTest, EnterInTheGridSelectsAndTheStripToggles)
{
    listAtHome("one");
    window.show();
    mark("one");
    // Return in the grid takes the same path as the select button, asking for one restart.
    QTest::keyClick(window.sgDatabazy, Qt::Key_Return);
    EXPECT_EQ(restart.restarts().size(), 1u);
    const bool compact = window.DbManagerCompact();
    QTest::mouseClick(window.Image1, Qt::LeftButton);
    EXPECT_NE(window.DbManagerCompact(), compact);
    // Shown again so that the check after Escape shows that Escape is what hides the window.
    window.show();
    QTest::keyClick(window.eNazov, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DbManagerTest, SelectingDuringStartupOnlyCopiesTheSettings)
{
    listAtHome("one");
    // During startup selection only copies the settings and accepts the dialog; the start goes on
    // by itself, with no restart and no host call.
    host.startup = true;
    mark("one");
    window.bitVyberDatabazuClick();
    EXPECT_EQ(ReadSetting("General", "Directory", ""), HomeFolder("one"));
    EXPECT_TRUE(restart.restarts().empty());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(DbManagerTest, RemovingDeletesTheFileOnlyAtItsDefaultPlace)
{
    listAtHome("home");
    const QString outside = folders.path() + "outside/";
    QDir().mkpath(outside);
    writeFileContent(outside + "bralvo_data.txs", "kept");
    list("outside", outside);
    writeCopy("outside", outside);
    mark("home");
    boxes.answerBox(kIdYes);
    // Confirmation 290 is answered Yes. At the home folder the whole folder goes.
    window.bitZmazatFakturuClick();
    EXPECT_EQ(boxes.calls().back().text, MessageText(290));
    EXPECT_EQ(boxes.calls().back().flags, 36);
    EXPECT_FALSE(QFileInfo::exists(HomeFolder("home")));
    EXPECT_EQ(listed("home"), "<missing>");
    mark("outside");
    boxes.answerBox(kIdYes);
    // Outside the home folder only the list entry goes; the data file stays, which "kept" proves.
    // The grid is left with header and empty row: 2 rows.
    window.bitZmazatFakturuClick();
    EXPECT_EQ(fileContent(outside + "bralvo_data.txs"), "kept");
    EXPECT_EQ(listed("outside"), "<missing>");
    EXPECT_EQ(window.sgDatabazy->rowCount(), 2);
}

TEST_F(DbManagerTest, RemovalAnsweredNoKeepsEverything)
{
    listAtHome("home");
    mark("home");
    boxes.answerBox(kIdNo);
    // Answered No: the file and the entry both stay.
    window.bitZmazatFakturuClick();
    EXPECT_TRUE(QFileInfo::exists(HomeFolder("home") + "bralvo_data.txs"));
    EXPECT_EQ(listed("home"), HomeFolder("home"));
}

// Unlinking the open database's folder would lose every later change.
TEST_F(DbManagerTest, RemovingTheOpenDatabaseIsRefused)
{
    listAtHome("open");
    // The open database is the one whose folder matches the General/Directory setting.
    WriteSetting("General", "Directory", HomeFolder("open"));
    mark("open");
    boxes.answerBox(kIdOk);
    window.bitZmazatFakturuClick();
    // Only one box: the refusal comes without asking 290 first. The check that 296 is not empty
    // keeps the text comparison from passing on two empty strings.
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls().back().flags, 48);
    EXPECT_NE(boxes.calls().back().text, MessageText(290));
    EXPECT_EQ(boxes.calls().back().text, MessageText(296));
    EXPECT_FALSE(MessageText(296).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(HomeFolder("open") + "bralvo_data.txs"));
    EXPECT_EQ(listed("open"), HomeFolder("open"));
}

TEST_F(DbManagerTest, RenamingMovesTheHomeFolder)
{
    listAtHome("old", "content");
    mark("old");
    window.eNazov->setText("new");
    window.bitUlozitDatabazuClick();
    EXPECT_EQ(listed("old"), "<missing>");
    EXPECT_EQ(listed("new"), HomeFolder("new"));
    EXPECT_FALSE(QFileInfo::exists(HomeFolder("old")));
    EXPECT_EQ(fileContent(HomeFolder("new") + "bralvo_data.txs"), "content");
    const IniFile copy(HomeFolder("new") + "settings.txs");
    EXPECT_EQ(copy.readString("General", "Directory", ""), HomeFolder("new"));
    // In the renamed copy both Directory and the first backup folder follow the new home folder,
    // each with a trailing "/".
    EXPECT_EQ(copy.readString("BackupDirs", "0", ""), HomeFolder("new") + "Backups/");
    EXPECT_TRUE(restart.restarts().empty());  // not the open database
}

// Moving the open database's file away while writing to it loses changes.
TEST_F(DbManagerTest, RenamingTheOpenDatabaseClosesItAndRestarts)
{
    listAtHome("old", "content");
    WriteSetting("General", "Directory", HomeFolder("old"));
    mark("old");
    window.eNazov->setText("new");
    window.bitUlozitDatabazuClick();
    // The open database is closed before its folder moves, then the host ends and one restart is
    // asked for; the setting already names the new home folder.
    EXPECT_EQ(host.calls, (QStringList{"close", "end"}));
    ASSERT_EQ(restart.restarts().size(), 1u);
    EXPECT_EQ(restart.restarts()[0], QStringList{"vybranaDB"});
    EXPECT_EQ(ReadSetting("General", "Directory", ""), HomeFolder("new"));
    EXPECT_EQ(fileContent(HomeFolder("new") + "bralvo_data.txs"), "content");
}

// Listing the renamed database under its old home folder, which the
// rename has just moved away, would leave the next start without it.
TEST_F(DbManagerTest, RenamingWithTheOldHomeAsLocationFollowsTheHomeFolder)
{
    listAtHome("old", "content");
    mark("old");
    window.eNazov->setText("new");
    // The old home folder typed as location is treated like an empty location: the database
    // follows its home folder to the new name.
    window.eDatabase->setText(HomeFolder("old"));  // typed as listed
    window.bitUlozitDatabazuClick();
    EXPECT_EQ(listed("new"), HomeFolder("new"));
    EXPECT_FALSE(QFileInfo::exists(HomeFolder("old")));
    EXPECT_EQ(fileContent(HomeFolder("new") + "bralvo_data.txs"), "content");
    const IniFile copy(HomeFolder("new") + "settings.txs");
    EXPECT_EQ(copy.readString("General", "Directory", ""), HomeFolder("new"));
}

// The open database is closed before it moves; without the restart the
// program must not go on with no database at all.
TEST_F(DbManagerTest, FailedRestartOpensTheMovedDatabase)
{
    listAtHome("firm", "content");
    WriteSetting("General", "Directory", HomeFolder("firm"));
    const QString target = folders.path() + "moved/";
    restart.setSucceeds(false);
    mark("firm");
    window.eDatabase->setText(target);
    window.bitUlozitDatabazuClick();
    // The restart fails, so the host reopens instead of ending; since the setting already names
    // the target, the reopened database is the moved copy.
    EXPECT_EQ(host.calls, (QStringList{"close", "open"}));
    EXPECT_EQ(ReadSetting("General", "Directory", ""), target);
    EXPECT_EQ(fileContent(target + "bralvo_data.txs"), "content");
}

// Ignoring a failed copy would list the database at its new, empty place
// and restart into a fresh empty database there.
TEST_F(DbManagerTest, FailedCopyLeavesTheDatabaseWhereItIs)
{
    listAtHome("firm", "mine");
    WriteSetting("General", "Directory", HomeFolder("firm"));
    const QString target = folders.path() + "blocked/";
    // A folder with the data file's name makes the copy fail. Two answers are queued: Yes to
    // replacing what is there, then OK to the warning 286.
    QDir().mkpath(target + "bralvo_data.txs");  // a folder where the file must go
    mark("firm");
    window.eDatabase->setText(target);
    boxes.answerBox(kIdYes);  // replace what is there
    boxes.answerBox(kIdOk);
    window.bitUlozitDatabazuClick();
    expectLastBox(MessageText(286), 48);
    EXPECT_FALSE(MessageText(286).isEmpty());
    // The database is closed for the copy and reopened after it fails; list entry, setting and
    // settings copy all keep naming the home folder.
    EXPECT_EQ(host.calls, (QStringList{"close", "open"}));
    EXPECT_TRUE(restart.restarts().empty());
    EXPECT_EQ(listed("firm"), HomeFolder("firm"));
    EXPECT_EQ(ReadSetting("General", "Directory", ""), HomeFolder("firm"));
    EXPECT_EQ(IniFile(HomeFolder("firm") + "settings.txs").readString("General", "Directory", ""),
              HomeFolder("firm"));
    EXPECT_EQ(fileContent(HomeFolder("firm") + "bralvo_data.txs"), "mine");
}

TEST_F(DbManagerTest, MovingCopiesTheDatabaseToTheNewFolder)
{
    listAtHome("firm", "content");
    const QString target = folders.path() + "moved";
    mark("firm");
    window.eDatabase->setText(target);
    window.bitUlozitDatabazuClick();
    // Typed as "moved", listed as "moved/": the move adds the trailing slash.
    EXPECT_EQ(listed("firm"), target + "/");
    EXPECT_EQ(fileContent(target + "/bralvo_data.txs"), "content");
    const IniFile copy(HomeFolder("firm") + "settings.txs");
    EXPECT_EQ(copy.readString("General", "Directory", ""), target + "/");
    // The settings copy stays in the home folder but now names the target and its Backups folder,
    // which the move also makes.
    EXPECT_EQ(copy.readString("BackupDirs", "0", ""), target + "/Backups/");
    EXPECT_TRUE(QFileInfo(target + "/Backups").isDir());
    EXPECT_TRUE(restart.restarts().empty());
}

TEST_F(DbManagerTest, MovingTheOpenDatabaseClosesItAndRestarts)
{
    listAtHome("firm", "content");
    WriteSetting("General", "Directory", HomeFolder("firm"));
    const QString target = folders.path() + "moved/";
    mark("firm");
    window.eDatabase->setText(target);
    window.bitUlozitDatabazuClick();
    EXPECT_EQ(host.calls, (QStringList{"close", "end"}));
    ASSERT_EQ(restart.restarts().size(), 1u);
    // The copy's content at the target shows the move happened before the restart.
    EXPECT_EQ(ReadSetting("General", "Directory", ""), target);  // the next start opens the copy
    EXPECT_EQ(fileContent(target + "bralvo_data.txs"), "content");
}

// A move to a folder that cannot be made leaves the database where it is
// and says so, instead of moving it into the new name's home folder.
TEST_F(DbManagerTest, MovingToAFolderThatCannotBeMadeIsRefused)
{
    listAtHome("firm", "mine");
    writeFileContent(folders.path() + "subor.txt", "a file");
    const QString typed = folders.path() + "subor.txt/firma";
    mark("firm");
    // A new name and a folder that cannot be made together: neither the rename nor the move may
    // happen.
    window.eNazov->setText("firm2");
    window.eDatabase->setText(typed);
    boxes.answerBox(kIdOk);
    window.bitUlozitDatabazuClick();
    expectLastBox(FillPlaceholders(MessageText(719), {typed}), 48);
    EXPECT_EQ(listed("firm"), HomeFolder("firm"));
    EXPECT_EQ(listed("firm2"), "<missing>");
    EXPECT_EQ(fileContent(HomeFolder("firm") + "bralvo_data.txs"), "mine");
    EXPECT_FALSE(QFileInfo::exists(HomeFolder("firm2")));
}

TEST_F(DbManagerTest, MovingOntoAnotherDatabaseAsksFirst)
{
    listAtHome("firm", "mine");
    const QString target = folders.path() + "occupied/";
    QDir().mkpath(target);
    writeFileContent(target + "bralvo_data.txs", "theirs");
    mark("firm");
    window.eDatabase->setText(target);
    boxes.answerBox(kIdNo);
    window.bitUlozitDatabazuClick();
    // Question 297 comes first; No leaves their file and our entry unchanged. The same action
    // repeated with Yes overwrites their file with ours and lists the target as typed.
    EXPECT_EQ(boxes.calls().back().flags, 52);
    EXPECT_EQ(boxes.calls().back().text, MessageText(297));
    EXPECT_EQ(fileContent(target + "bralvo_data.txs"), "theirs");
    EXPECT_EQ(listed("firm"), HomeFolder("firm"));
    boxes.answerBox(kIdYes);
    window.bitUlozitDatabazuClick();
    EXPECT_EQ(fileContent(target + "bralvo_data.txs"), "mine");
    EXPECT_EQ(listed("firm"), target);
}

TEST_F(DbManagerTest, MovingOntoAListedFolderIsRefused)
{
    listAtHome("firm");
    list("other", folders.path() + "other/");
    mark("firm");
    // Typed without the slash that the listed "other/" has, and still found to be taken.
    window.eDatabase->setText(folders.path() + "other");
    boxes.answerBox(kIdOk);
    window.bitUlozitDatabazuClick();
    expectLastBox(MessageText(294), 48);
    EXPECT_EQ(listed("firm"), HomeFolder("firm"));
}

// Opening the manager (as at a start with two databases) with a stray
// folder holding a database and the user's notes, "Nie" to adding it and
// "Áno" to removing it: the question names the folder, the database goes
// and the notes stay.
TEST_F(DbManagerTest, RemovingAStrayKeepsTheUsersNotes)
{
    listAtHome("one");
    listAtHome("two");
    const QString stray = DatabasesFolder() + "0123456789abcdef0123456789abcdef/";
    writeFileContent(stray + "bralvo_data.txs", "db");
    writeFileContent(stray + "settings.txs", "[General]\nDirectory=\n");
    writeFileContent(stray + "poznamky.txt", "moje poznámky");
    // The first answer, No, goes to the question about adding the stray folder; the second, Yes,
    // to removing it. The queue holds no more, so exactly two boxes are expected.
    boxes.answerBox(kIdNo);
    boxes.answerBox(kIdYes);
    QTimer::singleShot(0, &window, [this] { window.reject(); });
    window.OpenModal();
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_TRUE(boxes.calls()[1].text.startsWith(MessageText(299)));
    EXPECT_TRUE(boxes.calls()[1].text.contains(stray)) << boxes.calls()[1].text.toStdString();
    EXPECT_EQ(fileContent(stray + "poznamky.txt"), "moje poznámky");
    // Only the data file and the settings file are removed; any other file in the folder stays.
    EXPECT_FALSE(QFileInfo::exists(stray + "bralvo_data.txs"));
    EXPECT_FALSE(QFileInfo::exists(stray + "settings.txs"));
    // The stray folder was not added, so only the two home databases are listed.
    EXPECT_EQ(window.sgDatabazy->rowCount(), 4);  // the two listed ones and the empty row
}

TEST_F(DbManagerTest, FolderDialogFillsTheLocation)
{
    // The dialog returns a folder with no trailing slash; the field gets it with "/" added.
    boxes.answerFolder(QString(folders.path() + "chosen"));
    window.bitSaveDatabaseClick();
    EXPECT_EQ(window.eDatabase->text(), folders.path() + "chosen/");
    EXPECT_EQ(boxes.calls().back().caption, MessageText(226));
    // The dialog starts in the Data folder under DataRoot and carries text 226 as its caption.
    EXPECT_EQ(boxes.calls().back().startFolder, DataRoot + "Data/");
}

// Writes the review pictures when BRALVO_SCREENSHOT_DIR names a folder.
TEST_F(DbManagerTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR");
    // Skipped unless the variable is set, so ordinary runs write no files.
    if (folder.isEmpty())
        GTEST_SKIP() << "BRALVO_SCREENSHOT_DIR not set";
    list("Hlavná firma", "/home/uctovnik/Bralvo/Data/");
    list("Pobočka Košice", "/srv/bralvo/kosice/");
    list("Archív 2024", "/mnt/archiv/bralvo/");
    window.setWindowTitle(ProgramTitle + " - " + MessageText(289));
    mark("Pobočka Košice");
    // ShowExpanded and ShowCompact set each form directly, and the window is shown so grab()
    // renders laid-out widgets; save() returns false if the folder is missing, which fails the
    // test.
    window.ShowExpanded();
    window.show();
    EXPECT_TRUE(window.grab().save(folder + "/dbmanager-expanded.png"));
    window.ShowCompact();
    EXPECT_TRUE(window.grab().save(folder + "/dbmanager-compact.png"));
    window.hide();
}
