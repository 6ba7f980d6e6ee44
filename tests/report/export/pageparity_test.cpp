// A page drawn by the preview (its raster path, DrawPage onto an image)
// and the same page exported to PDF and drawn by pdftoppm show the same
// things: one report per kind of object, prepared by the engine, each
// object looked for in both images where the prepared page puts it.
#include "pdftools.h"

#include "report/data/trpado.h"
#include "report/engine/trpengine.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpband.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trppictureview.h"
#include "report/model/trpreport.h"
#include "report/model/trpshapeview.h"
#include "report/model/trputils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

using namespace bralvo::report;
using namespace bralvo::report::testing;

namespace {

// Stored as BGR, this gives RGB (192, 240, 192). Every channel is above the 110 limit in dark(),
// so the shapes' fill is never counted as letters or lines.
constexpr int kPaleGreen = 0xC0F0C0;  // as the report stores colours (BGR)

// A picture whose left half is red and right half blue, in a format.
QByteArray twoColourPicture(const char *format)
{
    // Pixels 0 to 19 of each row are red and 20 to 39 are blue. These are the colours missing()
    // samples for with near(). Its tolerance of 70 per channel lets JPEG's lossy colours still
    // pass.
    QImage image(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, x < 20 ? qRgb(210, 20, 20) : qRgb(20, 30, 210));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format string, such as "BMP", "JPG" or "PNG", selects the image writer that QImage::save
    // uses for the bytes.
    image.save(&buffer, format);
    return bytes;
}

// Looks for libsqlite3odbc.so in the usual multiarch and distribution ODBC folders and returns the
// first one found. It returns an empty string when there is none, and the ODBC test then stops on
// its assertion.
QString sqliteOdbcDriver()
{
    for (const char *dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc",
                            "/usr/lib/odbc", "/usr/lib64/odbc"}) {
        const QString path = QString::fromLatin1(dir) + QStringLiteral("/libsqlite3odbc.so");
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

// A database file with one row holding a JPEG picture in a BLOB column.
QString blobDatabase(const QTemporaryDir &dir)
{
    // The file sits in the fixture's temporary folder, so each test gets a new database. A table
    // named Pictures holds the single row Id 1, whose Logo column is the JPEG form of the
    // two-colour picture.
    const QString path = dir.filePath(QStringLiteral("pictures.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "create table Pictures (Id integer primary key, Logo blob)", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "insert into Pictures (Id, Logo) values (1, ?)", -1, &st, nullptr);
    const QByteArray jpeg = twoColourPicture("JPG");
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so the local QByteArray may go
    // away after the bind.
    sqlite3_bind_blob(st, 1, jpeg.constData(), int(jpeg.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return path;
}

// What must show in both images inside one object of the prepared page.
enum class Look {
    Text,       // dark letters
    Underline,  // a line under the words, starting where they start
    StrikeOut,  // a line through the middle of the words
    Picture,    // red on the left, blue on the right
};

// An object named as on the designed report, looked up again by placeOf() on the prepared page,
// and the look that missing() must find inside it.
struct Expect {
    QString object;
    Look look;
};

// Each test gets a report with one page and one 700 by 400 title band. The test adds objects to
// that band, or to a master band below it, and then hands its expectations to check().
class Parity : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so that preparing, previewing and exporting
    // have the memo layout, the engine and the preview pages installed.
    static void SetUpTestSuite()
    {
        installMemoTextLayout();
        installReportEngine();
        installPreviewPages();
    }

    void SetUp() override
    {
        report = std::make_unique<TrpReport>(nullptr);
        report->EngineOptions()->SetNewSilentMode(simSilent);
        report->SetScriptLanguage(QStringLiteral("PascalScript"));
        page = new TrpReportPage(report.get());
        page->setName(QStringLiteral("Page1"));
        band = new TrpReportTitle(page);
        band->setName(QStringLiteral("Title"));
        // All the test objects fit inside this height. The lowest shape row starts at y 20 + 2 ×
        // 120 = 260 and ends at 360.
        band->SetBounds(0, 0, 700, 400);
    }

    // Arial at size 14 gives letters large enough to pass the 30-dark-pixel test. r is in the
    // parent band's coordinates.
    TrpMemoView *memo(TrpComponent *parent, const QString &name, const QString &text, QRectF r)
    {
        auto *m = new TrpMemoView(parent);
        m->setName(name);
        m->SetBounds(r.x(), r.y(), r.width(), r.height());
        m->SetText(text);
        m->Font()->setName(QStringLiteral("Arial"));
        m->Font()->setSize(14);
        return m;
    }

    TrpPictureView *picture(TrpComponent *parent, const QString &name, QRectF r)
    {
        auto *p = new TrpPictureView(parent);
        p->setName(name);
        p->SetBounds(r.x(), r.y(), r.width(), r.height());
        // The picture is stretched over the whole box, so the points at a quarter and three
        // quarters of its width fall in the red and blue halves.
        p->SetKeepAspectRatio(false);
        return p;
    }

    // A query of the pictures database through a connection string, and
    // a master band over it.
    TrpMasterData *dataBand(const QString &connection)
    {
        auto *data = new TrpDataPage(report.get());
        data->setName(QStringLiteral("Data"));
        auto *database = new TrpADODatabase(data);
        database->setName(QStringLiteral("Database1"));
        database->SetDatabaseName(connection);
        auto *query = new TrpADOQuery(data);
        query->setName(QStringLiteral("Query1"));
        query->SetDatabase(database);
        query->SetSQLText(QStringLiteral("select Id, Logo from Pictures"));
        auto *master = new TrpMasterData(page);
        master->setName(QStringLiteral("Master"));
        master->SetBounds(0, 420, 700, 200);
        master->SetDataSet(query);
        blobQuery = query;
        return master;
    }

    // ASSERT inside a helper only leaves the helper. For that reason check() looks at
    // HasFatalFailure() before going on.
    void prepare()
    {
        ASSERT_TRUE(report->PrepareReport()) << report->ErrorList().text().toStdString();
        ASSERT_GE(report->PreparedPages()->GetCount(), 1);
    }

    // Draws page 0 at scale 1 with no offset onto a white image of the page's size. Antialiasing
    // is off so that letter and line edges stay solid.
    QImage preview()
    {
        auto *pages = dynamic_cast<TrpPreviewPages *>(report->PreparedPages());
        const QPoint size = pages->GetPageSize(0);
        QImage image(size.x(), size.y(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        pages->DrawPage(0, painter, 1, 1, 0, 0);
        return image;
    }

    // Writes page.pdf into the test's temporary folder and requires qpdf to find no errors in it.
    // It then renders the first page with pdftoppm at the default resolution declared in
    // pdftools.h.
    QImage exported()
    {
        const QString file = dir.filePath(QStringLiteral("page.pdf"));
        TrpPDFExport filter;
        filter.SetShowDialog(false);
        filter.SetHTMLTags(true);
        filter.SetFileName(file);
        EXPECT_TRUE(report->PreparedPages()->Export(&filter));
        expectQpdfClean(file);
        return renderFirstPage(file);
    }

    // Where a prepared object lies on the page image.
    QRect placeOf(const QString &name)
    {
        TrpReportPage *prepared = report->PreparedPages()->GetPage(0);
        auto *view = prepared ? dynamic_cast<TrpView *>(prepared->FindObject(name)) : nullptr;
        if (!view)
            return {};
        const double left = prepared->LeftMargin() * kPixelsPerMm + view->AbsLeft();
        const double top = prepared->TopMargin() * kPixelsPerMm + view->AbsTop();
        return QRect(qRound(left), qRound(top), qRound(view->Width()), qRound(view->Height()));
    }

    void check(const std::vector<Expect> &expects);

    // A new folder per test, removed together with its files when the fixture is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<TrpReport> report;
    TrpReportPage *page = nullptr;
    TrpBand *band = nullptr;
    TrpADOQuery *blobQuery = nullptr;
};

// The blue frame colour 0xC00000 is BGR, so it is RGB (0, 0, 192). Its blue channel of 192 keeps
// it from being taken as dark.
bool dark(QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; }

// y stays -1 when no dark pixel was found.
struct Line {
    int y = -1;
    int start = 0;
    int length = 0;
};

// The longest run of dark pixels along one row inside r.
Line longestRun(const QImage &image, const QRect &r)
{
    Line best;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int run = 0;
        for (int x = r.left(); x <= r.right() + 1; ++x) {
            if (x <= r.right() && dark(image.pixel(x, y))) {
                ++run;
                continue;
            }
            if (run > best.length)
                best = {y, x - run, run};
            run = 0;
        }
    }
    return best;
}

// The box of dark pixels inside r, rows of the line left out.
QRect letters(const QImage &image, const QRect &r, const Line &line)
{
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if (qAbs(y - line.y) <= 2)
            continue;
        for (int x = r.left(); x <= r.right(); ++x)
            if (dark(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// Each channel must lie within 70 of the given value. For example, (180, 60, 40) is near red (210,
// 20, 20).
bool near(QRgb c, int r, int g, int b) { return qAbs(qRed(c) - r) < 70 && qAbs(qGreen(c) - g) < 70 && qAbs(qBlue(c) - b) < 70; }

// Empty when Image shows the look inside r, else what is missing.
QString missing(const QImage &image, const QRect &r, Look look)
{
    // Shrinking by one pixel on each side leaves out the object's own border. Clipping to the
    // image keeps pixel() inside bounds.
    const QRect inside = r.adjusted(1, 1, -1, -1).intersected(image.rect());
    if (inside.isEmpty())
        return QStringLiteral("the object is off the page");
    switch (look) {
    case Look::Text: {
        int ink = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ink += dark(image.pixel(x, y));
        // At least 30 dark pixels count as letters. A frame edge alone rarely reaches that inside
        // the shrunken box.
        return ink >= 30 ? QString() : QStringLiteral("no letters (%1 dark pixels)").arg(ink);
    }
    case Look::Underline:
    case Look::StrikeOut: {
        const Line line = longestRun(image, inside);
        const QRect words = letters(image, inside, line);
        if (words.isEmpty())
            return QStringLiteral("no letters");
        // The line must span at least 60% of the letters' width. For words 200 pixels wide that is
        // 200 × 6 / 10 = 120 pixels.
        if (line.length < words.width() * 6 / 10)
            return QStringLiteral("no line along the words (longest %1 of %2)").arg(line.length).arg(words.width());
        // The line must begin within 6 pixels of the first letter. The HTML memo is centred, so a
        // line drawn from the memo's left edge would fail here.
        if (qAbs(line.start - words.left()) > 6)
            return QStringLiteral("the line starts at %1, the words at %2").arg(line.start).arg(words.left());
        // at is how far down the letters' box the line lies. With letters from y 100, 20 high, and
        // a line at y 117, at is 0.85: an underline, but not a strike-out, which must lie between
        // 0.25 and 0.75.
        const double at = double(line.y - words.top()) / qMax(1, words.height());
        if (look == Look::Underline ? at < 0.75 : (at < 0.25 || at > 0.75))
            return QStringLiteral("the line is at %1 of the letters' height").arg(at);
        return QString();
    }
    case Look::Picture: {
        // The samples use r, not inside: mid-height, at a quarter and at three quarters of the
        // width.
        const QRgb left = image.pixel(r.left() + r.width() / 4, r.top() + r.height() / 2);
        const QRgb right = image.pixel(r.left() + r.width() * 3 / 4, r.top() + r.height() / 2);
        if (near(left, 210, 20, 20) && near(right, 20, 30, 210))
            return QString();
        return QStringLiteral("colours %1 and %2 instead of red and blue")
            .arg(QColor(left).name(), QColor(right).name());
    }
    }
    return QString();
}

// Both images must be the same size to within one pixel, because one set of object places is used
// for both. When BRALVO_SCREENSHOT_DIR is set, both images are saved there under the test's name
// for inspection.
void Parity::check(const std::vector<Expect> &expects)
{
    prepare();
    if (HasFatalFailure())
        return;
    const QImage screen = preview();
    const QImage pdf = exported();
    ASSERT_FALSE(pdf.isNull());
    EXPECT_NEAR(screen.width(), pdf.width(), 1);
    EXPECT_NEAR(screen.height(), pdf.height(), 1);
    const QString shots = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        screen.save(QDir(shots).filePath(name + QStringLiteral("-preview.png")));
        pdf.save(QDir(shots).filePath(name + QStringLiteral("-pdf.png")));
    }
    for (const Expect &e : expects) {
        const QRect r = placeOf(e.object);
        // An object missing from the prepared page stops the test, because missing() would have no
        // area to look in.
        ASSERT_FALSE(r.isEmpty()) << e.object.toStdString() << " is not on the prepared page";
        EXPECT_EQ(missing(screen, r, e.look).toStdString(), "") << e.object.toStdString() << " in the preview";
        EXPECT_EQ(missing(pdf, r, e.look).toStdString(), "") << e.object.toStdString() << " in the PDF";
    }
}

TEST_F(Parity, MemosAfterEveryKindOfShape)
{
    std::vector<Expect> expects;
    const TrpShapeKind kinds[] = {skRectangle, skRoundRectangle, skEllipse, skTriangle,
                                  skDiamond,   skDiagonal1,      skDiagonal2};
    int i = 0;
    for (TrpShapeKind kind : kinds) {
        // Three shapes per row, 230 apart, with rows 120 apart. For i = 4 this gives x = 20 + 230
        // = 250 and y = 20 + 120 = 140.
        const QRectF r(20 + (i % 3) * 230, 20 + (i / 3) * 120, 200, 100);
        auto *shape = new TrpShapeView(band);
        shape->setName(QStringLiteral("Shape%1").arg(i));
        shape->SetBounds(r.x(), r.y(), r.width(), r.height());
        shape->SetShape(kind);
        shape->SetColor(kPaleGreen);
        shape->Frame()->SetColor(0xC00000);  // blue: not taken for letters
        const QString name = QStringLiteral("AfterShape%1").arg(i);
        // Inset by 30 and 35, the memo is a 140 by 30 box in the middle of its shape. So the shape
        // must be drawn before the text and must not cover it.
        memo(band, name, QStringLiteral("Text after shape"), r.adjusted(30, 35, -30, -35));
        expects.push_back({name, Look::Text});
        ++i;
    }
    check(expects);
}

TEST_F(Parity, UnderlinedStruckOutAndHtmlUnderlinedText)
{
    auto *under = memo(band, QStringLiteral("Underlined"), QStringLiteral("Underlined words"), QRectF(40, 40, 300, 30));
    under->Font()->setStyle(bralvo::platform::fsUnderline);
    auto *struck = memo(band, QStringLiteral("StruckOut"), QStringLiteral("Struck out words"), QRectF(40, 100, 300, 30));
    struck->Font()->setStyle(bralvo::platform::fsStrikeOut);
    auto *html = memo(band, QStringLiteral("Html"), QStringLiteral("<u>Tagged words</u>"), QRectF(40, 160, 300, 30));
    html->SetAllowHTMLTags(true);
    // A line drawn from the memo's left edge would now start well before the words and fail the
    // 6-pixel check.
    html->SetHAlign(haCenter);  // words away from the memo's left edge
    check({{QStringLiteral("Underlined"), Look::Underline},
           {QStringLiteral("StruckOut"), Look::StrikeOut},
           {QStringLiteral("Html"), Look::Underline}});
}

TEST_F(Parity, PicturesOfEveryFormatGoThroughThePictureCache)
{
    const char *formats[] = {"BMP", "JPG", "PNG"};
    std::vector<Expect> expects;
    int i = 0;
    for (const char *format : formats) {
        const QString name = QStringLiteral("Picture%1").arg(QString::fromLatin1(format));
        TrpPictureView *p = picture(band, name, QRectF(40 + 160 * i++, 40, 120, 60));
        bralvo::platform::MemoryStream stream(twoColourPicture(format));
        // Each format is loaded from an in-memory stream. A non-zero result fails with the
        // format's name.
        ASSERT_EQ(p->LoadPictureFromStream(stream), 0) << format;
        expects.push_back({name, Look::Picture});
    }
    check(expects);
}

TEST_F(Parity, PictureFromASqliteBlob)
{
    // The connection string reaches SQLite directly through the query's database.
    TrpMasterData *master = dataBand(QStringLiteral("Provider=SQLite;Data Source=") + blobDatabase(dir));
    TrpPictureView *logo = picture(master, QStringLiteral("Logo"), QRectF(40, 20, 160, 80));
    logo->SetDataSet(blobQuery);
    logo->SetDataField(QStringLiteral("Logo"));
    check({{QStringLiteral("Logo"), Look::Picture}});
}

TEST_F(Parity, PictureFromTheSameBlobThroughOdbc)
{
    const QString driver = sqliteOdbcDriver();
    ASSERT_FALSE(driver.isEmpty()) << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    QFile ini(dir.filePath(QStringLiteral("odbcinst.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Defines the driver name "SQLite3 Parity" in an odbcinst.ini of the test's own. The
    // environment variables that follow point unixODBC to it and to an empty odbc.ini. Those
    // variables stay set for the rest of the process.
    ini.write("[SQLite3 Parity]\nDriver=" + driver.toUtf8() + "\n");
    ini.close();
    QFile(dir.filePath(QStringLiteral("odbc.ini"))).open(QIODevice::WriteOnly);
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("odbc.ini"))));
    TrpMasterData *master = dataBand(QStringLiteral("Provider=MSDASQL;Driver={SQLite3 Parity};Database=")
                                     + blobDatabase(dir));
    TrpPictureView *logo = picture(master, QStringLiteral("Logo"), QRectF(40, 20, 160, 80));
    logo->SetDataSet(blobQuery);
    logo->SetDataField(QStringLiteral("Logo"));
    check({{QStringLiteral("Logo"), Look::Picture}});
}

} // namespace
