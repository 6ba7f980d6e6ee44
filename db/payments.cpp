// Saving and loading payments.
#include "db/payments.h"

#include "db/billgrids.h"
#include "db/fieldreaders.h"
#include "db/recordhelpers.h"
#include "db/rulesquery.h"
#include "db/sqltext.h"
#include "db/transaction.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "services/dates.h"
#include "services/numbers.h"

namespace bralvo::db {

bool SavePayment(const QString &billId, const PaymentFormValues &form, FormFocus &focus)
{
    // An amount of 0 means no payment. The save then succeeds only if the paid box differs from
    // the stored paid state. For example, the box ticked on an unpaid bill returns true with
    // nothing inserted, while the box ticked on a bill already paid warns and returns false.
    if (services::ParseNumber(form.homeAmount) == 0) {
        if (form.paidBox == IsBillPaid(billId)) {
            records::warn(focus, 221, QStringLiteral("eSumaDomaca"));
            return false;
        }
        return true;
    }
    // Wraps a typed number as a quoted SQL value followed by the comma that separates it from the
    // next column, so the three amounts fill the VALUES list in column order.
    auto quotedNumber = [](const QString &typed) { return QLatin1Char('\'') + NumberToSqlText(typed) + QStringLiteral("',"); };
    TSQLiteDatabase &db = rules::connection();
    // The insert runs inside a transaction; if ExecSql throws, commit is never reached and the
    // exception leaves the function.
    Transaction tx(db);
    db.ExecSql(JoinSqlLines({
        QStringLiteral("INSERT INTO uhrady ("),
        QStringLiteral("datum, bankovy_prevod, hotovost, suma_domaca, suma_zahranicna, kurz, interna_poznamka, "
                       "id_faktura) VALUES ("),
        SqlDateLiteral(form.date.toString(QStringLiteral("dd.MM.yyyy"))) + QLatin1Char(','),
        records::flag(form.bankTransfer), records::flag(form.cash),
        quotedNumber(form.homeAmount), quotedNumber(form.foreignAmount), quotedNumber(form.rate),
        records::text(form.internalNote), SqlId(billId) + QLatin1Char(')'),
    }));
    tx.commit();
    return true;
}

BillPaymentsSummary PaymentsOfBill(const QString &billId)
{
    BillPaymentsSummary summary;
    // An empty or "NULL" id gives the zero summary without running a query.
    if (SqlId(billId) == QLatin1String("NULL"))
        return summary;
    // COUNT and SUM without GROUP BY return one row even when the bill has no payments, with a
    // count of 0.
    const auto table = rules::connection().GetTable(
        QStringLiteral("SELECT COUNT(uhrady.id) AS `pocet`, SUM(uhrady.suma_domaca) AS `suma`, "
                       "faktury.domaca_menaZobr AS `mena` FROM uhrady INNER JOIN faktury ON (faktury.id = "
                       "uhrady.id_faktura) WHERE uhrady.id_faktura = ")
        + SqlId(billId));
    if (!table->MoveFirst())
        return summary;
    summary.count = int(ReadFieldFloat(*table, QStringLiteral("pocet"), 0));
    summary.homeSum = ReadFieldFloat(*table, QStringLiteral("suma"), 0);
    summary.homeSymbol = ReadFieldStr(*table, QStringLiteral("mena"), QString());
    return summary;
}

std::optional<PaymentFormValues> LoadPaymentForm(const QString &paymentId)
{
    const auto table = rules::rowById("uhrady", paymentId);
    if (!table)
        return std::nullopt;
    PaymentFormValues form;
    // The stored date text goes through SqlDateToDate before ParseDate turns it into a QDate.
    form.date = services::ParseDate(SqlDateToDate(ReadFieldStr(*table, QStringLiteral("datum"), QString())));
    // Only an integer text of exactly 1 sets a flag; 0 or any other value reads as false.
    form.bankTransfer = ReadFieldIntText(*table, QStringLiteral("bankovy_prevod"), false) == QLatin1String("1");
    form.cash = ReadFieldIntText(*table, QStringLiteral("hotovost"), false) == QLatin1String("1");
    form.homeAmount = services::FormatMoney(ReadFieldFloat(*table, QStringLiteral("suma_domaca"), 0));
    form.foreignAmount = services::FormatMoney(ReadFieldFloat(*table, QStringLiteral("suma_zahranicna"), 0));
    // The rate keeps 8 decimals and falls back to 1 when unreadable, where the amounts fall back
    // to 0.
    form.rate = services::FormatNumberDecimals(8, ReadFieldFloat(*table, QStringLiteral("kurz"), 1));
    form.internalNote = ReadFieldStr(*table, QStringLiteral("interna_poznamka"), QString());
    return form;
}

} // namespace bralvo::db
