// Durable file replacement: the old file stays until the new one is whole,
// rights are kept, and only the program's own temporaries count as leftovers.
#include "platform/durablefile.h"
#include "platform/durablesavefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/support/filecontent.h"
#include "tests/support/othergroup.h"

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

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The whole mode of a file or folder, as stat gives it.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the umask for one scope, as a user's shell would have it.
class Umask {
public:
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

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

// A copy of the program's data is private whatever its source had: an
// earlier installation's database readable by every account made copies
// (moves, backups of the database list) as open as itself.
TEST(DurableFile, ACopyReplacesTheTargetInOneStepAndIsPrivate)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("live.txs");
    const QString target = dir.filePath("copy.txs");
    QByteArray big(700 * 1024, 'x');  // more than one read piece
    big[1234] = 'y';
    writeFileContent(source, big);
    ::chmod(QFile::encodeName(source).constData(), 0644);
    writeFileContent(target, "old copy");
    ::chmod(QFile::encodeName(target).constData(), 0664);
    ASSERT_TRUE(copyFileDurably(source, target));
    EXPECT_EQ(fileContent(target), big);
    EXPECT_EQ(modeOf(target), mode_t(0600));
    EXPECT_EQ(modeOf(source), mode_t(0644));
    ASSERT_TRUE(copyFileDurably(source, dir.filePath("new.txs")));
    EXPECT_EQ(modeOf(dir.filePath("new.txs")), mode_t(0600));
    EXPECT_FALSE(copyFileDurably(dir.filePath("missing"), target));
    EXPECT_EQ(fileContent(target), big);
    EXPECT_EQ(names(dir), (QStringList{"copy.txs", "live.txs", "new.txs"}));
}

// Only names carrying the writer's marker, and only those of the names
// given (file names or patterns), are the program's temporaries. A user's
// copies beside the program's files ("settings.txs.backup",
// "bralvo_data.txs.zaloha") look like the six-letter temporaries of
// earlier versions and used to go at every start, and so did any
// "<name>.saving-XXXXXX" of another file; they stay. A database built in
// a temporary leaves its journals, which go with it.
TEST(DurableFile, OnlyTheProgramsOwnTemporariesAreRemovedAsLeftovers)
{
    QTemporaryDir dir;
    const QStringList removed{"settings.txs.saving-a1B2c3", "databases.ini.saving-zzzzzz",
                              "bralvo_data.txs.saving-Qw12er-journal", "bralvo_data.txs.saving-Qw12er-wal",
                              "2024-01-02_10;00,00_bralvo.txb.saving-Ab12Cd"};
    const QStringList kept{"settings.txs", "settings.txs.Ab12Cd", "settings.txs.backup", "settings.txs.v2024a",
                           "bralvo_data.txs.zaloha", "bralvo_data.txs.backup", "bralvo_data.txs.2024v1",
                           "bralvo_data.txs-journal", "notes.txt.Ab12Cd", "settings.txs.saving-short",
                           "report.saving-abcdef.pdf", "settings.txs.Ab12Cde", "settings.txs.copying",
                           "settings.txs.saving-a1B2c3-notes", "faktura.pdf.saving-abc123",
                           "poznamka.txt.saving-Qw3rty", "bralvo_data.txs.restore-zaloha",
                           "Settings.txs.saving-a1B2c3", "bralvo.txb.pdf.saving-a1B2c3"};
    for (const QString &name : removed + kept)
        writeFileContent(dir.filePath(name), "x");
    QDir().mkpath(dir.filePath("folder.saving-abcdef"));
    removeSavingLeftovers(dir.path(), {"settings.txs", "databases.ini", "bralvo_data.txs", "*bralvo.txb"});
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(names(dir), expected);
    EXPECT_TRUE(QDir(dir.filePath("folder.saving-abcdef")).exists());
}

// The journal of a temporary a running writer still holds stays with it.
TEST(DurableFile, TheJournalOfARunningWritersTemporaryStays)
{
    QTemporaryDir dir;
    DurableFileWriter writer(dir.filePath("bralvo_data.txs"));
    ASSERT_TRUE(writer.open());
    const QString journal = writer.temporaryName() + "-journal";
    writeFileContent(journal, "a journal at work");
    removeSavingLeftovers(dir.path(), {"bralvo_data.txs"});
    EXPECT_TRUE(QFileInfo::exists(writer.temporaryName()));
    EXPECT_TRUE(QFileInfo::exists(journal));
    QFile::remove(journal);
    ASSERT_TRUE(writer.commit());
}

// Others' rights go from the program's existing files and folders;
// the owner's stay as they were (a read-only file stays read-only).
TEST(DurableFile, KeepToOwnerTakesOnlyTheRightsOfOthers)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        bool folder;
        mode_t before, after;
    };
    const Case cases[] = {
        {"shared.txs", false, 0644, 0600}, {"group.txs", false, 0660, 0600}, {"private.txs", false, 0600, 0600},
        {"readonly.txs", false, 0444, 0400}, {"Data", true, 0755, 0700},       {"Backups", true, 0700, 0700},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        if (c.folder)
            ASSERT_TRUE(QDir().mkdir(path));
        else
            writeFileContent(path, "x");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
        ASSERT_EQ(bralvo::test::OwnPrimaryGroup(), QFileInfo(path).groupId());
        EXPECT_TRUE(keepToOwner(path));
        EXPECT_EQ(modeOf(path), c.after);
    }
    EXPECT_FALSE(keepToOwner(dir.filePath("missing")));
}

// A link is the caller's to judge: keepToOwner changes neither the link
// nor the file it leads to (a user's file elsewhere keeps 0644).
TEST(DurableFile, KeepToOwnerDoesNotFollowALink)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("x_bralvo.txb");
    writeFileContent(outside, "the user's");
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
    const QString linked = dir.filePath("linked_bralvo.txb");
    ASSERT_TRUE(QFile::link(outside, linked));
    EXPECT_FALSE(keepToOwner(linked));
    EXPECT_EQ(modeOf(outside), mode_t(0644));
}

// A file or folder shared on purpose through a group other than the
// owner's own keeps the group's rights; only the world's go.
TEST(DurableFile, KeepToOwnerLeavesTheRightsOfAnotherGroup)
{
    const std::optional<gid_t> other = bralvo::test::GroupOtherThanOwn();
    ASSERT_TRUE(other) << "the test account needs a group other than its own, or root";
    QTemporaryDir dir;
    struct Case {
        const char *name;
        bool folder;
        mode_t before, after;
    };
    const Case cases[] = {
        {"bralvo_data.txs", false, 0660, 0660},
        {"world.txs", false, 0666, 0660},
        {"readonly.txs", false, 0444, 0440},
        {"Shared", true, 02775, 02770},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        if (c.folder)
            ASSERT_TRUE(QDir().mkdir(path));
        else
            writeFileContent(path, "x");
        ASSERT_TRUE(bralvo::test::GiveGroup(path, *other));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
        EXPECT_TRUE(keepToOwner(path));
        EXPECT_EQ(modeOf(path), c.after);
    }
}

// Replacing a file keeps its group where the account may give it, and
// its rights: a database shared through a group stays shared after a
// write. A read-only target is replaced by a temporary that stays
// writable until commit (a writer filling it by name can fill it).
TEST(DurableFile, AReplacementKeepsTheGroupAndIsWritableUntilCommit)
{
    const std::optional<gid_t> other = bralvo::test::GroupOtherThanOwn();
    ASSERT_TRUE(other) << "the test account needs a group other than its own, or root";
    QTemporaryDir dir;
    const QString shared = dir.filePath("bralvo_data.txs");
    writeFileContent(shared, "old");
    ASSERT_TRUE(bralvo::test::GiveGroup(shared, *other));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0660), 0);
    ASSERT_TRUE(replaceFileDurably(shared, "new"));
    EXPECT_EQ(QFileInfo(shared).groupId(), *other);
    EXPECT_EQ(modeOf(shared), mode_t(0660));

    const QString readOnly = dir.filePath("readonly.txs");
    writeFileContent(readOnly, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    DurableFileWriter writer(readOnly);
    ASSERT_TRUE(writer.open());
    EXPECT_EQ(modeOf(writer.temporaryName()), mode_t(0600));
    ASSERT_TRUE(writer.write(QByteArray("new")));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(modeOf(readOnly), mode_t(0444));
    EXPECT_EQ(fileContent(readOnly), "new");
}

// The device form of the writer: pieces, a seek back to patch a header,
// nothing visible before commit; through a link; dropped, the old file stays.
TEST(DurableFile, TheSaveDeviceWritesInPiecesAndSeeksBack)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.pdf");
    const QString path = dir.filePath("export.pdf");
    writeFileContent(real, "old");
    ASSERT_TRUE(QFile::link(real, path));
    {
        DurableSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write("xxxx body"), 9);
        ASSERT_TRUE(file.seek(0));
        EXPECT_EQ(file.write("head"), 4);
        EXPECT_EQ(file.size(), 9);
        EXPECT_EQ(fileContent(real), "old");
    }
    EXPECT_EQ(fileContent(real), "old");
    DurableSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("xxxx body");
    file.seek(0);
    file.write("head");
    ASSERT_TRUE(file.commit());
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(fileContent(real), "head body");
    EXPECT_EQ(names(dir), (QStringList{"export.pdf", "real.pdf"}));
    DurableSaveFile missing(dir.filePath("no/such/folder/file"));
    EXPECT_FALSE(missing.open(QIODevice::WriteOnly));
    EXPECT_FALSE(missing.commit());
}

// An export is the user's document: a new one gets the umask's rights like
// any file the user saves, while a replaced one keeps the rights it had.
TEST(DurableFile, TheSaveDeviceGivesANewDocumentTheUmasksRights)
{
    QTemporaryDir dir;
    const mode_t previous = ::umask(027);
    const auto save = [](const QString &path) {
        DurableSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("pdf") == 3 && file.commit();
    };
    const QString fresh = dir.filePath("new.pdf");
    const bool savedFresh = save(fresh);
    const QString kept = dir.filePath("kept.pdf");
    writeFileContent(kept, "old");
    ::chmod(kept.toLocal8Bit().constData(), 0604);
    const bool savedKept = save(kept);
    ::umask(previous);
    ASSERT_TRUE(savedFresh);
    ASSERT_TRUE(savedKept);
    EXPECT_EQ(modeOf(fresh), mode_t(0640));
    EXPECT_EQ(modeOf(kept), mode_t(0604));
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

// A settings file or list kept elsewhere and linked into the data folder:
// the write goes to the file at the end of the links, and the links stay.
TEST(DurableFile, AWriteThroughSymbolicLinksReachesTheirTargetAndTheLinksStay)
{
    struct Case {
        const char *name;
        QStringList links;  // "link -> stored text", first one written to
        const char *target;
        bool targetExists;
    };
    const Case cases[] = {
        {"absolute", {"Data/settings.txs -> @/real/settings.txs"}, "real/settings.txs", true},
        {"relative", {"Data/settings.txs -> ../real/settings.txs"}, "real/settings.txs", true},
        {"chain", {"Data/settings.txs -> middle.txs", "Data/middle.txs -> ../real/settings.txs"}, "real/settings.txs", true},
        {"dangling", {"Data/databases.ini -> ../real/databases.ini"}, "real/databases.ini", false},
    };
    using Write = std::function<bool(const QString &path, const QByteArray &bytes, const QString &scratch)>;
    const std::pair<const char *, Write> writers[] = {
        {"replace", [](const QString &path, const QByteArray &bytes, const QString &) {
             return replaceFileDurably(path, bytes);
         }},
        {"copy", [](const QString &path, const QByteArray &bytes, const QString &scratch) {
             writeFileContent(scratch, bytes);
             return copyFileDurably(scratch, path);
         }},
    };
    for (const Case &c : cases) {
        for (const auto &[writerName, write] : writers) {
            SCOPED_TRACE(std::string(c.name) + " " + writerName);
            QTemporaryDir dir;
            const QString root = dir.path() + "/";
            QDir().mkpath(root + "Data");
            QDir().mkpath(root + "real");
            QDir().mkpath(root + "scratch");
            if (c.targetExists)
                writeFileContent(root + c.target, "old");
            for (const QString &link : c.links) {
                const QStringList parts = link.split(" -> ");
                const QString stored = QString(parts.at(1)).replace("@/", root);
                ASSERT_TRUE(QFile::link(stored, root + parts.at(0)));
            }
            const QString written = root + c.links.first().split(" -> ").first();
            ASSERT_TRUE(write(written, "new", root + "scratch/source"));
            EXPECT_EQ(fileContent(root + c.target), "new");
            for (const QString &link : c.links) {
                const QStringList parts = link.split(" -> ");
                EXPECT_TRUE(QFileInfo(root + parts.at(0)).isSymLink()) << parts.at(0).toStdString();
            }
            EXPECT_EQ(fileContent(written), "new");
            EXPECT_EQ(namesIn(root + "real"), QStringList{QFileInfo(c.target).fileName()});
            EXPECT_EQ(namesIn(root + "Data").size(), c.links.size());
        }
    }
}

TEST(DurableFile, LinksInALoopAreNotReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link("b", dir.filePath("a")));
    ASSERT_TRUE(QFile::link("a", dir.filePath("b")));
    EXPECT_FALSE(replaceFileDurably(dir.filePath("a"), "new"));
    EXPECT_TRUE(QFileInfo(dir.filePath("a")).isSymLink());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 2);
}

// A second instance in the middle of a backup or a settings write holds
// its temporary locked: the start-up sweep of another instance leaves it,
// and the writer still puts its file in place. A crash's temporary (no
// lock left) goes.
TEST(DurableFile, TheSweepLeavesATemporaryARunningWriterHoldsLocked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("backup.gz");
    writeFileContent(dir.filePath("backup.gz.saving-crash1"), "left by a crash");
    DurableFileWriter writer(path);
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(writer.write(QByteArray("whole backup")));
    ASSERT_EQ(names(dir).size(), 2);
    removeSavingLeftovers(dir.path(), {"backup.gz"});
    ASSERT_EQ(names(dir).size(), 1);
    EXPECT_TRUE(names(dir).first().startsWith("backup.gz.saving-"));
    EXPECT_NE(names(dir).first(), "backup.gz.saving-crash1");
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(fileContent(path), "whole backup");
    EXPECT_EQ(names(dir), QStringList{"backup.gz"});
}

// In a folder the user chose only the program's own file names count.
TEST(DurableFile, ASweepOfAChosenFolderTakesOnlyTheListedNames)
{
    QTemporaryDir dir;
    for (const char *name : {"bralvo_data.txs.saving-a1B2c3", "thesis.odt.saving-a1B2c3", "bralvo_data.txs"})
        writeFileContent(dir.filePath(name), "x");
    removeSavingLeftovers(dir.path(), {"bralvo_data.txs"});
    EXPECT_EQ(names(dir), (QStringList{"bralvo_data.txs", "thesis.odt.saving-a1B2c3"}));
}

// A copy that fails half way (here: the file size limit) removes its own
// temporary, and the target keeps its old content.
TEST(DurableFile, AFailedCopyLeavesNoTemporary)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source/bralvo_data.txs");
    const QString target = dir.filePath("target/bralvo_data.txs");
    writeFileContent(source, QByteArray(1024 * 1024, 'd'));
    writeFileContent(target, "old");
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 300 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool copied = copyFileDurably(source, target);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(copied);
    EXPECT_EQ(fileContent(target), "old");
    EXPECT_EQ(namesIn(dir.filePath("target")), QStringList{"bralvo_data.txs"});
}

// New files and folders are private whatever the umask; a replaced file
// keeps the rights it had.
TEST(DurableFile, NewFilesAre0600AndNewFolders0700WhateverTheUmask)
{
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Data/DBs/home");
        {
            const Umask scope(mask);
            ASSERT_TRUE(makeFoldersDurably(folder));
            ASSERT_TRUE(replaceFileDurably(folder + "/settings.txs", "new"));
            ASSERT_TRUE(createPrivateFile(folder + "/bralvo_data.txs"));
            EXPECT_FALSE(createPrivateFile(folder + "/bralvo_data.txs"));
        }
        for (const char *made : {"Data", "Data/DBs", "Data/DBs/home"})
            EXPECT_EQ(modeOf(dir.filePath(made)), mode_t(0700)) << made;
        EXPECT_EQ(modeOf(folder + "/settings.txs"), mode_t(0600));
        EXPECT_EQ(modeOf(folder + "/bralvo_data.txs"), mode_t(0600));
        ASSERT_TRUE(QFile::setPermissions(folder + "/settings.txs",
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        ASSERT_TRUE(replaceFileDurably(folder + "/settings.txs", "again"));
        EXPECT_EQ(modeOf(folder + "/settings.txs"), mode_t(0640));
    }
}
