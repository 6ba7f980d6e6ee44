// The program's own help window: shows the local HTML help pages where
// the desktop cannot open them (no browser, no launcher). Links between
// the pages are followed inside it, web links go to the desktop, and Esc
// closes it.
#pragma once

#include <QDialog>

class QTextBrowser;
class QUrl;

namespace bralvo::platform {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // objectName "fNapoveda"; deletes itself when closed.
    explicit HelpWindow(QWidget *parent);

    // Shows the page (an absolute path) in the one help window, made on
    // first use. It belongs to the modal window in front, if any, so it
    // takes input while that window waits; a help window left over
    // another owner is replaced.
    static HelpWindow *showPage(const QString &path);

    void openPage(const QUrl &page);

    QTextBrowser *tbHelp;

private:
    void showTitle();
};

} // namespace bralvo::platform
