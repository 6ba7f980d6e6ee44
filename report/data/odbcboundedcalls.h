// Calls into an ODBC driver that may wait on a server, each within a
// bound, whatever the driver does with its own time-outs and with cancel
// requests (PostgreSQL's drivers wait on a silent server for good, and
// their cancel waits on the same server).
//
// A job, everything one request of the provider does with the driver,
// runs on a thread of its own while the caller waits. Each call of the
// job that can wait on the server goes through Calls::call with its
// bound. A call still running a second past its bound is sent a cancel
// from a further thread (statements only); one that has not returned
// some seconds later is given up: runBounded throws ServerSilent and the
// caller never touches the job, its thread or the connection's handles
// again. The thread stays in the driver for as long as the driver keeps
// it; when it returns, the job makes no further call of its own, frees
// its statements once no cancel is in the driver any more, and runs its
// whenGivenUp step (the provider's: roll back, disconnect, free the
// connection's handles), so that nothing of the connection outlives the
// driver's return, and the thread ends.
//
// A call that returns just as it is given up is ended by one side only,
// whatever the order: either the job goes on (and runBounded waits for
// it as for any call) or the call is given up and the job makes no
// further call of its own; never both.
//
// A call costs a plain atomic store, a load and a compare-exchange on the
// job's side: the caller's watch looks at the call in progress every
// 200 ms and counts a call's time from when it first saw it, so a bound
// may run up to that much late, and nothing reads a clock or takes a lock
// per call.
//
// A job owns what the driver may still read or write when it is given up
// (parameter and column buffers, results): it captures only values and
// shared pointers, never the caller's locals.
#pragma once

#include "report/data/dataerror.h"

#include <sql.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace bralvo::data::odbc {

// A call outlived its bound and the grace after it, seconds() in all;
// the text says so.
class ServerSilent : public DataError {
public:
    ServerSilent(int seconds, const QString &text) : DataError(text), m_seconds(seconds) {}
    int seconds() const { return m_seconds; }

private:
    int m_seconds;
};

struct Watch;

class Calls {
public:
    explicit Calls(std::shared_ptr<Watch> watch);

    // Runs f, one driver call, within boundSeconds (0: without a bound);
    // statement is where a cancel goes, or null for a call that cannot be
    // cancelled. Once the job is given up no call starts any more, and
    // one that returns ends the job's own work.
    template <class F>
    SQLRETURN call(int boundSeconds, SQLHSTMT statement, F &&f)
    {
        begin(boundSeconds, statement);
        const SQLRETURN rc = f();
        end();
        return rc;
    }
    // Whether the watch sent a cancel to a call of the job: a failure
    // from then on is the time-out's.
    bool cancelled() const;
    // Waits until no cancel sent to a statement of the job is still in
    // the driver, so that its statements may be freed: within a bound
    // while the caller waits, for as long as it takes once the job was
    // given up (nobody waits for it any more).
    void settle();

private:
    void begin(int boundSeconds, SQLHSTMT statement);
    void end();
    // Ends the call in progress unless the watch gave it up first; false
    // when it did.
    bool leave();

    std::shared_ptr<Watch> m_watch;
    std::uint64_t m_calls = 0; // odd while a call is in the driver
};

// Runs job on a thread of its own and waits for it; rethrows what the
// job threw. Throws ServerSilent (the text of a read) when a call of the
// job was given up; whenGivenUp then runs on the job's thread once the
// job has left the driver.
void runBounded(std::function<void(Calls &)> job, std::function<void()> whenGivenUp = {});

// Tests only: hook runs on the caller's thread once the watch has decided
// to give a call up and before it does, so that a test can let the call
// return at that very point. Empty: none.
void holdBeforeGiveUpForTests(std::function<void()> hook);

} // namespace bralvo::data::odbc
