#include "report/data/odbcprovider.h"

#include "report/data/dataerror.h"

#include "platform/textcodec.h"

#include <QElapsedTimer>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace bralvo::data {

namespace {

// How long a connection may take to log in, and to answer any other
// request than a statement: ADO's default.
constexpr int kLoginTimeoutSeconds = 15;
// A driver that ignores the query time-out is cancelled this much later.
constexpr int kCancelGraceMs = 1000;

const QString kCommandTimeoutText = QStringLiteral("Command timeout expired");
const QString kLoginTimeoutText = QStringLiteral("Login timeout expired");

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

// A statement handle freed however the caller leaves.
struct Statement {
    SQLHSTMT h = SQL_NULL_HSTMT;
    int timeoutSeconds = 0;
    ~Statement()
    {
        if (h != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
    void check(SQLRETURN rc) const
    {
        if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
            return;
        QString state;
        const QString text = diagnostics(SQL_HANDLE_STMT, h, &state);
        // PostgreSQL's drivers run the query time-out as the server's
        // statement time-out, which ends as a cancelled statement.
        const bool timedOut = state == QLatin1String("HYT00") || state == QLatin1String("HYT01") ||
                              (timeoutSeconds > 0 && state == QLatin1String("57014"));
        throw DataError(timedOut ? kCommandTimeoutText : text);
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

// Cancels the statement from a second thread when the driver lets a call
// run past the query time-out (drivers may ignore the attribute): ODBC
// allows SQLCancel on a statement that another thread is running.
class CancelWatchdog {
public:
    CancelWatchdog(SQLHSTMT statement, int timeoutSeconds)
    {
        if (timeoutSeconds <= 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds) +
                              std::chrono::milliseconds(kCancelGraceMs);
        m_thread = std::thread([this, statement, deadline] {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_until(lock, deadline, [this] { return m_done; }))
                return;
            m_fired = true;
            SQLCancel(statement);
        });
    }
    ~CancelWatchdog() { stop(); }
    CancelWatchdog(const CancelWatchdog &) = delete;
    CancelWatchdog &operator=(const CancelWatchdog &) = delete;

    // True when the watchdog had to cancel the call.
    bool stop()
    {
        if (!m_thread.joinable())
            return false;
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};

// Runs the prepared statement within its time-out.
SQLRETURN executeTimed(const Statement &st)
{
    CancelWatchdog watchdog(st.h, st.timeoutSeconds);
    const SQLRETURN rc = SQLExecute(st.h);
    if (watchdog.stop())
        throw DataError(kCommandTimeoutText);
    return rc;
}

// Narrow text from a driver: UTF-8 when it is valid (what the driver
// manager uses under a UTF-8 locale and PostgreSQL's default client
// encoding), else the program's 8-bit code page.
QString fromNarrow(const QByteArray &bytes)
{
    return platform::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : platform::decodeText(bytes, platform::kWindows1250);
}

// Opening a dataset must not change the database: the driver is told the
// connection only reads (drivers that honour it refuse a write), and a
// transaction of its own is rolled back whatever the statement did.
class ReadOnlyTransaction {
public:
    explicit ReadOnlyTransaction(SQLHDBC dbc) : m_dbc(dbc)
    {
        SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        SQLSetConnectAttrW(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    }
    ~ReadOnlyTransaction()
    {
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLSetConnectAttrW(m_dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_WRITE), 0);
        SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }
    ReadOnlyTransaction(const ReadOnlyTransaction &) = delete;
    ReadOnlyTransaction &operator=(const ReadOnlyTransaction &) = delete;

private:
    SQLHDBC m_dbc;
};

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
    st.check(SQLNumResultCols(st.h, &count));
    QList<ColumnInfo> columns;
    for (SQLUSMALLINT c = 1; c <= count; ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        st.check(SQLDescribeColW(st.h, c, name, 256, &nameLength, &type, &size, &digits, &nullable));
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
        const SQLRETURN rc = SQLGetData(st.h, col, cType, buffer, sizeof buffer, &indicator);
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
        st.check(SQLGetData(st.h, col, SQL_C_SBIGINT, &v, 0, &indicator));
        if (indicator != SQL_NULL_DATA)
            rows.setInteger(c, v);
    } else if (type == ftFloat || type == ftCurrency) {
        double v = 0;
        st.check(SQLGetData(st.h, col, SQL_C_DOUBLE, &v, 0, &indicator));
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

struct OdbcProvider::Impl {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    // The driver refused wide text: parameters and text columns go narrow.
    bool narrowText = false;

    void statement(Statement &st, int timeoutSeconds)
    {
        if (!connected)
            throw DataError(QStringLiteral("Connection is not open"));
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st.h)))
            throw DataError(diagnostics(SQL_HANDLE_DBC, dbc));
        if (timeoutSeconds > 0) {
            st.timeoutSeconds = timeoutSeconds;
            SQLSetStmtAttr(st.h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeoutSeconds)), 0);
        }
    }

    void run(Statement &st, const QString &text, const Command &command, std::vector<BoundValue> &buffers)
    {
        statement(st, command.timeoutSeconds);
        st.check(SQLPrepareW(st.h, const_cast<SQLWCHAR *>(wide(text)), SQL_NTS));
        const bool wideBound = bindAll(st, command, buffers, narrowText);
        SQLRETURN rc = executeTimed(st);
        // The driver refused the wide parameters before running anything.
        if (rc == SQL_ERROR && wideBound && refusesCType(st.state())) {
            narrowText = true;
            SQLFreeStmt(st.h, SQL_RESET_PARAMS);
            bindAll(st, command, buffers, true);
            rc = executeTimed(st);
        }
        st.check(rc);
    }

    std::unique_ptr<RowSet> fetchAll(Statement &st)
    {
        auto rows = std::make_unique<RowSet>(describeColumns(st));
        SQLRETURN rc;
        while ((rc = SQLFetch(st.h)) != SQL_NO_DATA) {
            st.check(rc);
            rows->appendRow();
            for (int c = 0; c < rows->columnCount(); ++c)
                readCell(st, SQLUSMALLINT(c + 1), rows->columns().at(c).type, *rows, narrowText);
        }
        return rows;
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
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m->env)))
        throw DataError(QStringLiteral("The ODBC driver manager cannot be used"));
    SQLSetEnvAttr(m->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m->env, &m->dbc);
    // Without these a server that accepts the connection and never
    // answers holds the program for good.
    const auto timeout = reinterpret_cast<SQLPOINTER>(SQLULEN(kLoginTimeoutSeconds));
    SQLSetConnectAttrW(m->dbc, SQL_ATTR_LOGIN_TIMEOUT, timeout, 0);
    SQLSetConnectAttrW(m->dbc, SQL_ATTR_CONNECTION_TIMEOUT, timeout, 0);
    const QString text = cs.odbcText();
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    QElapsedTimer clock;
    clock.start();
    const SQLRETURN rc = SQLDriverConnectW(m->dbc, nullptr, const_cast<SQLWCHAR *>(wide(text)), SQL_NTS, out, 1024,
                                           &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        QString state;
        QString error = diagnostics(SQL_HANDLE_DBC, m->dbc, &state);
        // Drivers report the time-out in their own words (PostgreSQL's as
        // a failed connection).
        if (state == QLatin1String("HYT00") || state == QLatin1String("HYT01") ||
            clock.elapsed() >= kLoginTimeoutSeconds * 1000 - 500)
            error = kLoginTimeoutText + QStringLiteral(" (%1 s)\n").arg(kLoginTimeoutSeconds) + error;
        close();
        throw DataError(error);
    }
    m->narrowText = false;
    m->connected = true;
}

void OdbcProvider::close()
{
    if (m->connected)
        SQLDisconnect(m->dbc);
    m->connected = false;
    if (m->dbc != SQL_NULL_HDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, m->dbc);
    if (m->env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m->env);
    m->dbc = SQL_NULL_HDBC;
    m->env = SQL_NULL_HENV;
}

std::unique_ptr<RowSet> OdbcProvider::query(const Command &command)
{
    if (!m->connected)
        throw DataError(QStringLiteral("Connection is not open"));
    ReadOnlyTransaction readOnly(m->dbc);
    Statement st;
    std::vector<BoundValue> buffers;
    m->run(st, command.sql.withPlainMarks(), command, buffers);
    // A statement without a result is no query; what it did is rolled back.
    SQLSMALLINT columns = 0;
    st.check(SQLNumResultCols(st.h, &columns));
    if (columns == 0)
        throw readOnlyError();
    return m->fetchAll(st);
}

qint64 OdbcProvider::execute(const Command &command)
{
    Statement st;
    std::vector<BoundValue> buffers;
    m->run(st, command.sql.withPlainMarks(), command, buffers);
    SQLLEN count = 0;
    SQLRowCount(st.h, &count);
    return count;
}

QList<ColumnInfo> OdbcProvider::describe(const Command &command)
{
    Statement st;
    m->statement(st, command.timeoutSeconds);
    const QString text = command.sql.withPlainMarks();
    st.check(SQLPrepareW(st.h, const_cast<SQLWCHAR *>(wide(text)), SQL_NTS));
    std::vector<BoundValue> buffers;
    bindAll(st, command, buffers, m->narrowText);
    return describeColumns(st);
}

QList<ColumnInfo> OdbcProvider::tableColumns(const QString &table)
{
    Command command;
    command.sql = parseSqlParams(QStringLiteral("SELECT * FROM ") + quoteName(table));
    return describe(command);
}

QList<TableName> OdbcProvider::tables()
{
    Statement st;
    m->statement(st, 0);
    const QString types = QStringLiteral("TABLE,VIEW");
    st.check(SQLTablesW(st.h, nullptr, 0, nullptr, 0, nullptr, 0, const_cast<SQLWCHAR *>(wide(types)), SQL_NTS));
    QList<TableName> out;
    SQLRETURN rc;
    while ((rc = SQLFetch(st.h)) != SQL_NO_DATA) {
        st.check(rc);
        QString schema, name;
        const bool hasSchema = readText(st, 2, m->narrowText, schema);
        readText(st, 3, m->narrowText, name);
        out.append({hasSchema ? schema : QString(), name});
    }
    return out;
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
    Statement st;
    std::vector<BoundValue> buffers;
    m->run(st, QStringLiteral("{call %1(%2)}").arg(name, marks.join(QStringLiteral(", "))), command, buffers);
    return m->fetchAll(st);
}

} // namespace bralvo::data
