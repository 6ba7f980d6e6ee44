// The one plan of what a print does where texts of a document do not
// fit: a bill on the layout in use or the other one, a receipt. A plain
// function of what each layout's one scan found, so that the rule reads
// and is tested apart from the measuring and the message boxes, which
// only render the plan and ask its one question.
#pragma once

#include "app/printing/documents.h"
#include "app/printing/textoverflows.h"

#include <functional>
#include <optional>
#include <utility>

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

// The other layout's scan (scan), made only where DecidePrint does not
// print the layout in use at once whatever the other holds.
std::optional<LayoutScan> OtherScan(const LayoutScan &inUse, const std::function<LayoutScan()> &scan);

// Which of a document's layouts a plan prints, told from the one in use.
enum class PlannedLayout { InUse, Other };

struct PrintPlan {
    PrintStep step = PrintStep::PrintInUse;
    PlannedLayout layout = PlannedLayout::InUse;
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

// What a refusal tells helps with a text where no bill layout prints.
enum class Advice {
    None,         // nothing the user can do for this document
    Kept,         // the document keeps it as issued: nothing in this one
    Shorten,      // shortening it where it is typed frees a layout it blocks
    OtherPrints,  // the layout it does not block prints it, once freed
};

// A text a refusal names: where each bill layout cuts it (none where it
// fits), and the advice.
struct RefusedText {
    TextOverflow text;
    PerBillLayout<std::optional<TextOverflow>> cut;
    Advice advice = Advice::None;
};

// Every text that blocks a bill layout, once, the page layout's first:
// a layout is freed by shortening where each text blocking it shows
// once shortened (WhatShorteningDoes, not too late); a text the bill
// keeps is Kept, one that blocks a freed layout Shorten, another
// OtherPrints where a layout is freed.
QList<RefusedText> RefusedTexts(const PerBillLayout<QList<TextOverflow>> &blocking);

// What a list's refusal names: for each window holding a text the plan
// names (in that order) every text of the record it would refuse, with
// its figure (heldCuts of the record's columns such windows show), and
// the named texts no window's figure covers, with the list's own.
struct ListRefusalPlan {
    QList<TextOverflow> own;
    QList<std::pair<QString, QList<TextOverflow>>> windows;
};
using HeldCuts = std::function<QList<TextOverflow>(const QStringList &columns)>;
ListRefusalPlan PlanListRefusal(const QList<TextOverflow> &named, const HeldTexts &record, const HeldCuts &heldCuts);

} // namespace bralvo::app
