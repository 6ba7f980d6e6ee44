// What a printed bill shows: its one-row query, the editor's data the
// layouts read, and the answer to every bracketed name of the two bill
// layouts (page and dot-matrix). Plain functions of the data handed in,
// so the editor only collects its controls into BillPrintData.
#pragma once

#include "platform/variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace bralvo::db { class TSQLiteTable; }

namespace bralvo::app {

// The bill's header row: issuer firm, user, customer, account and note
// joined to the bill with that id (quotes doubled). The text ends ") ".
QString BillPrintQuery(const QString &billId);

// The texts of the user's firm and of each of its users that their bills
// print, one row per user, under the print query's names (firma_nazov
// ... firma_icdph, telefon, fax, email, uzivatel_textpodpis) and
// "uzivatel" for the user's name; no row for an unknown user.
QString FirmUsersPrintQuery(const QString &userId);

// The query's current row as lower-case column name -> text (a null
// cell is ""); empty without a row.
QHash<QString, QString> FirstRowTexts(const db::TSQLiteTable &table);

// Every row of the query so.
QList<QHash<QString, QString>> RowsTexts(db::TSQLiteTable &table);

// The bill editor's state at print time.
struct BillPrintData {
    bool advance = false;          // BillIsAdvance
    bool showsVat = true;          // BillShowsVat
    // chbFakturovatBezDPH: the bill charges no VAT, its lines print the
    // 0 % its summary shows instead of their items' rates.
    bool withoutVat = false;
    QString language;              // text of cbJazyk
    // Cell text of the lines grid (column, grid row); rows start at 1.
    std::function<QString(int column, int row)> lineCell;
    QString suma1Left, suma2Right, sumaCelkom, sumaKUhrade;  // the summary labels
    QString secondaryKUhrade;      // lblSecondaryKUhrade
    QString foreignIso;            // cbCudziaMenaIso
    QString rate;                  // eKurz as typed
    bool inForeignCurrency = false;  // chbFakturovatVCudzejMene
    bool inTwoCurrencies = false;    // chbFakturovatVDvochMenach
    QString homeIso;               // HomeCurrencyIso
    QHash<QString, QString> row;   // PrintedBillRow (FirstRowTexts)
    // Told when printing refuses a typed text of the bill (its bracketed
    // name, what prints of it: printedboxes.h CutAtWords), after the
    // warning: the editor shows its own field with the rest selected.
    std::function<void(const QString &name, int characters)> refused;
};

// Answers name for the bill layouts: sets value and gives true, or
// leaves value untouched and gives false. recNo is the line dataset's
// current record (0-based). Names compare case-sensitively.
bool BillPrintValue(const BillPrintData &data, int recNo, const QString &name, platform::Variant &value);

} // namespace bralvo::app
