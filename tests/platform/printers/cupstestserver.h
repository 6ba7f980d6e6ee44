// A private CUPS server for printer tests: cupsd started from a temporary
// ServerRoot on 127.0.0.1 at a free port, with three file-backed queues,
// "Laser" (a PPD taking PDF through pdftopdf, with A4, A5 and Letter, an
// upper tray and manual feed, 600 dpi; the default printer), "Raw" (the
// same PPD passing raw bytes unchanged through gziptoany) and "Closed"
// (like Laser, but not accepting jobs), and "Capture" (A4, A5, A3 and
// Letter, an upper and a lower tray, duplex) whose filter keeps each
// job's document bytes, title, copies and options. "PDF" runs the
// cups-pdf backend with its stock PPD (so jobs go through the same
// filters as on a user's print-to-PDF queue) and writes each job as a PDF
// file into pdfFolder(); the backend reads its settings from
// /etc/cups/cups-pdf-<queue>.conf, which the server writes for itself and
// removes again (cupsd must run as root for that backend). "Secret"
// (like Laser) asks every job for a user name and password; "Locked"
// (like Laser) asks for them for everything under its resource
// (<Location /printers/Locked> with AuthType Basic).
// CUPS_SERVER and HOME point at it while the object lives.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace bralvo::test {

// One job the "Capture" queue received, as its filter saw it.
struct CapturedJob {
    int id = 0;
    QByteArray bytes;  // the document as sent (PDF or raw bytes)
    QString title;
    int copies = 0;
    QString options;   // the job options as "name=value" words
};

class CupsTestServer {
public:
    CupsTestServer();   // starts cupsd; check error() before use
    ~CupsTestServer();  // stops it and restores the environment
    CupsTestServer(const CupsTestServer &) = delete;
    CupsTestServer &operator=(const CupsTestServer &) = delete;

    // Empty when the server runs, else why it does not (with its log).
    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString root() const { return m_dir.path() + QStringLiteral("/"); }
    // The file a queue's device writes ("Laser", "Raw").
    QString outputFile(const QString &queue) const;
    // Where the "PDF" queue writes its files.
    QString pdfFolder() const { return root() + QStringLiteral("pdf/"); }
    // The PDF files of the "PDF" queue after waiting until at least
    // `count` are there and the queue is idle (or the timeout passed).
    QStringList pdfFiles(int count, int timeoutMs = 60000) const;
    // Stops cupsd (the destructor would); the environment still points
    // at it, so clients find the server unreachable.
    void stop();
    // Starts cupsd again after stop(), on the same port with the same
    // queues; empty when it listens again, else why not.
    QString restart();
    // Waits until the queue has no pending job and returns what its
    // device file holds; empty after the timeout.
    QByteArray waitForOutput(const QString &queue, int timeoutMs = 20000) const;
    // Titles of the queue's finished jobs, oldest first.
    QStringList finishedJobTitles(const QString &queue) const;
    // The jobs the "Capture" queue finished, oldest first, after waiting
    // until at least `count` are there (or the timeout passed).
    QList<CapturedJob> capturedJobs(int count, int timeoutMs = 20000) const;
    void clearCaptured() const;  // forgets every captured job
    // Puts the server back as it started, whatever a test left: no job
    // queued or held, every queue but "Closed" enabled and accepting,
    // "Laser" the default printer, no captured job, PDF or device file.
    // Queue options a test set are its own to undo. Empty when done,
    // else why not.
    QString reset() const;
    // Runs a CUPS administration tool (cupsdisable, cupsreject, lpadmin)
    // against this server; empty when it succeeded, else its output.
    QString admin(const QString &tool, const QStringList &args) const;
    // Whether cupsd still runs, and the last lines of its log: what a
    // failed job's assertion prints, since the server's folder goes
    // with the test.
    QString diagnosis() const;
    // Jobs of the queue not yet finished; of every queue for "".
    int pendingJobs(const QString &queue) const;

private:
    enum class Listening { Yes, PortTaken, Failed };
    bool writeConfig();
    void startCupsd();
    Listening waitForListening(int timeoutMs);
    QString pdfConfigFile() const;

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    int m_port = 0;
    int m_cupsdLeftover = 0, m_configLeftover = 0, m_rootLeftover = 0;  // runleftovers tokens
    QString m_error;
    QByteArray m_oldServer, m_oldHome;
    bool m_hadServer = false, m_hadHome = false;
};

// Removes a queue a test added with lpadmin when the test ends, however
// it ends.
struct QueueRemovedAtEnd {
    const CupsTestServer &server;
    QString queue;
    ~QueueRemovedAtEnd() { server.admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}); }
};

// A print server that takes every connection and never answers: a
// listening socket on 127.0.0.1 whose connections the kernel completes
// and nobody reads.
class SilentPrintServer {
public:
    SilentPrintServer();   // port() is 0 when no socket could be made
    ~SilentPrintServer();
    SilentPrintServer(const SilentPrintServer &) = delete;
    SilentPrintServer &operator=(const SilentPrintServer &) = delete;
    int port() const { return m_port; }
    QByteArray address() const;  // "127.0.0.1:<port>"

private:
    int m_fd = -1;
    int m_port = 0;
};

// Points libcups at `server` ("127.0.0.1:1234"; empty restores the
// environment's choice) and drops its cached connection.
void useCupsServer(const QByteArray &server);

} // namespace bralvo::test
