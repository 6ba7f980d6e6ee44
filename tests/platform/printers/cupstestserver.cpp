// Starting and stopping a private cupsd for tests.
#include "tests/platform/printers/cupstestserver.h"
#include "tests/support/loopbackaddress.h"
#include "tests/support/runleftovers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bralvo::test {
namespace {

// A small monochrome PPD with A4, A5 and Letter, three input slots, 600 dpi and PDF through
// pdftopdf. capturePpd and rawPpd build their PPDs by replacing exact lines of this text, so
// editing a line they search for leaves that derived PPD unchanged without any error.
const char kPpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "LASER.PPD"
*Manufacturer: "Test"
*Product: "(Laser)"
*ModelName: "Test Laser"
*ShortNickName: "Test Laser"
*NickName: "Test Laser"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 pdftopdf"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 12 583 830"
*ImageableArea A5/A5: "12 12 408 583"
*ImageableArea Letter/US Letter: "12 12 600 780"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A5/A5: "420 595"
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *InputSlot/Media Source: PickOne
*OrderDependency: 10 AnySetup *InputSlot
*DefaultInputSlot: Auto
*InputSlot Auto/Automatic: ""
*InputSlot Upper/Upper Tray: ""
*InputSlot Manual/Manual Feed: ""
*CloseUI: *InputSlot
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 600dpi
*Resolution 600dpi/600 DPI: ""
*CloseUI: *Resolution
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)PPD";

// The capture queue: A4, A5, A3 and Letter, an upper and a lower tray,
// duplex; its filter keeps each job's document and options.
QByteArray capturePpd(const QString &filter)
{
    QByteArray ppd(kPpd);
    // addAfter keeps the anchor and appends the text to it. Every occurrence is changed, and an
    // anchor that is not found changes nothing. The anchors end in a newline, so each inserted
    // line stands on its own.
    const auto addAfter = [&ppd](const QByteArray &anchor, const QByteArray &text) {
        ppd.replace(anchor, anchor + text);
    };
    // PDF and raw jobs both go to the capture script, which is named by its absolute path.
    ppd.replace("*cupsFilter: \"application/pdf 0 pdftopdf\"",
                "*cupsFilter: \"application/pdf 0 " + filter.toUtf8() + "\"\n"
                "*cupsFilter: \"application/vnd.cups-raw 0 " + filter.toUtf8() + "\"");
    // A3 goes after A5 in each of the four groups that list sizes, always as an 842 by 1191 point
    // sheet.
    addAfter("*PageSize A5/A5: \"<</PageSize[420 595]>>setpagedevice\"\n",
             "*PageSize A3/A3: \"<</PageSize[842 1191]>>setpagedevice\"\n");
    addAfter("*PageRegion A5/A5: \"<</PageSize[420 595]>>setpagedevice\"\n",
             "*PageRegion A3/A3: \"<</PageSize[842 1191]>>setpagedevice\"\n");
    addAfter("*ImageableArea A5/A5: \"12 12 408 583\"\n", "*ImageableArea A3/A3: \"12 12 830 1179\"\n");
    addAfter("*PaperDimension A5/A5: \"420 595\"\n", "*PaperDimension A3/A3: \"842 1191\"\n");
    // The manual feed slot becomes the lower tray, so the slots are Auto, Upper and Lower.
    ppd.replace("*InputSlot Manual/Manual Feed: \"\"\n", "*InputSlot Lower/Lower Tray: \"\"\n");
    // Duplex is added right after the slot group as another choice group, off by default.
    addAfter("*CloseUI: *InputSlot\n",
             "*OpenUI *Duplex/Two-Sided: PickOne\n*OrderDependency: 10 AnySetup *Duplex\n"
             "*DefaultDuplex: None\n*Duplex None/Off: \"\"\n*Duplex DuplexNoTumble/Long Edge: \"\"\n"
             "*Duplex DuplexTumble/Short Edge: \"\"\n*CloseUI: *Duplex\n");
    // The rename covers ModelName, ShortNickName and NickName, which all read "Test Laser" in the
    // base text.
    return ppd.replace("Test Laser", "Test Capture");
}

// Job id, title, copies and options go beside the document's bytes.
QByteArray captureFilter(const QString &dir)
{
    // CUPS runs a filter with job id, user, title, copies, options and an optional file. The
    // script stores arguments 3 to 5 in files named after the id. It reads the document from the
    // file when one is given, else from stdin.
    const QByteArray d = dir.toUtf8();
    // The document goes to a .tmp name and is renamed to .job only once complete, because
    // capturedJobs counts .job files and would otherwise read a partial document.
    return "#!/bin/sh\nd='" + d + "'\n"
           "printf '%s' \"$3\" > \"$d/$1.title\"\n"
           "printf '%s' \"$4\" > \"$d/$1.copies\"\n"
           "printf '%s' \"$5\" > \"$d/$1.options\"\n"
           "if [ -n \"$6\" ]; then cat \"$6\" > \"$d/$1.tmp\"; else cat > \"$d/$1.tmp\"; fi\n"
           "mv \"$d/$1.tmp\" \"$d/$1.job\"\nexit 0\n";
}

// cupsd writes a file device only through a filter; gziptoany passes
// raw bytes through unchanged.
QByteArray rawPpd()
{
    // This queue takes only raw jobs, which pass through gziptoany into the file device.
    return QByteArray(kPpd).replace("*cupsFilter: \"application/pdf 0 pdftopdf\"",
                                    "*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\"");
}

// True only when the file opens and every byte is written; WriteOnly truncates an existing file.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Port 0 lets the kernel pick one that is free now.
int freePort()
{
    // The socket is closed again before returning, so the port is free only at that moment; the
    // constructor's retry loop copes with it being taken later.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopbackAddress(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    // 0 means no port could be had, and the constructor treats that as a preparation failure.
    return port;
}

// True when anything on this loopback port accepts a connection, which is why waitForListening
// also checks cupsd's own log.
bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopbackAddress(port);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

QByteArray queueBlock(const char *tag, const char *name, const QString &out,
                      const char *accepting = "Yes")
{
    return QByteArray("<") + tag + " " + name + ">\nInfo " + name + "\nDeviceURI file://"
           + out.toUtf8() + "\nState Idle\nAccepting " + accepting + "\nShared No\n</" + tag
           + ">\n";
}

// The print-to-PDF queue: the cups-pdf backend with the PPD its package
// installs; the backend's settings file is named after the URI's path.
QByteArray pdfQueueBlock(int port)
{
    // With port 40123 the URI is cups-pdf:/bralvo40123, matching
    // /etc/cups/cups-pdf-bralvo40123.conf from pdfConfigFile, so each server's queue finds its own
    // settings.
    return "<Printer PDF>\nInfo PDF\nDeviceURI cups-pdf:/bralvo" + QByteArray::number(port)
           + "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n";
}

QByteArray stockPdfPpd()
{
    QFile f(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
    // Empty when the package's PPD is absent, which makes writeConfig fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The owner line names the process that wrote the file, so that a later
// run can tell a file whose process is gone from one still in use.
const char kOwnerLine[] = "# owner pid ";

QByteArray pdfConfig(const QString &root)
{
    const QByteArray r = root.toUtf8();
    // The owner line must come first, since removeOrphanedPdfConfigs reads only the first line.
    // Output and anonymous output go to the tree's pdf folder, and spooling goes to pdfspool.
    return kOwnerLine + QByteArray::number(qint64(::getpid())) + "\nOut " + r + "pdf\nAnonDirName " + r + "pdf\nSpool " + r + "pdfspool\nUserUMask 0000\n"
           "Grp root\nLabel 1\nLog " + r + "log\nLogType 3\n";
}

// A process killed outright (a test run's time limit) leaves its
// settings file in the system folder: it goes once its owner is gone.
void removeOrphanedPdfConfigs()
{
    const QDir dir(QStringLiteral("/etc/cups"));
    for (const QString &name : dir.entryList({QStringLiteral("cups-pdf-bralvo*.conf")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        // An unreadable file yields an empty first line and is skipped like any file without the
        // owner line.
        const QByteArray first = f.open(QIODevice::ReadOnly) ? f.readLine().trimmed() : QByteArray();
        if (!first.startsWith(kOwnerLine))
            continue;  // not ours to judge
        // sizeof counts the terminating zero, hence the minus one. "# owner pid 4242" has a
        // 12-character prefix, leaving "4242".
        const QByteArray owner = first.mid(int(sizeof kOwnerLine) - 1);
        if (!runleftovers::processRuns(pid_t(owner.toLongLong())))
            QFile::remove(dir.filePath(name));
    }
}

} // namespace

// An empty name removes CUPS_SERVER so the CUPS library falls back to its default. Any other value
// sends later CUPS_HTTP_DEFAULT calls in this process to that server.
void useCupsServer(const QByteArray &server)
{
    if (server.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", server);
    cupsSetServer(nullptr);  // forget the cached name and connection
}

CupsTestServer::CupsTestServer()
{
    // The old CUPS_SERVER and HOME, and whether each was set at all, are kept so the destructor
    // can restore them exactly, including leaving one unset.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_oldServer = qgetenv("CUPS_SERVER");
    m_hadHome = qEnvironmentVariableIsSet("HOME");
    m_oldHome = qgetenv("HOME");
    // HOME points into the private tree for as long as this server lives.
    qputenv("HOME", (root() + "home").toUtf8());
    // Stale settings files are removed before this run writes its own into the same folder.
    removeOrphanedPdfConfigs();
    // The port is free when picked but may be taken before cupsd binds it
    // (by a parallel test's server or a connection's source port); cupsd
    // then runs on without listening, so another try takes a new port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freePort();
        // A preparation failure ends at once without retrying, since another port would not help.
        if (!m_dir.isValid() || m_port == 0 || !writeConfig()) {
            m_error = QStringLiteral("cannot prepare the cupsd configuration");
            return;
        }
        QFile::remove(root() + "log/error_log"); // the last try's
        startCupsd();
        // A cupsd that did not start, or has already exited, counts as Failed without waiting.
        const Listening state =
            m_cupsd.state() == QProcess::Running ? waitForListening(15000) : Listening::Failed;
        if (state == Listening::Yes) {
            useCupsServer("127.0.0.1:" + QByteArray::number(m_port));
            return;
        }
        // Only PortTaken is retried; Failed means cupsd itself stopped or never listened within 15
        // s, so the loop ends.
        if (state == Listening::Failed)
            break;
        // The cupsd that runs without listening must be stopped before the next try starts
        // another.
        stop();
        QFile::remove(pdfConfigFile());  // the next try names its own port
    }
    // Reached after Failed or after five taken ports. The error joins QProcess's error string,
    // cupsd's merged output and the last 2000 bytes of its log.
    QFile log(root() + "log/error_log");
    log.open(QIODevice::ReadOnly);
    m_error = QStringLiteral("cupsd did not start: %1 %2 %3")
                  .arg(m_cupsd.errorString(), QString::fromUtf8(m_cupsd.readAll()),
                       QString::fromUtf8(log.readAll().right(2000)));
}

void CupsTestServer::startCupsd()
{
    // Merged channels let one readAll return both stdout and stderr for error messages.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // cupsd must not outlive this process, even one killed outright.
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -f keeps cupsd in the foreground so QProcess owns and tracks it; -c and -s name the two
    // generated configuration files.
    m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), root() + "etc/cupsd.conf",
                   QStringLiteral("-s"), root() + "etc/cups-files.conf"});
    // The pid is registered with runleftovers only once cupsd has started, and stop unregisters
    // it.
    if (m_cupsd.waitForStarted(5000))
        m_cupsdLeftover = runleftovers::addProcess(pid_t(m_cupsd.processId()));
}

void CupsTestServer::stop()
{
    // When cupsd is not running, stop only drops the leftover record.
    if (m_cupsd.state() != QProcess::NotRunning) {
        // SIGTERM comes first so cupsd can shut down; after 10 s it is killed and given 5 s more.
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
    runleftovers::remove(m_cupsdLeftover);
    // Zero marks that no record is held.
    m_cupsdLeftover = 0;
}

QString CupsTestServer::restart()
{
    stop();
    QFile::remove(root() + "log/error_log");  // its lines tell when it listens
    startCupsd();
    // Returns an empty string on success and an error text otherwise. Unlike the constructor, it
    // reuses the same port and does not retry.
    if (m_cupsd.state() == QProcess::Running && waitForListening(15000) == Listening::Yes)
        return QString();
    QFile log(root() + "log/error_log");
    log.open(QIODevice::ReadOnly);
    return QStringLiteral("cupsd did not start again: %1 %2")
        .arg(QString::fromUtf8(m_cupsd.readAll()), QString::fromUtf8(log.readAll().right(2000)));
}

CupsTestServer::~CupsTestServer()
{
    // cupsd stops before its settings file and the tree's records are released; the environment is
    // restored last.
    stop();
    QFile::remove(pdfConfigFile());
    runleftovers::remove(m_configLeftover);
    runleftovers::remove(m_rootLeftover);
    if (m_hadHome)
        qputenv("HOME", m_oldHome);
    else
        qunsetenv("HOME");
    // An old CUPS_SERVER that was unset is passed as empty, which unsets it again.
    useCupsServer(m_hadServer ? m_oldServer : QByteArray());
}

QString CupsTestServer::outputFile(const QString &queue) const
{
    // The name is lowercased: "Laser" gives out/laser, the same path writeConfig put in that
    // queue's DeviceURI.
    return root() + "out/" + queue.toLower();
}

bool CupsTestServer::writeConfig()
{
    const QString r = root();
    // The tree is registered only once across retries. The settings file's name holds the port, so
    // its record is replaced on each try.
    if (!m_rootLeftover)
        m_rootLeftover = runleftovers::addPath(m_dir.path().toStdString());
    runleftovers::remove(m_configLeftover);  // an earlier try's port
    m_configLeftover = runleftovers::addPath(pdfConfigFile().toStdString());
    // Filters run as another user when cupsd runs as root: they must
    // reach the output folder.
    QFile::setPermissions(r, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                 | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                 | QFile::ExeOther);
    // Any folder that cannot be made fails the whole configuration.
    for (const char *d : {"etc/ppd", "spool", "cache", "state", "log", "tmp", "out", "home", "bin",
                          "capture", "pdf", "pdfspool"})
        if (!QDir().mkpath(r + d))
            return false;
    // In Qt's permission flags, 0x7777 sets read, write and execute for owner, user, group and
    // others. 0x7555 leaves only the owner able to write.
    const auto all = QFileDevice::Permissions(0x7777);
    QFile::setPermissions(r + "out", all);
    QFile::setPermissions(r + "tmp", all);
    QFile::setPermissions(r + "capture", all);
    QFile::setPermissions(r + "bin", QFileDevice::Permissions(0x7555));
    // cupsd listens only on loopback at the chosen port, which is the exact address
    // waitForListening looks for in the log.
    const QByteArray cupsd = "Listen 127.0.0.1:" + QByteArray::number(m_port)
                             + "\nLogLevel info\nMaxLogSize 0\nWebInterface No\nBrowsing No\n"
                               "DefaultAuthType None\n<Location />\nOrder allow,deny\n"
                               "Allow all\n</Location>\n"
                               // "Locked" asks for a password the usual way: its
                               // whole resource, whatever the operation.
                               "<Location /printers/Locked>\nAuthType Basic\n"
                               "Require valid-user\nOrder allow,deny\nAllow all\n</Location>\n"
                               "DefaultPolicy default\n"
                               "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n"
                               // Jobs on "Secret" need a user; its attributes do not.
                               "<Policy secret>\n<Limit Create-Job Print-Job Print-URI Validate-Job>\n"
                               "AuthType Basic\nRequire valid-user\nOrder deny,allow\n</Limit>\n"
                               "<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
    const QByteArray files = "FileDevice Yes\nServerRoot " + (r + "etc").toUtf8()
                             + "\nRequestRoot " + (r + "spool").toUtf8() + "\nCacheDir "
                             + (r + "cache").toUtf8() + "\nStateDir " + (r + "state").toUtf8()
                             + "\nTempDir " + (r + "tmp").toUtf8() + "\nErrorLog "
                             + (r + "log/error_log").toUtf8() + "\nAccessLog "
                             + (r + "log/access_log").toUtf8() + "\nPageLog "
                             + (r + "log/page_log").toUtf8()
                             + "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                               "Sandboxing Relaxed\n";
    // Laser is the default queue and Closed is written as not accepting. Capture's device is
    // /dev/null because its filter keeps the job. Secret gets OpPolicy secret inserted before its
    // closing tag.
    const QByteArray printers = queueBlock("DefaultPrinter", "Laser", outputFile("Laser"))
                                + queueBlock("Printer", "Raw", outputFile("Raw"))
                                + queueBlock("Printer", "Closed", outputFile("Closed"), "No")
                                + queueBlock("Printer", "Capture", QStringLiteral("/dev/null"))
                                + queueBlock("Printer", "Secret", outputFile("Secret"))
                                      .replace("</Printer>", "OpPolicy secret\n</Printer>")
                                + queueBlock("Printer", "Locked", outputFile("Locked"))
                                + pdfQueueBlock(m_port);
    const QString filter = r + "bin/capture";
    // The capture script must be executable for cupsd to run it as a filter.
    if (!writeFile(filter, captureFilter(r + "capture"))
        || !QFile::setPermissions(filter, QFileDevice::Permissions(0x7555)))
        return false;
    // Writing stops at the first failure. The PDF queue needs the system's cups-pdf PPD, so
    // without it the whole configuration fails.
    return writeFile(r + "etc/cupsd.conf", cupsd) && writeFile(r + "etc/cups-files.conf", files)
           && writeFile(r + "etc/printers.conf", printers)
           && writeFile(r + "etc/ppd/Laser.ppd", kPpd)
           && writeFile(r + "etc/ppd/Closed.ppd", kPpd)
           && writeFile(r + "etc/ppd/Raw.ppd", rawPpd())
           && writeFile(r + "etc/ppd/Capture.ppd", capturePpd(filter))
           && writeFile(r + "etc/ppd/Secret.ppd", kPpd)
           && writeFile(r + "etc/ppd/Locked.ppd", kPpd)
           && !stockPdfPpd().isEmpty() && writeFile(r + "etc/ppd/PDF.ppd", stockPdfPpd())
           && writeFile(pdfConfigFile(), pdfConfig(r));
}

QString CupsTestServer::pdfConfigFile() const
{
    // The port makes the name unique per server, and removeOrphanedPdfConfigs matches the same
    // prefix.
    return QStringLiteral("/etc/cups/cups-pdf-bralvo%1.conf").arg(m_port);
}

QStringList CupsTestServer::pdfFiles(int count, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    const QDir dir(pdfFolder());
    QStringList files;
    for (;;) {
        cups_job_t *jobs = nullptr;
        // Only the count of active jobs on PDF is used, so the list is freed at once.
        const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "PDF", 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(active, jobs);
        // QDir::Time sorts newest first, so Reversed gives oldest first.
        files = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
        // Returns once PDF has no active job and at least count files exist. After timeoutMs it
        // returns whatever is there, possibly fewer.
        if ((active == 0 && files.size() >= count) || clock.elapsed() >= timeoutMs)
            break;
        QThread::msleep(100);
    }
    // Bare names become full paths.
    for (QString &f : files)
        f = dir.filePath(f);
    return files;
}

QString CupsTestServer::diagnosis() const
{
    QString text = m_cupsd.state() == QProcess::Running
                       ? QStringLiteral("cupsd runs")
                       : QStringLiteral("cupsd ended (status %1)").arg(m_cupsd.exitCode());
    QFile log(root() + "log/error_log");
    if (log.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n');
        text += QStringLiteral("; the end of its log:\n") + lines.mid(qMax(0, int(lines.size()) - 30)).join(u'\n');
    }
    return text;
}

// Only cupsd's own log tells whether it is this server that took the
// port: a connection is accepted by whoever listens there.
CupsTestServer::Listening CupsTestServer::waitForListening(int timeoutMs)
{
    const QByteArray address = "127.0.0.1:" + QByteArray::number(m_port);
    QElapsedTimer clock;
    clock.start();
    // Polls every 50 ms, rereading the whole log, until the timeout runs out or cupsd exits; both
    // give Failed.
    while (clock.elapsed() < timeoutMs && m_cupsd.state() == QProcess::Running) {
        QFile log(root() + "log/error_log");
        const QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        // This cupsd could not bind because something else got the port first, and the constructor
        // then retries with a new port.
        if (text.contains("Unable to open listen socket for address " + address))
            return Listening::PortTaken;
        // Both checks are needed: the log line shows this cupsd bound the address, and the
        // connection shows it now accepts.
        if (text.contains("Listening to " + address + " on fd") && accepts(m_port))
            return Listening::Yes;
        QThread::msleep(50);
    }
    return Listening::Failed;
}

QByteArray CupsTestServer::waitForOutput(const QString &queue, int timeoutMs) const
{
    const QByteArray name = queue.toUtf8();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        cups_job_t *jobs = nullptr;
        // Waits until the queue has no active job and its output file exists, then returns the
        // file's bytes. After timeoutMs it returns empty, just as an empty file would.
        const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0,
                                        CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(active, jobs);
        if (active == 0 && QFileInfo::exists(outputFile(queue))) {
            QFile f(outputFile(queue));
            if (f.open(QIODevice::ReadOnly))
                return f.readAll();
        }
        QThread::msleep(100);
    }
    return {};
}

QStringList CupsTestServer::finishedJobTitles(const QString &queue) const
{
    cups_job_t *jobs = nullptr;
    // Only completed jobs are fetched. The pairs sort by id first, so titles come out in id order.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0,
                                   CUPS_WHICHJOBS_COMPLETED);
    QList<QPair<int, QString>> byId;
    for (int i = 0; i < count; ++i)
        byId.append({jobs[i].id, QString::fromUtf8(jobs[i].title)});
    cupsFreeJobs(count, jobs);
    std::sort(byId.begin(), byId.end());
    QStringList titles;
    for (const auto &j : byId)
        titles.append(j.second);
    return titles;
}

} // namespace bralvo::test

namespace bralvo::test {

QList<CapturedJob> CupsTestServer::capturedJobs(int count, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    const QDir dir(root() + "capture");
    QStringList files;
    // Waits until at least count .job files exist or time runs out, then reads whatever is there.
    while (clock.elapsed() < timeoutMs) {
        files = dir.entryList({QStringLiteral("*.job")}, QDir::Files);
        if (files.size() >= count)
            break;
        QThread::msleep(100);
    }
    QList<CapturedJob> jobs;
    const auto text = [&dir](const QString &name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    for (const QString &file : std::as_const(files)) {
        CapturedJob job;
        // "17.job" gives id 17; the title, copies and options files share that base name.
        job.id = QFileInfo(file).baseName().toInt();
        QFile f(dir.filePath(file));
        if (f.open(QIODevice::ReadOnly))
            job.bytes = f.readAll();
        const QString base = QString::number(job.id);
        job.title = text(base + ".title");
        // A missing side file reads as empty, so copies then becomes 0.
        job.copies = text(base + ".copies").toInt();
        job.options = text(base + ".options");
        jobs.append(job);
    }
    // entryList sorts names as text, putting "10.job" before "9.job"; sorting on the number gives
    // 9 then 10.
    std::sort(jobs.begin(), jobs.end(),
              [](const CapturedJob &a, const CapturedJob &b) { return a.id < b.id; });
    return jobs;
}

QString CupsTestServer::admin(const QString &tool, const QStringList &args) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -h names this server explicitly, so the tool reaches it whatever the environment says.
    p.start(tool, QStringList{QStringLiteral("-h"), QStringLiteral("127.0.0.1:%1").arg(m_port)} + args);
    // A tool that fails to start also lands here, since waitForFinished then returns false.
    if (!p.waitForFinished(20000))
        return tool + QStringLiteral(" did not finish");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return tool + QStringLiteral(": ") + QString::fromUtf8(p.readAll());
    // Empty means success; reset chains its steps on isEmpty.
    return QString();
}

int CupsTestServer::pendingJobs(const QString &queue) const
{
    cups_job_t *jobs = nullptr;
    const QByteArray name = queue.toUtf8();
    // An empty queue name passes null, which counts active jobs on every queue.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.isEmpty() ? nullptr : name.constData(), 0,
                                   CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

SilentPrintServer::SilentPrintServer()
{
    // The socket listens, but nothing ever accepts or answers. A client's connection is queued by
    // the kernel and its request gets no reply.
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopbackAddress(0);
    socklen_t len = sizeof a;
    // Binding to port 0 lets the kernel choose the port; getsockname reads it back.
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::listen(m_fd, 64) == 0
        && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        m_port = ntohs(a.sin_port);
}

SilentPrintServer::~SilentPrintServer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray SilentPrintServer::address() const
{
    // The host:port form that useCupsServer takes.
    return "127.0.0.1:" + QByteArray::number(m_port);
}

void CupsTestServer::clearCaptured() const
{
    QDir dir(root() + "capture");
    // Every file in capture is removed: .job, .title, .copies, .options and any leftover .tmp.
    for (const QString &f : dir.entryList(QDir::Files))
        dir.remove(f);
}

QString CupsTestServer::reset() const
{
    // Closed is not listed, so its refusing state is left as written.
    const QStringList queues = {"Laser", "Raw", "Capture", "Secret", "Locked", "PDF"};
    // -a cancels the jobs on every queue and -x also purges them. The steps stop at the first tool
    // that fails.
    QString error = admin(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("-x")});
    if (error.isEmpty())
        error = admin(QStringLiteral("cupsenable"), queues);
    if (error.isEmpty())
        error = admin(QStringLiteral("cupsaccept"), queues);
    if (error.isEmpty())  // a test may have made another queue the default
        error = admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Laser")});
    if (!error.isEmpty())
        return error;
    // A cancelled job's filters may still be writing: files go after.
    QElapsedTimer clock;
    clock.start();
    int active = 0;
    // Waits up to 20 s, in 50 ms steps, until no queue has an active job.
    while ((active = pendingJobs(QString())) > 0 && clock.elapsed() < 20000)
        QThread::msleep(50);
    if (active > 0)
        return QStringLiteral("%1 jobs still active after cancel -a").arg(active);
    // Files are removed only after that, so a filter still running cannot recreate one afterwards.
    clearCaptured();
    for (const char *folder : {"pdf", "out"}) {
        QDir dir(root() + folder);
        for (const QString &f : dir.entryList(QDir::Files))
            dir.remove(f);
    }
    return QString();
}

} // namespace bralvo::test
