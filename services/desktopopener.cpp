// The desktop opener run as a process whose exit status is read.
#include "services/desktopopener.h"

#include "platform/widgets/busywait.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace bralvo::services {

namespace {

// Waits for the opener up to the bound while the windows repaint; clicks
// and keys meanwhile are dropped, never kept for later, where they could
// open the target a second time. A wait cursor once the wait is long
// enough to notice. True when it finished.
bool finishedWithinBound(QProcess &process)
{
    constexpr int kSliceMs = 50;
    platform::BusyWait wait;
    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    while (!finished && clock.elapsed() < kOpenerWaitMs) {
        finished = process.waitForFinished(kSliceMs) || process.state() == QProcess::NotRunning;
        if (!finished)
            wait.poll();
    }
    return finished;
}

} // namespace

bool OpenOnDesktop(const QUrl &url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    // Not parented: an opener still running at the bound must outlive this
    // call (and the program) rather than be killed with its QProcess.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(kOpenerWaitMs)) {
        delete process;
        return false;
    }
    if (!finishedWithinBound(*process)) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

} // namespace bralvo::services
