// Finding forms and components in Qt widget trees, and reading and
// setting the one translatable text of each component.
#include "services/formcomponents.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

namespace bralvo::services {
namespace {

bool isInternalName(const QString &name)
{
    // An empty name counts as internal too, so nameless objects are never listed as forms or
    // components.
    return name.isEmpty() || name.startsWith(QLatin1String("qt_"))
           || name.startsWith(QLatin1String("_q_"));
}

bool isMdiForm(const QWidget *widget)
{
    // Only the subwindow's content widget counts, not other children of the QMdiSubWindow.
    const auto *sub = qobject_cast<const QMdiSubWindow *>(widget->parentWidget());
    return sub && sub->widget() == widget;
}

bool isForm(const QWidget *widget)
{
    if (isMdiForm(widget))
        return true;
    // Menus and file dialogs are windows too but are not forms; a file dialog is instead handled
    // as a component by componentText.
    return widget->isWindow() && !qobject_cast<const QMenu *>(widget)
           && !qobject_cast<const QFileDialog *>(widget);
}

// A status bar's panels are reached through the bar only.
bool isStatusPanel(const QObject *object)
{
    // collectComponents skips these labels; they are reached by index through panelsOf.
    return qobject_cast<const QLabel *>(object)
           && qobject_cast<const QStatusBar *>(object->parent());
}

void collectForms(QObject *parent, QList<QWidget *> &forms)
{
    // Depth-first in pre-order: a form is appended before the forms nested in it. The walk goes on
    // through nameless and non-form children, so named forms deeper down are still found.
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // contains keeps each widget in the list once.
        if (widget && isForm(widget) && !isInternalName(widget->objectName())
            && !forms.contains(widget))
            forms.append(widget);
        collectForms(child, forms);
    }
}

void collectComponents(QObject *parent, QList<QObject *> &components)
{
    for (QObject *child : parent->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        // A nested form and everything below it belong to that form, so the walk stops there.
        // Status panels are skipped with their children, while the status bar itself is still
        // listed.
        if ((widget && isForm(widget)) || isStatusPanel(child))
            continue;
        // Nameless objects are left out, but the recursion still descends into them, so a named
        // button inside an unnamed container widget is listed.
        if (!isInternalName(child->objectName()))
            components.append(child);
        collectComponents(child, components);
    }
}

// The tab widget showing this page, with the page's index.
QTabWidget *tabWidgetOf(const QObject *object, int *index)
{
    const auto *page = qobject_cast<const QWidget *>(object);
    if (!page)
        return nullptr;
    // A QTabWidget keeps its pages in an internal QStackedWidget, so a page's parent is that stack
    // and the stack's parent is the tab widget.
    const auto *stack = qobject_cast<const QStackedWidget *>(page->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return nullptr;
    *index = tabs->indexOf(const_cast<QWidget *>(page));
    // indexOf gives -1 for a widget in the stack that is not one of the tab widget's pages.
    return *index >= 0 ? tabs : nullptr;
}

// A chart: a widget whose class declares a "title" property (the other
// widgets with a title are told apart before it).
QObject *chartOf(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    // Any widget class declaring "title" qualifies, QGroupBox included, so callers must test
    // QGroupBox before calling this.
    if (!widget || widget->metaObject()->indexOfProperty("title") < 0)
        return nullptr;
    return const_cast<QWidget *>(widget);
}

QList<QLabel *> panelsOf(const QStatusBar *bar)
{
    QList<QLabel *> panels;
    // Only direct QLabel children, in children() order, are panels; labels nested inside other
    // widgets on the bar are not.
    for (QObject *child : bar->children())
        if (auto *label = qobject_cast<QLabel *>(child))
            panels.append(label);
    return panels;
}

} // namespace

QList<QWidget *> applicationForms(QWidget *mainWindow)
{
    QList<QWidget *> forms;
    if (mainWindow) {
        // The main window is added without an isForm test, provided its name is not internal.
        if (!isInternalName(mainWindow->objectName()))
            forms.append(mainWindow);
        collectForms(mainWindow, forms);
    }
    // Without a QApplication instance there are no top-level widgets to add.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return forms;
    QList<QWidget *> others;
    // Only parentless windows are taken; windows parented to the main window were already found by
    // collectForms.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != mainWindow && !top->parent() && isForm(top))
            others.append(top);
    // The application keeps no creation order for these: sort for a stable one.
    std::sort(others.begin(), others.end(), [](const QWidget *a, const QWidget *b) {
        // std::sort is not stable, so windows with equal names come out in no fixed order.
        return a->objectName() < b->objectName();
    });
    for (QWidget *top : others) {
        if (!isInternalName(top->objectName()) && !forms.contains(top))
            forms.append(top);
        // The walk also runs for nameless top-level windows, so their named forms are found.
        collectForms(top, forms);
    }
    return forms;
}

QList<QObject *> formComponents(QWidget *form)
{
    QList<QObject *> components;
    if (form)
        collectComponents(form, components);
    return components;
}

std::optional<QString> componentText(const QObject *component)
{
    // The first matching class wins, so the order matters; QGroupBox is tested before chartOf,
    // which would also accept it.
    if (const auto *button = qobject_cast<const QAbstractButton *>(component))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(component))
        return label->text();
    if (const auto *dialog = qobject_cast<const QFileDialog *>(component))
        return dialog->windowTitle();
    if (const auto *action = qobject_cast<const QAction *>(component))
        return action->text();
    if (const auto *menu = qobject_cast<const QMenu *>(component))
        return menu->title();
    if (const auto *group = qobject_cast<const QGroupBox *>(component))
        return group->title();
    int index = -1;
    if (const QTabWidget *tabs = tabWidgetOf(component, &index))
        return tabs->tabText(index);
    if (const QObject *chart = chartOf(component))
        return chart->property("title").toString().section(QLatin1Char('\n'), 0, 0);
    return std::nullopt;
}

bool setComponentText(QObject *component, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(component)) {
        button->setText(text);
    } else if (auto *label = qobject_cast<QLabel *>(component)) {
        label->setText(text);
    } else if (auto *dialog = qobject_cast<QFileDialog *>(component)) {
        dialog->setWindowTitle(text);
    } else if (auto *action = qobject_cast<QAction *>(component)) {
        action->setText(text);
    } else if (auto *menu = qobject_cast<QMenu *>(component)) {
        menu->setTitle(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(component)) {
        group->setTitle(text);
    } else if (int index = -1; QTabWidget *tabs = tabWidgetOf(component, &index)) {
        tabs->setTabText(index, text);
    } else if (QObject *chart = chartOf(component)) {
        QStringList lines = chart->property("title").toString().split(QLatin1Char('\n'));
        // split returns at least one element, so lines[0] exists even for an empty title;
        // "Sales\nby month" with "Ventas" becomes "Ventas\nby month".
        lines[0] = text;
        chart->setProperty("title", lines.join(QLatin1Char('\n')));
    } else {
        return false;
    }
    return true;
}

QStatusBar *asStatusBar(QObject *object)
{
    return qobject_cast<QStatusBar *>(object);
}

QStringList statusPanelTexts(const QStatusBar *bar)
{
    QStringList texts;
    for (const QLabel *panel : panelsOf(bar))
        texts.append(panel->text());
    return texts;
}

bool setStatusPanelText(QStatusBar *bar, int index, const QString &text)
{
    const QList<QLabel *> panels = panelsOf(bar);
    // index counts panels as panelsOf yields them, not all of the bar's children.
    if (index < 0 || index >= panels.size())
        return false;
    panels[index]->setText(text);
    return true;
}

} // namespace bralvo::services
