// Memo view: output text (expressions, formats, zero hiding, repeat
// suppression, highlight), text rectangle and gaps, splitting hooks and
// the memo's saved properties in report XML.
#include "testreport.h"

#include "report/model/trpframe.h"
#include "report/model/trplineview.h"
#include "report/model/trpstyles.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace bralvo::report;
using namespace bralvo::report::testing;
using bralvo::platform::Variant;

namespace {

// A report whose names come from the value event, with one memo on a band.
struct MemoFixture : ::testing::Test {
    // The fixture object is created anew for each test, so the report, the memo pointer and the
    // value map start fresh every time.
    std::unique_ptr<TrpReport> report = quietReport();
    // Looked up by name in SetUp and static_cast without a check, so the example report must hold
    // an object named Memo1 that is a TrpMemoView.
    TrpMemoView *memo = nullptr;
    // The names the value event answers; a name not in this map leaves the variant as the caller
    // passed it.
    QMap<QString, Variant> values;

    void SetUp() override
    {
        // The example report has to be built before FindObject, since Memo1 only exists after
        // buildExample.
        buildExample(*report);
        memo = static_cast<TrpMemoView *>(report->FindObject(QStringLiteral("Memo1")));
        values[QStringLiteral("nazov")] = Variant(QStringLiteral("Stôl"));
        // A plain number: only an inline date format in the expression turns it into a date text,
        // as in the first expansion case.
        values[QStringLiteral("datum")] = Variant(46000.0);
        values[QStringLiteral("nula")] = Variant(0);
        // Zero as a double, next to the integer zero above, so zero hiding is checked for both
        // number kinds.
        values[QStringLiteral("nulaf")] = Variant(0.0);
        // The digit zero as a string, which zero hiding must leave visible.
        values[QStringLiteral("nulas")] = Variant(QStringLiteral("0"));
        // A value whose text looks like an expression, to show that an inserted value is not
        // expanded a second time.
        values[QStringLiteral("zatvorka")] = Variant(QStringLiteral("[nazov]"));
        values[QStringLiteral("cena")] = Variant(1234.5);
        values[QStringLiteral("ano")] = Variant(true);
        values[QStringLiteral("nie")] = Variant(false);
        // The lambda captures the fixture, so tests may change the values map after SetUp and the
        // event sees the change.
        report->OnGetValue = [this](const QString &name, Variant &v) {
            if (values.contains(name))
                v = values.value(name);
        };
    }

    // Sets the template text and runs GetData, which writes the expanded result back into Text().
    // No AfterPrint follows, and state such as the last printed text for repeat suppression
    // carries over from one call to the next.
    QString output(const QString &text)
    {
        memo->SetText(text);
        memo->GetData();
        return memo->Text();
    }
};

} // namespace

TEST_F(MemoFixture, ExpressionsExpandWithInlineFormats)
{
    struct Case {
        QString text;
        QString expected;
    };
    // Worked kinds: "#dd.mm.yyyy" is kind d with format "d.mm.yyyy", giving 9 without a leading
    // zero, while "#ddd.mm.yyyy" is kind d with "dd.mm.yyyy", giving 09. "#n%2.2f" is kind n with
    // "%2.2f", giving 1234.50. The TotalPages and CopyName markers are not values: GetData leaves
    // them for drawing, and the CopyName marker comes out spelled "[CopyName#]".
    const Case cases[] = {
        // the first letter after " #" is the kind, the rest the format text
        {QStringLiteral("[nazov] od [datum #dd.mm.yyyy]"), QStringLiteral("Stôl od 9.12.2025")},
        {QStringLiteral("[datum #ddd.mm.yyyy]"), QStringLiteral("09.12.2025")},
        {QStringLiteral("Cena: [cena #n%2.2f]"), QStringLiteral("Cena: 1234.50")},
        {QStringLiteral("[zatvorka]!"), QStringLiteral("[nazov]!")},  // a value is not expanded again
        {QStringLiteral("bez zátvoriek"), QStringLiteral("bez zátvoriek")},
        {QStringLiteral("[TotalPages#] / [copyname#]"), QStringLiteral("[TotalPages#] / [CopyName#]")},
        {QStringLiteral("a\r\n[nazov]"), QStringLiteral("a\r\nStôl")},
    };
    // The template text goes into each failure message, so a failing row can be told apart from
    // the others.
    for (const Case &c : cases)
        EXPECT_EQ(output(c.text), c.expected) << c.text.toStdString();
}

TEST_F(MemoFixture, NumericFormatTakesLastSeparatorAsDecimalSeparator)
{
    // In "%2,2f" the comma is taken as the decimal separator, so 1234.5 prints with two decimals
    // as 1234,50 whatever the system separator is.
    EXPECT_EQ(output(QStringLiteral("[cena #n%2,2f]")), QStringLiteral("1234,50"));
}

TEST_F(MemoFixture, OtherDelimitersLeaveSquareBracketsAsText)
{
    // The opening and closing delimiters are given as one string split at the comma, here "<%" and
    // "%>". The default is "[,]", as the defaults test shows.
    memo->SetExpressionDelimiters(QStringLiteral("<%,%>"));
    EXPECT_EQ(output(QStringLiteral("[nazov] <%nazov%>")), QStringLiteral("[nazov] Stôl"));
}

TEST_F(MemoFixture, AllowExpressionsOffKeepsText)
{
    // With expressions off, GetData copies the template unchanged.
    memo->SetAllowExpressions(false);
    EXPECT_EQ(output(QStringLiteral("[nazov]")), QStringLiteral("[nazov]"));
}

TEST_F(MemoFixture, UnterminatedBracketStaysText)
{
    // The complete first expression expands; an opening delimiter with no closing one stays as
    // literal text up to the end.
    EXPECT_EQ(output(QStringLiteral("[nazov] a [nazov")), QStringLiteral("Stôl a [nazov"));
    memo->SetExpressionDelimiters(QStringLiteral("<%,%>"));
    // The same rule holds for two-character delimiters.
    EXPECT_EQ(output(QStringLiteral("<%nazov%> <%nazov")), QStringLiteral("Stôl <%nazov"));
}

TEST_F(MemoFixture, HideZerosHidesNumbersNotStrings)
{
    // Hiding zeros works on the value's type: integer and float zeros give an empty text, a string
    // "0" is kept.
    memo->SetHideZeros(true);
    EXPECT_EQ(output(QStringLiteral("[nula]")), QString());
    EXPECT_EQ(output(QStringLiteral("[nulaf]")), QString());
    EXPECT_EQ(output(QStringLiteral("[nulas]")), QStringLiteral("0"));
    // Switched off, the same integer zero prints as 0.
    memo->SetHideZeros(false);
    EXPECT_EQ(output(QStringLiteral("[nula]")), QStringLiteral("0"));
}

TEST_F(MemoFixture, SuppressRepeatedEmptiesRepeatsUntilReset)
{
    // With suppression on, a text equal to the last one printed comes out empty.
    memo->SetSuppressRepeated(true);
    EXPECT_EQ(output(QStringLiteral("A")), QStringLiteral("A"));
    // A repeat of the previous text A: suppressed.
    EXPECT_EQ(output(QStringLiteral("A")), QString());
    // B differs from the last text, so it prints and becomes the new last text.
    EXPECT_EQ(output(QStringLiteral("B")), QStringLiteral("B"));
    // ResetSuppress forgets the last text, so an immediate B prints again.
    memo->ResetSuppress();
    EXPECT_EQ(output(QStringLiteral("B")), QStringLiteral("B"));
}

TEST_F(MemoFixture, HighlightFollowsCondition)
{
    // The condition is evaluated through the value event at GetData: "ano" gives true, so the
    // highlight becomes active.
    memo->Highlight()->SetCondition(QStringLiteral("ano"));
    output(QStringLiteral("x"));
    EXPECT_TRUE(memo->Highlight()->Active());
    memo->Highlight()->SetCondition(QStringLiteral("nie"));
    output(QStringLiteral("x"));
    EXPECT_FALSE(memo->Highlight()->Active());
    // An empty condition makes GetData switch the highlight off even though it was set active by
    // hand just before.
    memo->Highlight()->SetCondition(QString());
    memo->Highlight()->SetActive(true);
    output(QStringLiteral("x"));
    EXPECT_FALSE(memo->Highlight()->Active());
}

TEST_F(MemoFixture, AfterPrintRestoresTemplateText)
{
    memo->SetText(QStringLiteral("[nazov]"));
    // BeforePrint comes first, as in a print pass, so that AfterPrint can put back the template
    // that GetData overwrote with its expansion.
    memo->BeforePrint();
    memo->GetData();
    EXPECT_EQ(memo->Text(), QStringLiteral("Stôl"));
    memo->AfterPrint();
    EXPECT_EQ(memo->Text(), QStringLiteral("[nazov]"));
}

TEST_F(MemoFixture, StyleGivesColorFontAndFrame)
{
    // The style is added to the report's style list; the memo finds it by name.
    TrpStyleItem *s = report->Styles()->Add();
    s->SetName(QStringLiteral("Nadpis"));
    s->SetColor(0x00FF00);
    s->Frame()->SetTyp(ftLeft | ftTop);
    // The name is given in a different case from the style's own name and still matches.
    memo->SetStyle(QStringLiteral("nadpis"));
    EXPECT_EQ(memo->Color(), 0x00FF00);
    EXPECT_EQ(memo->Frame()->Typ(), ftLeft | ftTop);
    // Applying the style also switches the memo off its parent's font.
    EXPECT_FALSE(memo->ParentFont());
}

TEST_F(MemoFixture, FlowToClearedWhenTargetDestroyed)
{
    // A second memo on the same parent to serve as the flow target.
    auto *other = new TrpMemoView(memo->Parent());
    memo->SetFlowTo(other);
    EXPECT_EQ(memo->FlowTo(), other);
    // Destroying the target clears the link, so FlowTo never points at a deleted memo here.
    delete other;
    EXPECT_EQ(memo->FlowTo(), nullptr);
}

TEST(MemoView, DefaultsAndRotation)
{
    TrpMemoView m(nullptr);
    EXPECT_TRUE(m.AllowExpressions());
    EXPECT_TRUE(m.WordWrap());
    EXPECT_TRUE(m.Clipped());
    EXPECT_DOUBLE_EQ(m.GapX(), 2);
    EXPECT_DOUBLE_EQ(m.GapY(), 1);
    EXPECT_DOUBLE_EQ(m.LineSpacing(), 2);
    EXPECT_EQ(m.ExpressionDelimiters(), QStringLiteral("[,]"));
    EXPECT_EQ(m.StretchMode(), smDontStretch);
    // 450 degrees is stored as 90, one full turn taken off.
    m.SetRotation(450);
    EXPECT_EQ(m.Rotation(), 90);
    TrpLineView line(nullptr);
    // A line view is also stretchable, so code working through TrpStretcheable can handle it.
    EXPECT_NE(dynamic_cast<TrpStretcheable *>(&line), nullptr);
}

TEST(MemoView, TextRectAndGapsNarrowByFramedSides)
{
    TrpMemoView m(nullptr);
    m.SetBounds(10, 20, 100, 50);
    m.Frame()->SetWidth(3);
    // Frame width 3 on all four sides; the expected values below trace how each framed side and
    // each gap narrows the rectangle.
    m.Frame()->SetTyp(ftLeft | ftTop | ftRight | ftBottom);
    // left 10 + round(1) + 2, top 20 + 1 + 1, right 110 - round(1.5) - 2 + 1,
    // bottom 70 - 2 - 1 + 1 (QRect right/bottom are inclusive).
    EXPECT_EQ(m.TextRect(1, 1, 0, 0), QRect(QPoint(13, 22), QPoint(106, 67)));
    // Two GapY of 1 each, plus 1 and 1.5 for the top and bottom sides of the width-3 frame.
    EXPECT_DOUBLE_EQ(m.VerticalGaps(), 2 + 1 + 1.5);
    // Two GapX of 2 each, plus the same frame shares for the left and right sides.
    EXPECT_DOUBLE_EQ(m.HorizontalGaps(), 4 + 1 + 1.5);
}

// The text rectangle starts from the view's own pixel rectangle: halves
// round to even, the drop shadow is taken off, and a 1-pixel frame costs
// no pixel on the right or bottom.
TEST(MemoView, TextRectFollowsTheViewsPixelRectangle)
{
    struct Case {
        const char *what;
        QRectF bounds;
        int typ;
        bool shadow;
        QRect expected;
    };
    const int all = ftLeft | ftTop | ftRight | ftBottom;
    const Case cases[] = {
        // 10 + 0 + 2, 20 + 0 + 1; right 110 - round(0.5) - 2 + 1, bottom 70 - 0 - 1 + 1
        {"thin frame", QRectF(10, 20, 100, 50), all, false, QRect(QPoint(12, 21), QPoint(108, 69))},
        // round(2.5) = 2, round(12.5) = 12, round(0.5) = 0, round(10.5) = 10
        {"halves to even", QRectF(2.5, 0.5, 10, 10), 0, false, QRect(QPoint(4, 1), QPoint(10, 9))},
        // x1 110 - 4, y1 70 - 4 before the gaps
        {"drop shadow", QRectF(10, 20, 100, 50), 0, true, QRect(QPoint(12, 21), QPoint(104, 65))},
    };
    for (const Case &c : cases) {
        // Names the failing row in the output.
        SCOPED_TRACE(c.what);
        TrpMemoView m(nullptr);
        // The double bounds are passed as they are; rounding to pixels happens inside TextRect, as
        // the halves-to-even row shows.
        m.SetBounds(c.bounds.x(), c.bounds.y(), c.bounds.width(), c.bounds.height());
        m.Frame()->SetTyp(c.typ);
        m.Frame()->SetDropShadow(c.shadow);
        EXPECT_EQ(m.TextRect(1, 1, 0, 0), c.expected);
    }
}

TEST(MemoView, InitPartStartsWholeText)
{
    TrpMemoView m(nullptr);
    m.SetText(QStringLiteral("a\r\nb"));
    m.SetFirstParaBreak(true);
    m.SetLastParaBreak(true);
    // InitPart copies the whole text into SplitText with a trailing CR LF, so "a\r\nb" becomes
    // "a\r\nb\r\n", and clears both paragraph break flags.
    m.InitPart();
    EXPECT_EQ(m.SplitText(), QStringLiteral("a\r\nb\r\n"));
    EXPECT_FALSE(m.FirstParaBreak());
    EXPECT_FALSE(m.LastParaBreak());
}

TEST(MemoViewXml, EveryNewPropertySurvivesSaveAndLoad)
{
    auto report = quietReport();
    buildExample(*report);
    auto *m = static_cast<TrpMemoView *>(report->FindObject(QStringLiteral("Memo1")));
    // Memo2 exists so FlowTo can be saved and, on load, linked back to a memo of that name.
    auto *other = new TrpMemoView(m->Parent());
    other->setName(QStringLiteral("Memo2"));
    m->SetAllowExpressions(false);
    m->SetAllowHTMLTags(true);
    m->SetAutoWidth(true);
    m->SetBrushStyle(bsClear);
    m->SetCharSpacing(1.5);
    m->SetClipped(false);
    m->SetColor(0xFF);
    m->DisplayFormat()->SetKind(fkNumeric);
    m->DisplayFormat()->SetFormatStr(QStringLiteral("%2.2f"));
    m->SetExpressionDelimiters(QStringLiteral("<,>"));
    m->SetFlowTo(other);
    m->Frame()->SetTyp(ftBottom);
    m->SetGapX(3);
    m->SetGapY(0.5);
    m->SetHAlign(haBlock);
    m->SetHideZeros(true);
    m->Highlight()->SetCondition(QStringLiteral("Value > 0"));
    m->Highlight()->SetColor(0xFFFF);
    m->SetLineSpacing(4);
    m->SetParagraphGap(7);
    m->SetRotation(90);
    m->SetRTLReading(true);
    m->SetShrinkToFit(true);
    m->SetMinFontSize(7);
    m->SetSuppressRepeated(true);
    m->SetUnderlines(true);
    m->SetWordBreak(true);
    m->SetWordWrap(false);
    m->SetWysiwyg(false);
    m->SetVAlign(vaCenter);
    m->SetStretchMode(smMaxHeight);
    m->SetFirstParaBreak(true);
    // Every property above is set away from its default first, so each one is actually written to
    // the XML.
    const QByteArray saved = saveToBytes(*report);

    auto copy = quietReport();
    loadFromBytes(*copy, saved);
    auto *c = static_cast<TrpMemoView *>(copy->FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->AllowExpressions());
    EXPECT_TRUE(c->AllowHTMLTags());
    EXPECT_TRUE(c->AutoWidth());
    EXPECT_EQ(c->BrushStyle(), bsClear);
    EXPECT_DOUBLE_EQ(c->CharSpacing(), 1.5);
    EXPECT_FALSE(c->Clipped());
    EXPECT_EQ(c->Color(), 0xFF);
    EXPECT_EQ(c->DisplayFormat()->Kind(), fkNumeric);
    EXPECT_EQ(c->DisplayFormat()->FormatStr(), QStringLiteral("%2.2f"));
    EXPECT_EQ(c->ExpressionDelimiters(), QStringLiteral("<,>"));
    // The loaded link points at the loaded Memo2 of the copy, not at the original report's memo.
    EXPECT_EQ(c->FlowTo(), copy->FindObject(QStringLiteral("Memo2")));
    EXPECT_EQ(c->Frame()->Typ(), ftBottom);
    EXPECT_DOUBLE_EQ(c->GapX(), 3);
    EXPECT_DOUBLE_EQ(c->GapY(), 0.5);
    EXPECT_EQ(c->HAlign(), haBlock);
    EXPECT_TRUE(c->HideZeros());
    EXPECT_EQ(c->Highlight()->Condition(), QStringLiteral("Value > 0"));
    EXPECT_EQ(c->Highlight()->Color(), 0xFFFF);
    EXPECT_DOUBLE_EQ(c->LineSpacing(), 4);
    EXPECT_DOUBLE_EQ(c->ParagraphGap(), 7);
    EXPECT_EQ(c->Rotation(), 90);
    EXPECT_TRUE(c->RTLReading());
    EXPECT_TRUE(c->ShrinkToFit());
    EXPECT_EQ(c->MinFontSize(), 7);
    EXPECT_TRUE(c->SuppressRepeated());
    EXPECT_TRUE(c->Underlines());
    EXPECT_TRUE(c->WordBreak());
    EXPECT_FALSE(c->WordWrap());
    EXPECT_FALSE(c->Wysiwyg());
    EXPECT_EQ(c->VAlign(), vaCenter);
    EXPECT_EQ(c->StretchMode(), smMaxHeight);
    EXPECT_TRUE(c->FirstParaBreak());
    EXPECT_EQ(c->Text(), m->Text());
    // Saving the loaded copy gives the same bytes, so a save and load round trip loses or reorders
    // nothing.
    EXPECT_EQ(saveToBytes(*copy), saved);
}

TEST(MemoViewXml, DefaultMemoWritesNoNewAttributes)
{
    TrpMemoView m(nullptr);
    m.setName(QStringLiteral("M"));
    // A default memo saved alone: none of the attribute names below may appear, since properties
    // at their default value are not written.
    const QByteArray xml = saveToBytes(m);
    for (const char *key : {"GapX", "GapY", "LineSpacing", "CharSpacing", "ExpressionDelimiters", "Highlight",
                            "StretchMode", "WordWrap", "Clipped", "Wysiwyg", "AllowExpressions", "ShrinkToFit",
                            "MinFontSize"})
        EXPECT_FALSE(xml.contains(key)) << key;
}

// --- height and splitting with the engine's layout installed

#include "report/engine/trpmemotextlayout.h"

namespace {

struct MemoLayoutFixture : ::testing::Test {
    TrpMemoView memo{nullptr};
    void SetUp() override
    {
        // Installs the engine's text layout, which CalcHeight, CalcWidth and DrawPart use in the
        // tests below.
        installMemoTextLayout();
        // A 200 by 40 memo, wide enough that the short texts below fit on one line each.
        memo.SetBounds(0, 0, 200, 40);
    }
    // Removes the layout again so tests that run later see none installed.
    void TearDown() override { setMemoTextLayout(nullptr); }
};

} // namespace

TEST_F(MemoLayoutFixture, HeightGrowsByOneLinePerLine)
{
    memo.SetText(QString());
    // With no text only the two vertical gaps are left, here 2 x 1.
    EXPECT_DOUBLE_EQ(memo.CalcHeight(), 2);  // only the gaps: 2 x GapY
    memo.SetText(QStringLiteral("a"));
    const double one = memo.CalcHeight();
    memo.SetText(QStringLiteral("a\r\nb"));
    const double two = memo.CalcHeight();
    memo.SetText(QStringLiteral("a\r\nb\r\nc"));
    const double three = memo.CalcHeight();
    EXPECT_GT(one, 2);
    // Each added line adds about the same height; the 1-pixel tolerance allows for rounding.
    EXPECT_NEAR(three - two, two - one, 1);
    memo.SetGapY(5);
    memo.SetText(QStringLiteral("a"));
    // GapY 5 instead of 1 adds 2 x 4 = 8 to the one-line height.
    EXPECT_NEAR(memo.CalcHeight(), one + 8, 1);
}

TEST_F(MemoLayoutFixture, WidthFollowsTextAndWrapsInNarrowMemo)
{
    memo.SetText(QStringLiteral("slovo slovo slovo slovo"));
    const double oneLine = memo.CalcHeight();
    // The width the text needs unwrapped, which must lie strictly between 20 and the 200-pixel
    // bounds.
    const double width = memo.CalcWidth();
    EXPECT_GT(width, 20);
    EXPECT_LT(width, 200);
    // Half that width forces the words to wrap, so the height must grow.
    memo.SetBounds(0, 0, width / 2, 40);
    EXPECT_GT(memo.CalcHeight(), oneLine);
}

TEST_F(MemoLayoutFixture, SplitAcrossPagesKeepsEveryLineOnce)
{
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("riadok %1").arg(i);
    memo.SetText(lines.join(QStringLiteral("\r\n")));
    // A third of the height the ten lines need, so at least three parts are required.
    memo.SetBounds(0, 0, 200, memo.CalcHeight() / 3);
    memo.InitPart();
    QString printed;
    int parts = 0;
    // The part limit of 20 ends the loop even if SplitText never becomes empty.
    while (!memo.SplitText().isEmpty() && parts < 20) {
        // The returned height must be positive and no more than the memo's own height.
        const double unused = memo.DrawPart();
        EXPECT_GT(unused, 0);
        EXPECT_LE(unused, memo.Height());
        // The text of the part just drawn; joined, the parts must give every line once and in
        // order.
        printed += memo.Memo()->Text();
        ++parts;
    }
    EXPECT_GE(parts, 3);
    // The trailing CR LF is the one InitPart appends.
    EXPECT_EQ(printed, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST_F(MemoLayoutFixture, SplitInsideParagraphMarksLastParaBreak)
{
    // A single paragraph of 60 words, far more than a 100 by 30 memo holds.
    memo.SetText(QString(QStringLiteral("slovo ")).repeated(60).trimmed());
    memo.SetBounds(0, 0, 100, 30);
    memo.InitPart();
    memo.DrawPart();
    // The part ends inside the paragraph, so LastParaBreak is set and the rest stays in SplitText.
    EXPECT_TRUE(memo.LastParaBreak());
    EXPECT_FALSE(memo.SplitText().isEmpty());
}

TEST_F(MemoLayoutFixture, NothingFitsGivesWholeHeight)
{
    memo.SetText(QStringLiteral("a\r\nb"));
    // Height 3 leaves no room for a text line once the gaps are taken.
    memo.SetBounds(0, 0, 200, 3);
    memo.InitPart();
    // When nothing fits, DrawPart returns the memo's whole height.
    EXPECT_DOUBLE_EQ(memo.DrawPart(), 3);
}

#include "report/model/trpvariables.h"

#include <QImage>
#include <QPainter>

TEST_F(MemoLayoutFixture, DrawReplacesFirstTotalPagesAndCopyName)
{
    // The copy name is looked up as the variable CopyName plus the copy number.
    GlobalVariables().SetVariables(QStringLiteral("CopyName1"), QStringLiteral("Kópia"));
    memo.SetText(QStringLiteral("[TotalPages#] z [totalpages#], [CopyName#]"));
    memo.SetTotalPages(7);
    memo.SetCopyNo(1);
    QImage image(300, 60, QImage::Format_ARGB32);
    QPainter p(&image);
    // Draw replaces the markers in Text() itself; no GetData is run here.
    memo.Draw(p, 1, 1, 0, 0);
    // Only the first TotalPages marker gets the total; the second stays as written.
    EXPECT_EQ(memo.Text(), QStringLiteral("7 z [totalpages#], Kópia"));
    memo.SetText(QStringLiteral("[CopyName#]"));
    // With no variable for copy 5, the marker gives an empty text.
    memo.SetCopyNo(5);  // no such variable: empty text
    memo.Draw(p, 1, 1, 0, 0);
    EXPECT_EQ(memo.Text(), QString());
}

TEST_F(MemoLayoutFixture, HighlightedMemoDrawsHighlightColourAndKeepsItsOwn)
{
    memo.SetColor(0xFFFFFF);           // white
    // The memo's own fill is white; the active highlight colour is the one that must be painted.
    memo.Highlight()->SetColor(0xFF);  // red (0x00BBGGRR)
    memo.Highlight()->SetActive(true);
    memo.SetText(QString());
    QImage image(300, 60, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    memo.Draw(p, 1, 1, 0, 0);
    p.end();
    // A point inside the 200 by 40 view shows the highlight colour.
    EXPECT_EQ(QColor(image.pixel(100, 20)), QColor(Qt::red));
    // Drawing with the highlight leaves the memo's own Color unchanged.
    EXPECT_EQ(memo.Color(), 0xFFFFFF);
}

TEST_F(MemoLayoutFixture, UnderlinesRuleEveryLineInsideTheView)
{
    memo.SetColor(0xFFFFFF);
    memo.SetUnderlines(true);
    memo.SetText(QStringLiteral("a"));
    QImage image(300, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    memo.Draw(p, 1, 1, 0, 0);
    p.end();
    int ruled = 0;
    // Scans rows 0 to 39 at x 150, right of the single letter, so a black pixel there comes from a
    // ruling and not from the text.
    for (int y = 0; y < 40; ++y)
        if (QColor(image.pixel(150, y)) == QColor(Qt::black))
            ++ruled;
    EXPECT_GE(ruled, 1);
    // Row 50 lies below the 40-pixel view, so no ruling may reach it.
    EXPECT_EQ(QColor(image.pixel(150, 50)), QColor(Qt::white));  // below the view
}

TEST_F(MemoLayoutFixture, AutoWidthKeepsTheAlignedEdge)
{
    struct Case {
        TrpHAlign align;
        double expectedLeftShare;  // of the lost width
    };
    // The share of the lost width (300 minus the text width) that Left moves by: none for left,
    // all of it for right, half for center.
    const Case cases[] = {{haLeft, 0}, {haRight, 1}, {haCenter, 0.5}};
    for (const Case &c : cases) {
        TrpMemoView m(nullptr);
        m.SetBounds(100, 0, 300, 20);
        m.SetText(QStringLiteral("ab"));
        m.SetHAlign(c.align);
        m.SetAutoWidth(true);
        const double width = m.CalcWidth();
        // CalcHeight is the step that applies the auto width; CalcWidth above only measures.
        m.CalcHeight();
        EXPECT_DOUBLE_EQ(m.Width(), width);
        // Worked case: if the text needed 20 pixels, right alignment gives Left 100 + 280 = 380,
        // so the right edge stays at 400.
        EXPECT_DOUBLE_EQ(m.Left(), 100 + (300 - width) * c.expectedLeftShare) << c.align;
    }
}

// One line of Arial 9 (14 px with its line spacing) framed top and
// bottom: 14 + 2 x GapY + 0 + 0.5 = 16.5, which rounds to even.
TEST_F(MemoLayoutFixture, OneFramedArialLineIsSixteenPixelsHigh)
{
    // Off the parent font, so the memo's own Arial 9 is used.
    memo.SetParentFont(false);
    memo.Font()->setName(QStringLiteral("Arial"));
    memo.Font()->setSize(9);
    memo.Frame()->SetTyp(ftTop | ftBottom);
    memo.SetText(QStringLiteral("Faktúra č. 2026001"));
    EXPECT_DOUBLE_EQ(memo.CalcHeight(), 16);
}

TEST_F(MemoLayoutFixture, TextStaysOutOfTheDropShadow)
{
    memo.SetBounds(0, 0, 100, 30);
    // Without wrapping, the long row of W is wider than the view and would run on into the shadow
    // if the text rectangle did not end before it.
    memo.SetWordWrap(false);
    memo.Frame()->SetDropShadow(true);
    memo.Frame()->SetShadowColor(0xFF);  // red
    // A 10-pixel shadow on a 100-wide view leaves the shadow from x 90 on.
    memo.Frame()->SetShadowWidth(10);
    memo.SetText(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
    QImage image(120, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    memo.Draw(p, 1, 1, 0, 0);
    p.end();
    int dark = 0, inked = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QColor c(image.pixel(x, y));
            // Text is black while the red shadow and the white page both have full red, so a low
            // red component at x 90 or more means text reached the shadow.
            if (x >= 90 && c.red() < 200)
                ++dark;  // black text over the red shadow or the white page
            // Checks that text was drawn at all, left of the shadow with a 2-pixel margin.
            if (x < 88 && c.red() < 128)
                ++inked;
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(dark, 0);
}

// Right-to-left reading: a closing full stop after left-to-right letters
// is seen first, as in "ab." read right to left.
TEST_F(MemoLayoutFixture, RightToLeftReadingDrawsInReadingOrder)
{
    // Each call draws on a fresh white image, so two calls compare the full pixel output.
    auto draw = [this](const QString &text, bool rtl) {
        memo.SetText(text);
        memo.SetRTLReading(rtl);
        QImage image(220, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        memo.Draw(p, 1, 1, 0, 0);
        return image;
    };
    const QImage rtl = draw(QStringLiteral("ab."), true);
    // Read right to left, "ab." draws the same pixels as ".ab" drawn left to right.
    EXPECT_EQ(rtl, draw(QStringLiteral(".ab"), false));
    EXPECT_NE(rtl, draw(QStringLiteral("ab."), false));
    // A text without the trailing stop draws the same either way.
    EXPECT_EQ(draw(QStringLiteral("ab cd"), true), draw(QStringLiteral("ab cd"), false));
}

TEST_F(MemoLayoutFixture, AutoWidthAppliesWhenDrawn)
{
    TrpMemoView m(nullptr);
    m.SetBounds(100, 0, 300, 20);
    m.SetText(QStringLiteral("ab"));
    m.SetHAlign(haRight);
    m.SetAutoWidth(true);
    const double width = m.CalcWidth();
    QImage image(420, 40, QImage::Format_ARGB32);
    QPainter p(&image);
    // Drawing alone, without CalcHeight, also applies the auto width.
    m.Draw(p, 1, 1, 0, 0);
    EXPECT_DOUBLE_EQ(m.Width(), width);
    // Right alignment keeps the right edge at 100 + 300 = 400.
    EXPECT_DOUBLE_EQ(m.Left() + m.Width(), 400);
}

TEST(MemoView, PrintScaleIsOneUnlessPrinting)
{
    TrpMemoView m(nullptr);
    // Defaults to 1; the setter's value is returned as given.
    EXPECT_DOUBLE_EQ(m.PrintScale(), 1);
    m.SetPrintScale(0.5);
    EXPECT_DOUBLE_EQ(m.PrintScale(), 0.5);
}

TEST(MemoView, FlowToItselfIsRefused)
{
    TrpMemoView m(nullptr);
    // A memo set to flow into itself keeps no target.
    m.SetFlowTo(&m);
    EXPECT_EQ(m.FlowTo(), nullptr);
}

TEST(MemoViewDiff, EachPropertyWrittenOnlyWhenItDiffersTextAlways)
{
    using Change = std::function<void(TrpMemoView &)>;
    const struct {
        const char *what;
        Change change;
        const char *expected;
    } cases[] = {
        {"nothing", [](TrpMemoView &) {}, " u=\"\""},
        {"text lines", [](TrpMemoView &m) { m.SetText(QStringLiteral("a & \"b\"\r\nc<")); },
         " u=\"a &#38; &#34;b&#34;&#13;&#10;c&#60;\""},
        {"auto width leaves out w", [](TrpMemoView &m) { m.SetAutoWidth(true); m.SetWidth(99); },
         " AutoWidth=\"1\" u=\"\""},
        {"gaps and spacing",
         [](TrpMemoView &m) { m.SetGapX(4); m.SetGapY(1.00005); m.SetCharSpacing(0.5); m.SetLineSpacing(3); },
         " CharSpacing=\"0.5\" GapX=\"4\" LineSpacing=\"3\" u=\"\""},
        {"alignment", [](TrpMemoView &m) { m.SetHAlign(haCenter); m.SetVAlign(vaBottom); },
         " HAlign=\"2\" u=\"\" VAlign=\"1\""},
        {"highlight", [](TrpMemoView &m) { m.Highlight()->SetActive(true); }, " Highlight.Active=\"1\" u=\"\""},
        {"after the text",
         [](TrpMemoView &m) {
             m.SetParagraphGap(8);
             m.SetRotation(90);
             m.SetRTLReading(true);
             m.SetUnderlines(true);
             m.SetWordWrap(false);
         },
         " u=\"\" ParagraphGap=\"8\" Rotation=\"90\" RTLReading=\"1\" Underlines=\"1\" WordWrap=\"0\""},
        {"paragraph breaks", [](TrpMemoView &m) { m.SetFirstParaBreak(true); m.SetLastParaBreak(true); },
         " u=\"\" FirstParaBreak=\"1\" LastParaBreak=\"1\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A default memo with the same bounds, so only the changes made by each row can differ.
        TrpMemoView def(nullptr), memo(nullptr);
        def.SetBounds(0, 0, 50, 20);
        memo.SetBounds(0, 0, 50, 20);
        c.change(memo);
        // Rows show the text escaped with numeric references (&, quote, CR, LF, <), width left out
        // under AutoWidth, a GapY of 1.00005 treated as equal to 1, and center and bottom
        // alignment written as 2 and 1.
        EXPECT_EQ(memo.Diff(def), QString::fromUtf8(c.expected));
    }
}

TEST(MemoViewDiff, ASplitMemoCarriesItsParagraphBreakIntoTheNextPart)
{
    TrpMemoView def(nullptr), memo(nullptr);
    memo.SetLastParaBreak(true);
    // Writing LastParaBreak moves it over: the memo now has FirstParaBreak set and LastParaBreak
    // cleared, ready for the next part.
    EXPECT_TRUE(memo.Diff(def).endsWith(QStringLiteral(" LastParaBreak=\"1\"")));
    EXPECT_TRUE(memo.FirstParaBreak());
    EXPECT_FALSE(memo.LastParaBreak());
    // The next Diff writes FirstParaBreak and clears it, so each flag is written once and the
    // order of Diff calls matters.
    EXPECT_EQ(memo.Diff(def), QStringLiteral(" u=\"\" FirstParaBreak=\"1\""));
    EXPECT_FALSE(memo.FirstParaBreak());
}
