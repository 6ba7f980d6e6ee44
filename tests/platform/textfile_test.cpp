// Whole-file reading and atomic writing.
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/filecontent.h"

using namespace bralvo::platform;

namespace {

using bralvo::test::fileContent;
using bralvo::test::writeFileContent;

} // namespace

// A missing file is no text to both readers; only a folder tells them apart, readTextFile giving
// nullopt and readTextFileOrThrow throwing FileError.
TEST(TextFile, MissingFileIsNoTextAndAFolderCannotBeRead)
{
    QTemporaryDir dir;
    EXPECT_EQ(readTextFile(dir.filePath("missing.txt")), std::nullopt);
    EXPECT_EQ(readTextFileOrThrow(dir.filePath("missing.txt")), std::nullopt);
    EXPECT_EQ(readTextFile(dir.path()), std::nullopt);
    EXPECT_THROW(readTextFileOrThrow(dir.path()), FileError);
}

TEST(TextFile, ReadsWindows1250AndWritesUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.txt");
    // Raw bytes, not writeTextFileAtomic, so the file is not UTF-8 and the reader must take it as
    // Windows-1250.
    writeFileContent(path, "Sloven\xe8ina");
    EXPECT_EQ(readTextFile(path), QString::fromUtf8("Slovenčina"));

    ASSERT_TRUE(writeTextFileAtomic(path, QString::fromUtf8("Slovenčina €")));
    // The write gives UTF-8, and reading it back gives the same text.
    EXPECT_EQ(fileContent(path), QByteArray("Sloven\xc4\x8dina \xe2\x82\xac"));
    EXPECT_EQ(readTextFile(path), QString::fromUtf8("Slovenčina €"));
}

TEST(TextFile, WriteLeavesNoTemporaryFileBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.ini");
    // The second write replaces an existing file; QDir::Hidden also counts a dot-named temporary
    // file left behind.
    ASSERT_TRUE(writeTextFileAtomic(path, "one"));
    ASSERT_TRUE(writeTextFileAtomic(path, "two"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.ini"});
    EXPECT_EQ(fileContent(path), QByteArray("two"));
}

TEST(TextFile, FailedWritesLeaveTheOldFile)
{
    QTemporaryDir dir;
    // Each bad target, whether a missing folder, a folder or an empty path, gives false, never an
    // exception.
    EXPECT_FALSE(writeTextFileAtomic(dir.filePath("no/such/folder/file.txt"), "x"));
    EXPECT_FALSE(writeTextFileAtomic(dir.path(), "x"));
    EXPECT_FALSE(writeTextFileAtomic(QString(), "x"));

    const QString path = dir.filePath("readonly.txt");
    writeFileContent(path, "old");
    // Owner and group may only read, so the write fails and "old" must stay whole.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_FALSE(writeTextFileAtomic(path, "new"));
    EXPECT_EQ(fileContent(path), QByteArray("old"));
}
