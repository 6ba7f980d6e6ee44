// What a print does where texts do not fit, as a plain function of what
// each layout's scan found: the layout in use and the other one (a
// bill's; none for a receipt).
#include "app/printing/printdecision.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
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
    o.characters = characters;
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
        EXPECT_EQ(plan.layout == PlannedLayout::Other, c.printsOther);
        EXPECT_EQ(plan.cuts, c.cuts);
        EXPECT_EQ(namesOf(plan.told), c.told);
        EXPECT_EQ(namesOf(plan.named), c.named);
        EXPECT_EQ(namesOf(plan.namedOther), c.namedOther);
        ASSERT_EQ(plan.selected.has_value(), c.selected != nullptr);
        if (c.selected) {
            EXPECT_EQ(plan.selected->name, QString::fromLatin1(c.selected));
            EXPECT_EQ(plan.selected->characters, c.selectedFrom);
        }
    }
}

// The other bill layout is measured only where the one in use does not
// print everything whole: a bill that prints at once is scanned once.
TEST(OtherScan, OnlyWhereTheLayoutInUseDoesNotPrintWhole)
{
    const struct {
        Blocking inUse;
        bool scanned;
    } cases[] = {{Blocking::Nothing, false}, {Blocking::KeptOnly, true}, {Blocking::Changeable, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(nameOf(c.inUse));
        int scans = 0;
        const std::optional<LayoutScan> other = OtherScan(scanOf(c.inUse, {}), [&scans] {
            ++scans;
            return scanOf(Blocking::KeptOnly, {});
        });
        EXPECT_EQ(scans, c.scanned ? 1 : 0);
        ASSERT_EQ(other.has_value(), c.scanned);
        if (other) {
            EXPECT_EQ(other->blocking, Blocking::KeptOnly);
        }
    }
}

std::string nameOf(Advice a)
{
    switch (a) {
    case Advice::None: return "none";
    case Advice::Kept: return "kept";
    case Advice::Shorten: return "shorten";
    case Advice::OtherPrints: return "the other prints";
    }
    return "?";
}

// Each text a refusal names, once, in the order of the page layout's
// then the dot-matrix layout's, with what each layout prints of it and
// the one advice that can help: a text the document keeps has none in
// it; one whose shortening frees a layout (no kept text blocks it) is to
// be shortened; one on a layout that stays blocked is printed whole by
// the freed one; where no layout is freed, nothing helps.
TEST(RefusedTexts, NameEachTextOnceWithItsLayoutsAndTheAdviceThatHelps)
{
    const TextOverflow street = overflow("db_firma_ulica", TextOwner::Firm, 30);
    const TextOverflow email = overflow("db_email", TextOwner::User, 20);
    const TextOverflow customer = overflow("db_odberatel_nazov", TextOwner::Customer, 25);
    const TextOverflow formPage = overflow("db_forma_uhrady", TextOwner::Bill, 12);
    const TextOverflow formCells = overflow("db_forma_uhrady", TextOwner::Bill, 9);
    struct Told {
        const char *name;
        int page, dotMatrix;  // what each layout prints of it; -1: it fits there
        Advice advice;
    };
    const struct {
        const char *name;
        QList<TextOverflow> page, dotMatrix;
        QList<Told> told;
    } cases[] = {
        {"kept texts block both", {street, customer}, {email, customer},
         {{"db_firma_ulica", 30, -1, Advice::Kept}, {"db_odberatel_nazov", 25, 25, Advice::None},
          {"db_email", -1, 20, Advice::Kept}}},
        {"the page layout freed by shortening", {customer}, {street},
         {{"db_odberatel_nazov", 25, -1, Advice::Shorten}, {"db_firma_ulica", -1, 30, Advice::Kept}}},
        {"the dot-matrix layout freed, a text on the page layout alone", {street, formPage}, {customer},
         {{"db_firma_ulica", 30, -1, Advice::Kept}, {"db_forma_uhrady", 12, -1, Advice::OtherPrints},
          {"db_odberatel_nazov", -1, 25, Advice::Shorten}}},
        {"a text on both, the dot-matrix layout freed", {street, formPage}, {formCells},
         {{"db_firma_ulica", 30, -1, Advice::Kept}, {"db_forma_uhrady", 12, 9, Advice::Shorten}}},
        {"both freed", {customer}, {formCells, customer},
         {{"db_odberatel_nazov", 25, 25, Advice::Shorten}, {"db_forma_uhrady", -1, 9, Advice::Shorten}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<RefusedText> texts = RefusedTexts({c.page, c.dotMatrix});
        ASSERT_EQ(texts.size(), c.told.size());
        for (int i = 0; i < texts.size(); ++i) {
            const RefusedText &t = texts.at(i);
            const Told &expected = c.told.at(i);
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(t.text.name, QString::fromLatin1(expected.name));
            EXPECT_EQ(t.cut[BillLayout::Page] ? t.cut[BillLayout::Page]->characters : -1, expected.page);
            EXPECT_EQ(t.cut[BillLayout::DotMatrix] ? t.cut[BillLayout::DotMatrix]->characters : -1, expected.dotMatrix);
            EXPECT_EQ(nameOf(t.advice), nameOf(expected.advice));
        }
    }
}

// What shortening a text where it is typed does for a stored bill, by
// who holds it: the one answer the refusals, the questions and the
// receipts tell. The texts a bill keeps are those it comes too late for.
TEST(WhatShorteningDoes, TooLateForTheFirmsOnceRepickedForACustomersAtTheNextPrintForTheBillsOwn)
{
    using S = Shortening;
    const struct {
        TextOwner owner;
        Shortening does;
    } cases[] = {
        {TextOwner::Firm, S::TooLate},         {TextOwner::User, S::TooLate},
        {TextOwner::Customer, S::OnceRepicked}, {TextOwner::Account, S::OnceRepicked},
        {TextOwner::Bill, S::NextPrint},        {TextOwner::Note, S::NextPrint},
        {TextOwner::Settings, S::NextPrint},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.owner));
        EXPECT_EQ(WhatShorteningDoes(c.owner), c.does);
        EXPECT_EQ(KeptByBill(c.owner), c.does == S::TooLate);
    }
}

// The cut loop makes at most kMostCutRounds rounds of cuts: a text that
// each measure finds one character too long is whole after as many
// rounds as it is characters too long, up to the bound; one more
// character and the loop gives up, its cuts those of the rounds made.
TEST(CutUntilWhole, CutsAsManyRoundsAsItsBoundNamesAndNoMore)
{
    const QString name = QStringLiteral("db_firma_ulica"), text(40, QLatin1Char('x'));
    // The text at this length, of which one character less prints.
    const auto tooLong = [&](qsizetype length) {
        TextOverflow o = overflow("db_firma_ulica", TextOwner::Firm, int(length) - 1);
        o.text = text.left(length);
        return o;
    };
    const struct {
        int rounds;  // characters too long: the rounds it needs
        bool whole;
    } cases[] = {{1, true}, {kMostCutRounds - 1, true}, {kMostCutRounds, true}, {kMostCutRounds + 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rounds);
        const qsizetype fits = text.size() - c.rounds;
        int measures = 0;
        const std::function<QList<TextOverflow>(const TextCuts &)> measure = [&](const TextCuts &cuts) {
            ++measures;
            const qsizetype length = cuts.value(name, text).size();
            return length > fits ? QList<TextOverflow>{tooLong(length)} : QList<TextOverflow>();
        };
        TextCuts cuts;
        QList<TextOverflow> told;
        const bool whole = CutUntilWhole<TextOverflow>({tooLong(text.size())}, measure,
                                                       [](const TextOverflow &) { return true; }, cuts, told);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(measures, std::min(c.rounds, kMostCutRounds));
        EXPECT_EQ(cuts.value(name).size(), c.whole ? fits : text.size() - kMostCutRounds);
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.first().text, text);
        EXPECT_EQ(told.first().characters, cuts.value(name).size());
    }
}

// What a list's refusal names where it cuts texts the windows hold:
// each window holding one, in the order the plan names them, with every
// text of the record that window would refuse (its figure measured for
// the record's columns that window shows, in their order); a named text
// no window's figure covers keeps the list's own. A text no window
// holds asks no window.
TEST(PlanListRefusal, NamesTheWindowsTheirTextsAndTheListsOwn)
{
    const HeldTexts record{{"firma_nazov", "Stolárstvo"}, {"firma_ulica", "Hlavná 1"}, {"uzivatel", "Eva"},
                           {"odberatel_nazov", "Kováč"}, {"odberatel_ico", "123"}};
    const QString users = HoldingWindowOf(TextOwner::Firm), customers = HoldingWindowOf(TextOwner::Customer);
    ASSERT_NE(users, customers);
    const QStringList firmAndUser{"firma_nazov", "firma_ulica", "uzivatel"};
    const TextOverflow firm = overflow("db_firma", TextOwner::Firm, 8);
    const TextOverflow user = overflow("db_vystavil", TextOwner::User, 2);
    const TextOverflow customer = overflow("db_odberatelovi", TextOwner::Customer, 6);
    const TextOverflow item = overflow("db_polozky", TextOwner::Filter, 5);
    const struct {
        const char *name;
        QList<TextOverflow> named;
        std::map<QString, int> figures;  // what the windows' measure gives
        QStringList asked;               // the columns measured
        QStringList own;
        QList<std::pair<QString, QStringList>> windows;
    } cases[] = {
        {"a filter's text alone", {item}, {{"firma_nazov", 4}}, {}, {"db_polozky"}, {}},
        {"the firm's name, the users window's texts", {firm, item}, {{"firma_nazov", 4}, {"firma_ulica", 5}},
         firmAndUser, {"db_polozky"}, {{users, {"firma_nazov", "firma_ulica"}}}},
        {"the window takes the list's text whole", {firm}, {{"firma_ulica", 5}}, firmAndUser, {"db_firma"},
         {{users, {"firma_ulica"}}}},
        {"the window cuts nothing", {firm}, {}, firmAndUser, {"db_firma"}, {}},
        {"the customer and the user, in the plan's order", {customer, user}, {{"odberatel_ico", 2}, {"uzivatel", 3}},
         firmAndUser + QStringList{"odberatel_nazov", "odberatel_ico"}, {},
         {{customers, {"odberatel_ico"}}, {users, {"uzivatel"}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        const ListRefusalPlan plan = PlanListRefusal(c.named, record, [&](const QStringList &columns) {
            asked = columns;
            QList<TextOverflow> cuts;
            for (const QString &column : columns)
                if (const auto it = c.figures.find(column); it != c.figures.end())
                    cuts << overflow(column.toLatin1().constData(), HeldFieldOf(column).owner, it->second);
            return cuts;
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(namesOf(plan.own), c.own);
        ASSERT_EQ(plan.windows.size(), c.windows.size());
        for (int i = 0; i < plan.windows.size(); ++i) {
            EXPECT_EQ(plan.windows.at(i).first, c.windows.at(i).first);
            EXPECT_EQ(namesOf(plan.windows.at(i).second), c.windows.at(i).second);
            for (const TextOverflow &cut : plan.windows.at(i).second)
                EXPECT_EQ(cut.characters, c.figures.at(cut.name)) << cut.name.toStdString();
        }
    }
}

} // namespace
} // namespace bralvo::app
