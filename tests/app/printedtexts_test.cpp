// Typed texts that the bill prints in boxes of their own: the editor
// refuses one its box cannot show and stores the longest that fits,
// which then prints whole on the page (pdftotext) and on the dot-matrix
// printer (its file); a text stored too long before is refused at
// printing, on either layout, and no preview is shown.
#include "tests/app/billdocumentsfixture.h"
#include "tests/report/export/pdftools.h"

#include "app/printedboxes.h"
#include "report/export/trpdmpexport.h"
#include "report/model/trppage.h"
#include "services/settings.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace bralvo::test {
namespace {

// A register entry and a trade licence: 190 characters, four rows in
// the page bill's box and three on the dot-matrix bill, where each box
// has two.
const char *const kLongAuthorisation =
    "Zapísaná v Obchodnom registri Okresného súdu Bratislava I, oddiel Sro, vložka č. 12345/B. Živnostenské "
    "oprávnenie vydal Okresný úrad Senec, odbor živnostenského podnikania, č. ŽO-2015/01234.";

class PrintedTexts : public ExportedPdfFixture {
protected:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Opens the stored bill, puts text into its trade-permit field and
    // saves; whether the save went through.
    bool saveAuthorisation(const QString &text)
    {
        app::TfFaktura &bill = editor();
        EXPECT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kNumber), "2009", m_advance));
        bool saved = false;
        onModal("fFaktura", [&](QWidget &) {
            bill.eOpravnenie->setText(text);
            if (!app::FitOnPrintedBill(QStringLiteral("db_opravnenie"), text).whole)
                m_boxes.answerBox(platform::kIdOk);  // the refusal
            saved = bill.bitSaveClick(false);
            if (saved)
                return;
            EXPECT_EQ(bill.focusWidget(), bill.eOpravnenie);
            m_boxes.answerBox(platform::kIdYes);  // close the changed bill
            bill.reject();
        });
        bill.ShowBill();
        return saved;
    }
    QString storedAuthorisation() const { return value("SELECT opravnenie FROM faktury WHERE cislo = 'FA0900001'"); }

    // The printed text of the editor's bill on the chosen layout: the
    // PDF's text, or the dot-matrix printer's file.
    QString printed(bool dotMatrix)
    {
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        const QString file = path(dotMatrix ? "bill.prn" : "bill.pdf");
        printFromEditor([&](report::TrpReport &r) {
            prepare(r);
            if (!dotMatrix)
                return exportPdf(r, file);
            report::TrpDotMatrixExport *filter = report::CurrentDotMatrixExport();
            ASSERT_NE(filter, nullptr);
            filter->SetEscModel(1);
            filter->SetShowDialog(false);
            filter->SetShowProgress(false);
            filter->SetSaveToFile(true);
            filter->SetFileName(file);
            ASSERT_TRUE(r.PreparedPages()->Export(filter)) << r.ErrorList().text().toStdString();
        });
        if (!dotMatrix)
            return report::testing::pdftotext(file);
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return QStringDecoder("IBM852")(in.readAll());
    }

    QTemporaryDir m_dir;
};

TEST_F(PrintedTexts, TheEditorRefusesATradePermitItsBoxCannotShowAndTheLongestThatFitsPrintsWhole)
{
    addFixtureBill(1);
    const QString tooLong = QString::fromUtf8(kLongAuthorisation);
    ASSERT_EQ(tooLong.size(), 190);
    const app::BoxFit fit = app::FitOnPrintedBill(QStringLiteral("db_opravnenie"), tooLong);
    ASSERT_FALSE(fit.whole);
    EXPECT_EQ(fit.rows, 2);
    ASSERT_GT(fit.characters, 60);
    ASSERT_LT(fit.characters, 190);

    const QString before = storedAuthorisation();
    EXPECT_FALSE(saveAuthorisation(tooLong));
    EXPECT_EQ(storedAuthorisation(), before);
    ASSERT_GE(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts()[shownTexts().size() - 2],
              QString::fromUtf8("Text v poli \"Oprávnenie\" sa na faktúru nevojde celý (počet riadkov na faktúre: 2). "
                                "Vytlačiť sa dá najviac %1 z jeho 190 znakov. Skráťte ho, prosím.")
                  .arg(fit.characters));

    // The longest start the field takes: every word of it on paper, on
    // both layouts.
    const QString longest = tooLong.left(fit.characters);
    ASSERT_TRUE(saveAuthorisation(longest)) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(storedAuthorisation(), longest);
    for (const bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix ? "dot-matrix" : "page");
        const QString paper = printed(dotMatrix).simplified();
        for (const QString &word : longest.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(paper.contains(word)) << word.toStdString() << "\n" << paper.toStdString();
    }
}

// Texts stored before their fields refused long ones: the bill's own
// trade-permit line and the firm's name. Printing tells which text and
// how much of it fits, and shows no preview, on either layout.
TEST_F(PrintedTexts, PrintingRefusesAStoredTextItsBoxCannotShow)
{
    const struct {
        const char *update;
        const char *shownStart;
    } cases[] = {
        {"UPDATE faktury SET opravnenie = '%1'", "Faktúru nemožno vytlačiť: text \"Zapísaná v Obchodnom registri"},
        {"UPDATE firma SET nazov = 'Stolárstvo a tesárstvo Šimon a synovia, spol. s r. o., Senec - %1'",
         "Faktúru nemožno vytlačiť: text \"Stolárstvo a tesárstvo Šimon a synovia"},
    };
    addFixtureBill(1);
    for (const auto &c : cases) {
        sql(QString::fromUtf8(c.update).arg(QString::fromUtf8(kLongAuthorisation)));
        for (const bool dotMatrix : {false, true}) {
            SCOPED_TRACE(std::string(c.update) + (dotMatrix ? ", dot-matrix" : ", page"));
            services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
            int shown = 0;
            m_boxes.answerBox(platform::kIdOk);
            printFromEditor([&](report::TrpReport &) { ++shown; });
            EXPECT_EQ(shown, 0);
            ASSERT_FALSE(shownTexts().isEmpty());
            EXPECT_TRUE(shownTexts().last().startsWith(QString::fromUtf8(c.shownStart)))
                << shownTexts().last().toStdString();
            EXPECT_TRUE(shownTexts().last().contains(QString::fromUtf8("Skráťte ho, prosím, tam, kde je zadaný")));
        }
        sql("UPDATE faktury SET opravnenie = ''");
        sql(QString::fromUtf8("UPDATE firma SET nazov = 'Stolárstvo Šimon s.r.o.'"));
    }
    // With the texts short again the bill prints.
    int shown = 0;
    printFromEditor([&](report::TrpReport &) { ++shown; });
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace bralvo::test
