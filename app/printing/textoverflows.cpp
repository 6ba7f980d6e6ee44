// The one scan of the typed texts a report cannot show whole.
#include "app/printing/textoverflows.h"

#include "app/printing/billprintvalues.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpreport.h"
#include "services/builtintexts.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <algorithm>

namespace bralvo::app {

namespace {

using report::TrpCustomMemoView;

// The text of the box that overflows, named by the part to shorten.
TextOverflow overflowOf(TrpCustomMemoView &box, const TextScan &scan, const QString &printed,
                        const QList<TypedPart> &parts, const BoxFit &fit)
{
    // Documents other than bills are measured by the flag-true rules. PartToShortenIn picks the
    // typed part and how many characters it may keep, and the suggestion cuts that part's text at
    // words within that room.
    const ShowsWhole whole = WholeIn(box, scan.kind != DocumentKind::Bill);
    const PartToShorten named = PartToShortenIn(printed, parts, fit.characters, whole);
    const TypedPart &part = parts.at(named.index);
    const QString text = printed.mid(part.start, part.length);
    return {part.name, text, CutAtWords(text, named.room), fit.rows, scan.fieldOf(part.name)};
}

} // namespace

QList<TextOverflow> TextOverflows(report::TrpReport &report, const TextScan &scan)
{
    QList<TextOverflow> found;
    for (report::TrpComponent *c : report.AllObjects()) {
        auto *memo = dynamic_cast<TrpCustomMemoView *>(c);
        // Only the memo boxes that MeasuredBox accepts for this kind are scanned. A box whose
        // assembled text is blank is skipped.
        if (!memo || !MeasuredBox(*memo, scan.kind))
            continue;
        QList<TypedPart> parts;
        const QString printed = MemoTextOf(*memo, scan.value, parts);
        if (printed.trimmed().isEmpty())
            continue;
        if (scan.split)
            scan.split(parts);
        // A caption beside a typed text takes its room, but only what
        // the user typed can be shortened.
        parts.removeIf([&scan](const TypedPart &p) { return scan.fieldOf(p.name).caption.isEmpty(); });
        if (parts.isEmpty())
            continue;
        const BoxFit fit = FitInBox(*memo, printed, scan.kind != DocumentKind::Bill);
        if (fit.whole)
            continue;
        KeepLeast(found, overflowOf(*memo, scan, printed, parts, fit));
    }
    return found;
}

QList<TextOverflow> StoredTextOverflows(report::TrpReport &report, const BillPrintData &data)
{
    // Every name is answered, from the stored bill's values at row 0, so each box is measured with
    // the text BillPrintValue gives for it.
    const auto value = [&data](const QString &name, QString &text) {
        platform::Variant value;
        BillPrintValue(data, 0, name, value);
        text = value.toString();
        return true;
    };
    return TextOverflows(report, {DocumentKind::Bill, value, &TypedFieldOf, {}});
}

QList<TextOverflow> BillTextOverflows(report::TrpReport &report, const QString &name, const QString &text)
{
    // Only name is answered, with text; every other name reports no answer.
    const auto value = [&](const QString &asked, QString &printed) {
        printed = text;
        return asked == name;
    };
    return TextOverflows(report, {DocumentKind::Bill, value, &TypedFieldOf, {}});
}

QString PrintedConstantSymbol(report::TrpReport &report, const QString &text)
{
    // A constant symbol that fits is returned as typed. One that does not is compared with
    // messages 270 to 279, in both the loaded and the built-in wording. On an exact match with " -
    // " after its first character, only the trimmed part before the dash is returned, so "X - Y"
    // gives "X"; anything else comes back unchanged.
    if (BillTextOverflows(report, QStringLiteral("db_ks"), text).isEmpty())
        return text;
    for (int number = 270; number <= 279; ++number) {
        const QString listed[] = {services::MessageText(number),
                                  services::StripPercent(services::BuiltInUiText(number))};
        for (const QString &item : listed) {
            const qsizetype dash = item.indexOf(QLatin1String(" - "));
            if (dash > 0 && item == text)
                return text.left(dash).trimmed();
        }
    }
    return text;
}

QList<TextOverflow> DocumentOverflows(report::TrpReport &report, const DocumentValue &value, bool asked)
{
    const auto fieldOf = [asked](const QString &name) { return DocumentFieldOf(name, asked); };
    // A name whose field has no caption reports no answer, so only typed fields are measured. A
    // typed name that value does not answer is measured as empty.
    const auto text = [&](const QString &name, QString &printed) {
        if (fieldOf(name).caption.isEmpty())
            return false;
        platform::Variant answer;
        printed = value(name, answer) ? answer.toString() : QString();
        return true;
    };
    // A receipt's boxes and a list's are measured alike.
    return TextOverflows(report, {DocumentKind::Receipt, text, fieldOf, {}});
}

LayoutScan ScanLayout(const QList<TextOverflow> &found,
                      const std::function<QList<TextOverflow>(const TextCuts &cuts)> &measure, KeptOwner kept)
{
    // No overflow means nothing blocks. Otherwise cuts are tried only on the texts whose owner
    // kept accepts. When those cuts cannot make every box whole, the result is Changeable with no
    // cuts; otherwise it is KeptOnly with the cuts and what was told.
    LayoutScan scan{found, Blocking::Nothing, {}, {}};
    if (found.isEmpty())
        return scan;
    const auto mayCut = [kept](const TextOverflow &o) { return kept(o.field.owner); };
    if (!CutUntilWhole<TextOverflow>(found, measure, mayCut, scan.cuts, scan.told))
        return {found, Blocking::Changeable, {}, {}};
    scan.blocking = Blocking::KeptOnly;
    return scan;
}

QString FilledText(int message, const QStringList &arguments)
{
    return services::FillPlaceholders(services::MessageText(message), arguments);
}

QString QuotedText(const QString &text)
{
    const QString plain = text.simplified();
    // Runs of whitespace become one space. A text over 60 characters keeps its first 57 plus three
    // dots, so 80 characters give 57 + "..." and a quote never exceeds 60.
    return plain.size() > 60 ? plain.left(57) + QStringLiteral("...") : plain;
}

QString KeptCutLines(const QList<TextOverflow> &cuts)
{
    QStringList lines;
    for (const TextOverflow &c : cuts)
        lines << FilledText(CutInsideWord(c.text, c.characters) ? 758 : 752,
                            {QuotedText(c.text), c.field.caption, c.field.where, QString::number(c.characters),
                             QString::number(c.text.size()), QuotedText(c.text.mid(c.characters))});
    // A blank line parts each entry from the next.
    return lines.join(QStringLiteral("\n\n"));
}

} // namespace bralvo::app
