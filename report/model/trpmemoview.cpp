// Text objects: properties, output text, layout questions and diffs.
#include "report/model/trpmemoview.h"

#include "report/model/trpdataset.h"
#include "report/model/trpframe.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"
#include "report/model/trpstyles.h"
#include "report/model/trputils.h"
#include "report/model/trpxml.h"

#include <cmath>

namespace bralvo::report {

namespace {

// The one process-wide slot for the layout factory; a function-local static, so it exists before
// any caller uses it, and it stays empty until setMemoTextLayout fills it.
std::function<std::unique_ptr<TrpMemoTextLayout>()> &layoutFactory()
{
    static std::function<std::unique_ptr<TrpMemoTextLayout>()> f;
    return f;
}

} // namespace


// Names are listed in the order of the TrpHAlign values, so each name's index is the stored
// integer: "haCenter" is index 2, as haCenter is 2.
const platform::EnumInfo &hAlignEnum()
{
    static const platform::EnumInfo e{QStringLiteral("TrpHAlign"),
                                      {QStringLiteral("haLeft"), QStringLiteral("haRight"),
                                       QStringLiteral("haCenter"), QStringLiteral("haBlock")}};
    return e;
}

// Same order as TrpVAlign: "vaTop" is 0, "vaBottom" 1 and "vaCenter" 2.
const platform::EnumInfo &vAlignEnum()
{
    static const platform::EnumInfo e{QStringLiteral("TrpVAlign"),
                                      {QStringLiteral("vaTop"), QStringLiteral("vaBottom"),
                                       QStringLiteral("vaCenter")}};
    return e;
}

// Replaces any earlier factory. Passing an empty function uninstalls it, and from then on
// createMemoTextLayout returns null.
void setMemoTextLayout(std::function<std::unique_ptr<TrpMemoTextLayout>()> factory)
{
    layoutFactory() = std::move(factory);
}

std::unique_ptr<TrpMemoTextLayout> createMemoTextLayout()
{
    // Calling an empty std::function would throw, so the check gives null instead. Each layout
    // user in these files treats null as having no layout: it falls back to the current Height,
    // Width or Text, reports a fit, or outputs nothing.
    return layoutFactory() ? layoutFactory()() : nullptr;
}

const platform::ClassInfo &TrpCustomMemoView::staticClass()
{
    using T = TrpCustomMemoView;
    // Built once, on first call. It registers the base memo under TrpStretcheable with a factory
    // that constructs it under an owner. It also registers the properties that both published memo
    // classes inherit: the two paragraph-break flags, Cursor, TagStr and URL.
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpCustomMemoView", &TrpStretcheable::staticClass(), [](platform::Component *o) { return new T(o); },
        [](platform::PropertyTable &t) {
            platform::PropertyBuilder<T> b(t);
            b.boolean("FirstParaBreak", &T::FirstParaBreak, &T::SetFirstParaBreak, false);
            b.boolean("LastParaBreak", &T::LastParaBreak, &T::SetLastParaBreak, false);
            b.integer("Cursor", &T::Cursor, &T::SetCursor, 0);
            b.string("TagStr", &T::TagStr, &T::SetTagStr);
            b.string("URL", &T::URL, &T::SetURL);
        });
    return info;
}

// The properties both published memo classes share, in declared order;
// Full adds those only the plain memo publishes.
template <class T>
static void publishMemo(platform::PropertyTable &t, bool full)
{
    platform::PropertyBuilder<T> b(t);
    b.boolean("AutoWidth", &T::AutoWidth, &T::SetAutoWidth, false);
    if (full) {
        b.boolean("AllowExpressions", &T::AllowExpressions, &T::SetAllowExpressions, true);
        b.boolean("AllowHTMLTags", &T::AllowHTMLTags, &T::SetAllowHTMLTags, false);
    }
    b.enumeration("BrushStyle", brushStyleEnum(), &T::BrushStyle, &T::SetBrushStyle, bsSolid);
    // CharSpacing is written only when it is nonzero. The other storedIf tests compare with the
    // member defaults in the same way: GapX 2, GapY 1, LineSpacing 2, ParagraphGap 0 and the
    // delimiters "[,]".
    b.floating("CharSpacing", &T::CharSpacing, &T::SetCharSpacing).storedIf([](const T &m) { return m.CharSpacing() != 0; });
    if (full)
        b.boolean("Clipped", &T::Clipped, &T::SetClipped, true);
    b.integer("Color", &T::Color, &T::SetColor, clNone);
    if (full) {
        b.string("DataField", &T::DataField, &T::SetDataField);
        b.template reference<TrpDataSet>("DataSet", &T::DataSet, &T::SetDataSet);
        b.string("DataSetName", &T::DataSetName, &T::SetDataSetName);
    }
    b.template object<TrpFormat>("DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat);
    if (full) {
        b.string("ExpressionDelimiters", &T::ExpressionDelimiters, &T::SetExpressionDelimiters)
            .storedIf([](const T &m) { return m.ExpressionDelimiters() != QLatin1String("[,]"); });
        b.template reference<TrpCustomMemoView>("FlowTo", &T::FlowTo, &T::SetFlowTo);
    }
    // The font is written only while ParentFont is false.
    b.template object<platform::Font>("Font", &T::Font, &T::SetFont).storedIf([](const T &m) { return !m.ParentFont(); });
    b.template object<TrpFrame>("Frame", &T::Frame, &T::SetFrame);
    b.floating("GapX", &T::GapX, &T::SetGapX).storedIf([](const T &m) { return m.GapX() != 2; });
    b.floating("GapY", &T::GapY, &T::SetGapY).storedIf([](const T &m) { return m.GapY() != 1; });
    b.enumeration("HAlign", hAlignEnum(), &T::HAlign, &T::SetHAlign, haLeft);
    b.boolean("HideZeros", &T::HideZeros, &T::SetHideZeros, false);
    // A highlight whose condition is blank or only whitespace is not written. GetData never
    // evaluates such a condition either.
    b.template object<TrpHighlight>("Highlight", &T::Highlight, &T::SetHighlight)
        .storedIf([](const T &m) { return !m.Highlight()->Condition().trimmed().isEmpty(); });
    if (full)
        b.floating("LineSpacing", &T::LineSpacing, &T::SetLineSpacing).storedIf([](const T &m) { return m.LineSpacing() != 2; });
    b.template object<TWideStrings>("Memo", &T::Memo, &T::SetMemo);
    if (full)
        b.floating("ParagraphGap", &T::ParagraphGap, &T::SetParagraphGap).storedIf([](const T &m) { return m.ParagraphGap() != 0; });
    b.boolean("ParentFont", &T::ParentFont, &T::SetParentFont, true);
    b.integer("Rotation", &T::Rotation, &T::SetRotation, 0);
    b.boolean("RTLReading", &T::RTLReading, &T::SetRTLReading, false);
    if (full) {
        b.boolean("ShrinkToFit", &T::ShrinkToFit, &T::SetShrinkToFit, false);
        b.integer("MinFontSize", &T::MinFontSize, &T::SetMinFontSize, 6);
    }
    b.string("Style", &T::Style, &T::SetStyle);
    b.boolean("SuppressRepeated", &T::SuppressRepeated, &T::SetSuppressRepeated, false);
    if (full) {
        b.boolean("Underlines", &T::Underlines, &T::SetUnderlines, false);
        b.boolean("WordBreak", &T::WordBreak, &T::SetWordBreak, false);
    }
    // VAlign is published by both variants but at a different place in the sequence: before
    // WordWrap for the system memo, and last for the plain memo.
    if (!full)
        b.enumeration("VAlign", vAlignEnum(), &T::VAlign, &T::SetVAlign, vaTop);
    b.boolean("WordWrap", &T::WordWrap, &T::SetWordWrap, true);
    if (full) {
        b.boolean("Wysiwyg", &T::Wysiwyg, &T::SetWysiwyg, true);
        b.enumeration("VAlign", vAlignEnum(), &T::VAlign, &T::SetVAlign, vaTop);
    }
}

const platform::ClassInfo &TrpMemoView::staticClass()
{
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpMemoView", &TrpCustomMemoView::staticClass(), [](platform::Component *o) { return new TrpMemoView(o); },
        [](platform::PropertyTable &t) { publishMemo<TrpMemoView>(t, true); });
    return info;
}

const platform::ClassInfo &TrpSysMemoView::staticClass()
{
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpSysMemoView", &TrpCustomMemoView::staticClass(),
        [](platform::Component *o) { return new TrpSysMemoView(o); },
        [](platform::PropertyTable &t) { publishMemo<TrpSysMemoView>(t, false); });
    return info;
}

// The three owned sub-objects are created here. Memo(), DisplayFormat() and Highlight() therefore
// return non-null for the object's whole lifetime, and the setters below copy into them instead of
// replacing them.
TrpCustomMemoView::TrpCustomMemoView(platform::Component *owner)
    : TrpStretcheable(owner), m_memo(std::make_unique<TWideStrings>()),
      m_displayFormat(std::make_unique<TrpFormat>()), m_highlight(std::make_unique<TrpHighlight>())
{
    // Clears only the FullTextDiff bit of the inherited style and keeps every other bit.
    SetComponentStyle(ComponentStyle() & ~FullTextDiff);
}

TrpCustomMemoView::~TrpCustomMemoView() = default;

void TrpCustomMemoView::SetMemo(const TWideStrings *v)
{
    // Copies the content into the owned list and does not keep the pointer. A null argument and
    // assignment from itself are both ignored.
    if (v && v != m_memo.get())
        m_memo->assign(*v);
}

QString TrpCustomMemoView::Text() const
{
    QString t = m_memo->Text();
    // Only one trailing CR LF is removed: "abc\r\n" gives "abc", and "a\r\n\r\n" gives "a\r\n".
    if (t.endsWith(QStringLiteral("\r\n")))
        t.chop(2);
    return t;
}

void TrpCustomMemoView::SetText(const QString &text)
{
    m_memo->SetText(text);
}

void TrpCustomMemoView::SetDisplayFormat(const TrpFormat *v)
{
    if (v && v != m_displayFormat.get())
        m_displayFormat->assign(*v);
}

void TrpCustomMemoView::SetHighlight(const TrpHighlight *v)
{
    if (v && v != m_highlight.get())
        m_highlight->assign(*v);
}

void TrpCustomMemoView::SetFlowTo(TrpCustomMemoView *v)
{
    // A memo flowing into itself is turned into no flow, so GetData never feeds a memo's remainder
    // back into the same memo.
    if (v == this)
        v = nullptr;
    // The old target is unregistered before the pointer changes. The new target registers this
    // memo, so notification can clear m_flowTo when that target is removed.
    if (m_flowTo)
        m_flowTo->removeFreeNotification(this);
    m_flowTo = v;
    if (v)
        v->freeNotification(this);
}

void TrpCustomMemoView::SetStyle(const QString &v)
{
    // The name is kept even when there is no report, no style list or no matching style; in those
    // cases nothing else changes.
    m_style = v;
    TrpReport *report = Report();
    if (!report || !report->Styles())
        return;
    if (TrpStyleItem *s = report->Styles()->Find(v)) {
        SetColor(s->Color());
        SetFont(s->Font());
        SetFrame(s->Frame());
    }
}

void TrpCustomMemoView::notification(platform::Component *component, platform::Operation operation)
{
    // The base class handles the notification first. This class then only drops its FlowTo link,
    // so the pointer never dangles after its target goes.
    TrpStretcheable::notification(component, operation);
    if (operation == platform::Operation::Remove && component == m_flowTo)
        m_flowTo = nullptr;
}

QString TrpCustomMemoView::GetDescription() const
{
    // Both classes take their description from the resource strings, under different keys:
    // "obText" here and "obSysText" for the system memo.
    return GetResources().Get(QStringLiteral("obText"));
}

QString TrpSysMemoView::GetDescription() const
{
    return GetResources().Get(QStringLiteral("obSysText"));
}

} // namespace bralvo::report
