// One band on its way to the prepared pages: events and data of its
// objects, stretching and shifting, the page or column break before it,
// splitting over pages, and placement.
#include "report/engine/trpengine.h"

#include "platform/vectorstate.h"
#include "report/model/trpband.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpmemoview.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"

#include <QSet>
#include <cmath>

namespace bralvo::report {

namespace {

// Slack for comparing floating positions, so an object whose bottom lands exactly on the free
// space still counts as fitting and edges that only touch do not count as overlapping.
constexpr double kTolerance = 1e-4;
// More parts than this means a layout no page can hold; the rest is
// then placed whole.
constexpr int kMaxSplitParts = 100000;

bool isDataBand(TrpBand *band)
{
    return dynamic_cast<TrpDataBand *>(band) != nullptr;
}

double bottomOf(TrpComponent *c)
{
    return c->Top() + c->Height();
}

// One character row less for a dot-matrix memo whose frame has a bottom line.
double dmpBottomRow(TrpComponent *c)
{
    auto *dmp = dynamic_cast<TrpDMPMemoView *>(c);
    return dmp && (dmp->Frame()->Typ() & ftBottom) ? DMPCellHeight : 0;
}

// Clearing each parent takes the object out of its band's Objects(), so during splitting the band
// holds only the part being placed.
void detachAll(const QList<TrpComponent *> &objects)
{
    for (TrpComponent *c : objects)
        c->SetParent(nullptr);
}

} // namespace

// A null band is ignored. The keep block is opened before the band and closed after its whole
// child chain, so the band and its children are kept together. A data band adds its row to the
// aggregates only after its children have printed.
void TrpEngine::ShowBand(TrpBand *band)
{
    if (!band)
        return;
    if (band->KeepChild())
        OpenKeepBlock(band);
    PrintBand(band);
    // The child is shown even when this band is invisible, if PrintChildIfInvisible() is set.
    if (band->Child() && (band->Visible() || band->PrintChildIfInvisible()))
        ShowBand(band->Child());
    if (band->KeepChild())
        CloseKeepBlock(band);
    if (isDataBand(band))
        m_aggregates.Accumulate(band, 0);
}

void TrpEngine::PrintBand(TrpBand *band)
{
    // A string look-up between bands (Qt's hashing) can leave the vector
    // state dirty, and building a band then runs far slower.
    platform::clearUpperVectorState();
    // A band with vertical cells runs its before-print events and starts its vertical row here.
    // The vertical breaks and master are saved so they can be put back just before output,
    // whatever the page break and preparing in between did to them.
    TrpReport *report = Report();
    QList<int> savedBreaks;
    TrpBand *savedMaster = nullptr;
    if (band->HasVerticalCells) {
        report->SetCurrentObjectName(band->name());
        band->BeforePrint();
        report->DoBeforePrint(band);
        StartVerticalRow(band);
        SetCurX(0);
        PreparedPages()->SetAddPageMode(1);
        savedBreaks = VerticalBreaks;
        savedMaster = VerticalMaster;
    }
    // Vertical bands are handled wholly elsewhere; this return skips the page break, preparing and
    // unpreparing below.
    if (band->Vertical()) {
        PrintVerticalBand(band);
        return;
    }
    // StartNewPage does not break before the first row of a data band or group header (RowNo 1),
    // nor while headers are reprinted or bands are collected.
    const bool firstRowKind = isDataBand(band) || dynamic_cast<TrpGroupHeader *>(band);
    if (!ReprintingHeaders && band->Visible() && band->StartNewPage() && !CollectInto &&
        (!firstRowKind || band->RowNo != 1)) {
        // PageBreakBand names the band only while NewPage runs. A group header may reset logical
        // page numbers first, so the new page starts the count.
        PageBreakBand = band;
        auto *gh = dynamic_cast<TrpGroupHeader *>(band);
        if (gh && gh->ResetPageNumbers())
            PreparedPages()->ResetLogicalPageNumber();
        NewPage();
        PageBreakBand = nullptr;
    }
    // If preparing or output throws, UnprepareBand still runs its after-print events and frees
    // added objects before the exception goes on.
    try {
        PrepareBand(band);
        // Recorded after PrepareBand, so it holds the height after stretching.
        band->OutputHeight = band->Height();
        if (band->Visible()) {
            auto *db = dynamic_cast<TrpDataBand *>(band);
            const bool multiColumn = db && db->Columns() > 1;
            bool split = false;
            // Multi-column data bands, overlays, null bands and collected bands skip the fit
            // check. Any other band taller than FreeSpace() is either split, placing its parts
            // itself, or moved whole to a new column.
            if (!multiColumn && !dynamic_cast<TrpOverlay *>(band) && !dynamic_cast<TrpNullBand *>(band) &&
                FreeSpace() < band->Height() && !CollectInto) {
                if (band->AllowSplit()) {
                    SplitBand(band);
                    split = true;
                } else {
                    // Memos that suppress repeated values are reset and the band is prepared
                    // again, so their data and heights are computed anew before it moves to the
                    // new column.
                    bool suppressed = false;
                    for (TrpComponent *c : band->Objects()) {
                        auto *memo = dynamic_cast<TrpCustomMemoView *>(c);
                        if (memo && memo->SuppressRepeated()) {
                            memo->ResetSuppress();
                            suppressed = true;
                        }
                    }
                    if (suppressed) {
                        UnprepareBand(band);
                        PrepareBand(band);
                    }
                    NewColumn();
                }
            }
            if (!split) {
                // A multi-column data band keeps its own Left as an offset from CurX(); null bands
                // keep their position.
                if (multiColumn)
                    band->SetLeft(db->Left() + CurX());
                else if (!dynamic_cast<TrpNullBand *>(band))
                    band->SetLeft(CurX());
                if (!dynamic_cast<TrpNullBand *>(band))
                    band->SetTop(CurY());
                if (band->HasVerticalCells) {
                    VerticalBreaks = savedBreaks;
                    VerticalMaster = savedMaster;
                }
                outputBand(band);
                // The cursor moves down by the final, possibly stretched, height.
                SetCurY(CurY() + band->Height());
            }
        }
    } catch (...) {
        UnprepareBand(band);
        throw;
    }
    UnprepareBand(band);
    m_aggregates.ResetHosted(band);
    if (band->Visible())
        PrintSubreports(band);
}

void TrpEngine::outputBand(TrpBand *band)
{
    if (CollectInto) {
        // A new band of the same class is created with CollectInto and given this band's
        // properties and bounds; the band itself is not added to the pages.
        auto *copy = static_cast<TrpBand *>(band->classInfo().create(CollectInto));
        copy->AssignAll(*band);
        copy->SetBounds(band->Left(), band->Top(), band->Width(), band->Height());
    } else if (band->HasVerticalCells) {
        OutputVerticalRow(band);
    } else if (ReprintingHeaders) {
        // Reprinted headers are added only if the page does not already hold this band, so a
        // header is not placed twice.
        if (!PreparedPages()->BandExists(band))
            PreparedPages()->AddObject(band);
    } else {
        PreparedPages()->AddObject(band);
    }
}

void TrpEngine::PrepareBand(TrpBand *band)
{
    TrpReport *report = Report();
    AggregateBand = band;
    // The shift tree is built before stretching, so ShiftObjects knows which objects follow which.
    BuildShiftTree(band);
    // The vertical master skips the before-print events here.
    const bool master = band == VerticalMaster;
    if (!master) {
        report->SetCurrentObjectName(band->name());
        band->BeforePrint();
        report->DoBeforePrint(band);
    }
    bool stretched = false;
    bool onParent = false;
    // A copy is walked because events and GetData may add objects to the band; UnprepareBand frees
    // those later.
    for (TrpComponent *c : QList<TrpComponent *>(band->Objects())) {
        TrpReportComponent *obj = c->asReportComponent();
        if (!obj)
            continue;
        if (TrpSubreport *sub = obj->asSubreport(); sub && sub->PrintOnParent())
            onParent = true;
        if (!master) {
            report->SetCurrentObjectName(obj->name());
            obj->BeforePrint();
            if (band->Visible()) {
                report->DoBeforePrint(obj);
                if (obj->Visible()) {
                    obj->GetData();
                    report->RunScriptEvent(obj, obj->OnAfterData());
                }
            }
        }
        TrpStretcheable *s = obj->asStretcheable();
        // Stretching only grows an object: CalcHeight 35 on height 20 gives StretchDelta 15 and
        // height 35, while CalcHeight 12 leaves 20 with delta 0.
        if (band->Visible() && obj->Visible() && s && s->StretchMode() != smDontStretch) {
            const double h = s->CalcHeight();
            if (h <= s->Height()) {
                s->SetStretchDelta(0);
            } else {
                s->SetStretchDelta(h - s->Height());
                s->SetHeight(h);
                stretched = true;
            }
        }
    }
    // An invisible band still runs its before-print events, but gets no shifting, subreports or
    // height.
    if (!band->Visible())
        return;
    if (stretched)
        ShiftObjects(band, 0);
    if (onParent)
        PrintSubreportsOnParent(band);
    double bottom = 0;
    TrpComponent *lowest = nullptr;
    for (TrpComponent *c : band->Objects()) {
        // The first object always sets the start value, so negative bottoms are handled too.
        // Bottoms 30 and 45 give 45.
        if (!lowest || bottomOf(c) > bottom) {
            bottom = bottomOf(c);
            lowest = c;
        }
    }
    if (lowest)
        bottom += dmpBottomRow(lowest);
    // A stretched band takes the lowest bottom as its height, which may shrink it; with no objects
    // this is 0.
    if (band->Stretched())
        band->SetHeight(bottom);
    report->SetCurrentObjectName(band->name());
    report->RunScriptEvent(band, band->OnAfterCalcHeight());
    // smMaxHeight objects fill to the band's final bottom after the script has run. A band of 45
    // and top 10 gives height 35, less one dot-matrix row when that applies.
    for (TrpComponent *c : band->Objects()) {
        TrpStretcheable *s = c->asStretcheable();
        if (s && s->StretchMode() == smMaxHeight)
            s->SetHeight(band->Height() - s->Top() - dmpBottomRow(s));
    }
}

// Walks the shift tree recursively. Delta is how far the parent moved, and every child's
// StretchDelta is cleared after its own children are done, so a growth is passed on only once.
void TrpEngine::ShiftObjects(TrpComponent *parent, double delta)
{
    TrpReportComponent *rp = parent->asReportComponent();
    if (!rp)
        return;
    const bool isBand = dynamic_cast<TrpBand *>(parent) != nullptr;
    // The parent's bottom is taken once, after its own move and stretch.
    const double parentBottom = parent->Top() + parent->Height();
    for (TrpComponent *c : rp->ShiftedObjects()) {
        TrpReportComponent *child = c->asReportComponent();
        if (!child)
            continue;
        TrpView *view = child->asView();
        // Components that are not views always shift.
        const TrpShiftMode mode = view ? view->ShiftMode() : smAlways;
        double passed = delta + child->StretchDelta();
        if (mode == smAlways) {
            child->SetTop(child->Top() + delta);
        } else if (mode == smWhenOverlapped) {
            if (isBand || child->Top() >= parentBottom) {
                passed = child->StretchDelta();
            } else {
                passed = parentBottom - child->Top() + child->StretchDelta();
                child->SetTop(parentBottom);
            }
        }
        ShiftObjects(child, passed);
        child->SetStretchDelta(0);
    }
}

void TrpEngine::UnprepareBand(TrpBand *band)
{
    TrpReport *report = Report();
    const QList<TrpComponent *> objects = band->Objects();
    // Report-level after-print events run only for visible bands, but each object's own AfterPrint
    // always runs, with the band's last.
    if (band->Visible()) {
        for (TrpComponent *c : objects) {
            if (TrpReportComponent *obj = c->asReportComponent()) {
                report->SetCurrentObjectName(obj->name());
                report->DoAfterPrint(obj);
            }
        }
    }
    for (TrpComponent *c : objects)
        if (TrpReportComponent *obj = c->asReportComponent())
            obj->AfterPrint();
    report->DoAfterPrint(band);
    band->AfterPrint();
    // OwnObjectCount other than -1 marks objects appended during printing. With a count of 3 and 5
    // objects, indices 4 then 3 are freed from the end, and the mark goes back to -1.
    if (band->OwnObjectCount != -1) {
        const QList<TrpComponent *> now = band->Objects();
        for (int i = int(now.size()) - 1; i >= band->OwnObjectCount; --i)
            platform::Component::free(now.at(i));
        band->OwnObjectCount = -1;
    }
}

// One part of a split band: what fits above Space joins the band;
// Last tells whether the work list is now empty.
void TrpEngine::splitPart(TrpBand *band, QList<TrpComponent *> &work, double space, bool &last)
{
    // Each remaining object is pushed down at most once per part.
    QSet<TrpComponent *> moved;
    // Objects starting at or below Above's bottom that overlap it horizontally by more than the
    // tolerance are pushed down by By.
    const auto moveBelow = [&](TrpComponent *above, double by) {
        for (TrpComponent *o : work) {
            if (o == above || moved.contains(o) || o->Top() < bottomOf(above) - kTolerance)
                continue;
            if (o->Left() < above->Left() + above->Width() - kTolerance &&
                o->Left() + o->Width() > above->Left() + kTolerance) {
                o->SetTop(o->Top() + by);
                moved.insert(o);
            }
        }
    };
    // A copy is walked because fitted objects leave work.
    for (TrpComponent *o : QList<TrpComponent *>(work)) {
        auto *s = dynamic_cast<TrpStretcheable *>(o);
        if (bottomOf(o) <= space + kTolerance) {
            o->SetParent(band);
            if (s)
                s->DrawPart();
            work.removeOne(o);
        } else if (s && o->Top() < space) {
            const double given = space - o->Top();
            o->SetHeight(given);
            const double r = s->DrawPart();
            moveBelow(o, r);
            if (std::abs(r - given) < kTolerance) {
                o->SetTop(space);
                o->SetHeight(s->PartHeight());
            } else {
                o->SetParent(band);
                s->SetPartHeight(s->PartHeight() - o->Height() + r);
            }
        } else if (o->Top() < space) {
            moveBelow(o, space - o->Top());
            o->SetTop(space);
        }
    }
    last = work.isEmpty();
}

void TrpEngine::SplitBand(TrpBand *band)
{
    // Subreports are never split; they are only reattached at the end. Stretcheable objects start
    // with the whole height as their part height.
    const QList<TrpComponent *> full = band->Objects();
    QList<TrpComponent *> work;
    for (TrpComponent *c : full) {
        if (dynamic_cast<TrpSubreport *>(c))
            continue;
        work.append(c);
        if (auto *s = dynamic_cast<TrpStretcheable *>(c)) {
            s->InitPart();
            s->SetPartHeight(s->Height());
        }
    }
    detachAll(full);
    // Overflow is cleared on every exit, including a throw.
    struct OverflowReset {
        TrpBand *band;
        ~OverflowReset() { band->Overflow = false; }
    } overflowReset{band};
    double space = FreeSpace();
    bool fresh = false;
    int parts = 0;
    try {
        while (!work.isEmpty()) {
            bool last = false;
            // The emptiness and part-count checks apply only on a fresh column, since the first
            // part may start on a nearly full page.
            if (fresh && (space <= kTolerance || ++parts > kMaxSplitParts)) {
                // Not even a fresh page holds anything more: the rest goes
                // whole onto this one.
                for (TrpComponent *o : work) {
                    auto *s = dynamic_cast<TrpStretcheable *>(o);
                    if (o->Top() < 0)
                        o->SetTop(0);
                    if (s)
                        o->SetHeight(s->PartHeight());
                    o->SetParent(band);
                    if (s)
                        s->DrawPart();
                }
                work.clear();
                last = true;
            } else {
                splitPart(band, work, space, last);
                if (fresh && band->Objects().isEmpty() && !work.isEmpty()) {
                    // Nothing fitted a fresh page or column: the topmost
                    // object is placed whole, so the walk goes on.
                    TrpComponent *top = work.first();
                    for (TrpComponent *o : work)
                        if (o->Top() < top->Top())
                            top = o;
                    auto *s = dynamic_cast<TrpStretcheable *>(top);
                    if (s)
                        top->SetHeight(s->PartHeight());
                    if (top->Top() < 0)
                        top->SetTop(0);
                    top->SetParent(band);
                    if (s)
                        s->DrawPart();
                    work.removeOne(top);
                    // Objects still above the placed object's bottom are moved down to that
                    // bottom.
                    for (TrpComponent *o : work)
                        if (o->Top() < bottomOf(top))
                            o->SetTop(o->Top() + bottomOf(top) - o->Top());
                    last = work.isEmpty();
                }
            }
            double height = 0;
            for (TrpComponent *c : band->Objects())
                height = qMax(height, bottomOf(c));
            band->SetHeight(height);
            // Only the last part aligns bottom views and fills smMaxHeight objects to its height.
            if (last) {
                for (TrpComponent *c : band->Objects()) {
                    auto *v = dynamic_cast<TrpView *>(c);
                    if (v && v->Align() == baBottom)
                        v->SetTop(height - v->Height());
                    auto *s = dynamic_cast<TrpStretcheable *>(c);
                    if (s && s->StretchMode() == smMaxHeight)
                        s->SetHeight(height - s->Top());
                }
            }
            band->SetLeft(CurX());
            band->SetTop(CurY());
            // The same band is added once per part, each time at the cursor, with only that part's
            // objects attached.
            PreparedPages()->AddObject(band);
            if (last) {
                SetCurY(CurY() + height);
            } else {
                band->Overflow = true;
                NewColumn();
                fresh = true;
            }
            // Whatever remains is moved up by the space used, so the next part starts at 0. An
            // object at 70 with space 50 goes to 20, and stretcheables take their remaining
            // height.
            detachAll(band->Objects());
            for (TrpComponent *o : work) {
                o->SetTop(o->Top() - space);
                if (auto *s = dynamic_cast<TrpStretcheable *>(o)) {
                    o->SetHeight(s->PartHeight());
                    if (o->Top() < 0)
                        o->SetTop(0);
                }
            }
            space = FreeSpace();
        }
    } catch (...) {
        // On failure the current part is detached and every original object is given back to the
        // band before rethrowing.
        detachAll(band->Objects());
        for (TrpComponent *c : full)
            c->SetParent(band);
        throw;
    }
    for (TrpComponent *c : full)
        c->SetParent(band);
}

} // namespace bralvo::report
