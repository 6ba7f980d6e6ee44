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
    QString document;    // of a held text: the layout's file ("prijmovy_doklad.rpx")
    QString report;      // and its name as the user knows it ("Príjmový doklad")
    QString user;        // of a user's text on a turn of the layout: the user's name
};

// Keeps, for each name, the overflow that prints the least of it (the
// earlier on a tie).
void KeepLeast(QList<TextOverflow> &found, const TextOverflow &overflow);

// How the scan reads a report: its boxes (a bill's keep their size; a
// receipt's or list's may grow in their page's room), the texts it
// measures (value: false for a name it leaves out, which leaves out the
// box), the field each is typed in, and the parts a printed text is
// shortened by (split: the lists' customer "name - IČO" into both).
struct TextScan {
    bool bill = false;
    MemoValue value;
    std::function<TypedField(const QString &name)> fieldOf;
    std::function<void(QList<TypedPart> &parts)> split;
};

// Every measured text that its box in the report (as loaded, not
// prepared) does not show whole, in the layout's order, each once (where
// two boxes print it, the one that shows less).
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
// the report but without side effects: sets value and gives true, or
// leaves it untouched and gives false.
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

// The layout whose scan found `found`: where every overflowing text is
// one it keeps, each is cut to what prints of it, measuring again
// (measure: the overflows with the cuts so far) until nothing overflows
// (KeptOnly). A text it does not keep, or cuts that do not end, leave
// it Changeable with no cuts.
LayoutScan CutUntilWhole(const QList<TextOverflow> &found,
                         const std::function<QList<TextOverflow>(const TextCuts &cuts)> &measure, KeptOwner kept);

// For each cut UI text 752 (a cut after the last whole word) or 758 (a
// cut inside a word), both naming the text, its field, the characters
// that print, its length and the part left out; parted by blank lines.
QString KeptCutLines(const QList<TextOverflow> &cuts);

// A text as the messages quote it: its blanks made single, a long one
// ended by "...".
QString QuotedText(const QString &text);

} // namespace bralvo::app
