// Keeps an editable list's current entry on the text it shows.
#include "services/editablelist.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace bralvo::services {

namespace {

const char kInstalled[] = "bralvoKeepsShownText";

// Qt keeps the entry last picked current while the user types another
// text, and opens the list on it (or, with none current, on the first
// entry): Enter there put that entry in place of what was typed.
class ShownTextKeeper : public QObject {
public:
    explicit ShownTextKeeper(QComboBox &combo) : QObject(&combo), m_combo(combo)
    {
        combo.installEventFilter(this);
        combo.view()->installEventFilter(this);
        // After the edit is done with: the line edit is still at work on
        // the key while it announces the text.
        connect(combo.lineEdit(), &QLineEdit::textEdited, this,
                [this] { QMetaObject::invokeMethod(this, [this] { follow(); }, Qt::QueuedConnection); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_combo) {
            // Before the combo acts on the event: a key typed in the same
            // batch as the text may open or step the list.
            const QEvent::Type type = event->type();
            if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::Wheel)
                follow();
            return false;
        }
        if (watched == m_combo.view())
            return viewEvent(*event);
        return false;
    }

private:
    int shownRow() const
    {
        const QString text = m_combo.currentText();
        return text.isEmpty() ? -1 : m_combo.findText(text, Qt::MatchExactly);
    }

    // The current entry to the one equal to the text, the text untouched.
    void follow()
    {
        if (!m_combo.lineEdit())
            return;
        const int row = shownRow();
        if (row == m_combo.currentIndex())
            return;
        // A change of the current entry sets the line anew (leaving the
        // entry empties it): put back as the user left it.
        QLineEdit &line = *m_combo.lineEdit();
        const QString text = line.text();
        const int cursor = line.cursorPosition();
        const int start = line.selectionStart();
        const int length = int(line.selectedText().size());
        const QSignalBlocker quiet(&line);
        m_combo.setCurrentIndex(row);
        line.setText(text);
        if (length == 0)
            line.setCursorPosition(cursor);
        else if (cursor == start)
            line.setSelection(start + length, -length);
        else
            line.setSelection(start, length);
    }

    bool viewEvent(QEvent &event)
    {
        if (event.type() == QEvent::FocusIn) {
            openOnShownEntry();
        } else if (event.type() == QEvent::KeyPress && !m_combo.view()->currentIndex().isValid()) {
            const int key = static_cast<QKeyEvent &>(event).key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_combo.hidePopup();  // nothing picked: the text stays
                return true;
            }
        }
        return false;
    }

    // As the list takes the focus on opening. The line's leaving may have
    // changed the text just now (Qt takes a text equal to an entry but for
    // letter case as that entry). A view that takes the focus with no
    // current row makes its first row current, unless one was set on
    // purpose, even none.
    void openOnShownEntry()
    {
        QAbstractItemView &view = *m_combo.view();
        const int row = shownRow();
        if (row < 0) {
            view.setCurrentIndex(QModelIndex());
            view.clearSelection();
        } else {
            view.setCurrentIndex(m_combo.model()->index(row, m_combo.modelColumn(), m_combo.rootModelIndex()));
        }
    }

    QComboBox &m_combo;
};

} // namespace

void KeepListOnShownText(QComboBox &combo)
{
    if (!combo.isEditable() || !combo.lineEdit() || combo.property(kInstalled).toBool())
        return;
    combo.setProperty(kInstalled, true);
    // Enter in the line keeps a typed text as the field's text; it does not
    // join the entries, which the window fills.
    combo.setInsertPolicy(QComboBox::NoInsert);
    new ShownTextKeeper(combo);
}

} // namespace bralvo::services
