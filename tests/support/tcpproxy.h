// A TCP proxy on 127.0.0.1 in front of a local server, for tests of a
// network path that is slow or stops: every connection to port() is
// relayed to the server's port, both ways, and may be
// - throttled: at most bytesPerSecond pass each way on each connection;
// - held: once the client sent the trigger text, that connection passes
//   the bytes up to the trigger's end and from then on holds every byte,
//   both ways, without closing (until release()).
// The settings apply to the connections' traffic from the moment they
// are set. Stopping the proxy closes every connection.
#pragma once

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>

namespace bralvo::test {

class TcpProxy {
public:
    explicit TcpProxy(int serverPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy &) = delete;
    TcpProxy &operator=(const TcpProxy &) = delete;

    int port() const { return m_port; }    // 0 when the proxy could not listen
    QByteArray address() const;            // "127.0.0.1:<port>"

    void throttle(int bytesPerSecond);     // 0: no limit
    void holdAfter(const QByteArray &trigger);
    void release();                        // held connections pass again
    bool holding() const { return m_holding; }  // a connection met the trigger
    // Bytes relayed from clients to the server, over all connections.
    qint64 bytesToServer() const { return m_toServer; }

    void stop();  // closes every connection and the listener; idempotent

private:
    struct Settings {
        int rate = 0;
        QByteArray trigger;
        int releases = 0;
    };
    Settings settings();
    void wake();
    void run();

    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    Settings m_settings;
    std::atomic<bool> m_holding{false};
    std::atomic<qint64> m_toServer{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace bralvo::test
