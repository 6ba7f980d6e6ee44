/*
 * A watcher thread samples the CPU clock of the thread that built the object every 25 ms, keeping
 * about five seconds of samples behind one mutex. waitIdle pumps that thread's events and reads
 * its processor share from the same samples. While waitIdle runs, a deadline of limit plus ten
 * seconds is armed; if it passes, the watcher prints the share and ends the process. waitIdle
 * clears the deadline when it returns.
 */
#include "tests/support/windowthreadwatch.h"
#include "tests/support/runleftovers.h"

#include <QTest>

#include <cstdio>
#include <pthread.h>

namespace bralvo::test {

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

constexpr auto kSampleEvery = 25ms;
constexpr auto kIdleSpan = 250ms;
constexpr double kIdleShare = 0.1;
constexpr auto kStuckAfter = 10s;

} // namespace

WindowThreadWatch::WindowThreadWatch()
{
    // The clock id must be taken on the creating thread, because the watcher thread has to read
    // this thread's clock, not its own.
    pthread_getcpuclockid(pthread_self(), &m_clock);
    m_thread = std::thread([this] { watch(); });
}

WindowThreadWatch::~WindowThreadWatch()
{
    m_stop = true;
    m_thread.join();
}

nanoseconds WindowThreadWatch::cpuTime() const
{
    timespec t{};
    clock_gettime(m_clock, &t);
    return seconds(t.tv_sec) + nanoseconds(t.tv_nsec);
}

void WindowThreadWatch::watch()
{
    while (!m_stop) {
        const auto now = steady_clock::now();
        const Sample sample{now, cpuTime()};
        {
            const std::lock_guard lock(m_mutex);
            m_samples.push_back(sample);
            // Two samples always stay, so the share at the deadline can still be computed.
            while (m_samples.size() > 2 && now - m_samples.front().at > 5s)
                m_samples.pop_front();
            if (m_deadline != steady_clock::time_point{} && now > m_deadline) {
                // The share is CPU time over wall time across the kept samples: 4 s of CPU over 5
                // s gives 0.8, printed as 80 %.
                const double share = m_samples.size() > 1
                                         ? duration<double>(sample.cpu - m_samples.front().cpu).count()
                                               / duration<double>(now - m_samples.front().at).count()
                                         : 0.0;
                std::fprintf(stderr,
                             "FAILED: the window thread never came back from its events (%s); it used %.0f %% of "
                             "a processor in the last seconds\n",
                             m_what.toUtf8().constData(), share * 100);
                std::fflush(stderr);
                // What the run started outside the process goes with it.
                runleftovers::exitNow(1);
            }
        }
        std::this_thread::sleep_for(kSampleEvery);
    }
}

double WindowThreadWatch::busyShare(milliseconds span)
{
    const std::lock_guard lock(m_mutex);
    if (m_samples.size() < 2)
        return -1;
    const Sample &last = m_samples.back();
    // This walks back to the newest sample that is at least span older than the last one; with 25
    // ms samples and a 250 ms span, that is about ten steps.
    for (auto it = m_samples.rbegin(); it != m_samples.rend(); ++it)
        if (last.at - it->at >= span)
            return duration<double>(last.cpu - it->cpu).count() / duration<double>(last.at - it->at).count();
    return -1;
}

bool WindowThreadWatch::waitIdle(milliseconds limit, const QString &what)
{
    const auto start = steady_clock::now();
    {
        const std::lock_guard lock(m_mutex);
        m_what = what;
        m_deadline = start + limit + kStuckAfter;
        // Clearing the samples judges idleness only on time after this call.
        m_samples.clear();
    }
    bool idle = false;
    while (!idle && steady_clock::now() - start < limit) {
        QTest::qWait(int(kSampleEvery.count()));
        const double share = busyShare(kIdleSpan);
        // A share of -1 means too few samples and never counts as idle.
        idle = share >= 0 && share < kIdleShare;
    }
    const std::lock_guard lock(m_mutex);
    m_deadline = {};
    return idle;
}

} // namespace bralvo::test
