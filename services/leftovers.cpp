// Start-up removal of interrupted replacements' temporaries.
#include "services/leftovers.h"

#include "platform/durablefile.h"
#include "services/backup.h"
#include "services/databaselist.h"
#include "services/settings.h"

#include <QDir>
#include <QFileInfo>

namespace bralvo::services {

void RemoveSavingLeftovers()
{
    // Earlier versions left "<file>.XXXXXX" beside these names.
    const QStringList ownFiles{QStringLiteral("settings.txs"), QStringLiteral("databases.ini"),
                               QStringLiteral("bralvo_data.txs")};
    QStringList folders{QFileInfo(SettingsFilePath()).absolutePath(), DatabasesFolder(), LiveDatabaseFolder()};
    const QDir homes(DatabasesFolder());
    for (const QString &home : homes.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden))
        folders << homes.filePath(home);
    folders << BackupFolders();
    for (const QString &folder : folders)
        platform::removeSavingLeftovers(folder, ownFiles);
}

} // namespace bralvo::services
