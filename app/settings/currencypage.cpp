// The settings window's "Mena" page.
#include "app/settings/currencypage.h"

#include "app/fields/numberfields.h"
#include "app/records/recordkeys.h"
#include "app/settings/ratefield.h"
#include "app/settings/settingspages.h"
#include "app/shell/appstate.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/widgets/fieldleaving.h"
#include "services/editablelist.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace bralvo::app {

using namespace settingspages;

QString SameSecondCurrencyWarning(const QString &iso)
{
    // Puts the ISO code into the placeholders of message 685.
    return services::FillPlaceholders(services::MessageText(685), {iso});
}

CurrencyPage::CurrencyPage()
{
    setObjectName(QStringLiteral("tsMena"));
    eDomacaMenaZobr = named(new QLineEdit(this), "eDomacaMenaZobr");
    eDomacaMenaIso = named(new QLineEdit(this), "eDomacaMenaIso");
    chbDomaceFADualne = named(new QCheckBox(this), "chbDomaceFADualne",
                              QString::fromUtf8("Faktúry v domácej mene zobrazovať aj v cudzej mene"));
    cbCudziaMenaZobr = named(new QComboBox(this), "cbCudziaMenaZobr");
    // Both combos are editable, so a currency missing from the preset lists can be typed in.
    cbCudziaMenaZobr->setEditable(true);
    cbCudziaMenaZobr->addItems({QString::fromUtf8("Kč"), "Sk", QString::fromUtf8("€"), "$", "GBP", "Ft",
                                QString::fromUtf8("zł"), "CHF"});
    cbCudziaMenaIso = named(new QComboBox(this), "cbCudziaMenaIso");
    cbCudziaMenaIso->setEditable(true);
    cbCudziaMenaIso->addItems({"CZK", "SKK", "EUR", "USD", "GBP", "HUF", "PLN", "CHF"});
    // A currency of the user's own stays until one is picked.
    for (QComboBox *typed : {cbCudziaMenaZobr, cbCudziaMenaIso})
        services::KeepListOnShownText(*typed);
    eKurz = named(new QLineEdit(this), "eKurz");
    eKurz->setMaxLength(15);
    AcceptOnlyNumbers(*eKurz);
    Label29 = label(this, "Label29", "(ISO 4217)");
    Label36 = label(this, "Label36", "(ISO 4217)");

    auto *form = new QFormLayout(this);
    form->addRow(label(this, "lblDomacaMenaZobr", "Domáca mena (symbol):"), eDomacaMenaZobr);
    auto *homeIso = new QHBoxLayout;
    homeIso->addWidget(eDomacaMenaIso);
    homeIso->addWidget(Label29);
    form->addRow(label(this, "lblDomacaMenaIso", "Domáca mena (kód):"), homeIso);
    form->addRow(chbDomaceFADualne);
    form->addRow(label(this, "lblCudziaMenaZobr", "Cudzia mena (symbol):"), cbCudziaMenaZobr);
    auto *foreignIso = new QHBoxLayout;
    foreignIso->addWidget(cbCudziaMenaIso);
    foreignIso->addWidget(Label36);
    form->addRow(label(this, "lblCudziaMenaIso", "Cudzia mena (kód):"), foreignIso);
    form->addRow(label(this, "lblKurz", "Kurz:"), eKurz);

    // The focus-out handling in eventFilter covers all three fields, while the key handling covers
    // only eKurz.
    for (QWidget *field : {static_cast<QWidget *>(eDomacaMenaZobr), static_cast<QWidget *>(eDomacaMenaIso),
                           static_cast<QWidget *>(eKurz)})
        field->installEventFilter(this);
    // The repeated-warning check runs on four events: clicking the check box, leaving the home ISO
    // field, picking a foreign ISO code and leaving that combo.
    connect(chbDomaceFADualne, &QCheckBox::clicked, this, &CurrencyPage::currencySettingMade);
    new platform::LeavingCheck(*eDomacaMenaIso, [this] { currencySettingMade(); });
    connect(cbCudziaMenaIso, &QComboBox::activated, this, &CurrencyPage::currencySettingMade);
    new platform::LeavingCheck(*cbCudziaMenaIso, [this] { currencySettingMade(); });
}

void CurrencyPage::load(const platform::IniFile &settings)
{
    eDomacaMenaZobr->setText(settings.readString(kMena, "DomacaMenaZobr", "Sk"));
    eDomacaMenaIso->setText(settings.readString(kMena, "DomacaMenaIso", "SKK"));
    chbDomaceFADualne->setChecked(settings.readBool(kMena, "DomaceFADualne", true));
    services::ShowComboText(*cbCudziaMenaZobr, settings.readString(kMena, "CudziaMenaZobr", QString::fromUtf8("€")));
    services::ShowComboText(*cbCudziaMenaIso, settings.readString(kMena, "CudziaMenaIso", "EUR"));
    // The default rate is 30.126, formatted with 8 decimals.
    eKurz->setText(settings.readString(kMena, "Kurz", services::FormatNumberDecimals(8, 30.126)));
    // The flag starts out as the loaded state, so a page that already pairs the same currency
    // gives no warning until the user separates the two currencies and joins them again.
    m_sameCurrencyWarned = sameSecondCurrency();
}

void CurrencyPage::save(platform::IniFile &settings) const
{
    settings.writeString(kMena, "DomacaMenaZobr", eDomacaMenaZobr->text());
    settings.writeString(kMena, "DomacaMenaIso", eDomacaMenaIso->text());
    // Saving also copies the home currency into HomeCurrencySymbol and HomeCurrencyIso.
    HomeCurrencySymbol = eDomacaMenaZobr->text();
    HomeCurrencyIso = eDomacaMenaIso->text();
    settings.writeBool(kMena, "DomaceFADualne", chbDomaceFADualne->isChecked());
    settings.writeString(kMena, "CudziaMenaZobr", cbCudziaMenaZobr->currentText());
    settings.writeString(kMena, "CudziaMenaIso", cbCudziaMenaIso->currentText());
    settings.writeString(kMena, "Kurz", eKurz->text());
}

bool CurrencyPage::rateValid()
{
    // The rate must lie between 0 and 1000000.
    return NumberFieldInRange(*eKurz, QString(), 0, 1000000);
}

bool CurrencyPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (!platform::IsOwnFocusMove(*static_cast<QWidget *>(watched), *event))
            return false;  // the window lost the keyboard: the typing goes on
        // Leaving the rate reformats it. Leaving either home-currency field passes its text
        // through StripDigits.
        if (watched == eKurz)
            rateFieldExit();
        else if (auto *edit = qobject_cast<QLineEdit *>(watched))
            edit->setText(services::StripDigits(edit->text()));
        // Returning false lets the field still receive its own focus-out.
        return false;
    }
    if (watched == eKurz && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only keys that produce one character reach TakeRateKey.
        if (key->text().size() != 1 || !AcceptsTyping(*eKurz))
            return false;  // arrows, Delete, Home...; a locked field as it is
        // A true result means TakeRateKey took the character, and the event stops here before
        // reaching the field.
        return rateKeyPressed(key->text());
    }
    return QWidget::eventFilter(watched, event);
}

// Whether the rate field's typed character was taken here.
bool CurrencyPage::rateKeyPressed(const QString &typed)
{
    return TakeRateKey(*eKurz, typed.at(0), decimalSeparator());
}

void CurrencyPage::rateFieldExit()
{
    try {
        // A rate that cannot be read shows the error's user text, and the field keeps what was
        // typed.
        eKurz->setText(services::FormatNumberDecimals(8, FieldNumber(*eKurz)));
    } catch (const Error &e) {
        services::ShowErrorBox(e.userText());
    }
}

bool CurrencyPage::sameSecondCurrency() const
{
    // The currencies count as the same only while dual display is on. The ISO codes are compared
    // without surrounding spaces and without regard to letter case, so " eur" matches "EUR".
    return chbDomaceFADualne->isChecked()
           && cbCudziaMenaIso->currentText().trimmed().compare(eDomacaMenaIso->text().trimmed(), Qt::CaseInsensitive)
                  == 0;
}

// Said once when the user makes the two currencies meet, not at every
// save: a euro firm may keep the setting on purpose.
void CurrencyPage::currencySettingMade()
{
    // The warning appears only when the currencies go from different to the same. The flag then
    // follows the state, so separating the two and joining them again warns once more.
    const bool same = sameSecondCurrency();
    if (same && !m_sameCurrencyWarned)
        services::ShowMessageBox(SameSecondCurrencyWarning(cbCudziaMenaIso->currentText().trimmed()), services::kMbWarning);
    m_sameCurrencyWarned = same;
}

} // namespace bralvo::app
