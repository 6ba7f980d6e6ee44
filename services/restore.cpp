// Restore: build aside, check, swap.
#include "services/restore.h"

#include "platform/durablefile.h"
#include "services/backup.h"
#include "services/databasejournal.h"
#include "services/gzipfile.h"
#include "services/messages.h"
#include "services/programhost.h"
#include "services/sqldump.h"
#include "services/uitexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <initializer_list>

namespace bralvo::services {

namespace {

// A dump of this program's data stays far below this; a backup that
// inflates beyond it is no backup of ours.
constexpr qint64 kMaxRestoredDumpBytes = qint64(1) << 30;  // 1 GiB

// Removes a database file's journals, or the file with them.
void removeDatabaseFiles(const QString &file,
                         std::initializer_list<const char *> suffixes = {"", "-journal", "-wal", "-shm"})
{
    for (const char *suffix : suffixes)
        QFile::remove(file + QLatin1String(suffix));
}

// A hot journal (another connection writing, or changes a crash left that
// belong to the old file) or a write-ahead log must not meet the new file.
// A cold journal is only left over from a crash and is removed.
void checkNotInUse(const QString &databaseFile)
{
    if (HasHotJournal(databaseFile) || !ClearColdJournal(databaseFile)
        || QFileInfo::exists(databaseFile + QStringLiteral("-wal")))
        throw BackupError(QStringLiteral("%1 is in use").arg(databaseFile));
}

} // namespace

void RestoreDatabaseFile(const QString &backupFile, const QString &databaseFile,
                         const RestorableSchema &schema)
{
    QFile compressed(backupFile);
    if (!compressed.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Cannot read %1: %2").arg(backupFile, compressed.errorString()));
    GzipStreamReader reader(
        [&compressed]() {
            const QByteArray piece = compressed.read(64 * 1024);
            if (compressed.error() != QFileDevice::NoError)
                throw BackupError(QStringLiteral("Cannot read %1").arg(compressed.fileName()));
            return piece;
        },
        kMaxRestoredDumpBytes, backupFile);
    platform::makeFoldersDurably(QFileInfo(databaseFile).absolutePath());
    // The durable writer's temporary lies beside the file a link leads to,
    // keeps that file's rights, and is swept by its marker after a crash.
    platform::DurableFileWriter writer(databaseFile);
    if (!writer.open())
        throw BackupError(QStringLiteral("Cannot create a file beside %1").arg(databaseFile));
    const QString temporary = writer.temporaryName();
    try {
        LoadDumpStream([&reader]() { return reader.next(); }, temporary, schema);
        checkNotInUse(platform::writeTargetOf(databaseFile));
        removeDatabaseFiles(temporary, {"-journal", "-wal", "-shm"});
        if (!writer.commit())
            throw BackupError(QStringLiteral("Cannot replace %1").arg(databaseFile));
    } catch (...) {
        writer.cancel();
        removeDatabaseFiles(temporary, {"-journal", "-wal", "-shm"});
        throw;
    }
}

void RemoveRestoreLeftovers(const QString &databaseFile)
{
    const QFileInfo live(databaseFile);
    static const QRegularExpression ours(QStringLiteral("^\\.restore-[A-Za-z0-9]{6}$"));
    const QString prefix = live.fileName();
    const QStringList names = live.dir().entryList({prefix + QStringLiteral(".restore-*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (!ours.match(name.mid(prefix.size())).hasMatch())
            continue;
        const QString leftover = live.dir().filePath(name);
        // One still being written is another instance's restore at work.
        if (ClearColdJournal(leftover))
            removeDatabaseFiles(leftover);
    }
}

void RestoreDatabase(const QString &backupFile)
{
    if (!QFileInfo(backupFile).isFile())
        return;
    ProgramHost &host = programHost();
    host.closeDatabase();
    bool restored = false;
    try {
        RestoreDatabaseFile(backupFile, LiveDatabaseFile(), host.restorableSchema());
        restored = true;
    } catch (const BackupError &) {
        restored = false;
    }
    ShowMessageBox(MessageText(restored ? 235 : 236), restored ? kMbInformation : kMbWarning);
    host.openDatabase();
    host.showLogin();
}

} // namespace bralvo::services
