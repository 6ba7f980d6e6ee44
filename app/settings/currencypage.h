// The "Mena" page of the settings window: the home currency, the second
// currency that bills in the home currency also show, and its rate. The
// page keeps its fields' typing rules (no digits in the home currency, the
// rate's keys and its 8 decimals on leaving) and one state of its own:
// whether the user has been told that the second currency is the home one.
#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace bralvo::platform {
class IniFile;
}

namespace bralvo::app {

// The warning shown when the user makes the second currency of domestic
// bills the home currency itself (ISO code): such bills get no second
// currency.
QString SameSecondCurrencyWarning(const QString &iso);

class CurrencyPage : public QWidget {
    Q_OBJECT
public:
    CurrencyPage();  // objectName "tsMena"; the tab widget it is added to owns it

    // [Mena] into the fields (defaults "Sk", "SKK", on, "€", "EUR", 30.126).
    // Two currencies that meet already are not warned about again.
    void load(const platform::IniFile &settings);
    // The fields into [Mena]; the home currency also becomes
    // HomeCurrencySymbol and HomeCurrencyIso at once.
    void save(platform::IniFile &settings) const;
    // Whether eKurz holds a number from 0 to 1,000,000; if not, the user is
    // told, the page shown and the field focused.
    bool rateValid();
    // The "(ISO 4217)" labels, which the window shows as links.
    QList<QLabel *> links() const { return {Label29, Label36}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool rateKeyPressed(const QString &typed);
    void rateFieldExit();
    bool sameSecondCurrency() const;
    void currencySettingMade();

    // Whether the second currency of home bills already met the home one.
    bool m_sameCurrencyWarned = false;

    QLineEdit *eDomacaMenaZobr;
    QLineEdit *eDomacaMenaIso;
    QCheckBox *chbDomaceFADualne;
    QComboBox *cbCudziaMenaZobr;
    QComboBox *cbCudziaMenaIso;
    QLineEdit *eKurz;
    QLabel *Label29;
    QLabel *Label36;
};

} // namespace bralvo::app
