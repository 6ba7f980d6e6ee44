// The refusal of the bill list, the four overviews and both receipts:
// they print texts stored elsewhere (the firm's, the customer's, the
// user's, the names the filters chose) and, on a receipt, the number and
// purpose typed at print. Each such text is measured in its box as the
// layout lays it out (printedboxes.h FitInBox): a box of fixed size at
// its smallest type, a box that grows with its text in the room its band
// has on one page beside the page's header and footer. A text no box
// shows whole stops the print before anything is shown, with a warning
// that names it and where it is typed.
#pragma once

#include "app/printedboxes.h"
#include "platform/variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace bralvo::report {
class TrpCustomMemoView;
class TrpReport;
}

namespace bralvo::app {

// The document's answer to a bracketed name, as its window gives it to
// the report but without side effects: sets value and gives true, or
// leaves it untouched and gives false.
using DocumentValue = std::function<bool(const QString &name, platform::Variant &value)>;

// The field a text of these documents is typed in, by its bracketed name
// ("db_ulica": "Ulica" of "firma"). asked: a receipt's number and
// purpose (db_vs1, db_vs2) were typed at print (UI texts 301 and 302),
// not taken from the bill's variable symbol. Empty texts for a name no
// one types (the period's dates, the program's own figures).
TypedField DocumentFieldOf(const QString &name, bool asked = false);

struct DocumentOverflow {
    QString name;        // its bracketed name ("db_ulica")
    QString text;        // the text as printed
    int characters = 0;  // what prints of it: up to the last word shown whole
    int rows = 0;        // rows of its box; of a growing box, the most it may take
    TypedField field;    // where it is typed
    // characters is the figure the users and customers windows take for
    // the text (documentfields.h KeptTextCuts), not this report's own.
    bool held = false;
};

// Every text with a field (DocumentFieldOf) that its box in the report
// (as loaded, not prepared; outside the data bands) does not show whole,
// in the layout's order, each once (where two boxes print it, the one
// that shows less). Where a box prints several texts, it is the one the
// cut falls in. An unanswered name counts as empty.
QList<DocumentOverflow> DocumentOverflows(report::TrpReport &report, const DocumentValue &value, bool asked = false);

// UI text 740 naming the document, then each text (741; 762 for a held
// figure, after 761 where several are held: they hold together) with the
// advice to shorten it where it is typed (742), parted by blank lines.
QString DocumentRefusal(const QString &document, const QList<DocumentOverflow> &overflows);

// True when the report shows every such text whole. Otherwise the
// warning (DocumentRefusal, the document named by the report's name) is
// shown and false is returned: the caller prints nothing.
bool DocumentPrintsWhole(report::TrpReport &report, const DocumentValue &value, bool asked = false);

// True for the texts of the firm, the customer and the issuing user: a
// receipt prints them from the rows its bill was issued with, so
// shortening them where they are typed does not change it (the
// customer's shows once the customer is picked again in the bill and the
// bill is saved).
bool IsKeptByIssuedBill(const TypedField &field);

// Whether a receipt prints, and with which kept texts cut. Where a text
// the user can still change (IsKeptByIssuedBill false) does not fit,
// the warning names those texts alone, with the advice to shorten them
// (DocumentRefusal), and false is returned: they come first. Where only
// kept texts do not fit, each is cut where it prints (CutAtWords),
// again until the report shows every text whole, and the question (UI
// text 751, 752 or 758 for each, 755 where a firm's or user's text is
// cut, 756 where a customer's is, then 757) asks whether to print so:
// Yes returns true with `cuts` (bracketed name -> the text to print
// instead), No false. Otherwise true with no cuts. The stored rows stay
// untouched.
bool DocumentPrintsKeptCut(report::TrpReport &report, const DocumentValue &value, bool asked,
                           QHash<QString, QString> &cuts);

// The boxes DocumentOverflows measures: visible, outside the data bands,
// keeping their size or growing to their text (not stretched to their
// band).
bool DocumentMeasuresBox(const report::TrpCustomMemoView &memo);

// The fit of text in such a box as DocumentOverflows measures it (a
// growing box given all the room its band has on one page), and the
// same measure as a test of whole texts (printedboxes.h ShowsWhole).
// The box keeps its own text, size and font.
BoxFit FitInDocumentBox(report::TrpCustomMemoView &box, const QString &text);
ShowsWhole WholeInDocumentBox(report::TrpCustomMemoView &box);

} // namespace bralvo::app
