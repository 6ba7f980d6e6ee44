// Registering the open database in an empty database list.
#include "app/shell/databasemenu.h"

#include "db/database.h"
#include "platform/durablefile.h"
#include "platform/inifile.h"
#include "services/backup.h"
#include "services/databaselist.h"
#include "services/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bralvo::app {

bool RegisterCurrentDatabase()
{
    const QString section = QStringLiteral("Databases");
    platform::makeFoldersDurably(services::DatabasesFolder());
    platform::IniFile list(services::DatabaseListFile());
    if (!list.keys(section).isEmpty())
        return true;

    const QString name = QStringLiteral("Database 01");
    const QString home = services::HomeFolder(name);
    platform::makeFoldersDurably(home);
    const QString folder = db::DbFilePath.isEmpty()
                               ? services::LiveDatabaseFolder()
                               : services::EnsureFolderSlash(QFileInfo(db::DbFilePath).absolutePath());
    list.writeString(section, name, folder);
    const QString copy = home + QStringLiteral("settings.txs");
    // One rename replaces the copy: it is never missing, not even for a moment.
    platform::copyFileDurably(services::SettingsFilePath(), copy);
    return list.save();
}

} // namespace bralvo::app
