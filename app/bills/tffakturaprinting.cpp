// The bill editor's printing: a stored bill handed to the printing with
// the lines and totals as shown, and a text printing refused selected in
// the field it was typed in.
#include "app/bills/tffaktura.h"

#include "app/bills/billlinecells.h"
#include "app/printing/billprinting.h"
#include "app/printing/printedfields.h"
#include "app/shell/appstate.h"
#include "db/billstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bralvo::app {

void TfFaktura::bitSaveAndPrintClick()
{
    if (!bitSaveClick(false))
        return;
    bitPrintClick();
    if (m_refreshList)
        m_refreshList(eCisloFaktury->text(), m_loadedBillId);
}

void TfFaktura::bitPrintClick()
{
    // A bill is printed only as stored.
    if (m_modified || m_loadedBillId.isEmpty()) {
        bitSaveAndPrint->setFocus();
        bitPrint->setEnabled(false);
        return;
    }
    BillPrintout printout;
    printout.billId = m_loadedBillId;
    printout.lineCount = m_lines.count();
    BillPrintData &data = printout.data;
    data.advance = db::BillIsAdvance;
    data.showsVat = db::BillShowsVat;
    data.withoutVat = chbFakturovatBezDPH->isChecked();
    data.language = cbJazyk->currentText();
    // The lines as shown, each unit price on the basis of its line total.
    data.lineCell = [this, advance = db::BillIsAdvance](int col, int row) {
        return PrintedLineCell(*sgPolozky, m_lines, advance, m_mainCurrency, col, row);
    };
    data.suma1Left = lblSuma1Left->text();
    data.suma2Right = lblSuma2Right->text();
    data.sumaCelkom = lblSumaCelkom->text();
    data.sumaKUhrade = lblSumaKUhrade->text();
    data.secondaryKUhrade = lblSecondaryKUhrade->text();
    data.foreignIso = cbCudziaMenaIso->currentText();
    data.rate = eKurz->text();
    data.inForeignCurrency = chbFakturovatVCudzejMene->isChecked();
    data.inTwoCurrencies = chbFakturovatVDvochMenach->isChecked();
    data.homeIso = HomeCurrencyIso;
    data.refused = [this](const QString &name, int characters) { showRefusedText(name, characters); };
    PrintStoredBill(printout);
}

// A stored text printing refused that this window holds: its field
// (printedfields.h TypingFieldOf) takes the focus with the part past
// what prints selected.
void TfFaktura::showRefusedText(const QString &name, int characters)
{
    const QString fieldName = TypingFieldOf(name);
    QWidget *typedIn = fieldName.isEmpty() ? nullptr : findChild<QWidget *>(fieldName);
    const auto *combo = qobject_cast<QComboBox *>(typedIn);
    if (QLineEdit *field = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(typedIn)) {
        field->setFocus();
        field->setSelection(characters, int(field->text().size()) - characters);
    }
}

} // namespace bralvo::app
