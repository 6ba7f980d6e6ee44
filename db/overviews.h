// The queries of the bill list and of the four overviews (bills,
// customers, item categories, items), their rows as texts for the
// overview window's grid, and the overview charts as values.
//
// The builders take the windows' filter controls as a plain record. In
// every user, customer, category and item choice entry 0 means "all"; in
// the category choices entry 1 means "without category" (UI text 156).
// Every name goes into SQL through the value helpers; an amount bound
// whose edit is empty adds no condition. Multi-line queries are joined
// with CR LF. Errors of the queries throw ESQLiteException.
#pragma once

#include "db/sqlhelpers.h"

#include <QDate>
#include <QString>
#include <vector>

namespace bralvo::db {

// Amounts in home currency: the total of a bill, the amount still open
// (due less the payments; all of it without payments), and a bill line's
// amount after its discount, counted as its bill counts it (net on a
// bill, with the VAT of a flagged line on an advance bill).
QString HomeTotalExpr();
QString OpenAmountExpr();
QString LineAmountExpr();

enum class PaymentStateFilter { All, Paid, Unpaid, Overpaid };

// An entry of a choice list: its index and its text.
struct ComboChoice {
    int index = 0;
    QString text;
};

// The filter controls of the bill list and of one overview tab; each
// builder reads only the fields its query has.
struct OverviewFilter {
    bool ordinaryBills = true;   // rbZoznamFaktur (else advance bills)
    bool wholePeriod = false;    // chbCeleObdobie*
    QDate from, to;              // eDatumOD*, eDatumDO*
    ComboChoice category;        // cbKategoriaPoloziek*
    ComboChoice item;            // cbPolozky*
    QString amountFrom, amountTo;  // eSumaOd, eSumaDo (bill's own currency)
    PaymentStateFilter payment = PaymentStateFilter::All;
    ComboChoice issuer;          // cbVystavil*
    ComboChoice customer;        // cbOdberatelovi* (nazov - ico)
};

// Bill chart grouping (cbGrafyPodla entry 0, 1, 2).
enum class ChartGrouping { Days = 0, Months = 1, Years = 2 };

QString BuildBillListFilter(const OverviewFilter &filter);
// The bill list window's query (BillListSql), bills of every state.
QString BuildBillListQuery(const OverviewFilter &filter);

QString BuildBillsTableFilter(const OverviewFilter &filter);
// Table mode: one row per bill; chart mode: one row per day, month or
// year (at most 35), where the category and item choices keep the bills
// having such a line.
QString BuildBillsTableQuery(const OverviewFilter &filter, bool chartMode, ChartGrouping grouping);
QString BuildCustomersTableFilter(const OverviewFilter &filter);
QString BuildCustomersTableQuery(const OverviewFilter &filter);
QString BuildCategoriesTableFilter(const OverviewFilter &filter);
QString BuildCategoriesTableQuery(const OverviewFilter &filter);
QString BuildItemsTableFilter(const OverviewFilter &filter);
QString BuildItemsTableQuery(const OverviewFilter &filter);

// An overview's result as texts, row after row, every column of the
// query: cell (column, row) is texts[row * columns + column].
// A table overview's rows are plain text rows, as every list reads them.
using OverviewRows = TextRows;

// The rows of a table-mode overview query; none for an empty text or
// without the bills table. The bill overview's dates (column 2) read
// "dd.mm.yyyy".
OverviewRows BillsTableRows(const QString &sql);
OverviewRows CustomersTableRows(const QString &sql);
OverviewRows SummaryTableRows(const QString &sql);

enum class ChartKind { Pie, Bar };              // sbGrafyPie / sbGrafyBar
enum class ChartMeasure { Sum, Count };         // cbGrafyPodla entry 1 is Count

// One slice or bar of a chart.
struct ChartRow {
    QString label;    // the group's name or key; over 25 characters its first 24 and "."
    double value = 0; // the measure as a whole number, halves to the even neighbour
    QString caption;  // label + " = " + the amount and the home currency, or the count
};

// The range of a bar chart's value axis.
struct ChartScale {
    double minimum = 0;
    double maximum = 5000;
};

// What an overview chart shows, whole: its rows in the query's order and,
// for bars, the value axis's range. The range runs from 0 to 1.03 x the
// largest amount (the amounts compared as texts padded to 15 characters),
// widened to hold 0 and every bar (1.03 x the most negative one); 0 to
// 5000 without rows or when every row is 0.
struct OverviewChart {
    ChartKind kind = ChartKind::Bar;
    std::vector<ChartRow> rows;
    ChartScale scale;
};

// The charts of the overviews: bills by day, month or year (their query
// gives the grouping), customers, and item categories or items.
OverviewChart DrawBillsChart(const QString &sql, ChartKind kind);
OverviewChart DrawCustomersChart(const QString &sql, ChartKind kind, ChartMeasure measure);
OverviewChart DrawSummaryChart(const QString &sql, ChartKind kind, ChartMeasure measure);

} // namespace bralvo::db
