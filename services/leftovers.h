// The temporaries an interrupted file replacement leaves (a crash or a
// power cut between writing and renaming), removed at the next start.
#pragma once

#include <QString>

namespace bralvo::services {

// Removes the program's own temporary names (platform/durablefile.h) from
// the program's folders: the data folder with the settings, the database
// list and every home folder, the database folder and the backup folders.
// In the folders the database list names (folders the user chose) only
// the database file's own temporaries go, also those of a copy into a
// folder not listed yet (CopyDatabaseFile); where one of the program's
// files is a link, also beside the file it leads to. Only the writer's
// marker is taken: a user's copy such as "bralvo_data.txs.zaloha" or
// "settings.txs.backup" stays, as do files of other names and a
// temporary another running instance holds locked.
void RemoveSavingLeftovers();

// Copies a database file to target as ReplaceFile (directorytree.h) does.
// For as long as the copy runs, target's folder is noted in the database
// list ([Copying]), so that the next start finds the database-sized
// temporary a crash may leave there; a failed copy removes its own.
bool CopyDatabaseFile(const QString &source, const QString &target);

} // namespace bralvo::services
