// Tab and Shift+Tab in an open drop-down list, under real window managers
// (tests/app/CMakeLists.txt): the list stayed open and the key did
// nothing. Over every drop-down list of the windows that hold most of
// them, dropped down with F4: an entry highlighted with the arrow keys, then Tab (or Shift+Tab) closes the list, the highlighted
// entry is chosen as a click chooses it (the window's handler runs), and
// the focus lands where the key takes it with the list closed. Every key
// goes through the X server.
#include "tests/app/windowmanagerfixture.h"

#include "app/settings/tfnastavenia.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTabWidget>

#include <X11/keysym.h>

namespace bralvo::test {
namespace {

class DropDownListTab;
using Work = std::function<void(QWidget &)>;

struct ListWindow {
    const char *name;
    void (*open)(DropDownListTab &, const Work &work);
};

void PrintTo(const ListWindow &w, std::ostream *os)
{
    *os << w.name;
}

// The named control that holds the window's focus (an editable combo's
// line edit stands for the combo).
QString focusedControl(const QWidget &window)
{
    const QWidget *focused = window.focusWidget();
    while (focused && focused->objectName().isEmpty())
        focused = focused->parentWidget();
    return focused ? focused->objectName() : QString();
}

// The pages of the window's tab widgets that hold the control are shown.
void reveal(QWidget &control)
{
    for (QWidget *w = &control; w && !w->isWindow(); w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
}

class DropDownListTab : public WindowManagerFixture, public ::testing::WithParamInterface<ListWindow> {
public:
    void openModal(const char *objectName, const std::function<void()> &opening, const Work &work)
    {
        bool shown = false;
        onModalNamed(objectName, [&](QWidget &window) {
            shown = true;
            work(window);
            if (window.isVisible())
                static_cast<QDialog &>(window).reject();
        });
        opening();
        EXPECT_TRUE(shown) << objectName << " never showed";
    }
    app::TfMain &main() { return *m_main; }

    // Where the key takes the focus from the combo box with its list closed.
    QString closedTarget(QWidget &window, QComboBox &combo, unsigned long key)
    {
        combo.setFocus(Qt::OtherFocusReason);
        if (!QTest::qWaitFor([&] { return combo.hasFocus(); }, 3000))
            return "(the combo box took no focus)";
        m_input.key(key);
        (void)QTest::qWaitFor([&] { return !combo.hasFocus(); }, 3000);
        return focusedControl(window);
    }

    // Every list of the window with something to choose, both keys.
    void tabOutOfEveryList(QWidget &window)
    {
        QWidget &top = *window.window();
        ASSERT_TRUE(waitUntilActive(top)) << "the window never became active";
        int tried = 0;
        QStringList names;
        for (QComboBox *combo : window.findChildren<QComboBox *>()) {
            reveal(*combo);
            if (!combo->isVisible() || !combo->isEnabled() || combo->focusPolicy() == Qt::NoFocus
                || combo->count() < 2)
                continue;  // nothing to choose
            for (const unsigned long key : {XK_Tab, XK_ISO_Left_Tab}) {
                const std::string keyName = key == XK_Tab ? "Tab" : "Shift+Tab";
                SCOPED_TRACE(combo->objectName().toStdString() + ", " + keyName);
                combo->setFocus(Qt::OtherFocusReason);
                ASSERT_TRUE(QTest::qWaitFor([&] { return combo->hasFocus(); }, 3000)) << "no focus";
                QAbstractItemView &list = *combo->view();
                m_input.key(XK_F4);
                ASSERT_TRUE(QTest::qWaitFor([&] { return list.isVisible(); }, 3000)) << "F4 opened nothing";
                // The arrow keys highlight another entry than the chosen one.
                const int chosen = combo->currentIndex();
                const int shown = list.currentIndex().row();
                m_input.key(std::max(chosen, shown) + 1 < combo->count() ? XK_Down : XK_Up);
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return list.currentIndex().isValid() && list.currentIndex().row() != shown
                               && list.currentIndex().row() != chosen;
                    },
                    3000))
                    << "the arrow key highlighted nothing";
                const int highlighted = list.currentIndex().row();
                std::vector<int> activated;
                const QMetaObject::Connection watch =
                    QObject::connect(combo, &QComboBox::activated, [&](int index) { activated.push_back(index); });

                m_input.key(key);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !list.isVisible(); }, 3000)) << "the list stays open";
                EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->hasFocus(); }, 3000)) << "the focus stays";
                const QString landed = focusedControl(window);
                QObject::disconnect(watch);
                EXPECT_EQ(combo->currentIndex(), highlighted) << "the highlighted entry was not chosen";
                EXPECT_EQ(activated, std::vector<int>{highlighted}) << "not chosen as a click chooses";
                EXPECT_EQ(landed, closedTarget(window, *combo, key));
                ++tried;
                names << combo->objectName();
            }
        }
        EXPECT_GT(tried, 0) << "no list to choose from";
        if (qEnvironmentVariableIsSet("BRALVO_TEST_VERBOSE"))
            qInfo("lists tried: %s", qPrintable(names.join(QStringLiteral(", "))));
    }
};

const ListWindow kWindows[] = {
    {"Settings",
     [](DropDownListTab &t, const Work &work) {
         t.openModal("fSettings", [&] { t.main().menuNastaveniaClick(); }, work);
     }},
    {"Customers",
     [](DropDownListTab &t, const Work &work) {
         t.main().menuSpravaOdberatelovClick();
         work(*t.main().findChild<QWidget *>("fOdberatelia"));
     }},
    {"Overviews",
     [](DropDownListTab &t, const Work &work) {
         t.main().menuPrezrietTabulkyClick();
         work(*t.main().findChild<QWidget *>("fTabulky"));
     }},
};

TEST_P(DropDownListTab, ChoosesTheHighlightedEntryAndMovesOn)
{
    bool ran = false;
    GetParam().open(*this, [&](QWidget &window) {
        ran = true;
        tabOutOfEveryList(window);
    });
    EXPECT_TRUE(ran) << "the window never opened";
}

INSTANTIATE_TEST_SUITE_P(EveryList, DropDownListTab, ::testing::ValuesIn(kWindows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace bralvo::test
