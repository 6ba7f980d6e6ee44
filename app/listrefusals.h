// The refusals of the bill list, the four overviews and both receipts.
// They print texts stored elsewhere (the firm's, the customer's, the
// user's, the names the filters chose) and, on a receipt, the number and
// purpose typed at print, each measured in its box as the layout lays it
// out (textoverflows.h DocumentOverflows). The plan for the one layout
// (printdecision.h PlanPrint) stops a print before anything is shown,
// with a warning that names each text and where it is typed, unless a
// receipt keeps the text from its bill: then it prints cut after one
// question. A list keeps nothing (KeptByList). Besides the texts typed
// for a list (the filters' categories, items and sums) it prints texts
// the users and customers windows hold: the firm's, the issuer filter's
// user's name and the customer filter's name with its IČO. Shortened to
// what the list alone shows, such a text could still be refused by its
// window for another document, and the window would refuse the record's
// other texts too. So where the list cannot print a held text whole, it
// sends the user to that window with every text of the record the window
// would refuse, each with the figure the window takes: following it once
// is enough.
#pragma once

#include "app/textoverflows.h"

#include <QString>

namespace bralvo::report {
class TrpReport;
}

namespace bralvo::app {

// Asks whether a receipt prints, and with which kept texts cut, as
// PlanPrint rules with the receipt as the only layout: true at once
// where every text fits; where only texts the receipt keeps
// (KeptByReceipt) do not, each cut where it prints, the question (UI
// text 751, 752 or 758 for each, 755 where a firm's or user's text is
// cut, 756 where a customer's is, then 757): Yes gives true with `cuts`
// (bracketed name -> the text to print instead), No false; else the
// warning naming the plan's texts (UI text 740, then 741 with the advice
// 742 for each) and false. The stored rows stay.
bool AskReceiptPrint(report::TrpReport &report, const DocumentValue &value, bool asked, TextCuts &cuts);

// The list's refusal, or an empty text where it prints every text
// whole: UI text 740 naming the document; each text typed for the list
// that it cuts (741 with 742); then for each window that holds a text
// the list cuts, UI text 743 naming the window and, as UI text 744 each,
// every text of the record (value's answers, documentfields.h
// PrintedHeldTexts) that window would refuse, with its figure
// (HeldTextCuts for billLayout). Throws bralvo::Error when a layout does
// not load.
QString ListRefusal(report::TrpReport &report, const DocumentValue &value, const QString &billLayout);

// True when the list shows every such text whole. Otherwise the warning
// (ListRefusal) is shown and false is returned: the caller prints
// nothing.
bool ListPrintsWhole(report::TrpReport &report, const DocumentValue &value, const QString &billLayout);

} // namespace bralvo::app
