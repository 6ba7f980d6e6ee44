// Start-up removal of interrupted replacements' temporaries.
#include "services/leftovers.h"

#include "platform/durablefile.h"
#include "platform/textfile.h"
#include "services/backup.h"
#include "services/databaselist.h"
#include "services/directorytree.h"
#include "services/settings.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace bralvo::services {

namespace {

const QString kDatabaseFile = QStringLiteral("bralvo_data.txs");
// The names whose temporaries are the program's: the database with its
// journals, the settings (and settings copies), the list, the backups.
const QStringList kDatabaseNames{kDatabaseFile, kDatabaseFile + QStringLiteral("-journal"),
                                 kDatabaseFile + QStringLiteral("-wal"), kDatabaseFile + QStringLiteral("-shm")};
const QStringList kBackupNames{QStringLiteral("*bralvo.txb")};
const QStringList kOwnNames =
    kDatabaseNames + QStringList{QStringLiteral("settings.txs"), QStringLiteral("databases.ini")} + kBackupNames;
const QString kListSection = QStringLiteral("Databases");
const QString kCopyingSection = QStringLiteral("Copying");

// The list, or none when it cannot be read (the sweep and the note are
// worth no failure of their own).
std::optional<platform::IniFile> readableList()
{
    try {
        return OpenDatabaseList();
    } catch (const platform::FileError &) {
        return std::nullopt;
    }
}

// Notes or forgets a folder a copy is writing into; the key is the
// folder's digest, as folder names may differ in letter case only.
void noteCopying(const QString &folder, bool copying)
{
    std::optional<platform::IniFile> list = readableList();
    if (!list)
        return;
    if (copying)
        list->writeString(kCopyingSection, HomeFolderName(folder), folder);
    else
        list->deleteKey(kCopyingSection, HomeFolderName(folder));
    list->save();
}

bool holdsDatabaseTemporary(const QString &folder)
{
    return !QDir(folder)
                .entryList({kDatabaseFile + QLatin1String(platform::kSavingSuffix) + QLatin1Char('*')},
                           QDir::Files | QDir::Hidden)
                .isEmpty();
}

// A file of the program's that is a link is written beside the file it
// leads to (the durable writer follows links): that folder may hold the
// temporary a crash left, under the real file's name.
void sweepBesideLinkTargets(const QString &folder, const QStringList &ownFiles)
{
    for (const QString &name : ownFiles) {
        const QString path = EnsureFolderSlash(folder) + name;
        if (!QFileInfo(path).isSymLink())
            continue;
        const QFileInfo target(platform::writeTargetOf(path));
        if (!target.fileName().isEmpty())
            platform::removeSavingLeftovers(target.absolutePath(), {target.fileName()});
    }
}

// The folders the list names, and those copies were writing into; a
// copy's note goes once its folder holds no temporary any more (another
// instance's running copy keeps it).
void sweepListedFolders()
{
    if (!QFileInfo::exists(DatabaseListFile()))
        return;
    std::optional<platform::IniFile> list = readableList();
    if (!list)
        return;
    for (const QString &name : list->keys(kListSection)) {
        const QString folder = list->readString(kListSection, name, QString());
        if (folder.startsWith(QLatin1Char('/'))) {
            platform::removeSavingLeftovers(folder, kDatabaseNames);
            sweepBesideLinkTargets(folder, {kDatabaseFile});
        }
    }
    const QStringList copies = list->keys(kCopyingSection);
    for (const QString &key : copies) {
        const QString folder = list->readString(kCopyingSection, key, QString());
        platform::removeSavingLeftovers(folder, kDatabaseNames);
        if (!holdsDatabaseTemporary(folder))
            list->deleteKey(kCopyingSection, key);
    }
    if (!copies.isEmpty())
        list->save();
}

} // namespace

void RemoveSavingLeftovers()
{
    // The program's folders in the data root may hold any of its files;
    // a database or backup folder only those of its kind.
    QStringList ownFolders{QFileInfo(SettingsFilePath()).absolutePath(), DatabasesFolder()};
    const QDir homes(DatabasesFolder());
    for (const QString &home : homes.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden))
        ownFolders << homes.filePath(home);
    for (const QString &folder : ownFolders) {
        platform::removeSavingLeftovers(folder, kOwnNames);
        sweepBesideLinkTargets(folder, {QStringLiteral("settings.txs"), QStringLiteral("databases.ini"), kDatabaseFile});
    }
    platform::removeSavingLeftovers(LiveDatabaseFolder(), kDatabaseNames);
    sweepBesideLinkTargets(LiveDatabaseFolder(), {kDatabaseFile});
    for (const QString &folder : BackupFolders())
        platform::removeSavingLeftovers(folder, kBackupNames);
    sweepListedFolders();
}

bool CopyDatabaseFile(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return ReplaceFile(source, target);
    const QString folder = EnsureFolderSlash(QFileInfo(target).absolutePath());
    noteCopying(folder, true);
    const bool copied = ReplaceFile(source, target);
    noteCopying(folder, false);
    return copied;
}

} // namespace bralvo::services
