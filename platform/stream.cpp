// Memory and file streams.
#include "platform/stream.h"

#include <cstring>

namespace bralvo::platform {

// A zero or negative count reads nothing and never throws; after a short read the bytes read stay
// in data and the position has moved past them.
void Stream::readExactly(char *data, qint64 count)
{
    if (count > 0 && read(data, count) != count)
        throw StreamError(QStringLiteral("Stream read error"));
}

QByteArray Stream::readBytes(qint64 count)
{
    QByteArray bytes;
    if (count <= 0)
        return bytes;
    // The buffer is sized to the request, then cut to what was read; a negative result from read
    // gives an empty array.
    bytes.resize(count);
    const qint64 n = read(bytes.data(), count);
    bytes.resize(qMax<qint64>(n, 0));
    return bytes;
}

qint64 Stream::copyFrom(Stream &source, qint64 count)
{
    // Count 0 copies all of source, so source is rewound to its start first; any other count
    // copies from source's current position.
    if (count == 0) {
        source.seek(0);
        count = source.size();
    }
    char buffer[65536];
    qint64 done = 0;
    while (done < count) {
        const qint64 n = source.read(buffer, qMin<qint64>(sizeof buffer, count - done));
        // A source that ends before count bytes throws; the bytes already written stay in this
        // stream.
        if (n <= 0)
            throw StreamError(QStringLiteral("Stream read error"));
        write(buffer, n);
        done += n;
    }
    return done;
}

qint64 MemoryStream::read(char *data, qint64 count)
{
    // What is left from the position, at least 0 after a seek past the end and at most count: size
    // 10, position 8, count 5 gives 2.
    const qint64 n = qBound<qint64>(0, qMin(count, m_data.size() - m_pos), count);
    if (n > 0)
        std::memcpy(data, m_data.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

void MemoryStream::write(const char *data, qint64 count)
{
    if (count <= 0)
        return;
    // Bytes past the end are appended (the array grows geometrically and
    // nothing is zero-filled first); only a gap left by a seek past the
    // end is filled with zeros.
    if (m_pos > m_data.size())
        m_data.resize(m_pos, '\0');
    // The part that overwrites and the part that is appended: size 10, position 8, count 5
    // overwrites 2, appends 3, and leaves size and position at 13.
    const qint64 inside = qMin(count, m_data.size() - m_pos);
    if (inside > 0)
        std::memcpy(m_data.data() + m_pos, data, size_t(inside));
    if (count > inside)
        m_data.append(data + inside, count - inside);
    m_pos += count;
}

void MemoryStream::seek(qint64 position)
{
    // Only a negative position is refused; one past the end is allowed and a later write fills the
    // gap with zeros.
    if (position < 0)
        throw StreamError(QStringLiteral("Invalid stream position"));
    m_pos = position;
}

void MemoryStream::setSize(qint64 size)
{
    m_data.resize(qMax<qint64>(size, 0), '\0');
    // Growing fills with zeros; shrinking pulls a position past the new end back to it.
    m_pos = qMin(m_pos, m_data.size());
}

void MemoryStream::reserve(qint64 size)
{
    // Only grows the capacity, never shrinks it.
    if (size > m_data.capacity())
        m_data.reserve(size);
}

void MemoryStream::clear()
{
    m_data.clear();
    m_pos = 0;
}

FileStream::FileStream(const QString &path, Mode mode) : m_file(path)
{
    QIODevice::OpenMode flags = QIODevice::ReadOnly;
    // Read opens read-only, Create truncates, ReadWrite keeps the contents.
    if (mode == Mode::Create)
        flags = QIODevice::ReadWrite | QIODevice::Truncate;
    else if (mode == Mode::ReadWrite)
        flags = QIODevice::ReadWrite;
    if (!m_file.open(flags))
        throw StreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, m_file.errorString()));
}

qint64 FileStream::read(char *data, qint64 count)
{
    const qint64 n = m_file.read(data, count);
    // 0 at the end of the file is a normal result; only a negative one throws.
    if (n < 0)
        throw StreamError(QStringLiteral("Stream read error"));
    return n;
}

void FileStream::write(const char *data, qint64 count)
{
    // A write that puts fewer than count bytes counts as a failure.
    if (count > 0 && m_file.write(data, count) != count)
        throw StreamError(QStringLiteral("Stream write error"));
}

void FileStream::seek(qint64 position)
{
    if (!m_file.seek(position))
        throw StreamError(QStringLiteral("Invalid stream position"));
}

void FileStream::setSize(qint64 size)
{
    if (!m_file.resize(size))
        throw StreamError(QStringLiteral("Stream write error"));
}

void FileStream::flush()
{
    if (!m_file.flush())
        throw StreamError(QStringLiteral("Stream write error"));
}

} // namespace bralvo::platform
