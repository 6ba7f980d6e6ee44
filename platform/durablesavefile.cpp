// A QIODevice over the durable writer's temporary.
#include "platform/durablesavefile.h"

namespace bralvo::platform {

DurableSaveFile::DurableSaveFile(const QString &path) : m_writer(path)
{
    // This must come before m_writer.open(), which reads the flag when it picks the mode a new
    // target gets.
    m_writer.makeNewFileShared();
}

DurableSaveFile::~DurableSaveFile()
{
    cancelWriting();
}

bool DurableSaveFile::open(OpenMode mode)
{
    // Only WriteOnly passes, with or without Unbuffered; a second open while the device is open is
    // refused too.
    if (isOpen() || (mode & ~QIODevice::Unbuffered) != QIODevice::WriteOnly) {
        setErrorString(QStringLiteral("Unsupported open mode"));
        return false;
    }
    m_failed = false;
    if (!m_writer.open()) {
        setErrorString(qt_error_string());
        return false;
    }
    // A QFile reopens the temporary by name so that it can buffer and seek; the writer's own
    // handle stays open and holds the lock until commit or cancel.
    m_temporary.setFileName(m_writer.temporaryName());
    if (!m_temporary.open(QIODevice::WriteOnly)) {
        setErrorString(m_temporary.errorString());
        m_writer.cancel();
        return false;
    }
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

qint64 DurableSaveFile::writeData(const char *data, qint64 size)
{
    const qint64 written = m_temporary.write(data, size);
    // A short write marks the whole file failed, so commit() drops it rather than putting a
    // partial file in place.
    if (written != size) {
        m_failed = true;
        setErrorString(m_temporary.errorString());
    }
    return written;
}

qint64 DurableSaveFile::size() const
{
    return m_temporary.size();
}

bool DurableSaveFile::seek(qint64 position)
{
    return QIODevice::seek(position) && m_temporary.seek(position);
}

bool DurableSaveFile::commit()
{
    if (!isOpen())
        return false;
    // The buffered bytes must reach the temporary before the writer syncs and renames it; both
    // devices are closed whatever the outcome.
    const bool flushed = m_temporary.flush();
    if (!flushed)
        setErrorString(m_temporary.errorString());
    m_temporary.close();
    QIODevice::close();
    if (m_failed || !flushed) {
        m_writer.cancel();
        return false;
    }
    if (!m_writer.commit()) {
        setErrorString(qt_error_string());
        return false;
    }
    return true;
}

void DurableSaveFile::cancelWriting()
{
    m_temporary.close();
    if (isOpen())
        QIODevice::close();
    m_writer.cancel();
}

} // namespace bralvo::platform
