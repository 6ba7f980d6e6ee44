// What a print does where texts do not fit, as a plain function of what
// blocks the layout in use and the other one (a bill's; none for a
// receipt or a list).
#include "app/printdecision.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

namespace bralvo::app {
namespace {

std::string nameOf(Blocking b)
{
    switch (b) {
    case Blocking::Nothing: return "nothing";
    case Blocking::KeptOnly: return "kept only";
    case Blocking::Changeable: return "changeable";
    }
    return "?";
}

std::string nameOf(std::optional<Blocking> b)
{
    return b ? nameOf(*b) : "no other layout";
}

std::string nameOf(PrintStep s)
{
    switch (s) {
    case PrintStep::PrintInUse: return "print in use";
    case PrintStep::OfferOther: return "offer the other";
    case PrintStep::CutInUse: return "cut in use";
    case PrintStep::OfferOtherCut: return "offer the other cut";
    case PrintStep::Refuse: return "refuse";
    }
    return "?";
}

const Blocking kEach[] = {Blocking::Nothing, Blocking::KeptOnly, Blocking::Changeable};
const std::optional<Blocking> kEachOther[] = {std::nullopt, Blocking::Nothing, Blocking::KeptOnly,
                                              Blocking::Changeable};

// Every pairing with its step: the layout in use prints at once where
// nothing blocks it; the other printing everything whole comes before
// any cut; kept texts on the layout in use are cut there, whatever
// blocks the other; a changeable text on the layout in use brings the
// other layout cut where only kept texts block it; else the refusal.
TEST(DecidePrint, EveryPairingOfTheLayoutInUseAndTheOther)
{
    using B = Blocking;
    using S = PrintStep;
    const struct {
        Blocking inUse;
        std::optional<Blocking> other;
        PrintStep step;
    } cases[] = {
        {B::Nothing, std::nullopt, S::PrintInUse},
        {B::Nothing, B::Nothing, S::PrintInUse},
        {B::Nothing, B::KeptOnly, S::PrintInUse},
        {B::Nothing, B::Changeable, S::PrintInUse},
        {B::KeptOnly, std::nullopt, S::CutInUse},
        {B::KeptOnly, B::Nothing, S::OfferOther},
        {B::KeptOnly, B::KeptOnly, S::CutInUse},
        {B::KeptOnly, B::Changeable, S::CutInUse},
        {B::Changeable, std::nullopt, S::Refuse},
        {B::Changeable, B::Nothing, S::OfferOther},
        {B::Changeable, B::KeptOnly, S::OfferOtherCut},
        {B::Changeable, B::Changeable, S::Refuse},
    };
    ASSERT_EQ(std::size(cases), std::size(kEach) * std::size(kEachOther));
    for (const auto &c : cases)
        EXPECT_EQ(nameOf(DecidePrint(c.inUse, c.other)), nameOf(c.step))
            << "in use " << nameOf(c.inUse) << ", other " << nameOf(c.other);
}

// A layout prints after at most one question where nothing or only kept
// texts block it. A step that prints does so on such a layout, the one
// it names; the refusal comes only where neither layout is one, so no
// refusal keeps back a bill that one question would print.
TEST(DecidePrint, OnlyTheRefusalComesWhereNoLayoutPrintsAfterOneQuestion)
{
    const auto printsAfterOneQuestion = [](std::optional<Blocking> b) { return b && *b != Blocking::Changeable; };
    for (const Blocking inUse : kEach)
        for (const std::optional<Blocking> other : kEachOther) {
            SCOPED_TRACE("in use " + nameOf(inUse) + ", other " + nameOf(other));
            const PrintStep step = DecidePrint(inUse, other);
            EXPECT_EQ(step == PrintStep::Refuse, !printsAfterOneQuestion(inUse) && !printsAfterOneQuestion(other))
                << nameOf(step);
            switch (step) {
            case PrintStep::PrintInUse: EXPECT_EQ(inUse, Blocking::Nothing); break;
            case PrintStep::OfferOther: EXPECT_EQ(other, Blocking::Nothing); break;
            case PrintStep::CutInUse: EXPECT_EQ(inUse, Blocking::KeptOnly); break;
            case PrintStep::OfferOtherCut: EXPECT_EQ(other, Blocking::KeptOnly); break;
            case PrintStep::Refuse: break;
            }
        }
}

} // namespace
} // namespace bralvo::app
