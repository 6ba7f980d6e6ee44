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
// it; when it returns, the job makes no further call and frees no handle.
// Those handles are leaked on purpose: the driver may still be inside a
// call on them, and freeing them under it would crash. A connection lost
// this way costs a thread and its handles until the process ends.
//
// A job owns what the driver may still read or write when it is given up
// (parameter and column buffers, results): it captures only values and
// shared pointers, never the caller's locals.
#pragma once

#include "report/data/dataerror.h"

#include <sql.h>

#include <functional>
#include <memory>

namespace bralvo::data::odbc {

// A call outlived its bound and the grace after it; the text says so.
class ServerSilent : public DataError {
public:
    using DataError::DataError;
};

struct Watch;

class Calls {
public:
    explicit Calls(std::shared_ptr<Watch> watch);

    // Runs f, one driver call, within boundSeconds (0: without a bound);
    // statement is where a cancel goes, or null for a call that cannot be
    // cancelled. Once the job is given up no call starts any more.
    template <class F>
    SQLRETURN call(int boundSeconds, SQLHSTMT statement, F &&f)
    {
        begin(boundSeconds, statement);
        const SQLRETURN rc = f();
        end();
        return rc;
    }
    // Whether the watch sent a cancel to the last call: its failure is
    // then the time-out's.
    bool cancelled() const { return m_cancelled; }
    // Waits until no cancel sent to a statement of the job is still in
    // the driver; false when the job was given up (its statements must
    // then not be freed).
    bool settle();

private:
    void begin(int boundSeconds, SQLHSTMT statement);
    void end();

    std::shared_ptr<Watch> m_watch;
    bool m_cancelled = false;
};

// Runs job on a thread of its own and waits for it; rethrows what the
// job threw. Throws ServerSilent when a call of the job was given up.
void runBounded(std::function<void(Calls &)> job);

} // namespace bralvo::data::odbc
