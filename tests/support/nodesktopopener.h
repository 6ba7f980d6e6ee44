// A desktop with nothing to open links and files with: no xdg-open, no
// browser on the PATH, no browser named in the environment. Restores the
// environment when it goes. Qt looks for the launcher on every attempt
// until one is found, so the scope holds for a process that has not
// opened anything before.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace bralvo::test {

class NoDesktopOpener {
public:
    NoDesktopOpener()
    {
        for (const char *name : {"PATH", "BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
            m_saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        qputenv("PATH", m_emptyFolder.path().toUtf8());
    }
    ~NoDesktopOpener()
    {
        for (const auto &[name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    NoDesktopOpener(const NoDesktopOpener &) = delete;
    NoDesktopOpener &operator=(const NoDesktopOpener &) = delete;

private:
    QTemporaryDir m_emptyFolder;
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

} // namespace bralvo::test
