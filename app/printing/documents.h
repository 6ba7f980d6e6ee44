// The program's printed documents in one table: each report layout of
// app/reports/ with its file, the name it prints and the user knows it
// by, its kind and, for a bill, which of the two bill layouts it is.
// Every window and check that loads or names a layout asks here.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace bralvo::app {

// The two layouts a bill prints with.
enum class BillLayout { Page, DotMatrix };

// Both, in the order the messages name them: the page layout first.
inline constexpr BillLayout kBillLayouts[] = {BillLayout::Page, BillLayout::DotMatrix};

// One value for each bill layout, looked up by the layout.
template <typename T>
struct PerBillLayout {
    T page{}, dotMatrix{};
    T &operator[](BillLayout layout) { return layout == BillLayout::Page ? page : dotMatrix; }
    const T &operator[](BillLayout layout) const { return layout == BillLayout::Page ? page : dotMatrix; }
};

BillLayout OtherLayout(BillLayout layout);
// The layout as a bill is printed with: UI text 723 ("stránkovou
// zostavou") or 724 ("zostavou pre ihličkovú tlačiareň").
QString BillLayoutName(BillLayout layout);
// The bill layout the user prints with ([Faktura] DotMatrix).
BillLayout BillLayoutInUse();

enum class DocumentKind {
    Bill,     // a stored bill's layouts: the boxes keep their size
    Receipt,  // a payment's receipts
    List,     // the bill list and the overviews
};

// The documents, in the table's order.
enum class Document {
    BillPage,
    BillDotMatrix,
    Receipt,
    TwoReceipts,  // two receipts on one page
    BillList,
    BillsOverview,  // the overviews, in the order of their tabs
    CustomersOverview,
    CategoriesOverview,
    ItemsOverview,
};

// Every document, in the table's order.
QList<Document> Documents();

// Its layout's file in the program's resources.
QString DocumentFile(Document document);
// The name it prints, and the user knows it by ("Príjmový doklad"): the
// name its layout holds.
QString DocumentName(Document document);
DocumentKind KindOf(Document document);
// The bill layout it is; none for a receipt or a list.
std::optional<BillLayout> BillLayoutOf(Document document);

// The bill printed with the layout, and its file.
Document BillDocument(BillLayout layout);
QString BillLayoutFile(BillLayout layout);

// The overview the overviews window prints for its tab (tab 0 the bills,
// 1 the customers, 2 the categories, 3 the items: listreportvalues.h
// OverviewTab).
enum class OverviewTab;
Document OverviewDocument(OverviewTab tab);

} // namespace bralvo::app
