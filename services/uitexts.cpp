// The numbered text tables and their lookups.
#include "services/uitexts.h"

#include "services/builtintexts.h"

namespace bralvo::services {
namespace {

// Builds a table of exactly count entries, where entry i is builtIn(i), in index order. The
// lookups index it by message number, so its size must match the count. Each table runs this once,
// from the static initializer in UiTextTable or ReportTextTable.
QStringList filledTable(int count, QString (*builtIn)(int))
{
    QStringList table;
    // Reserving only spares regrowth while appending; the size still comes from the appends.
    table.reserve(count);
    for (int i = 0; i < count; ++i)
        table.append(builtIn(i));
    return table;
}

// Texts the program shows in slots the built-in list leaves empty. They
// stay out of the tables (so the generated list, its data file and the
// shipped language files are untouched); a language file that gives the
// slot a non-empty text translates them.
struct AddedText {
    // The message number this text answers to. Below UiTextCount it fills a table slot whose entry
    // strips to empty; from UiTextCount on it is a number outside the table.
    int number;
    // UTF-8 source text, converted by QString::fromUtf8 on each lookup. It carries no percent
    // marks, so it is returned without StripPercent.
    const char *text;
};
// Searched linearly, first match first, by addedText, isExtraNumber and ExtraUiTextNumbers. A
// number listed twice would always give its first text. The group comments only reserve ranges: a
// number without an entry, such as 600, is neither a slot fill nor an extra number.
constexpr AddedText addedTexts[] = {
    {286, "Databázu sa nepodarilo skopírovať do nového umiestnenia. Pravdepodobne nemáte pridelené práva na "
          "zápis do potrebného adresára. Údaje o databáze ostali nezmenené."},
    {296, "Označenú databázu práve používate, preto ju nie je možné odobrať. Najprv načítajte inú databázu."},
    {297, "V zadanom umiestnení sa už nachádza iná databáza. Prajete si ju nahradiť presúvanou databázou?"},
    {313, "Do poľa \"%s\" zadajte číslo."},
    {314, "Do poľa \"%s\" zadajte číslo od %s do %s."},
    {315, "Odobrať z faktúry aj položky, ktoré do nej priniesla zálohová faktúra \"%s\"?"},

    // Numbers from 600 on lie beyond the table; language files translate
    // them by number like the rest. Each group keeps its own range.

    // Reports on paper and in PDF: 600-619

    // Printing, pictures and the preview: 620-639
    {620, "Tlačový server %s nie je dostupný. Skontrolujte, či je spustený a či je počítač pripojený "
          "k sieti."},
    {621, "Tlačiareň \"%s\" tlačový server nepozná. Vyberte inú tlačiareň."},
    {622, "Tlačiareň \"%s\" teraz neprijíma úlohy. Správa tlačového servera: %s"},
    {623, "Tlačiareň \"%s\" vyžaduje prihlásenie menom a heslom, ktoré program nepodporuje. Povoľte na "
          "tlačovom serveri tlač bez prihlásenia alebo vyberte inú tlačiareň. Správa tlačového servera: %s"},
    {624, "Tlačiareň \"%s\" úlohu neprijala. Správa tlačového servera: %s"},
    {625, "Tlačový server %s neodpovedá: spojenie s ním sa nadviazalo, no na požiadavku programu neodpovedal "
          "ani po dlhšom čakaní. Skontrolujte, či tlačový server pracuje, a tlač skúste znova."},
    {626, "Tlačiareň \"%s\" je zastavená. Úloha je odoslaná a čaká v jej fronte; vytlačí sa, až tlačiareň "
          "znova spustíte. Dôvod, ktorý uviedol správca tlačiarne: %s"},
    {627, "Tlačiareň \"%s\" je zastavená. Úloha je odoslaná a čaká v jej fronte; vytlačí sa, až tlačiareň "
          "znova spustíte."},
    {628, "Údaje tlačiarne \"%s\" sa z tlačového servera %s nepodarilo načítať. Vyberte inú tlačiareň alebo "
          "tlač skúste znova."},
    {629, "Tlačový súbor \"%s\" sa nepodarilo zapísať: %s"},
    {630, "Strany nemožno vytlačiť: programu chýba časť, ktorá tlačové úlohy pripravuje. Ide o chybu "
          "programu."},
    {631, "Tlačová úloha nie je otvorená."},
    {632, "Stranu %s sa nepodarilo načítať."},
    {633, "Tlačový server %s prestal odpovedať počas odosielania úlohy pre tlačiareň \"%s\". Úloha nemusí "
          "byť úplná: skontrolujte frontu tlačiarne a tlač podľa potreby zopakujte."},
    {634, "Tlačiareň \"%s\" teraz neprijíma úlohy. Vyberte inú tlačiareň alebo tlač skúste neskôr."},

    // Database servers and mail: 640-659
    {640, "Poštový server odpovedal: %s"},
    {641, "Meno a e-mail musia byť zadané v jednom riadku."},
    {645, "Príkaz databázy nebol dokončený v časovom limite %s s."},
    {647, "Prihlásenie k databázovému serveru nebolo dokončené do %s s."},
    {648, "Správa ovládača databázy: %s"},
    {649, "Spojenie s databázou nie je otvorené."},
    {650, "Databázový server neodpovedal ani po %s s. Program spojenie s ním ukončuje; pri ďalšom čítaní "
          "údajov sa nadviaže nové spojenie."},
    {651, "Databázový server neodpovedal ani po %s s. Program spojenie s ním ukončuje. Nie je známe, či server "
          "príkaz vykonal: skôr než ho zopakujete, overte údaje v databáze."},
    {652, "K databázovému serveru sa nepodarilo pripojiť."},
    {653, "Databázový server odmietol prihlásenie: skontrolujte meno a heslo v pripojení k databáze."},
    {654, "Ovládač databázy sa nepodarilo načítať: skontrolujte, či je nainštalovaný a či ho pripojenie "
          "k databáze uvádza správne."},
    {655, "Príkaz databázy sa nepodarilo vykonať."},
    {656, "Databázový server nevybavil požiadavku programu."},

    // Bills and typed values: 660-679
    {660, "Zálohovú faktúru \"%s\" nemožno odpočítať: je vystavená v mene %s, no hlavná mena faktúry je %s."},
    {661, "Zálohovú faktúru \"%s\" nemožno odpočítať: je vystavená v mene %s, no faktúra nemá zadanú hlavnú "
          "menu."},
    {662, "Dátum \"%s\" v poli \"%s\" neexistuje. Zadajte platný dátum v tvare dd.mm.rrrr alebo pole nechajte "
          "prázdne."},
    {663, "Suma %s je mimo rozsahu, ktorý program dokáže uchovať presne na stotiny (od -%s do %s)."},
    {664, "Zálohovú faktúru \"%s\" nemožno odpočítať na faktúre iného odberateľa: je vystavená odberateľovi "
          "\"%s\". Odberateľ faktúry ostáva nezmenený."},
    {665, "Faktúra v cudzej mene potrebuje kurz väčší ako 0. Zadajte kurz a faktúru uložte znova."},
    {666, "Faktúra s číslom \"%s\" už existuje: je vystavená %s. Číslo faktúry sa nesmie opakovať ani v inom "
          "roku. Zadajte iné číslo."},
    {667, "Zálohová faktúra s číslom \"%s\" už existuje: je vystavená %s. Číslo zálohovej faktúry sa nesmie "
          "opakovať ani v inom roku. Zadajte iné číslo."},
    {670, "Dátum \"%s\" neexistuje. V poli ostáva dátum %s. Zadajte platný dátum v tvare dd.mm.rrrr."},
    {671, "Dátum \"%s\" je mimo rozsahu poľa (%s až %s). V poli ostáva dátum %s. Zadajte dátum z tohto "
          "rozsahu."},
    {672, "Spolu s ňou sa zmažú aj úhrady, ktoré sú k nej zaznamenané (počet: %s, spolu %s)."},
    {673, "Text v poli \"%s\" sa na faktúru tlačenú %s nevojde celý (počet riadkov na faktúre: %s). Vytlačiť "
          "sa dá najviac %s z jeho %s znakov. Skráťte ho, prosím."},
    {676, "Text \"%s\" v poli \"%s\" (%s) sa na faktúru pre ihličkovú tlačiareň nevojde celý (počet riadkov na "
          "faktúre: %s). Vytlačiť sa dá najviac %s z jeho %s znakov. %s Stránková zostava faktúry ho vytlačí celý. "
          "Chcete túto faktúru vytlačiť stránkovou zostavou? Nastavenie tlače sa tým nezmení."},
    {677, "Faktúra si ponecháva údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej už "
          "neprejaví."},
    {678, "Faktúra si ponecháva údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej "
          "prejaví, až keď v nej znova vyberiete údaj \"%s\" a faktúru uložíte."},
    {679, "Text môžete aj skrátiť tam, kde je zadaný, a faktúru vytlačiť znova."},

    // Windows and messages: 680-699
    {680, "\"%s\" nie je platné číslo."},
    {681, "\"%s\" nie je platné celé číslo."},
    {682, "\"%s\" nie je platný dátum."},
    {683, "\"%s\" nie je platný čas."},
    {684, "\"%s\" nie je platný dátum a čas."},
    {685, "Druhá mena domácich faktúr (%s) je rovnaká ako domáca mena. Domáce faktúry sa preto nebudú "
          "vystavovať v dvoch menách. Ak ich v dvoch menách chcete, vyberte inú cudziu menu; ak nie, zrušte "
          "označenie \"Faktúry v domácej mene zobrazovať aj v cudzej mene\"."},
    {686, "Databázu sa nepodarilo otvoriť."},
    {687, "Databáza nie je otvorená."},
    {688, "Na počítači sa nenašiel webový prehliadač, ktorý by stránku otvoril. Otvorte ju v prehliadači sami:\n%s"},
    {689, "Na počítači sa nenašiel program, ktorý by súbor otvoril. Súbor je uložený tu:\n%s"},
    {690, "Na počítači sa nenašiel poštový program. Napíšte prosím na adresu %s."},
    {691, "Vyšla nová verzia programu \"%s\". Nová verzia je \"[v %s]\" a vaša verzia je \"[v %s]\"."},
    {692, "Novú verziu programu nájdete na stránke %s. Prajete si stránku otvoriť?"},
    {693, "Novú verziu programu získate u jeho autora."},
    {694, "\"%s\" v poli \"%s\" nie je platné číslo."},
    {698, "Kurz z internetu sa dá načítať len vtedy, keď je domáca mena SKK alebo CZK; domáca mena je %s. "
          "Kurz zadajte ručne, zadaný kurz ostáva nezmenený."},
    {699, "Kurz meny \"%s\" ku dňu \"%s\" sa na internete nenašiel. Zadaný kurz ostáva nezmenený."},

    // Files and escaped errors: 700-719
    {700, "Nedostatok pamäte. Operáciu nebolo možné dokončiť."},
    {701, "Nastala neznáma chyba. Operáciu nebolo možné dokončiť."},
    {702, "Obnovenie databázy zo zálohy bolo neúspešné. Súbor zálohy je poškodený alebo neobsahuje zálohu "
          "databázy tohto programu. Databáza ostala nezmenená."},
    {719, "Adresár \"%s\" pre databázu sa nepodarilo vytvoriť. Zadajte úplnú cestu (začína znakom \"/\") "
          "k adresáru, do ktorého môžete zapisovať, alebo pole nechajte prázdne."},

    // Bills on either layout: 720-739
    {720, "Faktúru nemožno vytlačiť ani stránkovou zostavou, ani zostavou pre ihličkovú tlačiareň."},
    {721, "Text \"%s\" v poli \"%s\" (%s) sa na faktúru tlačenú %s nevojde celý (počet riadkov na faktúre: %s). "
          "Vytlačiť sa dá najviac %s z jeho %s znakov."},
    {722, "Text \"%s\" v poli \"%s\" (%s) sa celý nevojde na faktúru tlačenú ani jednou zostavou: stránkovou "
          "zostavou sa dá vytlačiť najviac %s z jeho %s znakov (počet riadkov na faktúre: %s), zostavou pre "
          "ihličkovú tlačiareň najviac %s znakov (počet riadkov na faktúre: %s)."},
    {723, "stránkovou zostavou"},
    {724, "zostavou pre ihličkovú tlačiareň"},
    {725, "Skráťte ho, prosím, tam, kde je zadaný, a faktúru vytlačte znova."},
    {726, "Stránková zostava faktúry ho vytlačí celý."},
    {727, "Zostava faktúry pre ihličkovú tlačiareň ho vytlačí celý."},
    {729, "Text \"%s\" v poli \"%s\" (%s) sa na faktúru tlačenú stránkovou zostavou nevojde celý (počet riadkov "
          "na faktúre: %s). Vytlačiť sa dá najviac %s z jeho %s znakov. %s Zostava faktúry pre ihličkovú tlačiareň "
          "ho vytlačí celý. Chcete túto faktúru vytlačiť zostavou pre ihličkovú tlačiareň? Nastavenie tlače sa tým "
          "nezmení."},

    // Lists and receipts: 740-749
    {740, "Zostavu \"%s\" nemožno vytlačiť celú."},
    {741, "Text \"%s\" v poli \"%s\" (%s) sa na zostavu nevojde celý (počet riadkov na zostave: %s). Vytlačiť sa "
          "dá najviac %s z jeho %s znakov."},
    {742, "Skráťte ho, prosím, tam, kde je zadaný, a zostavu vytlačte znova."},
    {743, "V okne \"%s\" skráťte, prosím, tieto texty na uvedený počet znakov. Okno ich potom prijme a celé sa "
          "vytlačia na tejto zostave aj na ostatných dokladoch a zostavách:"},
    {744, "Text \"%s\" v poli \"%s\" (%s): najviac %s z jeho %s znakov."},

    // Kept texts cut at print: 750-759
    {750, "Faktúra si ponecháva údaje firmy a užívateľa, s ktorými bola vystavená, a tieto texty z nich sa celé "
          "nevojdú na faktúru tlačenú %s:"},
    {751, "Zostava \"%s\" tlačí údaje firmy, odberateľa a užívateľa, s ktorými bola faktúra vystavená, a tieto texty "
          "z nich sa na ňu celé nevojdú:"},
    {752, "Text \"%s\" v poli \"%s\" (%s, ponecháva si ho faktúra): vytlačí sa najviac %s z jeho %s znakov, po "
          "posledné celé slovo; vynechá sa \"%s\"."},
    {753, "Text skrátený tam, kde je zadaný, sa na tejto faktúre už neprejaví. Chcete ju vytlačiť s textami "
          "skrátenými takto? Uložené údaje sa tým nezmenia."},
    {755, "Údaje firmy a užívateľa skrátené tam, kde sú zadané, sa na faktúre už neprejavia."},
    {756, "Údaje odberateľa skrátené v Správe odberateľov sa na faktúre prejavia, až keď v nej odberateľa znova "
          "vyberiete a faktúru uložíte."},
    {757, "Chcete zostavu vytlačiť s textami skrátenými takto? Uložené údaje sa tým nezmenia."},
    {758, "Text \"%s\" v poli \"%s\" (%s, ponecháva si ho faktúra): vytlačí sa prvých %s z jeho %s znakov, text sa "
          "preruší uprostred slova; vynechá sa \"%s\"."},

    // The other bill layout for several texts, or with kept texts cut: 770-774
    {770, "Stránková zostava faktúry vytlačí celé všetky tieto texty. Chcete túto faktúru vytlačiť stránkovou "
          "zostavou? Nastavenie tlače sa tým nezmení."},
    {771, "Zostava faktúry pre ihličkovú tlačiareň vytlačí celé všetky tieto texty. Chcete túto faktúru vytlačiť "
          "zostavou pre ihličkovú tlačiareň? Nastavenie tlače sa tým nezmení."},
    {772, "Faktúru možno vytlačiť %s, keď sa na nej skrátia tieto texty z údajov firmy a užívateľa, s ktorými "
          "bola vystavená:"},
    {773, "Text skrátený tam, kde je zadaný, sa na tejto faktúre už neprejaví. Chcete túto faktúru vytlačiť %s s "
          "textami skrátenými takto? Nastavenie tlače ani uložené údaje sa tým nezmenia."},

    // Texts the users and customers windows keep, on documents other than the bill: 760-769
    {760, "Text v poli \"%s\" sa na zostavu \"%s\" nevojde celý (počet riadkov na zostave: %s). Vytlačiť sa dá "
          "najviac %s z jeho %s znakov. Vystavené faktúry si tento údaj ponechávajú aj pre svoje doklady. Skráťte "
          "ho, prosím."},
    {761, "Viaceré texty sa nevojdú celé na doklady a zostavy, ktoré ich tlačia. Uvedené počty znakov platia "
          "spolu, keď skrátite všetky tieto texty."},

    // The bill layout the settings turn to: 764-769
    {764, "Faktúry nemožno tlačiť %s, kým sa v okne \"%s\" neskrátia tieto texty firmy a jej užívateľov, ktoré "
          "tlačí každá faktúra a jej doklady:"},
    {765, "Text \"%s\" v poli \"%s\" (%s) môže mať najviac %s z jeho %s znakov."},
    {766, "%s \"%s\""},
};

// Serves both the table slots and the numbers beyond the table. A number not listed gives a null
// QString, which MessageText returns as its empty result.
QString addedText(int number)
{
    for (const AddedText &added : addedTexts) {
        if (added.number == number)
            return QString::fromUtf8(added.text);
    }
    return QString();
}

// Numbers below UiTextCount are never extra, even when listed; 286 and 315 therefore go through
// the table path. Negative numbers also give false, so MessageText(-1) reaches the fallback. 700
// gives true; 605 gives false because no entry carries it.
bool isExtraNumber(int number)
{
    if (number < UiTextCount)
        return false;
    for (const AddedText &added : addedTexts) {
        if (added.number == number)
            return true;
    }
    return false;
}

} // namespace

// Works on a copy; the argument is untouched. The trailing check runs on the already shortened
// text: "%a" gives "a", "a%" gives "a", and an empty text passes both checks and stays empty.
QString StripPercent(const QString &text)
{
    QString result = text;
    if (result.startsWith(QLatin1Char('%')))
        result.remove(0, 1);
    if (result.endsWith(QLatin1Char('%')))
        result.chop(1);
    return result;
}

// A function-local static, built from BuiltInUiText on first use. It is returned by reference so
// language files can assign entries in place, and every later lookup sees those assignments.
QStringList &UiTextTable()
{
    static QStringList table = filledTable(UiTextCount, &BuiltInUiText);
    return table;
}

// A translated text with other "%" marks or too few placeholders is used
// as it is: MessageText's fallback relies on this never failing.
QString FillPlaceholders(QString text, const QStringList &arguments)
{
    // Where the next search for "%s" starts. It moves past each inserted argument, so marks inside
    // an argument are never filled.
    int from = 0;
    for (const QString &argument : arguments) {
        // Only the exact two characters "%s" count as a mark. "%d" or a lone "%" stay as they are.
        const int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, argument);
        // Trace for "A %s B %s" with {"%s", "x"}: the first mark at 2 becomes "%s" and from
        // becomes 4. The next search finds the mark at 7, giving "A %s B x".
        from = at + argument.size();
    }
    return text;
}

QString MessageText(int number)
{
    const QStringList &table = UiTextTable();
    // The size check also covers a table a caller has shrunk. Inside 0..315, an entry that strips
    // to empty falls back to addedText, and that gives "" for any slot not listed. Example: an
    // entry "%Foo%" gives "Foo"; an empty entry 286 gives its added text.
    if (number >= 0 && number < UiTextCount && number < table.size()) {
        const QString text = StripPercent(table.at(number));
        return text.isEmpty() ? addedText(number) : text;
    }
    // QMap::value gives "" for a number no language file set, and then the program's own text is
    // used. A translation that strips to empty is treated the same way.
    if (isExtraNumber(number)) {
        const QString translated = StripPercent(ExtraUiTexts().value(number));
        return translated.isEmpty() ? addedText(number) : translated;
    }
    // Entry 21 is read from the table when it has more than 21 entries, otherwise straight from
    // BuiltInUiText. It takes no further lookup, so the fallback cannot recurse. Example:
    // MessageText(9999) gives entry 21 with the contact address in its first "%s" and "9999" in
    // its second.
    const QString fallback = table.size() > 21 ? table.at(21) : BuiltInUiText(21);
    return FillPlaceholders(StripPercent(fallback),
                            {ContactEmailAddress(), QString::number(number)});
}

// Keeps array order and skips the slot fills below UiTextCount, such as 286 to 315. The numbers
// come from the same array that isExtraNumber checks.
QList<int> ExtraUiTextNumbers()
{
    QList<int> numbers;
    for (const AddedText &added : addedTexts) {
        if (added.number >= UiTextCount)
            numbers.append(added.number);
    }
    return numbers;
}

// Starts empty and only callers fill it. MessageText reads only keys that isExtraNumber accepts,
// so other keys stored here are never shown.
QMap<int, QString> &ExtraUiTexts()
{
    static QMap<int, QString> texts;
    return texts;
}

// Same construction and rules as UiTextTable, filled from BuiltInReportText with ReportTextCount
// entries.
QStringList &ReportTextTable()
{
    static QStringList table = filledTable(ReportTextCount, &BuiltInReportText);
    return table;
}

// Any number outside 0..176, or past a shrunk table's end, is mapped to entry 0. Example:
// ReportText(500) gives entry 0 stripped. The isEmpty test keeps at(0) from running on a table a
// caller emptied.
QString ReportText(int number)
{
    const QStringList &table = ReportTextTable();
    if (number < 0 || number >= ReportTextCount || number >= table.size())
        number = 0;
    return table.isEmpty() ? QString() : StripPercent(table.at(number));
}

// A mutable static returned by reference; whoever applies a language file assigns it. It keeps the
// last value set.
QString &CurrentLanguageTag()
{
    static QString tag = QStringLiteral("SK");
    return tag;
}

// Returns a fixed literal. MessageText's fallback and the update texts insert it.
QString ContactEmailAddress()
{
    return QStringLiteral("podpora@tamrex.sk");
}

} // namespace bralvo::services
