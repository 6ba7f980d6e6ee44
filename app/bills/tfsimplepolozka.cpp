// The one-off line window.
#include "app/bills/tfsimplepolozka.h"

#include "app/bills/billlinecells.h"
#include "app/bills/billlines.h"
#include "app/shell/guardedcall.h"
#include "app/fields/numberfields.h"
#include "app/records/recordkeys.h"
#include "app/bills/tffaktura.h"
#include "app/records/tfpolozky.h"
#include "db/billhelpers.h"
#include "db/billstate.h"
#include "db/currentuser.h"
#include "db/oneofflines.h"
#include "platform/formatfloat.h"
#include "platform/regionalsettings.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/named.h"
#include "services/globals.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/settings.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace bralvo::app {

using platform::named;

namespace {

// The colour slot that this window's highlight, restore-on-exit and restore-on-close calls all
// share.
constexpr int kColorSlot = 15;

// Formats a VAT percent with at most two decimals and the regional separator, so 19 shows as "19"
// and 19.5 keeps one decimal.
QString vatText(double value)
{
    return platform::FormatFloat(QStringLiteral("##0.##"), value, platform::regionalSettings());
}

} // namespace

TfSimplePolozka::TfSimplePolozka(QWidget &owner) : QDialog(&owner)
{
    setObjectName(QStringLiteral("fSimplePolozka"));
    setWindowTitle(QString::fromUtf8("Pridávanie jednorázovej položky"));
    setFixedSize(420, 300);
    buildControls();
    // The add click runs through RunGuarded, as do the number reformats on leaving a field in
    // eventFilter.
    connect(bitAddItem, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitAddItemClick(); }); });
    // Each box writes its setting on the user's click only; setChecked in OpenFor does not emit
    // clicked. OpenFor reads the settings back as the next opening's state.
    connect(chbAddDphToZalFakt, &QCheckBox::clicked, this,
            [](bool on) { services::WriteSettingBool("Faktura", "AddDphToZalFakt", on); });
    connect(chbCenySuBezDPH, &QCheckBox::clicked, this,
            [](bool on) { services::WriteSettingBool("Faktura", "CenySuBezDPH", on); });
    m_keys = new platform::KeyPreview(this);
    m_keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("pridavanie_jednorazovej_polozky")); });
    // The filter covers every child that buildControls made. This includes the group box and the
    // labels, so they take the focus highlight too.
    for (QWidget *control : findChildren<QWidget *>())
        control->installEventFilter(this);
}

void TfSimplePolozka::buildControls()
{
    auto *group = named(new QGroupBox(QString::fromUtf8("Položka"), this), "GroupBox1");
    group->setGeometry(8, 8, 404, 284);
    // The caption sits 16 px above its edit, with the edit's width plus 40, capped at the box.
    // eNazov (left 12, width 380) gets min(420, 404 - 12 - 8) = 384; eKod gets min(160, 384) =
    // 160.
    const auto field = [group](const char *name, const char *caption, const QRect &geometry) {
        auto *text = new QLabel(QString::fromUtf8(caption), group);
        // A caption may reach past its field, never past the box.
        text->setGeometry(geometry.left(), geometry.top() - 16,
                          std::min(geometry.width() + 40, group->width() - geometry.left() - 8), 16);
        auto *edit = named(new QLineEdit(group), name);
        edit->setGeometry(geometry);
        return edit;
    };
    eNazov = field("eNazov", "Názov", {12, 36, 380, 23});
    eKod = field("eKod", "Kód", {12, 80, 120, 23});
    eMJ = field("eMJ", "MJ", {140, 80, 60, 23});
    eDPH = field("eDPH", "DPH %", {208, 80, 60, 23});
    ePocet = field("ePocet", "Počet", {12, 124, 100, 23});
    eZlava = field("eZlava", "Zľava %", {120, 124, 80, 23});
    eZlava->setMaxLength(15);
    eCena = field("eCena", "Cena", {208, 124, 90, 23});
    eCena->setMaxLength(15);
    eZaMJ = field("eZaMJ", "/ MJ", {306, 124, 60, 23});
    eZaMJ->setMaxLength(15);
    // OpenFor replaces this with FormatMoney(1) on each opening.
    eZaMJ->setText(QStringLiteral("1"));
    chbAddDphToZalFakt = named(new QCheckBox(QString::fromUtf8("Prirátať DPH"), group), "chbAddDphToZalFakt");
    chbAddDphToZalFakt->setGeometry(12, 156, 200, 20);
    chbCenySuBezDPH = named(new QCheckBox(QString::fromUtf8("Ceny sú zadávané bez DPH"), group), "chbCenySuBezDPH");
    chbCenySuBezDPH->setGeometry(12, 180, 250, 20);
    bitAddItem = named(new QPushButton(QString::fromUtf8("Pridať položku do faktúry"), group), "bitAddItem");
    bitAddItem->setGeometry(12, 236, 380, 30);
}

void TfSimplePolozka::done(int result)
{
    // Runs on accept, reject and closing alike, so the colours of slot 15 are restored on every
    // way out.
    services::RestoreColorsOnClose(*this, kColorSlot);
    QDialog::done(result);
}

bool TfSimplePolozka::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // eDPH first goes through the number-key filter. Any line edit's key may then move the
        // focus. A key either handler takes stops there.
        if (field == eDPH && FilterNumberKey(*field, key))
            return true;
        if (MoveFocusByKey(*this, *field, key))
            return true;
    } else if (control && event->type() == QEvent::FocusIn) {
        // The colour follows the focus back from a message box too.
        services::HighlightOnEnter(*control, 1, kColorSlot);
    } else if (control && event->type() == QEvent::FocusOut && IsOwnFocusMove(*control, *event)) {
        // Typed numbers read as typed: "1a50" is 150, "1,2,3" an error.
        if (field == eCena || field == eZaMJ || field == ePocet)
            RunGuarded([field] { field->setText(services::FormatMoney(FieldNumber(*field))); });
        else if (field == eDPH)
            RunGuarded([field] { field->setText(vatText(FieldNumber(*field))); });
        // Restored after the reformat, and only on a focus move within the program, per
        // IsOwnFocusMove.
        services::RestoreColorOnExit(*control, kColorSlot);
    }
    return QDialog::eventFilter(watched, event);
}

void TfSimplePolozka::OpenFor(TfFaktura &bill)
{
    m_bill = &bill;
    CentreOver(*this, bill);
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(291));
    eNazov->clear();
    eKod->clear();
    // The VAT default comes from "spDPH" (else "19"), passes through CellTextNumber, and is shown
    // through vatText, so a stored "19.50" reappears as "19.5".
    eDPH->setText(vatText(CellTextNumber(services::ReadSetting("Faktura", "spDPH", "19"))));
    eMJ->setText(services::ReadSetting("Faktura", "spMJ", "ks"));
    ePocet->setText(services::FormatMoney(1));
    eCena->setText(services::FormatMoney(0));
    eZaMJ->setText(services::FormatMoney(1));
    eZlava->setText(services::FormatMoney(0));
    // The add-VAT box shows only on an advance bill of a VAT payer. Its default with no setting is
    // then true.
    const bool vatPayer = db::IsUserCompanyVatPayer(db::CurrentUserId());
    const bool addsVat = db::BillIsAdvance && vatPayer;
    chbAddDphToZalFakt->setChecked(services::ReadSettingBool("Faktura", "AddDphToZalFakt", addsVat));
    chbAddDphToZalFakt->setVisible(addsVat);
    chbCenySuBezDPH->setChecked(services::ReadSettingBool("Faktura", "CenySuBezDPH", true));
    // The prices-without-VAT box shows only on a non-advance bill of a VAT payer, and defaults to
    // true.
    chbCenySuBezDPH->setVisible(!db::BillIsAdvance && vatPayer);
    eNazov->setFocus();
    // Modal: returns after accept in bitAddItemClick or after the window is closed.
    exec();
    // The editor takes the keys back at once (see TfVyber::show).
    QApplication::setActiveWindow(&bill);
}

void TfSimplePolozka::bitAddItemClick()
{
    // Before any OpenFor, m_bill is null and the click does nothing.
    if (!m_bill)
        return;
    // A field that is no number is named before anything is written.
    for (QLineEdit *field : {eZaMJ, eDPH, ePocet, eZlava, eCena})
        FieldNumber(*field);
    // A per-unit of 0 or below becomes "1". A text with no number has already stopped the click in
    // the loop above.
    if (!(services::ParseNumber(eZaMJ->text()) > 0))
        eZaMJ->setText(QStringLiteral("1"));
    // The unit and VAT are kept as next defaults before the name check, so a refused empty name
    // still stores them.
    services::WriteSetting("Faktura", "spMJ", eMJ->text());
    services::WriteSetting("Faktura", "spDPH", eDPH->text());
    if (eNazov->text().isEmpty()) {
        services::ShowMessageBox(services::MessageText(154), services::kMbWarning);
        eNazov->setFocus();
        return;
    }
    // The line is read and checked before any item row is written for it.
    const bool vatPayer = db::IsUserCompanyVatPayer(db::CurrentUserId());
    NewBillLine line = NewBillLineFromTexts({eNazov->text(), eKod->text(), eMJ->text(), eDPH->text(),
                                             ePocet->text(), eZlava->text(), eZaMJ->text()});
    // The flag passed to NetPrice is true only when the box is unticked, the bill is not an
    // advance, and the user's company pays VAT.
    line.netPrice = NetPrice(services::ParseNumber(eCena->text()), line.vat,
                             !chbCenySuBezDPH->isChecked() && !db::BillIsAdvance && vatPayer);
    line.addsVat = db::BillIsAdvance && vatPayer && chbAddDphToZalFakt->isChecked();
    // On a refusal, nothing is written. The focus goes to eCena for a price beyond reach, and to
    // ePocet otherwise.
    if (const std::optional<AmountBeyondReach> beyond = LineAmountBeyondReach(line)) {
        services::ShowMessageBox(AmountRefusalText(beyond->amount), services::kMbWarning);
        (beyond->field == LineAmount::Price ? eCena : ePocet)->setFocus();
        return;
    }
    const QString id = db::OneOffItemId({eNazov->text(), eKod->text(), eMJ->text(), eDPH->text(), eCena->text(),
                                         eZaMJ->text()});
    // An empty or "NULL" id ends the click with the window still open and no line added.
    if (id.isEmpty() || id == QLatin1String("NULL"))
        return;
    line.itemId = id;
    m_bill->addLine(line);
    m_bill->bitAddItem->setFocus();
    // markChanged runs before PrepocitajFakturu, which recomputes only for a new bill or when
    // m_modified is set. The two currency handlers run before the totals as well.
    m_bill->markChanged();
    m_bill->chbFakturovatVCudzejMeneClick();
    m_bill->chbFakturovatVDvochMenachClick();
    m_bill->PrepocitajFakturu();
    accept();
}

} // namespace bralvo::app
