// Cash receipts: one per A4 sheet, and two on one sheet.
#include "layouts.h"

#include "layoutbuilder.h"

namespace layoutgen {

namespace {

// Names, the firm's street and the amount in words may take two lines
// each (a street of 79 characters, as earlier versions stored). The
// customer's name has the width the page bill gives it, and its address
// lines run across the block, under its numbers.
constexpr double kBlockHeight = 112;

void issuerPart(MmPage &p, TrpBand *b, double y)
{
    p.memo(b, 2, y + 2, 80, 9, QStringLiteral("[db_firma]"), bold(13));
    p.memo(b, 2, y + 11, 80, 8, QStringLiteral("[db_ulica]"), plain(12));
    p.memo(b, 2, y + 19, 80, 4, QStringLiteral("[db_psc], [db_mesto]"), plain(12));
    p.memo(b, 2, y + 23, 80, 4, QStringLiteral("[db_stat]"), plain(12));
    p.memo(b, 90, y + 2, 78, 7, QStringLiteral("[prijmovy]"), bold(19, haCenter));
    p.memo(b, 90, y + 9, 78, 4, QStringLiteral("[danovydoklad]"), plain(12, haCenter));
    p.memo(b, 90, y + 16, 40, 4.5, QStringLiteral("[cislo]:"), plain(12, haRight));
    p.memo(b, 131, y + 16, 37, 4.5, QStringLiteral("[db_vs1]"), bold(12));
    p.memo(b, 90, y + 21, 40, 4.5, QStringLiteral("[zodna]:"), plain(12, haRight));
    p.memo(b, 131, y + 21, 37, 4.5, QStringLiteral("[udb_zodna]"), bold(12));
}

// The ico, dic and icdph labels (from x, as wide as the longest of the
// print languages) with the values of one party.
void idRows(MmPage &p, TrpBand *b, double x, double y, const QString &suffix)
{
    const char *const ids[] = {"ico", "dic", "icdph"};
    for (int i = 0; i < 3; ++i) {
        const double row = y + 4 * i;
        p.memo(b, x, row, 21, 4, QStringLiteral("[%1]:").arg(QLatin1String(ids[i])), plain(11, haRight));
        p.memo(b, x + 22, row, 47, 4, QStringLiteral("[db_%1%2]").arg(QLatin1String(ids[i]), suffix), plain(11));
    }
}

void customerPart(MmPage &p, TrpBand *b, double y)
{
    p.hline(b, 0, y + 41, 170);
    p.memo(b, 2, y + 43, 80, 4.5, QStringLiteral("[prijateod]"), bold(12));
    p.memo(b, 2, y + 47.5, 96, 10, QStringLiteral("[db_firmao]"), bold(12));
    p.memo(b, 2, y + 57.5, 166, 4, QStringLiteral("[db_ulicao]"), plain(12));
    p.memo(b, 2, y + 61.5, 166, 4, QStringLiteral("[db_psco], [db_mestoo]"), plain(12));
    p.memo(b, 2, y + 65.5, 166, 4, QStringLiteral("[db_stato]"), plain(12));
    idRows(p, b, 99, y + 43, QStringLiteral("o"));
    p.hline(b, 0, y + 70.5, 170);
}

// The rate has a line of its own under the amounts.
void amountPart(MmPage &p, TrpBand *b, double y)
{
    p.memo(b, 2, y + 72.5, 25, 5, QStringLiteral("[suma]:"), bold(13));
    p.memo(b, 28, y + 72.5, 50, 5, QStringLiteral("[udb_suma]"), bold(13));
    p.memo(b, 80, y + 72.5, 50, 5, QStringLiteral("[udb_suma2]"), plain(12));
    p.memo(b, 28, y + 78, 140, 4.5, QStringLiteral("[kurz] [udb_kurz]"), plain(10));
    p.memo(b, 2, y + 83, 25, 4.5, QStringLiteral("[slovom]:"), plain(12));
    p.memo(b, 28, y + 83, 140, 9, QStringLiteral("[udb_slovom]"), plain(12));
    p.memo(b, 2, y + 92.5, 25, 4.5, QStringLiteral("[ucel]:"), plain(12));
    p.memo(b, 28, y + 92.5, 140, 4.5, QStringLiteral("[db_vs2]"), plain(12));
    p.memo(b, 2, y + 98, 25, 4.5, QStringLiteral("[vystavil]:"), plain(12));
    p.memo(b, 28, y + 98, 55, 4.5, QStringLiteral("[db_vystavil]"), plain(12));
    p.hline(b, 90, y + 106, 35);
    p.hline(b, 131, y + 106, 37);
    p.memo(b, 90, y + 107, 35, 4, QStringLiteral("[schvalil]"), plain(10, haCenter));
    p.memo(b, 131, y + 107, 37, 4, QStringLiteral("[podpisprijemcu]"), plain(10, haCenter));
}

void receiptBlock(MmPage &p, TrpBand *b, double y)
{
    p.frame(b, 0, y, 170, kBlockHeight);
    issuerPart(p, b, y);
    idRows(p, b, 2, y + 27.5, QString());
    customerPart(p, b, y);
    amountPart(p, b, y);
}

void receiptOptions(TrpReport &report)
{
    setCommonOptions(report, QString::fromUtf8("Príjmový doklad"));
    report.ScriptText()->setText(QStringLiteral("begin\r\n\r\nend."));
}

} // namespace

void buildReceipt(TrpReport &report)
{
    receiptOptions(report);
    MmPage p(report, 9, 20, 20, 20, 20);
    auto *title = p.band<TrpReportTitle>(QStringLiteral("ReportTitle1"), kBlockHeight);
    receiptBlock(p, title, 0);
    auto *summary = p.band<TrpReportSummary>(QStringLiteral("ReportSummary1"), 5);
    p.frame(summary, 0, 0, 170, 5);
    // The page number stays inside the frame: beside it, it would lie
    // within 5 mm of the paper's edge.
    p.memo(summary, 150, 0, 18, 5, QStringLiteral("[Page#]"), plain(11, haRight));
    shrinkTypedTexts(report);
}

void buildTwoReceipts(TrpReport &report)
{
    receiptOptions(report);
    MmPage p(report, 9, 20, 20, 20, 20);
    auto *title = p.band<TrpReportTitle>(QStringLiteral("ReportTitle1"), 140 + kBlockHeight + 2);
    for (double y : {0.0, 140.0}) {
        receiptBlock(p, title, y);
        p.hline(title, 0, y + kBlockHeight + 1, 170);
    }
    shrinkTypedTexts(report);
}

} // namespace layoutgen
