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
// How often the waiting caller looks at the call in progress (a call
// that starts is not announced, to keep row fetching cheap).
constexpr auto kLook = std::chrono::milliseconds(200);

// Ends the job's thread once the job was given up.
struct GivenUp {};

} // namespace

// Shared by the caller, the job's thread and the cancel threads; every
// field under mutex.
struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::exception_ptr failure;
    bool givenUp = false;

    // The call in progress.
    bool inCall = false;
    bool bounded = false;
    Clock::time_point cancelAt;
    Clock::time_point giveUpAt;
    int waitSeconds = 0; // the bound and both graces, for the text
    SQLHSTMT target = SQL_NULL_HSTMT;
    bool cancelSent = false;

    int cancelsRunning = 0;

    void startCall(int boundSeconds, SQLHSTMT statement)
    {
        inCall = true;
        bounded = boundSeconds > 0;
        cancelAt = Clock::now() + std::chrono::seconds(boundSeconds) + kCancelGrace;
        giveUpAt = cancelAt + kGiveUpGrace;
        waitSeconds = boundSeconds + int(std::chrono::duration_cast<std::chrono::seconds>(kCancelGrace + kGiveUpGrace).count());
        target = statement;
        cancelSent = false;
    }
};

namespace {

// ODBC allows SQLCancel on a statement another thread is running; the
// job frees no statement while a cancel is in the driver (Calls::settle).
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

} // namespace

Calls::Calls(std::shared_ptr<Watch> watch) : m_watch(std::move(watch)) {}

void Calls::begin(int boundSeconds, SQLHSTMT statement)
{
    std::lock_guard lock(m_watch->mutex);
    if (m_watch->givenUp)
        throw GivenUp{};
    m_watch->startCall(boundSeconds, statement);
}

void Calls::end()
{
    std::lock_guard lock(m_watch->mutex);
    m_watch->inCall = false;
    m_watch->target = SQL_NULL_HSTMT;
    m_cancelled = m_watch->cancelSent;
    if (m_watch->givenUp)
        throw GivenUp{};
}

bool Calls::settle()
{
    std::unique_lock lock(m_watch->mutex);
    if (m_watch->cancelsRunning > 0 && !m_watch->givenUp) {
        // A cancel stuck in the driver is waited for like a call.
        m_watch->startCall(1, SQL_NULL_HSTMT);
        m_watch->changed.wait(lock, [this] { return m_watch->cancelsRunning == 0 || m_watch->givenUp; });
        m_watch->inCall = false;
    }
    return !m_watch->givenUp;
}

void runBounded(std::function<void(Calls &)> job)
{
    auto watch = std::make_shared<Watch>();
    std::thread([watch, job = std::move(job)] {
        std::exception_ptr failure;
        Calls calls(watch);
        try {
            job(calls);
        } catch (const GivenUp &) {
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(watch->mutex);
        watch->finished = true;
        watch->failure = failure;
        watch->changed.notify_all();
    }).detach();

    std::unique_lock lock(watch->mutex);
    while (!watch->finished) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = now + kLook;
        if (watch->inCall && watch->bounded) {
            if (!watch->cancelSent && now >= watch->cancelAt) {
                watch->cancelSent = true;
                if (watch->target != SQL_NULL_HSTMT)
                    sendCancel(watch, watch->target);
            }
            if (now >= watch->giveUpAt) {
                watch->givenUp = true;
                throw ServerSilent(serverSilentText(watch->waitSeconds));
            }
            next = std::min(next, watch->cancelSent ? watch->giveUpAt : watch->cancelAt);
        }
        watch->changed.wait_until(lock, next);
    }
    if (watch->failure)
        std::rethrow_exception(watch->failure);
}

} // namespace bralvo::data::odbc
