// The plan of what a print does with texts that do not fit.
#include "app/printing/printdecision.h"

#include <algorithm>

namespace bralvo::app {

namespace {

// The editor's own field first (one it can shorten), with what both
// layouts print of it.
TextOverflow selectedOf(const QList<TextOverflow> &all)
{
    const auto own = std::find_if(all.cbegin(), all.cend(),
                                  [](const TextOverflow &o) { return o.field.owner == TextOwner::Bill; });
    TextOverflow pick = own == all.cend() ? all.first() : *own;
    for (const TextOverflow &o : all)
        if (o.name == pick.name && o.characters < pick.characters)
            pick = o;
    return pick;
}

} // namespace

std::optional<LayoutScan> OtherScan(const LayoutScan &inUse, const std::function<LayoutScan()> &scan)
{
    return DecidePrint(inUse.blocking) == PrintStep::PrintInUse ? std::nullopt : std::optional(scan());
}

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
        plan.cuts = other->cuts;
        plan.told = other->told;
        plan.named = changeableFirst;
        plan.selected = selectedOf(changeableFirst);
        break;
    case PrintStep::Refuse:
        plan.named = changeableFirst;
        if (other && (changeable.isEmpty() || changeable.size() == inUse.found.size()))
            plan.namedOther = other->found;
        plan.selected = selectedOf(plan.named + plan.namedOther);
        break;
    }
    return plan;
}

QList<RefusedText> RefusedTexts(const QList<TextOverflow> &first, const QList<TextOverflow> &second, KeptOwner kept)
{
    const auto freed = [kept](const QList<TextOverflow> &blocking) {
        return std::none_of(blocking.cbegin(), blocking.cend(), [kept](const TextOverflow &o) { return kept(o.field.owner); });
    };
    const bool firstFreed = freed(first), secondFreed = freed(second);
    const auto on = [](const QList<TextOverflow> &layout, const QString &name) {
        const auto it = FindNamed(layout, name);
        return it == layout.cend() ? std::nullopt : std::optional(*it);
    };
    QList<RefusedText> texts;
    QStringList told;
    for (const TextOverflow &any : first + second) {
        if (told.contains(any.name))
            continue;
        told << any.name;
        RefusedText t{any, on(first, any.name), on(second, any.name)};
        if (kept(any.field.owner))
            t.advice = Advice::Kept;
        else if ((t.first && firstFreed) || (t.second && secondFreed))
            t.advice = Advice::Shorten;
        else if (firstFreed || secondFreed)
            t.advice = Advice::OtherPrints;
        texts << t;
    }
    return texts;
}

ListRefusalPlan PlanListRefusal(const QList<TextOverflow> &named, const HeldTexts &record, const HeldCuts &heldCuts)
{
    const auto heldColumns = [&record](const TextOverflow &o) {
        QStringList columns = PrintedHeldColumns(o.name);
        columns.removeIf([&record](const QString &column) { return !record.contains(column); });
        return columns;
    };
    const auto windowOf = [](const QString &column) { return HoldingWindowOf(HeldFieldOf(column).owner); };
    QStringList windows;
    for (const TextOverflow &o : named)
        for (const QString &column : heldColumns(o))
            if (!windows.contains(windowOf(column)))
                windows << windowOf(column);
    QStringList windowColumns = HeldColumns();
    windowColumns.removeIf([&](const QString &c) { return !record.contains(c) || !windows.contains(windowOf(c)); });
    const QList<TextOverflow> cuts = windows.isEmpty() ? QList<TextOverflow>() : heldCuts(windowColumns);
    const auto cut = [&cuts](const QString &column) { return FindNamed(cuts, column) != cuts.cend(); };
    ListRefusalPlan plan;
    for (const TextOverflow &o : named)
        if (const QStringList columns = heldColumns(o); std::none_of(columns.cbegin(), columns.cend(), cut))
            plan.own << o;
    for (const QString &window : windows) {
        QList<TextOverflow> held = cuts;
        held.removeIf([&](const TextOverflow &c) { return windowOf(c.name) != window; });
        if (!held.isEmpty())
            plan.windows.append({window, held});
    }
    return plan;
}

} // namespace bralvo::app
