// The two rate sources and their file cache.
#include "services/exchangerates.h"

#include "platform/conversionerror.h"
#include "platform/durablefile.h"
#include "platform/textfile.h"
#include "services/dates.h"
#include "services/download.h"
#include "services/globals.h"
#include "services/numbers.h"
#include "services/progresswindow.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

namespace bralvo::services {

namespace {

// Kept as the text found in the XML; value and amount reach RateResult unparsed.
struct NbsRate {
    QString code;
    QString value;
    QString amount;
};

// validFrom is compared as text with a "yyyy-MM-dd" date, so any other spelling never matches.
struct NbsDay {
    QString validFrom;
    std::vector<NbsRate> rates;
};

// rate -> ccyCode value amount (direct children; others skipped)
NbsRate readRate(QXmlStreamReader &xml)
{
    NbsRate rate;
    // Reads the direct children until the rate's end tag; skipping unknown ones keeps the reader
    // at the right depth for readDay.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"ccyCode")
            rate.code = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == u"value")
            rate.value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == u"amount")
            rate.amount = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            xml.skipCurrentElement();
    }
    return rate;
}

// nbsDailyFxRateList -> validFrom rateList(rate*)
NbsDay readDay(QXmlStreamReader &xml)
{
    NbsDay day;
    // Only rate elements directly inside rateList become rates; anything else, at either level, is
    // skipped.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"validFrom") {
            day.validFrom = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == u"rateList") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"rate")
                    day.rates.push_back(readRate(xml));
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return day;
}

// Every day of the document; none when it is not well-formed XML, as a
// document that fails to load has no elements.
std::vector<NbsDay> readNbsMonth(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    std::vector<NbsDay> days;
    while (!xml.atEnd()) {
        // A day list is taken at whatever depth it appears, not only under the archive root.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"nbsDailyFxRateList")
            days.push_back(readDay(xml));
    }
    // One error anywhere in the document drops every day, including those read before it.
    return xml.hasError() ? std::vector<NbsDay>() : days;
}

// What a server sends in place of the archive (an error or login page in
// HTML, any other text) is not kept: a cached copy would stand for the
// month until it is deleted by hand.
void dropUnlessRateArchive(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    // The root must be the archive element; the rest is read through only to find an XML error
    // further on.
    bool archive = xml.readNextStartElement() && xml.name() == u"nbsFxRateListArchive";
    while (archive && !xml.atEnd())
        xml.readNext();
    archive = archive && !xml.hasError();
    // Closed before the remove, so the open handle is gone when the file is deleted.
    file.close();
    if (!archive)
        QFile::remove(path);
}

// A missing file counts as found with "0" and "0".
std::optional<RateResult> findNbsRate(const QString &path, const QString &isoDate, const QString &code)
{
    // As a missing file gives "0" and "0", GetNbsRate stops at the first month whose file could
    // not be fetched or was dropped; nullopt means only that an existing file lacks that day or
    // code. Codes match regardless of letter case; the first matching day wins.
    if (!QFile::exists(path))
        return RateResult{QStringLiteral("0"), QStringLiteral("0")};
    for (const NbsDay &day : readNbsMonth(path)) {
        if (day.validFrom != isoDate)
            continue;
        for (const NbsRate &rate : day.rates) {
            if (rate.code.compare(code, Qt::CaseInsensitive) == 0)
                return RateResult{rate.value, rate.amount};
        }
    }
    return std::nullopt;
}

// Two-digit year, then two-digit month; GetNbsRate names the month's file "HISL" + key + ".xml".
QString monthKey(const QDate &date)
{
    return date.toString(QStringLiteral("yyMM"));
}

bool isPlainDate(const QString &text)
{
    QDate date;
    return ParseDateCore(text, 0, date) == 0;
}

// Lines as a string list reads them: a final line end adds no empty line.
QStringList splitLines(QString text)
{
    // "a\r\nb\n" gives "a" and "b"; "" and "\n" both give an empty list.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

QStringList fetchCnbList(const QString &date, const QString &baseAddress, const QString &cache)
{
    const QString fileName = date + QStringLiteral(".txt");
    // The list is fetched into the cache, read, and the downloaded file removed; a download that
    // left no file reads as "" and so as no lines.
    DownloadWithWindow(JoinUrl(baseAddress, QStringLiteral("cs/financni_trhy/devizovy_trh/"
                                                           "kurzy_devizoveho_trhu/denni_kurz.txt?date=")
                                                + date),
                       cache, fileName, SmallFileLimits());
    const QStringList lines = splitLines(platform::readTextFile(cache + fileName).value_or(QString()));
    QFile::remove(cache + fileName);
    // The first line names the day the list is valid for; it becomes a
    // file name only when it really is a date.
    const QString validOn = lines.value(0).left(10);
    // Saved only with at least one line besides the header, under the date the list names, which
    // may differ from the date asked for, so a later query for that date finds it in the cache.
    if (lines.size() > 1 && isPlainDate(validOn))
        platform::writeTextFileAtomic(cache + validOn + QStringLiteral(".txt"), lines.join(u'\n') + u'\n');
    return lines;
}

double numberOrZero(const QString &text)
{
    try {
        return ParseNumber(text);
    } catch (const platform::ConversionError &) {
        return 0.0;
    }
}

// The first line containing "|CODE|" decides, the code matched in its exact case. In
// "c0|c1|100|USD|23.5" fields[4] "23.5" becomes the value and fields[2] "100" the amount, provided
// ParseNumber reads both as non-zero; otherwise "0" and "0".
RateResult cnbRateFromList(const QStringList &lines, const QString &code)
{
    const RateResult none{QStringLiteral("0"), QStringLiteral("0")};
    if (lines.size() <= 1)
        return none;
    const QString needle = u'|' + code + u'|';
    for (const QString &line : lines) {
        if (!line.contains(needle))
            continue;
        const QStringList fields = line.split(u'|');
        if (fields.size() < 5 || numberOrZero(fields[4]) == 0 || numberOrZero(fields[2]) == 0)
            return none;
        return RateResult{fields[4], fields[2]};
    }
    return none;
}

} // namespace

QString NbsBaseAddress()
{
    return BaseAddressFromEnvironment("BRALVO_NBS_URL", QStringLiteral("http://www.nbs.sk"));
}

QString CnbBaseAddress()
{
    return BaseAddressFromEnvironment("BRALVO_CNB_URL", QStringLiteral("http://www.cnb.cz"));
}

QString CurrencyCacheFolder()
{
    return DataRoot + QStringLiteral("Data/Currency/");
}

// A malformed date gives a default RateResult, not "0" and "0". The search walks back from the
// date to 14 days earlier, 15 days in all, and ends at the first day found.
RateResult GetNbsRate(const QString &date, const QString &code, const QString &baseAddress)
{
    QDate start;
    if (date.size() != 10 || ParseDateCore(date, 0, start) != 0)
        return {};
    const QString cache = CurrencyCacheFolder();
    platform::makeFoldersDurably(cache);
    const auto fetch = [&](const QString &key) {
        const QString name = QStringLiteral("HISL") + key + QStringLiteral(".xml");
        DownloadWithWindow(JoinUrl(baseAddress, QStringLiteral("KL/ARCHIV/HISL") + key + QStringLiteral(".XML")),
                           cache, name, SmallFileLimits());
        dropUnlessRateArchive(cache + name);
    };
    bool refreshed = false;
    for (QDate current = start; current >= start.addDays(-14); current = current.addDays(-1)) {
        const QString key = monthKey(current);
        const QString file = cache + QStringLiteral("HISL") + key + QStringLiteral(".xml");
        const QString iso = current.toString(QStringLiteral("yyyy-MM-dd"));
        // The first cached file met for a month may predate the wanted day, so after a miss it is
        // downloaded again once; refreshed stops a fresh download for every further day of that
        // month.
        if (!refreshed && QFile::exists(file)) {
            if (std::optional<RateResult> found = findNbsRate(file, iso, code))
                return *found;
            fetch(key);
            if (std::optional<RateResult> found = findNbsRate(file, iso, code))
                return *found;
            refreshed = true;
        }
        if (!QFile::exists(file))
            fetch(key);
        if (std::optional<RateResult> found = findNbsRate(file, iso, code))
            return *found;
        // Starting on the 3rd, the 3rd, 2nd and 1st use one month's file; the reset lets the
        // previous month's cached file get its one refresh as well.
        if (current.day() == 1)
            refreshed = false;  // the day before lies in another month's file
    }
    return {};
}

// Unlike GetNbsRate, a date that does not parse gives "0" and "0", and a day's list in the cache
// is used without any refresh.
RateResult GetCnbRate(const QString &date, const QString &code, const QString &baseAddress)
{
    const QString cache = CurrencyCacheFolder();
    platform::makeFoldersDurably(cache);
    if (!isPlainDate(date))
        return RateResult{QStringLiteral("0"), QStringLiteral("0")};
    const QString cached = cache + date + QStringLiteral(".txt");
    const QStringList lines = QFile::exists(cached)
                                  ? splitLines(platform::readTextFile(cached).value_or(QString()))
                                  : fetchCnbList(date, baseAddress, cache);
    return cnbRateFromList(lines, code);
}

} // namespace bralvo::services
