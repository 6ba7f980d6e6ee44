// The one decision of what a print does where texts of a document do not
// fit: a bill on the layout in use or the other one, a receipt, a list.
// A plain function of what blocks each layout, so that the rule reads and
// is tested apart from the measuring and the message boxes.
#pragma once

#include <optional>

namespace bralvo::app {

// What keeps one layout from printing a document whole.
enum class Blocking {
    Nothing,     // it prints every text whole
    KeptOnly,    // only texts the document keeps as issued, and cut they all fit
    Changeable,  // a text the user can still shorten where it is typed
};

enum class PrintStep {
    PrintInUse,     // at once, on the layout in use
    OfferOther,     // ask: the other layout prints everything whole
    CutInUse,       // ask: the layout in use, the kept texts cut
    OfferOtherCut,  // ask: the other layout, its kept texts cut
    Refuse,         // name the texts the user must shorten
};

// The layout in use comes first; the other one (a bill's; none for a
// receipt or a list) only where it spares the user a change: printed
// whole it is offered before a cut, cut it is offered only where the
// layout in use needs a text changed. Every step but Refuse prints
// after at most one question.
PrintStep DecidePrint(Blocking inUse, std::optional<Blocking> other = std::nullopt);

} // namespace bralvo::app
