// Streaming print jobs over IPP with libcups.
#include "platform/printers/cupsjob.h"

#include "platform/printers/cupsconnection.h"
#include "platform/printers/printererror.h"

#include <QFile>
#include <QStringList>

#include <cups/cups.h>

#include <memory>

namespace bralvo::platform {
namespace {

// A queue that wants a password gets none: the program has no way to
// ask for one here, and libcups would otherwise call the password
// prompt a print plugin installed, which needs a widget application.
const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

QString englishText(PrinterError::Kind kind, const QString &printer, const QString &reason)
{
    using Kind = PrinterError::Kind;
    switch (kind) {
    case Kind::ServerUnreachable:
        return QStringLiteral("The print server %1 cannot be reached.").arg(reason);
    case Kind::ServerSilent:
        return QStringLiteral("The print server %1 does not answer.").arg(reason);
    case Kind::StoppedAnswering:
        return QStringLiteral("The print server %1 stopped answering while the job for \"%2\" "
                              "went out; the job may be incomplete.")
            .arg(reason, printer);
    case Kind::Stopped:
        return QStringLiteral("The printer \"%1\" is stopped; the job waits in its queue: %2")
            .arg(printer, reason);
    default:
        return QStringLiteral("The printer \"%1\" did not accept the job: %2").arg(printer, reason);
    }
}

// What the server writes into printer-state-message by itself when a
// printer is paused or rejects jobs without a reason given: no reason.
bool serversOwnWords(QString message)
{
    static const QStringList words = {
        QStringLiteral("Paused"),          QStringLiteral("Rejecting Jobs"),
        QStringLiteral("Stopped"),         QStringLiteral("Printer paused"),
        QStringLiteral("Printer stopped"), QStringLiteral("Not accepting jobs"),
        QStringLiteral("Accepting Jobs"),  QStringLiteral("Ready"),
        QStringLiteral("Idle"),
    };
    if (message.endsWith(u'.'))
        message.chop(1);
    return words.contains(message.trimmed(), Qt::CaseInsensitive);
}

QByteArray printerUri(const QByteArray &printer)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", printer.constData());
    return uri;
}

// The printer's state as one Get-Printer-Attributes on the connection.
CupsPrinterState readState(CupsConnection &connection, const QByteArray &printer)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(printer).constData());
    static const char *const wanted[] = {"printer-state", "printer-state-message",
                                         "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                  wanted);
    ipp_t *response = cupsDoRequest(connection.http(), request, "/");
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        throw connection.lastError(QString::fromUtf8(printer));
    }
    CupsPrinterState state;
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        state.accepting = ippGetBoolean(a, 0);
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        state.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    if (serversOwnWords(state.message))
        state.message.clear();
    ippDelete(response);
    return state;
}

// Create-Job on the connection itself: libcups' own cupsCreateJob first
// looks the printer up over its default connection, whose waits have no
// bound. The job id, 0 when refused (cupsLastError tells why).
int createJob(CupsConnection &connection, const QByteArray &printer, const char *title,
              const JobOptions &options)
{
    cups_option_t *opts = nullptr;
    int count = 0;
    for (const auto &o : options)
        count = cupsAddOption(o.first.toUtf8().constData(), o.second.toUtf8().constData(), count,
                              &opts);
    ipp_t *request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(printer).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    if (title)
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title);
    cupsEncodeOptions2(request, count, opts, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, opts, IPP_TAG_JOB);
    cupsFreeOptions(count, opts);
    ipp_t *response =
        cupsDoRequest(connection.http(), request, ("/printers/" + printer).constData());
    ipp_attribute_t *id = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
    const int jobId =
        id && cupsLastError() <= IPP_STATUS_OK_CONFLICTING ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    return jobId;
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

CupsPrinterState cupsPrinterState(const QString &printer)
{
    CupsConnection connection(printer);
    return readState(connection, printer.toUtf8());
}

PrinterError::PrinterError(Kind kind, const QString &printer, const QString &reason)
    : bralvo::Error(englishText(kind, printer, reason)), m_kind(kind), m_printer(printer),
      m_reason(reason)
{
}

PrinterError::PrinterError(const PrinterError &other, const QString &userText)
    : bralvo::Error(userText), m_kind(other.m_kind), m_printer(other.m_printer),
      m_reason(other.m_reason)
{
}

struct CupsRawJob::State {
    std::unique_ptr<CupsConnection> connection;
    http_t *http = nullptr;
    QByteArray printer;
    int jobId = 0;
    bool open = false;

    ~State() { close(); }
    void close()
    {
        connection.reset();
        http = nullptr;
    }
    // A job that failed half-way must not print half a document; a
    // server that stopped answering is not asked again.
    void abandon()
    {
        const bool silent = connection && connection->silent();
        close();
        if (jobId > 0 && open && !silent)
            cancelJob(QString::fromUtf8(printer), jobId);
        open = false;
    }
    void start(const QString &name, const QString &title, const char *format,
               const JobOptions &options);
    // The refusal of a printer that does not accept jobs carries the
    // reason its administrator gave, when there is one.
    [[noreturn]] void refused();
    // Cancels the job and throws the server's last answer; a server that
    // went quiet once the job existed may hold part of it.
    [[noreturn]] void fail()
    {
        PrinterError error = connection->lastError(QString::fromUtf8(printer));
        if (open && connection->silent())
            error = stoppedAnswering();
        abandon();
        throw error;
    }
    PrinterError stoppedAnswering() const
    {
        return PrinterError(PrinterError::Kind::StoppedAnswering, QString::fromUtf8(printer),
                            printServerName());
    }
    // Sends the document in pieces and closes it.
    void send(const QByteArray &bytes);
    // Ends the document; throws unless the server confirmed it whole.
    void confirm();
};

// Only the server's own answer to the finished document confirms it: a
// status left from an earlier call, or read after a wait gave up, does
// not.
void CupsRawJob::State::confirm()
{
    const QByteArray resource = "/printers/" + printer;
    ipp_t *response = httpWrite2(http, "", 0) >= 0 && !connection->silent()
                          ? cupsGetResponse(http, resource.constData())
                          : nullptr;
    const bool taken = response && !connection->silent()
                       && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(response);
    if (taken)
        return;
    if (!response && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
        // No answer and no error of the server's: the connection broke.
        const PrinterError error = stoppedAnswering();
        abandon();
        throw error;
    }
    fail();
}

void CupsRawJob::State::send(const QByteArray &bytes)
{
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
        const qsizetype n = qMin(kChunk, bytes.size() - at);
        if (cupsWriteRequestData(http, bytes.constData() + at, size_t(n)) != HTTP_STATUS_CONTINUE)
            fail();
    }
    confirm();
    close();
}

void CupsRawJob::State::start(const QString &name, const QString &title, const char *format,
                              const JobOptions &options)
{
    printer = name.toUtf8();
    const QByteArray titleBytes = title.toUtf8();
    // Without a title the server names the job itself.
    const char *jobTitle = titleBytes.isEmpty() ? nullptr : titleBytes.constData();
    connection = std::make_unique<CupsConnection>(name);
    http = connection->http();
    jobId = createJob(*connection, printer, jobTitle, options);
    if (jobId <= 0)
        refused();
    open = true;
    if (cupsStartDocument(http, printer.constData(), jobId, jobTitle, format, 1)
        != HTTP_STATUS_CONTINUE)
        fail();
}

void CupsRawJob::State::refused()
{
    PrinterError error = connection->lastError(QString::fromUtf8(printer));
    if (error.kind() == PrinterError::Kind::NotAccepting) {
        // The server's refusal says only that the printer takes no jobs:
        // the reason is the administrator's, or there is none.
        try {
            const CupsPrinterState state = readState(*connection, printer);
            error = PrinterError(error.kind(), error.printer(), state.message);
        } catch (const PrinterError &) {
            // the server's own refusal is the reason then
        }
    }
    close();
    throw error;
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
    m_state->confirm();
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
    if (jobId <= 0)
        return;
    try {
        CupsConnection connection(printer);
        cupsCancelJob2(connection.http(), printer.toUtf8().constData(), jobId, 0);
    } catch (const PrinterError &) {
        // a server that cannot be reached has nothing left to cancel
    }
}

} // namespace bralvo::platform
