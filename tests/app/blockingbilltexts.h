// Texts an older version stored that one bill layout cannot show whole
// and the other can, of the firm and its user (which an issued bill
// keeps) and of the customer (which the user can still change), and the
// boxes F11 then shows, as the user reads them.
#pragma once

#include "tests/app/wholewordcut.h"

#include "app/printedboxes.h"

#include <QList>
#include <QString>

namespace bralvo::test {

struct BlockingText {
    const char *update;  // stores it in the fixture's rows; %1 the text
    const char *name;    // its bracketed name on the bill
    const char *value;
    bool kept;           // the firm's or the user's
    bool blocksPage;     // else it blocks the dot-matrix layout
    const char *field;   // as the messages name it
};

// The firm's street only the dot-matrix bill's two rows hold, the
// branch's e-mail wider than the dot-matrix bill's cells, an owners'
// association's name of four dot-matrix rows, and a foreign customer's
// two VAT numbers the page bill's box cannot show even at its smallest
// type.
inline const BlockingText kFirmStreet{"UPDATE firma SET ulica = '%1' WHERE id = 1", "db_firma_ulica",
                                      "Priemyselný park Východ, areál bývalých Východoslovenských strojární 12", true,
                                      true, "\" v poli \"Ulica\" (firma"};
inline const BlockingText kUserEmail{"UPDATE uzivatelia SET email = '%1'", "db_email",
                                     "fakturacia.banska-bystrica@podlahy-kovac.sk", true, false,
                                     "\" v poli \"E-mail\" (užívateľ"};
inline const BlockingText kCustomerName{
    "UPDATE odberatelia SET nazov = '%1' WHERE ID = 50", "db_odberatel_nazov",
    "Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Námestie Slobody 1234/56, 1234/57 a "
    "1234/58, Bratislava - Staré Mesto, IČO 421234",
    false, false, "\" v poli \"Názov\" (odberateľ"};
inline const BlockingText kCustomerVat{"UPDATE odberatelia SET icdph = '%1' WHERE ID = 50", "db_odberatel_icdph",
                                       "ATU12345678 / DE123456789", false, true, "\" v poli \"IČ DPH\" (odberateľ"};

// A district's official name, which the dot-matrix bill cuts beside its
// PSČ.
inline const char *const kKarlovaVes = "Bratislava - mestská časť Karlova Ves";

inline QString utf8(const char *s) { return QString::fromUtf8(s); }

// Where the layout's refusal cuts the text: after its last word that
// prints whole.
inline WholeWordCut CutOnLayout(const BlockingText &t, bool dotMatrix)
{
    return ExpectedWholeWordCut(utf8(t.value), [&](const QString &start) {
        return app::FitOnPrintedBill(QString::fromLatin1(t.name), start, app::BillLayoutFile(dotMatrix)).whole;
    });
}

// A text as the messages quote it.
inline QString Quoted(const QString &text)
{
    const QString plain = text.simplified();
    return plain.size() > 60 ? plain.left(57) + QStringLiteral("...") : plain;
}

inline const char *const kNeitherLayout =
    "Faktúru nemožno vytlačiť ani stránkovou zostavou, ani zostavou pre ihličkovú tlačiareň.";
inline const char *const kKeptHead = "Faktúra si ponecháva údaje firmy a užívateľa, s ktorými bola vystavená, a tieto "
                                     "texty z nich sa celé nevojdú na faktúru tlačenú %1:";
inline const char *const kKeptTail = "Text skrátený tam, kde je zadaný, sa na tejto faktúre už neprejaví. Chcete ju "
                                     "vytlačiť s textami skrátenými takto? Uložené údaje sa tým nezmenia.";
inline const char *const kCannotPrint = "Túto faktúru preto nemožno vytlačiť.";
// How the other layout's offer ends: for one text, for several.
inline const char *const kToPageOne = "Stránková zostava faktúry ho vytlačí celý. Chcete túto faktúru vytlačiť "
                                      "stránkovou zostavou? Nastavenie tlače sa tým nezmení.";
inline const char *const kToCellsOne = "Zostava faktúry pre ihličkovú tlačiareň ho vytlačí celý. Chcete túto faktúru "
                                       "vytlačiť zostavou pre ihličkovú tlačiareň? Nastavenie tlače sa tým nezmení.";
inline const char *const kToPageAll = "Stránková zostava faktúry vytlačí celé všetky tieto texty. Chcete túto faktúru "
                                      "vytlačiť stránkovou zostavou? Nastavenie tlače sa tým nezmení.";
inline const char *const kToCellsAll = "Zostava faktúry pre ihličkovú tlačiareň vytlačí celé všetky tieto texty. "
                                       "Chcete túto faktúru vytlačiť zostavou pre ihličkovú tlačiareň? Nastavenie "
                                       "tlače sa tým nezmení.";

inline QString LayoutName(bool dotMatrix)
{
    return utf8(dotMatrix ? "zostavou pre ihličkovú tlačiareň" : "stránkovou zostavou");
}

// The kept-text question for the firm's street on the layout in use.
inline QString StreetQuestion(bool dotMatrix)
{
    const QString street = utf8(kFirmStreet.value);
    const int told = CutOnLayout(kFirmStreet, dotMatrix).told;
    return utf8(kKeptHead).arg(LayoutName(dotMatrix)) + QStringLiteral("\n\n")
           + utf8("Text \"%1\" v poli \"Ulica\" (firma, ponecháva si ho faktúra): vytlačí sa najviac %2 z jeho %3 "
                  "znakov, po posledné celé slovo; vynechá sa \"%4\".")
                 .arg(Quoted(street))
                 .arg(told)
                 .arg(street.size())
                 .arg(Quoted(street.mid(told)))
           + QStringLiteral("\n\n") + utf8(kKeptTail);
}

// The page layout's offer of the dot-matrix one for the firm's street
// and the customer's VAT numbers, which the page bill cannot show.
inline QString StreetAndVatOffer()
{
    const QString street = utf8(kFirmStreet.value), vat = utf8(kCustomerVat.value);
    return utf8("Text \"%1\" v poli \"Ulica\" (firma) sa na faktúru tlačenú stránkovou zostavou nevojde celý (počet "
                "riadkov na faktúre: 1). Vytlačiť sa dá najviac %2 z jeho %3 znakov. Faktúra si ponecháva údaje, s "
                "ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej už neprejaví.\n\n"
                "Text \"%4\" v poli \"IČ DPH\" (odberateľ) sa na faktúru tlačenú stránkovou zostavou nevojde celý "
                "(počet riadkov na faktúre: 1). Vytlačiť sa dá najviac %5 z jeho %6 znakov. Faktúra si ponecháva "
                "údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej prejaví, až keď v nej "
                "znova vyberiete údaj \"odberateľ\" a faktúru uložíte.\n\n")
               .arg(Quoted(street))
               .arg(CutOnLayout(kFirmStreet, false).told)
               .arg(street.size())
               .arg(vat)
               .arg(CutOnLayout(kCustomerVat, false).told)
               .arg(vat.size())
           + utf8(kToCellsAll);
}

} // namespace bralvo::test
