// The application-wide watch that selects a field's text as it takes the
// focus and shows a filled field's start.
#include "platform/widgets/fieldstart.h"

#include "platform/widgets/fieldleaving.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace bralvo::platform {

namespace {

// Set on a field the user has typed or clicked in since it took the focus.
constexpr const char *kTouched = "bralvoFieldTouched";
// Set on a field that lost the focus only because its window lost the
// keyboard to another program or a popup: it gets it back as it was.
constexpr const char *kResumes = "bralvoFieldResumes";
// Set on a field whose text was selected as it took the focus, until the
// user types or clicks in it.
constexpr const char *kOffered = "bralvoFieldOffered";

// Spin boxes and date fields keep their own cursor and sections, and so
// does a masked field.
bool ownsCursor(const QLineEdit &field)
{
    return !qobject_cast<const QAbstractSpinBox *>(field.parentWidget()) && field.inputMask().isEmpty();
}

// The field a focus or key event is for: a line edit, or the text of an
// editable combo box, which takes the focus and the keys for it.
QLineEdit *fieldOf(QObject *receiver)
{
    if (auto *combo = qobject_cast<QComboBox *>(receiver))
        return combo->lineEdit();
    auto *field = qobject_cast<QLineEdit *>(receiver);
    return field && ownsCursor(*field) ? field : nullptr;
}

// While a combo box's list is open the user is picking its text.
bool listOpen(const QLineEdit &field)
{
    const auto *combo = qobject_cast<const QComboBox *>(field.parentWidget());
    return combo && combo->view()->isVisible();
}

// A modal window of ours (a message box, a question, a window the field's
// own opened) took the keyboard: the field takes it back selected, as the
// program's code hands it back. Qt names the new active window before it
// takes the focus away.
bool handedToOurModal(const QWidget &field)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->window() != field.window() && QApplication::activeWindow() == modal->window();
}

void leaving(QLineEdit &field, QWidget &receiver, const QFocusEvent &event)
{
    // A window closing loses no keyboard: it opens anew.
    if (!IsOwnFocusMove(receiver, event) && receiver.window()->isVisible()) {
        field.setProperty(kResumes, event.reason() == Qt::PopupFocusReason || !handedToOurModal(field));
        return;
    }
    field.setProperty(kResumes, false);
    field.setProperty(kTouched, false);
    field.setProperty(kOffered, false);
    if (field.cursorPosition() != 0)
        field.setCursorPosition(0);
}

void entering(QLineEdit &field, const QFocusEvent &event)
{
    const bool resumes = field.property(kResumes).toBool();
    field.setProperty(kResumes, false);
    const Qt::FocusReason reason = event.reason();
    // Given back with its window (an inner window restores its focus by
    // code), a field stays as the user left it; only Tab moves into it anew.
    const bool byKeyboard =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (reason == Qt::MouseFocusReason || (resumes && !byKeyboard))
        return;
    // A selection the program made (the part of a text to shorten) stays.
    if (!field.hasSelectedText())
        field.selectAll();
    field.setProperty(kOffered, true);
}

// A text set by the program: in a field the focus has just come to (a
// window filling it as it is entered) it is offered selected as well;
// elsewhere its start shows.
void textSet(QLineEdit &field)
{
    if (field.hasFocus() && field.property(kOffered).toBool() && !field.property(kTouched).toBool()
        && !field.hasSelectedText())
        field.selectAll();
    else
        ShowFieldStart(field);
}

class FieldStartWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // Texts set before the field was first shown, then every text
            // set later; a text set again unchanged moves the cursor to
            // its end without a change of the text.
            if (auto *field = qobject_cast<QLineEdit *>(object); field && ownsCursor(*field)) {
                ShowFieldStart(*field);
                connect(field, &QLineEdit::textChanged, field, [field] { textSet(*field); });
                connect(field, &QLineEdit::cursorPositionChanged, field, [field] { textSet(*field); });
            }
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::InputMethod:
            if (QLineEdit *field = fieldOf(object)) {
                field->setProperty(kTouched, true);
                field->setProperty(kOffered, false);
            }
            break;
        case QEvent::FocusOut:
            if (QLineEdit *field = fieldOf(object))
                leaving(*field, static_cast<QWidget &>(*object), static_cast<const QFocusEvent &>(*event));
            break;
        case QEvent::FocusIn:
            // Before the field's own handling, which keeps a selection.
            if (QLineEdit *field = fieldOf(object))
                entering(*field, static_cast<const QFocusEvent &>(*event));
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void ShowFieldStart(QLineEdit &field)
{
    if (field.hasFocus() || field.property(kTouched).toBool() || field.hasSelectedText() || field.cursorPosition() == 0
        || field.cursorPosition() != field.text().size() || listOpen(field))
        return;
    field.setCursorPosition(0);
}

void InstallFieldStarts()
{
    // One watch per application object (tests make more than one).
    static QPointer<FieldStartWatch> installed;
    if (!qApp || installed)
        return;
    installed = new FieldStartWatch(qApp);
    qApp->installEventFilter(installed);
}

} // namespace bralvo::platform
