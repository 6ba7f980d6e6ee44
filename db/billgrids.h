// The rows of the three grids of bill data and the payment state of a
// bill: the bill list, the lines of a bill and the payments of a bill,
// read as the windows show them (their columns, titles and amount texts
// are the windows'). Bill ids are decimal text; "" or "NULL" name no
// bill. Errors of the statements throw ESQLiteException.
#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace bralvo::db {

class CompactRows;

// Amount due of a bill in home currency: as stored for a bill in two
// currencies whose main currency is the home one, else times the rate.
QString HomeAmountDueExpr();

// The bill list's rows for its query (BuildBillListQuery): the first
// `columns` columns of every row, kept compactly (a year may hold a
// million bills), the issue date (column 2) as "dd.mm.yyyy". Null for an
// empty query or a database without bills.
std::unique_ptr<CompactRows> LoadBillListRows(const QString &sql, int columns);

// One line of a stored bill as the lines grid shows it, with its numbers
// as stored (not rounded for display).
struct BillLineRow {
    QString code, name, unit, itemId;  // itemId "" when the item row is gone
    double quantity = 0, discount = 0, unitPrice = 0, vat = 0, total = 0;
    bool addsVat = false;              // zaratat_dph is 1
};
// The bill's lines, their totals price x quantity less the discount and,
// on an advance bill (BillIsAdvance), with VAT for the lines that add it;
// lines whose item is gone come with empty item texts. None for "" or
// "NULL".
std::vector<BillLineRow> LoadBillLineRows(const QString &billId);
// Another bill's lines taken over by the bill being edited, with the
// numbers and flags they are stored with and totalled as that bill
// (BillIsAdvance) totals its own lines when it is opened again.
std::vector<BillLineRow> LoadTakenOverLineRows(const QString &billId);

// One payment of a bill as the payments grid shows it.
struct PaymentRow {
    QString date;        // SqlDateToDate of the stored date: "dd.mm.yyyy"
    double amount = 0;   // suma_domaca, in home currency
    QString homeSymbol;  // the bill's home currency symbol
    QString id;
};
// The bill's payments by date; none for "" or "NULL".
std::vector<PaymentRow> LoadPaymentRows(const QString &billId);

// What the payments window shows above its grid for one bill.
struct BillPaymentState {
    QString totalDueLabel;     // lblKUhradeCelkom: money + " " + symbol
    QString leftToPayLabel;    // lblZostavaUhradit
    QString rate;              // eKurz, 8 decimals
    QString suggestedPayment;  // eSumaDomaca: the open amount as money
    bool paid = false;         // chbFakturaJeUhradena
    QString foreignIso;        // PaymentBillForeignIso
    QString homeIso;           // PaymentBillHomeIso
    QString homeSymbol;        // lblDomacaMena
    QString foreignSymbol;     // lblCudziaMena
};
// The state of the bill with that id; a missing bill gives zero amounts
// in homeCurrencySymbol, a rate of 1 and empty currencies.
BillPaymentState GetBillPaymentState(const QString &billId, const QString &homeCurrencySymbol);

// The amount still to pay in home currency: 0 for a missing or paid bill,
// else the amount due less every payment (all of it without payments).
double GetBillOpenAmount(const QString &billId);

// The bill's stored paid flag; false for "" or a missing bill.
bool IsBillPaid(const QString &billId);

} // namespace bralvo::db
