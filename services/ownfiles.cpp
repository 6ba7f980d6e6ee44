// Start-up tightening of the rights of the program's files and folders.
#include "services/ownfiles.h"

#include "platform/durablefile.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/textfile.h"
#include "services/backup.h"
#include "services/databaselist.h"
#include "services/globals.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace bralvo::services {

namespace {

const QStringList kOwnFileNames{
    QStringLiteral("settings.txs"),        QStringLiteral("databases.ini"),
    QStringLiteral("bralvo_data.txs"),     QStringLiteral("bralvo_data.txs-journal"),
    QStringLiteral("bralvo_data.txs-wal"), QStringLiteral("bralvo_data.txs-shm"),
    QStringLiteral("*bralvo.txb"),
};

QString dataRoot()
{
    return platform::withTrailingSlash(DataRoot.isEmpty() ? platform::dataRootFolder() : DataRoot);
}

// The folder with its links resolved, ending in "/"; empty when missing.
QString realFolder(const QString &folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QString() : platform::withTrailingSlash(real);
}

bool insideAny(const QString &realPath, const QStringList &realFolders)
{
    return std::any_of(realFolders.cbegin(), realFolders.cend(),
                       [&](const QString &folder) { return realPath.startsWith(folder); });
}

// The program's files of one folder. A link is followed only to a file in
// one of the program's folders (realFolders): one that leads elsewhere is
// the user's way to a file of theirs, whose rights are theirs.
void keepFilesToOwner(const QString &folder, const QStringList &realFolders)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(kOwnFileNames, QDir::Files | QDir::Hidden | QDir::System)) {
        const QFileInfo file(dir.filePath(name));
        if (!file.isSymLink()) {
            platform::keepToOwner(file.filePath());
            continue;
        }
        const QString real = file.canonicalFilePath();
        if (!real.isEmpty() && insideAny(real, realFolders))
            platform::keepToOwner(real);
    }
}

// The data root and the folders below it (a linked folder is the user's).
QStringList dataFolders()
{
    const QString root = dataRoot();
    if (!QFileInfo(root).isDir() || QFileInfo(platform::withoutTrailingSlash(root)).isSymLink())
        return {};
    QStringList folders{root};
    QDirIterator below(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (below.hasNext())
        folders << below.next();
    return folders;
}

// The folders the database list names; none when it cannot be read.
QStringList listedFolders()
{
    if (!QFileInfo::exists(DatabaseListFile()))
        return {};
    QStringList folders;
    try {
        const platform::IniFile list = OpenDatabaseList();
        const QString section = QStringLiteral("Databases");
        for (const QString &name : list.keys(section)) {
            const QString folder = list.readString(section, name, QString());
            if (folder.startsWith(QLatin1Char('/')))
                folders << folder;
        }
    } catch (const platform::FileError &) {
    }
    return folders;
}

} // namespace

void KeepOwnFilesPrivate()
{
    const QStringList ownFolders = dataFolders();
    for (const QString &folder : ownFolders)
        platform::keepToOwner(folder);
    QStringList folders = ownFolders;
    folders << listedFolders();
    try {  // unreadable settings name no more folders
        folders << LiveDatabaseFolder() << BackupFolders();
    } catch (const platform::FileError &) {
    }
    folders.removeDuplicates();
    QStringList realFolders{realFolder(dataRoot())};
    for (const QString &folder : folders)
        realFolders << realFolder(folder);
    realFolders.removeAll(QString());
    for (const QString &folder : folders)
        keepFilesToOwner(folder, realFolders);
}

} // namespace bralvo::services
