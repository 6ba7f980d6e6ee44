// Opening links and help pages through the desktop's opener, after
// filtering; help pages the desktop cannot open go to the program's help
// window.
#include "services/shellopen.h"

#include "platform/widgets/helpwindow.h"
#include "services/desktopopener.h"
#include "services/globals.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QFileInfo>
#include <QUrl>

namespace bralvo::services {

namespace {

// The path must be absolute and name a regular file, so relative paths and folders are refused.
bool isExistingLocalFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile();
}

// The URL to hand to the desktop, or an invalid URL when refused.
QUrl allowedUrl(const QString &target)
{
    // Surrounding whitespace is dropped, and a blank target is refused.
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    // A leading '/' is taken as a local path rather than a URL, and only an existing file passes.
    if (trimmed.startsWith(QLatin1Char('/')))
        return isExistingLocalFile(trimmed) ? QUrl::fromLocalFile(trimmed) : QUrl();
    const QUrl url(trimmed, QUrl::TolerantMode);
    // Lower-casing lets "HTTP" match as well as "http".
    const QString scheme = url.scheme().toLower();
    if (!url.isValid())
        return QUrl();
    // A web link needs a host, so "http:foo" is refused.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QUrl() : url;
    if (scheme == QLatin1String("mailto"))
        return url;
    // A file URL must be local and name an existing file; every other scheme falls through to the
    // invalid URL below.
    if (scheme == QLatin1String("file") && url.isLocalFile() && isExistingLocalFile(url.toLocalFile()))
        return url;
    return QUrl();
}

} // namespace

bool OpenWithDesktop(const QString &target)
{
    // A refused target never reaches OpenOnDesktop.
    const QUrl url = allowedUrl(target);
    return url.isValid() && OpenOnDesktop(url);
}

bool OpenForUser(const QString &target)
{
    const QUrl url = allowedUrl(target);
    if (!url.isValid())
        return false;
    // When the desktop fails, the message names a file, a mail address or a page, depending on the
    // URL.
    if (OpenOnDesktop(url))
        return true;
    // 688: a page, 689: a file, 690: a mail address.
    if (url.isLocalFile())
        ShowMessageBox(FillPlaceholders(MessageText(689), {url.toLocalFile()}), kMbInformation);
    else if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        ShowMessageBox(FillPlaceholders(MessageText(690), {url.path()}), kMbInformation);
    else
        ShowMessageBox(FillPlaceholders(MessageText(688), {url.toString()}), kMbInformation);
    return false;
}

void ShowHelpPage(const QString &path)
{
    // The program's help window is the fallback when the desktop cannot open the page.
    if (!OpenOnDesktop(QUrl::fromLocalFile(path)))
        platform::HelpWindow::showPage(path);
}

QString HelpTopicPath(const QString &topic)
{
    // ProgramDir is joined with no separator of its own; the topic "index" gives ProgramDir +
    // "help/index.htm".
    return ProgramDir + QStringLiteral("help/") + topic + QStringLiteral(".htm");
}

void ShowHelpTopic(const QString &topic)
{
    // Names with '/' or a leading '.', such as "../x" or "a/b", are ignored, so the path stays
    // inside the help folder.
    if (topic.isEmpty() || topic.contains(QLatin1Char('/')) || topic.startsWith(QLatin1Char('.')))
        return;
    const QString path = HelpTopicPath(topic);
    // A missing page does nothing and reports nothing.
    if (isExistingLocalFile(path))
        ShowHelpPage(path);
}

} // namespace bralvo::services
