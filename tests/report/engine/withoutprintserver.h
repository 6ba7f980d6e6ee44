// The program as it starts while nothing listens at the print server's
// address: the printer list is read afresh against the dead address, and
// forgotten again afterwards so the next test reads the real server.
#pragma once

#include "report/engine/trpprinters.h"
#include "tests/platform/printers/cupstestserver.h"

#include <gtest/gtest.h>

namespace bralvo::test {

class WithoutPrintServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        useCupsServer("127.0.0.1:1");
        report::rpForgetPrinters();
    }
    void TearDown() override
    {
        useCupsServer(QByteArray());
        report::rpForgetPrinters();
    }
};

} // namespace bralvo::test
