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
#include <initializer_list>

namespace bralvo::services {

namespace {

// A dump of this program's data stays far below this; a backup that
// inflates beyond it is no backup of ours.
constexpr qint64 kMaxRestoredDumpBytes = qint64(1) << 30;  // 1 GiB

constexpr int kRestoredText = 235;
constexpr int kNotRestoredText = 236;  // in use, or no rights to write
constexpr int kDamagedBackupText = 702;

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
    // The restored database is worked on, even where its owner had made
    // the old file read-only (as the restore of earlier versions did).
    writer.makeOwnerWritable();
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

void RestoreDatabase(const QString &backupFile)
{
    if (!QFileInfo(backupFile).isFile())
        return;
    ProgramHost &host = programHost();
    host.closeDatabase();
    int text = kRestoredText;
    try {
        RestoreDatabaseFile(backupFile, LiveDatabaseFile(), host.restorableSchema());
    } catch (const DamagedBackupError &) {
        text = kDamagedBackupText;
    } catch (const BackupError &) {
        text = kNotRestoredText;
    }
    ShowMessageBox(MessageText(text), text == kRestoredText ? kMbInformation : kMbWarning);
    host.openDatabase();
    host.showLogin();
}

} // namespace bralvo::services
