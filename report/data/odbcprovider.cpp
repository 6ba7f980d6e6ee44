#include "report/data/odbcprovider.h"

#include "report/data/dataerror.h"
#include "report/data/datamessages.h"
#include "report/data/libpqloginprobe.h"
#include "report/data/odbcboundedcalls.h"

#include "platform/textcodec.h"

#include <QElapsedTimer>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <clocale>
#include <functional>
#include <memory>
#include <vector>

namespace bralvo::data {

namespace {

using odbc::Calls;

// How long a connection may take to log in, and to answer any other
// request than a statement: ADO's default.
constexpr int kConnectionTimeoutSeconds = 15;

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC with UTF-16 wide characters");

const SQLWCHAR *wide(const QString &text)
{
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

// Every diagnostic record of the handle's last call, records 1..n in the
// driver's order; the state is record 1's.
QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, QString *state = nullptr)
{
    QStringList texts;
    for (SQLSMALLINT rec = 1;; ++rec) {
        SQLWCHAR sqlState[6] = {};
        SQLWCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, rec, sqlState, &native, message, 1024, &length)))
            break;
        if (state && rec == 1)
            *state = QString::fromUtf16(reinterpret_cast<const char16_t *>(sqlState), 5);
        texts.append(QString::fromUtf16(reinterpret_cast<const char16_t *>(message), qMin<int>(length, 1023)));
    }
    return texts.isEmpty() ? QStringLiteral("ODBC call failed") : texts.join(u' ');
}

// A statement of a job, freed when the job leaves it, once no cancel is
// in the driver (a job given up leaves it only once the driver has
// returned). Its calls that may wait on the server are bounded by its
// time-out; 0 leaves them without a bound, as CommandTimeout 0 asks.
struct Statement {
    Calls &calls;
    SQLHSTMT h = SQL_NULL_HSTMT;
    int timeoutSeconds = 0;

    explicit Statement(Calls &c) : calls(c) {}
    ~Statement()
    {
        if (h == SQL_NULL_HSTMT)
            return;
        calls.settle();
        SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    template <class F>
    SQLRETURN wait(F &&f) const
    {
        return calls.call(timeoutSeconds, h, std::forward<F>(f));
    }
    void check(SQLRETURN rc) const
    {
        if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
            return;
        QString state;
        const QString text = diagnostics(SQL_HANDLE_STMT, h, &state);
        // PostgreSQL's drivers run the query time-out as the server's
        // statement time-out, which ends as a cancelled statement; a
        // driver that ignored it was cancelled by the watch.
        const bool timedOut = state == QLatin1String("HYT00") || state == QLatin1String("HYT01") ||
                              (timeoutSeconds > 0 && (state == QLatin1String("57014") || calls.cancelled()));
        throw DataError(timedOut ? commandTimeoutText(timeoutSeconds, text) : statementFailedText(text));
    }
    QString state() const
    {
        QString first;
        diagnostics(SQL_HANDLE_STMT, h, &first);
        return first;
    }
};

// A driver built without wide characters refuses SQL_C_WCHAR with one of
// these states (PostgreSQL's ANSI driver: 07006 for columns, HYC00 for
// parameters).
bool refusesCType(const QString &state)
{
    return state == QLatin1String("07006") || state == QLatin1String("HY003") || state == QLatin1String("HYC00");
}

// Narrow text from a driver: UTF-8 when it is valid (what the driver
// manager uses under a UTF-8 locale and PostgreSQL's default client
// encoding), else the program's 8-bit code page.
QString fromNarrow(const QByteArray &bytes)
{
    return platform::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : platform::decodeText(bytes, platform::kWindows1250);
}

// A call on the connection that may wait on the server.
SQLRETURN connectionCall(Calls &calls, const std::function<SQLRETURN()> &f)
{
    return calls.call(kConnectionTimeoutSeconds, SQL_NULL_HSTMT, f);
}

SQLRETURN setConnectionAttribute(Calls &calls, SQLHDBC dbc, SQLINTEGER attribute, SQLULEN value)
{
    return connectionCall(calls, [&] {
        return SQLSetConnectAttrW(dbc, attribute, reinterpret_cast<SQLPOINTER>(value), 0);
    });
}

// Opening a dataset must not change the database: the driver is told the
// connection only reads (drivers that honour it refuse a write), and a
// transaction of its own is rolled back whatever the statement did. A
// failure of the rollback is told unless the read failed first.
template <class F>
void readOnly(Calls &calls, SQLHDBC dbc, F &&read)
{
    setConnectionAttribute(calls, dbc, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
    setConnectionAttribute(calls, dbc, SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_ONLY);
    std::exception_ptr failure;
    try {
        read();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        const SQLRETURN rc = connectionCall(calls, [&] { return SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK); });
        setConnectionAttribute(calls, dbc, SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_WRITE);
        setConnectionAttribute(calls, dbc, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
        if (!SQL_SUCCEEDED(rc) && !failure)
            throw DataError(requestFailedText(diagnostics(SQL_HANDLE_DBC, dbc)));
    } catch (...) {
        if (!failure)
            throw;
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Parameter buffers that must live until the statement has run.
struct BoundValue {
    QString text;
    QByteArray narrow;
    qint64 integer = 0;
    double real = 0;
    SQLLEN indicator = 0;
};

// Text goes in wide, or narrow (UTF-8) to a driver that refused wide
// data; true when any text or Null went in wide.
bool bindAll(const Statement &st, const Command &command, std::vector<BoundValue> &buffers, bool narrow)
{
    bool wideBound = false;
    buffers.clear();
    buffers.resize(size_t(command.sql.uses.size()));
    for (qsizetype i = 0; i < command.sql.uses.size(); ++i) {
        const platform::Variant &v = command.values.value(command.sql.uses.at(i).index, platform::Variant::null());
        BoundValue &b = buffers[size_t(i)];
        const SQLUSMALLINT n = SQLUSMALLINT(i + 1);
        if (v.isNull() || v.isEmpty()) {
            b.indicator = SQL_NULL_DATA;
            wideBound = wideBound || !narrow;
            st.check(SQLBindParameter(st.h, n, SQL_PARAM_INPUT, narrow ? SQL_C_CHAR : SQL_C_WCHAR,
                                      narrow ? SQL_VARCHAR : SQL_WVARCHAR, 1, 0, nullptr, 0, &b.indicator));
        } else if (v.isIntegral() || v.isBoolean()) {
            b.integer = v.isBoolean() ? (v.toBool() ? 1 : 0) : v.toInt64();
            st.check(SQLBindParameter(st.h, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.integer, 0, nullptr));
        } else if (v.isFloat()) {
            b.real = v.toDouble();
            st.check(SQLBindParameter(st.h, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &b.real, 0, nullptr));
        } else if (narrow) {
            b.narrow = v.toString().toUtf8();
            b.indicator = SQLLEN(b.narrow.size());
            st.check(SQLBindParameter(st.h, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                      SQLULEN(qMax<qsizetype>(1, b.narrow.size())), 0, b.narrow.data(),
                                      b.indicator, &b.indicator));
        } else {
            b.text = v.toString();
            b.indicator = SQLLEN(b.text.size() * 2);
            wideBound = true;
            st.check(SQLBindParameter(st.h, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                      SQLULEN(qMax<qsizetype>(1, b.text.size())), 0,
                                      const_cast<SQLWCHAR *>(wide(b.text)), b.indicator, &b.indicator));
        }
    }
    return wideBound;
}

QList<ColumnInfo> describeColumns(const Statement &st)
{
    SQLSMALLINT count = 0;
    st.check(st.wait([&] { return SQLNumResultCols(st.h, &count); }));
    QList<ColumnInfo> columns;
    for (SQLUSMALLINT c = 1; c <= count; ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        st.check(st.wait([&] { return SQLDescribeColW(st.h, c, name, 256, &nameLength, &type, &size, &digits, &nullable); }));
        ColumnInfo info;
        info.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(name), qMin<int>(nameLength, 255));
        info.type = OdbcProvider::fieldTypeOf(type, qint64(size), digits);
        info.size = isTextType(info.type) && !isBlobType(info.type) ? int(size) : 0;
        info.required = nullable == SQL_NO_NULLS;
        columns.append(info);
    }
    return columns;
}

// Reads a text or binary column piece by piece; false for Null. With
// refused given, a driver's refusal of the C type on the first piece
// sets it and gives false instead of throwing.
bool readLong(const Statement &st, SQLUSMALLINT col, SQLSMALLINT cType, QByteArray &out, bool *refused = nullptr)
{
    out.clear();
    char buffer[8192];
    for (bool first = true;; first = false) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = st.wait([&] { return SQLGetData(st.h, col, cType, buffer, sizeof buffer, &indicator); });
        if (rc == SQL_NO_DATA)
            return true;
        if (refused && first && rc == SQL_ERROR && refusesCType(st.state())) {
            *refused = true;
            return false;
        }
        st.check(rc);
        if (indicator == SQL_NULL_DATA)
            return false;
        const qsizetype terminator = cType == SQL_C_WCHAR ? 2 : cType == SQL_C_CHAR ? 1 : 0;
        qsizetype got = (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer))
                            ? qsizetype(sizeof buffer) - terminator
                            : qsizetype(indicator);
        out.append(buffer, got);
        if (rc == SQL_SUCCESS)
            return true;
    }
}

// A decimal read as text with the decimal point of the process's C
// locale (PostgreSQL's drivers write "12,50" under a German or Slovak
// locale) in the "." form the row set reads.
QString withDecimalPoint(QString text)
{
    const char *point = std::localeconv()->decimal_point;
    if (point && *point && qstrcmp(point, ".") != 0)
        text.replace(QString::fromLocal8Bit(point), QStringLiteral("."));
    return text;
}

// A text column, wide where the driver gives wide data; a driver that
// refuses it is read narrow from then on (narrow is the connection's).
bool readText(const Statement &st, SQLUSMALLINT col, bool &narrow, QString &out)
{
    QByteArray bytes;
    if (!narrow) {
        bool refused = false;
        if (readLong(st, col, SQL_C_WCHAR, bytes, &refused)) {
            out = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
            return true;
        }
        if (!refused)
            return false;
        narrow = true;
    }
    if (!readLong(st, col, SQL_C_CHAR, bytes))
        return false;
    out = fromNarrow(bytes);
    return true;
}

void readCell(const Statement &st, SQLUSMALLINT col, TFieldType type, RowSet &rows, bool &narrow)
{
    const int c = col - 1;
    SQLLEN indicator = 0;
    if (isIntegerType(type) || type == ftBoolean) {
        qint64 v = 0;
        st.check(st.wait([&] { return SQLGetData(st.h, col, SQL_C_SBIGINT, &v, 0, &indicator); }));
        if (indicator != SQL_NULL_DATA)
            rows.setInteger(c, v);
    } else if (type == ftFloat || type == ftCurrency) {
        double v = 0;
        st.check(st.wait([&] { return SQLGetData(st.h, col, SQL_C_DOUBLE, &v, 0, &indicator); }));
        if (indicator != SQL_NULL_DATA)
            rows.setReal(c, v);
    } else if ((isBlobType(type) && !isTextType(type)) || type == ftBytes || type == ftVarBytes) {
        // Binary columns as their bytes: read as text they would be lost.
        QByteArray bytes;
        if (readLong(st, col, SQL_C_BINARY, bytes))
            rows.setBytes(c, bytes);
    } else {
        QString text;
        if (readText(st, col, narrow, text))
            rows.setText(c, type == ftBCD || type == ftFMTBcd ? withDecimalPoint(text) : text);
    }
}

} // namespace


namespace {

// The connection's handles and what the driver taught it. A job reaches
// them through a shared pointer of its own, so a job given up never
// points into a provider that is gone.
struct Session {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    // The driver refused wide text: parameters and text columns go narrow.
    bool narrowText = false;
};

void freeHandles(const Session &session)
{
    if (session.dbc != SQL_NULL_HDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, session.dbc);
    if (session.env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, session.env);
}

// The end of a connection given up, once the driver let go of the call:
// what its transaction read or locked is rolled back, and the server's
// session ends with the disconnect. Nobody waits for these calls; each
// fails harmlessly where there is nothing to end.
void endGivenUp(const Session &session)
{
    SQLEndTran(SQL_HANDLE_DBC, session.dbc, SQL_ROLLBACK);
    SQLDisconnect(session.dbc);
    freeHandles(session);
}

// A new statement with its time-out in seconds (0: none).
void allocate(Statement &st, const Session &session, int timeoutSeconds)
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session.dbc, &st.h))) {
        st.h = SQL_NULL_HSTMT;
        throw DataError(requestFailedText(diagnostics(SQL_HANDLE_DBC, session.dbc)));
    }
    st.timeoutSeconds = timeoutSeconds;
    if (timeoutSeconds > 0)
        SQLSetStmtAttr(st.h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeoutSeconds)), 0);
}

void run(Statement &st, Session &session, const QString &text, const Command &command,
         std::vector<BoundValue> &buffers)
{
    allocate(st, session, command.timeoutSeconds);
    st.check(st.wait([&] { return SQLPrepareW(st.h, const_cast<SQLWCHAR *>(wide(text)), SQL_NTS); }));
    const bool wideBound = bindAll(st, command, buffers, session.narrowText);
    SQLRETURN rc = st.wait([&] { return SQLExecute(st.h); });
    // The driver refused the wide parameters before running anything.
    if (rc == SQL_ERROR && wideBound && !st.calls.cancelled() && refusesCType(st.state())) {
        session.narrowText = true;
        SQLFreeStmt(st.h, SQL_RESET_PARAMS);
        bindAll(st, command, buffers, true);
        rc = st.wait([&] { return SQLExecute(st.h); });
    }
    st.check(rc);
}

std::unique_ptr<RowSet> fetchAll(const Statement &st, Session &session)
{
    auto rows = std::make_unique<RowSet>(describeColumns(st));
    SQLRETURN rc;
    while ((rc = st.wait([&] { return SQLFetch(st.h); })) != SQL_NO_DATA) {
        st.check(rc);
        rows->appendRow();
        for (int c = 0; c < rows->columnCount(); ++c)
            readCell(st, SQLUSMALLINT(c + 1), rows->columns().at(c).type, *rows, session.narrowText);
    }
    return rows;
}

// The driver's connection string. PostgreSQL's drivers report booleans as
// text ("1", "0") unless asked for bits; a driver that does not know the
// keyword ignores it, as ODBC has drivers do. A connection string that
// names it (or its short form B9) keeps its own choice, and one that
// names a data source keeps the data source's.
QString driverConnectText(const ConnectionString &cs)
{
    const QString text = cs.odbcText();
    for (const char *own : {"BoolsAsChar", "B9", "DSN", "FILEDSN"})
        if (cs.contains(QLatin1String(own)))
            return text;
    return text + (text.isEmpty() ? QString() : QStringLiteral(";")) + QStringLiteral("BoolsAsChar=0");
}

// How long the server's own answer to a failed login is waited for
// (libpqloginprobe.h): it has just answered the driver.
constexpr int kLoginStateTimeoutSeconds = 5;

// What a login job found.
struct Login {
    bool ok = false;
    QString state;
    QString error;
    qint64 ms = 0;
    // The server's own code for a failed connection, where the driver
    // gave none of its own (libpqloginprobe.h).
    QString serverState;

    bool timedOut() const
    {
        // Drivers report the time-out in their own words (PostgreSQL's as
        // a failed connection).
        return state == QLatin1String("HYT00") || state == QLatin1String("HYT01") ||
               ms >= kConnectionTimeoutSeconds * 1000 - 500;
    }
};

// What failed, told by the login's state or the server's, and by the
// driver's words where neither tells.
QString loginFailureText(const Login &login)
{
    const QString &state = login.state;
    if (login.timedOut())
        return loginTimeoutText(kConnectionTimeoutSeconds, login.error);
    // The driver manager: no such driver or data source (IM002), a
    // driver it cannot load (IM003, or unixODBC's 01000 "Can't open lib").
    if (state.startsWith(QLatin1String("IM")) || login.error.contains(QLatin1String("Can't open lib")))
        return driverNotLoadedText(login.error);
    // Invalid authorization (28000, PostgreSQL's 28P01), from the driver
    // or from the server; an English server's words where the server's
    // code could not be had.
    if (state.startsWith(QLatin1String("28")) || login.serverState.startsWith(QLatin1String("28")) ||
        login.error.contains(QLatin1String("authentication failed")))
        return loginRefusedText(login.error);
    return connectFailedText(login.error);
}

} // namespace

struct OdbcProvider::Impl {
    std::shared_ptr<Session> session; // null while closed
    bool lost = false;

    // Runs job on the open session within its bounds; a call given up
    // loses the connection for good, and the connection ends once the
    // driver lets go of the call. The text of a job that may have
    // written says its outcome is unknown.
    void bounded(std::function<void(Calls &, Session &)> job, bool mayWrite = false)
    {
        if (!session)
            throw DataError(connectionNotOpenText());
        try {
            odbc::runBounded([s = session, job = std::move(job)](Calls &calls) { job(calls, *s); },
                             [s = session] { endGivenUp(*s); });
        } catch (const odbc::ServerSilent &e) {
            lost = true;
            session.reset();
            if (mayWrite)
                throw odbc::ServerSilent(e.seconds(), serverSilentWriteText(e.seconds()));
            throw;
        }
    }
};

OdbcProvider::OdbcProvider() : m(std::make_unique<Impl>()) {}

OdbcProvider::~OdbcProvider()
{
    close();
}

TFieldType OdbcProvider::fieldTypeOf(int sqlType, qint64 size, int digits)
{
    switch (sqlType) {
    case SQL_BIT: return ftBoolean;
    case SQL_TINYINT: case SQL_SMALLINT: return ftSmallint;
    case SQL_INTEGER: return ftInteger;
    case SQL_BIGINT: return ftLargeint;
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: return ftFloat;
    case SQL_NUMERIC: case SQL_DECIMAL: return digits <= 4 && size <= 18 ? ftBCD : ftFMTBcd;
    case SQL_TYPE_DATE: case SQL_DATE: return ftDate;
    case SQL_TYPE_TIME: case SQL_TIME: return ftTime;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return ftDateTime;
    // Text is always fetched as Unicode, so the 8-bit kinds are wide too.
    case SQL_CHAR: case SQL_VARCHAR: case SQL_WCHAR: case SQL_WVARCHAR: return ftWideString;
    case SQL_LONGVARCHAR: case SQL_WLONGVARCHAR: return ftWideMemo;
    case SQL_BINARY: return ftBytes;
    case SQL_VARBINARY: return ftVarBytes;
    case SQL_LONGVARBINARY: return ftBlob;
    case SQL_GUID: return ftGuid;
    default: return ftWideString;
    }
}

void OdbcProvider::open(const ConnectionString &cs)
{
    close();
    auto session = std::make_shared<Session>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &session->env)))
        throw DataError(driverNotLoadedText(QStringLiteral("The ODBC driver manager cannot be used")));
    SQLSetEnvAttr(session->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, session->env, &session->dbc))) {
        session->dbc = SQL_NULL_HDBC;
        freeHandles(*session);
        throw DataError(driverNotLoadedText(QStringLiteral("The ODBC driver manager cannot be used")));
    }
    // The driver's own time-outs, for the drivers that honour them (they
    // then end a silent call with their own words); the bounds of the
    // calls hold whether a driver does or not.
    const auto timeout = reinterpret_cast<SQLPOINTER>(SQLULEN(kConnectionTimeoutSeconds));
    SQLSetConnectAttrW(session->dbc, SQL_ATTR_LOGIN_TIMEOUT, timeout, 0);
    SQLSetConnectAttrW(session->dbc, SQL_ATTR_CONNECTION_TIMEOUT, timeout, 0);
    auto login = std::make_shared<Login>();
    try {
        odbc::runBounded(
            [session, login, cs, text = driverConnectText(cs)](Calls &calls) {
                SQLWCHAR out[1024];
                SQLSMALLINT outLength = 0;
                QElapsedTimer clock;
                clock.start();
                const SQLRETURN rc = calls.call(kConnectionTimeoutSeconds, SQL_NULL_HSTMT, [&] {
                    return SQLDriverConnectW(session->dbc, nullptr, const_cast<SQLWCHAR *>(wide(text)), SQL_NTS, out,
                                             1024, &outLength, SQL_DRIVER_NOPROMPT);
                });
                login->ms = clock.elapsed();
                login->ok = SQL_SUCCEEDED(rc);
                if (login->ok)
                    return;
                login->error = diagnostics(SQL_HANDLE_DBC, session->dbc, &login->state);
                // PostgreSQL's drivers say 08001 for every failure, with
                // the server's words in the server's language; the server
                // tells its code to libpq, while the driver is loaded.
                if (login->state == QLatin1String("08001") && !login->timedOut())
                    calls.call(kLoginStateTimeoutSeconds, SQL_NULL_HSTMT, [&] {
                        login->serverState = odbc::libpqLoginState(cs, kLoginStateTimeoutSeconds);
                        return SQLRETURN(SQL_SUCCESS);
                    });
            },
            // The handles stay with the driver's thread until it returns
            // (odbcboundedcalls.h).
            [session] { endGivenUp(*session); });
    } catch (const odbc::ServerSilent &) {
        throw DataError(loginTimeoutText(kConnectionTimeoutSeconds));
    }
    if (!login->ok) {
        freeHandles(*session);
        throw DataError(loginFailureText(*login));
    }
    m->session = std::move(session);
    m->lost = false;
}

void OdbcProvider::close()
{
    std::shared_ptr<Session> session = std::move(m->session);
    m->session.reset();
    m->lost = false;
    if (!session)
        return;
    try {
        odbc::runBounded(
            [session](Calls &calls) {
                connectionCall(calls, [&] { return SQLDisconnect(session->dbc); });
                freeHandles(*session);
            },
            [session] { endGivenUp(*session); });
    } catch (...) {
        // A server that does not take the goodbye keeps the handles
        // (odbcboundedcalls.h); closing goes on as if it had.
    }
}

bool OdbcProvider::lost() const
{
    return m->lost;
}

std::unique_ptr<RowSet> OdbcProvider::query(const Command &command)
{
    auto rows = std::make_shared<std::unique_ptr<RowSet>>();
    m->bounded([command, rows](Calls &calls, Session &session) {
        readOnly(calls, session.dbc, [&] {
            Statement st(calls);
            std::vector<BoundValue> buffers;
            run(st, session, command.sql.withPlainMarks(), command, buffers);
            // A statement without a result is no query; what it did is
            // rolled back.
            SQLSMALLINT columns = 0;
            st.check(st.wait([&] { return SQLNumResultCols(st.h, &columns); }));
            if (columns == 0)
                throw readOnlyError();
            *rows = fetchAll(st, session);
        });
    });
    return std::move(*rows);
}

qint64 OdbcProvider::execute(const Command &command)
{
    auto count = std::make_shared<qint64>(0);
    m->bounded([command, count](Calls &calls, Session &session) {
        Statement st(calls);
        std::vector<BoundValue> buffers;
        run(st, session, command.sql.withPlainMarks(), command, buffers);
        SQLLEN rows = 0;
        SQLRowCount(st.h, &rows);
        *count = rows;
    }, true);
    return *count;
}

QList<ColumnInfo> OdbcProvider::describe(const Command &command)
{
    auto columns = std::make_shared<QList<ColumnInfo>>();
    m->bounded([command, columns](Calls &calls, Session &session) {
        Statement st(calls);
        allocate(st, session, command.timeoutSeconds);
        const QString text = command.sql.withPlainMarks();
        st.check(st.wait([&] { return SQLPrepareW(st.h, const_cast<SQLWCHAR *>(wide(text)), SQL_NTS); }));
        std::vector<BoundValue> buffers;
        bindAll(st, command, buffers, session.narrowText);
        *columns = describeColumns(st);
    });
    return *columns;
}

QList<ColumnInfo> OdbcProvider::tableColumns(const QString &table)
{
    Command command;
    command.sql = parseSqlParams(QStringLiteral("SELECT * FROM ") + quoteName(table));
    command.timeoutSeconds = kConnectionTimeoutSeconds;
    return describe(command);
}

QList<TableName> OdbcProvider::tables()
{
    auto out = std::make_shared<QList<TableName>>();
    m->bounded([out](Calls &calls, Session &session) {
        Statement st(calls);
        allocate(st, session, kConnectionTimeoutSeconds);
        const QString types = QStringLiteral("TABLE,VIEW");
        st.check(st.wait([&] {
            return SQLTablesW(st.h, nullptr, 0, nullptr, 0, nullptr, 0, const_cast<SQLWCHAR *>(wide(types)), SQL_NTS);
        }));
        SQLRETURN rc;
        while ((rc = st.wait([&] { return SQLFetch(st.h); })) != SQL_NO_DATA) {
            st.check(rc);
            QString schema, name;
            const bool hasSchema = readText(st, 2, session.narrowText, schema);
            readText(st, 3, session.narrowText, name);
            out->append({hasSchema ? schema : QString(), name});
        }
    });
    return *out;
}

std::unique_ptr<RowSet> OdbcProvider::callProcedure(const QString &name, const Command &args)
{
    QStringList marks;
    for (int i = 0; i < args.values.size(); ++i)
        marks.append(QStringLiteral("?"));
    Command command = args;
    command.sql = parseSqlParams(QString());
    for (int i = 0; i < args.values.size(); ++i)
        command.sql.uses.append({0, 0, i});
    const QString text = QStringLiteral("{call %1(%2)}").arg(name, marks.join(QStringLiteral(", ")));
    auto rows = std::make_shared<std::unique_ptr<RowSet>>();
    m->bounded([command, text, rows](Calls &calls, Session &session) {
        Statement st(calls);
        std::vector<BoundValue> buffers;
        run(st, session, text, command, buffers);
        *rows = fetchAll(st, session);
    }, true);
    return std::move(*rows);
}

} // namespace bralvo::data
