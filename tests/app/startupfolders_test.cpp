// The data root at start-up: its folders, the leftovers of older versions,
// the refusal of an unusable root, and the focus colour.
#include "app/start/startupfolders.h"
#include "app/shell/databasemenu.h"
#include "app/shell/tfdbmanager.h"
#include "app/shell/tfmain.h"
#include "db/database.h"
#include "services/backup.h"
#include "services/databaselist.h"
#include "services/globals.h"
#include "services/settings.h"
#include "platform/widgets/stringgrid.h"
#include "tests/app/appfixture.h"
#include "tests/support/modalhelper.h"
#include "tests/services/qstringprint.h"
#include "tests/support/filecontent.h"
#include "tests/support/othergroup.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using bralvo::app::MainColorFromSetting;
using bralvo::app::PrepareDataRoot;
using bralvo::app::StartupError;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(PrepareDataRoot, CreatesTheFoldersAndRemovesLeftovers)
{
    QTemporaryDir temp;
    const QString root = temp.path() + "/a/b/Tamrex/Bralvo/";
    touch(root + "Languages/old.lng");
    touch(root + "Languages/sub/x.bmp");
    touch(root + "Data/gzip.exe");
    touch(root + "Data/no_image.bmp");
    touch(root + "Data/settings.txs");
    PrepareDataRoot(root);
    EXPECT_TRUE(QFileInfo(root + "Data").isDir());
    EXPECT_TRUE(QFileInfo(root + "Backups").isDir());
    EXPECT_FALSE(QFileInfo::exists(root + "Languages"));
    EXPECT_FALSE(QFileInfo::exists(root + "Data/gzip.exe"));
    EXPECT_FALSE(QFileInfo::exists(root + "Data/no_image.bmp"));
    EXPECT_TRUE(QFileInfo::exists(root + "Data/settings.txs"));
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The firm's data (customers, every user's password hash) is private to
// the account: with the usual umask 022 the program's folders are made
// 0700 and its files 0600, not readable by every account of the machine.
TEST(PrepareDataRoot, ANewDatabaseItsSettingsAndABackupArePrivate)
{
    QTemporaryDir temp;
    const QString root = temp.path() + "/share/Tamrex/Bralvo/";
    const QString previousRoot = bralvo::services::DataRoot;
    const mode_t previousMask = ::umask(022);
    bralvo::test::ScriptedMessageBoxes boxes;
    bralvo::services::DataRoot = root;
    PrepareDataRoot(root);
    ASSERT_TRUE(bralvo::db::OpenDatabase());
    bralvo::services::WriteSetting("Faktura", "Splatnost", "14");
    ASSERT_TRUE(bralvo::app::RegisterCurrentDatabase());
    bralvo::services::BackupDatabase(QString(), false);
    bralvo::db::CloseDatabase();
    ::umask(previousMask);
    bralvo::services::DataRoot = previousRoot;

    const QStringList backups = QDir(root + "Backups").entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    const QString home = bralvo::services::HomeFolderName("Database 01");
    for (const QString &folder : QStringList{"share", "share/Tamrex", "share/Tamrex/Bralvo", "share/Tamrex/Bralvo/Data",
                                  "share/Tamrex/Bralvo/Backups", "share/Tamrex/Bralvo/Data/DBs",
                                  "share/Tamrex/Bralvo/Data/DBs/" + home})
        EXPECT_EQ(modeOf(temp.path() + "/" + folder), mode_t(0700)) << folder.toStdString();
    for (const QString &file : QStringList{"Data/bralvo_data.txs", "Data/settings.txs", "Backups/" + backups.first(),
                                "Data/DBs/databases.ini", "Data/DBs/" + home + "/settings.txs"})
        EXPECT_EQ(modeOf(root + file), mode_t(0600)) << file.toStdString();
}

TEST(PrepareDataRoot, RefusesEmptyOrRelativeDataRoot)
{
    // A relative root would delete "Languages" below the working folder.
    QTemporaryDir temp;
    const QString before = QDir::currentPath();
    QDir::setCurrent(temp.path());
    touch(temp.path() + "/Languages/keep.lng");
    for (const QString &root : {QString(), QString("Tamrex/Bralvo/"), QString("./"), QString("/")}) {
        SCOPED_TRACE(root.toStdString());
        try {
            PrepareDataRoot(root);
            ADD_FAILURE() << "no StartupError";
        } catch (const StartupError &e) {
            EXPECT_TRUE(e.userText().contains("Priečinok s údajmi programu"));
        }
    }
    EXPECT_TRUE(QFileInfo::exists(temp.path() + "/Languages/keep.lng"));
    QDir::setCurrent(before);
}

TEST(PrepareDataRoot, RefusesARootThatCannotBeCreated)
{
    QTemporaryDir temp;
    touch(temp.path() + "/file");
    EXPECT_THROW(PrepareDataRoot(temp.path() + "/file/Bralvo/"), StartupError);
}

TEST(MainColorFromSetting, InvalidColorTextUsesDefault)
{
    struct Case {
        QString text;
        QColor expected;
    };
    const QColor fallback(0xCF, 0xE6, 0xFE);
    const Case cases[] = {
        {"$00FEE6CF", fallback},
        {"$000000FF", QColor(0xFF, 0, 0)},
        {"clWhite", QColor(0xFF, 0xFF, 0xFF)},
        {"", fallback},
        {"modrá", fallback},
        {"$00GGHHII", fallback},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MainColorFromSetting(c.text), c.expected);
    }
}

// A start as the program makes it, with two databases listed (so the
// database manager opens and tidies the list), over a data root where the
// user keeps files of their own: only the program's own files are removed
// or change their rights. A folder under Data/DBs holding the user's notes
// and an old copy of the database used to be deleted unasked, an old
// restore's name pattern and any "<name>.saving-XXXXXX" beside the
// database were swept, a link in Backups made its outside file 0600, and
// a database shared through another group lost the group's rights.
class StartWithTheUsersFiles : public bralvo::test::AppFixture {
protected:
    void TearDown() override
    {
        m_main.reset();
        AppFixture::TearDown();
    }
    // Starts the program; the manager selects the database named first.
    void startSelecting(const QString &name)
    {
        bralvo::test::onNextModal([name](QWidget &window) {
            auto *manager = dynamic_cast<bralvo::app::TfDBmanager *>(&window);
            ASSERT_NE(manager, nullptr) << window.objectName().toStdString();
            for (int row = 1; row < manager->sgDatabazy->rowCount(); ++row) {
                if (manager->sgDatabazy->cell(0, row) == name) {
                    manager->sgDatabazy->setCurrentRowIndex(row);
                    manager->sgDatabazyClick();
                }
            }
            manager->bitVyberDatabazuClick();
            if (window.isVisible()) {
                ADD_FAILURE() << "the manager stayed open";
                window.close();
            }
        });
        const QString programDir = bralvo::services::ProgramDir;
        m_main = std::make_unique<bralvo::app::TfMain>(QStringList{"bralvo"});
        bralvo::services::ProgramDir = programDir;
        EXPECT_EQ(m_main->StartupSequenceRun(), bralvo::app::StartupSequence::Outcome::Started);
    }

    std::unique_ptr<bralvo::app::TfMain> m_main;
};

TEST_F(StartWithTheUsersFiles, OnlyTheProgramsOwnFilesAreRemovedOrChanged)
{
    using bralvo::test::writeFileContent;
    namespace services = bralvo::services;
    const std::optional<gid_t> otherGroup = bralvo::test::GroupOtherThanOwn();
    ASSERT_TRUE(otherGroup) << "the test account needs a group other than its own, or root";
    chooseSlovak();
    addAdmin();
    const QString root = m_folders.dataRoot();
    const QString data = root + "Data/";
    const QString dbs = services::DatabasesFolder();
    // Two databases: the live one in Data/ and one at its default place.
    {
        QDir().mkpath(services::HomeFolder("Firma"));
        QDir().mkpath(services::HomeFolder("Druha"));
        ASSERT_TRUE(QFile::copy(services::SettingsFilePath(), services::HomeFolder("Firma") + "settings.txs"));
        bralvo::platform::IniFile copy(services::HomeFolder("Druha") + "settings.txs");
        copy.writeString("General", "Directory", services::HomeFolder("Druha"));
        ASSERT_TRUE(copy.save());
        bralvo::platform::IniFile list(services::DatabaseListFile());
        list.writeString("Databases", "Firma", data);
        list.writeString("Databases", "Druha", services::HomeFolder("Druha"));
        ASSERT_TRUE(list.save());
    }
    // The user's folder under Data/DBs, and one the program left empty.
    const QStringList usersFiles{dbs + "stare/poznamky.txt", dbs + "stare/bralvo_data_stara.txs"};
    for (const QString &file : usersFiles)
        writeFileContent(file, "the user's");
    const QString leftHome = dbs + "0123456789abcdef0123456789abcdef/";
    writeFileContent(leftHome + "settings.txs", "[General]\nDirectory=\n");
    QDir().mkpath(leftHome + "Backups");
    // Beside the live database: the user's files and one temporary of ours.
    const QStringList besideKept{data + "bralvo_data.txs.restore-zaloha", data + "faktura.pdf.saving-abc123"};
    for (const QString &file : besideKept)
        writeFileContent(file, "the user's");
    const QString ourTemporary = data + "bralvo_data.txs.saving-Xy12Zw";
    writeFileContent(ourTemporary, "a crash's");
    // A link in Backups to a file of the user's elsewhere.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("faktury_bralvo.txb");
    writeFileContent(outside, "the user's");
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
    QDir().mkpath(root + "Backups");
    ASSERT_TRUE(QFile::link(outside, root + "Backups/2024-01-31_10;00,00_bralvo.txb"));
    // The live database shared on purpose through another group.
    const QString database = data + "bralvo_data.txs";
    ASSERT_TRUE(bralvo::test::GiveGroup(database, *otherGroup));
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0660), 0);

    startSelecting("Firma");

    for (const QString &file : usersFiles + besideKept)
        EXPECT_EQ(bralvo::test::fileContent(file), "the user's") << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ourTemporary));
    EXPECT_FALSE(QFileInfo::exists(leftHome));
    EXPECT_EQ(modeOf(outside), mode_t(0644));
    EXPECT_EQ(modeOf(database), mode_t(0660));
    EXPECT_EQ(QFileInfo(database).groupId(), *otherGroup);
    EXPECT_EQ(modeOf(data + "settings.txs"), mode_t(0600));
    EXPECT_TRUE(m_boxes.boxes().empty());
    EXPECT_EQ(services::DatabaseNames(), (QStringList{"Firma", "Druha"}));
}

} // namespace
