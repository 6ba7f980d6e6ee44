// What a window hides of its own controls on the screen it is made for:
// a control that reaches past the window or past a box or page it stands
// in (a combo without its arrow, a button without its right end), a
// window larger than the screen, and a combo, date field, label or button
// narrower or lower than its text. Each fault is one readable line
// naming the window and the control.
//
// Controls inside a scroll area (not the MDI area: its windows do not
// scroll) are reachable by scrolling, so only the scroll area itself is
// measured against the window.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <functional>

namespace bralvo::test {

// The height a window manager's title bar takes from the screen.
constexpr int kTitleBarHeight = 30;

namespace wholecontrols {

inline QString describe(const QWidget &w)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(&w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(&w))
        text = button->text();
    else if (auto *group = qobject_cast<const QGroupBox *>(&w))
        text = group->title();
    else if (auto *combo = qobject_cast<const QComboBox *>(&w))
        text = combo->currentText();
    const QString name = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text);
}

// Parts of a compound control (a combo's field, a tab bar's arrows, a
// scroll area's bars) are the control's own business.
inline bool partOfCompound(const QWidget &w)
{
    const QWidget *parent = w.parentWidget();
    if (!parent)
        return false;
    return qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent) ||
           qobject_cast<const QTabBar *>(parent) || qobject_cast<const QScrollBar *>(parent) ||
           parent->objectName().startsWith(QLatin1String("qt_scrollarea_")) ||
           w.objectName().startsWith(QLatin1String("qt_scrollarea_")) ||
           w.objectName() == QLatin1String("qt_calendar_navigationbar");
}

// True when w is shown through the viewport of a scroll area that scrolls.
inline bool insideScrolledViewport(const QWidget &w, const QWidget &top)
{
    for (const QWidget *p = w.parentWidget(); p && p != &top; p = p->parentWidget()) {
        auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
        if (area && area->viewport() == p && !qobject_cast<const QMdiArea *>(area))
            return true;
    }
    return false;
}

// The widest line of a caption as drawn (mnemonic "&" left out).
inline int textWidth(const QFontMetrics &metrics, QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// "needs W x H, has W x H" when the text of w does not fit in it.
inline QString narrowerThanText(QWidget &w)
{
    const QFontMetrics metrics(w.font());
    QSize needed, has;
    if (auto *label = qobject_cast<QLabel *>(&w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        if (label->wordWrap() || Qt::mightBeRichText(label->text())) {
            needed = QSize(0, label->heightForWidth(label->width()));
            has = QSize(0, label->height());
        } else {
            const int lines = int(label->text().count(QLatin1Char('\n'))) + 1;
            needed = QSize(textWidth(metrics, label->text()) + std::max(0, label->indent()),
                           lines * metrics.height() - metrics.leading());
            has = room.size();
        }
    } else if (auto *group = qobject_cast<QGroupBox *>(&w)) {
        if (group->title().isEmpty())
            return {};
        needed = QSize(textWidth(metrics, group->title()) + 16, 0);
        has = QSize(group->width(), 0);
    } else if (auto *button = qobject_cast<QAbstractButton *>(&w)) {
        if (button->text().isEmpty())
            return {};
        auto *tool = qobject_cast<QToolButton *>(button);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        int extra = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
            const QStyle *style = button->style();
            const bool check = qobject_cast<QCheckBox *>(button) != nullptr;
            extra += style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth) +
                     style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing);
        } else {
            extra += 8;  // the frame and a little air on both sides
        }
        const int lines = int(button->text().count(QLatin1Char('\n'))) + 1;
        needed = QSize(textWidth(metrics, button->text()) + extra, lines * metrics.height() - metrics.leading());
        has = button->size();
    } else if (auto *combo = qobject_cast<QComboBox *>(&w)) {
        // The entry the closed combo shows (the list shows every entry whole).
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        needed = QSize(metrics.horizontalAdvance(combo->currentText()), metrics.height());
        has = field.size();
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(&w)) {
        const QLineEdit *field = spin->findChild<QLineEdit *>();
        if (!field)
            return {};
        needed = QSize(metrics.horizontalAdvance(spin->text()) + 4, metrics.height());
        has = field->size();
    } else {
        return {};
    }
    if (needed.width() <= has.width() && needed.height() <= has.height())
        return {};
    return QStringLiteral("needs %1 x %2, has %3 x %4")
        .arg(needed.width())
        .arg(needed.height())
        .arg(has.width())
        .arg(has.height());
}

} // namespace wholecontrols

// What a window manager does to a window larger than the screen or
// maximised (the program opens such windows maximised): it takes the
// screen below the title bar, unless its minimum size does not fit.
inline void fitToScreen(QWidget &window, const QSize &screen)
{
    if (!window.isWindow())
        return;
    const QSize room(screen.width(), screen.height() - kTitleBarHeight);
    QSize wanted = window.size().boundedTo(room);
    if (window.isMaximized()) {
        // The test's screen, not the platform's, is the one maximised to.
        window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
        wanted = room;
    }
    window.resize(wanted.expandedTo(window.minimumSize()));
    QCoreApplication::processEvents();
}

// The faults of the window's controls shown now; the window itself is
// measured against the screen when it is a window of its own (an MDI
// window is measured through its controls against the main window).
inline QStringList cutControlsShown(QWidget &window, const QSize &screen)
{
    using namespace wholecontrols;
    QStringList faults;
    QWidget &top = *window.window();
    const QString name = window.objectName();
    if (window.isWindow() && (window.width() > screen.width() ||
                              window.height() + kTitleBarHeight > screen.height()))
        faults << QStringLiteral("%1: the window is %2 x %3, the screen %4 x %5")
                      .arg(name)
                      .arg(window.width())
                      .arg(window.height())
                      .arg(screen.width())
                      .arg(screen.height());
    for (QWidget *w : window.findChildren<QWidget *>()) {
        // A window of its own inside this one (a dialog it owns) is checked as a window.
        if (w->window() != &top || !w->isVisibleTo(&top) || partOfCompound(*w) || insideScrolledViewport(*w, top))
            continue;
        // An empty picture or a menu bar's unused corner shows nothing to cut.
        if (!w->objectName().startsWith(QLatin1String("qt_")) && !w->size().isEmpty()) {
            // Clipped by each widget it stands in, up to the main window.
            const QRect own(w->mapTo(&top, QPoint(0, 0)), w->size());
            QRect seen = own & top.rect();
            for (QWidget *p = w->parentWidget(); p && p != &top; p = p->parentWidget())
                seen &= QRect(p->mapTo(&top, QPoint(0, 0)), p->size());
            if (seen != own)
                faults << QStringLiteral("%1: %2 at %3,%4 %5 x %6 is cut to %7 x %8")
                              .arg(name, describe(*w))
                              .arg(own.x())
                              .arg(own.y())
                              .arg(own.width())
                              .arg(own.height())
                              .arg(std::max(0, seen.width()))
                              .arg(std::max(0, seen.height()));
        }
        if (qobject_cast<QTabBar *>(w->parentWidget()))
            continue;
        const QString narrow = narrowerThanText(*w);
        if (!narrow.isEmpty())
            faults << QStringLiteral("%1: %2 %3").arg(name, describe(*w), narrow);
    }
    return faults;
}

// Calls shown for every page of every tab of the window (a tab on a
// page of another tab included), then once more on the pages shown first.
inline void forEachPage(QWidget &window, const std::function<void(const QString &page)> &shown)
{
    const QList<QTabWidget *> tabs = window.findChildren<QTabWidget *>();
    QList<int> first;
    for (QTabWidget *t : tabs)
        first << t->currentIndex();
    shown(QString());
    for (QTabWidget *t : tabs) {
        if (!t->isVisibleTo(&window))
            continue;
        const int was = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (i == was || !t->isTabVisible(i))
                continue;
            t->setCurrentIndex(i);
            QCoreApplication::processEvents();
            shown(t->objectName() + QLatin1Char('-') + QString::number(i));
        }
        t->setCurrentIndex(was);
    }
    for (int i = 0; i < tabs.size(); ++i)
        tabs[i]->setCurrentIndex(first[i]);
    QCoreApplication::processEvents();
}

// The faults of every page of the window.
inline QStringList cutControls(QWidget &window, const QSize &screen)
{
    QStringList faults;
    forEachPage(window, [&](const QString &) { faults += cutControlsShown(window, screen); });
    faults.removeDuplicates();
    return faults;
}

} // namespace bralvo::test
