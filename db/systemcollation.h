// The "SYSTEM" collation: the program's text order (Slovak, see
// platform/collation.h), case-sensitive and total. SQL selects it
// with "COLLATE SYSTEM". Beside it "CASELESS": texts equal without regard
// to case in every script ("č" = "Č"), where SQLite's NOCASE folds only
// ASCII letters.
#pragma once

#include <QLocale>
#include <QString>

struct sqlite3;

namespace bralvo::db {

// -1, 0 or 1. Texts the collator ranks equal but that differ in their
// code points are ordered by code points, so the order is total and
// consistent and only identical texts compare equal.
int SystemCollate(const QString &a, const QString &b);

// The locale the collation sorts by: Slovak unless set otherwise.
QLocale systemCollationLocale();
// Sorts by another locale from now on (tests, and a program that lets
// the user choose); affects every connection and every other sort of the
// program (platform/collation.h: one collation for all).
void setSystemCollationLocale(const QLocale &locale);

// Registers SystemCollate as "SYSTEM" and the caseless comparison as
// "CASELESS" (both UTF-16) on the connection and returns the library's
// result code (the first that failed).
int registerSystemCollation(sqlite3 *handle);

} // namespace bralvo::db
