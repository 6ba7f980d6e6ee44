// Views: display formats, fill and frame drawing (pixel checks), the
// difference coding of frames, and TagStr/URL expansion.
#include "platform/regionalsettings.h"
#include "report/model/trpdataset.h"
#include "report/model/trpdisplayformat.h"
#include "report/model/trpshapeview.h"
#include "testreport.h"

#include <QDate>
#include <QGuiApplication>
#include <QPalette>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace bralvo;
using namespace bralvo::report;
using bralvo::report::testing::buildExample;
using bralvo::report::testing::quietReport;

namespace {

// Slovak settings with a dot as decimal and a comma as thousands separator, to test a system
// separator unlike the Slovak default.
platform::RegionalSettings dotSettings()
{
    platform::RegionalSettings s = platform::RegionalSettings::slovak();
    s.decimalSeparator = u'.';
    s.thousandSeparator = u',';
    return s;
}

// Whole days counted from the fixed day zero in this function, the number that Variant::fromDate
// takes for a date; a fraction would add a time of day.
double dayCount(const QDate &d)
{
    return QDate(1899, 12, 30).daysTo(d);
}

} // namespace

TEST(DisplayFormat, WorkedExamples)
{
    struct Case {
        const char *name;
        platform::Variant value;
        TrpFormatKind kind;
        QString formatStr, separator;
        bool dotSystem;
        QString expected;
    };
    // Worked rows: a set separator replaces the system one (1,50 on a dot system), an empty one
    // keeps it (1.50), and the pattern format with Slovak settings gives a space as thousands
    // separator. A boolean format lists the false text first, and a value that cannot be formatted
    // comes back as its own text.
    const Case cases[] = {
        {"null is empty", platform::Variant::null(), fkNumeric, "%2.2f", "", false, ""},
        {"text keeps the value text", platform::Variant(QStringLiteral("abc")), fkText, "", "", false, "abc"},
        {"printf float with comma", platform::Variant(1.5), fkNumeric, "%2.2f", ",", true, "1,50"},
        {"printf float keeps system separator", platform::Variant(1.5), fkNumeric, "%2.2f", "", true, "1.50"},
        {"integer format", platform::Variant(42.0), fkNumeric, "%d", "", false, "42"},
        {"float pattern", platform::Variant(1234.5), fkNumeric, "#,##0.00", "", false, "1 234,50"},
        {"separator equal to system's changes nothing", platform::Variant(2.25), fkNumeric, "%2.2f", ",", false, "2,25"},
        {"date", platform::Variant::fromDate(dayCount(QDate(2026, 12, 10))), fkDateTime, "dd.mm.yyyy", "", false,
         "10.12.2026"},
        {"time", platform::Variant::fromDate(0.75), fkDateTime, "hh:nn", "", false, "18:00"},
        {"boolean true", platform::Variant(true), fkBoolean, QStringLiteral("nie,áno"), "", false, QStringLiteral("áno")},
        {"boolean false", platform::Variant(false), fkBoolean, QStringLiteral("nie,áno"), "", false, "nie"},
        {"unformattable number gives the text", platform::Variant(QStringLiteral("x1")), fkNumeric, "%2.2f", "", false,
         "x1"},
        {"unformattable date gives the text", platform::Variant(QStringLiteral("zajtra")), fkDateTime, "dd.mm.yyyy", "",
         false, "zajtra"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TrpFormat f;
        f.SetKind(c.kind);
        f.SetFormatStr(c.formatStr);
        f.SetDecimalSeparator(c.separator);
        // Each row chooses the dot system or plain Slovak settings.
        const platform::RegionalSettings s = c.dotSystem ? dotSettings() : platform::RegionalSettings::slovak();
        EXPECT_EQ(FormatDisplayValue(c.value, f, s), c.expected);
    }
}

TEST(DisplayFormat, FloatPatternWithOwnSeparatorIgnoresTheLocale)
{
    platform::RegionalSettings swapped = platform::RegionalSettings::slovak();
    swapped.decimalSeparator = u'.';
    // Both separators are dots here, a system where the locale alone could not tell them apart.
    swapped.thousandSeparator = u'.';
    const platform::RegionalSettings systems[] = {platform::RegionalSettings::slovak(), dotSettings(), swapped};
    const struct {
        const char *pattern, *separator;
        double value;
        const char *expected;
    } cases[] = {
        {"#,##0.00", ",", 1234.5, "1 234,50"},
        {"###,###,##0.00", ",", 1234567.891, "1 234 567,89"},
        {"#,##0.00", ".", 1234.5, "1 234.50"},
        {"#,##0.00", ",", -0.5, "-0,50"},
        {"#0.0", ",", 2.26, "2,3"},
    };
    for (const platform::RegionalSettings &system : systems) {
        for (const auto &c : cases) {
            // The trace names pattern, separator and system decimal separator, since each row runs
            // three times.
            SCOPED_TRACE(std::string(c.pattern) + " " + c.separator + " system " +
                         QString(system.decimalSeparator).toStdString());
            TrpFormat f;
            f.SetKind(fkNumeric);
            f.SetFormatStr(QString::fromLatin1(c.pattern));
            f.SetDecimalSeparator(QString::fromLatin1(c.separator));
            EXPECT_EQ(FormatDisplayValue(platform::Variant(c.value), f, system), QString::fromLatin1(c.expected));
        }
    }
}

TEST(DisplayFormat, AssignCopiesAllThreeAndHighlightKeepsActive)
{
    TrpFormat a, b;
    a.SetKind(fkDateTime);
    a.SetFormatStr(QStringLiteral("dd.mm.yyyy"));
    a.SetDecimalSeparator(QStringLiteral(","));
    // assign copies all three: kind, format text and decimal separator.
    b.assign(a);
    EXPECT_EQ(b.Kind(), fkDateTime);
    EXPECT_EQ(b.FormatStr(), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(b.DecimalSeparator(), QStringLiteral(","));

    TrpHighlight h1, h2;
    // Highlight defaults: Arial 10 with font colour 255 and no fill colour.
    EXPECT_EQ(h1.Font()->name(), QStringLiteral("Arial"));
    EXPECT_EQ(h1.Font()->size(), 10);
    EXPECT_EQ(h1.Font()->color(), 255);
    EXPECT_EQ(h1.Color(), clNone);
    h1.SetActive(true);
    h1.SetColor(65280);
    h1.SetCondition(QStringLiteral("[x] > 1"));
    h2.assign(h1);
    // assign copies colour and condition but leaves Active as it was, so the copy is inactive.
    EXPECT_FALSE(h2.Active());
    EXPECT_EQ(h2.Color(), 65280);
    EXPECT_EQ(h2.Condition(), QStringLiteral("[x] > 1"));
}

// --- drawing

namespace {

struct Canvas {
    // A 40 by 40 white image; views are placed inside it by their bounds.
    QImage image{40, 40, QImage::Format_RGB32};
    Canvas() { image.fill(Qt::white); }
    // Masks off the alpha byte so pixels compare as plain 0xRRGGBB.
    QRgb at(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    bool white(int x, int y) const { return at(x, y) == 0xFFFFFF; }
    void draw(TrpView &v)
    {
        // The painter is ended when draw returns, so pixels are read only after painting is done.
        QPainter p(&image);
        v.Draw(p, 1, 1, 0, 0);
    }
};

// Expected pixels in 0xRRGGBB order; view colours are set in the reverse order, so 255 paints red.
constexpr QRgb kBlack = 0x000000, kRed = 0xFF0000;

// A shape view used as a plain view: TrpView::Draw is what is tested.
struct PlainView : TrpView {
    explicit PlainView(platform::Component *o) : TrpView(o) {}
};

} // namespace

TEST(ViewDrawing, NoColourNoFrameDrawsNothing)
{
    // No colour and no frame are the defaults.
    PlainView v(nullptr);
    v.SetBounds(10, 10, 10, 10);
    Canvas c;
    c.draw(v);
    // ASSERT stops at the first painted pixel rather than listing hundreds.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_TRUE(c.white(x, y)) << x << "," << y;
}

TEST(ViewDrawing, FillCoversXToX1Exclusive)
{
    PlainView v(nullptr);
    v.SetBounds(10, 10, 10, 10);
    v.SetColor(255); // red in Windows colour order
    Canvas c;
    c.draw(v);
    EXPECT_EQ(c.at(10, 10), kRed);
    // Bounds 10 to 20: the fill covers pixels 10 through 19 and leaves 20 white.
    EXPECT_EQ(c.at(19, 19), kRed);
    EXPECT_TRUE(c.white(20, 20));
    EXPECT_TRUE(c.white(9, 9));
}

// A system colour fills with the desktop's colour of that role, whatever
// the scheme: here one where every role has a colour of its own.
TEST(ViewDrawing, SystemColoursFillWithTheDesktopsColours)
{
    // The application palette is global, so it is saved here and put back at the end; EXPECT
    // failures do not return early, so the restore always runs.
    const QPalette saved = QGuiApplication::palette();
    QPalette scheme = saved;
    const std::pair<int, QPalette::ColorRole> cases[] = {
        {0x05, QPalette::Base},       {0x08, QPalette::Text},        {0x0D, QPalette::Highlight},
        {0x0E, QPalette::HighlightedText}, {0x0F, QPalette::Button}, {0x10, QPalette::Dark},
        {0x12, QPalette::ButtonText}, {0x14, QPalette::Light},       {0x15, QPalette::Shadow},
        {0x16, QPalette::Midlight},   {0x17, QPalette::ToolTipText}, {0x18, QPalette::ToolTipBase},
        {0x1A, QPalette::Link},       {0x04, QPalette::Window}};
    int shade = 0;
    for (const auto &[index, role] : cases)
        scheme.setColor(QPalette::Active, role, QColor(10 + 15 * shade++, 200, 90));
    QGuiApplication::setPalette(scheme);
    for (const auto &[index, role] : cases) {
        SCOPED_TRACE(index);
        PlainView v(nullptr);
        v.SetBounds(10, 10, 10, 10);
        // A colour with the top byte set and the index in the low byte selects the palette role
        // from the table.
        v.SetColor(int(0xFF000000u | unsigned(index)));
        Canvas c;
        c.draw(v);
        // Checked in the fill, away from the edges.
        EXPECT_EQ(c.at(12, 12), scheme.color(QPalette::Active, role).rgb() & 0xFFFFFF);
    }
    QGuiApplication::setPalette(saved);
}

TEST(ViewDrawing, SingleFrameOnAllSides)
{
    PlainView v(nullptr);
    v.SetBounds(10, 10, 10, 10);
    v.Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
    Canvas c;
    c.draw(v);
    struct P { int x, y; bool black; };
    // A width-1 frame is drawn on the pixels at x 10 and 20 and y 10 and 20, so the right and
    // bottom sides fall one pixel outside the fill, while the interior and everything beyond stay
    // white.
    for (const P &p : {P{10, 10, true}, P{10, 19, true}, P{20, 10, true}, P{20, 19, true}, P{19, 10, true},
                       P{10, 20, true}, P{20, 20, true}, P{15, 15, false}, P{21, 15, false}, P{15, 21, false},
                       P{9, 15, false}}) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(c.at(p.x, p.y) == kBlack, p.black);
    }
}

TEST(ViewDrawing, FrameThinnerThanAPixelDrawsLikeWidthOne)
{
    for (const TrpFrameStyle style : {fsSolid, fsDouble}) {
        // The reference uses the default width, drawn for each style.
        PlainView reference(nullptr);
        reference.SetBounds(10, 10, 10, 10);
        reference.Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
        reference.Frame()->SetStyle(style);
        Canvas expected;
        expected.draw(reference);
        for (const double width : {0.2, 0.5}) {
            SCOPED_TRACE(::testing::Message() << "style " << int(style) << " width " << width);
            PlainView v(nullptr);
            v.SetBounds(10, 10, 10, 10);
            v.Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
            v.Frame()->SetStyle(style);
            v.Frame()->SetWidth(width);
            Canvas c;
            c.draw(v);
            // Widths of 0.2 and 0.5 must give exactly the same image as the default width.
            EXPECT_TRUE(c.image == expected.image);
            if (style == fsSolid) {
                EXPECT_EQ(c.at(20, 20), kBlack); // the bottom side's extra pixel
            }
        }
    }
}

TEST(ViewDrawing, LeftSideOfWidthTwoStartsOnePixelHigher)
{
    PlainView v(nullptr);
    v.SetBounds(10, 10, 10, 10);
    v.Frame()->SetTyp(ftLeft);
    v.Frame()->SetWidth(2);
    Canvas c;
    c.draw(v);
    // A 2-pixel left side covers x 9 and 10 and begins at y 9, one row above the view.
    EXPECT_EQ(c.at(9, 9), kBlack);
    EXPECT_EQ(c.at(10, 9), kBlack);
    EXPECT_EQ(c.at(10, 19), kBlack);
    EXPECT_TRUE(c.white(11, 15));
    // Nothing is drawn right of the side or above its top.
    EXPECT_TRUE(c.white(10, 8));
}

TEST(ViewDrawing, DoubleFrameOuterStrokesMeetInnerStopShort)
{
    PlainView v(nullptr);
    v.SetBounds(10, 10, 10, 10);
    v.Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
    v.Frame()->SetStyle(fsDouble);
    Canvas c;
    c.draw(v);
    EXPECT_EQ(c.at(9, 9), kBlack);   // outer left and top meet
    EXPECT_EQ(c.at(9, 15), kBlack);  // outer left
    EXPECT_EQ(c.at(11, 15), kBlack); // inner left
    EXPECT_TRUE(c.white(10, 15));    // the edge: no view colour
    EXPECT_EQ(c.at(11, 11), kBlack); // inner corner
    EXPECT_TRUE(c.white(11, 10));    // inner strokes stop w short
    EXPECT_EQ(c.at(21, 20), kBlack); // outer right, lengthened by w
    EXPECT_EQ(c.at(20, 21), kBlack); // outer bottom, lengthened by w
}

TEST(ViewDrawing, DropShadowShrinksFillAndDrawsShadow)
{
    PlainView v(nullptr);
    // A 20 by 20 red view with a drop shadow.
    v.SetBounds(10, 10, 20, 20);
    v.SetColor(255);
    v.Frame()->SetDropShadow(true);
    Canvas c;
    c.draw(v);
    // The shadow takes 4 pixels off the view's width and height, so the pixel rectangle is 16 by
    // 16.
    EXPECT_EQ(v.PixelRect(), QRect(10, 10, 16, 16));
    // The fill covers the shrunk rectangle, 10 through 25.
    EXPECT_EQ(c.at(25, 25), kRed);
    EXPECT_EQ(c.at(27, 20), kBlack);  // right shadow
    EXPECT_EQ(c.at(20, 27), kBlack);  // bottom shadow
    EXPECT_TRUE(c.white(27, 12));     // the shadow starts 4 below the top
    EXPECT_TRUE(c.white(12, 27));
}

TEST(ViewDrawing, HatchUsesFrameColour)
{
    PlainView v(nullptr);
    v.SetBounds(10, 10, 16, 16);
    v.SetBrushStyle(bsHorizontal);
    // 16711680 in the view's colour order is blue, read back below as 0x0000FF.
    v.Frame()->SetColor(16711680); // blue
    Canvas c;
    {
        QPainter p(&c.image);
        // Pen switched off before Draw, so the blue lines can only come from the hatch brush drawn
        // in the frame colour.
        p.setPen(Qt::NoPen);
        v.Draw(p, 1, 1, 0, 0);
    }
    int blue = 0;
    for (int y = 10; y < 26; ++y)
        for (int x = 10; x < 26; ++x)
            blue += c.at(x, y) == 0x0000FF;
    EXPECT_GT(blue, 0);
    // Outside the view stays white.
    EXPECT_TRUE(c.white(5, 5));
}

// --- difference coding

TEST(ViewDiff, FrameWideColourWrittenOnceLinesFollowIt)
{
    TrpShapeView def(nullptr), v(nullptr);
    v.Frame()->LeftLine()->SetColor(255);
    // The frame-wide colour equals the left line's colour.
    v.Frame()->SetColor(255);
    const QString d = v.Diff(def);
    EXPECT_TRUE(d.contains(QStringLiteral(" Frame.Color=\"255\""))) << d.toStdString();
    // A line whose colour follows the frame-wide colour gets no attribute of its own.
    EXPECT_FALSE(d.contains(QStringLiteral("LeftLine"))) << d.toStdString();
}

TEST(ViewDiff, LineOwnValuesAndOrder)
{
    TrpShapeView def(nullptr), v(nullptr);
    v.Frame()->LeftLine()->SetColor(255);
    // Left and top give Frame.Typ 5.
    v.Frame()->SetTyp(ftLeft | ftTop);
    v.SetColor(65535);
    v.SetTagStr(QStringLiteral("a\"b"));
    v.SetPrintable(false);
    const QString d = v.Diff(def);
    // The five attributes must appear in this order: view colour, frame type, the line's own
    // colour, Printable, then TagStr with its quote escaped.
    const qsizetype color = d.indexOf(QStringLiteral(" Color=\"65535\""));
    const qsizetype typ = d.indexOf(QStringLiteral(" Frame.Typ=\"5\""));
    const qsizetype line = d.indexOf(QStringLiteral(" Frame.LeftLine.Color=\"255\""));
    const qsizetype printable = d.indexOf(QStringLiteral(" Printable=\"0\""));
    const qsizetype tag = d.indexOf(QStringLiteral(" TagStr=\"a&#34;b\""));
    EXPECT_GE(color, 0);
    EXPECT_LT(color, typ);
    EXPECT_LT(typ, line);
    EXPECT_LT(line, printable);
    EXPECT_LT(printable, tag);
}

TEST(ViewOutput, TagStrExpandedDuringOutputAndRestoredAfter)
{
    auto report = quietReport();
    buildExample(*report);
    // Values come through the host's value event; an inserted value that
    // looks bracketed is not expanded again.
    report->OnGetValue = [](const QString &name, platform::Variant &value) {
        // A number for suma, and for strana a text that looks like the suma expression.
        if (name == u"suma")
            value = platform::Variant(3);
        else if (name == u"strana")
            value = platform::Variant(QStringLiteral("[suma]"));
    };
    auto *band = report->FindObject(QStringLiteral("Band1"));
    auto *v = new TrpShapeView(band);
    v->SetTagStr(QStringLiteral("sum [suma] and [strana]"));
    v->SetURL(QStringLiteral("@[suma]"));
    // BeforePrint comes before GetData, so AfterPrint can put back both templates.
    v->BeforePrint();
    v->GetData();
    // suma expands to 3; strana's text "[suma]" is inserted as it is and not expanded again.
    EXPECT_EQ(v->TagStr(), QStringLiteral("sum 3 and [suma]"));
    EXPECT_EQ(v->URL(), QStringLiteral("@3"));
    v->AfterPrint();
    // AfterPrint restores both TagStr and URL to their templates.
    EXPECT_EQ(v->TagStr(), QStringLiteral("sum [suma] and [strana]"));
    EXPECT_EQ(v->URL(), QStringLiteral("@[suma]"));
}

TEST(ViewOutput, DataSetLinkClearedWhenDatasetDestroyed)
{
    auto report = quietReport();
    buildExample(*report);
    auto *ds = new TrpUserDataSet(report->FindObject(QStringLiteral("Data")));
    ds->SetUserName(QStringLiteral("Polozky"));
    TrpShapeView v(nullptr);
    v.SetDataSet(ds);
    v.SetDataField(QStringLiteral("cena"));
    // A data set and a field name together make the view a data field.
    EXPECT_TRUE(v.IsDataField());
    EXPECT_EQ(v.DataSetName(), QStringLiteral("Polozky"));
    delete ds;
    // Deleting the data set clears the view's link, and the view is no longer a data field.
    EXPECT_EQ(v.DataSet(), nullptr);
    EXPECT_FALSE(v.IsDataField());
}

TEST(ViewDrawing, DashedFrameGapsShowViewColour)
{
    PlainView v(nullptr);
    v.SetBounds(2, 10, 30, 10);
    v.SetColor(255);
    // Only a top side, dashed, over a red fill.
    v.Frame()->SetTyp(ftTop);
    v.Frame()->SetStyle(fsDash);
    Canvas c;
    c.draw(v);
    int black = 0, red = 0;
    for (int x = 2; x < 32; ++x) {
        black += c.at(x, 10) == kBlack;
        red += c.at(x, 10) == kRed;
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(red, 0);
    // Along the top row, from x 2 to 31, each pixel is either a black dash or the red fill showing
    // through a gap, and both occur.
    EXPECT_EQ(black + red, 30);
}
