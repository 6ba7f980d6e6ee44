// The program's one collation, shared by the database's "SYSTEM"
// collation, the report data's sorts, the Variant and every sorted list.
#include "platform/collation.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <atomic>

namespace bralvo::platform {

namespace {

// The locale is set rarely and read on every comparison: each thread keeps
// its own collators (QCollator is not to be shared between threads) and
// rebuilds them when the locale's generation has moved on.
QMutex localeMutex;
QLocale &currentLocale()
{
    static QLocale locale(QLocale::Slovak, QLocale::Slovakia);
    return locale;
}
std::atomic<unsigned> localeGeneration{1};

struct ThreadCollators {
    unsigned generation = 0;
    QCollator sensitive;
    QCollator insensitive;
};

QCollator makeCollator(const QLocale &locale, Qt::CaseSensitivity caseSensitivity)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(caseSensitivity);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

const QCollator &threadCollator(Qt::CaseSensitivity caseSensitivity)
{
    thread_local ThreadCollators collators;
    const unsigned generation = localeGeneration.load(std::memory_order_acquire);
    if (collators.generation != generation) {
        const QLocale locale = collationLocale();
        collators.sensitive = makeCollator(locale, Qt::CaseSensitive);
        collators.insensitive = makeCollator(locale, Qt::CaseInsensitive);
        collators.generation = generation;
    }
    return caseSensitivity == Qt::CaseSensitive ? collators.sensitive : collators.insensitive;
}

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

QLocale collationLocale()
{
    const QMutexLocker lock(&localeMutex);
    return currentLocale();
}

void setCollationLocale(const QLocale &locale)
{
    {
        const QMutexLocker lock(&localeMutex);
        currentLocale() = locale;
    }
    localeGeneration.fetch_add(1, std::memory_order_acq_rel);
}

int collate(const QString &a, const QString &b, Qt::CaseSensitivity caseSensitivity)
{
    return sign(threadCollator(caseSensitivity).compare(a, b));
}

int collateTotally(const QString &a, const QString &b)
{
    const int result = collate(a, b, Qt::CaseSensitive);
    return result != 0 ? result : sign(QString::compare(a, b, Qt::CaseSensitive));
}

QCollator userCollator(Qt::CaseSensitivity caseSensitivity)
{
    return makeCollator(collationLocale(), caseSensitivity);
}

void sortByUserCollation(QStringList &list, Qt::CaseSensitivity caseSensitivity)
{
    std::stable_sort(list.begin(), list.end(), [caseSensitivity](const QString &a, const QString &b) {
        return collate(a, b, caseSensitivity) < 0;
    });
}

} // namespace bralvo::platform
