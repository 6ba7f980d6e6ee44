// The ODBC drivers the tests read through, registered once for the whole
// test process in an odbcinst.ini of its own (ODBCSYSINI), before the
// first ODBC call: unixODBC reads the folder once and keeps it, so a
// fixture that pointed it elsewhere later was not heard, and tests passed
// only one to a process.
#pragma once

#include <gtest/gtest.h>

namespace bralvo::test {

// The names the drivers are registered under: the SQLite ODBC driver, and
// PostgreSQL's Unicode and ANSI drivers under the names their package
// gives them.
inline constexpr char kSqliteOdbcDriver[] = "SQLite3 Test";
inline constexpr char kPostgresUnicodeDriver[] = "PostgreSQL Unicode";
inline constexpr char kPostgresAnsiDriver[] = "PostgreSQL ANSI";

// Whether the driver was found and registered; the reason when not.
::testing::AssertionResult odbcDriverRegistered(const char *name);

} // namespace bralvo::test
