// Bill list and overview queries, overview rows and charts.
#include "db/overviews.h"

#include "db/billgrids.h"
#include "db/fieldreaders.h"
#include "db/rulesquery.h"
#include "db/sqltext.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "services/listhelpers.h"
#include "services/numbers.h"
#include "services/uitexts.h"

#include <algorithm>
#include <cmath>

namespace bralvo::db {

namespace {

// This opens a CASE whose condition picks bills billed in two currencies with the home one as
// main. Callers append the THEN and ELSE branches and "END)", which closes the leading
// parenthesis.
const QString kCaseHead = QStringLiteral(
    "(CASE WHEN ((faktury.fakturovat_vcudzejmene = 1) AND (faktury.jehlavna_cudziamena = 0) "
    "AND (faktury.fakturovat_vdvochmenach = 1))");

void add(QString &conditions, const QString &condition)
{
    // AppendAnd is called before every condition, so consecutive conditions end up joined with
    // AND.
    AppendAnd(conditions);
    conditions += condition;
}

QString whereOf(const QString &conditions)
{
    // With no conditions, no WHERE clause is produced at all, and callers skip the line.
    return conditions.isEmpty() ? QString() : QStringLiteral("WHERE (") + conditions + QLatin1Char(')');
}

QString dateText(const QDate &date)
{
    // The date goes out as dd.MM.yyyy text, and SqlDateLiteral turns it into the SQL date literal.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

void addType(QString &c, const OverviewFilter &f)
{
    // ordinaryBills picks typ 1. Anything else filters to advance bills, typ 2.
    add(c, f.ordinaryBills ? QStringLiteral("(typ = 1)") : QStringLiteral("(typ = 2)"));
}

void addPeriod(QString &c, const OverviewFilter &f, bool always)
{
    // Overviews skip the date range when the whole period is chosen. The bill list passes always =
    // true, so it limits the dates even then.
    if (f.wholePeriod && !always)
        return;
    add(c, QStringLiteral("(faktury.datum_vystavenia >= ") + SqlDateLiteral(dateText(f.from)) + QLatin1Char(')'));
    add(c, QStringLiteral("(faktury.datum_vystavenia <= ") + SqlDateLiteral(dateText(f.to)) + QLatin1Char(')'));
}

QString categoryCondition(const OverviewFilter &f)
{
    // Combo index 0 means any category, index 1 means lines without a category (a NULL name), and
    // higher indexes mean the named category.
    if (f.category.index == 1)
        return QStringLiteral("(kategorie_poloziek.nazov IS NULL)");
    if (f.category.index > 1)
        return QStringLiteral("(kategorie_poloziek.nazov = ") + SqlQuoted(f.category.text) + QLatin1Char(')');
    return QString();
}

QString itemCondition(const OverviewFilter &f)
{
    // Index 0 means any item; otherwise the item name is matched exactly.
    if (f.item.index > 0)
        return QStringLiteral("(polozky.nazov = ") + SqlQuoted(f.item.text) + QLatin1Char(')');
    return QString();
}

void addIfAny(QString &c, const QString &condition)
{
    if (!condition.isEmpty())
        add(c, condition);
}

void addAmounts(QString &c, const OverviewFilter &f)
{
    // Blank or whitespace-only amount fields add no bound. Filled ones go through NumberToSqlText,
    // so the comparison uses SQL number text.
    if (!f.amountFrom.trimmed().isEmpty())
        add(c, QStringLiteral("(faktury.suma_celkom >= ") + NumberToSqlText(f.amountFrom) + QLatin1Char(')'));
    if (!f.amountTo.trimmed().isEmpty())
        add(c, QStringLiteral("(faktury.suma_celkom <= ") + NumberToSqlText(f.amountTo) + QLatin1Char(')'));
}

void addPayment(QString &c, const OverviewFilter &f)
{
    switch (f.payment) {
    case PaymentStateFilter::Paid:
        add(c, QStringLiteral("(faktury.uhradena = 1)"));
        break;
    case PaymentStateFilter::Unpaid:
        // Unpaid bills are those not flagged paid that still have a positive open amount. Overpaid
        // ones are not flagged paid but have an open amount of 0 or less.
        add(c, QStringLiteral("((faktury.uhradena = 0) AND (") + OpenAmountExpr() + QStringLiteral(" > 0))"));
        break;
    case PaymentStateFilter::Overpaid:
        add(c, QStringLiteral("((faktury.uhradena = 0) AND(") + OpenAmountExpr() + QStringLiteral(" <= 0))"));
        break;
    case PaymentStateFilter::All:
        break;
    }
}

void addIssuer(QString &c, const OverviewFilter &f)
{
    // Index 0 of the issuer combo means anyone; otherwise the issuer's display name must match.
    if (f.issuer.index > 0)
        add(c, QStringLiteral("(uzivatelia.uzivatel = ") + SqlQuoted(f.issuer.text) + QLatin1Char(')'));
}

void addCustomer(QString &c, const OverviewFilter &f)
{
    // The customer combo shows "name - ico", so the condition rebuilds that text in SQL and
    // compares it with the selection.
    if (f.customer.index > 0)
        add(c, QStringLiteral("(odberatelia.nazov || ' - ' || odberatelia.ico = ") + SqlQuoted(f.customer.text)
                   + QLatin1Char(')'));
}

// Used by the customer, category and item summaries: only live ordinary bills count.
const QString kLiveBills = QStringLiteral("(faktury.existuje = 1) AND (faktury.typ = 1)");
// These joins multiply a bill into one row per line. The bills table therefore groups by
// faktury.id, and the chart mode leaves them out.
const QString kLineJoins = QStringLiteral(
    "LEFT JOIN sp_polozky ON (sp_polozky.id_faktura = faktury.id) LEFT JOIN polozky ON (polozky.id = "
    "sp_polozky.id_polozka) LEFT JOIN kategorie_poloziek ON (kategorie_poloziek.id = polozky.id_kategoria)");

// The bill chart has no line joins: it keeps the bills having a line of
// the chosen category or item, each bill once.
QString billHasLine(const QString &lineCondition)
{
    return QStringLiteral("(EXISTS (SELECT 1 FROM sp_polozky LEFT JOIN polozky ON (polozky.id = sp_polozky.id_polozka) "
                          "LEFT JOIN kategorie_poloziek ON (kategorie_poloziek.id = polozky.id_kategoria) "
                          "WHERE (sp_polozky.id_faktura = faktury.id) AND ")
        + lineCondition + QStringLiteral("))");
}

// The category and item conditions go in as plain conditions for the table, which has the line
// joins. In chart mode they go inside EXISTS, so each matching bill is counted once.
QString billsFilter(const OverviewFilter &f, bool chartMode)
{
    QString c;
    addType(c, f);
    addPeriod(c, f, false);
    for (const QString &line : {categoryCondition(f), itemCondition(f)}) {
        if (!line.isEmpty())
            add(c, chartMode ? billHasLine(line) : line);
    }
    addAmounts(c, f);
    addPayment(c, f);
    addIssuer(c, f);
    addCustomer(c, f);
    return whereOf(c);
}

QString summaryQuery(const QString &firstLine, const QString &where, const QString &lastLine)
{
    // These are the shared FROM and joins of the category and item summaries. firstLine must end
    // with a comma, because the next line continues the column list with domaca_mena.
    QStringList lines{firstLine,
                      QStringLiteral("faktury.domaca_menaZobr AS `domaca_mena` FROM faktury"),
                      QStringLiteral("LEFT JOIN uzivatelia ON (faktury.id_uzivatel = uzivatelia.id)"),
                      QStringLiteral("LEFT JOIN sp_polozky ON (sp_polozky.id_faktura = faktury.id) LEFT JOIN polozky ON "
                                     "(polozky.id = sp_polozky.id_polozka) LEFT JOIN odberatelia ON (odberatelia.id = "
                                     "faktury.id_odberatel)"),
                      QStringLiteral("LEFT JOIN kategorie_poloziek ON (polozky.id_kategoria = kategorie_poloziek.id)")};
    lines << where << lastLine;
    return JoinSqlLines(lines);
}

OverviewRows tableRows(const QString &sql, int dateColumn)
{
    OverviewRows rows;
    TSQLiteDatabase &db = rules::connection();
    // An empty query, or a database without the faktury table, gives empty rows without reading.
    if (sql.isEmpty() || !db.TableExists(QStringLiteral("faktury")))
        return rows;
    // Read as texts straight into one block, without a result table.
    ReadRowsAsText(db, sql, [&](QString *cells, int count) {
        // The first row fixes the column count. Later rows are cut or padded with "" to that
        // width, so cells always holds rows × columns texts in row order.
        if (rows.columns == 0)
            rows.columns = count;
        for (int c = 0; c < rows.columns; ++c)
            rows.cells.push_back(c < count ? std::move(cells[c]) : QString());
        ++rows.rows;
        if (dateColumn >= 0 && dateColumn < rows.columns) {
            // This is the cell of the row just added. With 12 columns, after the third row cells
            // has 36 entries, so the date column 2 sits at index 36 - 12 + 2 = 26.
            QString &date = rows.cells[rows.cells.size() - rows.columns + dateColumn];
            date = SqlDateToDate(date);
        }
    });
    return rows;
}

QString chartLabel(const QString &text)
{
    // Texts over 25 characters keep 24 and end with a dot, so a 30-character name becomes 25
    // characters.
    return text.size() > 25 ? text.left(24) + QLatin1Char('.') : text;
}

// The rows, and their measures as read: the scale is taken from those,
// the bars from the rounded values.
std::vector<ChartRow> chartRows(const QString &sql, const char *labelColumn, const char *measureColumn, bool countMode,
                                std::vector<double> &measures)
{
    std::vector<ChartRow> rows;
    const auto table = rules::connection().GetTable(sql);
    for (table->MoveFirst(); !table->IsEof(); table->NextRow()) {
        ChartRow row;
        row.label = chartLabel(ReadFieldStr(*table, QLatin1String(labelColumn), QString()));
        const double value = ReadFieldFloat(*table, QLatin1String(measureColumn), 0);
        // The bar height is the measure rounded to a whole number. A money caption uses the
        // unrounded value, while a count caption prints the rounded one without decimals.
        row.value = std::nearbyint(value);
        row.caption = row.label + QStringLiteral(" = ")
            + (countMode ? QString::number(row.value, 'f', 0)
                         : services::FormatMoney(value) + QLatin1Char(' ')
                               + ReadFieldStr(*table, QStringLiteral("domaca_mena"), QString()));
        rows.push_back(std::move(row));
        measures.push_back(value);
    }
    return rows;
}

// 1.03 x the largest measure, the measures compared as their money texts
// padded with "0" to 15 characters; widened to hold 0 and every bar (a
// negative one with the same air below it), so negative sums stand inside
// the range too. No span at all (no rows, every sum 0): 0 to 5000.
ChartScale barScale(const std::vector<ChartRow> &rows, const std::vector<double> &measures)
{
    ChartScale scale;
    // With no rows, the scale is returned as default-constructed.
    if (rows.empty())
        return scale;
    QStringList padded;
    // The money texts are padded and sorted as text, not as numbers, and the last one after
    // sorting gives the top measure.
    for (double value : measures)
        padded << services::PadString(services::FormatMoney(value), QLatin1Char('0'), QLatin1Char('R'), 15);
    padded.sort();
    scale.minimum = 0;
    scale.maximum = std::max(0.0, 1.03 * services::ParseNumber(padded.last()));
    // The minimum goes below 0 only for negative bars: a bar of -200 lowers it to -206. The
    // maximum is raised to any bar above the padded estimate.
    for (const ChartRow &row : rows) {
        scale.minimum = std::min(scale.minimum, 1.03 * row.value);
        scale.maximum = std::max(scale.maximum, row.value);
    }
    if (!(scale.maximum > scale.minimum))
        scale.maximum = scale.minimum + 5000;
    return scale;
}

OverviewChart drawChart(const QString &sql, const char *labelColumn, const char *measureColumn, bool countMode,
                        ChartKind kind)
{
    OverviewChart chart;
    chart.kind = kind;
    std::vector<double> measures;
    chart.rows = chartRows(sql, labelColumn, measureColumn, countMode, measures);
    // Only bar charts get a scale; other kinds keep the default one.
    if (kind == ChartKind::Bar)
        chart.scale = barScale(chart.rows, measures);
    return chart;
}

} // namespace

QString HomeTotalExpr()
{
    // Bills billed in two currencies with the home one as main already hold suma_celkom in home
    // money. Any other bill is multiplied by faktury.kurz: 100 at a rate of 25 gives 2500.
    return kCaseHead + QStringLiteral(" THEN (faktury.suma_celkom)") + QStringLiteral(" ELSE (faktury.suma_celkom * faktury.kurz) END)");
}

QString OpenAmountExpr()
{
    // The subquery subtracts the summed home payments from the amount due. A bill with no payment
    // rows makes the subquery return no row, and COALESCE then answers with the full amount due.
    return QStringLiteral("COALESCE((SELECT (") + HomeAmountDueExpr() + QStringLiteral(" - SUM(uhrady.suma_domaca)) FROM uhrady")
        + QStringLiteral(" WHERE (faktury.id = uhrady.id_faktura) GROUP BY uhrady.id_faktura), ") + HomeAmountDueExpr()
        + QLatin1Char(')');
}

QString LineAmountExpr()
{
    // A bill counts every line net, also one an advance bill brought with
    // its VAT flag; only an advance bill adds the VAT of its flagged lines.
    const QString unit = QStringLiteral(
        "(CASE WHEN (faktury.typ = 2) THEN (sp_polozky.cena + sp_polozky.cena * (polozky.dph / 100) * "
        "sp_polozky.zaratat_dph) ELSE sp_polozky.cena END)");
    // The unit amount times the count, less the discount percent. Price 10, count 3 and discount
    // 10 give 30 - 3 = 27; outside the two-currency home-main case, that is multiplied by
    // faktury.kurz.
    return kCaseHead + QStringLiteral(" THEN ((") + unit + QStringLiteral(" * sp_polozky.pocet) - (") + unit
        + QStringLiteral(" * sp_polozky.pocet * sp_polozky.zlava / 100))") + QStringLiteral(" ELSE (((") + unit
        + QStringLiteral(" * sp_polozky.pocet) - (") + unit
        + QStringLiteral(" * sp_polozky.pocet * sp_polozky.zlava / 100)) * faktury.kurz) END)");
}

QString BuildBillListFilter(const OverviewFilter &f)
{
    QString c;
    addType(c, f);
    // The bill list always applies the date range, whatever wholePeriod says, and it has no
    // category, item or amount conditions.
    addPeriod(c, f, true);
    addPayment(c, f);
    addIssuer(c, f);
    addCustomer(c, f);
    return whereOf(c);
}

QString BuildBillListQuery(const OverviewFilter &f)
{
    QStringList lines{
        QStringLiteral("SELECT faktury.cislo AS `cislo`, faktury.vs AS `vs`, faktury.datum_vystavenia AS `datum`, "
                       "uzivatelia.uzivatel AS `uzivatel`,"),
        QStringLiteral("odberatelia.nazov AS `odberatel`, ") + OpenAmountExpr()
            + QStringLiteral(" AS `uhradit`, faktury.suma_celkom AS `suma`,"),
        QStringLiteral("faktury.interna_poznamka AS `interna_poznamka`, faktury.hlavna_mena AS `hlavna_mena`,"),
        QStringLiteral("faktury.domaca_menaZobr AS `domaca_mena`, faktury.uhradena AS `uhradena`, ") + HomeTotalExpr()
            + QStringLiteral(" AS `celkom_v_domacej`, faktury.id AS `id` FROM faktury"),
        QStringLiteral("INNER JOIN uzivatelia ON (faktury.id_uzivatel = uzivatelia.id) INNER JOIN odberatelia ON "
                       "(faktury.id_odberatel = odberatelia.id)"),
    };
    const QString where = BuildBillListFilter(f);
    if (!where.isEmpty())
        lines << where;
    // Rows are ordered by issue year, then number, variable symbol and id.
    lines << QStringLiteral("ORDER BY strftime('%Y', faktury.datum_vystavenia), faktury.cislo, faktury.vs, faktury.id");
    return JoinSqlLines(lines);
}

QString BuildBillsTableFilter(const OverviewFilter &f)
{
    return billsFilter(f, false);
}

QString BuildBillsTableQuery(const OverviewFilter &f, bool chartMode, ChartGrouping grouping)
{
    QString date = QStringLiteral("faktury.datum_vystavenia");
    QString sum = QStringLiteral("(faktury.suma_celkom)");
    QString tail = QStringLiteral("GROUP BY faktury.id ORDER BY strftime('%Y', faktury.datum_vystavenia), faktury.cislo, "
                                  "faktury.vs, faktury.id");
    // In chart mode, rows are grouped by the date expression: month ("2009 - 03"), year, or any
    // other grouping by the full issue date. The chart shows at most 35 groups.
    if (chartMode) {
        sum = QStringLiteral("SUM(") + HomeTotalExpr() + QLatin1Char(')');
        if (grouping == ChartGrouping::Months)
            date = QStringLiteral("strftime('%Y - %m', faktury.datum_vystavenia)");
        else if (grouping == ChartGrouping::Years)
            date = QStringLiteral("strftime('%Y', faktury.datum_vystavenia)");
        tail = QStringLiteral("GROUP BY ") + date + QStringLiteral(" ORDER BY ") + date + QStringLiteral(" LIMIT 35");
    }
    QStringList lines{
        QStringLiteral("SELECT faktury.cislo AS `cislo`, faktury.vs AS `vs`, ") + date
            + QStringLiteral(" AS `datum`, uzivatelia.uzivatel AS `uzivatel`,"),
        QStringLiteral("odberatelia.nazov AS `odberatel`, ") + OpenAmountExpr() + QStringLiteral(" AS `uhradit`, ") + sum
            + QStringLiteral(" AS `suma`,"),
        QStringLiteral("faktury.interna_poznamka AS `interna_poznamka`, faktury.hlavna_mena AS `hlavna_mena`, "
                       "faktury.domaca_menaZobr AS `domaca_mena`,"),
        QStringLiteral("faktury.uhradena AS `uhradena`, SUM(") + HomeTotalExpr()
            + QStringLiteral(") AS `celkom_v_domacej`, faktury.id AS `id` FROM faktury"),
        QStringLiteral("LEFT JOIN uzivatelia ON (faktury.id_uzivatel = uzivatelia.id) LEFT JOIN odberatelia ON "
                       "(faktury.id_odberatel = odberatelia.id)"),
    };
    // Only the table gets the line joins; the chart finds lines through the EXISTS conditions in
    // billsFilter.
    if (!chartMode)
        lines << kLineJoins;
    QString sql = JoinSqlLines(lines);
    // This turns every LEFT in the text built so far into INNER, so chart bills without a matching
    // user or customer row drop out.
    if (chartMode)
        sql.replace(QStringLiteral("LEFT"), QStringLiteral("INNER"));
    // The filter is appended after that replacement, so its own SQL keeps its LEFT joins.
    const QString where = billsFilter(f, chartMode);
    if (!where.isEmpty())
        sql += QStringLiteral("\r\n") + where;
    return sql + QStringLiteral("\r\n") + tail;
}

QString BuildCustomersTableFilter(const OverviewFilter &f)
{
    QString c;
    addPeriod(c, f, false);
    addIssuer(c, f);
    add(c, kLiveBills);
    return whereOf(c);
}

QString BuildCustomersTableQuery(const OverviewFilter &f)
{
    // pocet_posplatnosti counts the customer's paid bills whose due date falls before their latest
    // payment date. That subquery is not limited by the period or issuer filter. An empty text
    // column sits before domaca_mena.
    return QStringLiteral("SELECT odberatelia.nazov AS `nazov`, COUNT(faktury.id) AS `pocet_faktur`, SUM(") + HomeTotalExpr()
        + QStringLiteral(") AS `suma`, ")
        + QStringLiteral("(SELECT COUNT(f2.id) FROM faktury f2 WHERE (f2.uhradena = 1) AND (f2.id_odberatel = "
                         "odberatelia.id) AND (f2.datum_splatnosti < (SELECT uhrady.datum FROM uhrady WHERE "
                         "uhrady.id_faktura = f2.id ORDER BY uhrady.datum DESC LIMIT 1))) AS `pocet_posplatnosti`, ")
        + QStringLiteral("'', faktury.domaca_menaZobr AS `domaca_mena` ")
        + QStringLiteral("FROM faktury INNER JOIN odberatelia ON (faktury.id_odberatel = odberatelia.id) INNER JOIN "
                         "uzivatelia ON (faktury.id_uzivatel = uzivatelia.id) ")
        + BuildCustomersTableFilter(f) + QStringLiteral(" ") + QStringLiteral(" ")
        + QStringLiteral("GROUP BY odberatelia.nazov ORDER BY odberatelia.nazov");
}

QString BuildCategoriesTableFilter(const OverviewFilter &f)
{
    QString c;
    addPeriod(c, f, false);
    addIssuer(c, f);
    addCustomer(c, f);
    add(c, kLiveBills);
    return whereOf(c);
}

QString BuildCategoriesTableQuery(const OverviewFilter &f)
{
    // Lines without a category group under a NULL name and are labelled with UI text 156.
    // pocet_faktur here holds the summed line quantities, not a bill count.
    return summaryQuery(QStringLiteral("SELECT COALESCE(kategorie_poloziek.nazov, ") + SqlQuoted(services::MessageText(156))
                            + QStringLiteral(") AS `nazov`, SUM(COALESCE(sp_polozky.pocet, 0)) AS `pocet_faktur`, SUM(")
                            + LineAmountExpr() + QStringLiteral(") AS `suma`,"),
                        BuildCategoriesTableFilter(f),
                        QStringLiteral("GROUP BY kategorie_poloziek.nazov ORDER BY kategorie_poloziek.nazov"));
}

QString BuildItemsTableFilter(const OverviewFilter &f)
{
    QString c;
    addPeriod(c, f, false);
    // The item summary also honours the category choice, so it can list only the items of one
    // category.
    addIfAny(c, categoryCondition(f));
    addIssuer(c, f);
    addCustomer(c, f);
    add(c, kLiveBills);
    return whereOf(c);
}

QString BuildItemsTableQuery(const OverviewFilter &f)
{
    return summaryQuery(QStringLiteral("SELECT polozky.nazov AS `nazov`, SUM(COALESCE(sp_polozky.pocet, 0)) AS "
                                       "`pocet_faktur`, SUM(")
                            + LineAmountExpr() + QStringLiteral(") AS `suma`,"),
                        BuildItemsTableFilter(f), QStringLiteral("GROUP BY polozky.nazov ORDER BY polozky.nazov"));
}

OverviewRows BillsTableRows(const QString &sql)
{
    // Column 2 is datum, converted from its SQL form for display.
    return tableRows(sql, 2);
}

OverviewRows CustomersTableRows(const QString &sql)
{
    return tableRows(sql, -1);
}

OverviewRows SummaryTableRows(const QString &sql)
{
    return tableRows(sql, -1);
}

OverviewChart DrawBillsChart(const QString &sql, ChartKind kind)
{
    // Bills are labelled by their datum column and measured by their home-currency total.
    return drawChart(sql, "datum", "celkom_v_domacej", false, kind);
}

OverviewChart DrawCustomersChart(const QString &sql, ChartKind kind, ChartMeasure measure)
{
    const bool count = measure == ChartMeasure::Count;
    // In count mode, pocet_faktur is measured and captions show whole numbers. Otherwise suma is
    // measured and captions show money followed by domaca_mena.
    return drawChart(sql, "nazov", count ? "pocet_faktur" : "suma", count, kind);
}

OverviewChart DrawSummaryChart(const QString &sql, ChartKind kind, ChartMeasure measure)
{
    // The summary queries name their columns nazov, pocet_faktur and suma like the customer query,
    // so the same drawing serves both.
    return DrawCustomersChart(sql, kind, measure);
}

} // namespace bralvo::db
