// Restoring the database from a backup file (backup.h). The backup is
// built into the durable writer's temporary (platform/durablefile.h)
// beside the file the database path leads to (a linked database stays
// linked and its real file is replaced), checked (integrity check, the
// program's schema ProgramHost::restorableSchema()) and only then synced
// and renamed over that file in one step, its folder synced; it keeps the
// old file's access rights and group, with the owner's read and write
// added (a database its owner made read-only is restored as a working
// one). Whatever fails, the old database stays as it was.
#pragma once

#include "services/sqldump.h"

#include <QString>

namespace bralvo::services {

// Builds databaseFile's replacement from the backup and swaps it in.
// Throws DamagedBackupError (sqldump.h) when the backup is no gzip, is cut
// short or corrupt, when its SQL fails or when the result fails its
// checks; BackupError when the backup cannot be read, the replacement
// cannot be written, or the live file is in use (a hot journal or a
// write-ahead log beside it, or another connection writing it; a cold
// journal is removed). databaseFile is then untouched and no temporary
// file is left. The database must be closed by the caller.
void RestoreDatabaseFile(const QString &backupFile, const QString &databaseFile,
                         const RestorableSchema &schema);

// The menu's restore: a missing backup file does nothing and shows
// nothing. Otherwise closes the database (ProgramHost), restores into
// LiveDatabaseFile() and shows UI text 235 (information), or, with the old
// database kept, a warning: UI text 702 for a damaged backup, UI text 236
// for the rest (the database in use, no rights to write); then always
// reopens the database and shows the login. An error of reopening (ProgramHost::openDatabase)
// passes through to the caller, after the message.
void RestoreDatabase(const QString &backupFile);

} // namespace bralvo::services
