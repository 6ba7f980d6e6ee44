// The bounds of ODBC calls: a call that returns just as its watch gives it
// up is ended by one side only. Here the driver's call is held by the
// test, so that it returns at the very point the watch has decided to
// give it up, or only after the give-up.
#include "report/data/odbcboundedcalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace bralvo::data::odbc;

namespace {

class Gate {
public:
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // Whether the gate opened within the bound.
    bool wait(std::chrono::seconds bound = std::chrono::seconds(60))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

struct HeldCall {
    Gate driverReturns; // the held call may return
    Gate callLeft;      // the job is past the call
    Gate jobThreadDone; // the job's thread has let go of everything
    std::atomic<int> ends{0};
};

} // namespace

// Closing a connection ends its handles in the job, and a give-up ends
// them once the driver returns. A disconnect that returned just as the
// watch gave it up was ended by both: the handles were freed twice.
TEST(OdbcBoundedCalls, ACallReturningAsItIsGivenUpIsEndedByOneSideOnly)
{
    const struct {
        const char *order;
        bool returnsFirst;
    } cases[] = {
        {"the call returns as the watch gives it up", true},
        {"the call returns after the give-up", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order);
        auto run = std::make_shared<HeldCall>();
        holdBeforeGiveUpForTests([&] {
            if (c.returnsFirst) {
                run->driverReturns.open();
                run->callLeft.wait();
            }
        });
        // Freed with the job's thread's copies of the job.
        std::shared_ptr<int> token(new int(0), [run](int *p) {
            delete p;
            run->jobThreadDone.open();
        });
        bool givenUp = false;
        try {
            runBounded(
                [run, token](Calls &calls) {
                    calls.call(1, SQL_NULL_HSTMT, [&] {
                        run->driverReturns.wait();
                        return SQLRETURN(SQL_SUCCESS);
                    });
                    run->callLeft.open();
                    ++run->ends; // the job's own end of the connection
                },
                [run, token] { ++run->ends; });
        } catch (const ServerSilent &) {
            givenUp = true;
        }
        holdBeforeGiveUpForTests({});
        token.reset();
        run->driverReturns.open();
        ASSERT_TRUE(run->jobThreadDone.wait());
        EXPECT_EQ(givenUp, !c.returnsFirst);
        EXPECT_EQ(run->ends.load(), 1);
    }
}
