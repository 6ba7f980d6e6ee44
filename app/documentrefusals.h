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

// Asks whether a receipt prints, and with which kept texts cut, as
// printdecision.h PlanPrint rules with the receipt as the only layout:
// true at once where every text fits; where only texts the receipt
// keeps (KeptByReceipt) do not, each cut where it prints, the question
// (UI text 751, 752 or 758 for each, 755 where a firm's or user's text
// is cut, 756 where a customer's is, then 757): Yes gives true with
// `cuts` (bracketed name -> the text to print instead), No false; else
// the warning naming the plan's texts (UI text 740, then
// DocumentOverflowLine of each) and false. The stored rows stay.
bool AskReceiptPrint(report::TrpReport &report, const DocumentValue &value, bool asked, TextCuts &cuts);

} // namespace bralvo::app
