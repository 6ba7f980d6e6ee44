// The one table of the printed documents.
#include "app/printing/documents.h"

#include "app/printing/listreportvalues.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <algorithm>
#include <iterator>

namespace bralvo::app {

namespace {

// One row per document, tying it to its layout file, printed name, kind and bill layout.
struct PrintedDocument {
    Document document;
    const char *file;
    const char *name;  // UTF-8, as its layout holds it
    DocumentKind kind;
    std::optional<BillLayout> billLayout;
};

// The rows must stay in the enumeration's order, because rowOf indexes this array by the enum
// value.
constexpr PrintedDocument kDocuments[] = {
    {Document::BillPage, "faktura.rpx", "Faktúra", DocumentKind::Bill, BillLayout::Page},
    {Document::BillDotMatrix, "faktura_ihlickova.rpx", "Faktúra", DocumentKind::Bill, BillLayout::DotMatrix},
    {Document::Receipt, "prijmovy_doklad.rpx", "Príjmový doklad", DocumentKind::Receipt, std::nullopt},
    {Document::TwoReceipts, "prijmovy_doklad_2x.rpx", "Príjmový doklad", DocumentKind::Receipt, std::nullopt},
    {Document::BillList, "zoznam_faktur.rpx", "Zoznam faktúr", DocumentKind::List, std::nullopt},
    {Document::BillsOverview, "prehlad_faktur.rpx", "Prehľad faktúr", DocumentKind::List, std::nullopt},
    {Document::CustomersOverview, "prehlad_odberatelov.rpx", "Prehľad odberateľov", DocumentKind::List,
     std::nullopt},
    {Document::CategoriesOverview, "prehlad_kategorii.rpx", "Prehľad kategórií položiek", DocumentKind::List,
     std::nullopt},
    {Document::ItemsOverview, "prehlad_poloziek.rpx", "Prehľad položiek", DocumentKind::List, std::nullopt},
};

// The rows stand in the enumeration's order, so a document is its row.
constexpr bool inDocumentOrder()
{
    for (int i = 0; i < int(std::size(kDocuments)); ++i)
        if (int(kDocuments[i].document) != i)
            return false;
    return true;
}
// Compilation fails if a row is out of place or if the row count differs from the enum's count,
// for example when a Document value is added without a row.
static_assert(inDocumentOrder() && std::size(kDocuments) == std::size_t(Document::ItemsOverview) + 1);

const PrintedDocument &rowOf(Document document)
{
    // Direct indexing is valid only because the static_assert above holds.
    return kDocuments[int(document)];
}

} // namespace

BillLayout OtherLayout(BillLayout layout)
{
    return layout == BillLayout::Page ? BillLayout::DotMatrix : BillLayout::Page;
}

QString BillLayoutName(BillLayout layout)
{
    // UI text 724 names the dot-matrix layout and 723 names the page layout.
    return services::MessageText(layout == BillLayout::DotMatrix ? 724 : 723);
}

BillLayout BillLayoutInUse()
{
    // When the setting is absent it reads false, which gives the page layout.
    return services::ReadSettingBool(QStringLiteral("Faktura"), QStringLiteral("DotMatrix"), false) ? BillLayout::DotMatrix
                                                                                                   : BillLayout::Page;
}

QList<Document> Documents()
{
    QList<Document> all;
    for (const PrintedDocument &d : kDocuments)
        all << d.document;
    return all;
}

QString DocumentFile(Document document)
{
    // File names are read as Latin-1, while printed names below are read as UTF-8 because they
    // hold diacritics.
    return QString::fromLatin1(rowOf(document).file);
}

QString DocumentName(Document document)
{
    return QString::fromUtf8(rowOf(document).name);
}

DocumentKind KindOf(Document document)
{
    return rowOf(document).kind;
}

std::optional<BillLayout> BillLayoutOf(Document document)
{
    return rowOf(document).billLayout;
}

Document BillDocument(BillLayout layout)
{
    // Returns the first row whose bill layout matches; rows without a bill layout never match. The
    // table has a row for each of the two layouts, so a row is found.
    const auto *bill = std::find_if(std::begin(kDocuments), std::end(kDocuments),
                                    [layout](const PrintedDocument &d) { return d.billLayout == layout; });
    return bill->document;
}

QString BillLayoutFile(BillLayout layout)
{
    return DocumentFile(BillDocument(layout));
}

Document OverviewDocument(OverviewTab tab)
{
    switch (tab) {
    case OverviewTab::Bills: return Document::BillsOverview;
    case OverviewTab::Customers: return Document::CustomersOverview;
    case OverviewTab::Categories: return Document::CategoriesOverview;
    case OverviewTab::Items: return Document::ItemsOverview;
    }
    // Reached only for a value outside the four named tabs; it falls back to the bills overview.
    return Document::BillsOverview;
}

} // namespace bralvo::app
