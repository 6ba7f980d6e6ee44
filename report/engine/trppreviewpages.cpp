// The prepared-pages store: source objects, pages and objects as
// difference elements, rebuilding and caching pages, the file cache.
#include "report/engine/trppreviewpages.h"

#include "platform/error.h"
#include "report/engine/trpdmpexportslot.h"
#include "report/engine/trpoutline.h"
#include "report/engine/trppagesprinter.h"
#include "report/model/trpband.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpnumberbounds.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trppictureview.h"
#include "report/model/trpreport.h"
#include "report/model/trpserializer.h"

#include <cmath>

namespace bralvo::report {

namespace {

// Memory an element object takes beyond its texts (estimate).
constexpr qint64 kElementSize = 96;

bool isWholePageElement(const TrpXMLItem &element)
{
    // A whole-page element stores a page entirely under its class name, not as a difference to a
    // source page; buildPage reads it with ReadComponentTree.
    return element.Name.compare(QStringLiteral("TrpReportPage"), Qt::CaseInsensitive) == 0
           || element.Name.compare(QStringLiteral("TrpDMPPage"), Qt::CaseInsensitive) == 0;
}

// N of an element named "page" + N; -1 otherwise.
int sourceIndexOfElement(const TrpXMLItem &element)
{
    // Example: "page3" gives 3. "pagex" gives -1. "page" alone gives -1, because the empty rest
    // fails toInt.
    if (!element.Name.startsWith(QStringLiteral("page"), Qt::CaseInsensitive))
        return -1;
    bool ok = false;
    const int n = element.Name.mid(4).toInt(&ok);
    return ok ? n : -1;
}

std::unique_ptr<TrpReportPage> newPageLike(const QString &className)
{
    // Any other name, including an empty one, gives a plain report page.
    if (className.compare(QStringLiteral("TrpDMPPage"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TrpDMPPage>(nullptr);
    return std::make_unique<TrpReportPage>(nullptr);
}

TrpComponent *createLike(const TrpComponent &obj, platform::Component *owner)
{
    // Objects are made through their class info. The result is null when the class has no factory
    // or the product is not a TrpComponent, and callers skip such objects.
    const platform::ClassInfo &cls = obj.classInfo();
    if (!cls.create)
        return nullptr;
    return dynamic_cast<TrpComponent *>(cls.create(owner));
}

void setNameQuietly(TrpComponent &obj, const QString &name)
{
    try {
        obj.setName(name);
    } catch (const bralvo::Error &) {
        // A name the copy cannot take (damaged file) only costs the name.
    }
}

} // namespace

TrpPreviewPages::TrpPreviewPages(TrpReport *report)
    : TrpCustomPreviewPages(report), m_document(std::make_unique<TrpXMLDocument>())
{
    // The root gets the same name again in Clear.
    m_document->Root()->Name = QStringLiteral("preparedreport");
    SetOutline(std::make_unique<TrpOutline>(this));
}

TrpPreviewPages::~TrpPreviewPages()
{
    // Cached pages are freed before the outline loses its current item.
    m_pageCache.clear();
    if (Outline())
        Outline()->SetCurrentItem(nullptr);
}

// --- elements

TrpXMLItem *TrpPreviewPages::rootChild(const QString &name)
{
    return m_document->Root()->FindItem(name);
}

TrpXMLItem *TrpPreviewPages::PagesElement()
{
    return rootChild(QStringLiteral("previewpages"));
}

TrpXMLItem *TrpPreviewPages::currentPageElement()
{
    const TrpXMLItem *root = m_document->Root();
    const int at = root->Find(QStringLiteral("previewpages"));
    if (at < 0)
        return nullptr;
    TrpXMLItem *pages = root->Items(at);
    // WritePage indexes the pages element. When it is out of range, there is no element, and
    // AddObject drops the object.
    if (WritePage() < 0 || WritePage() >= pages->Count())
        return nullptr;
    TrpXMLItem *element = pages->Items(WritePage());
    // The element is loaded first, so objects are appended to its full content and not to an
    // unloaded stub.
    if (!element->Loaded)
        m_document->LoadItem(element);
    return element;
}

TrpReportPage *TrpPreviewPages::SourcePage(int index) const
{
    if (index < 0 || index >= int(m_sourcePages.size()))
        return nullptr;
    return m_sourcePages[size_t(index)].get();
}

int TrpPreviewPages::sourcePageIndexOf(const TrpReportPage *page) const
{
    for (size_t i = 0; i < m_sourcePages.size(); ++i) {
        // Matched through the SourceComponent that AddSourceObjects set on each copy. A null page
        // never matches.
        if (page && m_sourcePages[i]->SourceComponent() == page)
            return int(i);
    }
    return -1;
}

TrpComponent *TrpPreviewPages::sourceOf(const TrpXMLItem *element) const
{
    // Elements of objects that have a source copy are named by its alias, which the dictionary
    // maps back to that copy.
    return m_dictionary.GetObject(element->Name);
}

int TrpPreviewPages::GetCount() const
{
    const TrpXMLItem *root = m_document->Root();
    const int at = root->Find(QStringLiteral("previewpages"));
    // The count is 0 before any page is added.
    return at < 0 ? 0 : root->Items(at)->Count();
}

// --- lifecycle

void TrpPreviewPages::Clear()
{
    ClearPageCache();
    m_sourceTexts.clear();
    // Report objects still linked to copies about to go forget them.
    if (Report()) {
        for (TrpComponent *c : Report()->AllObjects()) {
            // Only objects whose alias this store's dictionary holds are unlinked.
            if (c->SourceComponent() && m_dictionary.Contains(c->AliasName())) {
                c->SetSourceComponent(nullptr);
                c->SetAliasName(QString());
            }
        }
    }
    if (Outline())
        Outline()->SetCurrentItem(nullptr);
    m_sourcePages.clear();
    m_document->Clear();
    m_document->Root()->Name = QStringLiteral("preparedreport");
    m_partiallyLoaded = false;
    m_dictionary.Clear();
    m_pictureCache.Clear();
    // -1, so that the first AddPage moves to page 0.
    SetWritePage(-1);
    m_unsavedBytes = 0;
    m_logicalCounter = 0;
    m_firstPageIndex = -1;
    m_firstObjectIndex = 0;
}

void TrpPreviewPages::Initialize()
{
    if (Report()) {
        // The file cache writes unloaded pages under the engine's temp dir.
        m_document->TempDir = Report()->EngineOptions()->TempDir();
        Report()->BeginProgress(ptRunning);
    }
}

void TrpPreviewPages::Finish()
{
    ClearPageCache();
    // The source copies lose their links to the report's pages once the run ends.
    for (auto &page : m_sourcePages)
        page->SetSourceComponent(nullptr);
    if (Report())
        Report()->EndProgress(ptRunning);
}

// --- source objects

QString TrpPreviewPages::rebuildText(TrpComponent *copy) const
{
    // Copies of FullTextDiff objects keep only their class name, because their elements carry a
    // full diff. All others keep their whole text as the base that readObjects applies diffs to.
    if (copy->ComponentStyle() & FullTextDiff)
        return copy->className();
    TrpXMLSerializer serializer(nullptr);
    return serializer.WriteComponentText(copy);
}

void TrpPreviewPages::registerSourceCopy(TrpComponent *obj, TrpComponent *copy, int sourceIndex)
{
    obj->SetSourceComponent(copy);
    copy->SetSourceComponent(obj);
    const QString base = dynamic_cast<TrpBand *>(copy) ? QStringLiteral("b") : copy->BaseName().left(1).toLower();
    QString alias;
    // Registered under "Page<source index>.<name>", for example "Page0.Memo1".
    m_dictionary.AddUnique(base, QStringLiteral("Page%1.%2").arg(sourceIndex).arg(copy->name()), alias, copy);
    if (auto *view = dynamic_cast<TrpView *>(copy); view && dynamic_cast<TrpCustomMemoView *>(copy)) {
        // Cleared before the base text is written below, so that text carries no data link.
        view->SetDataSet(nullptr);
        view->SetDataField(QString());
    }
    copy->SetBaseName(rebuildText(copy));
    // Original and copy share the alias, which addObjectTo uses as the element name.
    copy->SetAliasName(alias);
    obj->SetAliasName(alias);
}

void TrpPreviewPages::copySourceObjects(TrpComponent *from, TrpComponent *copyParent, int sourceIndex)
{
    for (TrpComponent *obj : from->Objects()) {
        // Objects without KeepInPreview get no copy, and neither do their children.
        if (!(obj->ComponentStyle() & KeepInPreview))
            continue;
        TrpComponent *copy = createLike(*obj, copyParent);
        if (!copy)
            continue;
        auto *picture = dynamic_cast<TrpPictureView *>(obj);
        const bool stored = picture && picture->PictureStored();
        // The copy is assigned while the original's flag is off, and the original gets its own
        // value back afterwards. Pictures reach the pages through the picture cache instead.
        if (picture)
            picture->SetPictureStored(false);
        copy->assign(*obj);
        if (picture)
            picture->SetPictureStored(stored);
        setNameQuietly(*copy, obj->name());
        registerSourceCopy(obj, copy, sourceIndex);
        // Recursion gives each copy its own children, under the same source page index.
        copySourceObjects(obj, copy, sourceIndex);
    }
}

void TrpPreviewPages::AddSourceObjects(TrpReportPage *page)
{
    if (!page)
        return;
    std::unique_ptr<TrpReportPage> copy = newPageLike(page->className());
    copy->assign(*page);
    setNameQuietly(*copy, page->name());
    // sourcePageIndexOf finds this copy through this link to the report's page.
    copy->SetSourceComponent(page);
    TrpReportPage *raw = copy.get();
    m_sourcePages.push_back(std::move(copy));
    // Depth first, each before its children: aliases follow object order.
    copySourceObjects(page, raw, int(m_sourcePages.size()) - 1);
}

void TrpPreviewPages::AddSourceObject(TrpReportComponent *obj)
{
    // Added to the last source page; with none yet, the object is ignored.
    if (!obj || m_sourcePages.empty())
        return;
    const int s = int(m_sourcePages.size()) - 1;
    TrpReportPage *page = m_sourcePages.back().get();
    TrpComponent *copy = createLike(*obj, page);
    if (!copy)
        return;
    copy->assign(*obj);
    // Unlike copySourceObjects, the copy gets a fresh unique name instead of the original's.
    copy->CreateUniqueName();
    const QString base = copy->BaseName().left(1).toLower();
    QString alias;
    m_dictionary.AddUnique(base, QStringLiteral("Page%1.%2").arg(s).arg(copy->name()), alias, copy);
    copy->SetBaseName(rebuildText(copy));
    obj->SetSourceComponent(copy);
    copy->SetAliasName(alias);
    obj->SetAliasName(alias);
}

void TrpPreviewPages::SetSourcePageSize(TrpReportPage *page, double height, double width)
{
    TrpReportPage *copy = SourcePage(sourcePageIndexOf(page));
    if (!copy)
        return;
    copy->SetPaperSize(kCustomPaperSize);
    // Sizes come in as 96-dpi pixels; 3.77953 pixels per mm converts them. Example: a height of
    // 1123 gives 297.1 mm. The height is the first parameter.
    copy->SetPaperWidth(width / 3.77953);
    copy->SetPaperHeight(height / 3.77953);
}

// --- writing pages

void TrpPreviewPages::unloadPagesWhenDue()
{
    const TrpEngineOptions *options = Report() ? Report()->EngineOptions() : nullptr;
    // The limit is MaxMemSize in MB. Example: 10 gives 10,485,760 bytes of estimated unsaved text.
    if (!options || !options->UseFileCache() || m_unsavedBytes <= qint64(options->MaxMemSize()) * 1048576)
        return;
    TrpXMLItem *pages = PagesElement();
    // Starts before the last page, which is still being written. It stops at the first unloaded
    // element, since those before it were unloaded on an earlier pass.
    for (int i = pages->Count() - 2; i >= 0; --i) {
        TrpXMLItem *element = pages->Items(i);
        if (!element->Loaded)
            break;
        if (element->Unloadable)
            m_document->UnloadItem(element);
    }
    // The counter starts again even when nothing could be unloaded.
    m_unsavedBytes = 0;
}

void TrpPreviewPages::AddPage(TrpReportPage *page)
{
    TrpXMLItem *pages = PagesElement();
    // A partially loaded store unloads nothing while pages are added.
    if (!m_partiallyLoaded)
        unloadPagesWhenDue();
    SetWritePage(WritePage() + 1);
    // While existing pages are being written again, this only moves to the next one. Example: 3
    // pages and WritePage 0: it becomes 1 and no element is added.
    if (WritePage() < pages->Count() && AddPageMode() != 1)
        return;
    TrpXMLItem *element = pages->Add();
    // A page that is not a known source gives "page-1", which reads back as no source.
    element->Name = QStringLiteral("page") + QString::number(sourcePageIndexOf(page));
    // The first two pages are never unloadable.
    if (pages->Count() > 2)
        element->Unloadable = true;
    if (Report())
        Report()->StepProgress(ptRunning, WritePage() + 1);
    SetAddPageMode(0);
    // Writing continues on the new last element, whatever WritePage was before.
    SetWritePage(pages->Count() - 1);
    IncLogicalPageNumber();
}

void TrpPreviewPages::addObjectTo(TrpXMLItem *parent, TrpReportComponent *obj)
{
    // Invisible objects and objects without KeepInPreview leave no element, and neither do their
    // children.
    if (!obj->Visible() || !(obj->ComponentStyle() & KeepInPreview))
        return;
    TrpXMLItem *element = parent->Add();
    QString diff;
    if (TrpComponent *source = obj->SourceComponent()) {
        element->Name = obj->AliasName();
        // Passes before the final one store only the base-class diff. The final pass stores the
        // full diff for FullTextDiff objects.
        const bool finalPass = !Engine() || Engine()->FinalPass();
        if (!finalPass)
            diff = obj->TrpComponent::Diff(*source);
        else if (obj->ComponentStyle() & FullTextDiff)
            diff = obj->FullDiff(source);
        else
            diff = obj->Diff(*source);
    } else {
        element->Name = obj->className();
        // Without a source, the class name is the element name and the diff is taken against
        // nothing; readObjects joins the two again.
        diff = obj->FullDiff(nullptr);
    }
    // Stored at its exact size (or inside the element): the diff grew by
    // appending and its spare room would stay allocated as long as the page.
    element->Text = QStringView(diff).trimmed();
    element->Reserve(int(obj->Objects().size()));
    // An estimate in characters plus a fixed per-element amount, compared with MaxMemSize in
    // unloadPagesWhenDue.
    m_unsavedBytes += element->Name.size() + element->Text.size() + kElementSize + 16;
    for (TrpComponent *child : obj->Objects()) {
        if (TrpReportComponent *rc = child->asReportComponent())
            addObjectTo(element, rc);
    }
}

void TrpPreviewPages::AddObject(TrpReportComponent *obj)
{
    if (!obj)
        return;
    if (TrpXMLItem *page = currentPageElement())
        addObjectTo(page, obj);
}

void TrpPreviewPages::AddPictureObject(TrpView *view)
{
    if (auto *picture = dynamic_cast<TrpPictureView *>(view))
        m_pictureCache.StoreGraphic(*picture);
}

// --- reading pages

const TrpXMLSerializer::ComponentText &TrpPreviewPages::sourceText(const TrpComponent &source)
{
    // Checked against the text itself: a source freed and another made at
    // the same place must not inherit its entry.
    TrpXMLSerializer::ComponentText &entry = m_sourceTexts[&source];
    const QString text = source.BaseName();
    // The text is parsed again when the source's base text changed or the entry is new, which
    // shows as an empty class name.
    if (entry.source != text || entry.className.isEmpty())
        entry = TrpXMLSerializer::ParseComponentText(text);
    return entry;
}

void TrpPreviewPages::readObjects(TrpXMLItem *element, TrpComponent *parent)
{
    TrpXMLSerializer serializer(nullptr);
    for (int i = 0; i < element->Count(); ++i) {
        TrpXMLItem *child = element->Items(i);
        TrpComponent *source = sourceOf(child);
        TrpComponent *obj = nullptr;
        try {
            // With a source, the element's diff is applied to the source's parsed base text.
            // Otherwise the class name and the diff are read as one text.
            obj = source ? serializer.ReadComponentText(parent, sourceText(*source), child->Text, true)
                         : serializer.ReadComponentText(parent, child->Name + u' ' + child->Text, true);
        } catch (const bralvo::Error &) {
            continue; // an unknown class in a damaged file: the object is missing
        }
        if (!obj)
            continue;
        if (source) {
            // The name comes from the source, not from the diff.
            setNameQuietly(*obj, source->name());
            auto *picture = platform::classCast<TrpPictureView>(obj);
            // An empty picture is filled from the cache that AddPictureObject stored it in.
            if (picture && picture->Picture()->IsEmpty())
                m_pictureCache.RestoreGraphic(*picture);
        }
        readObjects(child, obj);
    }
}

std::unique_ptr<TrpReportPage> TrpPreviewPages::buildPage(TrpXMLItem *element)
{
    if (!element->Loaded)
        m_document->LoadItem(element);
    if (isWholePageElement(*element)) {
        std::unique_ptr<TrpReportPage> page = newPageLike(element->Name);
        TrpXMLSerializer serializer(nullptr);
        serializer.ReadComponentTree(page.get(), element);
        return page;
    }
    // The source page comes from the element's "pageN" name. Without one, a plain page with its
    // own defaults is built.
    const TrpReportPage *source = SourcePage(sourceIndexOfElement(*element));
    std::unique_ptr<TrpReportPage> page = newPageLike(source ? source->className() : QString());
    if (source) {
        page->assign(*source);
        setNameQuietly(*page, source->name());
    }
    readObjects(element, page.get());
    return page;
}

TrpReportPage *TrpPreviewPages::GetPage(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    const bool running = Engine() && Engine()->IsRunning();
    // The most recently used page is kept at the front. Example: cache [5,2,7] and GetPage(2) give
    // [2,5,7].
    for (size_t i = 0; i < m_pageCache.size(); ++i) {
        if (m_pageCache[i].index != index)
            continue;
        CachedPage hit = std::move(m_pageCache[i]);
        m_pageCache.erase(m_pageCache.begin() + qsizetype(i));
        if (running)
            break; // rebuilt below: the page may have grown since
        m_pageCache.insert(m_pageCache.begin(), std::move(hit));
        return m_pageCache.front().page.get();
    }
    std::unique_ptr<TrpReportPage> page = buildPage(PagesElement()->Items(index));
    // Children are aligned once, when the page is built, not on each cache hit.
    page->AlignChildren();
    m_pageCache.insert(m_pageCache.begin(), CachedPage{index, std::move(page)});
    TrpReportPage *result = m_pageCache.front().page.get();
    // Trimming drops from the back and keeps at least one page, so the new front page and result
    // survive.
    trimPageCache();
    return result;
}

void TrpPreviewPages::trimPageCache()
{
    // 50 pages without a report. A limit below one still keeps one page.
    const int limit = Report() ? Report()->PreviewOptions()->PagesInCache() : 50;
    while (m_pageCache.size() > 1 && int(m_pageCache.size()) > limit)
        dropLastCachedPage();
}

void TrpPreviewPages::dropLastCachedPage()
{
    const int index = m_pageCache.back().index;
    m_pageCache.pop_back();
    const bool fileCache = Report() && Report()->EngineOptions()->UseFileCache();
    // Pages are unloaded only with the file cache on, and only for elements that still exist.
    if (!fileCache || index >= GetCount())
        return;
    TrpXMLItem *element = PagesElement()->Items(index);
    // The first two pages are not Unloadable and stay in memory.
    if (!element->Unloadable || !element->Loaded)
        return;
    // A partially loaded store reads the page again from its stream.
    if (m_partiallyLoaded)
        element->Clear();
    else
        m_document->UnloadItem(element);
}

void TrpPreviewPages::ClearPageCache()
{
    m_pageCache.clear();
}

void TrpPreviewPages::ReleasePageCache()
{
    // Unlike ClearPageCache, this drops the pages one at a time, so each element is also unloaded
    // when the file cache allows it. The printer calls it after each page.
    while (!m_pageCache.empty())
        dropLastCachedPage();
}

QPoint TrpPreviewPages::GetPageSize(int index)
{
    if (index < 0 || index >= GetCount())
        return QPoint(0, 0);
    const TrpXMLItem *element = PagesElement()->Items(index);
    // The size of a source page is read without building the page. Whole-page elements, or
    // elements whose source is missing, build the page through GetPage, which also caches it.
    if (!isWholePageElement(*element)) {
        if (const TrpReportPage *source = SourcePage(sourceIndexOfElement(*element)))
            return QPoint(RoundToInt(source->Width()), RoundToInt(source->Height()));
    }
    const TrpReportPage *page = GetPage(index);
    if (!page)
        return QPoint(0, 0);
    return QPoint(RoundToInt(page->Width()), RoundToInt(page->Height()));
}

bool TrpPreviewPages::Print()
{
    TrpPrintHooks hooks;
    // The printer reports the copy number and scale into this store's fields, where memos read
    // them; placePage forwards to PlacePage.
    hooks.setCopyNo = [this](int copyNo) { m_copyNo = copyNo; };
    hooks.setPrintScale = [this](double scale) { m_printScale = scale; };
    hooks.placePage = [this](int index, TrpPrintDocument &document, double scaleX, double scaleY,
                             double offsetX, double offsetY) {
        PlacePage(index, document, scaleX, scaleY, offsetX, offsetY);
    };
    return TrpPagesPrinter(*this, std::move(hooks)).Print();
}

bool TrpPreviewPages::Export(TrpCustomExportFilter *filter)
{
    // The copy number is reset before any export.
    m_copyNo = 0;
    TrpReport *report = Report();
    // Other filters, or a store without a report, go straight to the base export.
    if (!filter || !report || filter != CurrentDMPExportFilter())
        return TrpCustomPreviewPages::Export(filter);
    filter->SetReport(report);
    const bool showDialog = filter->ShowDialog();
    // The dialog is shown only when the filter has no stream. Any result but 1 cancels before
    // OnPrintReport fires.
    if (showDialog && !filter->Stream() && filter->ShowModal() != 1)
        return false;
    if (report->OnPrintReport)
        report->OnPrintReport(report);
    // Turned off so the base export does not show the dialog again. It is restored on both paths
    // below.
    filter->SetShowDialog(false);  // already shown
    bool result = false;
    try {
        result = TrpCustomPreviewPages::Export(filter);
    } catch (...) {
        filter->SetShowDialog(showDialog);
        if (report->OnAfterPrintReport)
            report->OnAfterPrintReport(report);
        throw;
    }
    filter->SetShowDialog(showDialog);
    if (report->OnAfterPrintReport)
        report->OnAfterPrintReport(report);
    return result;
}

void installPreviewPages()
{
    // Works on a copy of the machinery: only createPreviewPages is replaced, and the other entries
    // are written back unchanged.
    TrpReportMachinery m = reportMachinery();
    m.createPreviewPages = [](TrpReport &report) -> std::unique_ptr<TrpCustomPreviewPages> {
        return std::make_unique<TrpPreviewPages>(&report);
    };
    setReportMachinery(m);
}

} // namespace bralvo::report
