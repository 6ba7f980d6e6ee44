// The progress window of report preparation, export and printing.
#include "report/preview/trpprogress.h"

#include "platform/widgets/windowowner.h"
#include "report/model/trpresources.h"
#include "report/preview/mirroredgeometry.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace bralvo::report {

// The window is made top-level (no Qt parent), so it is not deleted with its owner; the owner only
// gets transient ownership and is disabled while this window shows.
TrpProgress::TrpProgress(QWidget *owner)
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_panel(new QFrame(this))
{
    setObjectName(QStringLiteral("TrpProgress"));
    // The panel is laid over the whole window at the same 271 x 101, so a change to one size needs
    // the same change to the other.
    setFixedSize(271, 101);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setLineWidth(2);
    m_panel->setGeometry(0, 0, 271, 101);
    LMessage = new QLabel(m_panel);
    LMessage->setObjectName(QStringLiteral("LMessage"));
    LMessage->setAlignment(Qt::AlignCenter);
    placeMirrored(LMessage, QRect(16, 11, 237, 16));
    Bar = new QProgressBar(m_panel);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setTextVisible(false);
    placeMirrored(Bar, QRect(16, 37, 237, 17));
    CancelB = new QPushButton(GetResources().Get(QStringLiteral("2")), m_panel);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    placeMirrored(CancelB, QRect(100, 64, 75, 25));
    // Cancel only sets the flag and hides the window; the running work has to poll Terminated() to
    // stop.
    connect(CancelB, &QPushButton::clicked, this, [this] { SetTerminated(true); });
    Bar->setRange(0, 100);
    Bar->setValue(0);
    // m_remembered is a QPointer, so if the owner window is deleted while this window shows, it
    // reads null and enableRemembered skips it.
    m_remembered = owner ? owner->window() : platform::OwnerWindowFor(*this);
    if (m_remembered) {
        // The owner stays disabled until hideEvent or the destructor calls enableRemembered.
        m_remembered->setEnabled(false);
        platform::SetTransientOwner(*this, *m_remembered);
    }
    // With no primary screen the window keeps Qt's default place. Example: available area 0,0 1920
    // x 1040 has center (959, 519); minus rect center (135, 50) gives top-left (824, 469).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TrpProgress::~TrpProgress()
{
    // Re-enables the owner even when the window is destroyed without being hidden first.
    enableRemembered();
}

void TrpProgress::enableRemembered()
{
    // The window may have gone meanwhile: QPointer is then null.
    if (m_remembered)
        m_remembered->setEnabled(true);
}

void TrpProgress::Execute(int maxValue, const QString &msg, bool showProgressBar, bool showCancel)
{
    // Cleared so that a Cancel from an earlier run does not end this one.
    m_terminated = false;
    CancelB->setVisible(showCancel);
    SetShowProgressBar(showProgressBar);
    Bar->setMinimum(0);
    SetPosition(0);
    // The maximum is set after the value is reset to 0; with maxValue 0 the range is 0 .. 0, which
    // QProgressBar shows as a busy indicator.
    Bar->setMaximum(maxValue);
    SetMessage(msg);
    show();
    // Lets the window paint before the caller's long work blocks the event loop.
    QCoreApplication::processEvents();
}

void TrpProgress::SetMessage(const QString &text)
{
    LMessage->setText(text);
    // repaint() draws at once, because the caller may not return to the event loop before the next
    // step.
    LMessage->repaint();
}

QString TrpProgress::Message() const
{
    return LMessage->text();
}

void TrpProgress::SetTerminated(bool value)
{
    m_terminated = value;
    if (value)
        hide();
}

int TrpProgress::Position() const
{
    return Bar->value();
}

void TrpProgress::SetPosition(int value)
{
    Bar->setValue(value);
    // Each step raises the window and runs pending events; this is how a Cancel click or Escape is
    // handled while the work runs.
    raise();
    QCoreApplication::processEvents();
}

void TrpProgress::SetShowProgressBar(bool value)
{
    m_showProgressBar = value;
    Bar->setVisible(value);
    // Execute calls this, so the constructor's label position (y 11) is replaced before each run:
    // y 15 above the bar, or y 35 where the bar would be.
    placeMirrored(LMessage, QRect(16, value ? 15 : 35, 237, 16));
}

void TrpProgress::hideEvent(QHideEvent *event)
{
    enableRemembered();
    QWidget::hideEvent(event);
}

void TrpProgress::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels only while Cancel is visible, so a run started without Cancel cannot be
    // stopped by key.
    if (event->key() == Qt::Key_Escape && CancelB->isVisible()) {
        CancelB->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TrpProgress::mousePressEvent(QMouseEvent *event)
{
    // Example: a press at global (500, 300) on a window at (400, 250) keeps offset (100, 50); a
    // move to (600, 320) places the window at (500, 270), so the pressed point stays under the
    // pointer.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void TrpProgress::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

} // namespace bralvo::report
