// The typed texts a report's boxes do not show whole, found by one scan
// for every document: the bill's layouts, the receipts and the lists.
// Where a box prints several texts ("[db_firma_psc] [db_firma_mesto]"),
// the one to shorten is named (printedboxes.h PartToShortenIn), with what
// prints of it cut after its last whole word (CutAtWords).
#pragma once

#include "app/printing/printedboxes.h"
#include "app/printing/printedfields.h"
#include "platform/variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>

namespace bralvo::report {
class TrpReport;
}

namespace bralvo::app {

struct BillPrintData;

struct TextOverflow {
    QString name;        // its part's name in the scan (TypedPart)
    QString text;        // the text as printed, before any cut
    int characters = 0;  // what prints of it (CutAtWords)
    int rows = 0;        // rows of its box; of a growing box, the most it may take
    TypedField field;    // where it is typed
};

// The overflow of that name in the list, or its end.
template <typename List>
auto FindNamed(List &list, const QString &name)
{
    return std::find_if(list.begin(), list.end(), [&name](const auto &o) { return o.name == name; });
}

// Keeps, for each name, the overflow that prints the least of it (the
// earlier on a tie).
template <typename Overflow>
void KeepLeast(QList<Overflow> &found, const Overflow &overflow)
{
    const auto same = FindNamed(found, overflow.name);
    if (same == found.end())
        found.append(overflow);
    else if (overflow.characters < same->characters)
        *same = overflow;
}

// How the scan reads a report: its boxes (a bill's keep their size; a
// receipt's or list's may grow in their page's room), the texts it
// measures (value: false for a name it leaves out, which leaves out the
// box), the field each is typed in, and the parts a printed text is
// shortened by (split: the lists' customer "name - IČO" into both).
struct TextScan {
    DocumentKind kind = DocumentKind::List;
    MemoValue value;
    std::function<TypedField(const QString &name)> fieldOf;
    std::function<void(QList<TypedPart> &parts)> split;
};

// Every measured text its box in the report (as loaded) does not show
// whole, in the layout's order, each once (KeepLeast).
QList<TextOverflow> TextOverflows(report::TrpReport &report, const TextScan &scan);

// The scan of a stored bill's typed texts, as BillPrintValue gives them.
QList<TextOverflow> StoredTextOverflows(report::TrpReport &report, const BillPrintData &data);

// The scan of one text of a bill layout, printed by `name` (a box that
// prints other names too is left out).
QList<TextOverflow> BillTextOverflows(report::TrpReport &report, const QString &name, const QString &text);

// The constant symbol as the layout prints it: the text itself where its
// box shows it whole; otherwise, for a text of the program's own list
// (UI texts 270-279 as loaded, or as built in), the symbol alone, the
// figures before " - ". Any other text stays as it is.
QString PrintedConstantSymbol(report::TrpReport &report, const QString &text);

// The document's answer to a bracketed name, as its window gives it to
// the report but without side effects (false: not answered).
using DocumentValue = std::function<bool(const QString &name, platform::Variant &value)>;

// The scan of a receipt or a list: every text with a field
// (DocumentFieldOf); an unanswered name counts as empty.
QList<TextOverflow> DocumentOverflows(report::TrpReport &report, const DocumentValue &value, bool asked = false);

// The texts to print instead of those cut, by bracketed name.
using TextCuts = QHash<QString, QString>;

// What keeps one layout from printing a document whole.
enum class Blocking {
    Nothing,     // it prints every text whole
    KeptOnly,    // only texts the document keeps as issued, and cut they all fit
    Changeable,  // a text the user can still shorten where it is typed
};

// The texts a document keeps as issued, by owner (printedfields.h
// KeptByBill, KeptByReceipt, KeptByList).
using KeptOwner = bool (*)(TextOwner owner);

// What one layout's scan found, and what cutting its kept texts gives.
struct LayoutScan {
    QList<TextOverflow> found;  // each text it cannot show whole
    Blocking blocking = Blocking::Nothing;
    TextCuts cuts;              // KeptOnly: what prints instead
    QList<TextOverflow> told;   // KeptOnly: each cut text once, as stored, with what prints of it
};

// Cuts each text of `left` to what prints of it (into `cuts`, by name)
// and measures again with the cuts so far until nothing overflows: true.
// `told` holds each cut text once, its last cut with the text first
// found. False where a text may not be cut, or where kMostCutRounds
// rounds of cuts leave texts to cut (a cut text is shorter than before,
// so few rounds end them): `cuts` and `told` then hold the cuts made,
// with which `measure` still finds texts that do not fit.
inline constexpr int kMostCutRounds = 16;
template <typename Overflow>
bool CutUntilWhole(QList<Overflow> left, const std::function<QList<Overflow>(const TextCuts &cuts)> &measure,
                   const std::function<bool(const Overflow &o)> &mayCut, TextCuts &cuts, QList<Overflow> &told)
{
    for (int round = 1; !left.isEmpty(); ++round) {
        if (round > kMostCutRounds || !std::all_of(left.cbegin(), left.cend(), mayCut))
            return false;
        for (Overflow o : left) {
            cuts.insert(o.name, o.text.left(o.characters));
            const auto same = FindNamed(told, o.name);
            if (same == told.end()) {
                told.append(o);
            } else {
                o.text = same->text;
                *same = o;
            }
        }
        left = measure(cuts);
    }
    return true;
}

// The layout whose scan found `found`: KeptOnly where it prints with
// every text it keeps cut (CutUntilWhole), else Changeable, no cuts.
LayoutScan ScanLayout(const QList<TextOverflow> &found,
                      const std::function<QList<TextOverflow>(const TextCuts &cuts)> &measure, KeptOwner kept);

// For each cut UI text 752 (a cut after the last whole word) or 758 (a
// cut inside a word), both naming the text, its field, the characters
// that print, its length and the part left out; parted by blank lines.
QString KeptCutLines(const QList<TextOverflow> &cuts);

// UI text `message` with its placeholders filled.
QString FilledText(int message, const QStringList &arguments);

// A text as the messages quote it: its blanks made single, a long one
// ended by "...".
QString QuotedText(const QString &text);

} // namespace bralvo::app
