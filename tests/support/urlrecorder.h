// Stands in for the browser, mail program and file viewer: a desktop
// opener of the test's own that opens everything and records what it was
// given, so that no test ever starts the machine's real opener.
#pragma once

#include "fakedesktopopener.h"

#include <QList>
#include <QUrl>

namespace bralvo::test {

class UrlRecorder {
public:
    // What the desktop was asked to open, in order; a local file as its
    // file URL.
    QList<QUrl> opened() const
    {
        QList<QUrl> urls;
        for (const QString &target : m_opener.opened().mid(m_cleared))
            urls << (target.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(target) : QUrl(target));
        return urls;
    }
    void clear() { m_cleared = m_opener.opened().size(); }

private:
    FakeDesktopOpener m_opener{0};
    qsizetype m_cleared = 0;
};

} // namespace bralvo::test
