// A prepared-pages store that keeps what the engine hands it as plain
// records: per page the bands with their placement and their objects
// with positions and texts. Tests read the records instead of a
// document.
#pragma once

#include "report/model/trpband.h"
#include "report/model/trpenginebases.h"
#include "report/model/trpmemoview.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace bralvo::report::testing {

// One object as it was output: its name, class and bounds, the text only for memo views (empty
// otherwise), and the font size read when the band was added, so a type shrunk for this output
// shows here.
struct RecordedObject {
    QString name, className, text;
    double left = 0, top = 0, width = 0, height = 0;
    int fontSize = 0;  // points
};

// One band as it was output, with its visible kept children in their order. `source` points at the
// component handed to AddObject and is not owned; BandExists compares it to find the same band
// again.
struct RecordedBand {
    TrpComponent *source = nullptr;
    QString name, className;
    double left = 0, top = 0, width = 0, height = 0;
    std::vector<RecordedObject> objects;
    // The lowest edge of the band, e.g. top 40 and height 20 give 60; GetLastY takes the largest
    // of these.
    double bottom() const { return top + height; }
};

struct RecordedPage {
    std::vector<RecordedBand> bands;
    // The names of the bands in output order.
    QStringList names() const
    {
        QStringList out;
        for (const RecordedBand &b : bands)
            out.append(b.name);
        return out;
    }
    // The texts of every object in output order.
    QStringList texts() const
    {
        QStringList out;
        for (const RecordedBand &b : bands)
            for (const RecordedObject &o : b.objects)
                out.append(o.text);
        return out;
    }
    // Returns the first band with that name, or null. The pointer goes into `bands` and stops
    // being valid once that vector grows.
    const RecordedBand *band(const QString &name) const
    {
        for (const RecordedBand &b : bands)
            if (b.name == name)
                return &b;
        return nullptr;
    }
};

// Stands in for the preview store during a run and records bands instead of building page objects.
// The base's WritePage is the index into `pages` that receives bands; it is -1 before the first
// AddPage and after Clear, and AddObject ignores bands while it is negative.
class RecordingPages : public TrpCustomPreviewPages {
public:
    using TrpCustomPreviewPages::TrpCustomPreviewPages;

    std::vector<RecordedPage> pages;
    // Bands taken off the current page by CutObjects, kept until PasteObjects puts them back.
    std::vector<RecordedBand> cut;
    // Index of the last page that existed when the pass began (-1 if none); ClearFirstPassPages
    // trims back to it.
    int firstPageIndex = -1;
    // Nothing here changes this, so GetAnchorCur returns -1.
    int anchors = 0;
    double sourceHeight = 0, sourceWidth = 0;

    int GetCount() const override { return int(pages.size()); }
    // No page objects are built, so page lookups return null and sizes are empty.
    TrpReportPage *GetPage(int) override { return nullptr; }
    QPoint GetPageSize(int) override { return QPoint(); }
    // Only the pages and the write page are reset; `cut` and `firstPageIndex` keep their values.
    void Clear() override
    {
        pages.clear();
        SetWritePage(-1);
    }
    void Initialize() override {}
    void AddObject(TrpReportComponent *obj) override
    {
        // A band is kept only if it is visible, marked KeepInPreview and a page has been added.
        if (!obj->Visible() || !(obj->ComponentStyle() & KeepInPreview) || WritePage() < 0)
            return;
        RecordedBand b;
        b.source = obj;
        b.name = obj->name();
        b.className = obj->className();
        b.left = obj->Left();
        b.top = obj->Top();
        b.width = obj->Width();
        b.height = obj->Height();
        for (TrpComponent *c : obj->Objects()) {
            if (!c->Visible() || !(c->ComponentStyle() & KeepInPreview))
                continue;
            // The braced values follow the field order: name, class, text (filled below), left,
            // top, width, height, font size.
            RecordedObject o{c->name(), c->className(), QString(), c->Left(), c->Top(), c->Width(), c->Height(),
                             c->Font()->size()};
            if (auto *memo = dynamic_cast<TrpCustomMemoView *>(c))
                o.text = memo->Text();
            b.objects.push_back(o);
        }
        pages[size_t(WritePage())].bands.push_back(b);
    }
    // Moves the write page one on. If that page already exists and the add mode is not 1, bands go
    // onto it. Otherwise a page is appended, the mode is reset and the write page becomes the new
    // last index. With two pages and write page 0, the next page is 1 and is reused; from write
    // page 1, index 2 is past the end, so a third page is appended.
    void AddPage(TrpReportPage *) override
    {
        SetWritePage(WritePage() + 1);
        if (WritePage() < GetCount() && AddPageMode() != 1)
            return;
        pages.emplace_back();
        SetAddPageMode(0);
        SetWritePage(GetCount() - 1);
    }
    void AddSourceObjects(TrpReportPage *) override {}
    void AddSourceObject(TrpReportComponent *) override {}
    void BeginPass() override { firstPageIndex = GetCount() - 1; }
    void ClearFirstPassPages() override
    {
        // With no page before the pass, this gives size 0 and write page -1.
        pages.resize(size_t(firstPageIndex + 1));
        SetWritePage(firstPageIndex);
    }
    // Moves the current page's bands from fromIndex to the end into `cut`, replacing any earlier
    // cut, and returns how many bands stay. fromIndex must not be larger than the number of bands.
    int CutObjects(int fromIndex) override
    {
        auto &bands = pages[size_t(WritePage())].bands;
        cut.assign(bands.begin() + fromIndex, bands.end());
        bands.erase(bands.begin() + fromIndex, bands.end());
        return int(bands.size());
    }
    void Finish() override {}
    void IncLogicalPageNumber() override {}
    void ResetLogicalPageNumber() override {}
    void PasteObjects(double x, double y) override
    {
        if (cut.empty())
            return;
        // The first cut band lands at (x, y) and the others keep their offsets from it. For
        // example, tops 900 and 920 pasted at y 0 become 0 and 20.
        const double l0 = cut.front().left, t0 = cut.front().top;
        for (RecordedBand &b : cut) {
            b.left += x - l0;
            b.top += y - t0;
            pages[size_t(WritePage())].bands.push_back(b);
        }
        cut.clear();
    }
    void ShiftAnchors(int, int) override {}
    void AddPictureObject(TrpView *) override {}
    // A band counts as present if this page holds a record made from the same component. For page
    // and column footers, any recorded footer of the same class also counts.
    bool BandExists(TrpBand *band) override
    {
        for (const RecordedBand &b : pages[size_t(WritePage())].bands) {
            if (b.source == band)
                return true;
            if ((dynamic_cast<TrpPageFooter *>(band) && b.className == QLatin1String("TrpPageFooter")) ||
                (dynamic_cast<TrpColumnFooter *>(band) && b.className == QLatin1String("TrpColumnFooter")))
                return true;
        }
        return false;
    }
    // The number of bands on the current page, which can be passed to CutObjects as fromIndex; it
    // is 0 before any page exists.
    int GetCurPosition() override { return WritePage() < 0 ? 0 : int(pages[size_t(WritePage())].bands.size()); }
    int GetAnchorCur() override { return anchors - 1; }
    // The lowest bottom edge among the page's bands, leaving out page footers and overlays; it is
    // 0 on an empty page. Bands at 0–30 and 40–60 with a footer at 1000 give 60.
    double GetLastY() override
    {
        double y = 0;
        for (const RecordedBand &b : pages[size_t(WritePage())].bands)
            if (b.className != QLatin1String("TrpPageFooter") && b.className != QLatin1String("TrpOverlay"))
                y = qMax(y, b.bottom());
        return y;
    }
    // Write page 0 with numbering base 0 is page 1.
    int GetLogicalPageNo() override { return WritePage() - NumberingBase() + 1; }
    int GetLogicalTotalPages() override { return Engine() ? Engine()->TotalPages() - NumberingBase() : 0; }
    void AddEmptyPage(int) override {}
    void DeletePage(int) override {}
    void ModifyPage(int, TrpReportPage *) override {}
    void DrawPage(int, QPainter &, double, double, double, double) override {}
    void ObjectOver(int, int, int, Qt::MouseButton, Qt::KeyboardModifiers, double, int, int, bool,
                    Qt::CursorShape &) override
    {
    }
    void AddFrom(TrpReport *) override {}
    void LoadFromStream(platform::Stream &, bool) override {}
    void SaveToStream(platform::Stream &) override {}
    bool LoadFromFile(const QString &, bool) override { return false; }
    void SaveToFile(const QString &) override {}
    bool Print() override { return false; }
    // Keeps only the last size given; tests read it, for example the height an endless page grew
    // to.
    void SetSourcePageSize(TrpReportPage *, double height, double width) override
    {
        sourceHeight = height;
        sourceWidth = width;
    }
};

} // namespace bralvo::report::testing
