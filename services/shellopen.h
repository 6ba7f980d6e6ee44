// Handing links, files and help topics to the desktop (browser, mail
// program, file viewer). Only http, https and mailto links and existing
// local files are handed on; anything else is refused, so text from a
// file or a database can never start a program.
#pragma once

#include <QString>

namespace bralvo::services {

// Opens an http, https or mailto link, a file: URL of an existing local
// file, or the path of an existing local file. True when the desktop's
// opener opened it (OpenOnDesktop); false, doing nothing, for anything
// else.
bool OpenWithDesktop(const QString &target);

// OpenWithDesktop for a user's click. When nothing opened an allowed
// target (no browser, mail program or PDF viewer behind the opener, or no
// opener), an information box says so and names the page, address or file, so the
// user can open it another way. Refused targets stay silent. True when
// the desktop took it.
bool OpenForUser(const QString &target);

// ProgramDir + "help/" + topic + ".htm".
QString HelpTopicPath(const QString &topic);

// Opens a local help page in the browser; where the desktop cannot (no
// browser or launcher), in the program's own help window.
void ShowHelpPage(const QString &path);

// ShowHelpPage(HelpTopicPath(topic)); nothing happens (and nothing is
// reported) when the file is missing or the topic is not a plain name.
void ShowHelpTopic(const QString &topic);

} // namespace bralvo::services
