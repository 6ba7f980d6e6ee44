// Script controls: font, colour, alignment, tab order and border style
// applied to the widgets.
#include "script/bindings/tscformcontrols.h"

#include "script/bindings/tscformwindow.h"

#include <QFont>
#include <QHash>

namespace bralvo::script {

namespace {

enum { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum { wsNormal, wsMinimized, wsMaximized };
enum { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// A font equal to the one tested here counts as unset, so ApplyFont leaves the widget's inherited
// Qt font and palette alone; changing any one field, such as Size from 8 to 9, makes the script
// font apply.
bool isDefaultFont(const TscFontObject &f)
{
    return f.Name == QLatin1String("Tahoma") && f.Size == 8 && f.Style == 0 && f.Color == 0;
}

} // namespace

// The font a script set (the class library's default leaves Qt's).
void TscControlObject::ApplyFont()
{
    if (!m_widget)
        return;
    // The default-font check only skips this widget's own font; the loop below still runs, so
    // children with their own fonts are updated either way.
    if (!isDefaultFont(m_font)) {
        QFont f(m_font.Name);
        // Sizes below 1 are clamped to 1 point. Style is a bit set: 1 bold, 2 italic, 4 underline,
        // 8 strike-out, so Style 5 gives bold underlined text.
        f.setPointSize(std::max(1, m_font.Size));
        f.setBold(m_font.Style & 1);
        f.setItalic(m_font.Style & 2);
        f.setUnderline(m_font.Style & 4);
        f.setStrikeOut(m_font.Style & 8);
        m_widget->setFont(f);
        QPalette palette = m_widget->palette();
        // The font colour goes into both WindowText (labels, frames) and Text (edit and list
        // contents) so every kind of widget shows it.
        palette.setColor(QPalette::WindowText, colorFromScript(m_font.Color));
        palette.setColor(QPalette::Text, colorFromScript(m_font.Color));
        m_widget->setPalette(palette);
    }
    // Recurses into each direct child for which of gives a non-null control, so a font change on a
    // form reaches nested controls.
    for (QWidget *child : m_widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (TscControlObject *c = of(child))
            c->ApplyFont();
}

void TscControlObject::SetColor(int color)
{
    m_color = color;
    if (!m_widget)
        return;
    QPalette palette = m_widget->palette();
    const QColor c = colorFromScript(color);
    // The same colour is set on Window, Base and Button so plain, editable and button-like widgets
    // all take it; autoFillBackground is needed for the Window colour to be painted at all.
    palette.setColor(QPalette::Window, c);
    palette.setColor(QPalette::Base, c);
    palette.setColor(QPalette::Button, c);
    m_widget->setPalette(palette);
    m_widget->setAutoFillBackground(true);
}

void TscControlObject::SetAlign(int align)
{
    m_align = align;
    // Only the parent's layout moves aligned controls, so without a parent control the new
    // alignment waits until the parent lays out again.
    if (TscControlObject *parent = m_widget ? of(m_widget->parentWidget()) : nullptr)
        parent->layoutAligned();
}

// Aligned controls in the order they were put on this one: top and
// bottom take full rows, left and right full columns of what is left,
// client the rest.
void TscControlObject::layoutAligned()
{
    if (!m_widget)
        return;
    QRect free = m_widget->contentsRect();
    QList<TscControlObject *> client;
    // Children are taken in Qt's child order, and each top, bottom, left or right one cuts its
    // strip from what is still free. Example: contents 200x100, a top child of height 20 gets
    // (0,0,200,20) and free starts at y 20; then a bottom child of height 10 gets y = 99 + 1 - 10
    // = 90 and free ends at 89.
    for (QWidget *child : m_widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        TscControlObject *c = of(child);
        // Unaligned controls are placed by their anchors against this widget's full size, not its
        // contents rect.
        if (c && c->m_align == alNone)
            layoutAnchored(*c, m_widget->size());
        if (!c || c->m_align == alNone)
            continue;
        QWidget *w = c->Widget();
        switch (c->m_align) {
        case alTop:
            w->setGeometry(free.left(), free.top(), free.width(), w->height());
            free.setTop(free.top() + w->height());
            break;
        case alBottom:
            w->setGeometry(free.left(), free.bottom() + 1 - w->height(), free.width(), w->height());
            free.setBottom(free.bottom() - w->height());
            break;
        case alLeft:
            w->setGeometry(free.left(), free.top(), w->width(), free.height());
            free.setLeft(free.left() + w->width());
            break;
        case alRight:
            w->setGeometry(free.right() + 1 - w->width(), free.top(), w->width(), free.height());
            free.setRight(free.right() - w->width());
            break;
        default:
            client.append(c);
        }
    }
    // Every client control gets the same leftover rect, after all other aligned children have
    // taken their share, whatever its place in the child order.
    for (TscControlObject *c : client)
        c->Widget()->setGeometry(free);
}

// Siblings take the focus by their TabOrder.
void TscControlObject::SetTabOrder(int order)
{
    m_tabOrder = order;
    QWidget *parent = m_widget ? m_widget->parentWidget() : nullptr;
    if (!parent)
        return;
    QList<TscControlObject *> siblings;
    // Controls with a negative TabOrder stay out of the chain; only direct children of the same
    // parent are linked.
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (TscControlObject *c = of(child); c && c->m_tabOrder >= 0)
            siblings.append(c);
    // stable_sort keeps Qt's child order for equal TabOrder values. Example: orders 2, 0, 1 give
    // the chain order-0, order-1, order-2.
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const TscControlObject *a, const TscControlObject *b) { return a->m_tabOrder < b->m_tabOrder; });
    for (qsizetype i = 1; i < siblings.size(); ++i)
        QWidget::setTabOrder(siblings[i - 1]->Widget(), siblings[i]->Widget());
}

void TscControlObject::SetBorderStyle(int style)
{
    m_borderStyle = style;
    applyWindowFlags();
}

void TscControlObject::SetFormStyle(int style)
{
    m_formStyle = style;
    applyWindowFlags();
}

void TscControlObject::SetBorderIcons(int icons)
{
    m_borderIcons = icons;
    applyWindowFlags();
}

// Border style, stay-on-top and the title bar's buttons as one set of
// window flags: setting one alone would drop the others.
void TscControlObject::applyWindowFlags()
{
    if (!m_isForm || !m_widget)
        return;
    const int style = m_borderStyle;
    // Tool-window styles start from Qt::Tool and all others from Qt::Window; bsDialog then
    // replaces the whole set, so it never carries the frameless or tool flags.
    Qt::WindowFlags flags = style == bsToolWindow || style == bsSizeToolWin ? Qt::Tool : Qt::Window;
    if (style == bsNone)
        flags |= Qt::FramelessWindowHint;
    if (style == bsDialog)
        flags = Qt::Dialog;
    // Stay-on-top is added after the bsDialog replacement so a dialog can still stay on top.
    if (m_formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // The set of system menu, minimize and maximize leaves Qt's default title-bar buttons. Any
    // other set asks for exactly its buttons; for example biSystemMenu | biHelp gives the system
    // menu, close and help buttons but no minimize or maximize.
    if (m_borderIcons != (biSystemMenu | biMinimize | biMaximize)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_borderIcons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_borderIcons & biMinimize)
            flags |= Qt::WindowMinimizeButtonHint;
        if (m_borderIcons & biMaximize)
            flags |= Qt::WindowMaximizeButtonHint;
        if (m_borderIcons & biHelp)
            flags |= Qt::WindowContextHelpButtonHint;
    }
    // Qt hides a widget whose window flags change, so a form that was showing is shown again.
    const bool visible = m_widget->isVisible();
    m_widget->setWindowFlags(flags);
    if (visible)
        m_widget->show();
}

int TscControlObject::WindowState() const
{
    if (!m_widget)
        return wsNormal;
    const Qt::WindowStates state = m_widget->windowState();
    // If both states are set, minimized wins.
    return state & Qt::WindowMinimized ? wsMinimized : state & Qt::WindowMaximized ? wsMaximized : wsNormal;
}

void TscControlObject::SetWindowState(int state)
{
    if (!m_widget)
        return;
    // Only the minimized and maximized bits are replaced; other states such as full-screen are
    // kept. Any state other than minimized or maximized gives normal.
    Qt::WindowStates states = m_widget->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == wsMinimized)
        states |= Qt::WindowMinimized;
    else if (state == wsMaximized)
        states |= Qt::WindowMaximized;
    m_widget->setWindowState(states);
}

void TscControlObject::SetAnchors(int anchors)
{
    m_anchors = anchors;
    noteAnchorGaps();
}

void TscControlObject::noteAnchorGaps()
{
    const QWidget *parent = m_widget ? m_widget->parentWidget() : nullptr;
    if (!parent)
        return;
    const QRect r = m_widget->geometry();
    // The gaps are taken when anchors are set. Example: parent 300 wide, child at x 10 and 50 wide
    // gives a right gap of 300 - 10 - 50 = 240.
    m_anchorGaps = QSize(parent->width() - r.x() - r.width(), parent->height() - r.y() - r.height());
}

void TscControlObject::layoutAnchored(TscControlObject &child, QSize parentSize)
{
    const int anchors = child.m_anchors;
    // Left and top anchors alone keep the geometry, so only right or bottom anchors cause any
    // work.
    if ((anchors & (akRight | akBottom)) == 0)
        return;
    QRect r = child.Widget()->geometry();
    if (anchors & akRight) {
        // The right edge keeps its recorded gap. Example: gap 240 and the parent grows to 400, so
        // right is 160; with akLeft too the width becomes 160 - 10 = 150, otherwise the control
        // moves to x 160 - 50 = 110 at its old width. Widths never go below 0.
        const int right = parentSize.width() - child.m_anchorGaps.width();
        if (anchors & akLeft)
            r.setWidth(std::max(0, right - r.x()));
        else
            r.moveLeft(right - r.width());
    }
    if (anchors & akBottom) {
        const int bottom = parentSize.height() - child.m_anchorGaps.height();
        if (anchors & akTop)
            r.setHeight(std::max(0, bottom - r.y()));
        else
            r.moveTop(bottom - r.height());
    }
    child.Widget()->setGeometry(r);
}

// crDefault and the others as Qt's pointer shapes.
void TscControlObject::SetCursor(int cursor)
{
    m_cursor = cursor;
    if (!m_widget)
        return;
    static const QHash<int, Qt::CursorShape> shapes = {
        {-1, Qt::BlankCursor},        {-2, Qt::ArrowCursor},    {-3, Qt::CrossCursor},
        {-4, Qt::IBeamCursor},        {-22, Qt::SizeAllCursor}, {-6, Qt::SizeBDiagCursor},
        {-7, Qt::SizeVerCursor},      {-8, Qt::SizeFDiagCursor}, {-9, Qt::SizeHorCursor},
        {-10, Qt::UpArrowCursor},     {-11, Qt::WaitCursor},    {-12, Qt::DragMoveCursor},
        {-13, Qt::ForbiddenCursor},   {-14, Qt::SplitHCursor},  {-15, Qt::SplitVCursor},
        {-16, Qt::DragCopyCursor},    {-17, Qt::WaitCursor},    {-18, Qt::ForbiddenCursor},
        {-19, Qt::BusyCursor},        {-20, Qt::WhatsThisCursor}, {-21, Qt::PointingHandCursor}};
    // Cursor 0 drops the widget's own cursor so the parent's shows; any value not in the table
    // gives the arrow.
    if (cursor == 0)
        m_widget->unsetCursor();
    else
        m_widget->setCursor(shapes.value(cursor, Qt::ArrowCursor));
}

} // namespace bralvo::script
