// Print jobs on a CUPS queue. A raw job streams bytes that the queue
// passes to the device unchanged (dot-matrix output); a document job
// sends a finished file (the PDF of a drawn job) with job options.
// Failures of the server throw PrinterError with its Kind and reason; no
// call waits on a silent server longer than CupsConnection allows. A job
// counts as queued only once the server confirmed its whole document; a
// server that stops answering while the document goes out throws
// Kind::StoppedAnswering (the job may be incomplete). A printer that does
// not accept jobs is refused with the reason its administrator gave
// (printer-state-message) when there is one.
//
// States of a raw job: created -> begin() -> write()* -> finish() or
// cancel(). Every failure throws PrinterError with the server's message;
// a job that threw is cancelled on the server and cannot be continued.
#pragma once

#include "platform/printers/devicemode.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace bralvo::platform {

class CupsRawJob {
public:
    CupsRawJob();
    ~CupsRawJob();  // cancels a job that was begun and not finished
    CupsRawJob(const CupsRawJob &) = delete;
    CupsRawJob &operator=(const CupsRawJob &) = delete;

    // Creates the job on `printer` named `title` and opens its document.
    void begin(const QString &printer, const QString &title);
    void write(const QByteArray &bytes);  // nothing for empty bytes
    // Closes the document; once the server confirmed it whole the job is
    // queued. Returns its id.
    int finish();
    void cancel();  // nothing when no job is open
    bool isOpen() const;

    struct State;  // the connection and job; defined in the .cpp

private:
    std::unique_ptr<State> m_state;
};

// The same for a document held in memory.
int submitDocumentBytes(const QString &printer, const QString &title, const QByteArray &bytes,
                        const QString &format, const JobOptions &options);

// Sends the file at `path` (`format` a MIME type such as
// "application/pdf") to `printer` as one job named `title`. Returns the
// job id; throws PrinterError when the server refuses it.
int submitDocument(const QString &printer, const QString &title, const QString &path,
                   const QString &format, const JobOptions &options);

// Cancels a queued job; nothing when the server no longer has it or
// cannot be reached.
void cancelJob(const QString &printer, int jobId);

// What the server tells of a printer's state.
struct CupsPrinterState {
    bool stopped = false;    // jobs are taken but wait in the queue
    bool accepting = true;   // new jobs are taken at all
    // printer-state-message: the administrator's reason; empty when the
    // server's own words stand there ("Paused", "Rejecting Jobs")
    QString message;
};

// Throws PrinterError when the server cannot tell.
CupsPrinterState cupsPrinterState(const QString &printer);

// The print server libcups uses: "host:port", or a local socket's path.
QString printServerName();

// Whether a connection to the print server can be made within the time.
bool printServerReachable(int timeoutMs = 5000);

// Makes libcups answer a server's password request with none on this
// thread (the job then fails with Kind::NeedsAuthentication) instead of
// calling a prompt a print plugin may have installed. Every job and
// query of this layer calls it first.
void refuseServerPasswords();

} // namespace bralvo::platform
