// The refusal of the bill list, the four overviews and both receipts:
// they print texts stored elsewhere (the firm's, the customer's, the
// user's, the names the filters chose) and, on a receipt, the number and
// purpose typed at print. Each such text is measured in its box as the
// layout lays it out (textoverflows.h DocumentOverflows). A text no box
// shows whole stops the print before anything is shown, with a warning
// that names it and where it is typed, unless the receipt keeps it from
// its bill: then it prints cut after one question.
#pragma once

#include "app/textoverflows.h"

#include <QList>
#include <QString>

namespace bralvo::report {
class TrpReport;
}

namespace bralvo::app {

// One text a document cannot print whole: UI text 741 with the advice to
// shorten it where it is typed (742).
QString DocumentOverflowLine(const TextOverflow &overflow);

// UI text 740 naming the document, then DocumentOverflowLine of each,
// parted by blank lines.
QString DocumentRefusal(const QString &document, const QList<TextOverflow> &overflows);

// Whether a receipt prints, and with which kept texts cut, as
// printdecision.h DecidePrint rules with the receipt as the only layout.
// Where a text the user can still change (KeptByReceipt false) does not
// fit, the warning names those texts alone (DocumentRefusal), and false
// is returned: they come first. Where only kept texts do not fit, each
// is cut where it prints (CutUntilWhole) and the question (UI text 751,
// 752 or 758 for each, 755 where a firm's or user's text is cut, 756
// where a customer's is, then 757) asks whether to print so: Yes returns
// true with `cuts` (bracketed name -> the text to print instead), No
// false. Otherwise true with no cuts. The stored rows stay untouched.
bool DocumentPrintsKeptCut(report::TrpReport &report, const DocumentValue &value, bool asked, TextCuts &cuts);

} // namespace bralvo::app
