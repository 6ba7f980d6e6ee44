// One thread polls the listener and every pair of sockets.
#include "holdingproxy.h"

#include "tests/net/scriptedpeer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace bralvo::test {

namespace {

struct Pair {
    int client = -1;
    int server = -1;
    bool held = false;
    QByteArray tail; // the client's last bytes, for a trigger split between reads
};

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
    p.client = p.server = -1;
}

} // namespace

HoldingProxy::HoldingProxy(int serverPort, QByteArray trigger)
    : m_serverPort(serverPort), m_trigger(std::move(trigger))
{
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
    std::lock_guard lock(m_mutex);
    return m_holding;
}

void HoldingProxy::stop()
{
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
        std::vector<size_t> owner;
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (pairs[i].held || pairs[i].client < 0)
                continue;
            fds.push_back({pairs[i].client, POLLIN, 0});
            fds.push_back({pairs[i].server, POLLIN, 0});
            owner.push_back(i);
        }
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectToServer(m_serverPort) : -1;
            if (server >= 0)
                pairs.push_back({client, server, false, {}});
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
                if (side == 0) {
                    const QByteArray seen = p.tail + QByteArray(buffer, got);
                    if (seen.contains(m_trigger)) {
                        // From here on nothing passes, and nothing is closed.
                        p.held = true;
                        std::lock_guard lock(m_mutex);
                        m_holding = true;
                        break;
                    }
                    p.tail = seen.right(m_trigger.size());
                }
                if (!sendAll(to, buffer, got))
                    closePair(p);
            }
        }
    }
    for (Pair &p : pairs)
        if (p.client >= 0)
            closePair(p);
}

} // namespace bralvo::test
