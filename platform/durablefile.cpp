// Durable file replacement over POSIX calls (QSaveFile neither syncs the
// folder after its rename nor lets the temporary's name be recognised).
#include "platform/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bralvo::platform {

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString randomLetters()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return text;
}

constexpr mode_t kPrivateFile = 0600;

// The process's umask, read without setting it (umask() would change it
// for every thread for a moment); 022 where /proc does not say.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return 022;
}
constexpr mode_t kPrivateFolder = 0700;

// Opens a new temporary beside path and locks it. A sweep of another
// instance may have removed the name between the two steps (it takes
// only unlocked files); the temporary is then made anew.
int createTemporary(const QString &path, QString &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + QLatin1String(kSavingSuffix) + randomLetters();
        const int handle =
            ::open(encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kPrivateFile);
        if (handle < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        int locked = 0;
        do {
            locked = ::flock(handle, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        // A file system without locks (some network shares) still gets its
        // write, only without the sweep's regard.
        struct stat info {};
        if (locked != 0 || (::fstat(handle, &info) == 0 && info.st_nlink > 0))
            return handle;
        ::close(handle);
    }
    return -1;
}

// The folder part of an absolute path, symbolic links left as they are.
QString folderPart(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool writeAll(int handle, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(handle, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool syncHandle(int handle)
{
    int rc = 0;
    do {
        rc = ::fsync(handle);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// A sweep's test: the temporary is not locked by a running writer. The
// name is removed while the lock is held, so a writer that locks it later
// sees it gone and makes another.
void removeIfUnlocked(const QString &file)
{
    const QByteArray name = encoded(file);
    const int handle = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return;
    struct stat opened {}, named {};
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0 && ::fstat(handle, &opened) == 0
        && ::lstat(name.constData(), &named) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
        ::unlink(name.constData());
    ::close(handle);
}

// The file's group is its owner's own (primary) group, or the owner is
// unknown to the account database (then the group is taken as the
// owner's, as nothing says it is shared on purpose).
bool ownersOwnGroup(const struct stat &info)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? int(size) : 16384, '\0');
    struct passwd entry {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(info.st_uid, &entry, buffer.data(), size_t(buffer.size()), &found) != 0 || !found)
        return true;
    return found->pw_gid == info.st_gid;
}

} // namespace

QString writeTargetOf(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // The kernel gives up after 40 links as well.
    for (int hops = 0; hops <= 40; ++hops) {
        QByteArray stored(4096, '\0');
        const ssize_t length = ::readlink(encoded(current).constData(), stored.data(), size_t(stored.size()));
        if (length < 0)
            return current;  // no link (or nothing at all): the path itself
        stored.truncate(length);
        const QString target = QFile::decodeName(stored);
        current = target.startsWith(QLatin1Char('/')) ? target : folderPart(current) + QLatin1Char('/') + target;
    }
    return QString();
}

DurableFileWriter::DurableFileWriter(const QString &path) : m_path(path) {}

DurableFileWriter::~DurableFileWriter()
{
    cancel();
}

bool DurableFileWriter::open()
{
    if (m_handle >= 0 || m_path.isEmpty())
        return false;
    m_failed = false;
    m_folderSynced = false;
    m_target = writeTargetOf(m_path);
    if (m_target.isEmpty())
        return false;
    m_handle = createTemporary(m_target, m_temporary);
    if (m_handle < 0)
        return false;
    // The temporary stays private and writable until commit(), which
    // gives it the rights (and group) of the file it replaces; a new file
    // is private, whatever the umask took away or left.
    ::fchmod(m_handle, kPrivateFile);
    struct stat old {};
    const bool replaces = ::stat(encoded(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    m_mode = replaces ? old.st_mode & 07777 : m_newFileShared ? (0666 & ~currentUmask()) : kPrivateFile;
    m_group = replaces ? long(old.st_gid) : -1;
    return true;
}

bool DurableFileWriter::makePrivate()
{
    if (m_handle < 0)
        return false;
    m_mode = kPrivateFile;
    m_group = -1;
    return true;
}

bool DurableFileWriter::write(const char *data, qint64 size)
{
    if (m_handle < 0 || m_failed)
        return false;
    m_failed = !writeAll(m_handle, data, size);
    return !m_failed;
}

bool DurableFileWriter::commit()
{
    if (m_handle < 0)
        return false;
    // The group first: changing it may clear set-id bits the mode restores.
    // An account outside the old group cannot give it; the file is then
    // the account's group's, with the old rights.
    if (m_group >= 0 && ::fchown(m_handle, uid_t(-1), gid_t(m_group)) != 0) {
        // kept as the account's group
    }
    // A file system without rights (a FAT stick) takes the file as it is.
    ::fchmod(m_handle, mode_t(m_mode));
    // The lock stays until the name is gone: renamed or removed.
    const bool renamed = !m_failed && syncHandle(m_handle)
                         && std::rename(encoded(m_temporary).constData(), encoded(m_target).constData()) == 0;
    if (!renamed)
        ::unlink(encoded(m_temporary).constData());
    ::close(m_handle);
    m_handle = -1;
    m_temporary.clear();
    if (!renamed)
        return false;
    m_folderSynced = syncFolder(folderPart(m_target));
    return true;
}

void DurableFileWriter::cancel()
{
    if (!m_temporary.isEmpty()) {
        ::unlink(encoded(m_temporary).constData());
        m_temporary.clear();
    }
    if (m_handle >= 0) {
        ::close(m_handle);
        m_handle = -1;
    }
}

bool replaceFileDurably(const QString &path, const QByteArray &bytes)
{
    DurableFileWriter writer(path);
    return writer.open() && writer.write(bytes) && writer.commit();
}

bool copyFileDurably(const QString &source, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    DurableFileWriter writer(target);
    if (!writer.open())
        return false;
    for (;;) {
        const QByteArray piece = input.read(256 * 1024);
        if (input.error() != QFileDevice::NoError)
            return false;
        if (piece.isEmpty())
            break;
        if (!writer.write(piece))
            return false;
    }
    return writer.makePrivate() && writer.commit();
}

bool renameDurably(const QString &from, const QString &to)
{
    if (std::rename(encoded(from).constData(), encoded(to).constData()) != 0)
        return false;
    // Nothing can undo the rename now: a failed sync only leaves it less sure.
    const QString oldFolder = folderOf(from);
    const QString newFolder = folderOf(to);
    syncFolder(newFolder);
    if (oldFolder != newFolder)
        syncFolder(oldFolder);
    return true;
}

bool syncFolder(const QString &folder)
{
    const int handle = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool synced = syncHandle(handle);
    ::close(handle);
    return synced;
}

bool makeFoldersDurably(const QString &folder)
{
    QStringList missing;
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(path).isDir()) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return false;
        path = parent;
    }
    bool synced = true;
    for (const QString &created : missing) {
        const QByteArray name = encoded(created);
        // Another process may make the same folder at the same moment.
        const bool made = ::mkdir(name.constData(), kPrivateFolder) == 0;
        if (!made && errno != EEXIST)
            return false;
        if (made)
            ::chmod(name.constData(), kPrivateFolder);
        if (!QFileInfo(created).isDir())
            return false;
        synced = syncFolder(QFileInfo(created).absolutePath()) && synced;
    }
    return synced;
}

bool createPrivateFile(const QString &path)
{
    const int handle = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              kPrivateFile);
    if (handle < 0)
        return false;
    const bool made = ::fchmod(handle, kPrivateFile) == 0;
    ::close(handle);
    return made;
}

bool keepToOwner(const QString &path)
{
    // Opened without following a link, so that the rights change on the
    // file that was looked at, not on one a link put in its place.
    const int handle = ::open(encoded(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat info {};
    bool kept = false;
    if (::fstat(handle, &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        const mode_t allowed = ownersOwnGroup(info) ? 07700 : 07770;
        const mode_t mode = info.st_mode & 07777;
        // A handle opened for the path only takes no fchmod; its /proc
        // name reaches the same file without a second look-up of path.
        kept = (mode & ~allowed) == 0
               || ::chmod(QByteArray("/proc/self/fd/" + QByteArray::number(handle)).constData(), mode & allowed)
                      == 0;
    }
    ::close(handle);
    return kept;
}

void removeSavingLeftovers(const QString &folder, const QStringList &ownFileNames)
{
    static const QRegularExpression saving(QStringLiteral("^(.+)\\.saving-[A-Za-z0-9]{6}$"));
    static const QRegularExpression journal(QStringLiteral("^((.+)\\.saving-[A-Za-z0-9]{6})-(?:journal|wal|shm)$"));
    QList<QRegularExpression> patterns;
    for (const QString &name : ownFileNames)
        patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(name));
    const auto ours = [&](const QString &fileName) {
        return std::any_of(patterns.cbegin(), patterns.cend(),
                           [&](const QRegularExpression &p) { return p.match(fileName).hasMatch(); });
    };
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch temporary = saving.match(entry.fileName());
        if (temporary.hasMatch() && ours(temporary.captured(1)))
            removeIfUnlocked(entry.absoluteFilePath());
    }
    // A database built in a temporary has its journals beside it; they
    // go once their temporary has (a running writer's stays, and so do they).
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch left = journal.match(entry.fileName());
        if (left.hasMatch() && ours(left.captured(2)) && !QFileInfo::exists(dir.filePath(left.captured(1))))
            ::unlink(encoded(entry.absoluteFilePath()).constData());
    }
}

} // namespace bralvo::platform
