// The temporaries an interrupted file replacement leaves (a crash or a
// power cut between writing and renaming), removed at the next start.
#pragma once

#include <QString>

namespace bralvo::services {

// Removes the temporaries of the program's own files (platform/
// durablefile.h): "<name>.saving-XXXXXX" where <name> is the database
// "bralvo_data.txs" or one of its journals, the settings "settings.txs",
// the list "databases.ini" or a backup "*bralvo.txb". The data folder with
// the settings, the database list's folder and every home folder may hold
// any of them; the database folder and the folders the database list
// names (folders the user chose) only the database's, also those of a
// copy into a folder not listed yet (CopyDatabaseFile); the backup folders
// only the backups'. Where one of the program's files is a link, also
// beside the file it leads to. No other name is taken: the temporaries of
// other files ("faktura.pdf.saving-abc123"), a user's copy such as
// "bralvo_data.txs.zaloha" or "settings.txs.backup", and a temporary
// another running instance holds locked all stay.
void RemoveSavingLeftovers();

// Copies a database file to target as ReplaceFile (directorytree.h) does.
// For as long as the copy runs, target's folder is noted in the database
// list ([Copying]), so that the next start finds the database-sized
// temporary a crash may leave there; a failed copy removes its own.
bool CopyDatabaseFile(const QString &source, const QString &target);

} // namespace bralvo::services
