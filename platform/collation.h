// The order in which the program sorts text: Slovak, the program's own
// language, whatever the system locale (stored lists were ordered by it).
// One collation serves every sort of the program: the database's "SYSTEM"
// collation, the report data's sorts, the Variant's text comparison and
// the sorted name lists. setCollationLocale changes them all at once.
#pragma once

#include <QCollator>
#include <QLocale>
#include <QStringList>

namespace bralvo::platform {

// The locale the program sorts by: Slovak unless set otherwise.
QLocale collationLocale();
// Sorts by another locale from now on (tests, and a program that lets the
// user choose), in every thread.
void setCollationLocale(const QLocale &locale);

// -1, 0 or 1 by the collation with the given case rule.
int collate(const QString &a, const QString &b, Qt::CaseSensitivity caseSensitivity);
// -1, 0 or 1, case-sensitive and total: texts the collation ranks equal
// but that differ in their code points are ordered by code points, so
// only identical texts compare equal.
int collateTotally(const QString &a, const QString &b);

// A collator over collationLocale() with the given case rule, for callers
// that keep one for a while (it does not follow a later change).
QCollator userCollator(Qt::CaseSensitivity caseSensitivity);

// Sorts stably by collate(caseSensitivity).
void sortByUserCollation(QStringList &list, Qt::CaseSensitivity caseSensitivity);

} // namespace bralvo::platform
