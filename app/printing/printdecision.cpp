// The plan of what a print does with texts that do not fit.
#include "app/printing/printdecision.h"

#include <algorithm>
#include <iterator>

namespace bralvo::app {

namespace {

// The editor's own field first (one it can shorten), with what both
// layouts print of it.
TextOverflow selectedOf(const QList<TextOverflow> &all)
{
    // The input must not be empty, because all.first() is taken when no text is owned by the bill.
    // From the first bill-owned text, or else the first text, the pick moves to any entry of the
    // same name with fewer characters. That leaves the tightest layout's measure of that field.
    const auto own = std::find_if(all.cbegin(), all.cend(),
                                  [](const TextOverflow &o) { return o.field.owner == TextOwner::Bill; });
    TextOverflow pick = own == all.cend() ? all.first() : *own;
    for (const TextOverflow &o : all)
        if (o.name == pick.name && o.characters < pick.characters)
            pick = o;
    return pick;
}

// What helps with a refused text, given the layouts that shortening
// frees.
Advice adviceOn(const RefusedText &t, const PerBillLayout<bool> &freed)
{
    // The order matters here. A text too late to shorten is Kept whatever the layouts are. It is
    // Shorten when a layout that cuts it is freed, and OtherPrints when only a layout that does
    // not cut it is freed. Otherwise it is None.
    if (WhatShorteningDoes(t.text.field.owner) == Shortening::TooLate)
        return Advice::Kept;
    if (std::any_of(std::begin(kBillLayouts), std::end(kBillLayouts),
                    [&](BillLayout on) { return t.cut[on] && freed[on]; }))
        return Advice::Shorten;
    if (freed.page || freed.dotMatrix)
        return Advice::OtherPrints;
    return Advice::None;
}

} // namespace

std::optional<LayoutScan> OtherScan(const LayoutScan &inUse, const std::function<LayoutScan()> &scan)
{
    // The other layout is scanned only when the layout in use does not print as it stands. Taking
    // a callable means that scan costs nothing otherwise.
    return DecidePrint(inUse.blocking) == PrintStep::PrintInUse ? std::nullopt : std::optional(scan());
}

PrintStep DecidePrint(Blocking inUse, std::optional<Blocking> other)
{
    if (inUse == Blocking::Nothing)
        return PrintStep::PrintInUse;
    // The other layout printing whole beats cutting in use, and cutting in use beats the other
    // layout with cuts. For example, KeptOnly in use with Nothing on the other gives OfferOther.
    // An absent other compares unequal to both values, so it yields CutInUse or Refuse.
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
    // Changeable texts are those whose owner the kept predicate rejects. When every found text is
    // kept, the whole found list is named instead.
    QList<TextOverflow> changeable;
    std::copy_if(inUse.found.cbegin(), inUse.found.cend(), std::back_inserter(changeable),
                 [kept](const TextOverflow &o) { return !kept(o.field.owner); });
    const QList<TextOverflow> changeableFirst = changeable.isEmpty() ? inUse.found : changeable;
    switch (plan.step) {
    case PrintStep::PrintInUse:
        break;
    case PrintStep::OfferOther:
        plan.layout = PlannedLayout::Other;
        plan.named = inUse.found;
        plan.selected = selectedOf(inUse.found);
        break;
    case PrintStep::CutInUse:
        plan.cuts = inUse.cuts;
        plan.told = inUse.told;
        break;
    case PrintStep::OfferOtherCut:
        plan.layout = PlannedLayout::Other;
        // other is present here, because DecidePrint returns OfferOtherCut only when other equals
        // KeptOnly.
        plan.cuts = other->cuts;
        plan.told = other->told;
        plan.named = changeableFirst;
        plan.selected = selectedOf(changeableFirst);
        break;
    case PrintStep::Refuse:
        plan.named = changeableFirst;
        // The other layout's texts are named as well only when the in-use texts are all kept or
        // all changeable.
        if (other && (changeable.isEmpty() || changeable.size() == inUse.found.size()))
            plan.namedOther = other->found;
        plan.selected = selectedOf(plan.named + plan.namedOther);
        break;
    }
    return plan;
}

QList<RefusedText> RefusedTexts(const PerBillLayout<QList<TextOverflow>> &blocking)
{
    const auto tooLate = [](const TextOverflow &o) { return WhatShorteningDoes(o.field.owner) == Shortening::TooLate; };
    PerBillLayout<bool> freed;
    // A layout counts as freed when no text blocking it is too late to shorten, and an empty list
    // counts as freed.
    for (const BillLayout layout : kBillLayouts)
        freed[layout] = std::none_of(blocking[layout].cbegin(), blocking[layout].cend(), tooLate);
    QList<RefusedText> texts;
    QStringList told;
    for (const BillLayout layout : kBillLayouts) {
        for (const TextOverflow &any : blocking[layout]) {
            // Each name is told once, taken from the first layout in kBillLayouts order that
            // blocks it. Its cut then gathers that name's overflow on every layout.
            if (told.contains(any.name))
                continue;
            told << any.name;
            RefusedText t{any, {}, Advice::None};
            for (const BillLayout on : kBillLayouts)
                if (const auto it = FindNamed(blocking[on], any.name); it != blocking[on].cend())
                    t.cut[on] = *it;
            t.advice = adviceOn(t, freed);
            texts << t;
        }
    }
    return texts;
}

ListRefusalPlan PlanListRefusal(const QList<TextOverflow> &named, const HeldTexts &record, const HeldCuts &heldCuts)
{
    // Only the held columns of a text that the record actually holds are considered.
    const auto heldColumns = [&record](const TextOverflow &o) {
        QStringList columns = PrintedHeldColumns(o.name);
        columns.removeIf([&record](const QString &column) { return !record.contains(column); });
        return columns;
    };
    const auto windowOf = [](const QString &column) { return HoldingWindowOf(HeldFieldOf(column).owner); };
    // Windows are listed once each, in order of first appearance among the named texts' columns.
    QStringList windows;
    for (const TextOverflow &o : named)
        for (const QString &column : heldColumns(o))
            if (!windows.contains(windowOf(column)))
                windows << windowOf(column);
    QStringList windowColumns = HeldColumns();
    // Every column of the record that one of those windows holds is measured together, so a
    // window's list shows all its refused texts, not just the named ones.
    windowColumns.removeIf([&](const QString &c) { return !record.contains(c) || !windows.contains(windowOf(c)); });
    // heldCuts is not called when no window is involved.
    const QList<TextOverflow> cuts = windows.isEmpty() ? QList<TextOverflow>() : heldCuts(windowColumns);
    const auto cut = [&cuts](const QString &column) { return FindNamed(cuts, column) != cuts.cend(); };
    ListRefusalPlan plan;
    for (const TextOverflow &o : named)
        if (const QStringList columns = heldColumns(o); std::none_of(columns.cbegin(), columns.cend(), cut))
            plan.own << o;
    for (const QString &window : windows) {
        QList<TextOverflow> held = cuts;
        held.removeIf([&](const TextOverflow &c) { return windowOf(c.name) != window; });
        // Windows in which no text is cut are dropped.
        if (!held.isEmpty())
            plan.windows.append({window, held});
    }
    return plan;
}

} // namespace bralvo::app
