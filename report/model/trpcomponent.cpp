// The report component tree: parent links, bounds, font inheritance,
// names, copying through report XML, alignment and difference coding.
#include "report/model/trpcomponent.h"

#include "platform/stream.h"
#include "platform/stringlist.h"
#include "report/model/reporterror.h"
#include "report/model/trpband.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"
#include "report/model/trpserializer.h"
#include "report/model/trputils.h"
#include "report/model/trpview.h"
#include "report/model/trpxml.h"

#include <algorithm>
#include <cmath>

namespace bralvo::report {

namespace {

// Per-thread count of open DesigningScope objects. The constructor reads it, and while it is above
// zero every new component is marked as designing.
thread_local int t_designingDepth = 0;
// These are the flags of the scope opened most recently on this thread. Closing a scope does not
// restore the flags of an outer scope.
thread_local int t_designingFlags = 0;

// A component given as owner passes platform ownership on to its report. That report is null when
// no report lies above the owner in the tree. Any other owner is used as given.
platform::Component *platformOwner(platform::Component *owner)
{
    if (auto *rc = platform::classCast<TrpComponent>(owner))
        return static_cast<platform::Component *>(rc->Report());
    return owner;
}

// Builds ` key="value"` with a leading space, so that results can be appended straight into an
// attribute list. The value is inserted as given, so callers must escape it themselves, as Diff
// does for the font name.
QString quoted(const QString &key, const QString &value)
{
    return u' ' + key + QStringLiteral("=\"") + value + u'"';
}

} // namespace

const platform::EnumInfo &restrictionEnum()
{
    static const platform::EnumInfo info{QStringLiteral("TrpRestrictions"),
                                         {QStringLiteral("rfDontModify"), QStringLiteral("rfDontSize"),
                                          QStringLiteral("rfDontMove"), QStringLiteral("rfDontDelete"),
                                          QStringLiteral("rfDontEdit")}};
    return info;
}

const platform::ClassInfo &TrpComponent::staticClass()
{
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpComponent", &platform::Component::staticClass(), nullptr, [](platform::PropertyTable &) {});
    return info;
}

const platform::ClassInfo &TrpReportComponent::staticClass()
{
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpReportComponent", &TrpComponent::staticClass(), nullptr, [](platform::PropertyTable &t) {
            platform::PropertyBuilder<TrpReportComponent> b(t);
            b.string("Description", &TrpComponent::Description, &TrpComponent::SetDescription);
        });
    return info;
}

// Every component built while this scope is alive on the current thread starts out designing. Only
// the depth is undone on exit.
TrpComponent::DesigningScope::DesigningScope(int flags)
{
    ++t_designingDepth;
    t_designingFlags = flags;
}

TrpComponent::DesigningScope::~DesigningScope()
{
    --t_designingDepth;
}

// The font starts at 96 pixels per inch, and any change to it runs FontChanged.
// SetParentFont(true) runs before a parent is set, so it only raises the flag; SetParent then
// copies the parent's font.
TrpComponent::TrpComponent(platform::Component *owner)
    : platform::Component(platformOwner(owner)), m_font(std::make_unique<platform::Font>())
{
    if (t_designingDepth > 0) {
        m_designing = true;
        m_designFlags = t_designingFlags;
    }
    m_font->setPixelsPerInch(96);
    m_font->setOnChange([this] { FontChanged(); });
    SetParentFont(true);
    if (auto *parent = platform::classCast<TrpComponent>(owner))
        SetParent(parent);
}

// Destroying is set first, and the component then leaves its parent's list. Clear frees ordinary
// children but keeps ancestor ones. The loop frees the rest and ends because each child's
// destructor calls SetParent(nullptr), which removes it from this list. The font callback is
// dropped last so that FontChanged cannot run on a half-destroyed object.
TrpComponent::~TrpComponent()
{
    setState(Destroying, true);
    SetParent(nullptr);
    Clear();
    while (!m_objects.isEmpty())
        platform::Component::free(m_objects.last());
    m_font->setOnChange(nullptr);
}

// --- tree

void TrpComponent::SetParent(TrpComponent *parent)
{
    // The list is touched only when the parent really changes, so setting the same parent twice
    // adds no duplicate entry. The font is re-applied in either case.
    if (parent != m_parent) {
        if (m_parent) {
            // From the end: children mostly go last first.
            const qsizetype at = m_parent->m_objects.lastIndexOf(this);
            if (at >= 0)
                m_parent->m_objects.removeAt(at);
        }
        if (parent)
            parent->m_objects.append(this);
    }
    m_parent = parent;
    // With the flag set this copies the new parent's font; with it clear the own font stays.
    if (m_parent)
        SetParentFont(m_parentFont);
}

// Fills the list depth first, with each child followed at once by its whole subtree. The component
// itself is not included.
void TrpComponent::collectAll(QList<TrpComponent *> &out) const
{
    for (TrpComponent *c : m_objects) {
        out.append(c);
        c->collectAll(out);
    }
}

QList<TrpComponent *> TrpComponent::AllObjects() const
{
    QList<TrpComponent *> out;
    collectAll(out);
    return out;
}

// The search is case-insensitive and returns the first match in depth-first order. It covers
// descendants only, never this component, and builds the full list on every call.
TrpComponent *TrpComponent::FindObject(const QString &name) const
{
    for (TrpComponent *c : AllObjects()) {
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

TrpReport *TrpComponent::Report() const
{
    // The walk starts at this component itself, so a report's Report() returns the report.
    for (const TrpComponent *c = this; c; c = c->m_parent) {
        if (TrpReport *r = c->asReport())
            return r;
    }
    return nullptr;
}

TrpPage *TrpComponent::Page() const
{
    for (const TrpComponent *c = this; c; c = c->m_parent) {
        if (TrpPage *p = c->asPage())
            return p;
    }
    return nullptr;
}

// --- bounds

void TrpComponent::SetLeft(double v)
{
    // Restrictions apply only while designing; at run time the position can always be set.
    if (!(m_designing && (m_restrictions & rfDontMove)))
        m_left = v;
}

void TrpComponent::SetTop(double v)
{
    if (!(m_designing && (m_restrictions & rfDontMove)))
        m_top = v;
}

void TrpComponent::SetWidth(double v)
{
    if (!(m_designing && (m_restrictions & rfDontSize)))
        m_width = v;
}

void TrpComponent::SetHeight(double v)
{
    if (!(m_designing && (m_restrictions & rfDontSize)))
        m_height = v;
}

// Each edge is checked on its own, so with only rfDontMove set the size still changes while the
// position does not.
void TrpComponent::SetBounds(double left, double top, double width, double height)
{
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

double TrpComponent::AbsLeft() const
{
    // Offsets add up the parent chain until a parent places its children at the origin. For
    // example, a child at 5 under a parent at 10, whose own parent places at origin, gives 15.
    if (!m_parent || m_parent->PlacesChildrenAtOrigin())
        return m_left;
    return m_left + m_parent->AbsLeft();
}

double TrpComponent::AbsTop() const
{
    if (!m_parent || m_parent->PlacesChildrenAtOrigin())
        return m_top;
    return m_top + m_parent->AbsTop();
}

// --- font

void TrpComponent::SetFont(const platform::Font *value)
{
    // A null font or this component's own font leaves the font as it is. Either way the flag is
    // cleared, because an explicit font ends inheritance.
    if (value && value != m_font.get())
        m_font->assign(*value);
    m_parentFont = false;
}

void TrpComponent::SetParentFont(bool value)
{
    if (value && m_parent)
        SetFont(m_parent->Font());
    // The flag is set after SetFont, which clears it, so that true survives.
    m_parentFont = value;
}

void TrpComponent::FontChanged()
{
    // A change to this component's font means it no longer inherits. Children that still inherit
    // then receive a copy, so the change runs down the tree.
    m_parentFont = false;
    // The loop walks a copy of the list, so it is not upset if the list changes during the calls.
    for (TrpComponent *c : QList<TrpComponent *>(m_objects)) {
        if (c->m_parentFont)
            c->SetParentFont(true);
    }
}

QString TrpComponent::BaseName() const
{
    // A base name that has been set wins over the derived one.
    if (!m_baseName.isNull())
        return m_baseName;
    // Drops the first "Trp" and then the first "View". When there is no "View", it drops "Control"
    // only if that is not at the start. "TrpMemoView" gives "Memo", and "TrpEditControl" gives
    // "Edit".
    QString base = className();
    if (const qsizetype i = base.indexOf(QStringLiteral("Trp")); i >= 0)
        base.remove(i, 3);
    if (const qsizetype i = base.indexOf(QStringLiteral("View")); i >= 0)
        base.remove(i, 4);
    else if (const qsizetype c = base.indexOf(QStringLiteral("Control")); c > 0)
        base.remove(c, 7);
    return base;
}

// --- flags

bool TrpComponent::IsLoading() const
{
    return m_loadingFlag || hasState(Loading);
}

bool TrpComponent::IsAncestor() const
{
    return m_ancestor || hasState(Ancestor);
}

// --- names

void TrpComponent::setName(const QString &value)
{
    // Names compare case-insensitively, so a change of case alone is ignored. Empty names and
    // components without a report skip the checks below.
    if (value.compare(name(), Qt::CaseInsensitive) == 0)
        return;
    if (!value.isEmpty()) {
        if (TrpReport *report = Report()) {
            // An object being read from a file belongs to the report, as
            // all the others read: the report's name index answers without
            // a walk of the whole tree.
            TrpComponent *other = IsLoading() ? dynamic_cast<TrpComponent *>(report->findComponent(value))
                                              : report->FindObject(value);
            if (other && other != this)
                throw ReportError(GetResources().Get(QStringLiteral("prDupl")));
            // Names of objects that come from an ancestor report are fixed.
            if (IsAncestor())
                throw ReportError(QStringLiteral("Could not rename %1, it was introduced in the ancestor report")
                                      .arg(name()));
        }
    }
    platform::Component::setName(value);
}

void TrpComponent::CreateUniqueName()
{
    // Without report or parent, the own subtree still gives a sound name.
    QList<TrpComponent *> all;
    // When this component is the report, its own descendants are used. A report's AllObjects does
    // not include the report itself.
    if (TrpReport *report = Report(); report && report != this)
        all = report->AllObjects();
    else if (m_parent)
        all = m_parent->AllObjects();
    else
        all = AllObjects();
    platform::StringList names;
    names.setSorted(true);
    names.setDuplicates(platform::StringList::Duplicates::Ignore);
    for (TrpComponent *c : all)
        names.add(c->name());
    const QString base = BaseName();
    // Takes the first free numbered name. With Memo1 and Memo2 already taken, the base "Memo"
    // gives Memo3.
    for (int i = 1;; ++i) {
        const QString candidate = base + QString::number(i);
        if (!names.contains(candidate)) {
            setName(candidate);
            return;
        }
    }
}

// --- copying and streams

void TrpComponent::assign(const platform::Persistent &source)
{
    // Sources that are not components fall back to the platform assign. Components are copied
    // through report XML without children but with default values, so every property is written
    // out.
    const auto *src = dynamic_cast<const TrpComponent *>(&source);
    if (!src) {
        platform::Persistent::assign(source);
        return;
    }
    // Loading clears first: copying an object onto itself would free its children.
    if (src == this)
        return;
    platform::MemoryStream stream;
    const_cast<TrpComponent *>(src)->SaveToStream(stream, false, true);
    stream.seek(0);
    LoadFromStream(stream);
}

// Same as assign, but the children are copied too.
void TrpComponent::AssignAll(const TrpComponent &source)
{
    if (&source == this)
        return;
    platform::MemoryStream stream;
    const_cast<TrpComponent &>(source).SaveToStream(stream, true, true);
    stream.seek(0);
    LoadFromStream(stream);
}

void TrpComponent::LoadFromStream(platform::Stream &stream)
{
    // Existing children are freed before reading, so the loaded tree replaces the current one
    // rather than being added to it.
    Clear();
    TrpReport *report = Report();
    TrpXMLSerializer serializer(&stream);
    serializer.SetOwner(report);
    // Clears the report's active serializer on every exit, including one by exception.
    struct ActiveGuard {
        TrpReport *report;
        ~ActiveGuard()
        {
            if (report)
                report->SetActiveSerializer(nullptr);
        }
    } guard{report};
    if (report)
        report->SetActiveSerializer(&serializer);
    // In thread-safe mode, reads are serialized through the shared lock.
    if (report && report->EngineOptions()->ThreadSafeMode()) {
        QMutexLocker lock(&reportUnitLock());
        serializer.ReadComponentTree(this);
    } else {
        serializer.ReadComponentTree(this);
    }
    // Read errors go to the report's error list; without a report they are dropped.
    if (report) {
        for (int i = 0; i < serializer.ErrorTexts().count(); ++i)
            report->ErrorList().add(serializer.ErrorTexts()[i]);
    }
}

void TrpComponent::SaveToStream(platform::Stream &stream, bool saveChildren, bool saveDefaultValues)
{
    TrpXMLSerializer serializer(&stream);
    serializer.SetOwner(Report());
    serializer.SetSerializeDefaultValues(saveDefaultValues);
    // Only a report offers the serializer a way to look up ancestor objects.
    if (auto *report = dynamic_cast<TrpReport *>(this))
        serializer.SetOnGetAncestor([report](const QString &n) { return report->AncestorLookup(n); });
    serializer.WriteComponentTree(this, saveChildren);
}

void TrpComponent::Clear()
{
    // Guards against re-entry while a child being freed leads back here.
    if (m_clearing)
        return;
    m_clearing = true;
    // Last first, so that each child leaves the end of the list; a child
    // may take others with it, so the index is held to the list's size.
    for (qsizetype i = m_objects.size() - 1; i >= 0; --i) {
        // When one free removed several entries, i is set to the size; the loop's --i then resumes
        // at the new last entry. For example, with five children, freeing the last one while it
        // also takes the fourth leaves three, so i becomes 3 and the next pass reads index 2.
        if (i >= m_objects.size()) {
            i = m_objects.size();
            continue;
        }
        TrpComponent *c = m_objects[i];
        // Ancestor children stay in the list but lose their own children.
        if (c->hasState(Ancestor))
            c->Clear();
        else
            platform::Component::free(c);
    }
    m_clearing = false;
}

void TrpComponent::notification(platform::Component *component, platform::Operation operation)
{
    platform::Component::notification(component, operation);
    // Drops references to removed components so that neither pointer is left dangling.
    if (operation == platform::Operation::Remove) {
        if (component == m_sourceComponent)
            m_sourceComponent = nullptr;
        if (component == m_sourceBand)
            m_sourceBand = nullptr;
    }
}

// --- alignment

namespace {

QString alignKey(const TrpView *v)
{
    // A sort key in which negative lefts ("0" prefix) come before non-negative ones ("1"). The
    // padding to width 9 makes text order follow numeric order for non-negative values up to six
    // integer digits; for example, 12.5 gives "1    12.50".
    const double left = v->Left();
    return left >= 0 ? u'1' + QString::asprintf("%9.2f", left) : u'0' + QString::asprintf("%9.2f", -left);
}

// The neighbour of Views[I] in direction Step (-1 left, +1 right).
TrpView *neighbour(const QList<TrpView *> &views, int i, int step)
{
    const TrpView *v = views[i];
    for (int j = i + step; j >= 0 && j < views.size(); j += step) {
        TrpView *q = views[j];
        // Skips views with no vertical overlap. Views that only touch count as apart: a view at
        // top 0 with height 10 ignores one at top 10.
        if (q->AbsTop() >= v->AbsTop() + v->Height() - 0.0001 || v->AbsTop() >= q->AbsTop() + q->Height() - 0.0001)
            continue;
        // A width-aligned view ignores neighbours that extend past its own left or right side.
        if (v->Align() == baWidth) {
            if (step < 0 && q->Left() > v->Left())
                continue;
            if (step > 0 && v->Left() + v->Width() > q->Left() + q->Width())
                continue;
        }
        return q;
    }
    return nullptr;
}

} // namespace

void TrpComponent::AlignChildren()
{
    // Most bands hold no aligned object: nothing to sort or move.
    const bool anyAligned = std::any_of(m_objects.cbegin(), m_objects.cend(), [](const TrpComponent *c) {
        const TrpView *v = c->asView();
        return v && v->Align() != baNone;
    });
    if (!anyAligned)
        return;
    QList<TrpView *> views;
    for (TrpComponent *c : m_objects) {
        if (TrpView *v = c->asView())
            views.append(v);
    }
    // Later in Objects sorts first among equal keys.
    std::reverse(views.begin(), views.end());
    QList<QString> keys;
    for (TrpView *v : views)
        keys.append(alignKey(v));
    QList<int> order(views.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[a].compare(keys[b], Qt::CaseInsensitive) < 0; });
    QList<TrpView *> sorted;
    for (int i : order)
        sorted.append(views[i]);

    // The left pass runs in key order, so each view packs against a neighbour already placed. It
    // puts a left- or width-aligned view at the right edge of its left neighbour, or at 0. A view
    // after one at 0 with width 20 moves to 20.
    for (int i = 0; i < sorted.size(); ++i) {
        TrpView *v = sorted[i];
        if (v->Align() == baLeft || v->Align() == baWidth) {
            TrpView *n = neighbour(sorted, i, -1);
            v->SetLeft(n ? n->Left() + n->Width() : 0);
        }
    }
    // The right pass runs from the right. A right-aligned view ends at its right neighbour or at
    // this component's width: width 30 in a band of 100 gives left 70. A width-aligned view
    // stretches to the same limit.
    for (int i = int(sorted.size()) - 1; i >= 0; --i) {
        TrpView *v = sorted[i];
        if (v->Align() != baRight && v->Align() != baWidth)
            continue;
        TrpView *n = neighbour(sorted, i, +1);
        const double limit = n ? n->Left() : Width();
        if (v->Align() == baRight)
            v->SetLeft(limit - v->Width());
        else
            v->SetWidth(limit - v->Left());
    }
    // Centre, bottom and client run last, in Objects order, against this component's full size.
    // Centring 40 in 100 gives left 30.
    for (TrpComponent *c : m_objects) {
        TrpView *v = c->asView();
        if (!v)
            continue;
        if (v->Align() == baCenter) {
            v->SetLeft((Width() - v->Width()) / 2);
        } else if (v->Align() == baBottom) {
            v->SetTop(Height() - v->Height());
        } else if (v->Align() == baClient) {
            v->SetLeft(0);
            v->SetTop(0);
            v->SetWidth(Width());
            v->SetHeight(Height());
        }
    }
}

// --- difference coding

QString TrpComponent::Diff(const TrpComponent &def) const
{
    // Writes only the attributes that differ from def, as XML attribute text. Top is written
    // regardless when DiffAlwaysTop asks for it.
    QString t;
    if (FloatDiffers(m_left, def.m_left))
        t += quoted(QStringLiteral("l"), FloatToFileStr(m_left));
    if (DiffAlwaysTop() || FloatDiffers(m_top, def.m_top))
        t += quoted(QStringLiteral("t"), FloatToFileStr(m_top));
    if (FloatDiffers(m_width, def.m_width) && !DiffSkipsWidth())
        t += quoted(QStringLiteral("w"), FloatToFileStr(m_width));
    if (FloatDiffers(m_height, def.m_height))
        t += quoted(QStringLiteral("h"), FloatToFileStr(m_height));
    if (m_visible != def.m_visible)
        t += quoted(QStringLiteral("Visible"), m_visible ? QStringLiteral("1") : QStringLiteral("0"));
    // Font fields are written only when the font is not inherited, since an inherited font comes
    // from the parent on load.
    if (!m_parentFont) {
        const platform::Font &f = *m_font;
        const platform::Font &d = *def.m_font;
        if (f.name() != d.name())
            t += quoted(QStringLiteral("Font.Name"), StrToXML(f.name()));
        if (f.size() != d.size())
            t += quoted(QStringLiteral("Font.Size"), QString::number(f.size()));
        if (f.color() != d.color())
            t += quoted(QStringLiteral("Font.Color"), QString::number(f.color()));
        if (f.style() != d.style())
            t += quoted(QStringLiteral("Font.Style"), QString::number(f.style()));
        if (f.charset() != d.charset())
            t += quoted(QStringLiteral("Font.Charset"), QString::number(f.charset()));
    }
    if (m_parentFont != def.m_parentFont)
        t += quoted(QStringLiteral("ParentFont"), m_parentFont ? QStringLiteral("1") : QStringLiteral("0"));
    if (tag() != def.tag())
        t += quoted(QStringLiteral("Tag"), QString::number(tag()));
    return t;
}

QString TrpComponent::FullDiff(const TrpComponent *def) const
{
    TrpXMLSerializer serializer(nullptr);
    serializer.SetOwner(Report());
    // Writes the full object text, then appends the base differences against def. The qualified
    // call runs TrpComponent::Diff even when a subclass overrides it.
    QString text = serializer.ObjectToText(const_cast<TrpComponent *>(this), QString(), nullptr);
    if (def)
        text += TrpComponent::Diff(*def);
    return text;
}

// --- TrpReportComponent

void TrpReportComponent::BeforePrint()
{
    // Keeps the design bounds so that AfterPrint can put them back after printing has changed
    // them.
    SetSavedBounds(QRectF(Left(), Top(), Width(), Height()));
}

void TrpReportComponent::AfterPrint()
{
    const QRectF r = SavedBounds();
    // Restores the saved bounds through SetBounds, so restrictions still apply while designing.
    SetBounds(r.x(), r.y(), r.width(), r.height());
}

QRectF TrpReportComponent::GetRealBounds() const
{
    // The rectangle in absolute coordinates, using the same parent chain as AbsLeft and AbsTop.
    return QRectF(QPointF(AbsLeft(), AbsTop()), QPointF(AbsLeft() + Width(), AbsTop() + Height()));
}

} // namespace bralvo::report
