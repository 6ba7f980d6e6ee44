// A PostgreSQL cluster of the test's own: initdb into a temporary folder,
// the server on a free loopback port with password login, stopped with
// its object. PostgreSQL refuses to run as root, so under root both run
// as the system's "postgres" user. start() returns an empty text or the
// reason the cluster could not start; a test that needs it fails on that.
#pragma once

#include "tests/net/localservers.h"

namespace bralvo::test {

class PostgresCluster : public net::test::LocalServer {
public:
    static constexpr char kUser[] = "bralvo";
    static constexpr char kPassword[] = "Heslo-123";
    static constexpr char kDatabase[] = "kniznica";

    // settings: more server settings ("name=value"), e.g. the language of
    // its messages.
    QString start(const QStringList &settings = {});
    // Runs SQL in kDatabase through psql, outside the layer under test;
    // the error text, empty on success.
    QString exec(const QString &sql);
    // The rows of a query through psql, unaligned, one a line; the error
    // text in place of them when it fails.
    QString rows(const QString &sql);
    // The ODBC connection string for the named driver.
    QString connectionString(const QString &driver) const;

private:
    // Runs psql with the arguments before "-c sql"; its output, and
    // whether it succeeded.
    QString psql(const QStringList &options, const QString &sql, bool *ok);
};

} // namespace bralvo::test
