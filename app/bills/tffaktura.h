// The bill editor: one bill (ordinary or advance) written or changed in a
// modal window. The bill list prepares it (PrepareNewBill or
// PrepareStoredBill) and shows it (ShowBill); the item picker and the
// one-off line window write lines, the customer and advance bills into
// it. Every edit marks the bill (Modified, printing disabled) and most
// recompute the totals (PrepocitajFakturu, over computeBillTotals).
// Saving goes through db::SaveBill as one transaction; the window closes
// after a successful save. Created once, as a child of the main window
// named "fFaktura".
//
// The window's parts, each in a file of its own:
//   tffaktura.cpp          construction, wiring, focus, showing, closing
//   tffakturalayout.cpp    the controls and their places
//   tffakturaopening.cpp   a new or stored bill opened; number and dates
//   tffakturacustomer.cpp  customer, note and account
//   tffakturacurrency.cpp  VAT and currency
//   tffakturaadvances.cpp  advance bills deducted
//   tffakturalines.cpp     the lines
//   tffakturatotals.cpp    the totals and rounding
//   tffakturasaving.cpp    checks and saving
//   tffakturaprinting.cpp  printing
#pragma once

#include "app/bills/billlines.h"
#include "app/bills/summarylabel.h"
#include "db/advancebills.h"
#include "db/billform.h"
#include "db/billhelpers.h"
#include "db/billloading.h"
#include "platform/widgets/windowopening.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace bralvo::platform {
class KeyPreview;
class MaskedDateEdit;
class StringGrid;
}

namespace bralvo::app {

class TfMain;
class TfVyber;
class TfSimplePolozka;

// The number's trailing digit run; "" with [Faktura] FullAutoCislovanie off.
QString ProposedVariableSymbol(const QString &number);
// The step whose value equals the setting's numeric value, whichever
// decimal separator either is written with; a setting that is 0 or no
// number proposes 0.50. -1 when no step has the value.
int RoundingStepIndex(const QStringList &steps, const QString &setting);
// The warning that refuses to save a foreign-currency bill without a rate.
QString ForeignRateRefusalText();
// The warning for an advance bill in another currency than the bill's
// main currency (named; an empty one is said to be missing).
QString AdvanceCurrencyRefusal(const QString &entry, const QString &advanceCurrency, const QString &billCurrency);
// The warning for an advance bill of another customer than the bill's.
QString AdvanceCustomerRefusal(const QString &entry, const QString &advanceCustomer);
// The warning for a date field holding a date that does not exist.
QString DateRefusalText(const QString &text, const QString &field);

class TfFaktura : public QDialog, private db::BillSaveUi, private db::BillLinesGridSetup {
public:
    explicit TfFaktura(TfMain &main);
    ~TfFaktura() override;

    void setPicker(TfVyber *picker) { m_picker = picker; }
    void setSimpleLineWindow(TfSimplePolozka *window) { m_simpleLine = window; }
    // What a save with a sender (and save-and-print) does to the bill
    // list: refresh it and select the row of the bill stored (its number
    // and id).
    void setBillListRefresh(std::function<void(const QString &number, const QString &billId)> refresh)
    {
        m_refreshList = std::move(refresh);
    }
    // The notes and accounts windows (modal), opened after the rights check.
    void setNotesOpener(std::function<void()> opener) { m_openNotes = std::move(opener); }
    void setAccountsOpener(std::function<void()> opener) { m_openAccounts = std::move(opener); }

    // The year of the bill list (eRok): advance bills are taken from it.
    QString listYear() const { return m_listYear; }

    // --- opening (tffakturaopening.cpp)
    // The new-bill opener's steps (number proposal, defaults, lists,
    // rounding choice, empty lines); then PrepocitajFakturu.
    void PrepareNewBill(bool isAdvance, const QString &listYear);
    // The stored bill with that id loaded into every field; the editor
    // then saves, prints and deducts for exactly that bill. listYear is
    // the year advance bills are offered from. False (nothing shown) when
    // there is no such bill.
    bool PrepareStoredBillById(const QString &billId, const QString &listYear, bool isAdvance);
    // The same for the live bill of that number, year and type (the first
    // one when two share the number).
    bool PrepareStoredBill(const QString &number, const QString &year, bool isAdvance);
    // The id of the stored bill the editor shows; "" for a new bill.
    QString loadedBillId() const { return m_loadedBillId; }
    // With automatic numbering the variable symbol follows the number
    // while it follows it (empty, or the previous number's digits); a
    // symbol typed or taken from the customer stays.
    void eCisloFakturyChange();
    // Also moves a new bill's proposed number into the issue year's series.
    void eDatumVystaveniaChange();

    // --- showing, marking, closing (tffaktura.cpp)
    // Shows the window modally; returns when it has closed.
    int ShowBill();
    void Timer1Timer();
    // Marks the bill as changed: Modified, printing disabled.
    void markChanged();
    void fieldChange();  // eCisloObjednavkyChange and the fields sharing it
    // Esc, Zavriet and the window's close: asks first when the bill has
    // changes (FormCloseQuery), then FormClose.
    void reject() override;
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    // What leaving the control does to its text (rates to their decimals,
    // currency texts without digits), run also before a save, so a key
    // that saves while the caret is still in a field stores the field as
    // leaving it would and leaving it later changes nothing. False when
    // the text was refused (a currency no deduction fits, which then goes
    // back); a rate that is no number throws platform::ConversionError.
    // A field hidden or disabled meanwhile commits nothing and refuses
    // nothing. A refused rate names its field (FieldNumberRefusal).
    bool commitField(QWidget *control);
    bool commitFocusedField();

    // --- totals (tffakturatotals.cpp)
    // The totals; the rounding difference (0 when nothing was recomputed).
    double PrepocitajFakturu();

    // --- lines (tffakturalines.cpp)
    // Shows the bill's lines in the grid, amounts in the main currency.
    void FormatLineCells();
    // The bill's lines: the only place their values live. Each change
    // shows the lines again; the caller marks and recomputes.
    const BillLines &lines() const { return m_lines; }
    void addLine(const NewBillLine &line);
    // Rewrites the line of that grid row (1 to RowCount-2).
    void rewriteLine(int row, const NewBillLine &line);
    // Appends the lines of an advance bill being taken over.
    void takeOverLines(const QString &billId);
    QString billMainCurrency() const { return m_mainCurrency; }
    void bitAddItemClick();
    void bitAddSimpleItemClick();
    void sgPolozkyDblClick();
    void bitDeleteItemClick();

    // --- customer, note and account (tffakturacustomer.cpp)
    void cbOdberatelEnter();
    // The user's pick (also through the picker). On a stored bill, the
    // pick of the customer it loaded means the live row of that key
    // where there is one: saving then takes it (a retired row is never
    // listed but as the loaded one).
    void cbOdberatelClick();
    void bitVyberOdberatelaClick();
    // The customer key selected without running its click (advance bills).
    void selectCustomerKey(const QString &key);
    // The lists refilled (an empty first entry, then the names) keep the
    // name they show; one gone leaves them empty. The management buttons
    // refill their list when the window closes.
    void cbPoznamkaEnter();
    void cbUcetEnter();
    // The user's pick; as cbOdberatelClick for the account it loaded.
    void cbUcetClick();
    void bitSpravaPoznamokClick();
    void bitSpravaUctovUzivClick();

    // --- VAT and currency (tffakturacurrency.cpp)
    void chbFakturovatBezDPHClick();
    void chbFakturovatVCudzejMeneClick();
    void chbFakturovatVDvochMenachClick();
    void chbJeHlavnaCudziaMenaClick();
    void cbCudziaMenaIsoChange();
    void cbCudziaMenaZobrChange();
    void eKurzCudziaChange();
    void bitKurzClick();

    // --- advance bills (tffakturaadvances.cpp)
    void bitPridatFakturuClick();
    void bitZmazatFakturuClick();
    // An advance bill to deduct (from the picker), with its lines when
    // withLines. The first deduction takes over the advance bill's
    // customer, currency flags and rates; a further one must be of the
    // bill's customer and main currency, else it is refused with a warning
    // and nothing changes. True when deducted.
    bool deductAdvanceBill(const db::AdvanceBillEntry &entry, bool withLines);
    // The deducted advance bill's customer (with its address block),
    // currency flags and rates, as one change of the bill.
    void applyAdvanceCurrency(const db::AdvanceBillCurrency &currency);
    // Every deducted advance bill must be in the bill's main currency:
    // after a change of the currency or the customer (and before saving)
    // one that is not is refused with the warning of adding it, and the
    // currency goes back to the last one that passed. True when all fit.
    bool checkAdvanceCurrencies();
    // Every deducted advance bill must be the bill's customer's: a change
    // to the customer of that key is refused with a warning while one is
    // not, and the customer selected before is selected again. True when
    // the customer may be chosen.
    bool acceptsCustomer(const QString &key);
    // The ids of the deducted advance bills, in list order.
    std::vector<QString> advanceBillIds() const;
    bool isAdvanceBill() const;

    // --- saving and printing (tffakturasaving.cpp, tffakturaprinting.cpp)
    // withSender: from the button or its shortcut (the list is refreshed).
    // True when the bill was stored.
    bool bitSaveClick(bool withSender);
    void bitSaveAndPrintClick();
    void bitPrintClick();

    QLabel *lblFaktura;
    QLineEdit *eCisloFaktury, *eCisloObjednavky, *eVS, *eSS, *eOpravnenie, *eInternaPoznamka;
    QComboBox *cbKS, *cbFormaUhrady;
    QDateEdit *eDatumVystavenia, *eDatumSplatnosti;
    platform::MaskedDateEdit *eDatumDodania, *eDatumPlatby;
    QPlainTextEdit *mVystavil, *mOdberatel;
    QComboBox *cbOdberatel;
    QPushButton *bitVyberOdberatela;
    QListWidget *lbZalohoveFaktury;
    QPushButton *bitPridatFakturu, *bitZmazatFakturu;
    QCheckBox *chbFakturovatBezDPH;
    QComboBox *cbJazyk;
    QCheckBox *chbFakturovatVCudzejMene;
    QWidget *pMena;
    QComboBox *cbCudziaMenaZobr, *cbCudziaMenaIso;
    QLabel *Label12;  // the ISO 4217 code list link
    QLineEdit *eKurzCudzia, *eKurzDomaca, *eKurz;
    QLabel *lblMena1, *lblMena2;
    QPushButton *bitKurz;
    QCheckBox *chbFakturovatVDvochMenach, *chbJeHlavnaCudziaMena;
    QComboBox *cbZaokruhlovanie, *cbPoznamka, *cbUcet;
    QPushButton *bitSpravaPoznamok, *bitSpravaUctovUziv;
    platform::StringGrid *sgPolozky;
    QPushButton *bitAddItem, *bitAddSimpleItem, *bitDeleteItem;
    QPushButton *bitSave, *bitSaveAndPrint, *bitPrint, *bitZavriet;
    SummaryLabel *lblSuma1Left, *lblSuma2Right;
    QLabel *lblSumaCelkom, *lblSumaKUhrade, *lblSecondaryKUhrade;

protected:
    void showEvent(QShowEvent *event) override;   // FormShow, then the settling step
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // through reject()
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- construction and wiring (tffaktura.cpp, tffakturalayout.cpp)
    void buildHeader();
    void buildCustomer();
    void buildCurrency();
    void buildLines();
    void connectHandlers();
    void connectChanges();
    void installShortcuts();
    // The focus colour stands on the control that holds the window's focus
    // and on no other, however the focus got there or left.
    void followFocusMark();
    // The caption a refusal of that rate field names.
    QString rateCaption(const QLineEdit &field) const;
    void FormClose();
    // The entry of that text, compared without regard to case; none for "".
    static void selectIgnoringCase(QComboBox &combo, const QString &text);
    static void setUnderline(QLabel &label, bool underline);

    // --- opening (tffakturaopening.cpp)
    void fillFixedLists();
    void fillRoundingChoices();
    void fillNewBill(bool isAdvance, const QString &listYear);
    // With automatic numbering, a new bill still showing the proposed
    // number whose issue date moved into another year is proposed that
    // year's next number; a number the user typed stays.
    void proposeNumberOfIssueYear();
    void applyStoredBill(const db::StoredBill &bill);

    // --- customer (tffakturacustomer.cpp)
    // The chosen customer's billing defaults, without the handlers.
    void applyCustomerDefaults(const db::CustomerBillDefaults &defaults);

    // --- VAT and currency (tffakturacurrency.cpp)
    void UpdateCurrencyDisplay();
    // Every accepted amount shows whole, in whichever currency the bill is.
    void fitAmountFields();
    struct CurrencyState {
        bool inForeignCurrency = false, inTwoCurrencies = false, foreignIsMain = true, foreignIsMainEnabled = false;
        QString foreignSymbol, foreignIso, rate, homeRate, foreignRate;

        // This state with the currency flags and symbols a customer's
        // defaults or an advance bill bring; the rates stay.
        template <typename Source>
        CurrencyState withCurrencyOf(const Source &source) const
        {
            CurrencyState state = *this;
            state.inForeignCurrency = source.inForeignCurrency;
            state.inTwoCurrencies = source.inTwoCurrencies;
            state.foreignIsMainEnabled = source.inTwoCurrencies;
            state.foreignIsMain = source.foreignIsMain || !source.inTwoCurrencies;
            state.foreignSymbol = source.foreignSymbol;
            state.foreignIso = source.foreignIso;
            return state;
        }
    };
    CurrencyState currencyState() const;
    // The one place the currency controls are set, without their handlers.
    void setCurrencyState(const CurrencyState &state);
    // The main currency the controls stand for now (BillMainCurrencyOf).
    QString currentMainCurrency() const;
    // The main currency a bill taking over that advance bill's currency has.
    QString mainCurrencyOf(const db::AdvanceBillCurrency &currency) const;

    // --- advance bills (tffakturaadvances.cpp)
    // The first deduction not in the main currency the controls stand for.
    const QListWidgetItem *advanceInOtherCurrency() const;
    // The first deduction of another customer than that customer id.
    const QListWidgetItem *advanceOfOtherCustomer(const QString &customerId) const;
    // The id of the customer of that key as saving takes it: the loaded
    // customer of an edited bill (also retired), else the live one.
    QString customerIdOf(const QString &key) const;
    void listAdvanceBill(const db::AdvanceBillEntry &entry);

    // --- lines (tffakturalines.cpp)
    void clearLines();
    // db::BillLinesGridSetup
    void SetupBillLinesGrid() override;

    // --- saving and printing (tffakturasaving.cpp, tffakturaprinting.cpp)
    db::BillFormValues formValues() const;
    bool refusedBeforeSave();
    bool datesRefused();
    bool amountsRefused();
    void showRefusedText(const QString &name, int characters);
    // db::BillSaveUi
    void focusField(db::BillField field) override;
    void showStoredNumber(const QString &number) override;
    void keepStoredBillId(const QString &billId) override { m_loadedBillId = billId; }

    TfMain &m_main;
    TfVyber *m_picker = nullptr;
    TfSimplePolozka *m_simpleLine = nullptr;
    std::function<void(const QString &, const QString &)> m_refreshList;
    std::function<void()> m_openNotes, m_openAccounts;
    platform::KeyPreview *m_keys = nullptr;
    QString m_listYear;
    QString m_loadedBillId;
    QString m_proposedNumber, m_proposalYear;  // a new bill's proposal; "" for a stored bill
    QString m_numberShown;  // eCisloFaktury before its last change: what the symbol followed
    QString m_mainCurrency;
    BillLines m_lines;
    bool m_modified = false;
    int m_narrowedBy = 0;  // how far a window narrower than its layout moved the controls left
    QPointer<QWidget> m_focusMarked;
    QMetaObject::Connection m_focusFollower;
    bool m_filling = false;  // the opener fills the fields: no handler marks
    bool m_vatRateWarningShown = false;
    bool m_settling = false;  // the opening's settling step replays the currency boxes
    CurrencyState m_settledCurrency;  // the last currency every deduction fitted
    QString m_customerKey;  // the customer last applied (a refused change goes back to it)
    platform::WindowOpening m_opening{*this};  // FormShow runs once per opening
};

} // namespace bralvo::app
