// The data root at start-up: its folders, the leftovers of older versions,
// the refusal of an unusable root, and the focus colour.
#include "app/startupfolders.h"
#include "app/databasemenu.h"
#include "db/database.h"
#include "services/backup.h"
#include "services/databaselist.h"
#include "services/globals.h"
#include "services/settings.h"
#include "tests/services/qstringprint.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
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

} // namespace
