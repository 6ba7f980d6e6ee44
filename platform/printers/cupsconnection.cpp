// Bounded waits on the print server.
#include "platform/printers/cupsconnection.h"

#include "platform/printers/cupsjob.h"
#include "platform/printers/sockettraffic.h"

#include <cups/cups.h>

namespace bralvo::platform {
namespace {

// How often a wait looks at the clock and the window's events.
constexpr double kPollSeconds = 0.1;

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

} // namespace

CupsConnection::CupsConnection(const QString &printer)
{
    refuseServerPasswords();
    m_clock.start();
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          kConnectMs, nullptr);
    if (!m_http)
        throw PrinterError(PrinterError::Kind::ServerUnreachable, printer, printServerName());
    m_traffic = socketTraffic(httpGetFd(m_http));
    m_quiet.start();
    httpSetTimeout(m_http, kPollSeconds, &CupsConnection::onWait, this);
}

CupsConnection::~CupsConnection()
{
    if (m_http)
        httpClose(m_http);
}

int CupsConnection::onWait(http_t *, void *self)
{
    auto *c = static_cast<CupsConnection *>(self);
    // A server that let one wait run out is not waited for again (libcups
    // may retry on the same connection).
    if (c->m_silent || c->quietTooLong()) {
        c->m_silent = true;
        return 0;
    }
    c->showBusy();
    return 1;
}

bool CupsConnection::quietTooLong()
{
    const quint64 traffic = socketTraffic(httpGetFd(m_http));
    if (traffic != m_traffic) {
        m_traffic = traffic;
        m_quiet.restart();
    }
    return m_quiet.elapsed() >= kAnswerMs;
}

void CupsConnection::showBusy()
{
    // Repaints and timers, but no clicks that could start another job,
    // now or once the wait is over.
    m_wait.poll();
}

PrinterError CupsConnection::lastError(const QString &printer) const
{
    using Kind = PrinterError::Kind;
    if (m_silent)
        return PrinterError(Kind::ServerSilent, printer, printServerName());
    const Kind kind = kindOf(cupsLastError());
    if (kind == Kind::ServerUnreachable)
        return PrinterError(kind, printer, printServerName());
    return PrinterError(kind, printer, QString::fromUtf8(cupsLastErrorString()));
}

} // namespace bralvo::platform
