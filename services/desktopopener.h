// Handing a page, file or address to the desktop and learning whether
// anything opened it. Starting the desktop's opener says nothing about
// that: xdg-open starts even where no browser, mail program or viewer
// stands behind it, and only its exit status tells (3: no tool for the
// kind of target, 4: the action failed).
#pragma once

class QUrl;

namespace bralvo::services {

// Runs the desktop opener ("xdg-open", the first on PATH; tests put their
// own first) with the URL, a local file as its path, as a process without
// a shell, and waits for it up to kOpenerWaitMs. True when it exited with
// 0, or is still running at the bound (a viewer kept in the foreground
// shows the target; it is left running). False when it could not start,
// exited with another status or crashed. Where PATH has no xdg-open, the
// platform integration's own opening (QDesktopServices) answers. Main
// thread; during the wait the windows repaint but the user's clicks and
// keys are dropped (BusyWait), and a wait cursor shows.
bool OpenOnDesktop(const QUrl &url);

constexpr int kOpenerWaitMs = 10000;

} // namespace bralvo::services
