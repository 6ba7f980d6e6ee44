// Watches how much processor time the window thread spends, from a thread
// of its own: a window thread caught in an endless loop of window events
// never comes back to the test, so only another thread can tell.
// Needs a QApplication; create it on the window thread.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

namespace bralvo::test {

class WindowThreadWatch {
public:
    WindowThreadWatch();   // watches the thread that creates it
    ~WindowThreadWatch();
    WindowThreadWatch(const WindowThreadWatch &) = delete;
    WindowThreadWatch &operator=(const WindowThreadWatch &) = delete;

    // Runs the window thread's events until the thread has been idle for a
    // quarter of a second (under a tenth of a processor) or limit has
    // passed; true when it went idle in time. A window thread that does not
    // come back from its events within limit and ten seconds more spins
    // for good: the process then ends with a message naming `what`, since
    // no test can go on from there, and takes down what the run listed in
    // runleftovers.h (a print server, its files).
    bool waitIdle(std::chrono::milliseconds limit, const QString &what);

private:
    struct Sample {
        std::chrono::steady_clock::time_point at;
        std::chrono::nanoseconds cpu;
    };
    void watch();
    std::chrono::nanoseconds cpuTime() const;
    // The window thread's share of a processor over the last span; -1
    // while the samples do not reach back that far.
    double busyShare(std::chrono::milliseconds span);

    clockid_t m_clock{};
    std::mutex m_mutex;
    std::deque<Sample> m_samples;
    std::chrono::steady_clock::time_point m_deadline{};  // zero: not armed
    QString m_what;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace bralvo::test
