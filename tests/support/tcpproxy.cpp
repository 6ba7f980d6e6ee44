// One thread polls the listener and both ends of every connection; each
// direction keeps the bytes read and not yet passed on.
#include "tests/support/tcpproxy.h"
#include "tests/support/loopbackaddress.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace bralvo::test {
namespace {

// A blocking connect on loopback; on failure the socket is closed and -1 returned.
int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopbackAddress(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Keeps the other flags; non-blocking sockets let the single thread get EAGAIN instead of
// stalling.
void nonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// One direction of a connection; the two flows share the client and server sockets, swapped.
struct Flow {
    int from = -1, to = -1;
    QByteArray pending;  // read, not yet passed on
    // Refilled each pass from the rate and spent per byte read.
    double tokens = 0;   // bytes it may still read under a throttle
};

struct Connection {
    Flow up, down;       // client to server, server to client
    bool held = false;
    // Compared with the settings' release counter, so each release() frees every connection held
    // at that moment.
    int releasesSeen = 0;
    QByteArray heldBytes;  // what the client sent after the trigger
    // The last trigger-length bytes seen, so a trigger split across two reads is still found.
    QByteArray tail;       // the client's last bytes, for a split trigger
    bool closed = false;

    // up.from and up.to are the only two sockets, so this ends both flows; the entry stays in the
    // vector, marked closed.
    void close()
    {
        ::close(up.from);
        ::close(up.to);
        closed = true;
    }
};

} // namespace

// Binding port 0 lets the kernel pick a free port, read back by getsockname; on any failure m_port
// stays 0 and no thread starts.
TcpProxy::TcpProxy(int serverPort) : m_serverPort(serverPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopbackAddress(0);
    socklen_t length = sizeof a;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::listen(m_listener, 64) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &length) != 0
        || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { run(); });
}

TcpProxy::~TcpProxy()
{
    stop();
    // Joins the thread first, so its poll never uses descriptors being closed.
    for (int fd : {m_wake[0], m_wake[1], m_listener})
        if (fd >= 0)
            ::close(fd);
}

QByteArray TcpProxy::address() const { return "127.0.0.1:" + QByteArray::number(m_port); }

TcpProxy::Settings TcpProxy::settings()
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

void TcpProxy::wake()
{
    const char byte = 1;
    // One byte in the pipe makes poll return so the loop rereads the settings; the pipe is
    // non-blocking, so a full pipe never blocks the caller.
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
}

void TcpProxy::throttle(int bytesPerSecond)
{
    {
        std::lock_guard lock(m_mutex);
        m_settings.rate = std::max(0, bytesPerSecond);
    }
    wake();
}

void TcpProxy::holdAfter(const QByteArray &trigger)
{
    {
        std::lock_guard lock(m_mutex);
        m_settings.trigger = trigger;
    }
    wake();
}

void TcpProxy::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_settings.trigger.clear();
        // Clearing the trigger stops new holds; the counter, not a flag, tells held connections to
        // let go.
        ++m_settings.releases;
    }
    m_holding = false;
    wake();
}

void TcpProxy::stop()
{
    if (!m_thread.joinable())
        return;
    // The wake makes a poll without timeout return so the loop sees the flag.
    m_stopping = true;
    wake();
    m_thread.join();
}

void TcpProxy::run()
{
    std::vector<Connection> connections;
    char buffer[16384];
    QElapsedTimer clock;
    clock.start();
    while (!m_stopping) {
        // One copy per pass, so a pass uses consistent settings without holding the lock.
        const Settings s = settings();
        // Tokens for up to a tenth of a second's bytes, so that the rate
        // holds over any stretch of time.
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        clock.restart();
        // At 100000 bytes a second the cap is 10000 tokens; below 10240 bytes a second the cap
        // stays at 1024.
        const double burst = std::max(1024.0, s.rate / 10.0);
        // watched[i] describes fds[2 + i].
        std::vector<pollfd> fds = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        struct Slot { Connection *c; Flow *flow; bool reading; };
        std::vector<Slot> watched;
        for (Connection &c : connections) {
            if (c.closed)
                continue;
            if (c.held && s.releases > c.releasesSeen) {
                c.held = false;
                c.up.pending += c.heldBytes;
                c.heldBytes.clear();
            }
            // Updated on every pass, so a release() while nothing is held does not free a later
            // hold.
            c.releasesSeen = s.releases;
            for (Flow *flow : {&c.up, &c.down}) {
                flow->tokens = s.rate > 0 ? std::min(burst, flow->tokens + s.rate * elapsed) : 0;
                // A flow with pending bytes only writes and does not read again, so each direction
                // buffers at most one read.
                if (!flow->pending.isEmpty()) {
                    fds.push_back({flow->to, POLLOUT, 0});
                    watched.push_back({&c, flow, false});
                } else if (!c.held && (s.rate == 0 || flow->tokens >= 1)) {
                    fds.push_back({flow->from, POLLIN, 0});
                    watched.push_back({&c, flow, true});
                }
            }
        }
        // Under a throttle a 5 ms timeout keeps tokens refilling; a poll error just starts the
        // next pass.
        if (::poll(fds.data(), fds.size(), s.rate > 0 ? 5 : -1) < 0)
            continue;
        // Empties the pipe so the next poll does not return at once.
        if (fds[0].revents & POLLIN)
            while (::read(m_wake[0], buffer, sizeof buffer) > 0) {
            }
        if (fds[1].revents & POLLIN) {
            // The server is reached before the client is kept; if the server refuses, the client
            // is closed at once.
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectTo(m_serverPort) : -1;
            if (server >= 0) {
                nonBlocking(client);
                nonBlocking(server);
                Connection c;
                c.up.from = c.down.to = client;
                c.up.to = c.down.from = server;
                c.releasesSeen = s.releases;
                connections.push_back(c);
                // push_back may move the connections, leaving watched's pointers dangling; poll
                // reports the skipped events again on the next pass.
                continue;  // the watched point into the vector
            }
            if (client >= 0)
                ::close(client);
        }
        for (size_t i = 0; i < watched.size(); ++i) {
            const short events = fds[2 + i].revents;
            Connection &c = *watched[i].c;
            Flow &flow = *watched[i].flow;
            // The other flow of this connection may have closed it earlier in this pass.
            if (!events || c.closed)
                continue;
            if (!watched[i].reading) {
                const ssize_t sent = ::send(flow.to, flow.pending.constData(),
                                            size_t(flow.pending.size()), MSG_NOSIGNAL);
                // EAGAIN leaves the bytes pending for a later pass; MSG_NOSIGNAL keeps a closed
                // peer from raising SIGPIPE.
                if (sent < 0 && errno != EAGAIN) {
                    c.close();
                    continue;
                }
                if (sent > 0) {
                    flow.pending.remove(0, sent);
                    // Counts bytes the server took, not bytes read from the client.
                    if (&flow == &c.up)
                        m_toServer += sent;
                }
                continue;
            }
            size_t want = sizeof buffer;
            if (s.rate > 0)
                want = std::min(want, size_t(flow.tokens));
            const ssize_t got = ::recv(flow.from, buffer, want, 0);
            // End of stream or an error on either socket closes the whole connection.
            if (got == 0 || (got < 0 && errno != EAGAIN)) {
                c.close();
                continue;
            }
            if (got < 0)
                continue;
            flow.tokens -= double(got);
            QByteArray bytes(buffer, got);
            // Only the client-to-server flow is searched for the trigger.
            if (&flow == &c.up && !s.trigger.isEmpty()) {
                const QByteArray seen = c.tail + bytes;
                const qsizetype at = seen.indexOf(s.trigger);
                if (at >= 0) {
                    // Up to the trigger's end passes; the rest waits.
                    const qsizetype passes = at + s.trigger.size() - c.tail.size();
                    c.heldBytes = bytes.mid(passes);
                    bytes.truncate(passes);
                    c.held = true;
                    m_holding = true;
                }
                // Keeps the last trigger-length bytes for the next read's search.
                c.tail = seen.right(s.trigger.size());
            }
            flow.pending += bytes;
        }
    }
    // Runs once the loop ends on m_stopping, closing every connection still open.
    for (Connection &c : connections)
        if (!c.closed)
            c.close();
}

} // namespace bralvo::test
