// One thread polls the listener and every pair of sockets.
#include "holdingproxy.h"

#include "tests/net/scriptedpeer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bralvo::test {

namespace {

using Clock = std::chrono::steady_clock;

// Runs the proxy on one background thread that accepts clients, opens a server connection for each
// and copies bytes both ways. Each Pair keeps one connection's sockets, its hold state and the
// client bytes that met the trigger. Every pass rebuilds the poll set without held pairs, so their
// bytes wait in the kernel, and sleeps until the next release is due. stop wakes the thread
// through a pipe; the thread then closes every open pair. The hold and release counters are shared
// with the test's thread under m_mutex.
struct Pair {
    int client = -1;
    int server = -1;
    bool held = false;
    bool released = false;
    Clock::time_point releaseAt;
    QByteArray pending; // the client's bytes that met the trigger, passed on release
    QByteArray tail;    // the client's last bytes, for a trigger split between reads
};

// send may write only part of the buffer, so the rest is sent in turn; MSG_NOSIGNAL turns a closed
// peer into an error instead of SIGPIPE, and an error or a zero write returns false.
bool sendAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// When the connect fails the socket is closed and -1 returned, so the caller drops the client.
int connectToServer(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = net::test::loopbackAddress(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void closePair(Pair &p)
{
    ::close(p.client);
    ::close(p.server);
    // Closed pairs stay in the vector; every loop skips a pair whose client is -1.
    p.client = p.server = -1;
}

} // namespace

HoldingProxy::HoldingProxy(int serverPort, QByteArray trigger, int holdMs)
    : m_serverPort(serverPort), m_trigger(std::move(trigger)), m_holdMs(holdMs)
{
    // Binding port 0 lets the system pick a free port, read back with getsockname; on any failure
    // the thread never starts and port() stays 0.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = net::test::loopbackAddress(0);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

HoldingProxy::~HoldingProxy()
{
    stop();
    for (int fd : {m_wake[0], m_wake[1], m_listener})
        if (fd >= 0)
            ::close(fd);
}

bool HoldingProxy::holding()
{
    return holds() > 0;
}

int HoldingProxy::holds()
{
    std::lock_guard lock(m_mutex);
    return m_holds;
}

int HoldingProxy::releases()
{
    std::lock_guard lock(m_mutex);
    return m_releases;
}

void HoldingProxy::stop()
{
    // After join the thread is no longer joinable, so a second call returns here.
    if (!m_thread.joinable())
        return;
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &stop, 1);
    m_thread.join();
}

void HoldingProxy::run()
{
    std::vector<Pair> pairs;
    char buffer[16384];
    for (;;) {
        // Poll slots: wake pipe, listener, then both ends of each pair
        // that is not held.
        std::vector<pollfd> fds = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        // Pair owner[k] has its client in slot 2 + 2k and its server in slot 3 + 2k.
        std::vector<size_t> owner;
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (pairs[i].held || pairs[i].client < 0)
                continue;
            fds.push_back({pairs[i].client, POLLIN, 0});
            fds.push_back({pairs[i].server, POLLIN, 0});
            owner.push_back(i);
        }
        // The next release due, if any.
        int timeout = -1;
        const Clock::time_point now = Clock::now();
        for (const Pair &p : pairs) {
            if (!p.held || p.client < 0 || m_holdMs <= 0)
                continue;
            // Rounding up keeps poll from waking early and spinning: 2.3 ms left gives 3, and a
            // time already past gives 0; with holdMs 0 the timeout stays -1 and a hold lasts for
            // good.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(p.releaseAt - now).count();
            timeout = timeout < 0 ? int(std::max<qint64>(left, 0)) : std::min(timeout, int(std::max<qint64>(left, 0)));
        }
        // An interrupted poll starts the pass again.
        if (::poll(fds.data(), fds.size(), timeout) < 0)
            continue;
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            // A client stays only if the server also accepts; otherwise it is closed at once.
            const int server = client >= 0 ? connectToServer(m_serverPort) : -1;
            if (server >= 0) {
                Pair p;
                p.client = client;
                p.server = server;
                pairs.push_back(p);
            }
            else if (client >= 0)
                ::close(client);
        }
        for (size_t k = 0; k < owner.size(); ++k) {
            Pair &p = pairs[owner[k]];
            for (int side = 0; side < 2 && p.client >= 0 && !p.held; ++side) {
                if (!fds[2 + 2 * k + side].revents)
                    continue;
                const int from = side == 0 ? p.client : p.server;
                const int to = side == 0 ? p.server : p.client;
                const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    closePair(p);
                    break;
                }
                if (side == 0 && !p.released) {
                    // Joining the previous tail finds a trigger split between reads: with trigger
                    // "SELECT", a read ending in "SEL" and the next starting with "ECT" still
                    // match; a released connection is never checked again.
                    const QByteArray seen = p.tail + QByteArray(buffer, got);
                    if (seen.contains(m_trigger)) {
                        // From here on nothing passes, and nothing is closed.
                        p.held = true;
                        // Only this read is kept: earlier bytes, the tail included, were already
                        // passed on.
                        p.pending = QByteArray(buffer, got);
                        p.releaseAt = Clock::now() + std::chrono::milliseconds(m_holdMs);
                        std::lock_guard lock(m_mutex);
                        ++m_holds;
                        break;
                    }
                    p.tail = seen.right(m_trigger.size());
                }
                if (!sendAll(to, buffer, got))
                    closePair(p);
            }
        }
        // Held connections whose time is up pass again, the held bytes
        // first.
        for (Pair &p : pairs) {
            // Checked after the poll, so a hold whose timeout woke the thread passes in the same
            // pass.
            if (!p.held || p.client < 0 || m_holdMs <= 0 || Clock::now() < p.releaseAt)
                continue;
            p.held = false;
            p.released = true;
            // The held bytes go to the server before the pair is polled again, so they keep their
            // order.
            if (!sendAll(p.server, p.pending.constData(), p.pending.size()))
                closePair(p);
            std::lock_guard lock(m_mutex);
            ++m_releases;
        }
    }
    // After the wake every open connection is closed, both ends.
    for (Pair &p : pairs)
        if (p.client >= 0)
            closePair(p);
}

} // namespace bralvo::test
