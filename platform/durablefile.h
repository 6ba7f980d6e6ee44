// Replacing a file so that a power cut leaves either the old or the new
// file: the bytes go to a temporary file in the target's folder, which is
// synced, renamed into place, and the folder synced, so that the rename
// itself survives.
//
// A target that is a symbolic link is written through: the file at the
// end of the link's chain is replaced (its folder holds the temporary)
// and the link stays. The writer holds an exclusive lock (flock) on its
// temporary until it is renamed or removed, so that another instance's
// start-up sweep can tell it from a crash's leftover.
//
// Files and folders the program creates are private to its account: a new
// file gets 0600 and a new folder 0700, whatever the umask.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace bralvo::platform {

// The marker of the temporaries below: "<name>.saving-" + six letters or
// digits. Only names of that form (and the journals SQLite keeps beside
// one, "-journal", "-wal", "-shm") are removed as leftovers; a user's own
// copy beside a file ("settings.txs.backup", "bralvo_data.txs.2024v1")
// never carries it.
inline constexpr const char *kSavingSuffix = ".saving-";

// Writes a file in pieces under a temporary name; commit() puts it in
// place durably. Destroying the writer before commit() removes the
// temporary and leaves an existing target as it was.
class DurableFileWriter {
public:
    explicit DurableFileWriter(const QString &path);
    ~DurableFileWriter();
    DurableFileWriter(const DurableFileWriter &) = delete;
    DurableFileWriter &operator=(const DurableFileWriter &) = delete;

    // Creates the temporary beside the file path leads to (through its
    // links); false when that folder is missing or not writable, or the
    // links go round in a loop. The temporary stays 0600 while it is
    // written (so that a writer filling it by name can write it even when
    // the file it replaces is read-only); commit() gives it the rights of
    // the file it replaces, and its group where the account may, or 0600
    // for a new file (see makeNewFileShared).
    bool open();
    // Before open(): a new file gets the rights the umask leaves (0666
    // less the umask) instead of 0600. For documents the user names
    // (exports, saved reports), which are the user's, not the program's.
    void makeNewFileShared() { m_newFileShared = true; }
    // Makes the new file 0600, whatever the file it replaces had: a copy
    // of the program's data is private whatever its source.
    bool makePrivate();
    // After open(): the new file keeps the rights of the file it replaces
    // but gets the owner's read and write in any case: a file the program works on
    // (a restored database) even where the old one was read-only.
    void makeOwnerWritable() { m_mode |= 0600; }
    // The temporary's path while open. A writer that cannot write through
    // this object (SQLite building a database in it) fills it by name and
    // closes it before commit(), which still syncs and renames it.
    QString temporaryName() const { return m_temporary; }
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Syncs the temporary and renames it into place: true once the target
    // holds the new content. False when syncing or renaming failed: the
    // target is then unchanged and the temporary removed. The folder is
    // synced after the rename; should only that fail, the result is still
    // true (the new content is in place and the old one is gone, only the
    // rename's survival of a power cut is not assured) and folderSynced()
    // says so.
    bool commit();
    void cancel();

    QString fileName() const { return m_path; }
    bool folderSynced() const { return m_folderSynced; }

private:
    QString m_path;
    QString m_target;  // m_path with its links followed
    QString m_temporary;
    int m_handle = -1;
    bool m_failed = false;
    bool m_folderSynced = false;
    bool m_newFileShared = false;
    unsigned m_mode = 0600;  // given at commit()
    long m_group = -1;       // the replaced file's group, -1 for a new file
};

// The file a write to path reaches: path made absolute, with the symbolic
// links it names followed to the end of their chain (the end need not
// exist). Empty when the links go round in a loop.
QString writeTargetOf(const QString &path);

// Writes the bytes durably in place of the file at path (through its
// links). True once the file holds them (DurableFileWriter::commit).
bool replaceFileDurably(const QString &path, const QByteArray &bytes);

// Copies source over target durably (the target's old content stays
// until the copy is complete; a target that is a link is written
// through); the copy is 0600 whatever the source's rights. On failure the
// temporary is removed and the target left as it was.
bool copyFileDurably(const QString &source, const QString &target);

// Renames a file or folder and syncs both folders involved. True once
// renamed: a failed folder sync alone does not undo the rename.
bool renameDurably(const QString &from, const QString &to);

// Creates the folder and the missing ones above it (0700 each, whatever
// the umask), each synced into its parent, so that a file later made
// durable in it is not lost with it. Existing folders keep their rights.
bool makeFoldersDurably(const QString &folder);

// Creates a new file for the program's own data, empty and 0600 whatever
// the umask; true when it was created (false when it exists already).
bool createPrivateFile(const QString &path);

// Writes a folder's entries (new, renamed and removed names) out to disk.
bool syncFolder(const QString &folder);

// Takes the world's rights from a file (0644 becomes 0600) or folder
// (0755 becomes 0700), and the group's too unless the group is another
// than its owner's own (primary) group: a file shared on purpose through
// such a group (0660) keeps the group's rights. The owner's rights stay.
// A symbolic link is not followed and not changed (false): the caller
// decides whether the file it leads to is the program's. True when the
// path now grants no more than that.
bool keepToOwner(const QString &path);

// Removes the temporaries a crash left in the folder: names of the form
// "<name>.saving-XXXXXX" whose <name> matches one of ownFileNames (file
// names or wildcard patterns such as "*bralvo.txb"), and the journals of
// such a temporary whose temporary is gone. The temporaries of other
// names are a user's or another program's and stay, as does a name
// without the marker, however much it looks like a copy ("<name>.XXXXXX"
// is a user's copy as often as an earlier version's temporary). A
// temporary another running writer holds locked is left alone, and so is
// one that cannot be opened to test its lock. Not recursive.
void removeSavingLeftovers(const QString &folder, const QStringList &ownFileNames);

} // namespace bralvo::platform
