// The application-wide watch that shows a filled field's start.
#include "platform/widgets/fieldstart.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

namespace bralvo::platform {

namespace {

// Set on a field whose start this watch brought into view.
constexpr const char *kStartShown = "bralvoFieldStartShown";
// Set on a field the user has typed or clicked in since it took the focus.
constexpr const char *kTouched = "bralvoFieldTouched";

bool watched(const QLineEdit &field)
{
    const QWidget *owner = field.parentWidget();
    return !qobject_cast<const QAbstractSpinBox *>(owner) && !qobject_cast<const QComboBox *>(owner);
}

class FieldStartWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // Texts set before the field was first shown, then every text
            // set later.
            if (auto *field = qobject_cast<QLineEdit *>(object); field && watched(*field)) {
                ShowFieldStart(*field);
                connect(field, &QLineEdit::textChanged, field, [field] { ShowFieldStart(*field); });
                // A text set again unchanged moves the cursor to its end
                // without a change.
                connect(field, &QLineEdit::cursorPositionChanged, field, [field] { ShowFieldStart(*field); });
            }
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::InputMethod:
            if (auto *field = qobject_cast<QLineEdit *>(object))
                field->setProperty(kTouched, true);
            break;
        case QEvent::FocusOut:
            // A field the window's own code moved the focus through (a
            // text set while it had the focus) shows its start once the
            // focus has gone, unless the user worked in it; the window
            // merely losing the keyboard leaves it as it is.
            if (auto *field = qobject_cast<QLineEdit *>(object); field && watched(*field)) {
                const auto reason = static_cast<QFocusEvent *>(event)->reason();
                const bool touched = field->property(kTouched).toBool();
                if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                    break;
                field->setProperty(kTouched, false);
                if (!touched) // after Qt has taken the selection away
                    QMetaObject::invokeMethod(field, [field] { ShowFieldStart(*field); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::FocusIn:
            if (auto *field = qobject_cast<QLineEdit *>(object); field && field->property(kStartShown).toBool()) {
                field->setProperty(kStartShown, false);
                // The program's own move into a field it filled leaves the
                // cursor after the text, where Qt's setText put it: typing
                // goes on from there. Tab and a click place it themselves.
                if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason
                    && field->cursorPosition() == 0 && !field->hasSelectedText())
                    field->setCursorPosition(int(field->text().size()));
            }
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
        || field.cursorPosition() != field.text().size())
        return;
    field.setCursorPosition(0);
    field.setProperty(kStartShown, true);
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
