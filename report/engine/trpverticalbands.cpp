// Vertical bands (cells of a horizontal band, filled across the page and
// onto further pages) and subreports (a report page run inside a band,
// beside it or on the band itself).
#include "report/engine/trpengine.h"

#include "report/model/trpband.h"
#include "report/model/trpdataset.h"
#include "report/model/trpmemoview.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "report/model/trputils.h"

namespace bralvo::report {

namespace {

// True for plain footers and group footers; PrintVerticalBand uses it to pick the aggregate host
// and to reset a footer's hosted aggregates after it prints.
bool isFooterKind(TrpBand *band)
{
    return dynamic_cast<TrpFooter *>(band) || dynamic_cast<TrpGroupFooter *>(band);
}

// Only headers and group headers with ReprintOnNewPage set count; these are the ones shown again
// at the start of each new horizontal stretch.
bool repeats(TrpBand *band)
{
    auto *h = dynamic_cast<TrpHeader *>(band);
    auto *g = dynamic_cast<TrpGroupHeader *>(band);
    return (h && h->ReprintOnNewPage()) || (g && g->ReprintOnNewPage());
}

} // namespace

// VerticalBreaks ends up holding index bounds into the master's object list, one pair per stretch.
// Example: a master with 3 own objects whose cells add 4 copies before a wrap and 6 after gives
// breaks 0, 7, 13, so two stretches: objects 0 to 6 and 7 to 12.
void TrpEngine::StartVerticalRow(TrpBand *band)
{
    VerticalMaster = band;
    // Taken before PrintVerticalBands appends the cell copies, so it counts only the band's own
    // objects.
    band->OwnObjectCount = int(band->Objects().size());
    band->SetAllowSplit(false);
    VerticalHeaders.clear();
    VerticalBreaks.clear();
    // The first stretch starts at index 0, so it also holds the master's own objects.
    VerticalBreaks.append(0);
    SetCurVColumn(0);
    PrintVerticalBands(CurReportPage->VerticalBands);
    // Closing bound of the last stretch, taken after every cell copy has been added.
    VerticalBreaks.append(int(band->Objects().size()));
}

// Walks each data band's dataset from its first record, recursing into sub-bands once per record.
// A band whose dataset is empty shows no header, group header or footer.
void TrpEngine::PrintVerticalBands(const QList<TrpBand *> &bands)
{
    TrpReport *report = Report();
    for (TrpBand *b : bands) {
        auto *band = dynamic_cast<TrpDataBand *>(b);
        if (!band || !band->DataSet())
            continue;
        TrpDataSet *ds = band->DataSet();
        ds->First();
        band->RowNo = 1;
        band->RowNoThrough = 1;
        band->SetColumnNo(1);
        ResetSuppressedValues(band);
        bool first = true;
        while (!ds->Eof()) {
            if (first) {
                ShowBand(band->HeaderBand);
                // A repeating header stays in VerticalHeaders while its band runs, so a wrap in
                // PrintVerticalBand can show it again.
                if (band->HeaderBand && repeats(band->HeaderBand))
                    VerticalHeaders.append(band->HeaderBand);
            }
            if (band->FirstGroupHeader) {
                if (first)
                    ShowGroupHeaders(band, true, 0);
                else
                    CheckGroups(band, 0, 0);
            }
            first = false;
            SetCurRow(band->RowNo);
            SetCurRowThrough(band->RowNoThrough);
            ShowBand(band);
            notifyWatchers(band);
            ++band->RowNo;
            ++band->RowNoThrough;
            PrintVerticalBands(band->SubBands);
            if (band->FooterAfterEach())
                ShowBand(band->FooterBand);
            ds->Next();
            // A RowCount of 0 means no limit. Example: with RowCount 3, RowNo is 4 after the third
            // record, and the loop stops.
            if ((band->RowCount() != 0 && band->RowCount() < band->RowNo) || report->Terminated())
                break;
        }
        if (first)
            continue;
        if (band->FirstGroupHeader)
            ShowGroupFooters(band, 0);
        // Once its band has finished, the header is no longer reprinted at later wraps.
        VerticalHeaders.removeOne(band->HeaderBand);
        if (!band->FooterAfterEach())
            ShowBand(band->FooterBand);
    }
}

// Copies the current row's cells from one vertical band into the master row, shifted right to the
// running x. Each data band advances the vertical column used for aggregates.
void TrpEngine::PrintVerticalBand(TrpBand *band)
{
    TrpReport *report = Report();
    const bool data = dynamic_cast<TrpDataBand *>(band) != nullptr;
    if (data)
        SetCurVColumn(CurVColumn() + 1);
    // Footers aggregate into themselves; every other band aggregates into the master row.
    AggregateBand = isFooterKind(band) ? band : VerticalMaster;
    report->SetCurrentObjectName(band->name());
    band->BeforePrint();
    report->DoBeforePrint(band);
    if (band->Visible() && VerticalMaster) {
        if (CurX() + band->Width() > PageWidth()) {
            // With endless width the page grows to fit instead of wrapping.
            if (CurReportPage->EndlessWidth()) {
                SetPageWidth(PageWidth() + band->Width());
            } else {
                SetCurX(0);
                // Marks where the next stretch begins in the master's object list, before the
                // reprinted headers add their cells to it.
                VerticalBreaks.append(int(VerticalMaster->Objects().size()));
                // Iterates over a copy, so the loop is unaffected if showing a header changes the
                // list.
                for (TrpBand *h : QList<TrpBand *>(VerticalHeaders))
                    ShowBand(h);
            }
        }
        for (TrpComponent *c : QList<TrpComponent *>(band->Objects())) {
            auto *obj = dynamic_cast<TrpReportComponent *>(c);
            // Only components whose source band is the master belong to the current row.
            if (!obj || obj->SourceBand() != VerticalMaster)
                continue;
            report->SetCurrentObjectName(obj->name());
            obj->BeforePrint();
            report->DoBeforePrint(obj);
            obj->GetData();
            report->RunScriptEvent(obj, obj->OnAfterData());
            // The copy is created with the master as its owner, so the break indices taken from
            // the master's object count include it.
            auto *copy = static_cast<TrpComponent *>(obj->classInfo().create(VerticalMaster));
            copy->AssignAll(*obj);
            copy->SetAliasName(obj->AliasName());
            copy->SetSourceComponent(obj->SourceComponent());
            copy->SetLeft(obj->Left() + CurX());
            obj->AfterPrint();
        }
        SetCurX(CurX() + band->Width());
    }
    report->DoAfterPrint(band);
    band->AfterPrint();
    if (data)
        m_aggregates.Accumulate(VerticalMaster, CurVColumn());
    else if (isFooterKind(band))
        m_aggregates.ResetHosted(band);
}

// Outputs the master once per stretch, each time on its own page at the same y, with only that
// stretch's objects attached. Example: breaks 0, 7, 13 put objects 0 to 6 on the first page and 7
// to 12 on the next.
void TrpEngine::OutputVerticalRow(TrpBand *band)
{
    TrpCustomPreviewPages *pages = PreparedPages();
    const QList<TrpComponent *> full = band->Objects();
    const int writePage = pages->WritePage();
    const double y = CurY(), x = CurX();
    pages->SetAddPageMode(0);
    const int stretches = int(VerticalBreaks.size()) - 1;
    // On scope exit, including when NewPage throws, every object is detached again and the full
    // original list is reattached in order.
    struct Restore {
        TrpBand *band;
        const QList<TrpComponent *> &full;
        ~Restore()
        {
            for (TrpComponent *c : band->Objects())
                c->SetParent(nullptr);
            for (TrpComponent *c : full)
                c->SetParent(band);
        }
    } restore{band, full};
    for (int i = 0; i < stretches; ++i) {
        for (TrpComponent *c : band->Objects())
            c->SetParent(nullptr);
        for (int k = VerticalBreaks[i]; k < VerticalBreaks[i + 1] && k < full.size(); ++k)
            full[k]->SetParent(band);
        pages->AddObject(band);
        if (i + 1 < stretches) {
            // Stops repeating headers from being printed by the page break in the middle of a row.
            SuppressHeaderReprint = true;
            try {
                NewPage();
            } catch (...) {
                SuppressHeaderReprint = false;
                throw;
            }
            SuppressHeaderReprint = false;
            SetCurY(y);
        } else if (stretches > 1) {
            EndPage();
        }
    }
    // Later output continues on the page where the row started.
    pages->SetWritePage(writePage);
    SetCurY(y);
    SetCurX(x);
    pages->SetAddPageMode(1);
}

// Runs every subreport that is not printed on its parent, each starting from the same page, column
// and position. Afterwards output resumes at whichever run got furthest: the later page first,
// then the later column, then the greater y.
void TrpEngine::PrintSubreports(TrpBand *band)
{
    QList<TrpSubreport *> subs;
    for (TrpComponent *c : band->Objects())
        if (TrpSubreport *s = c->asSubreport(); s && s->Visible() && !s->PrintOnParent() && s->Page())
            subs.append(s);
    if (subs.isEmpty())
        return;
    TrpCustomPreviewPages *pages = PreparedPages();
    const int startPage = pages->WritePage(), startColumn = CurColumn();
    const double startX = CurX(), startBaseX = BaseX, endY = CurY();
    int bestPage = startPage, bestColumn = startColumn;
    double bestY = endY;
    for (TrpSubreport *s : subs) {
        pages->SetWritePage(startPage);
        SetCurColumn(startColumn);
        BaseX = startBaseX + s->Left();
        SetCurX(startX + s->Left());
        // CurY is at the band's bottom, so endY minus OutputHeight is its top. Example: endY 300,
        // OutputHeight 100 and Top 20 start the subreport at 220.
        SetCurY(endY - band->OutputHeight + s->Top());
        RunReportPage(s->Page());
        const int p = pages->WritePage();
        if (p > bestPage || (p == bestPage && (CurColumn() > bestColumn ||
                                               (CurColumn() == bestColumn && CurY() > bestY)))) {
            bestPage = p;
            bestColumn = CurColumn();
            bestY = CurY();
        }
    }
    pages->SetWritePage(bestPage);
    SetCurColumn(bestColumn);
    SetCurY(bestY);
    double x = 0;
    // The first column starts at offset 0.
    if (bestColumn > 1) {
        x = ColumnPositionPx(CurReportPage, bestColumn);
    }
    SetCurX(startBaseX + x);
    BaseX = startBaseX;
}

// Prints subreports onto the band itself: their pages run into a temporary band through
// CollectInto, and their views are then moved onto this band. It returns at once when a collection
// is already under way.
void TrpEngine::PrintSubreportsOnParent(TrpBand *band)
{
    if (CollectInto)
        return;
    band->OwnObjectCount = int(band->Objects().size());
    auto *collect = new TrpNullBand(nullptr);
    CollectInto = collect;
    // On scope exit, including on a throw, collecting is switched off and the temporary band is
    // freed.
    struct Free {
        TrpEngine *e;
        TrpNullBand *c;
        ~Free()
        {
            e->CollectInto = nullptr;
            platform::Component::free(c);
        }
    } free{this, collect};
    const double x = CurX(), y = CurY(), baseX = BaseX;
    TrpReportPage *page = CurReportPage;
    for (TrpComponent *c : QList<TrpComponent *>(band->Objects())) {
        auto *s = dynamic_cast<TrpSubreport *>(c);
        if (!s || !s->Visible() || !s->PrintOnParent() || !s->Page())
            continue;
        BaseX = baseX + s->Left();
        SetCurX(x + s->Left());
        // The subreport's own Top is used as y, giving positions relative to the band.
        SetCurY(s->Top());
        RunReportPage(s->Page());
        // Running the subreport's page changes the current page, so it is put back before the next
        // subreport.
        CurReportPage = page;
        SetCurX(x);
        SetCurY(y);
        BaseX = baseX;
    }
    for (TrpComponent *b : QList<TrpComponent *>(collect->Objects())) {
        for (TrpComponent *v : QList<TrpComponent *>(b->Objects())) {
            if (!dynamic_cast<TrpView *>(v) || dynamic_cast<TrpSubreport *>(v))
                continue;
            // Each view's position becomes relative to this band by adding its collected band's
            // offset.
            const double left = b->Left() + v->Left(), top = b->Top() + v->Top();
            v->SetParent(band);
            v->SetParentFont(false);
            v->SetLeft(left);
            v->SetTop(top);
            // The view now has a fixed place inside the band, so it is kept from stretching.
            if (auto *st = dynamic_cast<TrpStretcheable *>(v))
                st->SetStretchMode(smDontStretch);
        }
    }
}

} // namespace bralvo::report
