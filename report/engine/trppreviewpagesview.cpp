// Drawing prepared pages, clicks into them, and editing pages from the
// preview (empty, deleted, modified and appended pages).
#include "report/engine/trppreviewpages.h"
#include "report/engine/trpprintdocument.h"

#include "platform/vectorstate.h"
#include "report/model/trpband.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpnumberbounds.h"
#include "report/model/trppictureview.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "report/model/trpserializer.h"
#include "report/model/trpview.h"

#include <QDesktopServices>
#include <QPaintDevice>
#include <QPainter>
#include <QUrl>
#include <cmath>
#include <utility>

namespace bralvo::report {

namespace {

// Millimetres to pixels at 96 per inch (96 / 25.4). Paper sizes and margins are in millimetres,
// view positions in pixels.
constexpr double kPxPerMm = 3.77953;
// The platform cursor number cursorShape turns into a pointing hand.
constexpr int kHandPoint = -21;

int roundEven(double v)
{
    return RoundToInt(v);
}

// A painter without a device counts as neither printer nor metafile.
bool isPrinterCanvas(const QPainter &canvas)
{
    return canvas.device() && canvas.device()->devType() == QInternal::Printer;
}

// A QPicture recording; DrawPage draws every view into it without clip culling.
bool isMetafileCanvas(const QPainter &canvas)
{
    return canvas.device() && canvas.device()->devType() == QInternal::Picture;
}

// Swaps left and right margins of a mirrored page on an odd index for as
// long as it lives.
class MirrorScope {
public:
    // Active only when the page mirrors margins and the 0-based index is odd (the second, fourth,
    // ... page). The destructor swaps back, so the page keeps its own margins even if drawing
    // throws.
    MirrorScope(TrpReportPage &page, int index) : m_page(page), m_on(page.MirrorMargins() && index % 2 == 1)
    {
        swap();
    }
    ~MirrorScope() { swap(); }

private:
    void swap()
    {
        if (!m_on)
            return;
        const double left = m_page.LeftMargin();
        m_page.SetLeftMargin(m_page.RightMargin());
        m_page.SetRightMargin(left);
    }
    TrpReportPage &m_page;
    bool m_on;
};

// The platform's cursor numbers (crDefault 0, crArrow -2, ...) as shapes.
Qt::CursorShape cursorShape(int cursor)
{
    // Unknown numbers fall back to the arrow. Zero never reaches here, because clickView treats it
    // as "no cursor of its own".
    switch (cursor) {
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -6: return Qt::SizeBDiagCursor;
    case -7: return Qt::SizeVerCursor;
    case -8: return Qt::SizeFDiagCursor;
    case -9: return Qt::SizeHorCursor;
    case -11: return Qt::WaitCursor;
    case -12: return Qt::DragMoveCursor;
    case -19: return Qt::BusyCursor;
    case -20: return Qt::WhatsThisCursor;
    case kHandPoint: return Qt::PointingHandCursor;
    case -22: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

// Links from report data reach the desktop only as web or mail addresses.
bool isOpenableLink(const QString &url)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!u.isValid())
        return false;
    const QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return true;
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

bool isWholePageElementName(const QString &name)
{
    return name.compare(QStringLiteral("TrpReportPage"), Qt::CaseInsensitive) == 0
           || name.compare(QStringLiteral("TrpDMPPage"), Qt::CaseInsensitive) == 0;
}

// Returns the object itself when it is a drill-down group header, or a view's direct parent when
// that is one; nullptr otherwise.
TrpGroupHeader *drillDownHeader(TrpComponent *obj)
{
    auto *header = dynamic_cast<TrpGroupHeader *>(obj);
    if (header && header->DrillDown())
        return header;
    if (dynamic_cast<TrpView *>(obj)) {
        header = dynamic_cast<TrpGroupHeader *>(obj->Parent());
        if (header && header->DrillDown())
            return header;
    }
    return nullptr;
}

} // namespace

// --- drawing

void TrpPreviewPages::DrawPage(int index, QPainter &canvas, double scaleX, double scaleY, double offsetX,
                               double offsetY)
{
    // An index with no page draws nothing.
    TrpReportPage *page = GetPage(index);
    if (!page)
        return;
    MirrorScope mirror(*page, index);
    const bool printer = isPrinterCanvas(canvas);
    canvas.save();
    // On screen, drawing is clipped to the paper, intersected with any clip already set. With a
    // 210 mm paper, scale 1 and offset 10: 210 × 3.77953 + 10 = 803.7, rounded to 804, minus 1
    // gives the inclusive right edge 803.
    if (!printer) {
        const int x0 = roundEven(offsetX), y0 = roundEven(offsetY);
        const int x1 = roundEven(page->PaperWidth() * kPxPerMm * scaleX + offsetX) - 1;
        const int y1 = roundEven(page->PaperHeight() * kPxPerMm * scaleY + offsetY) - 1;
        canvas.setClipRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), canvas.hasClipping() ? Qt::IntersectClip
                                                                                         : Qt::ReplaceClip);
    }
    // The background is drawn at the paper origin, before the offsets are moved by the margins
    // that view positions are relative to.
    page->DrawBackground(canvas, scaleX, scaleY, offsetX, offsetY);
    offsetX += page->LeftMargin() * kPxPerMm * scaleX;
    offsetY += page->TopMargin() * kPxPerMm * scaleY;
    const QRectF clip = canvas.hasClipping() ? canvas.clipBoundingRect()
                                             : QRectF(canvas.window());
    const bool metafile = isMetafileCanvas(canvas);
    const int pageCount = GetCount();
    for (TrpComponent *obj : page->AllObjects()) {
        auto *view = dynamic_cast<TrpView *>(obj);
        if (!view || (printer && !view->Printable()))
            continue;
        // The view's scaled rectangle is widened by 20 pixels on every side, so a view within 20
        // pixels of the clip area is still drawn.
        const QRectF r(view->AbsLeft() * scaleX - 20 + offsetX, view->AbsTop() * scaleY - 20 + offsetY,
                       view->Width() * scaleX + 40, view->Height() * scaleY + 40);
        if (!metafile && !clip.intersects(r))
            continue;
        if (auto *memo = dynamic_cast<TrpCustomMemoView *>(view)) {
            // Memos get the page count and copy number. The stored print scale applies only on a
            // printer; the screen uses 1.
            memo->SetTotalPages(pageCount);
            memo->SetCopyNo(m_copyNo);
            memo->SetPrintScale(printer ? m_printScale : 1.0);
        }
        // Printing mode is on only around this view's Draw and reset right after.
        view->SetPrinting(printer);
        // Drawing the last view looked fonts and glyphs up through Qt's
        // string hashing, which can leave the vector state dirty.
        platform::clearUpperVectorState();
        view->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
        view->SetPrinting(false);
    }
    canvas.restore();
}

void TrpPreviewPages::PlacePage(int index, TrpPrintDocument &document, double scaleX, double scaleY,
                                double offsetX, double offsetY)
{
    TrpReportPage *page = GetPage(index);
    if (!page)
        return;
    MirrorScope mirror(*page, index);
    // Views are placed relative to the page's margin corner by the document, which is why their
    // bounds are not offset here.
    document.BeginPage(*page, scaleX, scaleY, offsetX, offsetY);
    const auto place = [&document](TrpView &view) {
        // The Done guard resets printing mode even if AddView throws.
        platform::clearUpperVectorState();
        view.SetPrinting(true);
        struct Done {
            TrpView &v;
            ~Done() { v.SetPrinting(false); }
        } done{view};
        document.AddView(view);
    };
    // Only a page with something of its own to show has a background: an
    // empty one would go out as a white picture of the whole page.
    TrpPictureView *background = page->BackgroundView();
    if (background && (page->Color() != clNone || page->Frame()->Typ() != 0
                       || (page->BackPicture() && !page->BackPicture()->IsEmpty()))) {
        // The background covers the printable area: page width minus both margins in pixels. For a
        // width of 794 with 10 mm margins: 794 − 20 × 3.77953 ≈ 718.4.
        background->SetBounds(0, 0, page->Width() - (page->LeftMargin() + page->RightMargin()) * kPxPerMm,
                              page->Height() - (page->TopMargin() + page->BottomMargin()) * kPxPerMm);
        place(*background);
    }
    const int pageCount = GetCount();
    for (TrpComponent *obj : page->AllObjects()) {
        auto *view = dynamic_cast<TrpView *>(obj);
        if (!view || !view->Printable())
            continue;
        if (auto *memo = dynamic_cast<TrpCustomMemoView *>(view)) {
            PrepareMemoForOutput(*memo, pageCount, m_copyNo);
            memo->SetPrintScale(1.0);  // the document scales the whole page
        }
        place(*view);
    }
    document.EndPage();
}

// --- clicks

void TrpPreviewPages::ObjectOver(int index, int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                 double scale, int offsetX, int offsetY, bool click, Qt::CursorShape &cursor)
{
    // Pointer events are ignored while the engine is running or for an index outside the pages.
    if (index < 0 || index >= GetCount() || (Engine() && Engine()->IsRunning()))
        return;
    TrpReportPage *page = GetPage(index);
    if (!page)
        return;
    // No MirrorScope is used here, so the right margin is taken as the left offset on mirrored odd
    // pages, matching what DrawPage shows.
    const bool mirrored = page->MirrorMargins() && index % 2 == 1;
    const double ox = offsetX + scale * (mirrored ? page->RightMargin() : page->LeftMargin()) * kPxPerMm;
    const double oy = offsetY + scale * page->TopMargin() * kPxPerMm;
    // The status text is cleared on every move; clickView sets it to the link when one is under
    // the pointer.
    if (Report())
        Report()->SetProgressMessage(QString());
    const QList<TrpComponent *> all = page->AllObjects();
    // The list is walked from last to first, so the object drawn on top is hit first.
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        TrpComponent *obj = all[i];
        // The hit rectangle is rounded and inclusive. AbsLeft 100, width 50, scale 2 and ox 10
        // give 210 to 310, and x = 310 still hits.
        const QRect hit(QPoint(roundEven(obj->AbsLeft() * scale) + roundEven(ox),
                               roundEven(obj->AbsTop() * scale) + roundEven(oy)),
                        QPoint(roundEven((obj->AbsLeft() + obj->Width()) * scale) + roundEven(ox),
                               roundEven((obj->AbsTop() + obj->Height()) * scale) + roundEven(oy)));
        if (x < hit.left() || x > hit.right() || y < hit.top() || y > hit.bottom())
            continue;
        // A drill-down header under the pointer stops the search even without a click. A left
        // click toggles "name.tag" (for example "H.3") in the report's drill-down state and asks
        // for a rebuild.
        if (TrpGroupHeader *header = drillDownHeader(obj)) {
            cursor = Qt::PointingHandCursor;
            if (click && button == Qt::LeftButton && Report()) {
                const QString key = header->name() + u'.' + QString::number(header->tag());
                platform::StringList &state = Report()->DrillDownState();
                const int at = state.indexOf(key);
                if (at >= 0)
                    state.remove(at);
                else
                    state.add(key);
                if (OnRebuild)
                    OnRebuild();
            }
            return;
        }
        // Objects that are not views, such as bands, are skipped so a view lying under them can
        // still be found.
        auto *view = dynamic_cast<TrpView *>(obj);
        if (!view)
            continue;
        clickView(index, page, view, button, shift, click, cursor);
        return;
    }
}

void TrpPreviewPages::clickView(int index, TrpReportPage *page, TrpView *view, Qt::MouseButton button,
                                Qt::KeyboardModifiers shift, bool click, Qt::CursorShape &cursor)
{
    bool cursorSet = false;
    // A view's own cursor wins; a link shows the hand only when the view sets none.
    if (view->Cursor() != 0) {
        cursor = cursorShape(view->Cursor());
        cursorSet = true;
    }
    const QString url = view->URL();
    if (!url.isEmpty()) {
        if (Report())
            Report()->SetProgressMessage(url);
        if (!cursorSet)
            cursor = Qt::PointingHandCursor;
    }
    // Hovering only reports the view; links and click handlers run only on a click.
    if (!click) {
        if (Report() && Report()->OnMouseOverObject)
            Report()->OnMouseOverObject(view);
        return;
    }
    // The link is followed before the report's click handler runs.
    if (!url.isEmpty())
        followLink(url);
    bool modified = false;
    if (Report() && Report()->OnClickObject)
        Report()->OnClickObject(view, int(button), int(shift), modified);
    // A handler that changed the page has it stored whole in place of the old element, and a
    // repaint is requested.
    if (modified) {
        ModifyPage(index, page);
        if (OnRepaint)
            OnRepaint();
    }
}

void TrpPreviewPages::followLink(const QString &url)
{
    // "@N" goes to page N at top 0, with spaces allowed: "@ 5" gives 5. Text that is not a number
    // is ignored.
    if (url.startsWith(u'@')) {
        bool ok = false;
        const int pageNo = url.mid(1).trimmed().toInt(&ok);
        if (ok && OnGotoPage)
            OnGotoPage(pageNo, 0);
    } else if (url.startsWith(u'#')) {
        // The anchor's stored page is 0-based, so 1 is added for OnGotoPage.
        const TrpXMLItem *anchor = FindAnchor(url.mid(1));
        if (anchor && OnGotoPage)
            OnGotoPage(anchor->Prop(QStringLiteral("page")).toInt() + 1, anchor->Prop(QStringLiteral("top")).toInt());
    } else if (isOpenableLink(url)) {
        // Other links open only if they are web or mail addresses; the handler, when set, replaces
        // the desktop default.
        if (OnOpenUrl)
            OnOpenUrl(url.trimmed());
        else
            QDesktopServices::openUrl(QUrl(url.trimmed(), QUrl::StrictMode));
    }
}

// --- editing

void TrpPreviewPages::writePageWhole(TrpXMLItem *element, TrpReportPage *page)
{
    // The element is emptied and marked loaded and not unloadable before the whole tree is written
    // into it. The class name is set afterwards, so it is the name left and isWholePageElementName
    // recognises it.
    element->Clear();
    element->Text.clear();
    element->Unloadable = false;
    element->Loaded = true;
    TrpXMLSerializer serializer(nullptr);
    serializer.WriteComponentTree(page, true, element);
    element->Name = page->className();
}

void TrpPreviewPages::AddEmptyPage(int index)
{
    // With no pages there is nothing to copy paper from. Otherwise the index is clamped, so 10
    // with 4 pages becomes 3.
    if (GetCount() == 0)
        return;
    index = qBound(0, index, GetCount() - 1);
    auto *element = new TrpXMLItem;
    // The new element takes the name of the page it goes before. A source-page element stays an
    // empty reference to that same source page.
    element->Name = PagesElement()->Items(index)->Name;
    if (isWholePageElementName(element->Name)) {
        // A blank page of the same paper as the page it goes before.
        std::unique_ptr<TrpReportPage> blank = buildPage(PagesElement()->Items(index));
        blank->Clear();
        writePageWhole(element, blank.get());
    }
    // Inserting shifts later indexes, so every built page is forgotten.
    PagesElement()->InsertItem(index, element);
    ClearPageCache();
}

void TrpPreviewPages::DeletePage(int index)
{
    // The last remaining page is never deleted, and an out-of-range index is ignored.
    if (GetCount() < 2 || index < 0 || index >= GetCount())
        return;
    delete PagesElement()->Items(index);
    ClearPageCache();
}

void TrpPreviewPages::ModifyPage(int index, TrpReportPage *page)
{
    if (!page || index < 0 || index >= GetCount())
        return;
    // The page is stored whole, replacing the element's earlier form.
    writePageWhole(PagesElement()->Items(index), page);
    ClearPageCache();
}

void TrpPreviewPages::AddFrom(TrpReport *report)
{
    TrpCustomPreviewPages *other = report ? report->PreparedPages() : nullptr;
    // A report without prepared pages, or this store itself, adds nothing.
    if (!other || other == this)
        return;
    TrpXMLItem *pages = PagesElement();
    for (int i = 0; i < other->GetCount(); ++i) {
        TrpReportPage *page = other->GetPage(i);
        if (!page)
            continue;
        // Each page of the other report is appended whole, so it needs neither this store's source
        // pages nor its dictionary; a null page is skipped.
        TrpXMLItem *element = pages->Add();
        writePageWhole(element, page);
    }
    ClearPageCache();
}

} // namespace bralvo::report
