// Typed texts that the bill prints in boxes of their own. The page bill
// prints a text longer than its box whole in a smaller type (never under
// 6 pt), on the prepared page, in the PDF and in what the preview draws;
// a constant symbol of the program's list prints whole where it fits,
// else as the bare symbol. Only a text the layout in use cannot show
// even so is refused: where it is typed, and at printing when it was
// stored before, naming the field and selecting the part that does not
// fit, from the first word that does not fit whole.
#include "tests/app/billdocumentsfixture.h"
#include "tests/app/printedbox.h"
#include "tests/app/layoutfaults.h"
#include "tests/app/wholewordcut.h"
#include "tests/report/export/pdftools.h"

#include "app/printing/printedboxes.h"
#include "report/export/trpdmpexport.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpmemoview.h"
#include "report/model/trppage.h"
#include "report/preview/trprecordingcanvas.h"
#include "services/messages.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <functional>

namespace bralvo::test {
namespace {

// Texts of the lengths firms, customers and trade registers use.
const char *const kCustomerName150 =
    "Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Námestie Slobody 1234/56, 1234/57 a "
    "1234/58, Bratislava - Staré Mesto, IČO 421234";
const char *const kFirmName100 =
    "Podlahy Kováč s.r.o. - predaj, pokládka a renovácia drevených podláh, prevádzka Senec, Šamorínska 12";
const char *const kCustomerStreet75 = "Priemyselný park Senec - Juh, Šamorínska cesta 1234/56, areál tehelní, hala";
const char *const kFirmStreet45 = "Bratislavská cesta 1234/56, areál Agropark B2";
const char *const kAuthorisation150 =
    "Zapísaná v Obchodnom registri Okresného súdu Bratislava I, oddiel Sro, vložka č. 12345/B. Živnostenské "
    "oprávnenie vydal Okresný úrad Senec, ŽO-2015/01";
const char *const kOrderNumber15 = "OBJ-2026/0815-A";
const char *const kAssociation97 =
    "Združenie vlastníkov bytov a nebytových priestorov Ďumbierska–Ľubochnianska–Šťastná, spoločenstvo";

// A register entry and a trade licence of 190 characters, and its double:
// longer than the trade-permit box holds on the dot-matrix bill, and on
// the page bill even at 6 pt.
const char *const kLongAuthorisation =
    "Zapísaná v Obchodnom registri Okresného súdu Bratislava I, oddiel Sro, vložka č. 12345/B. Živnostenské "
    "oprávnenie vydal Okresný úrad Senec, odbor živnostenského podnikania, č. ŽO-2015/01234.";

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

QStringList wordsOf(const QString &s) { return s.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Where a refusal cuts the text of the box `name` on the chosen bill
// layouts (both by default): after the last word they all print whole.
WholeWordCut cutOn(const char *name, const QString &value, std::initializer_list<bool> dotMatrix = {false, true})
{
    return ExpectedWholeWordCut(value, [&](const QString &start) {
        return std::all_of(dotMatrix.begin(), dotMatrix.end(), [&](bool cells) {
            return test::FitOnPrintedBill(QString::fromLatin1(name), start, app::BillLayoutFile(test::BillLayoutOf(cells))).whole;
        });
    });
}

// A refusal's cut falls between words: what it tells prints ends with a
// whole word, no blank or separator after it counted (none left to hang
// at the end or to double the one printed after it), and the selection
// takes the rest from there, so deleting it leaves what prints. Where not
// even the first word fits whole, the cut falls at the character, inside
// the word, and the selection still leaves the characters told.
TEST(CutAtWords, CutsBetweenWholeWordsWithNoSeparatorLeftHanging)
{
    const struct {
        const char *text;
        int shown, told;
        bool insideWord;
    } cases[] = {
        {"Zapísaná v registri", 12, 10, false},  // inside a word
        {"Zapísaná v registri", 11, 10, false},  // on the blank after a word
        {"Zapísaná v registri", 10, 10, false},  // at a word's end
        {"Zapísaná  v registri", 10, 8, false},   // two blanks
        {"abc\tdef ghi", 5, 3, false},            // a tab is a blank too
        {"abc def", 7, 7, false},                 // whole
        // Separators at the cut stay out of what prints.
        {"017 01, P.O.BOX 12, Považská Bystrica", 19, 18, false},
        {"017 01, P.O.BOX 12, Považská Bystrica", 18, 18, false},  // the word's end before its comma
        {"017 01, P.O.BOX 12, Považská Bystrica", 17, 15, false},
        {"Nitra,, SR", 7, 5, false},                     // doubled
        {"Tel: 0905; fax 0906", 10, 9, false},           // semicolon
        {"Bratislava - Karlova Ves", 13, 10, false},     // dash between blanks
        {"Ďumbierska 12–14 — Radvaň", 19, 16, false},    // en dash in a word, em dash after it
        {"Sklad / Zvolen", 8, 5, false},                 // slash
        {"Sklad \\ Zvolen", 8, 5, false},               // backslash
        {"Kováč ( sklad Zvolen )", 8, 5, false},         // an opening bracket
        {"abc, def", 4, 3, false},
        // Not even the first word: at the character.
        {"Východoslovenských strojární", 13, 13, true},
        {"  Východoslovenských strojární", 5, 5, true},
        {"SK2020123456/OR-OS-Trencin/vlozka-1234/R/oddiel-Sro/2019", 41, 40, true},  // "…/R/" less the slash
        {"SK2020123456/OR-OS-Trencin/vlozka-1234/R/oddiel-Sro/2019", 24, 24, true},
        {"abc,def ghi", 4, 3, true},
        {"faktury@podtatranske-stavby.sk, ucto@pts.sk", 29, 29, true},
        // The first word whole but for its comma: it ends the cut.
        {"faktury@podtatranske-stavby.sk, ucto@pts.sk", 30, 30, false},
        {"faktury@podtatranske-stavby.sk, ucto@pts.sk", 31, 30, false},
        {"abc def", 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " | " + std::to_string(c.shown));
        const QString whole = text(c.text);
        const int cut = app::CutAtWords(whole, c.shown);
        EXPECT_EQ(cut, c.told);
        EXPECT_EQ(app::CutInsideWord(whole, cut), c.insideWord);
    }
}

class PrintedTexts : public ExportedPdfFixture {
protected:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Opens the stored bill, puts text into its trade-permit field and
    // saves; whether the save went through. A refusal must leave the
    // focus in the field with the part that does not fit selected.
    bool saveAuthorisation(const QString &text)
    {
        app::TfFaktura &bill = editor();
        EXPECT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kNumber), "2009", m_advance));
        bool saved = false;
        onModal("fFaktura", [&](QWidget &) {
            bill.eOpravnenie->setText(text);
            if (!test::FitOnPrintedBill(QStringLiteral("db_opravnenie"), text, app::BillLayoutFile(app::BillLayoutInUse())).whole)
                m_boxes.answerBox(platform::kIdOk);  // the refusal
            saved = bill.bitSaveClick(false);
            if (saved)
                return;
            EXPECT_EQ(bill.focusWidget(), bill.eOpravnenie);
            m_selected = bill.eOpravnenie->selectedText();
            m_selectionStart = bill.eOpravnenie->selectionStart();
            m_boxes.answerBox(platform::kIdYes);  // close the changed bill
            bill.reject();
        });
        bill.ShowBill();
        return saved;
    }
    QString storedAuthorisation() const { return value("SELECT opravnenie FROM faktury WHERE cislo = 'FA0900001'"); }

    // The printed text of the editor's bill on the chosen layout: the
    // PDF's text, or the dot-matrix printer's file. Empty when printing
    // was refused.
    QString printed(bool dotMatrix)
    {
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        const QString file = path(dotMatrix ? "bill.prn" : "bill.pdf");
        QFile::remove(file);
        printFromEditor([&](report::TrpReport &r) { exportShown(r, dotMatrix, file); });
        return paperOf(dotMatrix, file);
    }
    void exportShown(report::TrpReport &r, bool dotMatrix, const QString &file)
    {
        prepare(r);
        if (!dotMatrix)
            return exportPdf(r, file);
        report::TrpDotMatrixExport *filter = report::CurrentDotMatrixExport();
        ASSERT_NE(filter, nullptr);
        exportToDotMatrixFile(r, *filter, file);
    }
    static QString paperOf(bool dotMatrix, const QString &file)
    {
        if (!QFile::exists(file))
            return {};
        if (!dotMatrix)
            return report::testing::pdftotext(file);
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return QStringDecoder("IBM852")(in.readAll());
    }
    // Every word of text on the paper (the dot-matrix printer gets the
    // text in its own characters).
    static void expectWords(const QString &paper, const QString &text, bool dotMatrix)
    {
        const QString flat = paper.simplified();
        const QString wanted = dotMatrix ? report::TrpDMPMemoView::PrintedText(text) : text;
        for (const QString &word : wordsOf(wanted))
            EXPECT_TRUE(flat.contains(word)) << word.toStdString() << "\n" << flat.toStdString();
    }
    // No word of a page bill's PDF lies on another: pdftotext finds the
    // words of a name's third row also where the street's row covers them.
    static void expectWordsApart(const QString &pdf)
    {
        const QStringList overlaps = report::testing::overlappingWords(report::testing::firstPageWords(pdf));
        EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join('\n').toStdString();
    }

    QTemporaryDir m_dir;
    QString m_selected;
    int m_selectionStart = -1;
};

// The runs of text drawn on the prepared page as the preview draws it.
QList<report::TrpTextRun> drawnRuns(report::TrpReport &r, int page)
{
    const QPoint size = r.PreparedPages()->GetPageSize(page);
    report::TrpRecordingCanvas canvas(QSize(size.x(), size.y()));
    QPainter painter(&canvas);
    r.PreparedPages()->DrawPage(page, painter, 1, 1, 0, 0);
    painter.end();
    return canvas.Runs();
}

// On the page bill, names, streets, the trade-permit line and the order
// number of the lengths real firms and registers have, with each
// constant symbol of the program's list: the page shows every text
// whole in its box, none smaller than 6 pt and none under another
// (the check of the prepared page, and the runs the preview draws);
// texts that fit keep the layout's size; the PDF has every word; the
// layout as loaded is unchanged for the next print.
TEST_F(PrintedTexts, ThePageBillPrintsLongTextsWholeInASmallerType)
{
    const struct {
        const char *table, *column, *value;
        int length;
    } texts[] = {
        {"odberatelia", "nazov", kCustomerName150, 150}, {"firma", "nazov", kFirmName100, 100},
        {"odberatelia", "ulica", kCustomerStreet75, 75},  {"firma", "ulica", kFirmStreet45, 45},
        {"faktury", "opravnenie", kAuthorisation150, 150}, {"faktury", "cislo_objednavky", kOrderNumber15, 15},
    };
    addFixtureBill(1);
    for (const auto &t : texts) {
        ASSERT_EQ(text(t.value).size(), t.length) << t.value;
        sql(QStringLiteral("UPDATE %1 SET %2 = '%3'").arg(QLatin1String(t.table), QLatin1String(t.column), text(t.value)));
    }
    services::WriteSettingBool("Faktura", "DotMatrix", false);
    for (int number = 270; number <= 275; ++number) {
        const QString symbol = services::MessageText(number);
        SCOPED_TRACE(symbol.toStdString());
        ASSERT_TRUE(symbol.contains(QStringLiteral(" - ")));
        sql(QStringLiteral("UPDATE faktury SET ks = '%1'").arg(symbol));
        const QString pdf = path(QStringLiteral("long-%1.pdf").arg(number));
        int shown = 0;
        printFromEditor([&](report::TrpReport &r) {
            ++shown;
            prepare(r);
            const QStringList faults = LayoutFaults(r);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();

            // Drawn: every word, each run inside its memo's box, no run
            // over another.
            report::TrpReportPage *page = r.PreparedPages()->GetPage(0);
            ASSERT_NE(page, nullptr);
            const QPointF origin(page->LeftMargin() * report::kPixelsPerMm, page->TopMargin() * report::kPixelsPerMm);
            QList<QPair<QRectF, QString>> boxes;
            for (report::TrpComponent *c : page->AllObjects())
                if (auto *memo = dynamic_cast<report::TrpCustomMemoView *>(c); memo && !memo->Text().isEmpty())
                    boxes << qMakePair(QRectF(origin + QPointF(memo->AbsLeft(), memo->AbsTop()),
                                              QSizeF(memo->Width(), memo->Height())),
                                       memo->Text().simplified());
            const QList<report::TrpTextRun> runs = drawnRuns(r, 0);
            QString drawn;
            for (const report::TrpTextRun &run : runs) {
                drawn += run.text + QLatin1Char(' ');
                const bool inItsBox = std::any_of(boxes.cbegin(), boxes.cend(), [&run](const auto &box) {
                    return box.second.contains(run.text.simplified()) &&
                           box.first.adjusted(-0.5, -0.5, 0.5, 0.5).contains(run.rect);
                });
                EXPECT_TRUE(inItsBox) << run.text.toStdString();
            }
            for (int i = 0; i < runs.size(); ++i)
                for (int j = i + 1; j < runs.size(); ++j) {
                    const QRectF both = runs[i].rect.intersected(runs[j].rect);
                    EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                        << runs[i].text.toStdString() << " | " << runs[j].text.toStdString();
                }
            for (const auto &t : texts)
                expectWords(drawn, text(t.value), false);
            expectWords(drawn, symbol, false);

            // Shrunk are only the texts that needed it: the bill's
            // number keeps its 11 pt.
            bool numberSeen = false;
            for (report::TrpComponent *c : page->AllObjects())
                if (auto *memo = dynamic_cast<report::TrpCustomMemoView *>(c); memo && memo->Text() == kNumber) {
                    numberSeen = true;
                    EXPECT_EQ(memo->Font()->size(), 11);
                }
            EXPECT_TRUE(numberSeen);

            // The layout keeps its own fonts and texts.
            report::TrpReport fresh;
            app::LoadReportLayout(fresh, QStringLiteral("faktura.rpx"));
            for (report::TrpComponent *c : fresh.AllObjects())
                if (auto *own = dynamic_cast<report::TrpCustomMemoView *>(c)) {
                    auto *used = dynamic_cast<report::TrpCustomMemoView *>(r.FindObject(own->name()));
                    ASSERT_NE(used, nullptr) << own->name().toStdString();
                    EXPECT_EQ(used->Font()->size(), own->Font()->size()) << own->name().toStdString();
                    EXPECT_EQ(used->Text(), own->Text());
                }
            exportPdf(r, pdf);
        });
        ASSERT_EQ(shown, 1) << shownTexts().join('\n').toStdString();
        const QString paper = report::testing::pdftotext(pdf);
        for (const auto &t : texts)
            expectWords(paper, text(t.value), false);
        expectWords(paper, symbol, false);
    }
}

// A homeowners' association's name of 97 characters prints whole from
// F11 and from F12 (saved, then printed) on the layout in use, on the
// page bill apart from every other word.
class AssociationBill : public PrintedTexts {
protected:
    void printsFromF11AndF12(bool dotMatrix)
    {
        addFixtureBill(1);
        const QString name = text(kAssociation97);
        ASSERT_EQ(name.size(), 97);
        sql(QStringLiteral("UPDATE odberatelia SET nazov = '%1' WHERE ID = 50").arg(name));
        expectWords(printed(dotMatrix), name, dotMatrix);
        if (!dotMatrix)
            expectWordsApart(path("bill.pdf"));

        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        const QString file = path(dotMatrix ? "f12.prn" : "f12.pdf");
        int shown = 0;
        app::reportShower() = [&](report::TrpReport &r) {
            ++shown;
            exportShown(r, dotMatrix, file);
        };
        app::TfFaktura &bill = editor();
        ASSERT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kNumber), "2009", m_advance));
        onModal("fFaktura", [&](QWidget &) {
            bill.eInternaPoznamka->setText(QString::fromUtf8("znova"));
            QApplication::setActiveWindow(&bill);  // F12 is the window's own key
            QTest::keyClick(&bill, Qt::Key_F12);
            if (bill.isVisible())
                bill.reject();
        });
        bill.ShowBill();
        EXPECT_EQ(shown, 1) << shownTexts().join('\n').toStdString();
        expectWords(paperOf(dotMatrix, file), name, dotMatrix);
        if (!dotMatrix)
            expectWordsApart(file);
    }
};

TEST_F(AssociationBill, PrintsFromF11AndF12OnThePageBill)
{
    printsFromF11AndF12(false);
}

TEST_F(AssociationBill, PrintsFromF11AndF12OnTheDotMatrixBill)
{
    printsFromF11AndF12(true);
}

// "0304 - Platby za služby prednostné" chosen in the bill's own list is
// saved and printed (F12) on either layout: whole where its box holds
// it, else as the symbol "0304".
TEST_F(PrintedTexts, AConstantSymbolChosenFromTheBillsListPrints)
{
    addFixtureBill(1);
    const QString symbol = text("0304 - Platby za služby prednostné");
    for (const bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix ? "dot-matrix" : "page");
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        const QString file = path(dotMatrix ? "ks.prn" : "ks.pdf");
        int shown = 0;
        app::reportShower() = [&](report::TrpReport &r) {
            ++shown;
            exportShown(r, dotMatrix, file);
        };
        const qsizetype boxesBefore = m_boxes.boxes().size();
        app::TfFaktura &bill = editor();
        ASSERT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kNumber), "2009", m_advance));
        onModal("fFaktura", [&](QWidget &) {
            const int item = bill.cbKS->findText(symbol);
            ASSERT_GE(item, 0);
            bill.cbKS->setCurrentIndex(item);
            QApplication::setActiveWindow(&bill);
            QTest::keyClick(&bill, Qt::Key_F12);
            if (bill.isVisible())
                bill.reject();
        });
        bill.ShowBill();
        EXPECT_EQ(value("SELECT ks FROM faktury WHERE cislo = 'FA0900001'"), symbol);
        EXPECT_EQ(m_boxes.boxes().size(), boxesBefore) << shownTexts().join('\n').toStdString();
        ASSERT_EQ(shown, 1);
        const QString paper = paperOf(dotMatrix, file).simplified();
        if (dotMatrix)
            EXPECT_TRUE(paper.contains(QStringLiteral(" 0304 "))) << paper.toStdString();
        else
            expectWords(paper, symbol, false);
    }
}

// Where it is typed: a trade-permit line the layout in use cannot show
// even so is refused, naming the field and the layout, with the part
// that does not fit selected from the first word it does not show
// whole; the longest start the field takes prints whole on that layout,
// every word of it. The page bill takes what the dot-matrix bill
// refuses.
TEST_F(PrintedTexts, TheEditorRefusesATradePermitTheLayoutInUseCannotShow)
{
    addFixtureBill(1);
    const QString longest190 = text(kLongAuthorisation);
    ASSERT_EQ(longest190.size(), 190);
    // The dot-matrix bill's two rows end inside "zapísaná".
    const QString registered = text("Stolárstvo Šimon s.r.o., so sídlom Dlhá 7, 811 02 Bratislava, IČO 35123456, "
                                    "DIČ 2020123456, IČ DPH SK2020123456, je to spoločnosť zapísaná dňa 12.03.2005 v "
                                    "Obchodnom registri Okresného súdu Košice");
    const struct {
        bool dotMatrix;
        QString tooLong;
    } cases[] = {{true, longest190}, {false, longest190 + QLatin1Char(' ') + longest190}, {true, registered}};
    QString dotMatrixLongest;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dotMatrix ? "dot-matrix" : "page");
        services::WriteSettingBool("Faktura", "DotMatrix", c.dotMatrix);
        const QString before = storedAuthorisation();
        m_selected.clear();
        EXPECT_FALSE(saveAuthorisation(c.tooLong));
        EXPECT_EQ(storedAuthorisation(), before);
        ASSERT_GE(shownTexts().size(), 2);
        const QString refusal = shownTexts()[shownTexts().size() - 2];
        EXPECT_TRUE(refusal.startsWith(text("Text v poli \"Oprávnenie\" sa na faktúru tlačenú %1 nevojde celý (počet "
                                            "riadkov na faktúre: ")
                                           .arg(text(c.dotMatrix ? "zostavou pre ihličkovú tlačiareň"
                                                                 : "stránkovou zostavou"))))
            << refusal.toStdString();
        const QString tail = text(" z jeho %1 znakov. Skráťte ho, prosím.").arg(c.tooLong.size());
        ASSERT_TRUE(refusal.endsWith(tail)) << refusal.toStdString();
        // The selection starts where the message says the cut falls.
        const QString fits = refusal.left(refusal.size() - tail.size()).section(QLatin1Char(' '), -1);
        EXPECT_EQ(m_selectionStart, fits.toInt()) << refusal.toStdString();
        ASSERT_GT(m_selectionStart, 60);
        EXPECT_EQ(m_selected, c.tooLong.mid(m_selectionStart));
        EXPECT_EQ((WholeWordCut{fits.toInt(), m_selectionStart}), cutOn("db_opravnenie", c.tooLong, {c.dotMatrix}));

        const QString longest = c.tooLong.left(m_selectionStart);
        if (c.dotMatrix && dotMatrixLongest.isEmpty())
            dotMatrixLongest = longest;
        ASSERT_TRUE(saveAuthorisation(longest)) << shownTexts().join('\n').toStdString();
        EXPECT_EQ(storedAuthorisation(), longest);
        expectWords(printed(c.dotMatrix), longest, c.dotMatrix);
    }
    // The page bill takes a register entry the dot-matrix bill refuses.
    const QString entry = text(kAuthorisation150);
    ASSERT_GT(entry.size(), dotMatrixLongest.size());
    services::WriteSettingBool("Faktura", "DotMatrix", false);
    EXPECT_TRUE(saveAuthorisation(entry)) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(storedAuthorisation(), entry);
}

// Texts stored before their fields refused long ones: printing tells
// which text in which field, and how much of it fits, shows no preview,
// and in the editor selects the part that does not fit. Each layout
// refuses only what it cannot show: the page bill prints a trade-permit
// line the dot-matrix bill cannot show, and the dot-matrix bill offers
// it (No here). A text neither layout shows is refused with what can
// still help: shortening the bill's own text. The firm's, which the bill
// keeps, is no reason to refuse: the question offers to print it cut
// (No here), with no advice to shorten it.
TEST_F(PrintedTexts, PrintingRefusesOnlyAStoredTextTheLayoutInUseCannotShow)
{
    const QString twice = text(kLongAuthorisation) + QLatin1Char(' ') + text(kLongAuthorisation);
    const QString authorisation = text(kAuthorisation150);
    const char *const offered = "";
    const char *const neither = "Faktúru nemožno vytlačiť ani stránkovou zostavou, ani zostavou pre ihličkovú "
                                "tlačiareň.\n\n";
    const char *const keptOnPage = "Faktúra si ponecháva údaje firmy a užívateľa, s ktorými bola vystavená, a tieto "
                                   "texty z nich sa celé nevojdú na faktúru tlačenú stránkovou zostavou:\n\n";
    const char *const keptOnCells = "Faktúra si ponecháva údaje firmy a užívateľa, s ktorými bola vystavená, a tieto "
                                    "texty z nich sa celé nevojdú na faktúru tlačenú zostavou pre ihličkovú "
                                    "tlačiareň:\n\n";
    const char *const permit = "Zapísaná v Obchodnom registri";
    const char *const firm = "Stolárstvo Šimon - Zapísaná v Obchodnom";
    const char *const shorten = "Skráťte ho, prosím, tam, kde je zadaný, a faktúru vytlačte znova.";
    const char *const kept = "Text skrátený tam, kde je zadaný, sa na tejto faktúre už neprejaví.";
    const char *const firmCut = "\" v poli \"Názov\" (firma, ponecháva si ho faktúra): vytlačí sa najviac ";
    const struct {
        const char *update;
        QString value;
        bool dotMatrix, refused, asked;  // asked: a question (No here), else a warning
        const char *head, *shownStart, *field, *advice;
        bool inEditor;
    } cases[] = {
        {"UPDATE faktury SET opravnenie = '%1'", authorisation, true, true, true, offered, permit,
         "\" v poli \"Oprávnenie\" (faktúra) sa na faktúru pre ihličkovú tlačiareň nevojde celý",
         "Text môžete aj skrátiť tam, kde je zadaný", true},
        {"UPDATE faktury SET opravnenie = '%1'", authorisation, false, false, false, "", "", "", "", false},
        {"UPDATE faktury SET opravnenie = '%1'", twice, false, true, false, neither, permit,
         "\" v poli \"Oprávnenie\" (faktúra) sa celý nevojde na faktúru tlačenú ani jednou zostavou", shorten, true},
        {"UPDATE firma SET nazov = 'Stolárstvo Šimon - %1'", twice, false, true, true, keptOnPage, firm, firmCut, kept,
         false},
        {"UPDATE firma SET nazov = 'Stolárstvo Šimon - %1'", twice, true, true, true, keptOnCells, firm, firmCut, kept,
         false},
    };
    addFixtureBill(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.update) + (c.dotMatrix ? ", dot-matrix" : ", page"));
        sql(QString::fromUtf8(c.update).arg(c.value));
        services::WriteSettingBool("Faktura", "DotMatrix", c.dotMatrix);
        int shown = 0;
        const qsizetype boxesBefore = m_boxes.boxes().size();
        if (c.refused)
            m_boxes.answerBox(c.asked ? platform::kIdNo : platform::kIdOk);
        app::reportShower() = [&](report::TrpReport &) { ++shown; };
        app::TfFaktura &bill = editor();
        ASSERT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kNumber), "2009", m_advance));
        onModal("fFaktura", [&](QWidget &) {
            QApplication::setActiveWindow(&bill);
            QTest::keyClick(&bill, Qt::Key_F11);
            if (c.inEditor) {
                EXPECT_EQ(bill.focusWidget(), bill.eOpravnenie);
                const int start = bill.eOpravnenie->selectionStart();
                EXPECT_GT(start, 60);
                EXPECT_EQ(bill.eOpravnenie->selectedText(), c.value.mid(start));
                // From the first word that both layouts do not print whole.
                EXPECT_EQ(start, cutOn("db_opravnenie", c.value).selectionStart);
            }
            bill.reject();
        });
        bill.ShowBill();
        EXPECT_EQ(shown, c.refused ? 0 : 1);
        if (!c.refused) {
            EXPECT_EQ(m_boxes.boxes().size(), boxesBefore) << shownTexts().join('\n').toStdString();
            continue;
        }
        ASSERT_FALSE(shownTexts().isEmpty());
        const QString start = text(c.head) + QStringLiteral("Text \"") + text(c.shownStart);
        EXPECT_TRUE(shownTexts().last().startsWith(start)) << shownTexts().last().toStdString();
        for (const char *part : {c.field, c.advice})
            EXPECT_TRUE(shownTexts().last().contains(text(part))) << part << "\n" << shownTexts().last().toStdString();
        // Shortening the firm's name helps no bill issued with it.
        if (c.advice == kept) {
            EXPECT_FALSE(shownTexts().last().contains(text("Skráťte"))) << shownTexts().last().toStdString();
        }
        sql("UPDATE faktury SET opravnenie = ''");
        sql(QString::fromUtf8("UPDATE firma SET nazov = 'Stolárstvo Šimon s.r.o.'"));
    }
    // With the texts short again the bill prints.
    int shown = 0;
    printFromEditor([&](report::TrpReport &) { ++shown; });
    EXPECT_EQ(shown, 1);
}

// A new firm and an owners' association as they type themselves: the
// firm's name and street, the customer's name and street.
const char *const kFloorFirm68 = "Podlahy Kováč s.r.o. - predaj, pokládka a renovácia drevených podláh";
const char *const kEmbankment45 = "Nábrežie armádneho generála L. Svobodu 123/56";
const char *const kOwners123 = "Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Ďumbierska 12–14, "
                               "Banská Bystrica, zastúpené predsedom";
const char *const kCourtyard = "Ďumbierska 12–14, vchod z dvora, kancelária správcu na prízemí vpravo";
// A branch's billing address: wider than the dot-matrix bill's e-mail
// cells, where it cannot wrap.
const char *const kBranchEmail43 = "fakturacia.banska-bystrica@podlahy-kovac.sk";
// A firm's street the dot-matrix bill prints on its two rows, longer
// than the page bill's street box holds even at 6 pt; and one neither
// holds.
const char *const kIndustrialPark71 = "Priemyselný park Východ, areál bývalých Východoslovenských železiarní 5";
const char *const kIndustrialPark100 =
    "Priemyselný park Východ, areál bývalých Východoslovenských železiarní, hala 12B, 2. poschodie vpravo";

// The bill FA2600001, saved while the page layout was in use (or the
// dot-matrix one), printed from the editor (F11) with either setting.
class StoredBillOnEitherLayout : public PrintedTexts {
protected:
    static constexpr const char *kFloorNumber = "FA2600001";

    // Issued with the layout dotMatrix chooses, the firm's street `street`.
    void addFloorBill(bool dotMatrix = false, const char *street = kEmbankment45)
    {
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        sql(QStringLiteral("UPDATE firma SET nazov = '%1', ulica = '%2' WHERE id = 1")
                .arg(text(kFloorFirm68), text(street)));
        sql(QStringLiteral("UPDATE odberatelia SET nazov = '%1', ulica = '%2' WHERE ID = 50")
                .arg(text(kOwners123), text(kCourtyard)));
        addFixtureBill(1);
        sql("UPDATE faktury SET cislo = 'FA2600001', vs = '2600001', datum_vystavenia = '2026-01-12', "
            "datum_splatnosti = '2026-01-26', datum_dodania = '2026-01-12' WHERE cislo = 'FA0900001'");
    }
    // F11 on the stored bill; `answer` queued for a question, when set.
    // The setting stays as it was.
    void printFloorBill(bool dotMatrix, const std::function<void(report::TrpReport &)> &shown)
    {
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        app::reportShower() = shown;
        app::TfFaktura &bill = editor();
        ASSERT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kFloorNumber), "2026", false));
        onModal("fFaktura", [&](QWidget &) {
            EXPECT_TRUE(bill.bitPrint->isEnabled()) << "the stored bill counts as changed";
            QApplication::setActiveWindow(&bill);
            QTest::keyClick(&bill, Qt::Key_F11);
            bill.reject();
        });
        bill.ShowBill();
        EXPECT_EQ(services::ReadSettingBool("Faktura", "DotMatrix", !dotMatrix), dotMatrix);
    }

    // F11 on the stored bill with `answer` queued for the one Yes/No
    // question it must ask; `each` runs on the report shown. The
    // question's text (empty where none came); after Yes one report
    // shows, after No none.
    QString printAnswering(bool dotMatrix, int answer, const std::function<void(report::TrpReport &)> &each)
    {
        const std::size_t boxesBefore = m_boxes.boxes().size();
        m_boxes.answerBox(answer);
        int shown = 0;
        printFloorBill(dotMatrix, [&](report::TrpReport &r) {
            ++shown;
            each(r);
        });
        const auto boxes = m_boxes.boxes();
        EXPECT_EQ(boxes.size() - boxesBefore, 1u) << shownTexts().join('\n').toStdString();
        EXPECT_EQ(shown, answer == platform::kIdYes ? 1 : 0);
        if (boxes.size() == boxesBefore)
            return {};
        EXPECT_EQ(boxes.back().flags, services::kMbWarningYesNo);
        return boxes.back().text;
    }

    // What F11 on the stored bill leaves when printing is refused (OK to
    // its one warning) or declined (No to its one question): the box's
    // text, and where the trade-permit line has the focus, its selection.
    struct Refusal {
        QString warning;
        int selectionStart = -1;
        QString selected;
    };
    Refusal refusedPrint(bool dotMatrix, int answer = platform::kIdOk)
    {
        Refusal refusal;
        const qsizetype boxesBefore = m_boxes.boxes().size();
        m_boxes.answerBox(answer);
        int shown = 0;
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        app::reportShower() = [&](report::TrpReport &) { ++shown; };
        app::TfFaktura &bill = editor();
        if (!bill.PrepareStoredBill(QString::fromLatin1(kFloorNumber), "2026", false)) {
            ADD_FAILURE() << "the stored bill did not open";
            return refusal;
        }
        onModal("fFaktura", [&](QWidget &) {
            QApplication::setActiveWindow(&bill);
            QTest::keyClick(&bill, Qt::Key_F11);
            if (bill.focusWidget() == bill.eOpravnenie) {
                refusal.selectionStart = bill.eOpravnenie->selectionStart();
                refusal.selected = bill.eOpravnenie->selectedText();
            }
            bill.reject();
        });
        bill.ShowBill();
        EXPECT_EQ(shown, 0) << "a refused bill was shown";
        const auto boxes = m_boxes.boxes();
        EXPECT_EQ(boxes.size() - boxesBefore, 1u) << "not one message";
        if (boxes.size() > std::size_t(boxesBefore)) {
            EXPECT_EQ(boxes.back().flags, answer == platform::kIdOk ? services::kMbWarning : services::kMbWarningYesNo);
            refusal.warning = boxes.back().text;
        }
        return refusal;
    }
};

// The firm's street of 45 characters and the association's name and
// street print whole on either layout, with no question: the dot-matrix
// bill gives a street two rows.
TEST_F(StoredBillOnEitherLayout, PrintsTheFirmsStreetAndTheAssociationWhole)
{
    ASSERT_EQ(text(kFloorFirm68).size(), 68);
    ASSERT_EQ(text(kEmbankment45).size(), 45);
    ASSERT_EQ(text(kOwners123).size(), 123);
    addFloorBill();
    for (const bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix ? "dot-matrix" : "page");
        const QString file = path(dotMatrix ? "fa2600001.prn" : "fa2600001.pdf");
        const qsizetype boxesBefore = m_boxes.boxes().size();
        int shown = 0;
        printFloorBill(dotMatrix, [&](report::TrpReport &r) {
            ++shown;
            EXPECT_EQ(r.DotMatrixReport(), dotMatrix);
            exportShown(r, dotMatrix, file);
            const QStringList faults = LayoutFaults(r);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        });
        EXPECT_EQ(m_boxes.boxes().size(), boxesBefore) << shownTexts().join('\n').toStdString();
        ASSERT_EQ(shown, 1);
        const QString paper = paperOf(dotMatrix, file);
        EXPECT_TRUE(paper.contains(QStringLiteral("FA2600001"))) << paper.toStdString();
        for (const char *t : {kFloorFirm68, kEmbankment45, kOwners123, kCourtyard})
            expectWords(paper, text(t), dotMatrix);
    }
}

// A stored text the dot-matrix bill cannot show, though the page bill
// can: the question names the text and its field, how much of it prints
// up to its last whole word, says what shortening it where it is typed
// does for this bill, and offers the page layout.
// No prints nothing; Yes prints this bill on the page layout, every word
// whole; the setting stays the dot-matrix one.
TEST_F(StoredBillOnEitherLayout, ATextTheDotMatrixBillCannotShowOffersThePageBill)
{
    const struct {
        const char *update, *value, *name, *field, *advice;
    } cases[] = {
        {"UPDATE uzivatelia SET email = '%1'", kBranchEmail43, "db_email", "\" v poli \"E-mail\" (užívateľ)",
         "Faktúra si ponecháva údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej už "
         "neprejaví."},
        {"UPDATE odberatelia SET nazov = '%1' WHERE ID = 50", kCustomerName150, "db_odberatel_nazov",
         "\" v poli \"Názov\" (odberateľ)",
         "Faktúra si ponecháva údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej "
         "prejaví, až keď v nej znova vyberiete údaj \"odberateľ\" a faktúru uložíte."},
    };
    addFloorBill();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.update);
        sql(QString::fromUtf8(c.update).arg(text(c.value)));
        ASSERT_FALSE(test::FitOnPrintedBill(QString::fromLatin1(c.name), text(c.value), app::BillLayoutFile(app::BillLayout::DotMatrix)).whole);
        ASSERT_TRUE(test::FitOnPrintedBill(QString::fromLatin1(c.name), text(c.value), app::BillLayoutFile(app::BillLayout::Page)).whole);
        for (const int answer : {platform::kIdNo, platform::kIdYes}) {
            SCOPED_TRACE(answer == platform::kIdYes ? "yes" : "no");
            const QString pdf = path(QStringLiteral("offered-%1.pdf").arg(answer));
            const QString question = printAnswering(true, answer, [&](report::TrpReport &r) {
                EXPECT_FALSE(r.DotMatrixReport());
                prepare(r);
                const QStringList faults = LayoutFaults(r);
                EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
                exportPdf(r, pdf);
            });
            EXPECT_TRUE(question.startsWith(QStringLiteral("Text \"") + text(c.value).left(40))) << question.toStdString();
            for (const char *part : {c.field, c.advice, "Stránková zostava faktúry ho vytlačí celý.",
                                     "Chcete túto faktúru vytlačiť stránkovou zostavou?"})
                EXPECT_TRUE(question.contains(text(part))) << part << "\n" << question.toStdString();
            const QString told = text(" najviac %1 z jeho %2 znakov.")
                                     .arg(cutOn(c.name, text(c.value), {true}).told)
                                     .arg(text(c.value).size());
            EXPECT_TRUE(question.contains(told)) << told.toStdString() << "\n" << question.toStdString();
            if (answer == platform::kIdYes)
                expectWords(report::testing::pdftotext(pdf), text(c.value), false);
        }
        sql("UPDATE uzivatelia SET email = ''");
        sql(QStringLiteral("UPDATE odberatelia SET nazov = '%1' WHERE ID = 50").arg(text(kOwners123)));
    }
}

// The rows of a dot-matrix page as the preview draws them: each run of
// text placed in the cells its left edge starts in.
QStringList drawnRows(const QList<report::TrpTextRun> &runs)
{
    QMap<int, QString> rows;
    for (const report::TrpTextRun &run : runs) {
        const int row = int(std::lround(run.rect.top() / report::DMPCellHeight));
        const int column = int(std::lround(run.rect.left() / report::DMPCellWidth));
        QString &line = rows[row];
        if (line.size() < column + run.text.size())
            line = line.leftJustified(column + run.text.size(), QLatin1Char(' '));
        line.replace(column, run.text.size(), run.text);
    }
    return rows.values();
}

// The rows of the parties' blocks in which the customer's name starts
// and the two cells before its column: blank on every row of the blocks.
QStringList cellsBeforeTheCustomer(const QStringList &rows, const QString &customer)
{
    QStringList touching;
    const auto start = std::find_if(rows.cbegin(), rows.cend(),
                                    [&customer](const QString &r) { return r.contains(customer); });
    if (start == rows.cend())
        return {QStringLiteral("no row with ") + customer};
    const qsizetype column = start->indexOf(customer);
    for (auto row = start; row != rows.cend() && !row->contains(QString::fromUtf8("IČ DPH")); ++row)
        if (row->mid(column - 2, 2).trimmed().size() > 0)
            touching << *row;
    return touching;
}

// The supplier's name fills its block to the last cell on a row where
// the customer's begins: two blanks part them on every row, on paper and
// in the preview.
TEST_F(PrintedTexts, TheDotMatrixBillPartsTheTwoNamesByTwoBlanks)
{
    const QString firm = text("Podlahy Kováč s.r.o. - predaj a pokládka drevených podláh");
    const QString customer = text("Stavmont Prešov s.r.o.");
    sql(QStringLiteral("UPDATE firma SET nazov = '%1' WHERE id = 1").arg(firm));
    sql(QStringLiteral("UPDATE odberatelia SET nazov = '%1' WHERE ID = 50").arg(customer));
    addFixtureBill(1);
    services::WriteSettingBool("Faktura", "DotMatrix", true);
    const QString prn = path("names.prn");
    QStringList preview;
    printFromEditor([&](report::TrpReport &r) {
        prepare(r);
        preview = drawnRows(drawnRuns(r, 0));
        exportToDotMatrixFile(r, *report::CurrentDotMatrixExport(), prn);
    });
    const QString paper = dotMatrixText(fileContent(prn));
    expectWords(paper, firm, true);
    const QStringList rows = paper.split(QStringLiteral("\r\n"));
    EXPECT_EQ(cellsBeforeTheCustomer(rows, customer), QStringList()) << paper.toStdString();
    EXPECT_EQ(cellsBeforeTheCustomer(preview, customer), QStringList()) << preview.join('\n').toStdString();
}


// The stored bill printed with F11, the dot-matrix layout in use, with
// no message expected (an unexpected one fails the test): the rows of
// the printer's paper and of the preview's first page.
class DotMatrixBill : public PrintedTexts {
protected:
    struct Rows {
        QStringList paper, preview;
    };
    Rows printedRows()
    {
        services::WriteSettingBool("Faktura", "DotMatrix", true);
        const QString prn = path("cells.prn");
        const qsizetype boxesBefore = m_boxes.boxes().size();
        int shown = 0;
        Rows rows;
        printFromEditor([&](report::TrpReport &r) {
            ++shown;
            EXPECT_TRUE(r.DotMatrixReport());
            prepare(r);
            const QStringList faults = LayoutFaults(r);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            rows.preview = drawnRows(drawnRuns(r, 0));
            exportToDotMatrixFile(r, *report::CurrentDotMatrixExport(), prn);
        });
        EXPECT_EQ(m_boxes.boxes().size(), boxesBefore) << shownTexts().join('\n').toStdString();
        EXPECT_EQ(shown, 1);
        rows.paper = dotMatrixText(fileContent(prn)).split(QStringLiteral("\r\n"));
        return rows;
    }
};

// Whether `first` stands on a row and `second` right below its start.
bool onTwoRows(const QStringList &rows, const QString &first, const QString &second)
{
    for (qsizetype i = 0; i + 1 < rows.size(); ++i)
        if (const qsizetype at = rows[i].indexOf(first); at >= 0 && rows[i + 1].mid(at, second.size()) == second)
            return true;
    return false;
}

// A bill of the demo account of a new database (its SWIFT code has 12
// characters) prints at once on the dot-matrix bill: the code whole
// beside its caption, on paper and in the preview.
TEST_F(DotMatrixBill, TheDemoAccountPrintsAtOnce)
{
    ASSERT_EQ(value("SELECT count(*) || ' ' || swift FROM ucty"), QStringLiteral("1 112233112233"));
    addFixtureBill(1, {QStringLiteral("UPDATE faktury SET id_ucet = (SELECT id FROM ucty) WHERE ID = 40")});
    const Rows rows = printedRows();
    const QString swift = QStringLiteral("SWIFT: 112233112233");
    EXPECT_EQ(rows.paper.filter(swift).size(), 1) << rows.paper.join('\n').toStdString();
    EXPECT_EQ(rows.preview.filter(swift).size(), 1) << rows.preview.join('\n').toStdString();
}

// A signature text of 30 characters prints on the two rows the
// dot-matrix bill gives it, broken at a blank, on paper and in the
// preview; its first row of 20 characters whole.
TEST_F(DotMatrixBill, ASignatureTextOfThirtyCharactersPrintsOnTwoRows)
{
    const QString signature = text("Ing. Mária Kováčová, konateľka");
    ASSERT_EQ(signature.size(), 30);
    sql(QStringLiteral("UPDATE uzivatelia SET text_podpis = '%1'").arg(signature));
    addFixtureBill(1);
    const Rows rows = printedRows();
    const QString first = text("Ing. Mária Kováčová,"), second = text("konateľka");
    EXPECT_TRUE(onTwoRows(rows.preview, first, second)) << rows.preview.join('\n').toStdString();
    const auto printed = [](const QString &t) { return report::TrpDMPMemoView::PrintedText(t); };
    EXPECT_TRUE(onTwoRows(rows.paper, printed(first), printed(second))) << rows.paper.join('\n').toStdString();
}

// A bill issued while the dot-matrix layout was in use, with the firm's
// street of 71 characters its two rows hold, printed with the page
// layout in use, whose street box does not hold it: the question names
// the street and how much of it prints up to its last whole word, says
// that shortening it in the users window no longer changes this bill,
// and offers the dot-matrix layout. No prints nothing; Yes shows this
// bill on the dot-matrix layout, the street whole in the preview and on
// paper; the setting stays the page one.
TEST_F(StoredBillOnEitherLayout, AStreetOnlyTheDotMatrixBillHoldsOffersTheDotMatrixBill)
{
    const QString street = text(kIndustrialPark71);
    ASSERT_EQ(street.size(), 71);
    ASSERT_TRUE(test::FitOnPrintedBill("db_firma_ulica", street, app::BillLayoutFile(app::BillLayout::DotMatrix)).whole);
    ASSERT_FALSE(test::FitOnPrintedBill("db_firma_ulica", street, app::BillLayoutFile(app::BillLayout::Page)).whole);
    addFloorBill(true, kIndustrialPark71);
    for (const int answer : {platform::kIdNo, platform::kIdYes}) {
        SCOPED_TRACE(answer == platform::kIdYes ? "yes" : "no");
        const QString prn = path(QStringLiteral("offered-%1.prn").arg(answer));
        QStringList preview;
        const QString question = printAnswering(false, answer, [&](report::TrpReport &r) {
            EXPECT_TRUE(r.DotMatrixReport());
            prepare(r);
            const QStringList faults = LayoutFaults(r);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            preview = drawnRows(drawnRuns(r, 0));
            exportToDotMatrixFile(r, *report::CurrentDotMatrixExport(), prn);
        });
        EXPECT_TRUE(question.startsWith(QStringLiteral("Text \"") + street.left(40))) << question.toStdString();
        const QString told =
            text(" najviac %1 z jeho 71 znakov.").arg(cutOn("db_firma_ulica", street, {false}).told);
        EXPECT_TRUE(question.contains(told)) << told.toStdString() << "\n" << question.toStdString();
        for (const char *part :
             {"\" v poli \"Ulica\" (firma) sa na faktúru tlačenú stránkovou zostavou nevojde celý",
              "Faktúra si ponecháva údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej už "
              "neprejaví.",
              "Zostava faktúry pre ihličkovú tlačiareň ho vytlačí celý.",
              "Chcete túto faktúru vytlačiť zostavou pre ihličkovú tlačiareň? Nastavenie tlače sa tým nezmení."})
            EXPECT_TRUE(question.contains(text(part))) << part << "\n" << question.toStdString();
        if (answer != platform::kIdYes)
            continue;
        expectWords(preview.join(QLatin1Char(' ')), street, false);
        expectWords(dotMatrixText(fileContent(prn)), street, true);
    }
}

// Several stored texts the dot-matrix bill cannot show, though the page
// bill can (the account's SWIFT codes, the user's signature text of
// three of its rows): the question names each, in the bill's order, with
// how much of it prints and what shortening it does for this bill, then
// offers the page layout for all of them. No prints nothing; Yes prints
// the page bill with every word of both.
TEST_F(StoredBillOnEitherLayout, TextsTheDotMatrixBillCannotShowAreAllNamedInTheQuestion)
{
    const QString swift = text("SUBASKBX / TATRSKBX");
    const QString signature = text("Ing. Mária Kováčová, PhD., konateľka spoločnosti");
    addFloorBill();
    sql(QStringLiteral("UPDATE ucty SET swift = '%1'").arg(swift));
    sql("UPDATE faktury SET id_ucet = (SELECT id FROM ucty)");
    sql(QStringLiteral("UPDATE uzivatelia SET text_podpis = '%1'").arg(signature));
    for (const auto &[name, typed] : {std::pair{"db_swift", swift}, std::pair{"db_uzivatel_textpodpis", signature}}) {
        ASSERT_FALSE(test::FitOnPrintedBill(QString::fromLatin1(name), typed, app::BillLayoutFile(app::BillLayout::DotMatrix)).whole) << name;
        ASSERT_TRUE(test::FitOnPrintedBill(QString::fromLatin1(name), typed, app::BillLayoutFile(app::BillLayout::Page)).whole) << name;
    }
    const QString expected =
        text("Text \"%1\" v poli \"SWIFT\" (účet) sa na faktúru tlačenú zostavou pre ihličkovú tlačiareň nevojde "
             "celý (počet riadkov na faktúre: 1). Vytlačiť sa dá najviac %2 z jeho 19 znakov. Faktúra si ponecháva "
             "údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej prejaví, až keď v nej "
             "znova vyberiete údaj \"účet\" a faktúru uložíte.\n\n"
             "Text \"%3\" v poli \"Text v podpise\" (užívateľ) sa na faktúru tlačenú zostavou pre ihličkovú "
             "tlačiareň nevojde celý (počet riadkov na faktúre: 2). Vytlačiť sa dá najviac %4 z jeho 48 znakov. "
             "Faktúra si ponecháva údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej už "
             "neprejaví.\n\n"
             "Stránková zostava faktúry vytlačí celé všetky tieto texty. Chcete túto faktúru vytlačiť stránkovou "
             "zostavou? Nastavenie tlače sa tým nezmení.")
            .arg(swift)
            .arg(cutOn("db_swift", swift, {true}).told)
            .arg(signature)
            .arg(cutOn("db_uzivatel_textpodpis", signature, {true}).told);
    for (const int answer : {platform::kIdNo, platform::kIdYes}) {
        SCOPED_TRACE(answer == platform::kIdYes ? "yes" : "no");
        const QString pdf = path(QStringLiteral("both-%1.pdf").arg(answer));
        const QString question = printAnswering(true, answer, [&](report::TrpReport &r) {
            EXPECT_FALSE(r.DotMatrixReport());
            prepare(r);
            exportPdf(r, pdf);
        });
        EXPECT_EQ(question, expected);
        if (answer == platform::kIdYes)
            for (const QString &t : {swift, signature})
                expectWords(report::testing::pdftotext(pdf), t, false);
    }
}

// A bill the dot-matrix layout in use cannot print for texts the user
// can change (the customer's name, the bill's own trade-permit line),
// while the page layout cannot show only the firm's street the bill
// keeps: one question offers the page layout with the street cut,
// naming each text that keeps the dot-matrix layout there with what
// shortening it does, and the street with what prints of it on the
// page; no word that the bill cannot be printed. With the customer's VAT
// numbers too, which the page bill cannot show and the user can change,
// no layout prints after one question: one warning names every text
// that blocks, with each layout it does not fit and what can still help
// it: nothing in this bill for the firm's street, choosing the customer
// again for the customer's name, shortening in the bill for its own
// trade-permit line, after which the dot-matrix layout is free, which
// prints the VAT numbers whole. No preview; after No or OK the editor
// selects the part of its own field from the first word that both
// layouts do not print whole. With the page layout in use, which only
// the firm's street blocks, the question that cuts it comes instead (No
// here).
TEST_F(StoredBillOnEitherLayout, TextsThatKeepTheDotMatrixBillAreNamedInTheOfferOrTheRefusal)
{
    const char *const refusal = "Faktúru nemožno vytlačiť ani stránkovou zostavou, ani zostavou pre ihličkovú tlačiareň.";
    const char *const firmKept =
        "\" v poli \"Ulica\" (firma) sa na faktúru tlačenú stránkovou zostavou nevojde celý (počet riadkov na "
        "faktúre: 1). Vytlačiť sa dá najviac %1 z jeho 71 znakov. Faktúra si ponecháva údaje, s ktorými bola "
        "vystavená: text skrátený tam, kde je zadaný, sa na nej už neprejaví.";
    const char *const pageCuts = "\n\nFaktúru možno vytlačiť stránkovou zostavou, keď sa na nej skrátia tieto texty z "
                                 "údajov firmy a užívateľa, s ktorými bola vystavená:\n\nText \"Priemyselný park";
    const char *const firmCutOnPage = "\" v poli \"Ulica\" (firma, ponecháva si ho faktúra): vytlačí sa najviac %1 z "
                                      "jeho 71 znakov, po posledné celé slovo; vynechá sa ";
    const char *const askPage = "\n\nText skrátený tam, kde je zadaný, sa na tejto faktúre už neprejaví. Chcete túto "
                                "faktúru vytlačiť stránkovou zostavou s textami skrátenými takto? Nastavenie tlače "
                                "ani uložené údaje sa tým nezmenia.";
    const char *const customerOnCells = "\" v poli \"Názov\" (odberateľ) sa na faktúru tlačenú zostavou pre ihličkovú "
                                        "tlačiareň nevojde celý";
    const char *const chooseAgain = "prejaví, až keď v nej znova vyberiete údaj \"odberateľ\" a faktúru uložíte.";
    const char *const permitOnCells = "\" v poli \"Oprávnenie\" (faktúra) sa na faktúru tlačenú zostavou pre "
                                      "ihličkovú tlačiareň nevojde celý";
    const char *const shortenHere = "Skráťte ho, prosím, tam, kde je zadaný, a faktúru vytlačte znova.";
    const char *const shortenAndPrint = "Text môžete aj skrátiť tam, kde je zadaný, a faktúru vytlačiť znova.";
    const char *const vatOnPage = "\" v poli \"IČ DPH\" (odberateľ) sa na faktúru tlačenú stránkovou zostavou "
                                  "nevojde celý";
    const char *const cellsPrintsIt = "Zostava faktúry pre ihličkovú tlačiareň ho vytlačí celý.";
    const char *const cannotPrint = "Túto faktúru preto nemožno vytlačiť.";
    const char *const vat = "ATU12345678 / DE123456789";
    const struct {
        const char *customer, *permit, *vat;
        bool asked;  // the offer (No here), else the refusal (OK)
        std::vector<const char *> told, untold;
        bool selected;  // the trade-permit line's cut in the editor
    } cases[] = {
        {kCustomerName150, "", "", true, {customerOnCells, chooseAgain, pageCuts, firmCutOnPage, askPage},
         {refusal, cannotPrint, "Skráťte", "\" v poli \"Ulica\" (firma) sa"}, false},
        {kOwners123, kAuthorisation150, "", true, {permitOnCells, shortenAndPrint, pageCuts, firmCutOnPage, askPage},
         {refusal, cannotPrint, chooseAgain, "Skráťte", "\" v poli \"Ulica\" (firma) sa"}, true},
        {kCustomerName150, "", vat, false, {firmKept, customerOnCells, chooseAgain, vatOnPage, cellsPrintsIt},
         {cannotPrint, "Skráťte", pageCuts, askPage}, false},
        {kOwners123, kAuthorisation150, vat, false, {firmKept, permitOnCells, shortenHere, vatOnPage, cellsPrintsIt},
         {cannotPrint, chooseAgain, pageCuts, askPage}, true},
    };
    // Told up to the street's last word the page prints whole.
    const int streetFits = cutOn("db_firma_ulica", text(kIndustrialPark71), {false}).told;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.customer) + " | " + c.permit + " | " + c.vat);
        sql("DELETE FROM faktury");
        sql("DELETE FROM sp_polozky");
        addFloorBill(true, kIndustrialPark71);
        sql(QStringLiteral("UPDATE odberatelia SET nazov = '%1', icdph = '%2' WHERE ID = 50")
                .arg(text(c.customer), text(c.vat)));
        sql(QStringLiteral("UPDATE faktury SET opravnenie = '%1'").arg(text(c.permit)));
        if (c.asked) {
            const QString question = printAnswering(false, platform::kIdNo, [](report::TrpReport &) {});
            EXPECT_TRUE(question.startsWith(text("Faktúra si ponecháva údaje firmy a užívateľa, s ktorými bola "
                                                 "vystavená, a tieto texty z nich sa celé nevojdú na faktúru tlačenú "
                                                 "stránkovou zostavou:\n\nText \"")
                                            + text(kIndustrialPark71).left(40)))
                << question.toStdString();
        }
        {
            const Refusal refused = refusedPrint(true, c.asked ? platform::kIdNo : platform::kIdOk);
            const QString &warning = refused.warning;
            EXPECT_TRUE(warning.startsWith(c.asked ? QStringLiteral("Text \"") : text(refusal) + QStringLiteral("\n\n")))
                << warning.toStdString();
            if (c.asked) {
                EXPECT_TRUE(warning.endsWith(text(askPage))) << warning.toStdString();
            }
            for (const char *part : c.told) {
                const QString told = text(part).replace(QStringLiteral("%1"), QString::number(streetFits));
                EXPECT_TRUE(warning.contains(told)) << told.toStdString() << "\n" << warning.toStdString();
            }
            for (const char *part : c.untold)
                EXPECT_FALSE(warning.contains(text(part))) << part << "\n" << warning.toStdString();
            if (c.selected) {
                EXPECT_EQ(refused.selected, text(c.permit).mid(cutOn("db_opravnenie", text(c.permit)).selectionStart));
            }
        }
    }
}

// A bill neither layout prints, where the page layout is freed by
// shortening the bill's own trade-permit line (381 characters, too long
// for either), while the user's e-mail address keeps the dot-matrix
// layout blocked: with the page layout in use, of the customer's name,
// which only the dot-matrix layout cuts, the warning says that the page
// layout prints it whole. With the dot-matrix layout in use, which the
// kept e-mail and texts the user can change block, the warning names
// only those the user can change there, to be shortened before the
// e-mail is cut. Each figure up to the last whole word; the editor
// selects the trade-permit line from the first word both layouts do not
// print whole.
TEST_F(StoredBillOnEitherLayout, ABillThePageLayoutPrintsOnceShortenedTellsWhatItPrintsWhole)
{
    const QString permit = text(kLongAuthorisation) + QLatin1Char(' ') + text(kLongAuthorisation);
    const QString email = text(kBranchEmail43), customer = text(kCustomerName150);
    ASSERT_EQ(permit.size(), 381);
    addFloorBill();
    sql(QStringLiteral("UPDATE uzivatelia SET email = '%1'").arg(email));
    sql(QStringLiteral("UPDATE odberatelia SET nazov = '%1' WHERE ID = 50").arg(customer));
    sql(QStringLiteral("UPDATE faktury SET opravnenie = '%1'").arg(permit));
    const WholeWordCut permitOnBoth = cutOn("db_opravnenie", permit);
    const QString expected =
        text("Faktúru nemožno vytlačiť ani stránkovou zostavou, ani zostavou pre ihličkovú tlačiareň.\n\n"
             "Text \"%1...\" v poli \"Oprávnenie\" (faktúra) sa celý nevojde na faktúru tlačenú ani jednou zostavou: "
             "stránkovou zostavou sa dá vytlačiť najviac %2 z jeho 381 znakov (počet riadkov na faktúre: 3), "
             "zostavou pre ihličkovú tlačiareň najviac %3 znakov (počet riadkov na faktúre: 2). Skráťte ho, "
             "prosím, tam, kde je zadaný, a faktúru vytlačte znova.\n\n"
             "Text \"%4...\" v poli \"Názov\" (odberateľ) sa na faktúru tlačenú zostavou pre ihličkovú tlačiareň "
             "nevojde celý (počet riadkov na faktúre: 4). Vytlačiť sa dá najviac %5 z jeho 150 znakov. Stránková "
             "zostava faktúry ho vytlačí celý.\n\n"
             "Text \"%6\" v poli \"E-mail\" (užívateľ) sa na faktúru tlačenú zostavou pre ihličkovú tlačiareň "
             "nevojde celý (počet riadkov na faktúre: 1). Vytlačiť sa dá najviac %7 z jeho 43 znakov. Faktúra si "
             "ponecháva údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej už "
             "neprejaví.")
            .arg(permit.left(57))
            .arg(cutOn("db_opravnenie", permit, {false}).told)
            .arg(cutOn("db_opravnenie", permit, {true}).told)
            .arg(customer.left(57))
            .arg(cutOn("db_odberatel_nazov", customer, {true}).told)
            .arg(email)
            .arg(cutOn("db_email", email, {true}).told);
    const QString onCells =
        text("Faktúru nemožno vytlačiť ani stránkovou zostavou, ani zostavou pre ihličkovú tlačiareň.\n\n"
             "Text \"%1...\" v poli \"Názov\" (odberateľ) sa na faktúru tlačenú zostavou pre ihličkovú tlačiareň "
             "nevojde celý (počet riadkov na faktúre: 4). Vytlačiť sa dá najviac %2 z jeho 150 znakov. Faktúra si "
             "ponecháva údaje, s ktorými bola vystavená: text skrátený tam, kde je zadaný, sa na nej prejaví, až keď "
             "v nej znova vyberiete údaj \"odberateľ\" a faktúru uložíte.\n\n"
             "Text \"%3...\" v poli \"Oprávnenie\" (faktúra) sa na faktúru tlačenú zostavou pre ihličkovú "
             "tlačiareň nevojde celý (počet riadkov na faktúre: 2). Vytlačiť sa dá najviac %4 z jeho 381 znakov. "
             "Skráťte ho, prosím, tam, kde je zadaný, a faktúru vytlačte znova.")
            .arg(customer.left(57))
            .arg(cutOn("db_odberatel_nazov", customer, {true}).told)
            .arg(permit.left(57))
            .arg(cutOn("db_opravnenie", permit, {true}).told);
    for (const bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix ? "dot-matrix in use" : "page in use");
        const Refusal refused = refusedPrint(dotMatrix);
        EXPECT_EQ(refused.warning, dotMatrix ? onCells : expected);
        EXPECT_EQ(refused.selectionStart, permitOnBoth.selectionStart);
        EXPECT_EQ(refused.selected, permit.mid(permitOnBoth.selectionStart));
    }
}

// The question for the firm's texts a bill keeps, as the layout in use
// cuts them: each told with what prints of it up to its last whole word.
QString keptQuestion(bool dotMatrix, const QList<std::pair<QString, QString>> &fieldsAndTexts,
                     const std::function<int(const QString &)> &told)
{
    QStringList parts{text("Faktúra si ponecháva údaje firmy a užívateľa, s ktorými bola vystavená, a tieto texty z "
                           "nich sa celé nevojdú na faktúru tlačenú %1:")
                          .arg(text(dotMatrix ? "zostavou pre ihličkovú tlačiareň" : "stránkovou zostavou"))};
    for (const auto &[field, whole] : fieldsAndTexts) {
        const int n = told(whole);
        const QString leftOut = whole.mid(n).simplified();
        parts << text("Text \"%1\" v poli %2: vytlačí sa najviac %3 z jeho %4 znakov, po posledné celé slovo; "
                      "vynechá sa \"%5\".")
                     .arg(whole.left(57) + QStringLiteral("..."), field)
                     .arg(n)
                     .arg(whole.size())
                     .arg(leftOut.size() > 60 ? leftOut.left(57) + QStringLiteral("...") : leftOut);
    }
    parts << text("Text skrátený tam, kde je zadaný, sa na tejto faktúre už neprejaví. Chcete ju vytlačiť s textami "
                  "skrátenými takto? Uložené údaje sa tým nezmenia.");
    return parts.join(QStringLiteral("\n\n"));
}

// A bill whose firm's street (100 characters) neither layout prints whole
// is no dead end, as the bill keeps the firm it was issued with: on either
// layout in use one question names the street, its field, that the bill
// keeps it, and what prints of it up to its last whole word. No prints
// nothing; Yes prints the bill on the layout in use with the street cut
// there: its words up to the cut on paper, its last word not, nothing
// clipped or run together. The stored street stays whole.
TEST_F(StoredBillOnEitherLayout, AFirmTextNeitherLayoutPrintsIsCutAfterTheQuestion)
{
    const QString street = text(kIndustrialPark100);
    addFloorBill(false, kIndustrialPark100);
    for (const bool dotMatrix : {false, true}) {
        ASSERT_FALSE(test::FitOnPrintedBill("db_firma_ulica", street, app::BillLayoutFile(test::BillLayoutOf(dotMatrix))).whole);
        const int told = cutOn("db_firma_ulica", street, {dotMatrix}).told;
        for (const int answer : {platform::kIdNo, platform::kIdYes}) {
            SCOPED_TRACE(std::string(dotMatrix ? "dot-matrix" : "page") + (answer == platform::kIdYes ? ", yes" : ", no"));
            const QString file = path(QStringLiteral("cut-%1.%2").arg(answer).arg(dotMatrix ? "prn" : "pdf"));
            const QString question = printAnswering(dotMatrix, answer, [&](report::TrpReport &r) {
                EXPECT_EQ(r.DotMatrixReport(), dotMatrix);
                exportShown(r, dotMatrix, file);
                const QStringList faults = LayoutFaults(r);
                EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            });
            EXPECT_EQ(question,
                      keptQuestion(dotMatrix, {{text("\"Ulica\" (firma, ponecháva si ho faktúra)"), street}},
                                   [told](const QString &) { return told; }));
            if (answer != platform::kIdYes)
                continue;
            const QString paper = paperOf(dotMatrix, file);
            expectWords(paper, street.left(told), dotMatrix);
            // The words left out are not on paper (but where another text
            // of the bill has them), nor the separator after the last word
            // that prints.
            const QString others = text(kFloorFirm68) + text(kOwners123) + text(kCourtyard);
            for (const QString &word : wordsOf(street.mid(told))) {
                if (word.size() > 3 && !others.contains(word)) {
                    EXPECT_FALSE(paper.contains(word)) << word.toStdString() << "\n" << paper.toStdString();
                }
            }
            if (IsCutSeparator(street.at(told))) {
                const QString last = street.left(told).section(QLatin1Char(' '), -1) + street.at(told);
                EXPECT_FALSE(paper.contains(last)) << last.toStdString() << "\n" << paper.toStdString();
            }
        }
    }
    EXPECT_EQ(value("SELECT ulica FROM firma WHERE id = 1"), street);
}

// A firm PSČ the bill keeps, cut at its comma on the dot-matrix bill:
// the row "PSČ, Mesto" prints one comma before the town, not two, and
// the question tells the figure that prints.
TEST_F(StoredBillOnEitherLayout, APostcodeCutAtItsCommaLeavesNoCommaDoubled)
{
    const QString postcode = text("017 01, P.O.BOX 12, pobočka Považská Bystrica 1, Centrum");
    const QString town = text("Považská Bystrica");
    addFloorBill(true);
    sql(QStringLiteral("UPDATE firma SET psc = '%1', mesto = '%2' WHERE id = 1").arg(postcode, town));
    const QString file = path(QStringLiteral("comma.prn"));
    const QString question = printAnswering(true, platform::kIdYes, [&](report::TrpReport &r) {
        exportShown(r, true, file);
        const QStringList faults = LayoutFaults(r);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    });
    const QRegularExpressionMatch told =
        QRegularExpression(text("v poli \"PSČ\" \\(firma, ponecháva si ho faktúra\\): vytlačí sa najviac (\\d+) z "))
            .match(question);
    ASSERT_TRUE(told.hasMatch()) << question.toStdString();
    const int n = told.captured(1).toInt();
    EXPECT_EQ(postcode.left(n + 1), text("017 01, P.O.BOX 12,"));
    const QString paper = paperOf(true, file);
    EXPECT_FALSE(paper.contains(QStringLiteral(",,"))) << paper.toStdString();
    EXPECT_FALSE(paper.contains(QStringLiteral(", ,"))) << paper.toStdString();
    EXPECT_TRUE(paper.simplified().contains(report::TrpDMPMemoView::PrintedText(postcode.left(n) + QStringLiteral(","))))
        << paper.toStdString();
}

// Where the firm's street blocks both layouts and the customer's name,
// which the user can still change, blocks the dot-matrix layout in use
// too, the one question offers the page layout with the street cut: it
// names the customer's name on the dot-matrix bill with its advice
// first, then the street as the page bill cuts it; no refusal. No
// prints nothing, Yes the page bill. With the page layout in use, which
// the name fits, the question for the street alone (on that layout).
TEST_F(StoredBillOnEitherLayout, TextsTheUserCanChangeComeFirstInTheOfferOfTheOtherLayoutCut)
{
    addFloorBill(true, kIndustrialPark100);
    sql(QStringLiteral("UPDATE odberatelia SET nazov = '%1' WHERE ID = 50").arg(text(kCustomerName150)));
    const QString streetOnPage =
        text("\" v poli \"Ulica\" (firma, ponecháva si ho faktúra): vytlačí sa najviac %1 z jeho %2 znakov")
            .arg(cutOn("db_firma_ulica", text(kIndustrialPark100), {false}).told)
            .arg(text(kIndustrialPark100).size());
    for (const int answer : {platform::kIdNo, platform::kIdYes}) {
        SCOPED_TRACE(answer == platform::kIdYes ? "yes" : "no");
        bool dotMatrixShown = true;
        const QString question =
            printAnswering(true, answer, [&](report::TrpReport &r) { dotMatrixShown = r.DotMatrixReport(); });
        EXPECT_TRUE(question.startsWith(QStringLiteral("Text \"") + text(kCustomerName150).left(40)))
            << question.toStdString();
        for (const char *told : {"\" v poli \"Názov\" (odberateľ) sa na faktúru tlačenú zostavou pre ihličkovú "
                                 "tlačiareň nevojde celý",
                                 "prejaví, až keď v nej znova vyberiete údaj \"odberateľ\" a faktúru uložíte.",
                                 "Chcete túto faktúru vytlačiť stránkovou zostavou s textami skrátenými takto?"})
            EXPECT_TRUE(question.contains(text(told))) << told << "\n" << question.toStdString();
        EXPECT_TRUE(question.contains(streetOnPage)) << streetOnPage.toStdString() << "\n" << question.toStdString();
        for (const char *untold : {"Faktúru nemožno vytlačiť", "nemožno vytlačiť.", "\" v poli \"Ulica\" (firma) sa"})
            EXPECT_FALSE(question.contains(text(untold))) << untold << "\n" << question.toStdString();
        if (answer == platform::kIdYes) {
            EXPECT_FALSE(dotMatrixShown);
        }
    }

    const qsizetype boxesBefore = m_boxes.boxes().size();
    m_boxes.answerBox(platform::kIdNo);
    int shown = 0;
    printFloorBill(false, [&](report::TrpReport &) { ++shown; });
    const auto boxes = m_boxes.boxes();
    ASSERT_EQ(boxes.size() - boxesBefore, 1u);
    EXPECT_EQ(boxes.back().flags, services::kMbWarningYesNo);
    EXPECT_TRUE(boxes.back().text.contains(text("\" v poli \"Ulica\" (firma, ponecháva si ho faktúra)")))
        << boxes.back().text.toStdString();
    EXPECT_FALSE(boxes.back().text.contains(text("(odberateľ"))) << boxes.back().text.toStdString();
    EXPECT_EQ(shown, 0);
}

// The customer's town the dot-matrix bill cuts: the offer of the page
// layout says that a town shortened in the customers window shows on
// this bill once the customer is chosen again in it and it is saved.
// That holds: saved untouched, the bill keeps the customer it was issued
// with (and the offer comes again); with the customer picked again in
// its list, saving takes the live row, and the bill prints with no
// message, the shortened town on paper.
TEST_F(StoredBillOnEitherLayout, ACustomerPickedAgainPrintsAsShortenedInTheCustomersWindow)
{
    const QString town = text("Bratislava - mestská časť Karlova Ves"), shortTown = text("Bratislava - Karlova Ves");
    const QString chooseAgain =
        text("sa na nej prejaví, až keď v nej znova vyberiete údaj \"odberateľ\" a faktúru uložíte.");
    addFloorBill(true);
    sql(QStringLiteral("UPDATE odberatelia SET nazov = 'Knihárstvo Lipták, s. r. o.', psc = '841 04', mesto = '%1' "
                       "WHERE ID = 50").arg(town));
    const auto offerTold = [&]() {
        const qsizetype boxesBefore = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdNo);
        int shown = 0;
        printFloorBill(true, [&](report::TrpReport &) { ++shown; });
        EXPECT_EQ(shown, 0);
        const auto boxes = m_boxes.boxes();
        return boxes.size() > std::size_t(boxesBefore) ? boxes.back().text : QString();
    };
    ASSERT_TRUE(offerTold().contains(chooseAgain));
    // Saved in the customers window: a new row, the one the bill refers to retired.
    sql("UPDATE odberatelia SET existuje = 0 WHERE ID = 50");
    sql(QStringLiteral("INSERT INTO odberatelia (ID, nazov, ulica, psc, mesto, stat, ico, platcadph, zahranicny, "
                       "existuje) SELECT 51, nazov, ulica, psc, '%1', stat, ico, platcadph, zahranicny, 1 "
                       "FROM odberatelia WHERE ID = 50").arg(shortTown));
    const QString key = value("SELECT nazov || ' - ' || ico FROM odberatelia WHERE ID = 51");
    const auto saveBill = [&](bool pick) {
        app::TfFaktura &bill = editor();
        ASSERT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kFloorNumber), "2026", false));
        onModal("fFaktura", [&](QWidget &) {
            if (pick) {
                const int index = bill.cbOdberatel->findText(key);
                ASSERT_GE(index, 0);
                bill.cbOdberatel->setCurrentIndex(index);
                emit bill.cbOdberatel->activated(index);
                EXPECT_TRUE(bill.mOdberatel->toPlainText().contains(shortTown)) << bill.mOdberatel->toPlainText().toStdString();
            } else {
                bill.eInternaPoznamka->setText(QStringLiteral("bez zmeny odberateľa"));
            }
            EXPECT_TRUE(bill.bitSaveClick(false)) << shownTexts().join('\n').toStdString();
        });
        bill.ShowBill();
    };
    const QString customerOfBill = QStringLiteral("SELECT id_odberatel FROM faktury WHERE cislo = 'FA2600001' AND existuje = 1");
    saveBill(false);
    EXPECT_EQ(value(customerOfBill), "50");
    EXPECT_TRUE(offerTold().contains(chooseAgain));

    saveBill(true);
    EXPECT_EQ(value(customerOfBill), "51");
    const qsizetype boxesBefore = m_boxes.boxes().size();
    const QString prn = path("picked-again.prn");
    int shown = 0;
    printFloorBill(true, [&](report::TrpReport &r) {
        ++shown;
        exportShown(r, true, prn);
    });
    EXPECT_EQ(m_boxes.boxes().size(), boxesBefore) << shownTexts().join('\n').toStdString();
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(paperOf(true, prn).contains(shortTown)) << paperOf(true, prn).toStdString();
}

} // namespace
} // namespace bralvo::test
