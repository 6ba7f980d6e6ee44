// Typed texts the bill prints in boxes of their own (the trade-permit
// line, the invoice line, the firm's and the customer's names and
// addresses): how much of a text such a box shows, measured as the
// printed bill lays it out. A page box goes through the engine's text
// layout (the one the preview, printing and the PDF draw with), a
// dot-matrix box through the dot-matrix export's wrapping on its
// character grid, which the preview must show whole as well. A box
// that cannot hold its text would cut it or run it under the next text:
// the windows refuse such a text where it is typed, and printing
// refuses one that was stored before.
#pragma once

#include <QString>

class QLineEdit;

namespace bralvo::report {
class TrpCustomMemoView;
class TrpReport;
}

namespace bralvo::app {

struct BillPrintData;

struct BoxFit {
    bool whole = true;   // the box shows every character of the text
    int rows = 0;        // text rows the box holds
    int characters = 0;  // length of the longest start of the text the box shows whole
};

// The box of the (not prepared) report that prints `name` alone: a memo
// whose whole text is "[name]", outside the data bands, that does not
// grow with its text. nullptr when there is none.
report::TrpCustomMemoView *PrintedBox(report::TrpReport &report, const QString &name);

// How much of text the box shows. The box keeps its own text.
BoxFit FitInBox(report::TrpCustomMemoView &box, const QString &text);

// The fit of text in the box that prints `name` on the page bill and on
// the dot-matrix bill: the tighter of the two. Whole when neither
// layout has such a box. Installs the engine's text layout when the
// program has not yet done so. Throws bralvo::Error when a layout does
// not load.
BoxFit FitOnPrintedBill(const QString &name, const QString &text);

// UI text 673 (the field's caption, the box's rows, the characters
// that fit, the text's length).
QString PrintedFieldRefusal(const QString &caption, const BoxFit &fit, int length);

// True when the field's text prints whole in the box of `name` on both
// bill layouts. Otherwise the warning of UI text 673 names the field by
// its caption (numberfields.h FieldCaption), the field's tab page is
// shown, the field takes the focus, and false is returned.
bool PrintedFieldFits(QLineEdit &field, const QString &name);

// The first typed text of the bill (as BillPrintValue gives it) that a
// box of the report does not show whole, told by UI text 675 (the text,
// the box's rows, the characters that fit, the text's length); empty
// when every text fits. report is the layout as loaded, not prepared.
QString StoredTextOverflow(report::TrpReport &report, const BillPrintData &data);

} // namespace bralvo::app
