// The bill's tests that print through a print server of their own: one
// server per suite, started before its first test and stopped after its
// last.
#pragma once

#include "tests/app/billdocumentsfixture.h"
#include "tests/platform/printers/cupstestserver.h"

namespace bralvo::test {

class PrintServerSuite : public BillDocumentsFixture {
protected:
    static void SetUpTestSuite() { s_server = new CupsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    static inline CupsTestServer *s_server = nullptr;
};

} // namespace bralvo::test
