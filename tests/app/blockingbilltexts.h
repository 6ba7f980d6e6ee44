// Texts an older version stored that one bill layout cannot show whole
// and the other can, of the firm and its user (which an issued bill
// keeps) and of the customer (which the user can still change), and the
// boxes F11 then shows, as the user reads them.
#pragma once

#include "tests/app/wholewordcut.h"
#include "tests/app/printedbox.h"

#include "app/printing/printedboxes.h"
#include "app/printing/reportlayouts.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpreport.h"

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
        return test::FitOnPrintedBill(QString::fromLatin1(t.name), start, app::BillLayoutFile(test::BillLayoutOf(dotMatrix))).whole;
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
// No message says so of a bill that prints after one question.
inline const char *const kCannotPrint = "Túto faktúru preto nemožno vytlačiť.";
// How the offer of the other layout with the kept texts cut introduces
// the cuts and how it ends, naming that layout; and what shortening a
// customer's text does for the bill.
inline const char *const kOtherCutHead = "Faktúru možno vytlačiť %1, keď sa na nej skrátia tieto texty z údajov firmy "
                                         "a užívateľa, s ktorými bola vystavená:";
inline const char *const kOtherCutTail = "Text skrátený tam, kde je zadaný, sa na tejto faktúre už neprejaví. Chcete "
                                         "túto faktúru vytlačiť %1 s textami skrátenými takto? Nastavenie tlače ani "
                                         "uložené údaje sa tým nezmenia.";
inline const char *const kChooseCustomerAgain =
    "Faktúra si ponecháva údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej prejaví, až "
    "keď v nej znova vyberiete údaj \"odberateľ\" a faktúru uložíte.";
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

// The line of a kept text cut on the layout: after its last whole word
// (UI text 752), or inside its first word where not even that prints
// whole (758), with the figure the layout's cut tells.
inline QString KeptCutLine(const BlockingText &t, bool dotMatrix)
{
    const QString text = utf8(t.value);
    const int told = CutOnLayout(t, dotMatrix).told;
    int next = told;
    while (next < text.size() && IsCutSeparator(text.at(next)))
        ++next;
    const bool insideWord = next < text.size() && !text.at(next).isSpace();
    return (QStringLiteral("Text \"%1") + utf8(t.field)
            + utf8(insideWord ? ", ponecháva si ho faktúra): vytlačí sa prvých %2 z jeho %3 znakov, text sa preruší "
                                "uprostred slova; vynechá sa \"%4\"."
                              : ", ponecháva si ho faktúra): vytlačí sa najviac %2 z jeho %3 znakov, po posledné celé "
                                "slovo; vynechá sa \"%4\"."))
        .arg(Quoted(text))
        .arg(told)
        .arg(text.size())
        .arg(Quoted(text.mid(told)));
}

// The kept-text question for the firm's street on the layout in use.
inline QString StreetQuestion(bool dotMatrix)
{
    return utf8(kKeptHead).arg(LayoutName(dotMatrix)) + QStringLiteral("\n\n") + KeptCutLine(kFirmStreet, dotMatrix)
           + QStringLiteral("\n\n") + utf8(kKeptTail);
}

// Where the dot-matrix bill cuts the customer's town printed after its
// PSČ in one box ("[db_odberatel_psc], [db_odberatel_mesto]").
inline WholeWordCut TownCutOnCells(const QString &postcode, const QString &town)
{
    report::TrpReport cells;
    app::LoadReportLayout(cells, app::BillLayoutFile(app::BillLayout::DotMatrix));
    report::TrpCustomMemoView *box = nullptr;
    for (report::TrpComponent *c : cells.AllObjects())
        if (auto *memo = dynamic_cast<report::TrpCustomMemoView *>(c);
            memo && memo->Text() == QStringLiteral("[db_odberatel_psc], [db_odberatel_mesto]"))
            box = memo;
    if (!box)
        return {};
    return ExpectedWholeWordCut(town, [&](const QString &start) {
        return app::FitInBox(*box, postcode + QStringLiteral(", ") + start).whole;
    });
}

// The dot-matrix layout's offer of the page one, where the customer's
// town in Karlova Ves (after the PSČ 841 04) keeps the dot-matrix bill
// and the page bill prints once the firm's street it keeps is cut.
inline QString StreetCutOffer()
{
    const QString town = utf8(kKarlovaVes);
    return utf8("Text \"%1\" v poli \"Mesto\" (odberateľ) sa na faktúru tlačenú zostavou pre ihličkovú tlačiareň "
                "nevojde celý (počet riadkov na faktúre: 1). Vytlačiť sa dá najviac %2 z jeho %3 znakov. ")
               .arg(town)
               .arg(TownCutOnCells(QStringLiteral("841 04"), town).told)
               .arg(town.size())
           + utf8(kChooseCustomerAgain) + QStringLiteral("\n\n") + utf8(kOtherCutHead).arg(LayoutName(false))
           + QStringLiteral("\n\n") + KeptCutLine(kFirmStreet, false) + QStringLiteral("\n\n")
           + utf8(kOtherCutTail).arg(LayoutName(false));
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
