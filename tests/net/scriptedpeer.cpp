// The scripted TCP peer: plain POSIX sockets on a thread of its own.
#include "scriptedpeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bralvo::net::test {

sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
}

namespace {

// Binding port 0 lets the kernel choose a free port, and getsockname reads the chosen one back
// into port; error returns are not checked.
int listenOnLoopback(int &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(0);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(fd, 4);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

// The listener is closed right away, so the port is only known to be free at the moment of the
// call.
int freeLoopbackPort()
{
    int port = 0;
    const int fd = listenOnLoopback(port);
    ::close(fd);
    return port;
}

int refusingLoopbackPort()
{
    // The start depends on the pid so parallel test processes begin at different ports: pid 12345
    // gives 20000 + 2345 = 22345. The first port that binds is returned, 0 when none below 32768
    // does.
    for (int port = 20000 + ::getpid() % 5000; port < 32768; ++port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopbackAddress(port);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        if (free)
            return port;
    }
    return 0;
}

ScriptedPeer::ScriptedPeer(std::vector<PeerStep> script) : m_script(std::move(script))
{
    // Listening before the thread starts makes port() valid as soon as construction returns, so a
    // client may connect before run reaches accept.
    m_listener = listenOnLoopback(m_port);
    m_thread = std::thread([this] { run(); });
}

ScriptedPeer::~ScriptedPeer()
{
    // Waits until the script has played out, or until the 5 s accept wait in run has ended when
    // nobody connected.
    m_thread.join();
    ::close(m_listener);
}

void ScriptedPeer::run()
{
    pollfd waitAccept{m_listener, POLLIN, 0};
    // No connection within 5 s ends the peer with nothing received, so received() returns at once.
    if (::poll(&waitAccept, 1, 5000) <= 0) {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        return;
    }
    const int fd = ::accept(m_listener, nullptr, nullptr);
    bool closed = false;
    // Reads for ms milliseconds and records everything under the mutex; it returns false early
    // when the client closes or recv fails. The do-while still polls once when ms is 0.
    const auto drain = [&](int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            pollfd entry{fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            // continue in a do-while jumps to the deadline check, so an empty poll simply ends the
            // loop once the time is up.
            if (::poll(&entry, 1, int(std::max<long>(left.count(), 0))) <= 0)
                continue;
            char buffer[4096];
            const auto n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            std::lock_guard lock(m_mutex);
            m_received.append(buffer, n);
        } while (std::chrono::steady_clock::now() < until);
        return true;
    };
    for (const PeerStep &step : m_script) {
        // Pauses are spent reading, so bytes the client sends while the peer waits are recorded
        // too.
        drain(step.pauseMs);
        if (!step.send.isEmpty())
            ::send(fd, step.send.constData(), size_t(step.send.size()), MSG_NOSIGNAL);
        if (step.close) {
            closed = true;
            break;
        }
    }
    if (!closed)
        drain(1500);
    ::close(fd);
    std::lock_guard lock(m_mutex);
    m_finished = true;
}

QByteArray ScriptedPeer::received(int waitMs)
{
    // Polls every 20 ms and returns once run has finished or waitMs has passed, whichever comes
    // first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_finished || std::chrono::steady_clock::now() >= until)
                return m_received;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace bralvo::net::test
