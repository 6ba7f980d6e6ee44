// Why a PostgreSQL server refused a login, as the server's own code
// (SQLSTATE), whatever language the server speaks.
//
// PostgreSQL's ODBC drivers report every failed login as 08001 with the
// words libpq gives them: the server's part comes in the server's
// language (lc_messages), and its code is left out, so a refused password
// cannot be told from a server that could not be reached. The code
// reaches a client only through libpq with its error verbosity raised
// before the connection starts, which the drivers do not do. So, for a
// driver that runs on libpq, the provider logs in once more through that
// same libpq (found through the loaded driver; this layer does not link
// it) with the driver's settings and reads the code from that answer.
// The server sees the failed login twice.
#pragma once

#include "report/data/connectionstring.h"

#include <QString>

namespace bralvo::data::odbc {

// The SQLSTATE of the server's answer to a login with the connection's
// settings (e.g. 28P01 for a refused password), or empty: the connection
// string's driver is not loaded or does not run on libpq, the server
// could not be reached within timeoutSeconds, it took the login, or it
// answered without a code. Blocks for at most timeoutSeconds past name
// resolution.
QString libpqLoginState(const ConnectionString &cs, int timeoutSeconds);

} // namespace bralvo::data::odbc
