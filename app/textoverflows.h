// The typed texts a report's boxes do not show whole, found by one scan
// for every document: the bill's layouts, the receipts and the lists.
// Where a box prints several texts ("[db_firma_psc] [db_firma_mesto]"),
// the one to shorten is named (printedboxes.h PartToShortenIn), with what
// prints of it cut after its last whole word (CutAtWords).
#pragma once

#include "app/printedboxes.h"
#include "app/printedfields.h"
#include "platform/variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace bralvo::report {
class TrpReport;
}

namespace bralvo::app {

struct BillPrintData;

struct TextOverflow {
    QString name;        // its bracketed name ("db_firma_ulica"), or its column
    QString text;        // the text as printed
    int characters = 0;  // what prints of it (CutAtWords)
    int selectFrom = 0;  // where the part to shorten starts (CutAtWords)
    int rows = 0;        // rows of its box; of a growing box, the most it may take
    TypedField field;    // where it is typed
};

// Parts a printed text into the texts it is shortened by: the lists'
// customer "name - IČO" into its name and its IČO. Leaves other parts.
using PartSplit = std::function<void(QList<TypedPart> &parts)>;

// How the scan reads a report: its boxes (a bill's keep their size; a
// receipt's or list's may grow in their page's room), the texts it
// measures (value: false for a name it leaves out, which leaves out the
// box) and the field each is typed in.
struct TextScan {
    bool bill = false;
    MemoValue value;
    std::function<TypedField(const QString &name)> fieldOf;
    PartSplit split;
};

// Every measured text that its box in the report (as loaded, not
// prepared) does not show whole, in the layout's order, each once (where
// two boxes print it, the one that shows less).
QList<TextOverflow> TextOverflows(report::TrpReport &report, const TextScan &scan);

// The scan of a stored bill's typed texts, as BillPrintValue gives them.
QList<TextOverflow> StoredTextOverflows(report::TrpReport &report, const BillPrintData &data);

// The document's answer to a bracketed name, as its window gives it to
// the report but without side effects: sets value and gives true, or
// leaves it untouched and gives false.
using DocumentValue = std::function<bool(const QString &name, platform::Variant &value)>;

// The scan of a receipt or a list: every text with a field
// (DocumentFieldOf); an unanswered name counts as empty.
QList<TextOverflow> DocumentOverflows(report::TrpReport &report, const DocumentValue &value, bool asked = false);

// The texts to print instead of those cut, by bracketed name.
using TextCuts = QHash<QString, QString>;

// Cuts the overflowing texts `kept` allows, each to what prints of it,
// measuring again (measure: the overflows with the cuts so far) until
// nothing overflows. told: each cut text once, as stored, with what
// prints of it at the end. False where a text `kept` does not allow
// overflows, or the cuts do not end; cuts and told are then cleared.
bool CutUntilWhole(const std::function<QList<TextOverflow>(const TextCuts &cuts)> &measure,
                   const std::function<bool(const TextOverflow &)> &kept, TextCuts &cuts,
                   QList<TextOverflow> &told);

// For each cut UI text 752 (a cut after the last whole word) or 758 (a
// cut inside a word), both naming the text, its field, the characters
// that print, its length and the part left out; parted by blank lines.
QString KeptCutLines(const QList<TextOverflow> &cuts);

// A text as the messages quote it: its blanks made single, a long one
// ended by "...".
QString QuotedText(const QString &text);

} // namespace bralvo::app
