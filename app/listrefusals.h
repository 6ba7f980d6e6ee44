// The refusal of the bill list and the four overviews. Besides the
// texts typed for them (the filters' categories, items and sums) they
// print texts the users and customers windows hold: the firm's, the
// issuer filter's user's name and the customer filter's name with its
// IČO. Shortened to what the list alone shows, such a text could still
// be refused by those windows for another document, so the list tells
// the figure they take: one that prints it whole everywhere.
#pragma once

#include "app/documentrefusals.h"

#include <QList>

namespace bralvo::report {
class TrpReport;
}

namespace bralvo::app {

// The list's DocumentOverflows, each text the windows hold told with
// its figure of documentfields.h KeptTextCuts: the record the texts the
// list knows (value's answers, PrintedKeptTexts), the columns the held
// texts the list cuts, in the windows' order. held is set where that
// figure is not the list's own. The customer of the filter is told as
// its name and its IČO, each that must be shortened; a held text
// KeptTextCuts does not name keeps the list's own figure. Throws
// bralvo::Error when a layout does not load.
QList<DocumentOverflow> ListOverflows(report::TrpReport &report, const DocumentValue &value);

// True when the list shows every such text whole. Otherwise the warning
// (DocumentRefusal of ListOverflows, the document named by the report's
// name) is shown and false is returned: the caller prints nothing.
bool ListPrintsWhole(report::TrpReport &report, const DocumentValue &value);

} // namespace bralvo::app
