// URL downloads through libcurl's easy interface, written through a durable temporary.
#include "services/download.h"

#include "platform/durablefile.h"
#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace bralvo::services {

namespace {

// libcurl's global setup must run before any easy handle is made; std::call_once runs it once per
// process, even when two threads make their first download at the same moment.
void initializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks share with the transfer. Nothing may throw across
// libcurl, so a failure is noted here and the transfer aborted.
struct Transfer {
    // The writer the body goes to; it lives on FetchUrlToFile's stack for the whole transfer.
    platform::DurableFileWriter *file = nullptr;
    const TransferProgress *progress = nullptr;
    // Passed to the progress callback with each report; FetchUrlToFile sets it to the URL.
    QString status;
    // Bytes accepted so far, checked against maxBytes before each chunk; a maxBytes of 0 or less
    // means no limit.
    qint64 written = 0;
    qint64 maxBytes = 0;
    // Both flags are read after curl_easy_perform: returning 0 from the write callback only shows
    // up there as a write error, and these say why.
    bool tooLarge = false;
    bool writeFailed = false;
};

// libcurl hands over size * count bytes per call. With maxBytes 1048576 and 1048000 already
// written, a 1000-byte chunk makes 1049000, so tooLarge is set and none of that chunk is written;
// the limit holds on every chunk, whatever the server announced.
size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const qint64 bytes = static_cast<qint64>(size * count);
    if (transfer->maxBytes > 0 && transfer->written + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // anything but `bytes` aborts the transfer
    }
    if (!transfer->file->write(data, bytes)) {
        transfer->writeFailed = true;
        return 0;
    }
    transfer->written += bytes;
    return static_cast<size_t>(bytes);
}

// The two trailing counts are for uploads and are ignored; total is the expected body size and may
// be 0 while it is unknown.
int reportProgress(void *user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<Transfer *>(user);
    // Only a callback that is set is called; an exception from it is caught here, since nothing
    // may be thrown through libcurl.
    if (*transfer->progress) {
        try {
            (*transfer->progress)(received, total, transfer->status);
        } catch (...) {
            return 1;  // aborts the transfer; it then counts as failed
        }
    }
    return 0;
}

// Lets unique_ptr release the easy handle on every way out of FetchUrlToFile, the throws included.
struct CurlDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

// Only http and https, also after at most 5 redirects. FAILONERROR makes an HTTP error status a
// failure, so an error page is never committed as the file. NOSIGNAL keeps libcurl from using
// signals for its timeouts.
void setTransferOptions(CURL *curl, const QByteArray &url, Transfer &transfer,
                        const DownloadLimits &limits)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Bralvo");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
    // Below one byte a second for the whole span: a server that stopped.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // At least one second: a stall setting of 0 or below would otherwise switch the stall check
    // off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(qMax(1, limits.stallTimeoutSeconds)));
    if (limits.totalTimeoutSeconds > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.totalTimeoutSeconds));
    if (limits.maxBytes > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Without this the progress callback above is never called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

DownloadError downloadError(const QString &url)
{
    return DownloadError(QStringLiteral("Error downloading URL: %1").arg(url));
}

} // namespace

// 1 << 20 is 1048576 bytes; the remaining limits keep DownloadLimits' own defaults.
DownloadLimits SmallFileLimits()
{
    DownloadLimits limits;
    limits.maxBytes = 1ll << 20;
    limits.totalTimeoutSeconds = 60;
    return limits;
}

// Without a fileName, the URL's last segment is used, query and all: a URL ending in
// "/denni_kurz.txt?date=X" gives "denni_kurz.txt?date=X", while one ending in "/" gives "" and
// throws. The rejected names are those that could lead out of folder or cut the path short.
QString DownloadTargetPath(const QString &url, const QString &folder, const QString &fileName)
{
    const QString name = fileName.isEmpty() ? url.section(u'/', -1) : fileName;
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/')
        || name.contains(QChar(0)))
        throw downloadError(url);
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The target is opened before libcurl is touched, so a target that cannot be written fails without
// any network traffic.
void FetchUrlToFile(const QString &url, const QString &target, const TransferProgress &progress,
                    const DownloadLimits &limits)
{
    initializeCurlOnce();
    platform::DurableFileWriter file(target);
    if (!file.open())
        throw downloadError(url);
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw downloadError(url);
    Transfer transfer;
    transfer.file = &file;
    transfer.progress = &progress;
    transfer.status = url;
    transfer.maxBytes = limits.maxBytes;
    const QByteArray encoded = url.toUtf8();
    setTransferOptions(curl.get(), encoded, transfer, limits);
    // A body shorter than its Content-Length ends with CURLE_PARTIAL_FILE.
    const CURLcode result = curl_easy_perform(curl.get());
    // Short-circuit order matters: commit runs only when the transfer and every chunk succeeded;
    // in any other case the writer is cancelled and DownloadError thrown.
    if (result != CURLE_OK || transfer.tooLarge || transfer.writeFailed || !file.commit()) {
        file.cancel();
        throw downloadError(url);
    }
}

// An empty TransferProgress means no progress calls; only DownloadError becomes false, any other
// exception still propagates.
bool FetchUrlQuietly(const QString &url, const QString &target, const DownloadLimits &limits)
{
    try {
        FetchUrlToFile(url, target, TransferProgress(), limits);
        return true;
    } catch (const DownloadError &) {
        return false;
    }
}

QString JoinUrl(const QString &base, const QString &relative)
{
    QString left = base;
    while (left.endsWith(u'/'))
        left.chop(1);
    QString right = relative;
    while (right.startsWith(u'/'))
        right.remove(0, 1);
    return left + u'/' + right;
}

// A variable that is set but empty counts as unset.
QString BaseAddressFromEnvironment(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? fallback : value;
}

} // namespace bralvo::services
