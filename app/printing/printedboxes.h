// Typed texts the bill prints in boxes of their own (the trade-permit
// line, the invoice line, the firm's and the customer's names and
// addresses, the symbols): how much of a text such a box shows, measured
// as the printed bill lays it out. A page box goes through the engine's
// text layout (the one the preview, printing and the PDF draw with); a
// box that shrinks its text (ShrinkToFit) is measured at its smallest
// size, where a long text still prints whole. A dot-matrix box goes
// through the dot-matrix export's wrapping on its character grid, which
// the preview must show whole as well. A receipt's or a list's box that
// grows with its text is given the room its band has on one page.
#pragma once

#include "app/printing/documents.h"

#include <QList>
#include <QString>

#include <functional>

namespace bralvo::report {
class TrpCustomMemoView;
class TrpReport;
}

namespace bralvo::app {

struct BoxFit {
    bool whole = true;   // the box shows every character of the text
    int rows = 0;        // text rows the box holds
    int characters = 0;  // length of the longest start of the text the box shows whole
};

// How much of text the box shows: a shrinking box at its smallest size;
// with room, a growing one given all the room its band has on one page.
// The box keeps its own text, size and font.
BoxFit FitInBox(report::TrpCustomMemoView &box, const QString &text, bool room = false);

// Where a refusal cuts a text of which a box shows the first `shown`
// characters: between words (separated by blanks), so that deleting the
// selected part leaves no piece of a word to print, and with no blank or
// separator (, ; : - – — / \ or an opening bracket) left hanging at the
// end of what prints: a cut "017 01, P.O.BOX 12," printed before ", Mesto"
// would double the comma.
// What prints: up to the last word shown whole, no blank or separator
// after it counted; where not even the first word is, `shown` less the
// blanks and separators it ends with. Selected from there, Delete
// leaves what prints.
int CutAtWords(const QString &text, int shown);

// True where text.left(characters) ends inside a word: the cut is not at
// the text's end, and what follows it, past any separators, is no blank.
bool CutInsideWord(const QString &text, int characters);

// One text within a memo's printed text.
struct TypedPart {
    QString name;    // its bracketed name
    int start = 0;   // where it starts in the printed text
    int length = 0;
};

// Gives the text printed for a bracketed name and true, or false where
// the name is not one the caller measures.
using MemoValue = std::function<bool(const QString &name, QString &text)>;

// The text as the memo prints it, when `value` answers every bracketed
// name in it (each into `parts`); empty otherwise.
QString MemoTextOf(const report::TrpCustomMemoView &memo, const MemoValue &value, QList<TypedPart> &parts);

// Whether a box shows a text whole, as FitInBox measures it.
using ShowsWhole = std::function<bool(const QString &text)>;
ShowsWhole WholeIn(report::TrpCustomMemoView &box, bool room = false);

// The part a refusal names where a box does not show `printed` whole,
// and how much of it prints with every other part as it is: of several
// ("[db_firma_psc], [db_firma_mesto]") the longest whose shortening alone
// lets the box show the rest whole (a long PSČ, not the town after it),
// else the part the cut falls in (`cut`: what the box shows of it all).
struct PartToShorten {
    int index = 0;  // into parts
    int room = 0;   // characters of it that print with the rest
};
PartToShorten PartToShortenIn(const QString &printed, const QList<TypedPart> &parts, int cut,
                              const ShowsWhole &whole);

// The boxes a receipt's or a list's texts are measured in: visible,
// outside the data bands, keeping their size or growing to their text
// (not stretched to their band). A bill's boxes keep their size.
bool MeasuredBox(const report::TrpCustomMemoView &memo, DocumentKind kind);

} // namespace bralvo::app
