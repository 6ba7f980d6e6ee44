// Bookkeeping of the main window's child windows. A child is known by
// its widget's objectName, which is how the windows ask for each other.
#pragma once

#include <QString>

class QMdiArea;
class QWidget;

namespace bralvo::platform {

class MdiHost {
public:
    explicit MdiHost(QMdiArea &area) : m_area(area) {}  // area outlives us

    // Adds the child (the area takes ownership), maximised and active.
    // The child is deleted when its window closes.
    void openMaximized(QWidget *child);

    // Closes every child, the last opened first. A child that refuses to
    // close stays; the rest are still tried.
    void closeAll();

    bool isOpen(const QString &name) const;

    // Every child whose name differs from closingName is raised and
    // maximised, so closing one window leaves the next one filling the frame.
    void maximizeOthers(const QString &closingName);

    int count() const;

    // A maximised inner window puts its controls into the main window's
    // menu bar, and its name into the main window's title, as it turns
    // maximised; hidden with the main window (minimised) it takes them
    // away. When either is gone from the current framed maximised window,
    // they are put back: the name alone through the title, else by
    // maximising the window anew. The keyboard stays where it is: no
    // window is activated and no field loses the focus. A window whose
    // name is kept out of the title is left alone.
    void restoreMenuBarControls();

    // The child's name never goes into the main window's title (the start
    // menu), whenever it is set: its frame keeps an empty title, and the
    // repair above leaves the frame as it is. Called before the child is
    // given its name.
    static void keepNameOutOfTitle(QWidget &child);

    // Closes the frame that holds the child, so the frame goes with it;
    // a child outside any frame closes itself.
    static void closeFrameOf(QWidget &child);

private:
    QMdiArea &m_area;
};

} // namespace bralvo::platform
