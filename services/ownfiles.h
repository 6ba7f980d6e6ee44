// The program's own files kept to its account. An earlier installation
// made its database, settings and backups under the usual umask, readable
// by every account of the machine; the database holds the firm's
// customers and every user's password hash.
#pragma once

namespace bralvo::services {

// Takes the others' rights (platform::keepToOwner: the world's, and the
// group's unless the group is another than the owner's own, so that a
// database shared on purpose through such a group stays shared) from the
// data root and every folder below it (0755 becomes 0700), and from the
// program's files: the settings, the database list, the settings copies,
// the databases with their journals (the live one, those of the home
// folders and of the folders the list names) and the backups
// ("*bralvo.txb") of the backup folders. Folders outside the data root
// (chosen by the user) keep their rights; only the program's files in
// them change. A file that is a symbolic link changes only when the file
// it leads to lies in the data root or in one of those folders; one that
// leads elsewhere is the user's, and so are its rights. A file that
// cannot be changed is left as it is.
void KeepOwnFilesPrivate();

} // namespace bralvo::services
