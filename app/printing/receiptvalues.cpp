/*
 * Answers the bracketed names of the two receipt layouts from the payments window's state
 * (ReceiptData) and the row ReceiptQuery selects. ReceiptValue tries three sources in turn: the
 * fixed labels, taken from the report texts; the amount converted to the second currency, with the
 * rate read from the Mena settings; and the receipt's own figures and the query row. A name none
 * of them knows is left unanswered.
 */
#include "app/printing/receiptvalues.h"

#include "app/printing/printedfields.h"
#include "db/sqltext.h"
#include "services/amountinwords.h"
#include "services/dates.h"
#include "services/numbers.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <cmath>

namespace bralvo::app {

namespace {

// The label names match report text 149 + i by their index i, so "prijmovy" prints text 149 and
// "podpisprijemcu" prints 162. The loop in ReceiptValue is bounded by 14, the count of this list.
const char *const kLabelNames[] = {"prijmovy", "danovydoklad", "cislo", "zodna", "ico", "dic", "icdph",
                                   "prijateod", "suma", "slovom", "ucel", "vystavil", "schvalil",
                                   "podpisprijemcu"};

QString mena(const char *key, const QString &def)
{
    return services::ReadSetting(QStringLiteral("Mena"), QString::fromLatin1(key), def);
}

// [Mena] Kurz as a number; 0 when the second currency does not apply.
double secondCurrencyRate(const ReceiptData &d)
{
    // There is no rate when DomaceFADualne is off (it defaults to true) or when the bill's foreign
    // ISO code differs from CudziaMenaIso (default EUR). A Kurz that parses to zero or less also
    // gives 0, and callers read 0 as no second currency.
    if (!services::ReadSettingBool(QStringLiteral("Mena"), QStringLiteral("DomaceFADualne"), true)
        || d.foreignIso != mena("CudziaMenaIso", QStringLiteral("EUR")))
        return 0;
    const double rate = services::ParseNumber(mena("Kurz", services::FormatNumberDecimals(4, 30.126)));
    return rate > 0 ? rate : 0;
}

bool convertedValue(const ReceiptData &d, const QString &name, QString &out)
{
    // The three converted names map to 0, 1 and 2. Any other name gets -1, is not handled here,
    // and goes on to ownValue.
    const int which = name == QLatin1String("udb_suma2") ? 0
                    : name == QLatin1String("udb_kurz") ? 1
                    : name == QLatin1String("kurz") ? 2 : -1;
    if (which < 0)
        return false;
    out.clear();
    // Without a rate the three names are still answered, each with an empty text, so they never
    // reach ownValue.
    const double rate = secondCurrencyRate(d);
    if (rate == 0)
        return true;
    // udb_suma2 is the home amount divided by the rate: 602.52 at 30.126 gives 20, formatted as
    // money and followed by CudziaMenaZobr.
    if (which == 0)
        out = services::FormatMoney(services::ParseNumber(d.homeAmount) / rate) + QLatin1Char(' ')
            + mena("CudziaMenaZobr", QStringLiteral("€"));
    else if (which == 1)
        out = services::MessageText(304) + QStringLiteral(":  ") + services::FormatNumberDecimals(4, rate);
    else
        out = services::MessageText(303) + QLatin1Char(' ') + mena("CudziaMenaIso", QStringLiteral("EUR"))
            + QLatin1Char('/') + d.homeIso + QLatin1Char(':');
    return true;
}

bool ownValue(const ReceiptData &d, const QString &name, QString &out)
{
    // db_vs1 and db_vs2 are checked before the general db_ prefix, which would otherwise look them
    // up as row columns. When automatic is set, both print the row's vs. A db_ name whose column
    // the row lacks prints empty.
    if (name == QLatin1String("udb_zodna"))
        out = services::FormatDateTimeText(QStringLiteral("dd.mm.yyyy"), d.date);
    else if (name == QLatin1String("udb_suma"))
        out = d.homeAmount + QLatin1Char(' ') + d.homeSymbol;
    else if (name == QLatin1String("udb_slovom"))
        out = AmountInWordsWithHundredths(services::ParseNumber(d.homeAmount));
    else if (name == QLatin1String("db_vs1"))
        out = d.automatic ? d.row.value(QStringLiteral("vs")) : d.number;
    else if (name == QLatin1String("db_vs2"))
        out = d.automatic ? d.row.value(QStringLiteral("vs")) : d.purpose;
    else if (name.startsWith(QLatin1String("db_")))
        out = d.row.value(PrintedColumnOf(name));
    else
        return false;
    return true;
}

} // namespace

QString ReceiptQuery(const QString &billId)
{
    // The variable symbol comes first. Each column then takes the alias the row keys use: the
    // firm's columns plain, the customer's with an o suffix, and the issuing user as vystavil.
    QStringList items{QStringLiteral("vs")};
    const char *const pairs[][2] = {
        {"firma.nazov", "firma"}, {"firma.ulica", "ulica"}, {"firma.psc", "psc"}, {"firma.mesto", "mesto"},
        {"firma.stat", "stat"}, {"firma.ico", "ico"}, {"firma.dic", "dic"}, {"firma.icdph", "icdph"},
        {"odberatelia.nazov", "firmao"}, {"odberatelia.ulica", "ulicao"}, {"odberatelia.psc", "psco"},
        {"odberatelia.mesto", "mestoo"}, {"odberatelia.stat", "stato"}, {"odberatelia.ico", "icoo"},
        {"odberatelia.dic", "dico"}, {"odberatelia.icdph", "icdpho"}, {"uzivatelia.uzivatel", "vystavil"},
    };
    for (const auto &p : pairs)
        items << QString::fromLatin1(p[0]) + QStringLiteral(" AS `") + QString::fromLatin1(p[1]) + QLatin1Char('`');
    // The LEFT JOINs keep the bill's row when it has no customer or user. The firm is reached
    // through the issuing user's id_firma.
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", "))
        + QStringLiteral(" FROM faktury LEFT JOIN odberatelia ON (faktury.id_odberatel = odberatelia.id)"
                         " LEFT JOIN uzivatelia ON (faktury.id_uzivatel = uzivatelia.id)"
                         " LEFT JOIN firma ON (firma.id = uzivatelia.id_firma) WHERE (faktury.id = ")
        + db::EscapeQuotes(billId) + QStringLiteral(") ");
}

QString AmountInWordsWithHundredths(double amount)
{
    QString words = services::AmountInWords(amount);
    // The whole part goes to words and the fraction becomes hundredths: 1234.25 gives " 25/100"
    // after the words. A whole amount gets no suffix, and fabs keeps the hundredths positive for a
    // negative amount.
    const double fraction = std::fabs(amount - std::trunc(amount));
    if (fraction > 0)
        words += QLatin1Char(' ') + QString::number(qint64(std::nearbyint(fraction * 100))) + QStringLiteral("/100");
    return words;
}

bool ReceiptValue(const ReceiptData &data, const QString &name, platform::Variant &value)
{
    QString out;
    bool answered = false;
    // The labels are tried first, then the converted names, then ownValue. The || stops at the
    // first source that answers, so out holds only that answer.
    for (int i = 0; i < 14 && !answered; ++i) {
        if (name == QLatin1String(kLabelNames[i])) {
            out = services::ReportText(149 + i);
            answered = true;
        }
    }
    answered = answered || convertedValue(data, name, out) || ownValue(data, name, out);
    // value is set only when some source answered.
    if (answered)
        value = platform::Variant(out);
    return answered;
}

} // namespace bralvo::app
