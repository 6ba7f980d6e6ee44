// The settings window's "Faktúra" page: numbering, the business licence,
// days due, the print language with the text before the lines, the three
// rounding steps and their direction, and filled receipts.
#include "app/settings/tfnastavenia.h"

#include "app/fields/numberfields.h"
#include "app/settings/settingspages.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "services/numbers.h"
#include "services/printlanguages.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace bralvo::app {

using namespace settingspages;

namespace {

// Used when reading DefJazyk without a stored value, and written when no language is selected at
// save time.
const QString kDefaultPrintLanguage = QStringLiteral("SK - Slovenčina");

// "0,10" and the like: the step written with the locale separator.
QString roundingStep(const char *whole, const char *fraction)
{
    // The digits are joined with the locale's decimal separator: with "." as the separator, ("0",
    // "50") gives "0.50".
    return QLatin1String(whole) + decimalSeparator() + QLatin1String(fraction);
}

bool parsesToZero(const QString &text)
{
    try {
        // True only when the text parses and equals zero. An unparsable text gives false, so
        // selectRounding then searches for the stored text as it is.
        return services::ParseNumber(text) == 0;
    } catch (const Error &) {
        return false;
    }
}

} // namespace

QWidget *TfNastavenia::buildBillPage()
{
    auto *page = named(new QWidget, "tsFaktura");
    chbFullAutoCislovanie = named(new QCheckBox(page), "chbFullAutoCislovanie",
                                  QString::fromUtf8("Plne automatické číslovanie faktúr"));
    eOpravnenie = named(new QLineEdit(page), "eOpravnenie");
    eSplatnost = named(new QLineEdit(page), "eSplatnost");
    cbDefJazyk = named(new QComboBox(page), "cbDefJazyk");
    lblFakturujemVam = named(new QLabel(page), "lblFakturujemVam");
    // Of this page's fields, only the days-due field is limited to numbers.
    AcceptOnlyNumbers(*eSplatnost, true);
    eFakturujemVam = named(new QLineEdit(page), "eFakturujemVam");
    cbRoundDph = named(new QComboBox(page), "cbRoundDph");
    cbRoundZaklad = named(new QComboBox(page), "cbRoundZaklad");
    cbRoundBralvo = named(new QComboBox(page), "cbRoundBralvo");
    auto *direction = named(new QGroupBox(page), "gbRoundAllSmer");
    direction->setTitle(QString::fromUtf8("Smer zaokrúhľovania"));
    rbRoundAllSmer0 = named(new QRadioButton(direction), "rbRoundAllSmer0", QString::fromUtf8("nahor"));
    rbRoundAllSmer1 = named(new QRadioButton(direction), "rbRoundAllSmer1", QString::fromUtf8("matematicky"));
    rbRoundAllSmer2 = named(new QRadioButton(direction), "rbRoundAllSmer2", QString::fromUtf8("nadol"));
    auto *directionLayout = new QHBoxLayout(direction);
    for (QRadioButton *button : {rbRoundAllSmer0, rbRoundAllSmer1, rbRoundAllSmer2})
        directionLayout->addWidget(button);
    chbPrijmovyAT = named(new QCheckBox(page), "chbPrijmovyAT",
                          QString::fromUtf8("Automaticky vypĺňať príjmové doklady"));

    auto *form = new QFormLayout(page);
    form->addRow(chbFullAutoCislovanie);
    form->addRow(label(page, "lblOpravnenie", "Oprávnenie na podnikanie:"), eOpravnenie);
    form->addRow(label(page, "lblSplatnost", "Splatnosť (dni):"), eSplatnost);
    form->addRow(label(page, "lblDefJazyk", "Jazyk faktúry:"), cbDefJazyk);
    form->addRow(lblFakturujemVam, eFakturujemVam);
    form->addRow(label(page, "lblRoundDph", "Zaokrúhľovanie DPH:"), cbRoundDph);
    form->addRow(label(page, "lblRoundZaklad", "Zaokrúhľovanie základu:"), cbRoundZaklad);
    form->addRow(label(page, "lblRoundBralvo", "Zaokrúhľovanie sumy na úhradu:"), cbRoundBralvo);
    form->addRow(direction);
    form->addRow(chbPrijmovyAT);

    // activated is emitted only for the user's choices. The programmatic setCurrentIndex in
    // loadBillPage does not trigger it, so loadBillPage loads the print texts itself.
    connect(cbDefJazyk, &QComboBox::activated, this, guarded(&TfNastavenia::cbDefJazykChange));
    return page;
}

void TfNastavenia::loadBillPage(const platform::IniFile &settings)
{
    // The four steps must be in the boxes before selectRounding, because findText searches only
    // the current items.
    loadRoundingItems();
    chbFullAutoCislovanie->setChecked(settings.readBool(kFaktura, "FullAutoCislovanie", true));
    chbPrijmovyAT->setChecked(settings.readBool(kFaktura, "PrijmovyAT", true));
    eOpravnenie->setText(settings.readString(kFaktura, "Opravnenie", QString()));
    eSplatnost->setText(settings.readString(kFaktura, "Splatnost", "10"));
    cbDefJazyk->clear();
    cbDefJazyk->addItems(services::ListPrintLanguages());
    cbDefJazyk->setCurrentIndex(
        cbDefJazyk->findText(settings.readString(kFaktura, "DefJazyk", kDefaultPrintLanguage), Qt::MatchFixedString));
    // A stored step of zero falls back to the default: 0,10 for VAT, 0,01 for the base and 0,50
    // for the amount due. A stored text that matches none of the four items leaves the box
    // unselected.
    selectRounding(cbRoundDph, settings.readString(kFaktura, "RoundDph", QString()), roundingStep("0", "10"));
    selectRounding(cbRoundZaklad, settings.readString(kFaktura, "RoundZaklad", QString()), roundingStep("0", "01"));
    selectRounding(cbRoundBralvo, settings.readString(kFaktura, "RoundBralvo", QString()), roundingStep("0", "50"));
    const QString direction = settings.readString(kFaktura, "RoundAllSmer", "0");
    // "-1" means down and "1" means up. Any other value, including the default "0", checks the
    // middle button, so exactly one button is checked.
    rbRoundAllSmer2->setChecked(direction == QLatin1String("-1"));
    rbRoundAllSmer0->setChecked(direction == QLatin1String("1"));
    rbRoundAllSmer1->setChecked(direction != QLatin1String("-1") && direction != QLatin1String("1"));
    // The print texts must be loaded before updateInvoiceLabel and before the FakturujemVam
    // default, since both read ReportText(26) in the chosen language.
    services::LoadPrintTexts(cbDefJazyk->currentText());
    updateInvoiceLabel();
    eFakturujemVam->setText(settings.readString(kFaktura, "FakturujemVam", services::ReportText(26)));
}

void TfNastavenia::saveBillPage(platform::IniFile &settings) const
{
    settings.writeBool(kFaktura, "FullAutoCislovanie", chbFullAutoCislovanie->isChecked());
    settings.writeBool(kFaktura, "PrijmovyAT", chbPrijmovyAT->isChecked());
    settings.writeString(kFaktura, "Opravnenie", eOpravnenie->text());
    settings.writeString(kFaktura, "Splatnost", eSplatnost->text());
    settings.writeString(kFaktura, "FakturujemVam", eFakturujemVam->text());
    settings.writeString(kFaktura, "DefJazyk",
                         cbDefJazyk->currentIndex() < 0 ? kDefaultPrintLanguage : cbDefJazyk->currentText());
    // An unselected rounding box writes its default step, the same one that load falls back to.
    const auto step = [](QComboBox *box, const QString &fallback) {
        return box->currentIndex() < 0 ? fallback : box->currentText();
    };
    settings.writeString(kFaktura, "RoundDph", step(cbRoundDph, roundingStep("0", "10")));
    settings.writeString(kFaktura, "RoundZaklad", step(cbRoundZaklad, roundingStep("0", "01")));
    settings.writeString(kFaktura, "RoundBralvo", step(cbRoundBralvo, roundingStep("0", "50")));
    // The inverse of load's mapping: up is "1", down is "-1", and mathematical is "0".
    settings.writeString(kFaktura, "RoundAllSmer", rbRoundAllSmer0->isChecked()   ? QStringLiteral("1")
                                                   : rbRoundAllSmer2->isChecked() ? QStringLiteral("-1")
                                                                                  : QStringLiteral("0"));
}

void TfNastavenia::loadRoundingItems()
{
    // All three boxes offer the same four steps, written with the separator in force when the page
    // loads.
    const QStringList steps = {roundingStep("0", "01"), roundingStep("0", "10"), roundingStep("0", "50"),
                               roundingStep("1", "00")};
    for (QComboBox *box : {cbRoundDph, cbRoundZaklad, cbRoundBralvo}) {
        box->clear();
        box->addItems(steps);
    }
}

void TfNastavenia::selectRounding(QComboBox *box, const QString &stored, const QString &fallback)
{
    const QString value = parsesToZero(stored) ? fallback : stored;
    // findText returns -1 when nothing matches, and setCurrentIndex(-1) leaves the box unselected.
    box->setCurrentIndex(box->findText(value, Qt::MatchExactly));
}

void TfNastavenia::updateInvoiceLabel()
{
    // The label shows message 305 followed by ReportText(26) of the current print language in
    // brackets, so it follows each language change.
    lblFakturujemVam->setText(services::MessageText(305) + QStringLiteral(" (") + services::ReportText(26) +
                              QLatin1Char(')'));
}

void TfNastavenia::cbDefJazykChange()
{
    // Only the texts and the label change; the text already in eFakturujemVam stays as it is.
    services::LoadPrintTexts(cbDefJazyk->currentText());
    updateInvoiceLabel();
}

} // namespace bralvo::app
