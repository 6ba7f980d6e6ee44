// Printer list, default printer and per-printer capabilities from CUPS.
#include "platform/printers/cupsprinters.h"

#include "platform/printers/cupsconnection.h"
#include "platform/printers/cupsjob.h"
#include "platform/printers/papertable.h"

#include <QRegularExpression>

#include <cups/cups.h>

#include <memory>

namespace bralvo::platform {
namespace {

// The server's queues, read over one bounded connection; a server with
// no queue answers "not found", which is an empty list, not a failure.
struct DestList {
    // Declared first, so it is built before the constructor body asks it for its http handle, and
    // it outlives the destructor body that frees the list.
    CupsConnection connection;
    cups_dest_t *dests = nullptr;
    int count = 0;
    DestList()
    {
        count = cupsGetDests2(connection.http(), &dests);
        // Zero queues count as a failure only when the connection went silent or the last status
        // is an error other than not-found. Any non-zero count is kept, whatever the status says.
        if (count == 0 && (connection.silent()
                           || (cupsLastError() > IPP_STATUS_OK_CONFLICTING
                               && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)))
            throw connection.lastError(QString());
    }
    ~DestList() { cupsFreeDests(count, dests); }
    // Not copyable, so the array from cupsGetDests2 has one owner and is freed once.
    DestList(const DestList &) = delete;
    DestList &operator=(const DestList &) = delete;
};

// A null pointer means the caller did not ask why, and the error is dropped.
void keep(std::optional<PrinterError> *failure, const PrinterError &error)
{
    if (failure)
        *failure = error;
}

using InfoPtr = std::unique_ptr<cups_dinfo_t, decltype(&cupsFreeDestInfo)>;

// "iso_a4_210x297mm" -> "A4", "na_letter_8.5x11in" -> "Letter".
QString nameFromKeyword(const QString &keyword)
{
    const QStringList parts = keyword.split(u'_');
    // Only a keyword of three or more parts yields its second part. "manual" or "large-capacity"
    // is taken whole and becomes "Manual" or "Large capacity".
    QString name = parts.size() >= 3 ? parts.at(1) : keyword;
    name.replace(u'-', u' ');
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
}

int binCode(const QString &keyword, int unknownIndex)
{
    static const QList<QPair<QString, int>> known = {
        {"top", 1},      {"bottom", 2},  {"middle", 3},          {"manual", 4},
        {"envelope", 5}, {"tractor", 8}, {"large-capacity", 11}, {"main", 15},
    };
    for (const auto &k : known)
        if (k.first == keyword)
            return k.second;
    // Unknown keywords get 256 plus the caller's running count, so the first two unknown bins
    // become 256 and 257.
    return 256 + unknownIndex;
}

QString localized(http_t *http, cups_dest_t *dest, cups_dinfo_t *info, const char *option,
                  const char *value, const QString &fallback)
{
    const char *text = cupsLocalizeDestValue(http, dest, info, option, value);
    // libcups echoes the keyword when it has no translation.
    if (!text || qstrcmp(text, value) == 0)
        return fallback;
    return QString::fromUtf8(text);
}

// A standard size: "iso_a4_210x297mm", not "custom_..." nor a bare keyword.
bool hasStandardName(const QString &keyword)
{
    // True for "iso_a4_210x297mm"; false for "a4", which has no underscores, and for any "custom_"
    // name.
    return keyword.count(u'_') >= 2 && !keyword.startsWith(QLatin1String("custom_"));
}

// Without a catalogue for the desktop's language (Slovak has none, nor
// C) libcups names even A4 by its dimensions; the size's own name is the
// one users look for.
QString paperName(const char *localized, const QString &keyword)
{
    static const QRegularExpression bareSize(QStringLiteral("^[0-9.,]+ *x *[0-9.,]+ *(mm|in)$"));
    const QString text = localized ? QString::fromUtf8(localized) : QString();
    // So "210 x 297 mm" from libcups becomes "A4" for "iso_a4_210x297mm", while a custom size
    // keeps its dimension text. No text at all falls back to the keyword's name.
    if (text.isEmpty() || (hasStandardName(keyword) && bareSize.match(text).hasMatch()))
        return nameFromKeyword(keyword);
    return text;
}

CupsPaper paperFrom(http_t *http, cups_dest_t *dest, cups_dinfo_t *info, cups_size_t &size, int &nextCustom)
{
    CupsPaper p;
    p.media = QString::fromUtf8(size.media);
    p.name = paperName(cupsLocalizeDestMedia(http, dest, info, 0, &size), p.media);
    // cups_size_t holds hundredths of a millimetre: a width of 21000 becomes 210 mm.
    p.width = size.width / 100.0;
    p.height = size.length / 100.0;
    p.left = size.left / 100.0;
    p.right = size.right / 100.0;
    p.top = size.top / 100.0;
    p.bottom = size.bottom / 100.0;
    p.code = paperCodeForSize(p.width, p.height);
    // A size the paper table gives no code for takes the next number from nextCustom, which
    // readPapers starts at kCustomPaper + 1, so such sizes are numbered in server order.
    if (p.code == 0)
        p.code = nextCustom++;
    return p;
}

void readPapers(http_t *http, cups_dest_t *dest, cups_dinfo_t *info, CupsPrinterInfo &out)
{
    int nextCustom = kCustomPaper + 1;
    const int count = cupsGetDestMediaCount(http, dest, info, 0);
    for (int i = 0; i < count; ++i) {
        cups_size_t size;
        // A size the server fails to give is skipped, so an index into papers need not equal the
        // server's index.
        if (cupsGetDestMediaByIndex(http, dest, info, i, 0, &size))
            out.papers.append(paperFrom(http, dest, info, size, nextCustom));
    }
    ipp_attribute_t *def = cupsFindDestDefault(http, dest, info, "media");
    const QString media = def ? QString::fromUtf8(ippGetString(def, 0, nullptr)) : QString();
    // There is no break, so when several papers share the default media name the last one wins.
    // With no match the first paper is used, and -1 remains only for an empty list.
    for (int i = 0; i < out.papers.size(); ++i)
        if (out.papers.at(i).media == media)
            out.defaultPaper = i;
    if (out.defaultPaper < 0 && !out.papers.isEmpty())
        out.defaultPaper = 0;
}

void readBins(http_t *http, cups_dest_t *dest, cups_dinfo_t *info, CupsPrinterInfo &out)
{
    ipp_attribute_t *a = cupsFindDestSupported(http, dest, info, "media-source");
    int unknown = 0;
    // unknown grows only when binCode used it, so unknown bins are numbered without gaps. Null
    // values and "auto" are skipped.
    for (int i = 0; a && i < ippGetCount(a); ++i) {
        const char *value = ippGetString(a, i, nullptr);
        const QString keyword = QString::fromUtf8(value);
        if (!value || keyword == u"auto")
            continue;
        const int code = binCode(keyword, unknown);
        if (code >= 256)
            ++unknown;
        out.bins.append({localized(http, dest, info, "media-source", value, nameFromKeyword(keyword)),
                         keyword, code});
    }
}

void readResolutionSidesAndOrientation(http_t *http, cups_dest_t *dest, cups_dinfo_t *info, CupsPrinterInfo &out)
{
    ipp_attribute_t *r = cupsFindDestDefault(http, dest, info, "printer-resolution");
    if (r && ippGetValueTag(r) == IPP_TAG_RESOLUTION) {
        int y = 0;
        ipp_res_t units;
        const int x = ippGetResolution(r, 0, &y, &units);
        // Dots per centimetre are turned into dots per inch: 236 becomes 599 after rounding.
        // Without a resolution default, dpi keeps the struct's 600 by 600.
        const double f = units == IPP_RES_PER_CM ? 2.54 : 1.0;
        out.dpi = QPoint(qRound(x * f), qRound(y * f));
    }
    // Only the long-edge two-sided value is checked.
    out.duplex = cupsCheckDestSupported(http, dest, info, CUPS_SIDES,
                                        CUPS_SIDES_TWO_SIDED_PORTRAIT);
    ipp_attribute_t *o = cupsFindDestDefault(http, dest, info, CUPS_ORIENTATION);
    // A missing or non-enum default counts as portrait, so landscape stays false.
    const int orientation = o && ippGetValueTag(o) == IPP_TAG_ENUM ? ippGetInteger(o, 0) : IPP_ORIENT_PORTRAIT;
    out.landscape = orientation == IPP_ORIENT_LANDSCAPE || orientation == IPP_ORIENT_REVERSE_LANDSCAPE;
}

} // namespace

const CupsPaper *CupsPrinterInfo::paper(int code) const
{
    // A linear search in which the first match wins. The pointer points into papers and is only
    // good while that list is unchanged.
    for (const CupsPaper &p : papers)
        if (p.code == code)
            return &p;
    return nullptr;
}

const CupsBin *CupsPrinterInfo::bin(int code) const
{
    for (const CupsBin &b : bins)
        if (b.code == code)
            return &b;
    return nullptr;
}

QStringList cupsPrinterNames(std::optional<PrinterError> *failure)
{
    QStringList names;
    try {
        DestList list;
        for (int i = 0; i < list.count; ++i)
            if (!list.dests[i].instance && !names.contains(QString::fromUtf8(list.dests[i].name)))
                names.append(QString::fromUtf8(list.dests[i].name));
    } catch (const PrinterError &e) {
        // Only DestList's constructor throws here, so on failure the list is empty.
        keep(failure, e);
    }
    return names;
}

QString cupsDefaultPrinter()
{
    try {
        DestList list;
        // A null name asks cupsGetDest for the default among the fetched queues.
        cups_dest_t *dest = cupsGetDest(nullptr, nullptr, list.count, list.dests);
        return dest ? QString::fromUtf8(dest->name) : QString();
    } catch (const PrinterError &) {
        return QString();
    }
}

std::optional<CupsPrinterInfo> cupsPrinterInfo(const QString &name,
                                               std::optional<PrinterError> *failure)
{
    try {
        DestList list;
        http_t *http = list.connection.http();
        const QByteArray utf8 = name.toUtf8();
        cups_dest_t *dest = cupsGetDest(utf8.constData(), nullptr, list.count, list.dests);
        // An unknown name becomes NoSuchPrinter with the server's name, and is caught below like
        // any other failure.
        if (!dest)
            throw PrinterError(PrinterError::Kind::NoSuchPrinter, name, printServerName());
        InfoPtr info(cupsCopyDestInfo(http, dest), &cupsFreeDestInfo);
        // A connection that went silent during the copy also fails, even when partial info came
        // back.
        if (!info || list.connection.silent())
            throw list.connection.lastError(name);
        CupsPrinterInfo out;
        out.name = QString::fromUtf8(dest->name);
        readPapers(http, dest, info.get(), out);
        readBins(http, dest, info.get(), out);
        readResolutionSidesAndOrientation(http, dest, info.get(), out);
        // The read functions ignore errors from their own queries, so the connection is checked
        // again. A silence during them discards the whole result rather than returning partial
        // lists.
        if (list.connection.silent())
            throw list.connection.lastError(name);
        return out;
    } catch (const PrinterError &e) {
        keep(failure, e);
        return std::nullopt;
    }
}

} // namespace bralvo::platform
