// The "SYSTEM" collation over the program's one collation.
#include "db/systemcollation.h"

#include "platform/collation.h"

#include <sqlite3.h>

namespace bralvo::db {

namespace {

int collateCallback(void *, int lengthA, const void *textA, int lengthB, const void *textB)
{
    // SQLite hands UTF-16 in native byte order; lengths are in bytes.
    const QString a = QString::fromRawData(static_cast<const QChar *>(textA), lengthA / 2);
    const QString b = QString::fromRawData(static_cast<const QChar *>(textB), lengthB / 2);
    return SystemCollate(a, b);
}

int caselessCallback(void *, int lengthA, const void *textA, int lengthB, const void *textB)
{
    const QString a = QString::fromRawData(static_cast<const QChar *>(textA), lengthA / 2);
    const QString b = QString::fromRawData(static_cast<const QChar *>(textB), lengthB / 2);
    const int order = a.compare(b, Qt::CaseInsensitive);
    // QString::compare may return any magnitude, so it is clamped to -1, 0 or 1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace

int SystemCollate(const QString &a, const QString &b)
{
    return platform::collateTotally(a, b);
}

QLocale systemCollationLocale()
{
    return platform::collationLocale();
}

void setSystemCollationLocale(const QLocale &locale)
{
    platform::setCollationLocale(locale);
}

int registerSystemCollation(sqlite3 *handle)
{
    // No user data is passed, since both callbacks ignore their first argument. If "SYSTEM" fails,
    // "CASELESS" is not attempted and that failing code is returned; otherwise the code of the
    // second registration is returned.
    const int rc = sqlite3_create_collation(handle, "SYSTEM", SQLITE_UTF16, nullptr, &collateCallback);
    if (rc != SQLITE_OK)
        return rc;
    return sqlite3_create_collation(handle, "CASELESS", SQLITE_UTF16, nullptr, &caselessCallback);
}

} // namespace bralvo::db
