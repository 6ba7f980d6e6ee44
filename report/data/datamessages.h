// The user's texts of the data-access layer's failures that are the
// server's or the clock's rather than the statement's, in the program's
// language (the numbered message table). A driver's own words follow on
// a line of their own when it said anything. Also called on the thread
// of an ODBC job while its caller waits: the tables change only when a
// language is loaded, never while data is read.
#pragma once

#include <QString>

namespace bralvo::data {

// A statement did not finish within its CommandTimeout.
QString commandTimeoutText(int seconds, const QString &driverText = QString());
// The server stopped answering a call for this long past its bound; the
// connection was given up.
QString serverSilentText(int seconds);
// The login did not finish within its time-out.
QString loginTimeoutText(int seconds, const QString &driverText = QString());
// A call on a connection that is not (or no longer) open.
QString connectionNotOpenText();

} // namespace bralvo::data
