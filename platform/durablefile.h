// Replacing a file so that a power cut leaves either the old or the new
// file: the bytes go to a temporary file in the target's folder, which is
// synced, renamed into place, and the folder synced, so that the rename
// itself survives.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace bralvo::platform {

// The suffix of the temporaries below: "<name>.saving-" + six letters or
// digits. Only names of that form are removed as leftovers.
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

    // Creates the temporary; false when the folder is missing or not writable.
    bool open();
    // Gives the temporary the permissions of file (a copy keeps its source's).
    bool takeRightsOf(const QString &file);
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Syncs, renames into place and syncs the folder; false (and the
    // target unchanged) when any step fails.
    bool commit();
    void cancel();

    QString fileName() const { return m_path; }

private:
    QString m_path;
    QString m_temporary;
    int m_handle = -1;
    bool m_failed = false;
};

// Writes the bytes durably in place of the file at path.
bool replaceFileDurably(const QString &path, const QByteArray &bytes);

// Copies source over target durably (the target's old content stays
// until the copy is complete); the copy keeps the source's permissions.
bool copyFileDurably(const QString &source, const QString &target);

// Renames a file or folder and syncs both folders involved.
bool renameDurably(const QString &from, const QString &to);

// Creates the folder and the missing ones above it, each synced into its
// parent, so that a file later made durable in it is not lost with it.
bool makeFoldersDurably(const QString &folder);

// Writes a folder's entries (new, renamed and removed names) out to disk.
bool syncFolder(const QString &folder);

// Removes the temporaries a crash left in the folder (only names of the
// form "<name>.saving-XXXXXX" and, for the listed file names, the
// "<name>.XXXXXX" and "<name>.copying" earlier versions left). Not recursive.
void removeSavingLeftovers(const QString &folder, const QStringList &ownFileNames = {});

} // namespace bralvo::platform
