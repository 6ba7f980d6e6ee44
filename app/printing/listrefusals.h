// The refusals of the bill list, the four overviews and both receipts,
// rendering the plan for their one layout (PlanPrint of their
// DocumentOverflows): a receipt cuts the texts it keeps from its bill
// after one question; a list keeps none (KeptByList) and sends the user
// to each window holding a text it cuts with every text of the record
// that window would refuse (PlanListRefusal): following it once does.
#pragma once

#include "app/printing/documents.h"
#include "app/printing/textoverflows.h"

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
// whole, as PlanListRefusal names them for the record of value's answers
// (documentfields.h PrintedHeldTexts) with HeldTextCuts for billLayout:
// UI text 740 naming the document; each text with the list's own figure
// (741 with 742); then for each window UI text 743 naming it and each
// of its texts as UI text 744. Throws bralvo::Error when a layout does
// not load.
QString ListRefusal(report::TrpReport &report, const DocumentValue &value, BillLayout billLayout);

// True when the list shows every such text whole. Otherwise the warning
// (ListRefusal) is shown and false is returned: the caller prints
// nothing.
bool ListPrintsWhole(report::TrpReport &report, const DocumentValue &value, BillLayout billLayout);

} // namespace bralvo::app
