// gzip through zlib's deflate/inflate with the gzip wrapper.
#include "services/gzipfile.h"

#include "services/sqldump.h"

#include <QFile>
#include "platform/durablefile.h"
#include <zlib.h>

namespace bralvo::services {

namespace {

// A window size of 15 plus 16 makes zlib write and read a gzip header and trailer instead of the
// zlib wrapper.
constexpr int kGzipWindowBits = 15 + 16;  // gzip header and trailer
// Output buffer for each deflate or inflate call; it is a stack array in the writer and in
// inflateAll.
constexpr int kChunk = 64 * 1024;

} // namespace

struct GzipFileWriter::Stream {
    z_stream z{};
    // Records a successful deflateInit2, so deflateEnd runs only on a started stream.
    bool open = false;
    ~Stream()
    {
        if (open)
            deflateEnd(&z);
    }
};

GzipFileWriter::GzipFileWriter(const QString &path)
    : m_file(std::make_unique<platform::DurableFileWriter>(path)), m_stream(std::make_unique<Stream>())
{
    // A failure here throws before deflateInit2, so open is still false when Stream is destroyed.
    if (!m_file->open())
        throw BackupError(QStringLiteral("Cannot write %1").arg(path));
    if (deflateInit2(&m_stream->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw BackupError(QStringLiteral("Cannot start compression"));
    m_stream->open = true;
}

GzipFileWriter::~GzipFileWriter()
{
    // A writer destroyed without a successful commit cancels the durable file.
    if (!m_committed)
        m_file->cancel();
}

void GzipFileWriter::deflateChunk(const QByteArray &bytes, int flush)
{
    z_stream &z = m_stream->z;
    // zlib's next_in is not const, but deflate only reads through it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    char out[kChunk];
    int rc = Z_OK;
    // A full output buffer may mean more output is waiting, so deflate runs again; with Z_FINISH
    // the loop runs until Z_STREAM_END, so the trailer is written.
    do {
        z.next_out = reinterpret_cast<Bytef *>(out);
        z.avail_out = kChunk;
        rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR)
            throw BackupError(QStringLiteral("Compression failed"));
        const qint64 produced = kChunk - z.avail_out;
        // Each round's output is written at once, so memory use stays at one chunk.
        if (!m_file->write(out, produced))
            throw BackupError(QStringLiteral("Cannot write %1").arg(m_file->fileName()));
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
}

void GzipFileWriter::write(const QByteArray &bytes)
{
    // Empty input is skipped; it would produce no output under Z_NO_FLUSH.
    if (!bytes.isEmpty())
        deflateChunk(bytes, Z_NO_FLUSH);
}

void GzipFileWriter::commit()
{
    // Z_FINISH ends the gzip stream and writes its trailer, so this must be the last call.
    deflateChunk(QByteArray(), Z_FINISH);
    if (!m_file->commit())
        throw BackupError(QStringLiteral("Cannot write %1").arg(m_file->fileName()));
    // Set only after both the trailer and the file's commit succeeded.
    m_committed = true;
}

namespace {

// Inflates members one after another until the input is used up.
QByteArray inflateAll(const QByteArray &input, const QString &path)
{
    z_stream z{};
    if (inflateInit2(&z, kGzipWindowBits) != Z_OK)
        throw BackupError(QStringLiteral("Cannot start decompression"));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    z.avail_in = uInt(input.size());
    QByteArray result;
    char out[kChunk];
    int rc = Z_OK;
    while (true) {
        z.next_out = reinterpret_cast<Bytef *>(out);
        z.avail_out = kChunk;
        rc = inflate(&z, Z_NO_FLUSH);
        // Output is appended after every call, including the call that ends a member.
        result.append(out, kChunk - int(z.avail_out));
        // Input left after a member's end means concatenated members, which gzip allows;
        // inflateReset starts the next one from the remaining input.
        if (rc == Z_STREAM_END) {
            if (z.avail_in == 0)
                break;
            inflateReset(&z);  // a further member follows
        } else if (rc != Z_OK || (z.avail_in == 0 && z.avail_out != 0)) {
            break;  // corrupt, or input ended inside a member
        }
    }
    inflateEnd(&z);
    // An empty file is rejected explicitly.
    if (rc != Z_STREAM_END || input.isEmpty())
        throw DamagedBackupError(QStringLiteral("%1 is not a complete gzip file").arg(path));
    return result;
}

} // namespace

struct GzipStreamReader::Stream {
    z_stream z{};
    ~Stream() { inflateEnd(&z); }
};

GzipStreamReader::GzipStreamReader(Source source, qint64 maxOutput, const QString &name)
    : m_source(std::move(source)), m_maxOutput(maxOutput), m_name(name), m_stream(std::make_unique<Stream>())
{
    if (inflateInit2(&m_stream->z, kGzipWindowBits) != Z_OK)
        throw BackupError(QStringLiteral("Cannot start decompression"));
}

GzipStreamReader::~GzipStreamReader() = default;

// Takes the next compressed piece; false when the source has ended.
bool GzipStreamReader::refill()
{
    // Once the source has returned an empty piece, it is not called again.
    if (m_sourceDone)
        return false;
    // An empty piece from the source marks its end; m_input keeps the piece alive because next_in
    // points into it.
    m_input = m_source();
    if (m_input.isEmpty()) {
        m_sourceDone = true;
        return false;
    }
    m_sawInput = true;
    m_stream->z.next_in = reinterpret_cast<Bytef *>(m_input.data());
    m_stream->z.avail_in = uInt(m_input.size());
    return true;
}

QByteArray GzipStreamReader::next()
{
    z_stream &z = m_stream->z;
    QByteArray out(kChunk, Qt::Uninitialized);
    while (!m_done) {
        // When the source runs out, it is an error if no input ever came or a member is
        // unfinished; otherwise the stream ends cleanly.
        if (z.avail_in == 0 && !refill()) {
            if (!m_sawInput || m_memberOpen)
                throw DamagedBackupError(QStringLiteral("%1 is not a complete gzip file").arg(m_name));
            m_done = true;
            break;
        }
        m_memberOpen = true;
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = kChunk;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const int produced = kChunk - int(z.avail_out);
        if (rc == Z_STREAM_END) {
            m_memberOpen = false;
            inflateReset(&z);  // a further member may follow
        } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_in == 0)) {
            throw DamagedBackupError(QStringLiteral("%1 is not a complete gzip file").arg(m_name));
        }
        m_produced += produced;
        // m_produced counts all output so far, so m_maxOutput caps how far a small compressed
        // input may inflate.
        if (m_produced > m_maxOutput)
            throw DamagedBackupError(QStringLiteral("%1 inflates beyond %2 bytes").arg(m_name).arg(m_maxOutput));
        // Calls that produce no output, such as one reading only a header, loop again, because an
        // empty result means the end.
        if (produced > 0) {
            out.truncate(produced);
            return out;
        }
    }
    // Once m_done is set, every further call returns an empty array.
    return QByteArray();
}

QByteArray ReadGzipFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // The whole file is read into memory and then inflated in one go by inflateAll.
    const QByteArray compressed = file.readAll();
    // readAll gives back partial data on a read error, so the error state is checked separately.
    if (file.error() != QFileDevice::NoError)
        throw BackupError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return inflateAll(compressed, path);
}

} // namespace bralvo::services
