// Starting exim, danted and tinyproxy for one test each.
#include "localservers.h"

#include "scriptedpeer.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bralvo::net::test {

namespace {

sockaddr_in6 ipv6LoopbackAddress(int port)
{
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    address.sin6_port = htons(quint16(port));
    return address;
}

// A socket of the family bound to the loopback's port (0: any free one);
// -1 when the bind is refused.
int boundSocket(int family, int port)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int bound = -1;
    if (family == AF_INET6) {
        // IPV6_V6ONLY limits the socket to IPv6, so a successful bind speaks for ::1 alone; the
        // setsockopt result is not checked.
        const int only = 1;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
        sockaddr_in6 address = ipv6LoopbackAddress(port);
        bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    } else {
        sockaddr_in address = loopbackAddress(port);
        bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    // A refused bind, for example a port taken or no ::1 on the machine, closes the socket so the
    // caller only ever owns a descriptor on success.
    if (bound != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Probes whether something listens: a blocking connect to the loopback of that family, closed
// straight away whatever the outcome, so the server sees a connection that ends at once; launch
// polls this until the server is ready.
bool acceptsConnections(int family, int port)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = false;
    if (family == AF_INET6) {
        sockaddr_in6 address = ipv6LoopbackAddress(port);
        ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    } else {
        sockaddr_in address = loopbackAddress(port);
        ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ::close(fd);
    return ok;
}

// A port free on 127.0.0.1 and, where the machine has it, on ::1.
int freePortOnLoopbacks()
{
    if (!hasIPv6Loopback())
        return freeLoopbackPort();
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int port = freeLoopbackPort();
        const int fd = boundSocket(AF_INET6, port);
        if (fd >= 0) {
            ::close(fd);
            return port;
        }
    }
    return freeLoopbackPort();
}

// Uses the effective uid, the one that decides what the child servers may do.
bool runningAsRoot() { return ::geteuid() == 0; }

// Falls back to "root" when the passwd database has no entry for the effective uid; groupName
// below does the same for the group.
QByteArray userName()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QByteArray(entry->pw_name) : QByteArray("root");
}

QByteArray groupName()
{
    const group *entry = ::getgrgid(::getegid());
    return entry ? QByteArray(entry->gr_name) : QByteArray("root");
}

} // namespace

bool hasIPv6Loopback()
{
    // The static is initialised once per process, so the ::1 probe runs on the first call only and
    // later calls return the cached answer.
    static const bool has = [] {
        const int fd = boundSocket(AF_INET6, 0);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }();
    return has;
}

// Only a launched, still running server is stopped: terminate first, up to 3 s for it to exit,
// then kill and up to 3 s more, so a destructor can take about 6 s at most.
LocalServer::~LocalServer()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
}

// readAll empties the QProcess buffer, so each call appends the new bytes to m_output and the
// result holds everything since start; the 300 ms wait gives output a late server is still writing
// a chance to arrive.
QByteArray LocalServer::output()
{
    if (m_process) {
        m_process->waitForReadyRead(300);
        m_output += m_process->readAll();
    }
    return m_output;
}

bool LocalServer::writeFile(const QString &name, const QByteArray &text)
{
    QFile file(folder() + QLatin1Char('/') + name);
    // WriteOnly truncates an existing file; a failed open or a short write both give false.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QString LocalServer::launch(const QString &program, const QStringList &arguments,
                            bool onBothLoopbacks)
{
    // Checking the path first gives a missing package its own reason instead of a failed start.
    if (!QFile::exists(program))
        return program + QStringLiteral(" is not installed");
    m_process = std::make_unique<QProcess>();
    // Merged channels put stderr into the same stream, so output() also holds the errors and logs
    // the servers write there.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(5000))
        return program + QStringLiteral(" did not start");
    // 200 polls at 50 ms give the server about 10 s to start listening, plus whatever the connect
    // probes take.
    for (int i = 0; i < 200; ++i) {
        if (acceptsConnections(AF_INET, m_port)
            && (!onBothLoopbacks || !hasIPv6Loopback() || acceptsConnections(AF_INET6, m_port)))
            return {};
        // A server that quit, for example on a bad configuration, is reported with its own output
        // instead of waiting out the rest of the polls.
        if (m_process->state() == QProcess::NotRunning)
            return program + QStringLiteral(" ended: ") + QString::fromLocal8Bit(output());
        QThread::msleep(50);
    }
    // The child is still running here; the destructor is what stops it.
    return program + QStringLiteral(" does not listen: ") + QString::fromLocal8Bit(output());
}

// --- exim

QString EximServer::start(const EximOptions &options)
{
    // The folder is invalid when QTemporaryDir could not create it, and everything below writes
    // into it.
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");
    // Deliveries run as an unprivileged user who must reach the maildirs.
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                        | QFileDevice::ExeGroup);
    // The spool, log and mail folders must exist because the configuration below points exim at
    // them.
    QDir(folder()).mkpath(QStringLiteral("spool"));
    QDir(folder()).mkpath(QStringLiteral("log"));
    QDir(folder()).mkpath(QStringLiteral("mail"));
    QFile::setPermissions(folder() + QStringLiteral("/mail"), QFileDevice::Permissions(0x7777));
    m_port = freePortOnLoopbacks();
    const QByteArray dir = folder().toLocal8Bit();
    // As root the deliveries run as nobody; otherwise as the current user, who owns the folder.
    const QByteArray deliveryUser = runningAsRoot() ? "nobody" : userName();
    // In local_interfaces the "<;" prefix makes ";" the list separator, so the colons of ::1 are
    // not read as separators. The mail ACL stores $message_size at MAIL time and the data ACL
    // writes it and the authentication result as headers the tests can read. The recipient
    // "refused" passes routing but is denied at RCPT, and local parts outside the router's list
    // are not delivered.
    QByteArray conf =
        "primary_hostname = bralvo.test\n"
        "spool_directory = " + dir + "/spool\n"
        "log_file_path = " + dir + "/log/%slog\n"
        "local_interfaces = " + (hasIPv6Loopback() ? "<; 127.0.0.1 ; ::1" : "127.0.0.1") + "\n"
        "exim_user = " + userName() + "\nexim_group = " + groupName() + "\n"
        "never_users =\nkeep_environment =\nhost_lookup =\nrfc1413_hosts =\n"
        "tls_advertise_hosts = " + (options.starttls ? "*" : "") + "\n"
        "acl_smtp_connect = acl_connect\nacl_smtp_helo = acl_helo\n"
        "acl_smtp_mail = acl_mail\nacl_smtp_rcpt = acl_rcpt\nacl_smtp_data = acl_data\n"
        "begin acl\n"
        "acl_connect:\n  " + (options.refuseConnect ? "deny" : "accept") + "\n"
        "acl_helo:\n  " + (options.refuseHelo ? "deny" : "accept") + "\n"
        "acl_mail:\n  warn set acl_m_size = $message_size\n  accept\n"
        "acl_rcpt:\n  deny local_parts = refused\n  accept\n"
        "acl_data:\n"
        "  warn add_header = X-Bralvo-Auth: $sender_host_authenticated:$authenticated_id\n"
        "  warn add_header = X-Bralvo-Size: $acl_m_size\n"
        "  accept\n"
        "begin routers\nall:\n  driver = accept\n"
        "  local_parts = bob : carol : mallory : refused\n  transport = to_maildir\n"
        "begin transports\nto_maildir:\n  driver = appendfile\n"
        "  directory = " + dir + "/mail/$local_part_data\n  maildir_format\n"
        "  create_directory\n  user = " + deliveryUser + "\n"
        "begin authenticators\n";
    // LOGIN succeeds only when the two answers equal kUser and kPassword; server_set_id supplies
    // $authenticated_id for the X-Bralvo-Auth header.
    if (options.login)
        conf += "login:\n  driver = plaintext\n  public_name = LOGIN\n"
                "  server_prompts = Username:: : Password::\n"
                "  server_condition = ${if and {{eq{$auth1}{" + QByteArray(kUser)
                + "}}{eq{$auth2}{" + kPassword + "}}}}\n  server_set_id = $auth1\n";
    // For kUser the CRAM-MD5 secret is options.cramSecret and for any other user the lookup fails,
    // so a cramSecret different from kPassword makes CRAM-MD5 fail while LOGIN still works.
    if (options.cramMd5)
        conf += "cram:\n  driver = cram_md5\n  public_name = CRAM-MD5\n"
                "  server_secret = ${if eq{$auth1}{" + QByteArray(kUser) + "}{"
                + options.cramSecret + "}fail}\n  server_set_id = $auth1\n";
    if (!writeFile(QStringLiteral("exim.conf"), conf))
        return QStringLiteral("cannot write exim.conf");
    // -bdf runs the daemon in the foreground as this process's child and -oX sets the port; both
    // loopbacks are awaited because local_interfaces lists ::1 whenever the machine has it.
    return launch(QStringLiteral("/usr/sbin/exim4"),
                  {QStringLiteral("-C"), folder() + QStringLiteral("/exim.conf"),
                   QStringLiteral("-bdf"), QStringLiteral("-oX"), QString::number(m_port)},
                  true);
}

QByteArrayList EximServer::mailbox(const QByteArray &localPart, int waitMs)
{
    // appendfile in maildir format puts each new message in the new subfolder of the recipient's
    // folder.
    const QString path = folder() + QStringLiteral("/mail/") + QString::fromLatin1(localPart)
                         + QStringLiteral("/new");
    QByteArrayList messages;
    // Polls every 50 ms and returns as soon as any message exists or waitMs has passed, so
    // messages arriving later than the first may be missing; a folder that was never created lists
    // no files and gives an empty result.
    for (int waited = 0;; waited += 50) {
        const QStringList names = QDir(path).entryList(QDir::Files, QDir::Name);
        if (!names.isEmpty() || waited >= waitMs) {
            for (const QString &name : names) {
                QFile file(path + QLatin1Char('/') + name);
                if (file.open(QIODevice::ReadOnly))
                    messages.append(file.readAll());
            }
            return messages;
        }
        QThread::msleep(50);
    }
}

QByteArray EximServer::mainLog()
{
    // exim replaces %s in log_file_path with the log's name, which gives this mainlog path; an
    // empty array means no log was written yet.
    QFile file(folder() + QStringLiteral("/log/mainlog"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// --- danted

QString DanteServer::start(bool usernameMethod)
{
    m_port = freePortOnLoopbacks();
    const QByteArray port = QByteArray::number(m_port);
    // Logging to stderr lands in output() through the merged channels; "internal" is where danted
    // listens and "external" the address it connects to targets from.
    QByteArray conf = "logoutput: stderr\n"
                      "internal: 127.0.0.1 port = " + port + "\n"
                      "external: 127.0.0.1\n";
    if (hasIPv6Loopback())
        conf += "internal: ::1 port = " + port + "\nexternal: ::1\n";
    conf += "clientmethod: none\n"
            "socksmethod: " + QByteArray(usernameMethod ? "username" : "none") + "\n";
    // As root danted needs its privileged and unprivileged users named.
    if (runningAsRoot())
        conf += "user.privileged: root\nuser.unprivileged: nobody\n";
    // 0/0 takes targets of both families.
    QByteArrayList clients{"127.0.0.0/8"};
    if (hasIPv6Loopback())
        clients.append("::1/128");
    // Both rule kinds are written, the client pass rules first, and each source range gets one of
    // each.
    for (const QByteArray &from : clients)
        conf += "client pass { from: " + from + " to: 0/0 }\n";
    for (const QByteArray &from : clients)
        conf += "socks pass { from: " + from + " to: 0/0 command: connect bind }\n";
    if (!writeFile(QStringLiteral("danted.conf"), conf))
        return QStringLiteral("cannot write danted.conf");
    // The pid file goes to the temporary folder so danted does not need the system's pid path.
    return launch(QStringLiteral("/usr/sbin/danted"),
                  {QStringLiteral("-f"), folder() + QStringLiteral("/danted.conf"),
                   QStringLiteral("-p"), folder() + QStringLiteral("/danted.pid")},
                  true);
}

// --- tinyproxy

QString TinyProxyServer::start(bool withAuth)
{
    m_port = freeLoopbackPort();
    QByteArray conf = "Port " + QByteArray::number(m_port) + "\n"
                      "Listen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\nLogLevel Info\n"
                      "MaxClients 10\n";
    if (withAuth)
        conf += "BasicAuth " + QByteArray(kUser) + ' ' + kPassword + "\n";
    if (!writeFile(QStringLiteral("tinyproxy.conf"), conf))
        return QStringLiteral("cannot write tinyproxy.conf");
    // -d keeps tinyproxy in the foreground, so it stays the child this object stops.
    return launch(QStringLiteral("/usr/bin/tinyproxy"),
                  {QStringLiteral("-d"), QStringLiteral("-c"),
                   folder() + QStringLiteral("/tinyproxy.conf")});
}

} // namespace bralvo::net::test
