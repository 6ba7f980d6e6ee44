// The editor's bill printed on a private cupsd: the job the server gets
// is the report's own PDF, a few tens of kilobytes with its text as text,
// and a print-to-PDF queue (cups-pdf) gives a file whose text can be
// searched for the bill's number and total.
#include "tests/app/billdocumentsfixture.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/report/export/pdftools.h"

#include "report/export/trppdfprintdocument.h"
#include "report/model/trpoptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace bralvo::test {
namespace {

using report::testing::pdftotext;

class BillJobs : public BillDocumentsFixture {
protected:
    static void SetUpTestSuite() { s_server = new CupsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        report::installPrintDocument();  // as the program's start-up does
        BillDocumentsFixture::SetUp();
    }
    // Prints the fixture bill from the editor on Queue; the amount due.
    QString printOn(const QString &queue)
    {
        QString due;
        printFromEditor([&](report::TrpReport &r) {
            prepare(r);
            r.EngineOptions()->SetNewSilentMode(report::simReThrow);
            r.PrintOptions()->SetShowDialog(false);
            r.PrintOptions()->SetPrinter(queue);
            EXPECT_TRUE(r.PreparedPages()->Print());
        }, &due);
        return due;
    }

    static CupsTestServer *s_server;
    QTemporaryDir m_dir;
};

CupsTestServer *BillJobs::s_server = nullptr;

// "669,50 Sk" as the words pdftotext gives back.
QString amount(const QString &due) { return due.section(u' ', 0, 0); }

TEST_F(BillJobs, ABillJobIsSmallAndItsTextCanBeFound)
{
    addFixtureBill(3);
    s_server->clearCaptured();
    const QString due = printOn(QStringLiteral("Capture"));
    ASSERT_FALSE(due.isEmpty());
    const auto jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_LT(jobs[0].bytes.size(), 100 * 1024);
    const QString sent = QDir(m_dir.path()).filePath(QStringLiteral("sent.pdf"));
    QFile f(sent);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jobs[0].bytes);
    f.close();
    const QString text = pdftotext(sent);
    EXPECT_TRUE(text.contains(QString::fromLatin1(kNumber))) << text.toStdString();
    EXPECT_TRUE(text.contains(amount(due))) << due.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(kCustomer))) << text.toStdString();

    printOn(QStringLiteral("PDF"));
    const QStringList files = s_server->pdfFiles(1);
    ASSERT_EQ(files.size(), 1);
    const QString queued = pdftotext(files.first());
    if (const QString shots = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QFile::copy(files.first(), QDir(shots).filePath(QStringLiteral("bill-from-cups-pdf.pdf")));
        QFile::copy(sent, QDir(shots).filePath(QStringLiteral("bill-job.pdf")));
    }
    EXPECT_TRUE(queued.contains(QString::fromLatin1(kNumber))) << queued.toStdString();
    EXPECT_TRUE(queued.contains(amount(due))) << due.toStdString() << "\n" << queued.toStdString();
}

} // namespace
} // namespace bralvo::test
