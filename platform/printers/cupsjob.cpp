// Streaming print jobs over IPP with libcups.
#include "platform/printers/cupsjob.h"

#include "platform/printers/printererror.h"

#include <QFile>

#include <cups/cups.h>

namespace bralvo::platform {
namespace {

QString serverMessage() { return QString::fromUtf8(cupsLastErrorString()); }

PrinterError::Kind kindOf(ipp_status_t status)
{
    using Kind = PrinterError::Kind;
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND: return Kind::NoSuchPrinter;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return Kind::NotAccepting;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED: return Kind::NeedsAuthentication;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return Kind::ServerUnreachable;
    default: return Kind::Refused;
    }
}

// The server's last answer as the error of this printer.
[[noreturn]] void refused(const QByteArray &printer)
{
    throw PrinterError(kindOf(cupsLastError()), QString::fromUtf8(printer), serverMessage());
}

[[noreturn]] void unreachable(const QByteArray &printer)
{
    throw PrinterError(PrinterError::Kind::ServerUnreachable, QString::fromUtf8(printer),
                       printServerName());
}

// A queue that wants a password gets none: the program has no way to
// ask for one here, and libcups would otherwise call the password
// prompt a print plugin installed, which needs a widget application.
const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

} // namespace

QString printServerName()
{
    const QString host = QString::fromUtf8(cupsServer());
    if (host.startsWith(u'/'))
        return host;  // a local socket
    return host + u':' + QString::number(ippPort());
}

void refuseServerPasswords() { cupsSetPasswordCB2(noPassword, nullptr); }

bool printServerReachable(int timeoutMs)
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                timeoutMs, nullptr);
    if (http)
        httpClose(http);
    return http != nullptr;
}

PrinterError::PrinterError(Kind kind, const QString &printer, const QString &reason)
    : bralvo::Error(kind == Kind::ServerUnreachable
                        ? QStringLiteral("The print server %1 cannot be reached.").arg(reason)
                        : QStringLiteral("The printer \"%1\" did not accept the job: %2")
                              .arg(printer, reason)),
      m_kind(kind), m_printer(printer), m_reason(reason)
{
}

PrinterError::PrinterError(const PrinterError &other, const QString &userText)
    : bralvo::Error(userText), m_kind(other.m_kind), m_printer(other.m_printer),
      m_reason(other.m_reason)
{
}


struct CupsRawJob::State {
    http_t *http = nullptr;
    QByteArray printer;
    int jobId = 0;
    bool open = false;

    ~State() { close(); }
    void close()
    {
        if (http)
            httpClose(http);
        http = nullptr;
    }
    // A job that failed half-way must not print half a document.
    void abandon()
    {
        close();
        if (jobId > 0 && open)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), jobId, 0);
        open = false;
    }
    void start(const QString &name, const QString &title, const char *format,
               const JobOptions &options);
    // Cancels the job and throws the server's last answer.
    [[noreturn]] void fail()
    {
        const PrinterError error(kindOf(cupsLastError()), QString::fromUtf8(printer),
                                 serverMessage());
        abandon();
        throw error;
    }
    // Sends the document in pieces and closes it.
    void send(const QByteArray &bytes);
};

void CupsRawJob::State::send(const QByteArray &bytes)
{
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
        const qsizetype n = qMin(kChunk, bytes.size() - at);
        if (cupsWriteRequestData(http, bytes.constData() + at, size_t(n)) != HTTP_STATUS_CONTINUE)
            fail();
    }
    if (cupsFinishDocument(http, printer.constData()) > IPP_STATUS_OK_CONFLICTING)
        fail();
    close();
}

void CupsRawJob::State::start(const QString &name, const QString &title, const char *format,
                              const JobOptions &options)
{
    printer = name.toUtf8();
    const QByteArray titleBytes = title.toUtf8();
    // Without a title the server names the job itself.
    const char *jobTitle = titleBytes.isEmpty() ? nullptr : titleBytes.constData();
    refuseServerPasswords();
    http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                        30000, nullptr);
    if (!http)
        unreachable(printer);
    cups_option_t *opts = nullptr;
    int count = 0;
    for (const auto &o : options)
        count = cupsAddOption(o.first.toUtf8().constData(), o.second.toUtf8().constData(), count,
                              &opts);
    jobId = cupsCreateJob(http, printer.constData(), jobTitle, count, opts);
    cupsFreeOptions(count, opts);
    if (jobId <= 0) {
        close();
        refused(printer);
    }
    open = true;
    if (cupsStartDocument(http, printer.constData(), jobId, jobTitle, format, 1)
        != HTTP_STATUS_CONTINUE) {
        const PrinterError error(kindOf(cupsLastError()), QString::fromUtf8(printer),
                                 serverMessage());
        abandon();
        throw error;
    }
}

CupsRawJob::CupsRawJob() = default;

CupsRawJob::~CupsRawJob() { cancel(); }

bool CupsRawJob::isOpen() const { return m_state && m_state->open; }

void CupsRawJob::begin(const QString &printer, const QString &title)
{
    cancel();
    m_state = std::make_unique<State>();
    m_state->start(printer, title, CUPS_FORMAT_RAW, {});
}

void CupsRawJob::write(const QByteArray &bytes)
{
    if (!isOpen())
        throw PrinterError(QStringLiteral("No print job is open."));
    if (bytes.isEmpty())
        return;
    if (cupsWriteRequestData(m_state->http, bytes.constData(), size_t(bytes.size()))
        != HTTP_STATUS_CONTINUE)
        m_state->fail();
}

int CupsRawJob::finish()
{
    if (!isOpen())
        throw PrinterError(QStringLiteral("No print job is open."));
    const ipp_status_t status = cupsFinishDocument(m_state->http, m_state->printer.constData());
    if (status > IPP_STATUS_OK_CONFLICTING)
        m_state->fail();
    const int id = m_state->jobId;
    m_state.reset();
    return id;
}

void CupsRawJob::cancel()
{
    if (m_state)
        m_state->abandon();
    m_state.reset();
}

int submitDocument(const QString &printer, const QString &title, const QString &path,
                   const QString &format, const JobOptions &options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PrinterError(QStringLiteral("Cannot read the print file %1: %2")
                               .arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PrinterError(QStringLiteral("Cannot read the print file %1: %2")
                               .arg(path, file.errorString()));
    return submitDocumentBytes(printer, title, bytes, format, options);
}

int submitDocumentBytes(const QString &printer, const QString &title, const QByteArray &bytes,
                        const QString &format, const JobOptions &options)
{
    CupsRawJob::State job;
    job.start(printer, title, format.toUtf8().constData(), options);
    job.send(bytes);
    return job.jobId;
}

void cancelJob(const QString &printer, int jobId)
{
    refuseServerPasswords();
    if (jobId > 0)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), jobId, 0);
}

} // namespace bralvo::platform
