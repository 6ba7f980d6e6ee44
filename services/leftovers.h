// The temporaries an interrupted file replacement leaves (a crash or a
// power cut between writing and renaming), removed at the next start.
#pragma once

namespace bralvo::services {

// Removes the program's own temporary names (platform/durablefile.h) from
// the program's folders: the data folder with the settings, the database
// list and every home folder, the database folder and the backup folders.
// Files of other names are never touched.
void RemoveSavingLeftovers();

} // namespace bralvo::services
