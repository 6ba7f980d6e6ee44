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
    p.memo(b, 130, 0.5, 36, 4.5, QStringLiteral("[varsymb]:"), bold(13, haRight));
    p.memo(b, 166, 0.5, 30, 4.5, QStringLiteral("[db_vs]"), bold(13));
    p.memo(b, 130, 5, 36, 4, QStringLiteral("[konstsymb]:"), plain(11, haRight));
    p.memo(b, 166, 5, 30, 4, QStringLiteral("[db_ks]"), plain(11));
    p.memo(b, 130, 9, 36, 4, QStringLiteral("[specsymb]:"), plain(11, haRight));
    p.memo(b, 166, 9, 30, 4, QStringLiteral("[db_ss]"), plain(11));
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
    p.memo(b, 1, 88, 24, 4, QStringLiteral("[opravnenie]:"), plain(11));
    p.memo(b, 25, 88, 72, 7.5, QStringLiteral("[db_opravnenie]"), plain(11));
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
    p.vline(title, 98, 13, 83);
    supplierColumn(p, title);
    customerColumn(p, title);
    p.hline(title, 0, 96, 196);
    p.memo(title, 1, 96.5, 194, 5, QStringLiteral("[fakturujemvam]"), plain(12));
    lineBands(p, lines);
    summaryBand(p);
    auto *footer = p.band<TrpPageFooter>(QStringLiteral("PageFooter1"), 5);
    p.frame(footer, 0, 0, 196, 5);
}

namespace {

constexpr int kCellTitleLines = 28;
// Frames run on columns 0 and kCellLast, texts between them: the 83
// columns inside the paper's margins of one cell. A text keeps a blank
// before a frame on its right, where the frame would read as one more
// character of it ("2025000123|", "EUR|").
constexpr int kCellLast = 82;
constexpr int kCellTextLast = kCellLast - 2;

// Labels end one column before their values, so that the two never
// read as one word. The labels of the top lines hold the longest of the
// print languages ("Rechnungsnummer:", "Spezifischer Symbol:"), the
// values an order number of 11 characters and symbols of 10 digits.
void cellTitle(CellPage &p, TrpBand *b)
{
    p.frame(b, 0, kCellLast, 0, kCellTitleLines - 1);
    p.memo(b, 1, 19, 1, 3, QStringLiteral("[faktura]"), fsxBold | fsx12cpi | fsx15cpi, haCenter, vaCenter);
    p.memo(b, 20, 36, 1, 1, QStringLiteral("[fakturacislo]:"), 0, haRight);
    p.memo(b, 38, 48, 1, 1, QStringLiteral("[db_cislo]"));
    // The label on one row ("Číslo objednávky:"), beside its value.
    p.memo(b, 20, 36, 2, 3, QStringLiteral("[objednavkacislo]:"), 0, haRight, vaBottom);
    p.memo(b, 38, 48, 2, 3, QStringLiteral("[db_cislo_objednavky]"), 0, haLeft, vaBottom);
    p.memo(b, 50, 69, 1, 1, QStringLiteral("[varsymb]:"), fsxBold, haRight);
    p.memo(b, 71, kCellTextLast, 1, 1, QStringLiteral("[db_vs]"), fsxBold);
    p.memo(b, 50, 69, 2, 2, QStringLiteral("[konstsymb]:"), 0, haRight);
    p.memo(b, 71, kCellTextLast, 2, 2, QStringLiteral("[db_ks]"));
    p.memo(b, 50, 69, 3, 3, QStringLiteral("[specsymb]:"), 0, haRight);
    p.memo(b, 71, kCellTextLast, 3, 3, QStringLiteral("[db_ss]"));
    p.hline(b, 0, 4, kCellLast);
}

// A name may take two lines; the captions of the numbers hold the
// longest of the print languages ("Firmennummer:").
void cellParty(CellPage &p, TrpBand *b, int col, int last, const QString &caption, const QString &who)
{
    p.memo(b, col, last, 5, 5, caption);
    p.memo(b, col, last, 6, 7, QStringLiteral("[db_%1_nazov]").arg(who), fsxBold);
    p.memo(b, col, last, 8, 8, QStringLiteral("[db_%1_ulica]").arg(who));
    p.memo(b, col, last, 9, 9, QStringLiteral("[db_%1_psc], [db_%1_mesto]").arg(who));
    p.memo(b, col, last, 10, 10, QStringLiteral("[db_%1_stat]").arg(who));
    const char *const ids[] = {"ico", "dic", "icdph"};
    for (int i = 0; i < 3; ++i) {
        p.memo(b, col, col + 12, 11 + i, 11 + i, QStringLiteral("[%1]").arg(QLatin1String(ids[i])), 0, haRight);
        p.memo(b, col + 14, last, 11 + i, 11 + i, QStringLiteral("[db_%1_%2]").arg(who, QLatin1String(ids[i])),
               fsxBold);
    }
}

// The bank and contacts on the left keep a blank before the line that
// parts them from the dates (a SWIFT code of 11 letters, an e-mail
// address of 30 characters).
constexpr int kCellPaymentSplit = 43;

void cellPayment(CellPage &p, TrpBand *b)
{
    p.hline(b, 0, 14, kCellLast);
    p.memo(b, 1, 41, 15, 15, QStringLiteral("[bankovespojenie]:"), fsxBold);
    p.memo(b, 1, 41, 16, 16, QStringLiteral("[db_nazov_banky]"));
    p.memo(b, 1, 22, 17, 17, QStringLiteral("[db_cislo_uctu]"));
    p.memo(b, 24, 29, 17, 17, QStringLiteral("[swift]:"));
    p.memo(b, 31, 41, 17, 17, QStringLiteral("[db_swift]"));
    // The IBAN has a line of its own: it is copied by hand and must show whole.
    p.memo(b, 1, 5, 18, 18, QStringLiteral("[iban]:"));
    p.memo(b, 7, 41, 18, 18, QStringLiteral("[db_iban]"));
    p.vline(b, kCellPaymentSplit, 14, 8);
    const char *const dates[] = {"vystavenia", "splatnosti", "dodania", "platby"};
    for (int i = 0; i < 4; ++i) {
        p.memo(b, 44, 61, 16 + i, 16 + i, QStringLiteral("[datum%1]:").arg(QLatin1String(dates[i])));
        p.memo(b, 63, kCellTextLast, 16 + i, 16 + i, QStringLiteral("[datum_%1]").arg(QLatin1String(dates[i])));
    }
    const char *const contacts[] = {"telefon", "fax", "email"};
    for (int i = 0; i < 3; ++i) {
        // An e-mail address of 30 characters shows whole.
        p.memo(b, 1, 10, 19 + i, 19 + i, QStringLiteral("[%1]:").arg(QLatin1String(contacts[i])), 0, haRight);
        p.memo(b, 12, 41, 19 + i, 19 + i, QStringLiteral("[db_%1]").arg(QLatin1String(contacts[i])));
    }
    // The payment form below the dates; the authorisation has the width
    // of the page between two frame lines, so that a register entry of
    // three lines at half the width shows whole, on screen and on paper
    // alike (the first rows of a longer one, on both).
    p.memo(b, 44, 61, 20, 20, QStringLiteral("[formauhrady]:"));
    p.memo(b, 63, kCellTextLast, 20, 20, QStringLiteral("[db_forma_uhrady]"));
    p.hline(b, 0, 22, kCellLast);
    p.memo(b, 1, 14, 23, 23, QStringLiteral("[opravnenie]:"), 0, haRight);
    p.memo(b, 16, kCellTextLast, 23, 24, QStringLiteral("[db_opravnenie]"));
    p.hline(b, 0, 25, kCellLast);
    p.memo(b, 1, kCellTextLast, 26, 26, QStringLiteral("[fakturujemvam]"));
}

struct CellColumn {
    int first, last;          // the caption's columns
    int cellFirst, cellLast;  // the line cells' columns
    const char *caption, *cell;
    TrpHAlign cellAlign;
};

// Captions are centred over their columns, each on its rows whole ("p.č.",
// "discount"): the narrow columns' captions reach over their neighbours'
// spare cells, a blank apart. Where two cells would touch and
// run together, one of them gives up a blank: the code (after the line
// number) and the name (after the code) each start a column later, the
// name keeping 23 letters; the quantity starts a column later (after a
// name of 23 letters) and keeps its unit on its row up to "999,00 hod"
// and "1 000,00 m" (ten cells, the code giving the room: five); the discount and the unit
// price (after it) each start a column later, the unit price ends a
// column earlier (before a rate of "19,5%"), the line total starts a
// column later (after the rate). A figure wider than its cells wraps at
// the blank before its currency, its number whole: a unit price up to
// "9 999 999,99", a line total up to "99 999 999,99" (the lines have no
// frame, so the total keeps the last column). Both with "EUR" on their
// row would take nine more columns, which only the name's 23 letters
// could give.
const CellColumn kCellColumns[] = {
    {1, 4, 1, 2, "[pc]", "[s_pc]", haRight},
    {6, 9, 4, 8, "[kod]", "[s_kod]", haLeft},
    {10, 31, 10, 32, "[nazov]", "[s_nazov]", haLeft},
    {32, 39, 34, 43, "[mnozstvo]", "[s_mnozstvo]", haRight},
    {41, 48, 45, 48, "[zlava]", "[s_zlava]", haRight},
    {49, 62, 50, 61, "[cenazajedn]", "[s_cenazajedn]", haRight},
    {63, 67, 63, 67, "[dph]", "[s_dph]", haRight},
    {68, 81, 69, 81, "[cenacelkom]", "[s_cenacelkom]", haRight},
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
// ("tax base at 19,5%") included. The note keeps 19 cells, with a blank
// before its right line, and grows to its text. What is left holds who
// issued and who received the bill in 16 cells and a blank: their
// captions on one row ("Ausgestellt von:"), the signature text on five.
constexpr int kCellAmountCells = 23;
constexpr int kCellCaptionCells = 17;
constexpr int kCellNoteCells = 19;
constexpr int kCellAmountsFirst = kCellTextLast - kCellAmountCells + 1;
constexpr int kCellSumsFirst = kCellAmountsFirst - 1 - kCellCaptionCells;
constexpr int kCellNoteLast = kCellSumsFirst - 3;
constexpr int kCellNoteFirst = kCellNoteLast - kCellNoteCells + 1;
constexpr int kCellSignedLast = kCellNoteFirst - 3;
static_assert(kCellSignedLast >= 16, "the issuer's block holds \"Ausgestellt von:\" on a row");
// The rate as typed ("30,126000") after its caption ("Umrechnungskurs
// EUR/SKK:").
constexpr int kCellRateFirst = kCellTextLast - 9;

// Rows of the summary before anything grows: its frame, the issuer's
// block of seven rows and the frame again.
constexpr int kCellSummaryLines = 9;

// A memo that grows to its text, and one that moves down when what is
// above it has grown into it.
TrpDMPMemoView *growing(TrpDMPMemoView *m)
{
    m->SetStretchMode(smActualHeight);
    return m;
}
TrpDMPMemoView *following(TrpDMPMemoView *m)
{
    m->SetShiftMode(smWhenOverlapped);
    return m;
}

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
    cellParty(p, title, 1, 40, QStringLiteral("[dodavatel]:"), QStringLiteral("firma"));
    cellParty(p, title, 42, kCellTextLast, QStringLiteral("[odberatel]:"), QStringLiteral("odberatel"));
    cellPayment(p, title);
    cellLines(p, lines);
    cellSummary(p);
    auto *footer = p.band<TrpPageFooter>(QStringLiteral("PageFooter1"), 4);
    p.frame(footer, 0, kCellLast, 0, 3);
    // Every sheet names its bill, the sheets after the first too.
    p.memo(footer, 42, kCellTextLast, 1, 1, QStringLiteral("[fakturacislo]: [db_cislo]"), 0, haRight);
}

} // namespace layoutgen
