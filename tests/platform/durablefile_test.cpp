// Durable file replacement: the old file stays until the new one is whole,
// rights are kept, and only the program's own temporaries count as leftovers.
#include "platform/durablefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/filecontent.h"

using namespace bralvo::platform;

namespace {

using bralvo::test::fileContent;
using bralvo::test::writeFileContent;

// The owner, group and other bits (the "user" bits depend on who runs the test).
QFile::Permissions rights(const QString &path)
{
    return QFile::permissions(path) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

QStringList names(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(DurableFile, TheTargetChangesOnlyAtCommitAndKeepsItsRights)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.txs");
    writeFileContent(path, "old");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    {
        DurableFileWriter writer(path);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write(QByteArray("new")));
        EXPECT_EQ(fileContent(path), "old");  // nothing shows before the commit
        ASSERT_EQ(names(dir).size(), 2);
        EXPECT_TRUE(names(dir).at(1).startsWith("settings.txs.saving-"));
        ASSERT_TRUE(writer.commit());
    }
    EXPECT_EQ(fileContent(path), "new");
    EXPECT_EQ(rights(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(names(dir), QStringList{"settings.txs"});
}

TEST(DurableFile, AWriterDroppedBeforeCommitLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("backup.gz");
    writeFileContent(path, "old");
    {
        DurableFileWriter writer(path);
        ASSERT_TRUE(writer.open());
        writer.write(QByteArray("half"));
    }
    EXPECT_EQ(fileContent(path), "old");
    EXPECT_EQ(names(dir), QStringList{"backup.gz"});
    EXPECT_FALSE(replaceFileDurably(dir.filePath("no/such/folder/file"), "x"));
}

TEST(DurableFile, ACopyReplacesTheTargetInOneStepWithTheSourcesRights)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("live.txs");
    const QString target = dir.filePath("copy.txs");
    QByteArray big(700 * 1024, 'x');  // more than one read piece
    big[1234] = 'y';
    writeFileContent(source, big);
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
    writeFileContent(target, "old copy");
    ASSERT_TRUE(copyFileDurably(source, target));
    EXPECT_EQ(fileContent(target), big);
    EXPECT_EQ(rights(target), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(copyFileDurably(dir.filePath("missing"), target));
    EXPECT_EQ(fileContent(target), big);
    EXPECT_EQ(names(dir), (QStringList{"copy.txs", "live.txs"}));
}

TEST(DurableFile, OnlyTheProgramsOwnTemporariesAreRemovedAsLeftovers)
{
    QTemporaryDir dir;
    for (const char *name : {"settings.txs", "settings.txs.saving-a1B2c3", "databases.ini.saving-zzzzzz",
                             "settings.txs.Ab12Cd", "notes.txt.Ab12Cd", "settings.txs.saving-short",
                             "report.saving-abcdef.pdf", "settings.txs.Ab12Cde", "settings.txs.copying",
                             "notes.txt.copying"})
        writeFileContent(dir.filePath(name), "x");
    QDir().mkpath(dir.filePath("folder.saving-abcdef"));
    removeSavingLeftovers(dir.path(), {"settings.txs"});
    EXPECT_EQ(names(dir), (QStringList{"notes.txt.Ab12Cd", "notes.txt.copying", "report.saving-abcdef.pdf", "settings.txs",
                                       "settings.txs.Ab12Cde", "settings.txs.saving-short"}));
    EXPECT_TRUE(QDir(dir.filePath("folder.saving-abcdef")).exists());
}

TEST(DurableFile, ARenameReachesBothFolders)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("a"));
    QDir().mkpath(dir.filePath("b"));
    writeFileContent(dir.filePath("a/file"), "x");
    ASSERT_TRUE(renameDurably(dir.filePath("a/file"), dir.filePath("b/file")));
    EXPECT_EQ(fileContent(dir.filePath("b/file")), "x");
    EXPECT_FALSE(QFile::exists(dir.filePath("a/file")));
    EXPECT_FALSE(renameDurably(dir.filePath("a/file"), dir.filePath("b/other")));
    EXPECT_TRUE(syncFolder(dir.path()));
    EXPECT_FALSE(syncFolder(dir.filePath("missing")));
}
