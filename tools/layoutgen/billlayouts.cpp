// The printed bill: the A4 page layout and the dot-matrix layout.
#include "layouts.h"

#include "layoutbuilder.h"

#include "report/model/trpdataset.h"

namespace layoutgen {

namespace {

// The summary keeps to the bottom of the last page: it starts a new page
// when the last line leaves too little room, and sits on the footer.
const char *const kBillScript =
    "procedure MasterData1OnAfterPrint(Sender: TObject);\r\n"
    "begin\r\n"
    "  if Engine.FreeSpace < ReportSummary1.Height + 0.1 then\r\n"
    "    ReportSummary1.StartNewPage := True\r\n"
    "  else\r\n"
    "    ReportSummary1.StartNewPage := False;\r\n"
    "end;\r\n"
    "\r\n"
    "procedure ReportSummary1OnBeforePrint(Sender: TObject);\r\n"
    "begin\r\n"
    "  Engine.CurY := Engine.PageHeight - PageFooter1.Height - ReportSummary1.Height - 0.1;\r\n"
    "end;\r\n"
    "\r\n"
    "begin\r\n"
    "\r\n"
    "end.";

void titleStrip(MmPage &p, TrpBand *b)
{
    p.vline(b, 65, 0, 13);
    p.vline(b, 130, 0, 13);
    p.hline(b, 0, 13, 196);
    Text title{19, 1, haCenter, vaCenter, QStringLiteral("Arial Black")};
    p.memo(b, 0, 0, 65, 13, QStringLiteral("[faktura]"), title);
    p.memo(b, 65, 0.5, 35, 6, QStringLiteral("[fakturacislo]:"), plain(13, haRight));
    p.memo(b, 100, 0, 30, 6.5, QStringLiteral("[db_cislo]"), bold(15));
    p.memo(b, 65, 7, 35, 5, QStringLiteral("[objednavkacislo]:"), plain(12, haRight));
    p.memo(b, 100, 7, 30, 5, QStringLiteral("[db_cislo_objednavky]"), plain(12));
    // The captions' column holds the widest of the print languages
    // ("Variabler Symbol:" in bold, clear of the line on its left, as
    // the PDF sets it); the values get the rest, so that each
    // constant symbol of the program's list shows whole. Captions and
    // values stand on the boxes' bottom, which their own type fills: a
    // value set smaller keeps its caption's baseline. A text's descent
    // reaches a little below its box, so the last row ends half a
    // millimetre above the strip's rule ("specifický symb." and
    // "Spezifischer Symbol:" would touch it with their descenders).
    const auto symbol = [&p, b](double y, double h, const char *caption, const char *value, Text t) {
        t.v = vaBottom;
        Text right = t;
        right.h = haRight;
        p.memo(b, 130, y, 31.5, h, QString::fromLatin1(caption), right);
        p.memo(b, 161.5, y, 34.5, h, QString::fromLatin1(value), t);
    };
    symbol(0, 4.5, "[varsymb]:", "[db_vs]", bold(13));
    symbol(4.5, 4, "[konstsymb]:", "[db_ks]", plain(11));
    symbol(8.5, 4, "[specsymb]:", "[db_ss]", plain(11));
}

// Name, street, town and country of the supplier ("firma") or customer.
// A name may take two lines; the captions of the numbers hold the longest
// of the print languages ("Firmennummer:").
void addressBlock(MmPage &p, TrpBand *b, double x, double w, const QString &caption, const QString &who)
{
    p.memo(b, x, 14, w, 4.5, caption, plain(11));
    p.memo(b, x, 18.5, w, 9.5, QStringLiteral("[db_%1_nazov]").arg(who), bold(15));
    p.memo(b, x, 28, w, 4.5, QStringLiteral("[db_%1_ulica]").arg(who), plain(12));
    p.memo(b, x, 32.5, w, 4.5, QStringLiteral("[db_%1_psc], [db_%1_mesto]").arg(who), plain(12));
    p.memo(b, x, 37, w, 4.5, QStringLiteral("[db_%1_stat]").arg(who), plain(12));
    const char *const ids[] = {"ico", "dic", "icdph"};
    for (int i = 0; i < 3; ++i) {
        const double y = 42.5 + 4.5 * i;
        p.memo(b, x, y, 24, 4.5, QStringLiteral("[%1]").arg(QLatin1String(ids[i])), plain(12, haRight));
        p.memo(b, x + 25, y, 30, 4.5, QStringLiteral("[db_%1_%2]").arg(who, QLatin1String(ids[i])), bold(13));
    }
}

void supplierColumn(MmPage &p, TrpBand *b)
{
    addressBlock(p, b, 1, 55, QStringLiteral("[dodavatel]:"), QStringLiteral("firma"));
    p.picture(b, QStringLiteral("logoFirmy"), 57, 24, 39, 32);
    p.memo(b, 1, 57, 55, 4.5, QStringLiteral("[bankovespojenie]:"), bold(12));
    p.memo(b, 1, 61.5, 96, 4.5, QStringLiteral("[db_nazov_banky]"), plain(13));
    p.memo(b, 1, 66, 50, 4.5, QStringLiteral("[db_cislo_uctu]"), plain(13));
    p.memo(b, 51, 66, 14, 4.5, QStringLiteral("[swift]:"), plain(11, haRight));
    p.memo(b, 66, 66, 31, 4.5, QStringLiteral("[db_swift]"), plain(11));
    // The IBAN has a line of its own: it is copied by hand and must show whole.
    p.memo(b, 1, 70.5, 14, 4.5, QStringLiteral("[iban]:"), plain(11));
    p.memo(b, 15, 70.5, 82, 4.5, QStringLiteral("[db_iban]"), plain(11));
    const char *const contacts[] = {"telefon", "fax", "email"};
    for (int i = 0; i < 3; ++i) {
        const double y = 75.5 + 4 * i;
        p.memo(b, 1, y, 20, 4, QStringLiteral("[%1]:").arg(QLatin1String(contacts[i])), plain(11));
        p.memo(b, 21, y, 76, 4, QStringLiteral("[db_%1]").arg(QLatin1String(contacts[i])), plain(11));
    }
    // A register entry with a trade licence (150 characters) takes three
    // rows of the smallest type.
    p.memo(b, 1, 87.5, 24, 4, QStringLiteral("[opravnenie]:"), plain(11));
    p.memo(b, 25, 87.5, 72, 9.4, QStringLiteral("[db_opravnenie]"), plain(11));
}

void customerColumn(MmPage &p, TrpBand *b)
{
    addressBlock(p, b, 99, 96, QStringLiteral("[odberatel]:"), QStringLiteral("odberatel"));
    p.hline(b, 98, 57, 98);
    const char *const dates[] = {"vystavenia", "splatnosti", "dodania", "platby"};
    for (int i = 0; i < 4; ++i) {
        const double y = 58.5 + 5 * i;
        p.memo(b, 99, y, 50, 5, QStringLiteral("[datum%1]:").arg(QLatin1String(dates[i])), plain(13));
        p.memo(b, 150, y, 45, 5, QStringLiteral("[datum_%1]").arg(QLatin1String(dates[i])), bold(13, haRight));
    }
    p.hline(b, 98, 79.5, 98);
    p.memo(b, 99, 81, 96, 5, QStringLiteral("[formauhrady]:  [db_forma_uhrady]"), plain(12));
}

// Caption columns of the line table: left edge, width, alignment.
struct Column {
    double x, w;
    TrpHAlign h;
    const char *caption;
    const char *cell;
    int cellPx;
};

// A unit price up to 9 999 999,99 and a line total up to 99 999 999,99
// keep their currency on their line, and a quantity up to 99 999,99 its
// unit of up to three letters; the name gives the room. The line total
// ends a millimetre before the frame, so that its currency never reads
// as touching the line; the rate's column gives the room.
const Column kLineColumns[] = {
    {0, 7, haRight, "[pc]", "[s_pc]", 9},
    {8, 20, haLeft, "[kod]", "[s_kod]", 11},
    {29, 56, haLeft, "[nazov]", "[s_nazov]", 12},
    {86, 23, haRight, "[mnozstvo]", "[s_mnozstvo]", 12},
    {110, 17, haRight, "[zlava]", "[s_zlava]", 12},
    {128, 25, haCenter, "[cenazajedn]", "[s_cenazajedn]", 12},
    {154, 13, haRight, "[dph]", "[s_dph]", 12},
    {168, 27, haCenter, "[cenacelkom]", "[s_cenacelkom]", 12},
};

void lineBands(MmPage &p, TrpUserDataSet *lines)
{
    auto *header = p.band<TrpPageHeader>(QStringLiteral("PageHeader1"), 10);
    p.frame(header, 0, 0, 196, 10);
    for (const Column &c : kLineColumns) {
        Text t = underlined(12, c.h);
        t.v = vaCenter;
        p.memo(header, c.x, 0, c.w, 10, QString::fromUtf8(c.caption), t);
    }
    auto *master = p.band<TrpMasterData>(QStringLiteral("MasterData1"), 4);
    master->SetDataSet(lines);
    master->SetStretched(true);
    master->SetOnAfterPrint(QStringLiteral("MasterData1OnAfterPrint"));
    for (const Column &c : kLineColumns) {
        // Cells are right-aligned except the code and the name.
        const TrpHAlign h = (c.h == haLeft) ? haLeft : haRight;
        auto *m = p.memo(master, c.x, 0, c.w, 4, QString::fromUtf8(c.cell), plain(c.cellPx, h));
        m->SetStretchMode(smActualHeight);
    }
}

// The summary holds the most lines a bill can have: four VAT rates with
// base and VAT each, the deducted advances and the rounding.
constexpr double kSummaryHeight = 57.5;

void summaryBand(MmPage &p)
{
    const double h = kSummaryHeight;
    auto *s = p.band<TrpReportSummary>(QStringLiteral("ReportSummary1"), h);
    s->SetOnBeforePrint(QStringLiteral("ReportSummary1OnBeforePrint"));
    p.frame(s, 0, 0, 196, h);
    p.vline(s, 58, 0, h);
    p.vline(s, 115, 0, h);
    p.memo(s, 1, 1, 56, 3.5, QStringLiteral("[vystavil]:"), plain(8));
    p.memo(s, 1, 4.5, 23, 17, QStringLiteral("[db_uzivatel_textpodpis]"), plain(12));
    p.picture(s, QStringLiteral("obrPodpis"), 25, 3, 32, 19);
    p.hline(s, 1, 23, 56);
    p.memo(s, 1, 24, 56, 3.5, QStringLiteral("[prevzal]:"), plain(8));
    p.memo(s, 59, 1, 55, 3.5, QStringLiteral("[poznamka]:"), plain(8));
    p.memo(s, 59, 5, 55, h - 6, QStringLiteral("[db_poznamka]"), plain(9, haBlock));
    p.memo(s, 116, 1, 46, 35, QStringLiteral("[suma1_left]"), plain(11, haRight));
    p.memo(s, 163, 1, 32, 35, QStringLiteral("[suma2_right]"), plain(11, haRight));
    p.memo(s, 116, 36.5, 40, 5, QStringLiteral("[celkom]:"), plain(13));
    p.memo(s, 156, 36.5, 39, 5, QStringLiteral("[suma_celkom]"), plain(13, haRight));
    p.memo(s, 116, 41.5, 35, 6, QStringLiteral("[kuhrade]:"), bold(15));
    p.memo(s, 151, 41.5, 44, 6, QStringLiteral("[suma_kuhrade]"), bold(15, haRight));
    p.memo(s, 116, 48, 79, 4, QStringLiteral("[kurz] [udb_kurz]"), plain(9));
    p.memo(s, 116, 52, 79, 4.5, QStringLiteral("[suma_kuhrade2]"), plain(11, haRight));
}

} // namespace

void buildBillPage(TrpReport &report, TrpUserDataSet *lines)
{
    setCommonOptions(report, QString::fromUtf8("Faktúra"));
    report.ScriptText()->setText(QString::fromLatin1(kBillScript));
    report.DataSets()->Add(lines);
    MmPage p(report, 9, 7, 7, 10, 14);
    // The two page-high lines stand on the page itself.
    p.vline(p.page(), 0, 0, 273);
    p.vline(p.page(), 196, 0, 273);
    auto *title = p.band<TrpReportTitle>(QStringLiteral("ReportTitle1"), 102);
    p.frame(title, 0, 0, 196, 102);
    titleStrip(p, title);
    p.vline(title, 98, 13, 84);
    supplierColumn(p, title);
    customerColumn(p, title);
    p.hline(title, 0, 97, 196);
    p.memo(title, 1, 97.2, 194, 4.6, QStringLiteral("[fakturujemvam]"), plain(12));
    lineBands(p, lines);
    summaryBand(p);
    auto *footer = p.band<TrpPageFooter>(QStringLiteral("PageFooter1"), 5);
    p.frame(footer, 0, 0, 196, 5);
    shrinkTypedTexts(report);
}

namespace {

// Frames run on columns 0 and kCellLast, texts between them: the 83
// columns inside the paper's margins of one cell. A text keeps a blank
// before a frame on its right, where the frame would read as one more
// character of it ("2025000123|", "EUR|").
constexpr int kCellLast = 82;
constexpr int kCellTextLast = kCellLast - 2;

// Rows of the title: the strip of numbers and symbols, the two parties,
// the payment and the authorisation, each below a frame line, and the
// invoice line. The page header's top rule, which follows the title on
// the first sheet, closes its frame: the row of a rule of its own goes
// to the streets.
constexpr int kCellPartyTop = 5;
constexpr int kCellNameRows = 4;
constexpr int kCellStreetRows = 2;
constexpr int kCellPaymentTop = kCellPartyTop + kCellNameRows + kCellStreetRows + 6;
constexpr int kCellTitleLines = kCellPaymentTop + 12;

// The heading takes the strip's three rows (two words on two rows); it
// is only bold: a narrower pitch would pull the rest of its rows to the
// left on paper, away from the cells the preview shows them in. Labels
// end one column before their values, so that the two never read as one
// word. The labels hold the longest of the print languages
// ("Rechnungsnummer:", "Číslo objednávky:", "Spezifischer Symbol:"), the
// values an order number of 15 characters (its field's most) beside its
// label and symbols of 10 digits.
void cellTitle(CellPage &p, TrpBand *b)
{
    p.frame(b, 0, kCellLast, 0, kCellTitleLines)->Frame()->SetTyp(ftLeft | ftRight | ftTop);
    p.memo(b, 1, 14, 1, 3, QStringLiteral("[faktura]"), fsxBold, haCenter, vaCenter);
    p.memo(b, 16, 32, 1, 1, QStringLiteral("[fakturacislo]:"), 0, haRight);
    p.memo(b, 34, 48, 1, 1, QStringLiteral("[db_cislo]"));
    p.memo(b, 16, 32, 2, 2, QStringLiteral("[objednavkacislo]:"), 0, haRight);
    p.memo(b, 34, 48, 2, 2, QStringLiteral("[db_cislo_objednavky]"));
    p.memo(b, 50, 69, 1, 1, QStringLiteral("[varsymb]:"), fsxBold, haRight);
    p.memo(b, 71, kCellTextLast, 1, 1, QStringLiteral("[db_vs]"), fsxBold);
    p.memo(b, 50, 69, 2, 2, QStringLiteral("[konstsymb]:"), 0, haRight);
    p.memo(b, 71, kCellTextLast, 2, 2, QStringLiteral("[db_ks]"));
    p.memo(b, 50, 69, 3, 3, QStringLiteral("[specsymb]:"), 0, haRight);
    p.memo(b, 71, kCellTextLast, 3, 3, QStringLiteral("[db_ss]"));
    p.hline(b, 0, 4, kCellLast);
}

// A name has four rows: an association's name of 97 characters
// ("Združenie vlastníkov bytov a nebytových priestorov ...") wraps at its
// blanks into four rows of the half page; a street has two (a street of
// 45 characters, a customer's address of 70 with its entrance). The
// captions of the numbers hold the longest of the print languages
// ("Firmennummer:").
void cellParty(CellPage &p, TrpBand *b, int col, int last, const QString &caption, const QString &who)
{
    constexpr int top = kCellPartyTop, street = kCellPartyTop + kCellNameRows + 1,
                  below = street + kCellStreetRows;
    p.memo(b, col, last, top, top, caption);
    p.memo(b, col, last, top + 1, top + kCellNameRows, QStringLiteral("[db_%1_nazov]").arg(who), fsxBold);
    p.memo(b, col, last, street, below - 1, QStringLiteral("[db_%1_ulica]").arg(who));
    p.memo(b, col, last, below, below, QStringLiteral("[db_%1_psc], [db_%1_mesto]").arg(who));
    p.memo(b, col, last, below + 1, below + 1, QStringLiteral("[db_%1_stat]").arg(who));
    const char *const ids[] = {"ico", "dic", "icdph"};
    for (int i = 0; i < 3; ++i) {
        const int row = below + 2 + i;
        p.memo(b, col, col + 12, row, row, QStringLiteral("[%1]").arg(QLatin1String(ids[i])), 0, haRight);
        p.memo(b, col + 14, last, row, row, QStringLiteral("[db_%1_%2]").arg(who, QLatin1String(ids[i])), fsxBold);
    }
}

// The bank and contacts on the left keep a blank before the line that
// parts them from the dates (an e-mail address of 30 characters).
constexpr int kCellPaymentSplit = 43;

// The SWIFT code shares the caption's row, whose longest text
// ("Bankovní spojení:") leaves room for a code from column 27 up to the
// dates: the account number beside it needs its 22 cells. The program's
// own demo account has a code of 12 characters.
constexpr int kCellSwiftFirst = 27;

void cellPayment(CellPage &p, TrpBand *b)
{
    constexpr int top = kCellPaymentTop;
    p.hline(b, 0, top, kCellLast);
    p.memo(b, 1, kCellSwiftFirst - 9, top + 1, top + 1, QStringLiteral("[bankovespojenie]:"), fsxBold);
    p.memo(b, 1, 41, top + 2, top + 2, QStringLiteral("[db_nazov_banky]"));
    p.memo(b, 1, 22, top + 3, top + 3, QStringLiteral("[db_cislo_uctu]"));
    p.memo(b, kCellSwiftFirst - 7, kCellSwiftFirst - 2, top + 1, top + 1, QStringLiteral("[swift]:"));
    p.memo(b, kCellSwiftFirst, kCellPaymentSplit - 2, top + 1, top + 1, QStringLiteral("[db_swift]"));
    // The IBAN has a line of its own: it is copied by hand and must show whole.
    p.memo(b, 1, 5, top + 4, top + 4, QStringLiteral("[iban]:"));
    p.memo(b, 7, 41, top + 4, top + 4, QStringLiteral("[db_iban]"));
    p.vline(b, kCellPaymentSplit, top, 8);
    const char *const dates[] = {"vystavenia", "splatnosti", "dodania", "platby"};
    for (int i = 0; i < 4; ++i) {
        const int row = top + 2 + i;
        p.memo(b, 44, 61, row, row, QStringLiteral("[datum%1]:").arg(QLatin1String(dates[i])));
        p.memo(b, 63, kCellTextLast, row, row, QStringLiteral("[datum_%1]").arg(QLatin1String(dates[i])));
    }
    const char *const contacts[] = {"telefon", "fax", "email"};
    for (int i = 0; i < 3; ++i) {
        // An e-mail address of 30 characters shows whole.
        const int row = top + 5 + i;
        p.memo(b, 1, 10, row, row, QStringLiteral("[%1]:").arg(QLatin1String(contacts[i])), 0, haRight);
        p.memo(b, 12, 41, row, row, QStringLiteral("[db_%1]").arg(QLatin1String(contacts[i])));
    }
    // The payment form below the dates; the authorisation has the width
    // of the page between two frame lines, so that a register entry of
    // three lines at half the width shows whole, on screen and on paper
    // alike (the first rows of a longer one, on both).
    p.memo(b, 44, 61, top + 6, top + 6, QStringLiteral("[formauhrady]:"));
    p.memo(b, 63, kCellTextLast, top + 6, top + 6, QStringLiteral("[db_forma_uhrady]"));
    p.hline(b, 0, top + 8, kCellLast);
    p.memo(b, 1, 14, top + 9, top + 9, QStringLiteral("[opravnenie]:"), 0, haRight);
    p.memo(b, 16, kCellTextLast, top + 9, top + 10, QStringLiteral("[db_opravnenie]"));
    // The invoice line follows without a line of its own: the page
    // header's rule closes the title below it.
    p.memo(b, 1, kCellTextLast, top + 11, top + 11, QStringLiteral("[fakturujemvam]"));
}

struct CellColumn {
    int first, last;          // the caption's columns
    int cellFirst, cellLast;  // the line cells' columns
    const char *caption, *cell;
    TrpHAlign cellAlign;
};

// A line's code (up to 7 characters) and its figures each keep their
// number on one row: a quantity up to "99 999,9999", a discount and a
// rate up to "12,25%", a unit price up to "1 229 999,988" and
// "999 999,9999", a line total up to "99 999 999,99". A unit or a
// currency that does not fit beside its number goes whole to the next
// row, under its number's end ("1 000,00 ks" and "1 234,56 EUR" keep
// theirs). A reader tells neighbouring figures apart by two blanks or a
// unit between them: discounts and rates end in their "%" and have a
// cell more than "12,5%" takes, so a quantity or a unit price that lost
// its unit to the next row still ends two blanks before them. The name gives
// the room: 16 letters a row, then it wraps. Captions are centred over
// their columns, each on its rows whole ("p.č.", "discount"): a narrow
// column's caption reaches over its neighbours' spare cells, a blank
// apart. The lines have no frame, so the total keeps the last column.
const CellColumn kCellColumns[] = {
    {1, 4, 1, 2, "[pc]", "[s_pc]", haRight},
    {5, 10, 4, 10, "[kod]", "[s_kod]", haLeft},
    {12, 27, 12, 27, "[nazov]", "[s_nazov]", haLeft},
    {29, 39, 29, 39, "[mnozstvo]", "[s_mnozstvo]", haRight},
    {40, 47, 41, 46, "[zlava]", "[s_zlava]", haRight},
    {49, 61, 48, 60, "[cenazajedn]", "[s_cenazajedn]", haRight},
    {62, 67, 62, 67, "[dph]", "[s_dph]", haRight},
    {69, 81, 69, 81, "[cenacelkom]", "[s_cenacelkom]", haRight},
};

void cellLines(CellPage &p, TrpUserDataSet *lines)
{
    auto *header = p.band<TrpPageHeader>(QStringLiteral("PageHeader1"), 4);
    p.frame(header, 0, kCellLast, 0, 3);
    for (const CellColumn &c : kCellColumns)
        p.memo(header, c.first, c.last, 1, 2, QString::fromUtf8(c.caption), 0, haCenter);
    auto *master = p.band<TrpMasterData>(QStringLiteral("MasterData1"), 1);
    master->SetDataSet(lines);
    master->SetStretched(true);
    for (const CellColumn &c : kCellColumns) {
        auto *m = p.memo(master, c.cellFirst, c.cellLast, 0, 0, QString::fromUtf8(c.cell), 0, c.cellAlign);
        m->SetStretchMode(c.cellAlign == haLeft || c.first == 1 ? smActualHeight : smMaxHeight);
    }
}

// The summary is as tall as its entries, so that a bill that fits one
// sheet prints on one: the sums (base and VAT per rate, the advances,
// the rounding) grow from one row to as many as the bill has, the totals
// below them follow, and the note grows to its text; the band grows with
// them, never below the nine rows of who issued and who received the
// bill. An amount that wrapped would push every amount below it beside
// the next caption, so the amounts have the cells of the widest one the
// editor accepts: "-999 999 999 999,99 EUR" (23, the printer gets "EUR"
// for the euro sign). The captions keep 17 cells, a rate with a decimal
// ("tax base at 19,5%") included. Who issued and who received the bill
// take the columns up to the line at 22: their captions on one row
// ("Ausgestellt von:"), the signature text on two rows of 20 cells and a
// blank ("Ing. Mária Kováčová," and "konateľka"). The note takes the
// rest, with a blank before its right line, and grows to its text.
constexpr int kCellAmountCells = 23;
constexpr int kCellCaptionCells = 17;
constexpr int kCellSignedSplit = 22;
constexpr int kCellAmountsFirst = kCellTextLast - kCellAmountCells + 1;
constexpr int kCellSumsFirst = kCellAmountsFirst - 1 - kCellCaptionCells;
constexpr int kCellNoteLast = kCellSumsFirst - 3;
constexpr int kCellNoteFirst = kCellSignedSplit + 1;
constexpr int kCellSignedLast = kCellSignedSplit - 2;
static_assert(kCellSignedLast >= 16, "the issuer's block holds \"Ausgestellt von:\" on a row");
static_assert(kCellNoteLast - kCellNoteFirst + 1 >= 10, "the note's caption holds \"Anmerkung:\" on a row");
// The rate as typed ("30,126000") after its caption ("Umrechnungskurs
// EUR/SKK:").
constexpr int kCellRateFirst = kCellTextLast - 9;

// Rows of the summary before anything grows: its frame, the issuer's
// block of seven rows and the frame again.
constexpr int kCellSummaryLines = 9;

// A framed column of the summary, columns first..last inside its frame:
// it reaches down to the band's last row, where its frame runs.
void summaryColumn(CellPage &p, TrpBand *s, int first, int last)
{
    auto *m = p.memo(s, first, last, 1, kCellSummaryLines - 2, QString());
    m->Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
    m->SetStretchMode(smMaxHeight);
}

// The rate and the second amount take rows only on a bill in two
// currencies: they start without height and grow to their text (the rate
// apart from its caption, so that no blank between them takes a row).
TrpDMPMemoView *secondCurrencyText(CellPage &p, TrpBand *s, int first, int row, const QString &text, TrpHAlign h)
{
    auto *m = p.memo(s, first, kCellTextLast, row, row, text, 0, h);
    m->SetHeight(0);
    return following(growing(m));
}

void cellSummary(CellPage &p)
{
    constexpr int sums = kCellSumsFirst, amounts = kCellAmountsFirst;
    constexpr int note = kCellNoteFirst, signedLast = kCellSignedLast;
    auto *s = p.band<TrpReportSummary>(QStringLiteral("ReportSummary1"), kCellSummaryLines);
    s->SetStretched(true);
    summaryColumn(p, s, 1, note - 2);
    summaryColumn(p, s, note, sums - 2);
    summaryColumn(p, s, sums, kCellLast - 1);
    p.memo(s, 1, signedLast, 1, 1, QStringLiteral("[vystavil]:"));
    p.memo(s, 1, signedLast, 2, 3, QStringLiteral("[db_uzivatel_textpodpis]"));
    p.hline(s, 1, 5, note - 2);
    p.memo(s, 1, signedLast, 6, 6, QStringLiteral("[prevzal]:"));
    p.memo(s, note, kCellNoteLast, 1, 1, QStringLiteral("[poznamka]:"));
    growing(p.memo(s, note, kCellNoteLast, 2, 6, QStringLiteral("[db_poznamka]"), 0, haBlock));
    // Each column ends in an empty row that keeps its texts off the frame,
    // which runs on the band's last row.
    following(p.memo(s, note, kCellNoteLast, 7, 7, QString()));
    growing(p.memo(s, sums, amounts - 2, 1, 1, QStringLiteral("[suma1_left]"), 0, haRight));
    growing(p.memo(s, amounts, kCellTextLast, 1, 1, QStringLiteral("[suma2_right]"), 0, haRight));
    following(p.memo(s, sums, amounts - 2, 2, 2, QStringLiteral("[celkom]:")));
    following(p.memo(s, amounts, kCellTextLast, 2, 2, QStringLiteral("[suma_celkom]"), 0, haRight));
    following(p.memo(s, sums, amounts - 2, 3, 3, QStringLiteral("[kuhrade]:"), fsxBold));
    following(p.memo(s, amounts, kCellTextLast, 3, 3, QStringLiteral("[suma_kuhrade]"), fsxBold, haRight));
    auto *rateCaption = secondCurrencyText(p, s, sums, 4, QStringLiteral("[kurz]"), haLeft);
    rateCaption->SetWidth((kCellRateFirst - 1 - sums) * DMPCellWidth);
    secondCurrencyText(p, s, kCellRateFirst, 4, QStringLiteral("[udb_kurz]"), haRight);
    secondCurrencyText(p, s, sums, 5, QStringLiteral("[suma_kuhrade2]"), haRight);
    following(p.memo(s, sums, kCellTextLast, 6, 6, QString()));
}

} // namespace

void buildBillCells(TrpReport &report, TrpUserDataSet *lines)
{
    setCommonOptions(report, QString::fromUtf8("Faktúra"));
    report.SetDotMatrixReport(true);
    report.ScriptText()->setText(QStringLiteral("begin\r\n\r\nend."));
    report.DataSets()->Add(lines);
    // Letter with one cell of margin: a dot-matrix printer prints there.
    CellPage p(report, 1, 2.54, 2.54, 4.5, 4.5);
    auto *title = p.band<TrpReportTitle>(QStringLiteral("ReportTitle1"), kCellTitleLines);
    cellTitle(p, title);
    // Two blanks part the blocks on every row: a supplier's name that
    // filled its last cell would read on into the customer's.
    cellParty(p, title, 1, 39, QStringLiteral("[dodavatel]:"), QStringLiteral("firma"));
    cellParty(p, title, 42, kCellTextLast, QStringLiteral("[odberatel]:"), QStringLiteral("odberatel"));
    cellPayment(p, title);
    cellLines(p, lines);
    cellSummary(p);
    // The footer's frame closes round its one row, so that the rows go to
    // the lines: every sheet names its bill, the sheets after the first too.
    auto *footer = p.band<TrpPageFooter>(QStringLiteral("PageFooter1"), 3);
    p.frame(footer, 0, kCellLast, 0, 2);
    p.memo(footer, 42, kCellTextLast, 1, 1, QStringLiteral("[fakturacislo]: [db_cislo]"), 0, haRight);
}

} // namespace layoutgen
