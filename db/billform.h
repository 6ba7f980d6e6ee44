// What bill saving reads from the bill editor and how it answers: a plain
// record of the editor's values, and the few actions a refused check needs
// from the window. The bill editor fills the record and implements the
// interface; tests use plain values and a recorder.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace bralvo::db {

// One line of the bill as saving stores it.
struct BillLine {
    QString quantity;   // as typed or formatted ("2", "1 000,50")
    QString discount;   // percent
    QString unitPrice;
    bool addsVat = false;  // VAT added to the line (zaratat_dph 1)
    QString itemId;        // "" or "NULL" stores no item
};

// The editor's values as SaveBill reads them. Selections are the selected
// entry's text, "" for none.
struct BillFormValues {
    QString number;            // eCisloFaktury
    QString orderNumber;       // eCisloObjednavky
    QString variableSymbol;    // eVS
    QString constantSymbol;    // cbKS text
    QString specificSymbol;    // eSS
    QString paymentForm;       // cbFormaUhrady text
    QString authorization;     // eOpravnenie
    QDate issueDate;           // eDatumVystavenia
    QDate dueDate;             // eDatumSplatnosti
    QString deliveryDate;      // eDatumDodania, masked "dd.mm.yyyy" text
    QString paymentDate;       // eDatumPlatby, masked text
    QString accountName;       // cbUcet selection
    QString noteName;          // cbPoznamka selection
    QString customerKey;       // cbOdberatel selection (nazov - ico)
    QString language;          // cbJazyk selection
    bool withoutVat = false;        // chbFakturovatBezDPH
    bool inForeignCurrency = false; // chbFakturovatVCudzejMene
    bool inTwoCurrencies = false;   // chbFakturovatVDvochMenach
    bool foreignIsMain = false;     // chbJeHlavnaCudziaMena
    QString foreignSymbol;     // cbCudziaMenaZobr text
    QString foreignIso;        // cbCudziaMenaIso text
    QString rate;              // eKurz
    QString homeRate;          // eKurzDomaca
    QString foreignRate;       // eKurzCudzia
    QString rounding;          // cbZaokruhlovanie text
    QString totalLabel;        // lblSumaCelkom caption
    QString dueLabel;          // lblSumaKUhrade caption
    QString sum1Left;          // lblSuma1Left caption
    QString sum2Right;         // lblSuma2Right caption
    QString internalNote;      // eInternaPoznamka
    std::vector<BillLine> lines;   // the lines sgPolozky shows
    QStringList advanceEntries;    // lbZalohoveFaktury entries
    // The ids of the deducted advance bills, as the editor holds them
    // beside the entries. When given, they are stored as they are and the
    // entries are only what was shown.
    std::vector<QString> advanceIds;
    QString homeCurrencySymbol;    // the program's HomeCurrencySymbol
    QString listYear;              // eRok of the bill list window
    // Id of the stored bill the editor loaded (StoredBill::id); "" for a
    // new bill. An edited bill replaces exactly that row, also when its
    // number or year was changed while editing.
    QString loadedBillId;
};

// The controls a refused check points the user at.
enum class BillField { Number, VariableSymbol, Customer, AddItem };

class BillSaveUi {
public:
    virtual ~BillSaveUi() = default;
    // Focus to the control. For the customer combo the window also drops
    // its list down and, when it has entries, selects the first.
    virtual void focusField(BillField field) = 0;
    // The number actually stored (automatic numbering may change it).
    virtual void showStoredNumber(const QString &number) = 0;
    // The id of the row just stored: the bill to print or reopen, never
    // looked up again by its number (an old book may repeat a number).
    virtual void keepStoredBillId(const QString &billId) { (void)billId; }
};

} // namespace bralvo::db
