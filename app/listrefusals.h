// The refusal of the bill list and the four overviews. Besides the
// texts typed for them (the filters' categories, items and sums) they
// print texts the users and customers windows hold: the firm's, the
// issuer filter's user's name and the customer filter's name with its
// IČO. Shortened to what the list alone shows, such a text could still
// be refused by its window for another document, and the window would
// refuse the record's other texts too. So where the list cannot print a
// held text whole, it sends the user to that window with every text of
// the record the window would refuse, each with the figure the window
// takes: following it once is enough.
#pragma once

#include "app/textoverflows.h"

#include <QString>

namespace bralvo::report {
class TrpReport;
}

namespace bralvo::app {

// The list's refusal, or an empty text where it prints every text
// whole: UI text 740 naming the document; each text typed for the list
// that it cuts (documentrefusals.h DocumentOverflowLine); then for each
// window that holds a text the list cuts, UI text 743 naming the window
// and, as UI text 744 each, every text of the record (value's answers,
// documentfields.h PrintedHeldTexts) that window would refuse, with its
// figure (HeldTextCuts for billLayout, the one in use). Throws
// bralvo::Error when a layout does not load.
QString ListRefusal(report::TrpReport &report, const DocumentValue &value, const QString &billLayout);

// True when the list shows every such text whole. Otherwise the warning
// (ListRefusal with the bill layout in use) is shown and false is
// returned: the caller prints nothing.
bool ListPrintsWhole(report::TrpReport &report, const DocumentValue &value);

} // namespace bralvo::app
