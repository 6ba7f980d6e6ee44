// A TCP proxy on 127.0.0.1 in front of a server, for a server that stops
// answering after the login: it passes every byte both ways until the
// client sends the trigger text (the report's query), and from then on
// holds every byte of that connection, both ways, without closing it:
// for good, or for holdMs, after which everything held passes and the
// connection goes on as before (a path that froze and recovered; a
// connection holds once). Other connections (a driver's cancel request)
// pass as they are. Stopping the proxy closes every connection.
#pragma once

#include <QByteArray>

#include <mutex>
#include <thread>

namespace bralvo::test {

class HoldingProxy {
public:
    HoldingProxy(int serverPort, QByteArray trigger, int holdMs = 0);
    ~HoldingProxy();
    HoldingProxy(const HoldingProxy &) = delete;
    HoldingProxy &operator=(const HoldingProxy &) = delete;

    // 0 when the proxy could not listen.
    int port() const { return m_port; }
    // Whether a connection met the trigger.
    bool holding();
    // How many connections met the trigger, and how many of them passed
    // again.
    int holds();
    int releases();
    // Closes every connection and the listener; idempotent.
    void stop();

private:
    void run();

    int m_serverPort;
    QByteArray m_trigger;
    int m_holdMs;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    int m_holds = 0;
    int m_releases = 0;
    std::thread m_thread;
};

} // namespace bralvo::test
