// Durable file replacement over POSIX calls (QSaveFile neither syncs the
// folder after its rename nor lets the temporary's name be recognised).
#include "platform/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

// Opens a new temporary beside path; the umask applies as for any new file.
int createTemporary(const QString &path, QString &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + QLatin1String(kSavingSuffix) + randomLetters();
        const int handle = ::open(encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle >= 0 || errno != EEXIST)
            return handle;
    }
    return -1;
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

} // namespace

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
    m_handle = createTemporary(m_path, m_temporary);
    if (m_handle < 0)
        return false;
    // The replacement keeps the rights of the file it replaces.
    struct stat old {};
    if (::stat(encoded(m_path).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(m_handle, old.st_mode & 07777);
    return true;
}

bool DurableFileWriter::takeRightsOf(const QString &file)
{
    struct stat info {};
    return m_handle >= 0 && ::stat(encoded(file).constData(), &info) == 0
           && ::fchmod(m_handle, info.st_mode & 07777) == 0;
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
    const bool synced = !m_failed && syncHandle(m_handle);
    const bool closed = ::close(m_handle) == 0;
    m_handle = -1;
    if (!synced || !closed
        || std::rename(encoded(m_temporary).constData(), encoded(m_path).constData()) != 0) {
        ::unlink(encoded(m_temporary).constData());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return syncFolder(folderOf(m_path));
}

void DurableFileWriter::cancel()
{
    if (m_handle >= 0) {
        ::close(m_handle);
        m_handle = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(encoded(m_temporary).constData());
        m_temporary.clear();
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
    return writer.takeRightsOf(source) && writer.commit();
}

bool renameDurably(const QString &from, const QString &to)
{
    if (std::rename(encoded(from).constData(), encoded(to).constData()) != 0)
        return false;
    const QString oldFolder = folderOf(from);
    const QString newFolder = folderOf(to);
    const bool newSynced = syncFolder(newFolder);
    return (oldFolder == newFolder || syncFolder(oldFolder)) && newSynced;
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
    if (missing.isEmpty())
        return true;
    if (!QDir().mkpath(missing.last()))
        return false;
    bool synced = true;
    for (const QString &created : missing)
        synced = syncFolder(QFileInfo(created).absolutePath()) && synced;
    return synced;
}

void removeSavingLeftovers(const QString &folder, const QStringList &ownFileNames)
{
    static const QRegularExpression saving(QStringLiteral("^.+\\.saving-[A-Za-z0-9]{6}$"));
    static const QRegularExpression legacy(QStringLiteral("^(.+)\\.(?:[A-Za-z0-9]{6}|copying)$"));
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QRegularExpressionMatch old = legacy.match(name);
        if (saving.match(name).hasMatch() || (old.hasMatch() && ownFileNames.contains(old.captured(1))))
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace bralvo::platform
