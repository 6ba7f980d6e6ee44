// The refusals of the bill list, the four overviews and both receipts,
// rendering the plan for their one layout (printdecision.h PlanPrint)
// of the texts their boxes cannot show whole (textoverflows.h
// DocumentOverflows). A receipt cuts the texts it keeps from its bill
// after one question; a list keeps none (KeptByList). A held text the
// list cuts (the firm's, the filters' user and customer with its IČO)
// could still be refused by its window for another document, so the
// list sends the user to that window with every text of the record the
// window would refuse, each with the figure it takes: following it once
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
