// The settings window's list of backup folders.
#include "app/settings/backupfolderlist.h"

#include "app/start/backupfoldermigration.h"
#include "platform/inifile.h"
#include "services/databaselist.h"

namespace bralvo::app {

namespace {

// The INI section that StoredBackupFolders reads and StoreBackupFolders rewrites.
const QString kSection = QStringLiteral("BackupDirs");

void sortFolders(QStringList &folders)
{
    // The sort ignores letter case, while the duplicate test in AddBackupFolder does not.
    folders.sort(Qt::CaseInsensitive);
}

} // namespace

QString TypedBackupFolder(const QString &typed, const QString &dataRoot)
{
    // An empty entry becomes the data root's backup folder: for example, dataRoot "D:/Data/" gives
    // "D:/Data/Backups/".
    QString folder = typed.isEmpty() ? dataRoot + QStringLiteral("Backups/") : typed;
    // The drive-less "\folder" of older versions; "\\server" stays.
    if (folder.startsWith(QLatin1Char('\\')) && !folder.startsWith(QLatin1String("\\\\")))
        folder.remove(0, 1);
    return services::EnsureFolderSlash(folder);
}

bool AddBackupFolder(QStringList &folders, const QString &typed, const QString &dataRoot)
{
    const QString folder = TypedBackupFolder(typed, dataRoot);
    // QStringList::contains compares exactly, so "D:/B/" and "d:/b/" are both kept.
    const bool added = !folders.contains(folder);
    if (added)
        folders.append(folder);
    // The list is sorted even when nothing was added.
    sortFolders(folders);
    return added;
}

QStringList StoredBackupFolders(const platform::IniFile &settings)
{
    QStringList folders;
    for (const QString &key : settings.keys(kSection))
        folders.append(services::EnsureFolderSlash(settings.readString(kSection, key, QString())));
    sortFolders(folders);
    return folders;
}

void StoreBackupFolders(platform::IniFile &settings, const QStringList &folders)
{
    // Erasing the section first removes keys left over from a longer earlier list. Folders beyond
    // kMaxBackupDirs are not written, and the keys follow list order from 0.
    settings.eraseSection(kSection);
    for (int i = 0; i < folders.size() && i < kMaxBackupDirs; ++i)
        settings.writeString(kSection, QString::number(i), folders.at(i));
}

} // namespace bralvo::app
