// The one plan of what a print does where texts of a document do not
// fit: a bill on the layout in use or the other one, a receipt. A plain
// function of what each layout's one scan found, so that the rule reads
// and is tested apart from the measuring and the message boxes, which
// only render the plan and ask its one question.
#pragma once

#include "app/textoverflows.h"

#include <optional>

namespace bralvo::app {

enum class PrintStep {
    PrintInUse,     // at once, on the layout in use
    OfferOther,     // ask: the other layout prints everything whole
    CutInUse,       // ask: the layout in use, the kept texts cut
    OfferOtherCut,  // ask: the other layout, its kept texts cut
    Refuse,         // name the texts the user must shorten
};

// The layout in use comes first; the other one (a bill's; none for a
// receipt) only where it spares the user a change: printed whole it is
// offered before a cut, cut it is offered only where the layout in use
// needs a text changed. Every step but Refuse prints after at most one
// question.
PrintStep DecidePrint(Blocking inUse, std::optional<Blocking> other = std::nullopt);

struct PrintPlan {
    PrintStep step = PrintStep::PrintInUse;
    bool other = false;             // what prints is the other layout
    TextCuts cuts;                  // the kept texts cut on the layout that prints
    QList<TextOverflow> told;       // those cuts as the question tells them
    QList<TextOverflow> named;      // the texts named on the layout in use
    QList<TextOverflow> namedOther; // and on the other one (a refusal's)
    // Shown selected after a No or a refusal: the editor's own field
    // first, with the least either layout prints of it.
    std::optional<TextOverflow> selected;
};

// The plan for what the scans found (DecidePrint of their blocking):
// the offer of the other layout names every text of the layout in use;
// the other layout cut, and a refusal, name the texts the user can
// change on the layout in use (those `kept` does not keep), or every
// text where it has none; a refusal names the other layout's texts too,
// unless the layout in use has kept texts beside the changeable ones:
// once those are shortened, the kept ones print cut after one question.
PrintPlan PlanPrint(const LayoutScan &inUse, const std::optional<LayoutScan> &other, KeptOwner kept);

} // namespace bralvo::app
