// The plan of what a print does with texts that do not fit.
#include "app/printdecision.h"

#include <algorithm>

namespace bralvo::app {

namespace {

// The editor's own field first (one it can shorten), with what both
// layouts print of it.
TextOverflow selectedOf(const QList<TextOverflow> &all)
{
    // Expects all to be non-empty. Among entries with the picked name, the one with the fewest
    // characters wins: a note overflowing at 40 on the page layout and at 24 in cells gives the 24
    // entry.
    const auto own = std::find_if(all.cbegin(), all.cend(),
                                  [](const TextOverflow &o) { return o.field.owner == TextOwner::Bill; });
    TextOverflow pick = own == all.cend() ? all.first() : *own;
    for (const TextOverflow &o : all)
        if (o.name == pick.name && o.characters < pick.characters)
            pick = o;
    return pick;
}

} // namespace

// Checks run in order, so printing the layout in use beats offering the other, and cutting kept
// texts in use beats offering the other with cuts. An absent other layout equals neither Nothing
// nor KeptOnly: inUse KeptOnly then ends at CutInUse, any other blocking at Refuse.
PrintStep DecidePrint(Blocking inUse, std::optional<Blocking> other)
{
    if (inUse == Blocking::Nothing)
        return PrintStep::PrintInUse;
    if (other == Blocking::Nothing)
        return PrintStep::OfferOther;
    if (inUse == Blocking::KeptOnly)
        return PrintStep::CutInUse;
    if (other == Blocking::KeptOnly)
        return PrintStep::OfferOtherCut;
    return PrintStep::Refuse;
}

PrintPlan PlanPrint(const LayoutScan &inUse, const std::optional<LayoutScan> &other, KeptOwner kept)
{
    PrintPlan plan;
    plan.step = DecidePrint(inUse.blocking, other ? std::optional(other->blocking) : std::nullopt);
    QList<TextOverflow> changeable;
    std::copy_if(inUse.found.cbegin(), inUse.found.cend(), std::back_inserter(changeable),
                 [kept](const TextOverflow &o) { return !kept(o.field.owner); });
    // When every overflow is kept, the full list is named instead, so the user still sees what
    // blocks.
    const QList<TextOverflow> changeableFirst = changeable.isEmpty() ? inUse.found : changeable;
    switch (plan.step) {
    case PrintStep::PrintInUse:
        break;
    case PrintStep::OfferOther:
        plan.other = true;
        plan.named = inUse.found;
        plan.selected = selectedOf(inUse.found);
        break;
    case PrintStep::CutInUse:
        plan.cuts = inUse.cuts;
        plan.told = inUse.told;
        break;
    case PrintStep::OfferOtherCut:
        plan.other = true;
        // other has a value here, since OfferOtherCut needs other to equal KeptOnly.
        plan.cuts = other->cuts;
        plan.told = other->told;
        plan.named = changeableFirst;
        plan.selected = selectedOf(changeableFirst);
        break;
    case PrintStep::Refuse:
        plan.named = changeableFirst;
        // The other layout's overflows are added only when none or all of the in-use ones are
        // changeable.
        if (other && (changeable.isEmpty() || changeable.size() == inUse.found.size()))
            plan.namedOther = other->found;
        plan.selected = selectedOf(plan.named + plan.namedOther);
        break;
    }
    return plan;
}

} // namespace bralvo::app
