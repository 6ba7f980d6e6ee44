// The decision of what a print does with texts that do not fit.
#include "app/printdecision.h"

namespace bralvo::app {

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

} // namespace bralvo::app
