// A long message box under a real window manager, on the screen sizes the
// program is made for (tests/app/CMakeLists.txt runs it at 1280x1024 and
// 1024x768 under openbox, IceWM and fluxbox): the warning that refuses
// the turn to the dot-matrix layout for a firm of twelve users, each with
// a long e-mail and a signature text with a title, lies on the screen
// whole, its first sentence and OK where the user sees them, its last
// entry reached by scrolling; following it once, the turn goes through.
#include "tests/app/twelveusers.h"
#include "tests/app/windowmanagerfixture.h"

#include "services/messagebox.h"
#include "services/messagetextview.h"
#include "services/qtmessageboxes.h"
#include "services/settings.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <utility>

namespace bralvo::test {
namespace {

using twelveusers::kUsers;
using twelveusers::sqlText;

class LongBoxOnScreen : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        if (HasFatalFailure())
            return;
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        twelveusers::addToFirm();
        m_savedBoxes = platform::setMessageBoxSeam(&m_realBoxes);
    }
    void TearDown() override
    {
        if (m_savedBoxes)
            platform::setMessageBoxSeam(std::exchange(m_savedBoxes, nullptr));
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        WindowManagerFixture::TearDown();
    }

    // What the user saw of the warning.
    struct Seen {
        bool shown = false, active = false, wholeOnScreen = false, firstLineShown = false, lastLineReached = false,
             okClicked = false;
        QString text, where;
        int wholeTextHeight = 0;
    };

    // Looks at the box the way the user does, scrolls its text to the
    // end with the keyboard, and clicks OK through the X server.
    void lookAndClickOk(services::MessageBox &box, Seen &seen)
    {
        seen.shown = true;
        seen.text = box.text();
        QAbstractButton *ok = box.button(services::MessageBox::Ok);
        seen.active = waitUntilActive(box) && ok;
        if (!seen.active)
            return;
        // The manager may still move the box after it is active.
        (void)waitUntilSettled({&box});
        QTest::qWait(300);
        const QRect screen = box.screen()->availableGeometry();
        const QMargins frame(box.geometry().left() - box.frameGeometry().left(),
                             box.geometry().top() - box.frameGeometry().top(),
                             box.frameGeometry().right() - box.geometry().right(),
                             box.frameGeometry().bottom() - box.geometry().bottom());
        const QRect frameOnScreen = QRect(onScreen(box), box.size()).marginsAdded(frame);
        seen.wholeOnScreen = screen.contains(frameOnScreen);
        seen.where = QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                         .arg(frameOnScreen.x())
                         .arg(frameOnScreen.y())
                         .arg(frameOnScreen.width())
                         .arg(frameOnScreen.height())
                         .arg(screen.width())
                         .arg(screen.height());
        screenshot(QStringLiteral("turnwarning-top"));
        const services::MessageTextView *label = box.textView();
        QLabel whole(box.text());
        whole.setFont(label->font());
        whole.setWordWrap(true);
        seen.wholeTextHeight = whole.heightForWidth(label->width());
        // The first line's start shows on the box, on top.
        const QPoint firstLine = onScreen(*label) + QPoint(4, label->fontMetrics().lineSpacing() / 2);
        seen.firstLineShown = frameOnScreen.contains(firstLine) && m_taskbar.onTopAt(box.winId(), firstLine)
                              && (!label->parentWidget() || label->mapTo(box.window(), QPoint(0, 0)).y() >= 0);
        // Page Down, pressed as long as the text moves, brings its last
        // line into view.
        QScrollArea *area = box.textArea();
        for (int presses = 0; area && presses < 40; ++presses) {
            const int before = area->verticalScrollBar()->value();
            m_input.key(XK_Next);
            if (!QTest::qWaitFor([&] { return area->verticalScrollBar()->value() != before; }, 500))
                break;
        }
        QTest::qWait(200);
        screenshot(QStringLiteral("turnwarning-end"));
        const QWidget &shownIn = area ? *area->viewport() : static_cast<const QWidget &>(box);
        const QPoint lastLine = label->mapTo(&shownIn, QPoint(4, label->height() - 1));
        seen.lastLineReached =
            shownIn.rect().contains(lastLine) && frameOnScreen.contains(QRect(onScreen(shownIn), shownIn.size()));
        const auto at = [&] { return onScreen(*ok) + ok->rect().center(); };
        if (frameOnScreen.contains(at())
            && QTest::qWaitFor([&] { return m_taskbar.onTopAt(box.winId(), at()); }, 5000)) {
            m_input.click(at());
            seen.okClicked = QTest::qWaitFor([&] { return !box.isVisible(); }, 3000);
        }
        if (box.isVisible())
            box.reject();
    }

    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_savedBoxes = nullptr;
};

// Each text the warning names is cut, by the users window's means, to
// the characters the warning lets it have; the number of texts cut.
int followWarning(const QString &warning)
{
    static const QRegularExpression named(QString::fromUtf8(
        "Text \"([^\"]*)\" v poli \"([^\"]*)\" \\(užívateľ \"([^\"]*)\"\\) môže mať najviac (\\d+) z jeho (\\d+) znakov"));
    int cut = 0;
    for (auto match = named.globalMatch(warning); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const QString column = m.captured(2) == QStringLiteral("E-mail") ? QStringLiteral("email")
                                                                         : QStringLiteral("text_podpis");
        db::DbConnection->ExecSql(QStringLiteral("UPDATE uzivatelia SET %1 = substr(%1, 1, %2) WHERE uzivatel = %3 "
                                                 "AND existuje = 1")
                                      .arg(column, m.captured(4), sqlText(m.captured(3))));
        ++cut;
    }
    return cut;
}

TEST_F(LongBoxOnScreen, TheTurnWarningForTwelveUsersLiesOnTheScreenAndFollowedOnceTheTurnGoesThrough)
{
    Seen seen;
    int followed = 0;
    bool saveClickable = false, refused = false, secondBox = false, turned = false;
    onModalNamed("fSettings", [&](QWidget &settings) {
        auto *dotMatrix = settings.findChild<QCheckBox *>(QStringLiteral("chbDotMatrix"));
        auto *save = settings.findChild<QPushButton *>(QStringLiteral("bitSave"));
        if (!dotMatrix || !save || !waitUntilActive(settings)) {
            static_cast<QDialog &>(settings).reject();
            return;
        }
        dotMatrix->setChecked(true);
        const auto isBox = [](QWidget &w) { return qobject_cast<services::MessageBox *>(&w) != nullptr; };
        onModalWindow(isBox, [&](QWidget &w) { lookAndClickOk(static_cast<services::MessageBox &>(w), seen); });
        const auto saveAt = [&] { return onScreen(*save) + save->rect().center(); };
        saveClickable = QTest::qWaitFor([&] { return m_taskbar.onTopAt(settings.winId(), saveAt()); }, 5000);
        // A click the X server drops on a loaded machine is clicked again.
        for (int tries = 0; saveClickable && !seen.shown && tries < 3; ++tries) {
            m_input.click(saveAt());
            (void)QTest::qWaitFor([&] { return seen.shown; }, 15000);
        }
        (void)QTest::qWaitFor([&] { return seen.okClicked || !seen.active; }, 60000);
        refused = settings.isVisible() && !services::ReadSettingBool("Faktura", "DotMatrix", false);
        // The user shortens what the warning names, once, and saves again.
        followed = followWarning(seen.text);
        bool again = false;
        onModalWindow(isBox, [&](QWidget &w) {
            again = true;
            static_cast<services::MessageBox &>(w).reject();
        });
        if (refused && waitUntilActive(settings)
            && QTest::qWaitFor([&] { return m_taskbar.onTopAt(settings.winId(), saveAt()); }, 5000)) {
            m_input.click(saveAt());
            turned = QTest::qWaitFor([&] { return !settings.isVisible(); }, 15000);
        }
        secondBox = again;
        if (settings.isVisible())
            static_cast<QDialog &>(settings).reject();
    });
    m_main->menuNastaveniaClick();
    ASSERT_TRUE(saveClickable) << "something stays over \"Uložiť zmeny\"";
    ASSERT_TRUE(seen.shown) << "no warning";
    ASSERT_TRUE(seen.active) << "the warning never became active";
    // The warning names both texts of each user: laid out whole it is
    // taller than any screen the program is made for.
    EXPECT_EQ(seen.text.count(QStringLiteral("Text \"")), 2 * kUsers) << seen.text.toStdString();
    EXPECT_GT(seen.wholeTextHeight, 1024);
    EXPECT_TRUE(seen.wholeOnScreen) << seen.where.toStdString();
    EXPECT_TRUE(seen.firstLineShown);
    EXPECT_TRUE(seen.lastLineReached);
    EXPECT_TRUE(seen.okClicked) << "OK could not be clicked";
    EXPECT_TRUE(refused);
    EXPECT_EQ(followed, 2 * kUsers);
    EXPECT_FALSE(secondBox) << "a box after the texts were shortened as told";
    EXPECT_TRUE(turned);
    EXPECT_TRUE(services::ReadSettingBool("Faktura", "DotMatrix", false));
}

} // namespace
} // namespace bralvo::test
