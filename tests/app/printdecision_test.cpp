// What a print does where texts do not fit, as a plain function of what
// each layout's scan found: the layout in use and the other one (a
// bill's; none for a receipt).
#include "app/printdecision.h"

#include <gtest/gtest.h>

#include <QStringList>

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

// A text a layout cannot show whole: what prints of it (characters)
// and its owner.
TextOverflow overflow(const char *name, TextOwner owner, int characters)
{
    TextOverflow o;
    o.name = QString::fromLatin1(name);
    o.text = QString(40, QLatin1Char('x'));
    o.characters = o.selectFrom = characters;
    o.field.owner = owner;
    return o;
}

// The firm's and the user's texts are kept, as a bill keeps them.
bool keptByTheBill(TextOwner owner)
{
    return owner == TextOwner::Firm || owner == TextOwner::User;
}

LayoutScan scanOf(Blocking blocking, const QList<TextOverflow> &found, const TextCuts &cuts = {})
{
    LayoutScan scan;
    scan.blocking = blocking;
    scan.found = found;
    scan.cuts = cuts;
    if (!cuts.isEmpty())
        scan.told = found;
    return scan;
}

QStringList namesOf(const QList<TextOverflow> &list)
{
    QStringList names;
    for (const TextOverflow &o : list)
        names << o.name;
    return names;
}

// The whole plan for every kind of step: which layout prints, with
// which cuts, which texts the question or refusal names on each layout,
// and which the editor selects (its own field first, at the least
// either layout prints of it).
TEST(PlanPrint, TellsTheLayoutTheCutsTheNamedTextsAndTheSelectedField)
{
    using B = Blocking;
    using S = PrintStep;
    const TextOverflow street = overflow("db_firma_ulica", TextOwner::Firm, 30);
    const TextOverflow email = overflow("db_email", TextOwner::User, 20);
    const TextOverflow customer = overflow("db_odberatel_nazov", TextOwner::Customer, 25);
    const TextOverflow formInUse = overflow("db_forma_uhrady", TextOwner::Bill, 12);
    const TextOverflow formOther = overflow("db_forma_uhrady", TextOwner::Bill, 9);
    const TextCuts streetCut{{"db_firma_ulica", "cut street"}}, emailCut{{"db_email", "cut mail"}};
    const struct {
        const char *name;
        LayoutScan inUse;
        std::optional<LayoutScan> other;
        PrintStep step;
        bool printsOther;
        TextCuts cuts;
        QStringList told, named, namedOther;
        const char *selected;  // null: none
        int selectedFrom;
    } cases[] = {
        {"nothing blocks", scanOf(B::Nothing, {}), std::nullopt, S::PrintInUse, false, {}, {}, {}, {}, nullptr, 0},
        {"the other prints whole", scanOf(B::KeptOnly, {street}, streetCut), scanOf(B::Nothing, {}), S::OfferOther,
         true, {}, {}, {"db_firma_ulica"}, {}, "db_firma_ulica", 30},
        {"kept texts cut, one layout", scanOf(B::KeptOnly, {street}, streetCut), std::nullopt, S::CutInUse, false,
         streetCut, {"db_firma_ulica"}, {}, {}, nullptr, 0},
        {"kept texts cut, the other changeable", scanOf(B::KeptOnly, {street}, streetCut),
         scanOf(B::Changeable, {customer}), S::CutInUse, false, streetCut, {"db_firma_ulica"}, {}, {}, nullptr, 0},
        {"the other cut", scanOf(B::Changeable, {street, customer}), scanOf(B::KeptOnly, {email}, emailCut),
         S::OfferOtherCut, true, emailCut, {"db_email"}, {"db_odberatel_nazov"}, {}, "db_odberatel_nazov", 25},
        {"refused, kept beside changeable", scanOf(B::Changeable, {street, customer}),
         scanOf(B::Changeable, {formOther}), S::Refuse, false, {}, {}, {"db_odberatel_nazov"}, {},
         "db_odberatel_nazov", 25},
        {"refused, the bill's own field first", scanOf(B::Changeable, {customer, formInUse}),
         scanOf(B::Changeable, {email, formOther}), S::Refuse, false, {}, {},
         {"db_odberatel_nazov", "db_forma_uhrady"}, {"db_email", "db_forma_uhrady"}, "db_forma_uhrady", 9},
        {"refused, kept texts that do not end", scanOf(B::Changeable, {street, email}), std::nullopt, S::Refuse,
         false, {}, {}, {"db_firma_ulica", "db_email"}, {}, "db_firma_ulica", 30},
        {"refused, one layout", scanOf(B::Changeable, {street, customer}), std::nullopt, S::Refuse, false, {}, {},
         {"db_odberatel_nazov"}, {}, "db_odberatel_nazov", 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PrintPlan plan = PlanPrint(c.inUse, c.other, &keptByTheBill);
        EXPECT_EQ(nameOf(plan.step), nameOf(c.step));
        EXPECT_EQ(plan.other, c.printsOther);
        EXPECT_EQ(plan.cuts, c.cuts);
        EXPECT_EQ(namesOf(plan.told), c.told);
        EXPECT_EQ(namesOf(plan.named), c.named);
        EXPECT_EQ(namesOf(plan.namedOther), c.namedOther);
        ASSERT_EQ(plan.selected.has_value(), c.selected != nullptr);
        if (c.selected) {
            EXPECT_EQ(plan.selected->name, QString::fromLatin1(c.selected));
            EXPECT_EQ(plan.selected->selectFrom, c.selectedFrom);
        }
    }
}

} // namespace
} // namespace bralvo::app
