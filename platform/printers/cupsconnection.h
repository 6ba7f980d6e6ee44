// One connection to the print server on which no wait is endless: the
// connection is made within kConnectMs, and every later wait for the
// server (an answer, room to send) gives up once kAnswerMs have passed
// with no byte moving either way. A server that takes the connection and
// never answers is thus told from one that cannot be reached, while a
// large document over a slow link goes out for as long as it moves.
//
// While it waits, the connection keeps the program's window alive: on
// the main thread of a GUI application pending events are processed, the
// user's input dropped (BusyWait) and the mouse shows the wait cursor.
#pragma once

#include "platform/printers/printererror.h"
#include "platform/widgets/busywait.h"

#include <QElapsedTimer>
#include <QString>

#include <cups/http.h>

namespace bralvo::platform {

class CupsConnection {
public:
    static constexpr int kConnectMs = 10000;
    static constexpr int kAnswerMs = 15000;

    // Connects to the server libcups uses (CUPS_SERVER, client.conf, the
    // local socket); throws PrinterError ServerUnreachable for `printer`
    // when no connection can be made in time.
    explicit CupsConnection(const QString &printer = QString());
    ~CupsConnection();
    CupsConnection(const CupsConnection &) = delete;
    CupsConnection &operator=(const CupsConnection &) = delete;

    http_t *http() const { return m_http; }
    // The server let a wait run out: it did not answer. Once silent, the
    // connection holds no answer that can be trusted.
    bool silent() const { return m_silent; }
    // The error of the libcups call that just failed: ServerSilent when
    // the server did not answer, else the server's last answer.
    PrinterError lastError(const QString &printer) const;

private:
    static int onWait(http_t *http, void *self);
    // Whether kAnswerMs passed without a byte moving.
    bool quietTooLong();
    void showBusy();

    http_t *m_http = nullptr;
    QElapsedTimer m_clock;  // since the connection was made
    QElapsedTimer m_quiet;  // since bytes last moved
    quint64 m_traffic = 0;
    bool m_silent = false;
    BusyWait m_wait;
};

} // namespace bralvo::platform
