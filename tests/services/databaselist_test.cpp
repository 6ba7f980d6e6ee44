// The database list: home folders, the tidy-up of duplicates, settings
// copies and stray folders, and the settings copy refresh.
#include "services/databaselist.h"
#include "services/backup.h"
#include "services/leftovers.h"
#include "services/ownfiles.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "services/globals.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "tests/services/backupfixture.h"
#include "tests/support/othergroup.h"
#include "tests/support/qstringprint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bralvo::services;
using bralvo::platform::IniFile;
using bralvo::platform::kIdNo;
using bralvo::platform::kIdOk;
using bralvo::platform::kIdYes;
using bralvo::test::fileContent;
using bralvo::test::writeFileContent;

namespace {

class DatabaseListTest : public bralvo::test::BackupFixture {
protected:
    void list(const QList<QPair<QString, QString>> &entries)
    {
        QDir().mkpath(DatabasesFolder());
        IniFile file(DatabaseListFile());
        for (const auto &entry : entries)
            file.writeString("Databases", entry.first, entry.second);
        ASSERT_TRUE(file.save());
    }
    QString listed(const QString &name) const
    {
        return IniFile(DatabaseListFile()).readString("Databases", name, "<missing>");
    }
    void writeCopy(const QString &name, const QString &directory)
    {
        QDir().mkpath(HomeFolder(name));
        IniFile copy(HomeFolder(name) + "settings.txs");
        copy.writeString("General", "Directory", directory);
        ASSERT_TRUE(copy.save());
    }
    // A home-like folder under Data/DBs that no listed name owns.
    QString makeStray(const QString &folderName, bool withDatabase, bool withBackup = false)
    {
        const QString folder = DatabasesFolder() + folderName + "/";
        QDir().mkpath(folder + "Backups");
        writeFileContent(folder + "marker.txt", folderName.toUtf8());
        if (withDatabase)
            writeFileContent(folder + "bralvo_data.txs", "db");
        if (withBackup)
            writeFileContent(folder + "Backups/2020-01-01_10;00,00_bralvo.txb", "gz");
        return folder;
    }
};

} // namespace

TEST_F(DatabaseListTest, HomeFolderIsTheDigestOfTheName)
{
    EXPECT_EQ(HomeFolderName("abc"), "900150983cd24fb0d6963f7d28e17f72");  // RFC 1321
    EXPECT_EQ(HomeFolder("abc"), DataRoot + "Data/DBs/900150983cd24fb0d6963f7d28e17f72/");
    EXPECT_EQ(DatabaseListFile(), DataRoot + "Data/DBs/databases.ini");
}

TEST_F(DatabaseListTest, TakenNamesAndFolders)
{
    list({{"abc", "/data/one/"}, {"Firma", "/data/two/"}, {"Home", HomeFolder("Home")}});
    struct Case { QString name, folder; int text; };
    const Case cases[] = {
        {"ABC", "/data/new/", 293},       // names ignore case
        {"new", "/data/one", 294},        // trailing "/" ensured
        {"Home", "", 293},
        {"", "/data/two/", 294},          // a move onto a listed folder
        {"new", "/data/ONE/", 0},         // folders are case-sensitive
        {"new", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.name + " " + c.folder).toStdString());
        const std::size_t before = boxes.calls().size();
        if (c.text)
            boxes.answerBox(kIdOk);
        EXPECT_EQ(MaintainDatabaseList(c.name, c.folder), c.text != 0);
        if (c.text) {
            ASSERT_EQ(boxes.calls().size(), before + 1);
            EXPECT_EQ(boxes.calls().back().text, MessageText(c.text));
            EXPECT_EQ(boxes.calls().back().flags, 48);
        }
    }
}

TEST_F(DatabaseListTest, DuplicateFoldersAreRemovedAndReported)
{
    list({{"A", "/x/"}, {"B", "/X/"}, {"C", "/x"}, {"D", ""}, {"E", ""}});
    boxes.answerBox(kIdOk);
    EXPECT_FALSE(MaintainDatabaseList("", ""));
    EXPECT_EQ(IniFile(DatabaseListFile()).keys("Databases"), (QStringList{"A", "B", "D"}));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, MessageText(295) + "\r\r\r[C]\r\n/x/\r\n\r\n[E]\r\n/\r\n");
}

// A missing or empty settings copy must never blank the entry's folder.
TEST_F(DatabaseListTest, MissingOrEmptyCopyKeepsTheFolder)
{
    list({{"with copy", "/old/"}, {"no copy", "/kept/"}, {"empty copy", "/kept2/"}});
    writeCopy("with copy", "/data/a");
    writeCopy("empty copy", "");
    EXPECT_FALSE(MaintainDatabaseList("", ""));
    EXPECT_EQ(listed("with copy"), "/data/a");  // taken unchanged, without "/"
    EXPECT_EQ(listed("no copy"), "/kept/");
    EXPECT_EQ(listed("empty copy"), "/kept2/");
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(DatabaseListTest, StraysWithDatabasesAreAdoptedByRenaming)
{
    list({{"Database 01", "/somewhere/"}});
    // Not listed, but its home exists, holding a backup: it stays.
    QDir().mkpath(HomeFolder("Database 02"));
    writeFileContent(HomeFolder("Database 02") + "x_bralvo.txb", "gz");
    const QString stray = makeStray("aaaa", true);
    const QString stray2 = makeStray("bbbb", true);
    boxes.answerBox(kIdYes);
    MaintainDatabaseList("", "");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].flags, 36);
    EXPECT_EQ(boxes.calls()[0].text, MessageText(298) + "\r\r\r" + stray2 + "\r\n" + stray);
    EXPECT_EQ(listed("Database 03"), HomeFolder("Database 03"));
    EXPECT_EQ(listed("Database 04"), HomeFolder("Database 04"));
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_EQ(bralvo::test::fileContent(HomeFolder("Database 03") + "marker.txt"), "aaaa");
    const IniFile copy(HomeFolder("Database 03") + "settings.txs");
    EXPECT_EQ(copy.readString("General", "Directory", ""), HomeFolder("Database 03"));
    EXPECT_EQ(copy.readString("BackupDirs", "0", ""), HomeFolder("Database 03") + "Backups/");
    EXPECT_TRUE(QFileInfo::exists(HomeFolder("Database 02") + "x_bralvo.txb"));
}

TEST_F(DatabaseListTest, DeclinedStraysAreDeletedOnlyWhenAskedTwice)
{
    const QString stray = makeStray("aaaa", true);
    QFile::remove(stray + "marker.txt");  // nothing but the program's files
    writeFileContent(stray + "settings.txs", "[General]\n");
    boxes.answerBox(kIdNo);
    boxes.answerBox(kIdNo);
    MaintainDatabaseList("", "");
    EXPECT_TRUE(QFileInfo::exists(stray + "bralvo_data.txs"));
    boxes.answerBox(kIdNo);
    boxes.answerBox(kIdYes);
    MaintainDatabaseList("", "");  // offered again, then deleted
    EXPECT_EQ(boxes.calls().back().text, MessageText(299) + "\r\r\r" + stray);
    EXPECT_FALSE(QFileInfo::exists(stray));
}

// "Nie" to adopting, "Áno" to removing: the question names each folder,
// and only the program's own files go (the database, its journals, the
// settings copy, backups, also in "Backups"). The user's notes, another
// file in "Backups" and a link keep their folders; a folder holding
// nothing else goes whole.
TEST_F(DatabaseListTest, RemovedStraysLoseOnlyTheProgramsOwnFiles)
{
    list({{"Firma", "/data/firma/"}});
    const QString notes = DatabasesFolder() + "aaaa/";
    writeFileContent(notes + "bralvo_data.txs", "db");
    writeFileContent(notes + "bralvo_data.txs-journal", "journal");
    writeFileContent(notes + "settings.txs", "[General]\n");
    writeFileContent(notes + "poznamky.txt", "the user's notes");
    writeFileContent(notes + "Backups/2020-01-01_10;00,00_bralvo.txb", "gz");
    const QString backupNotes = DatabasesFolder() + "bbbb/";
    writeFileContent(backupNotes + "bralvo_data.txs", "db");
    writeFileContent(backupNotes + "Backups/2020-01-01_10;00,00_bralvo.txb", "gz");
    writeFileContent(backupNotes + "Backups/zoznam.txt", "the user's list");
    const QString linked = DatabasesFolder() + "cccc/";
    const QString outside = folders.path() + "outside/";
    writeFileContent(outside + "x_bralvo.txb", "the user's backup elsewhere");
    writeFileContent(linked + "bralvo_data.txs", "db");
    ASSERT_TRUE(QFile::link(outside + "x_bralvo.txb", linked + "x_bralvo.txb"));
    const QString ownOnly = DatabasesFolder() + "dddd/";
    writeFileContent(ownOnly + "bralvo_data.txs", "db");
    writeFileContent(ownOnly + "bralvo_data.txs-wal", "wal");
    writeFileContent(ownOnly + "settings.txs", "[General]\n");
    writeFileContent(ownOnly + "Backups/2021-01-01_10;00,00_bralvo.txb", "gz");

    boxes.answerBox(kIdNo);
    boxes.answerBox(kIdYes);
    MaintainDatabaseList("", "");
    ASSERT_EQ(boxes.calls().size(), 2u);
    const QStringList named{notes, backupNotes, linked, ownOnly};
    EXPECT_EQ(boxes.calls()[1].text, MessageText(299) + "\r\r\r" + named.join("\r\n"));
    EXPECT_EQ(boxes.calls()[1].flags, 36);

    EXPECT_EQ(fileContent(notes + "poznamky.txt"), "the user's notes");
    EXPECT_EQ(QDir(notes).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"poznamky.txt"});
    EXPECT_EQ(fileContent(backupNotes + "Backups/zoznam.txt"), "the user's list");
    EXPECT_EQ(QDir(backupNotes).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Backups"});
    EXPECT_EQ(QDir(backupNotes + "Backups").entryList(QDir::Files), QStringList{"zoznam.txt"});
    EXPECT_TRUE(QFileInfo(linked + "x_bralvo.txb").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(linked + "bralvo_data.txs"));
    EXPECT_EQ(fileContent(outside + "x_bralvo.txb"), "the user's backup elsewhere");
    EXPECT_FALSE(QFileInfo::exists(ownOnly));
    EXPECT_EQ(IniFile(DatabaseListFile()).keys("Databases"), QStringList{"Firma"});

    // What is left holds no database: never offered or deleted again.
    MaintainDatabaseList("", "");
    EXPECT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(fileContent(notes + "poznamky.txt"), "the user's notes");
}

// Strays without a database file may still hold backups or the user's
// own files (notes, an old copy of the database), and links lead outside:
// none may be deleted unasked. Only a stray holding nothing but what the
// program itself puts there (its settings copy, an empty "Backups") goes.
TEST_F(DatabaseListTest, StraysWithAnythingButTheProgramsOwnFilesAreNeverDeletedUnasked)
{
    list({{"Firma", "/data/firma/"}, {"Druha", "/data/druha/"}});
    const QString withBackup = makeStray("cccc", false, true);
    const QString withNotes = makeStray("dddd", false);
    const QString stare = DatabasesFolder() + "stare/";
    writeFileContent(stare + "poznamky.txt", "the user's notes");
    writeFileContent(stare + "bralvo_data_stara.txs", "an old copy");
    const QString withLink = DatabasesFolder() + "eeee/";
    writeFileContent(withLink + "settings.txs", "[General]\n");
    const QString outside = folders.path() + "outside/";
    writeFileContent(outside + "bralvo_data.txs", "other program's");
    ASSERT_TRUE(QFile::link(outside + "bralvo_data.txs", withLink + "linked.txs"));
    ASSERT_TRUE(QFile::link(bralvo::platform::withoutTrailingSlash(outside), DatabasesFolder() + "link"));
    const QString ownOnly = DatabasesFolder() + "ffff/";
    writeFileContent(ownOnly + "settings.txs", "[General]\nDirectory=\n");
    QDir().mkpath(ownOnly + "Backups");
    const QString emptyFolder = DatabasesFolder() + "gggg/";
    QDir().mkpath(emptyFolder);
    const QString nonEmptyBackups = DatabasesFolder() + "hhhh/";
    writeFileContent(nonEmptyBackups + "Backups/zoznam.txt", "the user's");

    MaintainDatabaseList("", "");
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_TRUE(QFileInfo::exists(withBackup + "Backups/2020-01-01_10;00,00_bralvo.txb"));
    EXPECT_EQ(fileContent(withNotes + "marker.txt"), "dddd");
    EXPECT_EQ(fileContent(stare + "poznamky.txt"), "the user's notes");
    EXPECT_EQ(fileContent(stare + "bralvo_data_stara.txs"), "an old copy");
    EXPECT_TRUE(QFileInfo(withLink + "linked.txs").isSymLink());
    EXPECT_EQ(fileContent(nonEmptyBackups + "Backups/zoznam.txt"), "the user's");
    EXPECT_FALSE(QFileInfo::exists(ownOnly));
    EXPECT_FALSE(QFileInfo::exists(emptyFolder));
    EXPECT_TRUE(QFileInfo(DatabasesFolder() + "link").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + "bralvo_data.txs"));
    EXPECT_EQ(IniFile(DatabaseListFile()).keys("Databases"), (QStringList{"Firma", "Druha"}));
}

TEST_F(DatabaseListTest, SettingsCopyGoesToEveryEntryOfTheLiveFolder)
{
    const QString live = folders.path() + "live/";
    WriteSetting("General", "Directory", live);
    WriteSetting("Faktura", "Marker", "42");
    list({{"one", live}, {"two", folders.path() + "live"}, {"other", "/elsewhere/"}});
    SaveSettingsToDatabaseFolder();
    EXPECT_EQ(IniFile(HomeFolder("one") + "settings.txs").readString("Faktura", "Marker", ""), "42");
    EXPECT_EQ(IniFile(HomeFolder("two") + "settings.txs").readString("Faktura", "Marker", ""), "42");
    EXPECT_FALSE(QFileInfo::exists(HomeFolder("other")));
}

TEST_F(DatabaseListTest, ManagerAtStartOnlyWithSeveralDatabases)
{
    SelectDatabaseAtStart();
    list({{"one", "/a/"}});
    SelectDatabaseAtStart();
    EXPECT_TRUE(host.calls.isEmpty());
    list({{"two", "/b/"}});
    SelectDatabaseAtStart();
    EXPECT_EQ(host.calls, QStringList{"manager"});
}

// What an interrupted replacement of the program's own files left goes at
// the next start, in every folder of the program and beside the file a
// linked database leads to. Files of other names stay, also when they
// carry the writer's marker ("faktura.pdf.saving-abc123"), and so do the
// user's own copies beside the program's files, which the six-letter
// pattern of earlier versions' temporaries used to take
// ("settings.txs.Xy34Zw", "bralvo_data.txs.zaloha",
// "bralvo_data.txs.restore-zaloha").
TEST_F(DatabaseListTest, TheNextStartRemovesOnlyTheProgramsOwnTemporaries)
{
    const QString home = HomeFolder("Firma");
    const QString backups = DataRoot + "Backups/";
    QTemporaryDir otherDisk;
    const QString realDatabase = otherDisk.filePath("firma.db");
    const QStringList leftovers{SettingsFilePath() + ".saving-Ab12Cd", DatabaseListFile() + ".saving-000000",
                                home + "settings.txs.saving-qwerty",
                                backups + "2024-01-02_10;00,00_bralvo.txb.saving-a1b2c3",
                                LiveDatabaseFolder() + "bralvo_data.txs.saving-Zz99zz-journal",
                                LiveDatabaseFolder() + "bralvo_data.txs.saving-Xy12Zw",
                                home + "bralvo_data.txs.saving-Ab12Cd",
                                realDatabase + ".saving-L1nked"};
    const QStringList kept{SettingsFilePath(), SettingsFilePath() + ".Xy34Zw", SettingsFilePath() + ".backup",
                           DataRoot + "Data/notes.txt.Ab12Cd", home + "settings.txs", home + "settings.txs.copying",
                           LiveDatabaseFolder() + "bralvo_data.txs.copying",
                           LiveDatabaseFolder() + "bralvo_data.txs.zaloha",
                           LiveDatabaseFolder() + "bralvo_data.txs.restore-zaloha",
                           LiveDatabaseFolder() + "faktura.pdf.saving-abc123",
                           LiveDatabaseFolder() + "poznamka.txt.saving-Qw3rty",
                           home + "faktura.pdf.saving-abc123",
                           backups + "backup.gz", backups + "backup.gz.saving-a1b2c3", backups + "backup.gz.saving-",
                           backups + "settings.txs.saving-a1b2c3", realDatabase,
                           otherDisk.filePath("thesis.odt.saving-a1b2c3")};
    QDir().mkpath(home);
    QDir().mkpath(backups);
    QDir().mkpath(LiveDatabaseFolder());
    for (const QString &file : leftovers + kept)
        writeFileContent(file, "x");
    ASSERT_TRUE(QFile::link(realDatabase, LiveDatabaseFile()));
    RemoveSavingLeftovers();
    for (const QString &file : leftovers)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    for (const QString &file : kept)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo(LiveDatabaseFile()).isSymLink());
}

// The live settings and the database list kept elsewhere and linked into
// the data folder: the program's writes reach the linked files and the
// links stay.
TEST_F(DatabaseListTest, SettingsAndTheListWrittenThroughSymbolicLinksReachTheirTargets)
{
    QTemporaryDir elsewhere;
    QDir().mkpath(DatabasesFolder());
    const QString settingsTarget = elsewhere.filePath("settings.txs");
    const QString listTarget = elsewhere.filePath("databases.ini");
    writeFileContent(settingsTarget, "[General]\nSafeMode=1\n");
    writeFileContent(listTarget, "[Databases]\n");
    QFile::remove(SettingsFilePath());
    ASSERT_TRUE(QFile::link(settingsTarget, SettingsFilePath()));
    ASSERT_TRUE(QFile::link(listTarget, DatabaseListFile()));

    WriteSetting("Faktura", "Splatnost", "21");
    list({{"Linked", "/srv/firma/"}});

    EXPECT_TRUE(QFileInfo(SettingsFilePath()).isSymLink());
    EXPECT_TRUE(QFileInfo(DatabaseListFile()).isSymLink());
    EXPECT_EQ(IniFile(settingsTarget).readString("Faktura", "Splatnost", ""), "21");
    EXPECT_EQ(IniFile(settingsTarget).readString("General", "SafeMode", ""), "1");
    EXPECT_EQ(IniFile(listTarget).readString("Databases", "Linked", ""), "/srv/firma/");
    EXPECT_EQ(ReadSetting("Faktura", "Splatnost", ""), "21");
}

// A database copy to a folder of the user's choice dies half way (here by
// the file size limit, which ends the process as a crash would): the
// database-sized temporary left there goes at the next start, and the
// user's own files there stay.
TEST_F(DatabaseListTest, TheNextStartRemovesTheTemporaryACrashedDatabaseCopyLeft)
{
    QTemporaryDir chosen;
    const QString source = DataRoot + "Data/bralvo_data.txs";
    const QString target = chosen.filePath("bralvo_data.txs");
    writeFileContent(source, QByteArray(2 * 1024 * 1024, 'd'));
    writeFileContent(chosen.filePath("notes.odt.saving-a1b2c3"), "the user's");
    list({{"Firma", HomeFolder("Firma")}});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 512 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        CopyDatabaseFile(source, target);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const QStringList left = QDir(chosen.path()).entryList(QDir::Files);
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();

    RemoveSavingLeftovers();
    EXPECT_EQ(QDir(chosen.path()).entryList(QDir::Files), QStringList{"notes.odt.saving-a1b2c3"});
    EXPECT_TRUE(IniFile(DatabaseListFile()).keys("Copying").isEmpty());
    EXPECT_EQ(listed("Firma"), HomeFolder("Firma"));

    // A copy that ends normally leaves neither a temporary nor a note.
    ASSERT_TRUE(CopyDatabaseFile(source, target));
    EXPECT_EQ(fileContent(target).size(), 2 * 1024 * 1024);
    EXPECT_TRUE(IniFile(DatabaseListFile()).keys("Copying").isEmpty());
    EXPECT_EQ(QDir(chosen.path()).entryList(QDir::Files).size(), 2);
}

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

// Rights change only on the program's files reached without leaving its
// folders: a backup linked to a user's file elsewhere leaves that file
// as it is, one linked to a file in a listed database folder is
// tightened; a database shared through another group keeps the group's
// rights, only the world's go.
TEST_F(DatabaseListTest, RightsChangeOnlyOnTheProgramsFilesInItsFolders)
{
    const std::optional<gid_t> otherGroup = bralvo::test::GroupOtherThanOwn();
    ASSERT_TRUE(otherGroup) << "the test account needs a group other than its own, or root";
    QTemporaryDir listedFolder;
    QTemporaryDir elsewhere;
    list({{"Firma", listedFolder.path() + "/"}});
    const QString backups = DataRoot + "Backups/";
    const QString usersFile = elsewhere.filePath("moje_bralvo.txb");
    const QString listedBackup = listedFolder.filePath("stara_bralvo.txb");
    const QString shared = listedFolder.filePath("bralvo_data.txs");
    for (const QString &file : {usersFile, listedBackup, shared})
        writeFileContent(file, "x");
    ASSERT_TRUE(QFile::link(usersFile, backups + "2024-01-01_10;00,00_bralvo.txb"));
    ASSERT_TRUE(QFile::link(listedBackup, backups + "2024-01-02_10;00,00_bralvo.txb"));
    for (const QString &file : {usersFile, listedBackup})
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_TRUE(bralvo::test::GiveGroup(shared, *otherGroup));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0666), 0);
    KeepOwnFilesPrivate();
    EXPECT_EQ(modeOf(usersFile), mode_t(0644));
    EXPECT_EQ(modeOf(listedBackup), mode_t(0600));
    EXPECT_EQ(modeOf(shared), mode_t(0660));
    EXPECT_TRUE(QFileInfo(backups + "2024-01-01_10;00,00_bralvo.txb").isSymLink());
}
