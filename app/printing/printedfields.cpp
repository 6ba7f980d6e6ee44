// The one table of the typed texts the documents print.
#include "app/printing/printedfields.h"

#include "services/uitexts.h"

#include <algorithm>
#include <iterator>

namespace bralvo::app {

namespace {

// One row of the table. Every lookup below scans kFields in order and takes the first row that
// matches, so where two rows share a name (db_vs1, db_vs2) the earlier row answers unless the
// lookup skips it.
struct PrintedField {
    const char *column;    // as the windows and the print query keep it; null where none holds it
    const char *billName;  // on the bill layouts; null where the bill does not print it
    const char *listName;  // on the receipts and the lists; null likewise
    const char *caption;
    TextOwner owner;
    const char *typedIn = nullptr;  // the bill's text: its field's object name in the bill editor or settings
    int captionText = 0;            // the UI text that is the caption, where one is
    // DocumentFieldOf skips rows marked asked unless its caller passes asked. Then the later Bill
    // rows with the same list name answer instead.
    bool asked = false;             // a receipt's, typed at print: read first where asked
    // A row with joined columns counts as held, like one with a column, in HeldDocumentNames and
    // PrintedHeldColumns.
    const char *joined[2] = {};     // the two columns a lists' filter prints, parted by " - "
};

// The held texts first, in the windows' order: a text the lists give
// back first keeps the most.
constexpr PrintedField kFields[] = {
    {"firma_nazov", "db_firma_nazov", "db_firma", "Názov", TextOwner::Firm},
    {"firma_ico", "db_firma_ico", "db_ico", "IČO", TextOwner::Firm},
    {"firma_dic", "db_firma_dic", "db_dic", "DIČ", TextOwner::Firm},
    {"firma_icdph", "db_firma_icdph", "db_icdph", "IČ DPH", TextOwner::Firm},
    {"firma_ulica", "db_firma_ulica", "db_ulica", "Ulica", TextOwner::Firm},
    {"firma_psc", "db_firma_psc", "db_psc", "PSČ", TextOwner::Firm},
    {"firma_mesto", "db_firma_mesto", "db_mesto", "Mesto", TextOwner::Firm},
    {"firma_stat", "db_firma_stat", "db_stat", "Štát", TextOwner::Firm},
    {"uzivatel", nullptr, "db_vystavil", "Meno", TextOwner::User},
    {"telefon", "db_telefon", nullptr, "Telefón / mobil", TextOwner::User},
    {"fax", "db_fax", nullptr, "Fax", TextOwner::User},
    {"email", "db_email", nullptr, "E-mail", TextOwner::User},
    {"uzivatel_textpodpis", "db_uzivatel_textpodpis", nullptr, "Text v podpise", TextOwner::User},
    {"odberatel_nazov", "db_odberatel_nazov", "db_firmao", "Názov", TextOwner::Customer},
    {"odberatel_ico", "db_odberatel_ico", "db_icoo", "IČO", TextOwner::Customer},
    {"odberatel_dic", "db_odberatel_dic", "db_dico", "DIČ", TextOwner::Customer},
    {"odberatel_icdph", "db_odberatel_icdph", "db_icdpho", "IČ DPH", TextOwner::Customer},
    {"odberatel_ulica", "db_odberatel_ulica", "db_ulicao", "Ulica", TextOwner::Customer},
    {"odberatel_psc", "db_odberatel_psc", "db_psco", "PSČ", TextOwner::Customer},
    {"odberatel_mesto", "db_odberatel_mesto", "db_mestoo", "Mesto", TextOwner::Customer},
    {"odberatel_stat", "db_odberatel_stat", "db_stato", "Štát", TextOwner::Customer},
    // A lists' filter prints the customer as chosen from its list.
    {nullptr, nullptr, "db_odberatelovi", "Názov", TextOwner::Customer, nullptr, 0, false, {"odberatel_nazov", "odberatel_ico"}},
    {nullptr, "db_cislo", nullptr, "Číslo faktúry", TextOwner::Bill, "eCisloFaktury"},
    {nullptr, "db_cislo_objednavky", nullptr, "Číslo objednávky", TextOwner::Bill, "eCisloObjednavky"},
    {nullptr, "db_vs", nullptr, "Variabilný symbol", TextOwner::Bill, "eVS"},
    {nullptr, "db_ss", nullptr, "Špecifický symbol", TextOwner::Bill, "eSS"},
    {nullptr, "db_ks", nullptr, "Konštantný symbol", TextOwner::Bill, "cbKS"},
    {nullptr, "db_forma_uhrady", nullptr, "Forma úhrady", TextOwner::Bill, "cbFormaUhrady"},
    {nullptr, "db_opravnenie", nullptr, "Oprávnenie", TextOwner::Bill, "eOpravnenie"},
    {nullptr, "db_poznamka", nullptr, "Poznámka", TextOwner::Note},
    {nullptr, "db_nazov_banky", nullptr, "Názov banky", TextOwner::Account},
    {nullptr, "db_cislo_uctu", nullptr, "Číslo účtu", TextOwner::Account},
    {nullptr, "db_iban", nullptr, "IBAN", TextOwner::Account},
    {nullptr, "db_swift", nullptr, "SWIFT", TextOwner::Account},
    {nullptr, "fakturujemvam", nullptr, nullptr, TextOwner::Settings, "eFakturujemVam", 305},
    {nullptr, nullptr, "db_vs1", nullptr, TextOwner::Receipt, nullptr, 301, true},
    {nullptr, nullptr, "db_vs2", nullptr, TextOwner::Receipt, nullptr, 302, true},
    {nullptr, nullptr, "db_vs1", "Variabilný symbol", TextOwner::Bill},
    {nullptr, nullptr, "db_vs2", "Variabilný symbol", TextOwner::Bill},
    {nullptr, nullptr, "db_katpoloziek", "Interný názov", TextOwner::Filter},
    {nullptr, nullptr, "db_polozky", "Názov", TextOwner::Filter},
    {nullptr, nullptr, "db_suma_od", "Suma od", TextOwner::Filter},
    {nullptr, nullptr, "db_suma_do", "Suma do", TextOwner::Filter},
};

// Where the messages say a text is typed. A note is chosen in the bill
// and told as the bill's; a filter's texts by what they choose.
QString whereOf(const PrintedField &f)
{
    // Empty where the row has no list name. Only the Filter case reads it, so such a row falls to
    // the lists' general place.
    const QString name = QString::fromLatin1(f.listName ? f.listName : "");
    switch (f.owner) {
    case TextOwner::Bill:
    case TextOwner::Note: return QString::fromUtf8("faktúra");
    case TextOwner::Account: return QString::fromUtf8("účet");
    case TextOwner::Customer: return QString::fromUtf8("odberateľ");
    case TextOwner::Firm: return QStringLiteral("firma");
    case TextOwner::User: return QString::fromUtf8("užívateľ");
    case TextOwner::Settings: return QStringLiteral("nastavenia");
    case TextOwner::Receipt: return QString::fromUtf8("príjmový doklad");
    case TextOwner::Filter:
        // For example, db_katpoloziek is told as "kategória položiek", while db_suma_od or
        // db_suma_do gets the general "prehľady".
        if (name == QLatin1String("db_katpoloziek"))
            return QString::fromUtf8("kategória položiek");
        if (name == QLatin1String("db_polozky"))
            return QString::fromUtf8("položka");
        return QString::fromUtf8("prehľady");
    case TextOwner::None: break;
    }
    return {};
}

// The caption comes from the UI text where captionText is set. The fakturujemvam row, whose
// literal caption is null, takes MessageText(305). Other rows use their literal caption, read as
// UTF-8 for its diacritics.
TypedField fieldOf(const PrintedField &f)
{
    return {f.captionText ? services::MessageText(f.captionText) : QString::fromUtf8(f.caption), whereOf(f), f.owner};
}

// Returns the first row in table order that match accepts, or null. The table's order decides
// which of two matching rows is found.
template <typename Match>
const PrintedField *find(Match match)
{
    const auto *found = std::find_if(std::begin(kFields), std::end(kFields), match);
    return found == std::end(kFields) ? nullptr : found;
}

// A null name never matches, so rows lacking that name are skipped rather than compared.
bool is(const char *name, const QString &wanted)
{
    return name && wanted == QLatin1String(name);
}

} // namespace

// Looks up by bill layout name. A name not in the table gives a default TypedField.
TypedField TypedFieldOf(const QString &name)
{
    const PrintedField *f = find([&](const PrintedField &f) { return is(f.billName, name); });
    return f ? fieldOf(*f) : TypedField();
}

// With asked false, "db_vs1" skips the Receipt row and resolves to the later Bill row captioned
// "Variabilný symbol". With asked true, the Receipt row captioned by UI text 301 comes first.
TypedField DocumentFieldOf(const QString &name, bool asked)
{
    const PrintedField *f = find([&](const PrintedField &f) { return is(f.listName, name) && (asked || !f.asked); });
    return f ? fieldOf(*f) : TypedField();
}

// Gives the list names of rows that a window holds, in table order. This includes db_vystavil and
// the joined db_odberatelovi. It leaves out telefon, fax and the other rows with no list name.
QStringList HeldDocumentNames()
{
    QStringList names;
    for (const PrintedField &f : kFields)
        if ((f.column || f.joined[0]) && f.listName)
            names << QString::fromLatin1(f.listName);
    return names;
}

// Matches by bill or list name alike. The result is one column, or both joined ones:
// "db_odberatelovi" gives {"odberatel_nazov", "odberatel_ico"}. It is empty for a text no window
// holds.
QStringList PrintedHeldColumns(const QString &name)
{
    const PrintedField *f = find([&](const PrintedField &f) {
        return (f.column || f.joined[0]) && (is(f.billName, name) || is(f.listName, name));
    });
    if (!f)
        return {};
    if (f->column)
        return {QString::fromLatin1(f->column)};
    return {QString::fromLatin1(f->joined[0]), QString::fromLatin1(f->joined[1])};
}

// Only Firm rows, matched by list name. Every Firm row has a column, which loses its "firma_"
// start: "db_ulica" gives "ulica".
QString FirmColumnOf(const QString &name)
{
    static const QLatin1StringView kFirm("firma_");
    const PrintedField *f = find([&](const PrintedField &f) { return f.owner == TextOwner::Firm && is(f.listName, name); });
    return f ? QString::fromLatin1(f->column).mid(kFirm.size()) : QString();
}

// No table lookup here. The first three characters are dropped and the rest lowercased:
// "DB_POZNAMKA" gives "poznamka".
QString PrintedColumnOf(const QString &name)
{
    return name.mid(3).toLower();
}

// Maps a bill name to the editor or settings field it is typed in, for example "db_vs" to "eVS".
// It is empty for held texts.
QString TypingFieldOf(const QString &name)
{
    const PrintedField *f = find([&](const PrintedField &f) { return f.typedIn && is(f.billName, name); });
    return f ? QString::fromLatin1(f->typedIn) : QString();
}

// The inverse of TypingFieldOf: "eFakturujemVam" gives "fakturujemvam".
QString PrintedNameOf(const QString &field)
{
    const PrintedField *f = find([&](const PrintedField &f) { return is(f.typedIn, field); });
    return f ? QString::fromLatin1(f->billName) : QString();
}

// Each row with a typing field, in table order. Each such row has a bill name.
QList<TypingField> TypingFields()
{
    QList<TypingField> fields;
    for (const PrintedField &f : kFields)
        if (f.typedIn)
            fields.append({QString::fromLatin1(f.billName), QString::fromLatin1(f.typedIn), f.owner});
    return fields;
}

// Looks up by held column: "odberatel_psc" gives the caption PSČ, told as typed at "odberateľ".
TypedField HeldFieldOf(const QString &column)
{
    const PrintedField *f = find([&](const PrintedField &f) { return is(f.column, column); });
    return f ? fieldOf(*f) : TypedField();
}

// Held columns grouped by owner: firm first, then user, then customer.
QStringList HeldColumns()
{
    return HeldColumnsOf(TextOwner::Firm) + HeldColumnsOf(TextOwner::User) + HeldColumnsOf(TextOwner::Customer);
}

QStringList HeldColumnsOf(TextOwner owner)
{
    QStringList columns;
    for (const PrintedField &f : kFields)
        if (f.column && f.owner == owner)
            columns << QString::fromLatin1(f.column);
    return columns;
}

// Firm and user texts name the same window (UI text 105), and the customer's another (146). Other
// owners have none, so the result is empty.
QString HoldingWindowOf(TextOwner owner)
{
    if (owner == TextOwner::Firm || owner == TextOwner::User)
        return services::MessageText(105);
    if (owner == TextOwner::Customer)
        return services::MessageText(146);
    return {};
}

// Held firm and user texts are TooLate to shorten for this document. Customer and account texts
// take effect once picked again. Every other owner reaches the break and is NextPrint.
Shortening WhatShorteningDoes(TextOwner owner)
{
    switch (owner) {
    case TextOwner::Firm:
    case TextOwner::User: return Shortening::TooLate;
    case TextOwner::Customer:
    case TextOwner::Account: return Shortening::OnceRepicked;
    case TextOwner::None:
    case TextOwner::Bill:
    case TextOwner::Note:
    case TextOwner::Settings:
    case TextOwner::Receipt:
    case TextOwner::Filter: break;
    }
    return Shortening::NextPrint;
}

// A bill keeps exactly the TooLate owners: firm and user.
bool KeptByBill(TextOwner owner)
{
    return WhatShorteningDoes(owner) == Shortening::TooLate;
}

// A receipt keeps those and the customer's texts as well.
bool KeptByReceipt(TextOwner owner)
{
    return KeptByBill(owner) || owner == TextOwner::Customer;
}

// A list keeps no text, whatever its owner.
bool KeptByList(TextOwner)
{
    return false;
}

} // namespace bralvo::app
