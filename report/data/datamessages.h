// The user's texts of the data-access layer's failures, in the program's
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
// connection is being given up (it ends once the driver lets go of the
// call). For a statement that may write, whether it took effect is not
// known.
QString serverSilentText(int seconds);
QString serverSilentWriteText(int seconds);
// The login did not finish within its time-out.
QString loginTimeoutText(int seconds, const QString &driverText = QString());
// A call on a connection that is not (or no longer) open.
QString connectionNotOpenText();

// What failed, followed by the driver's words: the server could not be
// reached, it refused the login, the driver could not be loaded, a
// statement failed, a request on the connection failed.
QString connectFailedText(const QString &driverText);
QString loginRefusedText(const QString &driverText);
QString driverNotLoadedText(const QString &driverText);
QString statementFailedText(const QString &driverText);
QString requestFailedText(const QString &driverText);

} // namespace bralvo::data
