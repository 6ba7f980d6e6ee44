// The main window puts the inner window's name and controls back when
// they went missing; doing so must leave the keyboard where the user had
// it: a field that loses the focus runs its leaving checks.
#include "tests/app/recordsfixture.h"

#include "platform/widgets/mdihost.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>

namespace bralvo::test {
namespace {

// Counts the focus-outs of one widget.
class FocusOutCounter : public QObject {
public:
    explicit FocusOutCounter(QWidget &w) { w.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            ++count;
        return false;
    }
};

class TitleRepair : public RecordsFixture {
protected:
    // A framed inner window "Správa faktúr", maximised as the program opens
    // its working windows, holding a line edit.
    QLineEdit &openInnerWindow()
    {
        auto *window = new QWidget;
        window->setObjectName("fZoznamFaktur");
        window->setWindowTitle(QString::fromUtf8("Správa faktúr"));
        auto *field = new QLineEdit(window);
        platform::MdiHost(*m_main->mdiArea()).openMaximized(window);
        QApplication::processEvents();
        return *field;
    }
    bool titleNamesTheInnerWindow() const
    {
        return m_main->windowTitle().contains(QString::fromUtf8("[Správa faktúr]"));
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

// Brought back from minimised, the menu bar had lost the inner window's
// controls (as some window managers leave it).
void minimisedAndBackWithoutTheControls(app::TfMain &main)
{
    main.showMinimized();
    QApplication::processEvents();
    main.menuBar()->setCornerWidget(nullptr, Qt::TopLeftCorner);
    main.menuBar()->setCornerWidget(nullptr, Qt::TopRightCorner);
    main.showNormal();
}

// The user clicked the main window and at once went back to the other
// window: the main window was active for a moment.
void activeForAMoment(app::TfMain &main)
{
    QWidget *was = QApplication::activeWindow();
    QApplication::setActiveWindow(&main);
    QApplication::setActiveWindow(was);
}

// The user's field, in the inner window or in another window of the
// program, keeps the focus while the repair runs, and its window stays
// the active one; the start menu's name never goes into the title.
TEST_F(TitleRepair, KeepsTheFocusedFieldAndTheActiveWindow)
{
    enum Field { Inner, Elsewhere };
    const struct {
        const char *name;
        bool framedWindowOpen;  // else the start menu alone
        Field field;
        void (*cause)(app::TfMain &);
    } cases[] = {
        {"framed window, controls lost, field inside", true, Inner, minimisedAndBackWithoutTheControls},
        {"framed window, controls lost, field elsewhere", true, Elsewhere, minimisedAndBackWithoutTheControls},
        {"start menu, main active for a moment", false, Elsewhere, activeForAMoment},
        {"start menu, caption set anew", false, Elsewhere,
         [](app::TfMain &main) { main.showMainCaption(main.windowTitle() + " "); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit *field = c.framedWindowOpen ? &openInnerWindow() : nullptr;
        ASSERT_TRUE(!c.framedWindowOpen || titleNamesTheInnerWindow()) << m_main->windowTitle().toStdString();
        std::unique_ptr<QWidget> other;
        if (c.field == Elsewhere) {
            other = std::make_unique<QWidget>();
            field = new QLineEdit(other.get());
            other->show();
            QApplication::setActiveWindow(other.get());
        }
        QWidget *const active = field->window();
        field->setFocus();
        field->setText("1.234,50");
        settle();
        ASSERT_EQ(QApplication::focusWidget(), field);
        // The repair runs after the cause, from the event loop.
        c.cause(*m_main);
        ASSERT_EQ(QApplication::focusWidget(), field);
        FocusOutCounter focusOuts(*field);
        settle();

        EXPECT_EQ(QApplication::activeWindow(), active);
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(focusOuts.count, 0);
        EXPECT_EQ(field->text(), "1.234,50");
        if (c.framedWindowOpen)
            EXPECT_TRUE(titleNamesTheInnerWindow()) << m_main->windowTitle().toStdString();
        else
            EXPECT_FALSE(m_main->windowTitle().contains("[Menu]")) << m_main->windowTitle().toStdString();
        other.reset();
        if (c.framedWindowOpen)
            m_main->mdiArea()->closeAllSubWindows();
        QApplication::setActiveWindow(m_main.get());
        settle();
    }
}

} // namespace
} // namespace bralvo::test
