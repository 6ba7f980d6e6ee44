// The program's message box, sized for the free area of its screen.
#include "services/messagebox.h"

#include "services/messagetextview.h"

#include "platform/widgets/freearea.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <optional>

namespace bralvo::services {

namespace {

QStyle::StandardPixmap pixmapFor(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    case MessageBox::Question: return QStyle::SP_MessageBoxQuestion;
    case MessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    // NoIcon and Information both land here; with NoIcon the label stays hidden and this pixmap is
    // never requested.
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// Scroll bar actions of the keys that move a long text.
std::optional<QAbstractSlider::SliderAction> scrollActionOf(int key)
{
    // Only these four keys scroll; Home, End and all other keys go to QDialog.
    switch (key) {
    case Qt::Key_Up: return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_Down: return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_PageUp: return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown: return QAbstractSlider::SliderPageStepAdd;
    default: return std::nullopt;
    }
}

} // namespace

// The text view is created without a parent; setWidget below hands it to the scroll area, which
// owns it and deletes it.
MessageBox::MessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons,
                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_icon(icon),
      m_iconLabel(new QLabel(this)),
      m_text(new MessageTextView(text)),
      m_area(new QScrollArea(this)),
      m_buttons(new QDialogButtonBox(buttons, Qt::Horizontal, this))
{
    platform::KeepWindowsInFreeArea();
    setWindowTitle(title);
    if (icon != NoIcon) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        // Rendered at the style's message-box icon size and the widget's device pixel ratio.
        m_iconLabel->setPixmap(style()->standardIcon(pixmapFor(icon), nullptr, this)
                                   .pixmap(QSize(size, size), devicePixelRatio()));
    }
    // A hidden label leaves column 0 empty, and fitFreeArea then counts no width for it.
    m_iconLabel->setVisible(icon != NoIcon);
    m_area->setFrameShape(QFrame::NoFrame);
    // The width comes from fitFreeArea alone, and the text wraps to it.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setWidget(m_text);
    // The buttons keep the focus, with Enter and Esc; the keys scroll.
    m_area->setFocusPolicy(Qt::NoFocus);

    auto *grid = new QGridLayout(this);
    // SetFixedSize makes the dialog follow the layout's size hint and stops the user from resizing
    // it, so each fitFreeArea resizes the whole box.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Twice the style's spacing, and at least 12 pixels.
    const int gap = 2 * qMax(6, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this));
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(gap);
    grid->addWidget(m_iconLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(m_area, 0, 1, Qt::AlignTop);
    grid->addWidget(m_buttons, 1, 0, 1, 2);

    connect(m_buttons, &QDialogButtonBox::clicked, this, &MessageBox::answerWith);
    // The default button is Yes, else Ok, else the first button; value(0) gives null for an empty
    // box, and then no button is the default.
    QAbstractButton *preferred = button(Yes) ? button(Yes) : button(Ok);
    if (auto *push = qobject_cast<QPushButton *>(preferred ? preferred : m_buttons->buttons().value(0)))
        push->setDefault(true);
}

MessageBox::~MessageBox() = default;

QString MessageBox::text() const
{
    return m_text->text();
}

MessageBox::StandardButtons MessageBox::standardButtons() const
{
    return m_buttons->standardButtons();
}

QList<QAbstractButton *> MessageBox::buttons() const
{
    return m_buttons->buttons();
}

QAbstractButton *MessageBox::button(StandardButton which) const
{
    return m_buttons->button(which);
}

void MessageBox::answerWith(QAbstractButton *button)
{
    // A button that is not a standard one gives NoButton; done() ends exec() with the answer as
    // its result.
    m_answer = m_buttons->standardButton(button);
    done(m_answer);
}

QAbstractButton *MessageBox::escapeButton() const
{
    // Esc answers Cancel, else No, else the only button; with several buttons and neither of
    // these, nullptr.
    if (QAbstractButton *cancel = button(Cancel))
        return cancel;
    if (QAbstractButton *no = button(No))
        return no;
    return buttons().size() == 1 ? buttons().constFirst() : nullptr;
}

void MessageBox::reject()
{
    // Esc and the window's close button both lead here; answering through answerWith makes exec()
    // return a standard button, as a click would, and only a box without an escape button rejects
    // plainly.
    if (QAbstractButton *escape = escapeButton())
        answerWith(escape);
    else
        QDialog::reject();
}

void MessageBox::setVisible(bool visible)
{
    if (visible) {
        // Fitting just before showing measures the screen the box opens on; the focus goes to the
        // default button because the scroll area takes none.
        fitFreeArea();
        for (QAbstractButton *b : buttons())
            if (auto *push = qobject_cast<QPushButton *>(b); push && push->isDefault())
                push->setFocus();
    }
    QDialog::setVisible(visible);
}

void MessageBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        // Copy puts the whole message text on the clipboard.
        QGuiApplication::clipboard()->setText(text());
        return;
    }
    // Only keys pressed without modifiers scroll; Shift+Down and similar keys go to the dialog.
    if (const auto action = scrollActionOf(event->key()); action && event->modifiers() == Qt::NoModifier) {
        m_area->verticalScrollBar()->triggerAction(*action);
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageBox::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // New fonts or styles change the metrics; a hidden box is fitted again when it is shown.
    if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && isVisible())
        fitFreeArea();
}

QRect MessageBox::freeArea()
{
    // On the server the manager can tell what frame it will put around it.
    (void)winId();
    return platform::FreeInside(*this);
}

// The text takes its widest line up to half the free area (500 pixels at
// most); a longer one wraps there, the box growing for a long word up to
// the free width (1000 pixels on a wide screen), past which the word
// breaks. A text taller than the free area leaves the buttons their room
// and scrolls.
void MessageBox::fitFreeArea()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    const QRect free = freeArea();
    const QMargins margins = grid->contentsMargins();
    const int iconWidth = m_icon == NoIcon ? 0 : m_iconLabel->sizeHint().width() + grid->horizontalSpacing();
    const int around = margins.left() + margins.right() + iconWidth;
    const int scrollBar = m_area->verticalScrollBar()->sizeHint().width();
    const int soft = qMin(free.width() / 2, 500);
    // With a free width of 1920 pixels: soft = min(960, 500) = 500 and hard = max(500, min(1440,
    // 1000)) = 1000; at 800 pixels soft is 400 and hard is 800.
    const int hard = free.width() <= 1024 ? free.width() : qMax(soft, qMin(free.width() - 480, 1000));

    int textWidth = m_text->naturalWidth();
    if (textWidth + around > soft)
        textWidth = qMax(soft - around, qMin(m_text->widestWord(), hard - around - scrollBar));
    // At least as wide as the buttons beyond the icon column, and never wider than the free area.
    textWidth = qMax(textWidth, m_buttons->sizeHint().width() - iconWidth);
    textWidth = qMin(textWidth, free.width() - around - scrollBar);

    const int rest = margins.top() + margins.bottom() + grid->verticalSpacing() + m_buttons->sizeHint().height();
    // At least three lines, even when the free area is smaller.
    const int roomForText = qMax(free.height() - rest, 3 * m_text->fontMetrics().lineSpacing());
    const int textHeight = m_text->heightForWidth(textWidth);
    const bool scrolls = textHeight > roomForText;
    m_text->resize(textWidth, textHeight);
    m_area->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The scroll bar's width is added outside the text width, so the wrapping measured above holds
    // whether the bar shows or not.
    m_area->setFixedSize(textWidth + (scrolls ? scrollBar : 0), scrolls ? roomForText : textHeight);
    m_area->verticalScrollBar()->setValue(0);
    // activate applies the new sizes at once, so the fixed-size dialog takes them before it is
    // shown.
    grid->activate();
}

} // namespace bralvo::services
