// The progress panel and the downloads that show it.
#include "services/progresswindow.h"

#include "platform/widgets/busywait.h"
#include "services/downloadmeter.h"
#include "services/globals.h"
#include "services/ticks.h"
#include "services/windowhelpers.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QWidget>

#include <limits>
#include <memory>

namespace bralvo::services {

// TProgress builds a raised panel centred on its parent, holding a bar and a label, and registers
// itself in CurrentProgress. DownloadFile sets RunningWait to a BusyWait, opens a panel and hands
// FetchUrlToFile a callback that calls DownloadProgress for each report. DownloadProgress moves
// the indicator, updates the label and polls the wait. DownloadWithWindow first makes a top-level
// window centred on the screen. A scope guard clears RunningWait whenever DownloadFile leaves,
// including by an exception.
TProgress *CurrentProgress = nullptr;

namespace {

constexpr int kMargin = 15;

// QProgressBar counts in int; larger byte counts are scaled together.
int scaled(qint64 value, qint64 total)
{
    // The divisor grows by 1024 until total fits: a total of 5,000,000,000 gives 4,882,812, and a
    // value of 2,500,000,000 gives 2,441,406.
    qint64 divisor = 1;
    while (total / divisor > std::numeric_limits<int>::max())
        divisor *= 1024;
    return static_cast<int>(value / divisor);
}

// The wait of the download running now: its progress reports keep the
// windows painting, while a click or key, which would run a handler (a
// second download, closing the window the panel sits on) in the middle
// of this one or after it, is dropped.
platform::BusyWait *RunningWait = nullptr;

} // namespace

TProgress::TProgress(int maximum, QWidget *parent, const QString &caption, bool useGauge)
{
    m_panel = new QFrame(parent);
    m_panel->setObjectName(QStringLiteral("ProgressPanel"));
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_panel->setAutoFillBackground(true);
    // Without a parent the rect is empty, so the panel sits at -200, -50.
    const QRect client = parent ? parent->contentsRect() : QRect();
    m_panel->setGeometry(client.width() / 2 - PanelWidth / 2, client.height() / 2 - PanelHeight / 2,
                         PanelWidth, PanelHeight);

    m_indicator = new QProgressBar(m_panel);
    m_indicator->setObjectName(useGauge ? QStringLiteral("IndicatorGauge") : QStringLiteral("IndicatorBar"));
    m_indicator->setRange(0, maximum);
    m_indicator->setValue(0);
    if (useGauge)
        m_indicator->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: navy; }"));
    // 400 less two margins of 15 gives 370, the same width as the label.
    m_indicator->setGeometry(kMargin, 50, PanelWidth - 2 * kMargin, 17);

    m_label = new QLabel(m_panel);
    m_label->setObjectName(QStringLiteral("StatusLabel"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_label->setGeometry(kMargin, 10, 370, 34);
    m_label->setText(caption.isEmpty() ? QStringLiteral("prosím čakajte...") : caption);
    m_panel->show();
    // repaint draws the caption at once, before the blocking work that follows.
    m_label->repaint();
    CurrentProgress = this;
}

TProgress::~TProgress()
{
    delete m_panel;  // the indicator and the label are its children
    // A later panel may have replaced this one; only the registered panel clears the pointer.
    if (CurrentProgress == this)
        CurrentProgress = nullptr;
}

int TProgress::Position(int value)
{
    if (value != 0)
        m_indicator->setValue(value);
    return m_indicator->value();
}

void TProgress::setMaximum(int maximum)
{
    m_indicator->setMaximum(maximum);
}

void TProgress::setStatusText(const QString &text)
{
    m_label->setText(text);
}

void DownloadProgress(TDownload &state, qint64 received, qint64 total, const QString &statusText)
{
    if (TProgress *panel = CurrentProgress) {
        // Scaling by the larger count keeps received within range even past total. An unknown
        // total of 0 sets the maximum to 0, which QProgressBar shows as busy.
        const qint64 scale = qMax(total, received);
        panel->setMaximum(scaled(total, scale));
        panel->Position(scaled(received, scale));
        if (const std::optional<QString> text = state.progress(received, total, statusText, TickNowMs()))
            panel->setStatusText(*text);
        panel->ProgressPanel()->raise();
    }
    // A report outside DownloadFile polls a wait of its own.
    if (RunningWait) {
        RunningWait->poll();
    } else {
        platform::BusyWait wait;
        wait.poll();
    }
}

bool DownloadFile(const QString &url, const QString &folder, const QString &fileName, QWidget *parent,
                  const DownloadLimits &limits)
{
    const QString target = DownloadTargetPath(url, folder, fileName);
    platform::BusyWait wait;
    RunningWait = &wait;
    // Clears RunningWait on return or exception, so no report polls a destroyed wait.
    const auto done = qScopeGuard([] { RunningWait = nullptr; });
    TProgress panel(0, parent, QStringLiteral("začína sťahovanie..."), false);
    QFrame *frame = panel.ProgressPanel();
    // Moves the panel up 10 and makes it 120 high.
    frame->setGeometry(frame->x(), frame->y() - 10, frame->width(), 120);
    TDownload state(TickNowMs());
    FetchUrlToFile(
        url, target,
        [&state](qint64 received, qint64 total, const QString &status) {
            DownloadProgress(state, received, total, status);
        },
        limits);
    // Reached only once FetchUrlToFile has returned.
    return true;
}

bool DownloadWithWindow(const QString &url, const QString &folder, const QString &fileName,
                        const DownloadLimits &limits)
{
    ReadScreenSize();
    auto window = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setObjectName(QStringLiteral("DownloadWindow"));
    window->setWindowTitle(ProgramTitle);
    window->resize(TProgress::PanelWidth, TProgress::PanelHeight);
    // The window is shown first so that frameGeometry includes the title bar: on a 1920-wide
    // screen, an outer width of 410 places it at x 755.
    window->show();
    const QSize outer = window->frameGeometry().size();
    window->move((ScreenWidth - outer.width()) / 2, (ScreenHeight - outer.height()) / 2);
    // The unique_ptr frees the window once DownloadFile returns or throws, after its panel is
    // gone.
    return DownloadFile(url, folder, fileName, window.get(), limits);
}

} // namespace bralvo::services
