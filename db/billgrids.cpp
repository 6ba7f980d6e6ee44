// The rows of the bill list, bill lines and payments, and a bill's payment state.
#include "db/billgrids.h"

#include "db/billstate.h"
#include "db/compactrows.h"
#include "db/fieldreaders.h"
#include "db/rulesquery.h"
#include "db/sqlhelpers.h"
#include "db/sqltext.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "services/numbers.h"

namespace bralvo::db {

namespace {

// Any id that SqlId renders as NULL, such as "" or "NULL", means no bill, so no statement is run.
bool isNoBill(const QString &billId)
{
    return SqlId(billId) == QLatin1String("NULL");
}

// Lines whose item is gone (id_polozka NULL) still belong to the bill:
// the join keeps them, with no VAT, so they load and are saved again.
QString linesJoin(const QString &billId)
{
    return QStringLiteral("LEFT JOIN polozky ON (polozky.id = sp_polozky.id_polozka) WHERE (sp_polozky.id_faktura = ")
        + SqlId(billId) + QStringLiteral(")");
}

// Price x quantity less the discount percentage.
QString lineTotal(const QString &price)
{
    // For a price of 10, pocet 3 and zlava 20 this gives 30 - 6 = 24.
    return QStringLiteral("((") + price + QStringLiteral(" * sp_polozky.pocet) - (") + price
        + QStringLiteral(" * sp_polozky.pocet * sp_polozky.zlava / 100))");
}

QString linesSql(const QString &billId)
{
    // On an advance bill (BillIsAdvance) the unit price gains VAT only where zaratat_dph is 1,
    // because a 0 multiplies the VAT away. COALESCE gives lines whose item is gone no VAT.
    const QString price = BillIsAdvance
        ? QStringLiteral("(sp_polozky.cena + sp_polozky.cena * (COALESCE(polozky.dph, 0) / 100) * sp_polozky.zaratat_dph)")
        : QStringLiteral("sp_polozky.cena");
    // The select order must match the ten positions lineRows reads.
    return JoinSqlLines({
        QStringLiteral("SELECT polozky.kod AS `kod`, polozky.nazov AS `nazov`, sp_polozky.pocet AS `pocet`, "
                       "sp_polozky.zlava AS `zlava`, sp_polozky.cena AS `cena_ks`,"),
        QStringLiteral("polozky.dph AS `dph`, ") + lineTotal(price)
            + QStringLiteral(" AS `cena_celkom`, polozky.merna_jednotka AS `merna_jednotka`,"),
        QStringLiteral("sp_polozky.zaratat_dph AS `zaratat_dph`, polozky.id AS `id` FROM sp_polozky"),
        linesJoin(billId),
    });
}

// A number cell; text a number was stored as is read with "." decimals.
double numberAt(const TSQLiteTable &table, int column)
{
    // Integer and float cells are read directly. Null and other kinds give 0.
    switch (table.FieldKind(column)) {
    case ColumnKind::Integer:
    case ColumnKind::Float:
        return table.FieldAsDouble(column);
    case ColumnKind::Text:
        return table.FieldAsString(column).trimmed().toDouble();
    default:
        return 0;
    }
}

// Rows of a lines statement (the ten grid columns in order).
std::vector<BillLineRow> lineRows(const QString &sql)
{
    const auto table = rules::connection().GetTable(sql);
    std::vector<BillLineRow> rows;
    for (table->MoveFirst(); !table->IsEof(); table->NextRow()) {
        BillLineRow row;
        row.code = table->FieldAsString(0);
        row.name = table->FieldAsString(1);
        row.quantity = numberAt(*table, 2);
        row.discount = numberAt(*table, 3);
        row.unitPrice = numberAt(*table, 4);
        row.vat = numberAt(*table, 5);
        row.total = numberAt(*table, 6);
        row.unit = table->FieldAsString(7);
        // Only the exact text "1" counts as adding VAT.
        row.addsVat = table->FieldAsString(8) == QLatin1String("1");
        row.itemId = table->FieldAsString(9);
        rows.push_back(row);
    }
    return rows;
}

// "COALESCE(due - SUM(payments), due) AS `uhradene`" over faktury LEFT
// JOIN uhrady, with the leading select items given.
QString paymentStateSql(const QString &leadingItems, const QString &middleItems, const QString &billId)
{
    // With no payment rows, SUM is NULL and COALESCE falls back to the full due. For example, a
    // due of 1000 with payments of 300 and 200 gives 500, and with no payments 1000. leadingItems
    // must end with a comma, and middleItems must be empty or start with one.
    const QString due = HomeAmountDueExpr();
    return JoinSqlLines({
        QStringLiteral("SELECT ") + leadingItems,
        QStringLiteral("COALESCE(") + due + QStringLiteral(" - SUM(uhrady.suma_domaca), ") + due
            + QStringLiteral(") AS `uhradene`") + middleItems + QStringLiteral(" FROM faktury"),
        QStringLiteral("LEFT JOIN uhrady ON (faktury.id = uhrady.id_faktura) WHERE faktury.id = ") + SqlId(billId)
            + QStringLiteral(" GROUP BY uhrady.id_faktura"),
    });
}

} // namespace

QString HomeAmountDueExpr()
{
    // With flags 1, 0, 1 (foreign, foreign main, two currencies) the due is taken as stored.
    // Otherwise it is multiplied by kurz: 100 at a rate of 30 gives 3000.
    return QStringLiteral("(CASE WHEN ((faktury.fakturovat_vcudzejmene = 1) AND (faktury.jehlavna_cudziamena = 0) "
                          "AND (faktury.fakturovat_vdvochmenach = 1))"
                          " THEN (faktury.suma_kuhrade)"
                          " ELSE (faktury.suma_kuhrade * faktury.kurz) END)");
}

std::unique_ptr<CompactRows> LoadBillListRows(const QString &sql, int columns)
{
    // Returns before any CompactRows is built, so the caller must handle null.
    if (sql.isEmpty() || !rules::connection().TableExists(QStringLiteral("faktury")))
        return nullptr;
    // The set names column 2, the issue date the rows keep as "dd.mm.yyyy".
    return std::make_unique<CompactRows>(rules::connection(), sql, columns, QSet<int>{2});
}

std::vector<BillLineRow> LoadBillLineRows(const QString &billId)
{
    return isNoBill(billId) ? std::vector<BillLineRow>() : lineRows(linesSql(billId));
}

std::vector<BillLineRow> LoadTakenOverLineRows(const QString &billId)
{
    // Totalled as the bill taking them over (BillIsAdvance) totals its own
    // lines once stored, so a reopened bill shows what was saved.
    return isNoBill(billId) ? std::vector<BillLineRow>() : lineRows(linesSql(billId));
}

std::vector<PaymentRow> LoadPaymentRows(const QString &billId)
{
    std::vector<PaymentRow> rows;
    // A database without the payments table gives no rows instead of a failing statement.
    if (isNoBill(billId) || !rules::connection().TableExists(QStringLiteral("uhrady")))
        return rows;
    const QString sql = JoinSqlLines({
        QStringLiteral("SELECT uhrady.datum AS `datum`, uhrady.suma_domaca AS `suma`, faktury.domaca_menaZobr, "
                       "uhrady.id AS `id` FROM uhrady"),
        QStringLiteral("INNER JOIN faktury ON (faktury.id = uhrady.id_faktura) WHERE faktury.id = ") + SqlId(billId)
            + QStringLiteral(" ORDER BY uhrady.datum"),
    });
    const auto table = rules::connection().GetTable(sql);
    for (table->MoveFirst(); !table->IsEof(); table->NextRow())
        rows.push_back({SqlDateToDate(table->FieldAsString(0)), numberAt(*table, 1), table->FieldAsString(2),
                        table->FieldAsString(3)});
    return rows;
}

BillPaymentState GetBillPaymentState(const QString &billId, const QString &homeCurrencySymbol)
{
    BillPaymentState state;
    // These defaults (zero amounts with the caller's symbol, a rate of 1, a zero suggestion) are
    // what a missing bill or an empty result returns.
    const QString zero = services::FormatMoney(0) + QLatin1Char(' ') + homeCurrencySymbol;
    state.totalDueLabel = state.leftToPayLabel = zero;
    state.rate = services::FormatNumberDecimals(8, 1);
    state.suggestedPayment = services::FormatMoney(0);
    if (isNoBill(billId))
        return state;
    const auto table = rules::connection().GetTable(paymentStateSql(
        HomeAmountDueExpr() + QStringLiteral(" AS `uhradit`,\r\nfaktury.uhradena AS `uhradena`,"),
        QStringLiteral(",\r\nfaktury.domaca_menaZobr AS `mena`, faktury.cudzia_menaZobr AS `cudzia_menaZobr`, "
                       "faktury.domaca_menaIso AS `domaca_menaIso`, faktury.cudzia_menaIso AS `cudzia_menaIso`,\r\n"
                       "faktury.kurz AS `kurz`"),
        billId));
    if (!table->MoveFirst())
        return state;
    // The bill's stored symbol wins. The caller's home symbol is used only when it cannot be read.
    const QString symbol = ReadFieldStr(*table, QStringLiteral("mena"), homeCurrencySymbol);
    state.totalDueLabel = services::FormatMoney(ReadFieldFloat(*table, QStringLiteral("uhradit"), 0))
        + QLatin1Char(' ') + symbol;
    state.leftToPayLabel = services::FormatMoney(ReadFieldFloat(*table, QStringLiteral("uhradene"), 0))
        + QLatin1Char(' ') + symbol;
    state.rate = services::FormatNumberDecimals(8, ReadFieldFloat(*table, QStringLiteral("kurz"), 1));
    // Runs a second query. For a bill flagged paid this suggests 0, even when leftToPayLabel still
    // shows a remainder.
    state.suggestedPayment = services::FormatMoney(GetBillOpenAmount(billId));
    state.paid = ReadFieldIntText(*table, QStringLiteral("uhradena"), false) == QLatin1String("1");
    state.foreignIso = ReadFieldStr(*table, QStringLiteral("cudzia_menaIso"), QString());
    state.homeIso = ReadFieldStr(*table, QStringLiteral("domaca_menaIso"), QString());
    state.homeSymbol = symbol;
    state.foreignSymbol = ReadFieldStr(*table, QStringLiteral("cudzia_menaZobr"), QString());
    return state;
}

double GetBillOpenAmount(const QString &billId)
{
    if (isNoBill(billId))
        return 0;
    const auto table = rules::connection().GetTable(
        paymentStateSql(QStringLiteral("faktury.uhradena AS `uhradena`,"), QString(), billId));
    if (!table->MoveFirst())
        return 0;
    // The stored paid flag overrides the arithmetic: a bill marked paid returns 0 even when its
    // payments fall short.
    if (ReadFieldIntText(*table, QStringLiteral("uhradena"), false) == QLatin1String("1"))
        return 0;
    // Payments above the due make this negative: a due of 500 with 600 paid gives -100.
    return ReadFieldFloat(*table, QStringLiteral("uhradene"), 0);
}

bool IsBillPaid(const QString &billId)
{
    if (isNoBill(billId))
        return false;
    const auto table = rules::connection().GetTable(QStringLiteral("SELECT uhradena FROM faktury WHERE faktury.id = ")
                                                    + SqlId(billId));
    // A missing row and any flag text other than "1" both give false.
    return table->MoveFirst() && ReadFieldIntText(*table, QStringLiteral("uhradena"), false) == QLatin1String("1");
}

} // namespace bralvo::db
