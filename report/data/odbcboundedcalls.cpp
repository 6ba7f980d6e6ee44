#include "report/data/odbcboundedcalls.h"

#include "report/data/datamessages.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace bralvo::data::odbc {

namespace {

using Clock = std::chrono::steady_clock;

// A driver whose own time-out works answers at the bound: the cancel
// comes only after this much more.
constexpr auto kCancelGrace = std::chrono::seconds(1);
// A cancelled call normally returns at once; one that has not after this
// is given up.
constexpr auto kGiveUpGrace = std::chrono::seconds(3);
// How often the waiting caller looks at the call in progress.
constexpr auto kLook = std::chrono::milliseconds(200);

// Ends the job's own work once the job was given up.
struct GivenUp {};

// Set on the call count by the watch when it gives that call up.
constexpr std::uint64_t kGivenUpMark = std::uint64_t(1) << 63;

// Held by a test at the give-up (holdBeforeGiveUpForTests).
std::function<void()> &beforeGiveUp()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

// Shared by the caller, the job's thread and the cancel threads. The
// call in progress is told through atomics alone (see the header); the
// rest is under mutex.
struct Watch {
    // Counts the job's calls: odd while one is in the driver. A call that
    // returns just as it is given up is claimed by one side only: the
    // watch gives up the call it saw by marking that count (kGivenUpMark),
    // the job leaves it by moving the count on from the value it set, and
    // each does so only while the count is still that value. Whoever
    // loses leaves the connection to the other.
    std::atomic<std::uint64_t> calls{0};
    // The bound and cancel target of the call that counter names.
    std::atomic<int> boundSeconds{0};
    std::atomic<SQLHSTMT> target{SQL_NULL_HSTMT};
    std::atomic<bool> cancelSent{false};
    // Set, under mutex, once the watch has claimed a call (above): no
    // call of the job starts after it.
    std::atomic<bool> givenUp{false};

    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::exception_ptr failure;
    int cancelsRunning = 0;
};

namespace {

// ODBC allows SQLCancel on a statement another thread is running; the
// job frees no statement while a cancel is in the driver (Calls::settle).
// Called under the watch's mutex.
void sendCancel(const std::shared_ptr<Watch> &watch, SQLHSTMT statement)
{
    ++watch->cancelsRunning;
    std::thread([watch, statement] {
        SQLCancel(statement);
        std::lock_guard lock(watch->mutex);
        --watch->cancelsRunning;
        watch->changed.notify_all();
    }).detach();
}

int waitSeconds(int boundSeconds)
{
    return boundSeconds + int(std::chrono::duration_cast<std::chrono::seconds>(kCancelGrace + kGiveUpGrace).count());
}

} // namespace

Calls::Calls(std::shared_ptr<Watch> watch) : m_watch(std::move(watch)) {}

void Calls::begin(int boundSeconds, SQLHSTMT statement)
{
    if (m_watch->givenUp.load(std::memory_order_acquire))
        throw GivenUp{};
    m_watch->boundSeconds.store(boundSeconds, std::memory_order_relaxed);
    m_watch->target.store(statement, std::memory_order_relaxed);
    m_watch->calls.store(++m_calls, std::memory_order_release);
}

bool Calls::leave()
{
    std::uint64_t inCall = m_calls;
    return m_watch->calls.compare_exchange_strong(inCall, ++m_calls, std::memory_order_acq_rel);
}

void Calls::end()
{
    if (!leave())
        throw GivenUp{};
}

bool Calls::cancelled() const
{
    return m_watch->cancelSent.load(std::memory_order_acquire);
}

void Calls::settle()
{
    std::unique_lock lock(m_watch->mutex);
    if (m_watch->cancelsRunning == 0)
        return;
    if (!m_watch->givenUp) {
        // A cancel stuck in the driver is waited for like a call.
        m_watch->boundSeconds.store(1, std::memory_order_relaxed);
        m_watch->target.store(SQL_NULL_HSTMT, std::memory_order_relaxed);
        m_watch->calls.store(++m_calls, std::memory_order_release);
        m_watch->changed.wait(lock, [this] { return m_watch->cancelsRunning == 0 || m_watch->givenUp; });
        // Given up meanwhile, the job ends once its statements are freed.
        leave();
    }
    m_watch->changed.wait(lock, [this] { return m_watch->cancelsRunning == 0; });
}

namespace {

// The caller's side: looks at the job's call in progress until the job
// finishes; sends the cancel and gives up in time. Holds lock.
void watchJob(const std::shared_ptr<Watch> &watch, std::unique_lock<std::mutex> &lock)
{
    std::uint64_t seen = 0; // the call last seen in progress
    Clock::time_point seenSince;
    bool cancelled = false; // whether that call was sent a cancel
    while (!watch->finished) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = now + kLook;
        const std::uint64_t call = watch->calls.load(std::memory_order_acquire);
        const int bound = watch->boundSeconds.load(std::memory_order_relaxed);
        if (call % 2 == 1 && call != seen) {
            seen = call;
            seenSince = now;
            cancelled = false;
        } else if (call % 2 == 1 && bound > 0) {
            const Clock::time_point cancelAt = seenSince + std::chrono::seconds(bound) + kCancelGrace;
            const Clock::time_point giveUpAt = cancelAt + kGiveUpGrace;
            if (!cancelled && now >= cancelAt) {
                cancelled = true;
                watch->cancelSent.store(true, std::memory_order_release);
                const SQLHSTMT target = watch->target.load(std::memory_order_relaxed);
                if (target != SQL_NULL_HSTMT)
                    sendCancel(watch, target);
            }
            if (now >= giveUpAt) {
                if (beforeGiveUp())
                    beforeGiveUp()();
                // A call that has returned meanwhile is the job's: the
                // watch goes on as if it had seen it return.
                std::uint64_t expected = call;
                if (watch->calls.compare_exchange_strong(expected, call | kGivenUpMark, std::memory_order_acq_rel)) {
                    watch->givenUp.store(true, std::memory_order_release);
                    watch->changed.notify_all();
                    const int seconds = waitSeconds(bound);
                    throw ServerSilent(seconds, serverSilentText(seconds));
                }
            } else {
                next = std::min(next, cancelled ? giveUpAt : cancelAt);
            }
        }
        watch->changed.wait_until(lock, next);
    }
}

} // namespace

void holdBeforeGiveUpForTests(std::function<void()> hook)
{
    beforeGiveUp() = std::move(hook);
}

void runBounded(std::function<void(Calls &)> job, std::function<void()> whenGivenUp)
{
    auto watch = std::make_shared<Watch>();
    std::thread([watch, job = std::move(job), whenGivenUp = std::move(whenGivenUp)] {
        std::exception_ptr failure;
        {
            Calls calls(watch);
            try {
                job(calls);
            } catch (const GivenUp &) {
            } catch (...) {
                failure = std::current_exception();
            }
        }
        bool givenUp = false;
        {
            std::lock_guard lock(watch->mutex);
            watch->finished = true;
            watch->failure = failure;
            givenUp = watch->givenUp;
            watch->changed.notify_all();
        }
        // Nobody waits for the job any more: what it leaves of the
        // connection ends here, now that the driver has returned.
        if (givenUp && whenGivenUp) {
            try {
                whenGivenUp();
            } catch (...) {
            }
        }
    }).detach();

    std::unique_lock lock(watch->mutex);
    watchJob(watch, lock);
    if (watch->failure)
        std::rethrow_exception(watch->failure);
}

} // namespace bralvo::data::odbc
