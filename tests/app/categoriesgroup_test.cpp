// The categories window, modal over the modal items window over the main
// window: the program's deepest modal group, under a real window manager
// (tests/app/CMakeLists.txt names the managers). It comes back from the
// task bar in its order, takes the user's click there, and Alt+Tab leaves
// it for another program.
#include "tests/app/windowmanagerfixture.h"
#include "tests/support/otherprogramwindow.h"
#include "services/messagebox.h"

#include "app/records/tfkategoriepoloziek.h"
#include "app/records/tfpolozky.h"
#include "services/qtmessageboxes.h"

#include <QListWidget>
#include <QPushButton>
#include <utility>

namespace bralvo::test {
namespace {

class CategoriesOverItems : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        sql("INSERT INTO kategorie_poloziek (nazov, interna_poznamka) VALUES ('Alfa', '')");
    }
    void TearDown() override
    {
        if (m_savedBoxes)
            platform::setMessageBoxSeam(std::exchange(m_savedBoxes, nullptr));
        WindowManagerFixture::TearDown();
    }

    // Opens the items window from the main menu and the categories window
    // from its button, as the user does; runs action once the categories
    // window is active, then closes both. False when they never came.
    bool inCategories(const std::function<void(QWidget &items, app::TfKategoriePoloziek &categories)> &action)
    {
        bool ran = false;
        onModalNamed("fPolozky", [&](QWidget &itemsWindow) {
            auto &items = static_cast<app::TfPolozky &>(itemsWindow);
            if (waitUntilActive(items)) {
                onModalNamed("fKategoriePoloziek", [&](QWidget &categoriesWindow) {
                    auto &categories = static_cast<app::TfKategoriePoloziek &>(categoriesWindow);
                    if (waitUntilActive(categories)) {
                        ran = true;
                        action(items, categories);
                    }
                    categories.reject();
                });
                m_input.click(*items.bitSpravaKategorii);
                (void)QTest::qWaitFor([&] { return ran || QApplication::activeModalWidget() != &items; }, 5000);
                (void)QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &items; }, 20000);
            }
            items.reject();
        });
        m_main->menuSpravaPoloziekClick();
        return ran;
    }
    // Message boxes as the program shows them, instead of the fixture's script.
    void useRealMessageBoxes() { m_savedBoxes = platform::setMessageBoxSeam(&m_realBoxes); }

    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_savedBoxes = nullptr;
};

// IceWM brought a question over the categories window back over the items
// window, with the categories window hidden behind the items window. Once
// back, the user's click on "Nie" answers it and hands the keyboard back.
TEST_F(CategoriesOverItems, QuestionOverThemComesBackInOrderWithTheMainWindow)
{
    useRealMessageBoxes();
    bool asked = false, down = false, back = false, clickable = false, answered = false, categoriesActive = false;
    QString whyNotBack, keptInList, shownAfter, takingKeys = QStringLiteral("no window");
    std::string wrongPlace;
    const bool ran = inCategories([&](QWidget &items, app::TfKategoriePoloziek &categories) {
        categories.lbKategorie->setCurrentRow(0);
        bool done = false;
        onModalWindow([](QWidget &w) { return qobject_cast<services::MessageBox *>(&w) != nullptr; },
                      [&](QWidget &questionWindow) {
                          auto &question = static_cast<services::MessageBox &>(questionWindow);
                          asked = waitUntilActive(question);
                          const std::vector<const QWidget *> group{m_main.get(), &items, &categories, &question};
                          m_taskbar.minimise(m_main->winId());
                          down = waitForState(*m_main, PagerClient::State::Iconic) && waitUntilSettled(group);
                          m_taskbar.activate(m_main->winId());
                          const auto id = [](const QWidget *w) { return std::uint32_t(w->winId()); };
                          const auto inOrder = [&] {
                              for (std::size_t i = 0; i < group.size(); ++i) {
                                  std::vector<std::uint32_t> below;
                                  for (std::size_t j = 0; j < i; ++j)
                                      below.push_back(id(group[j]));
                                  if (!m_taskbar.viewable(id(group[i])) || !m_taskbar.above(id(group[i]), below))
                                      return false;
                              }
                              return m_taskbar.activeWindow() == id(&question) && question.isActiveWindow();
                          };
                          back = QTest::qWaitFor(inOrder, 5000);
                          if (!back) {
                              for (std::uint32_t w : m_taskbar.stacking())
                                  for (const QWidget *ours : group)
                                      if (id(ours) == w)
                                          whyNotBack += ours->objectName() + QLatin1Char(' ');
                              whyNotBack += QStringLiteral("(bottom first), active 0x%1")
                                                .arg(m_taskbar.activeWindow(), 0, 16);
                          }
                          // openbox slides the group in from its task bar place and
                          // the program learns the end of the slide a moment after the
                          // group shows; the user clicks once the windows hold still.
                          // Where the program has them, their menus and lists open.
                          const auto misplaced = [&] {
                              std::string where;
                              for (const QWidget *w : group)
                                  if (w->mapToGlobal(QPoint(0, 0)) != onScreen(*w))
                                      where += (w == &question ? QStringLiteral("question") : w->objectName())
                                                   .toStdString()
                                               + " ";
                              return where;
                          };
                          if (back && !QTest::qWaitFor([&] { return misplaced().empty(); }, 2000))
                              wrongPlace = misplaced();
                          // The user clicks where the answer shows, once it is on top.
                          QWidget &no = *question.button(services::MessageBox::No);
                          const auto at = [&] { return onScreen(no) + no.rect().center(); };
                          clickable = back && QTest::qWaitFor([&] { return m_taskbar.onTopAt(question.winId(), at()); },
                                                              5000);
                          if (clickable) {
                              m_input.click(at());
                              answered = QTest::qWaitFor([&] { return !question.isVisible(); }, 3000);
                          }
                          // "Nie" deletes nothing, so no word of a deletion follows;
                          // one that comes is noted and closed.
                          onModalWindow([](QWidget &w) { return qobject_cast<services::MessageBox *>(&w) != nullptr; },
                                        [&](QWidget &box) {
                                            shownAfter = static_cast<services::MessageBox &>(box).text();
                                            static_cast<services::MessageBox &>(box).reject();
                                        });
                          if (question.isVisible())
                              question.reject();
                          done = true;
                      });
        m_input.click(*categories.bitDeleteNote);
        (void)QTest::qWaitFor([&] { return done; }, 30000);
        if (answered) {
            categoriesActive = waitUntilActive(categories);
            if (QWidget *keys = windowTakingKeys())
                takingKeys = keys->objectName();
            for (int row = 0; row < categories.lbKategorie->count(); ++row)
                keptInList += categories.lbKategorie->item(row)->text() + QLatin1Char(' ');
        }
    });
    ASSERT_TRUE(ran) << "the categories window never became active";
    ASSERT_TRUE(asked) << "no question over the categories window";
    EXPECT_TRUE(down) << "the window manager did not minimise the program";
    ASSERT_TRUE(back) << whyNotBack.toStdString();
    EXPECT_EQ(wrongPlace, "") << "the program has these windows elsewhere than the X server shows them";
    ASSERT_TRUE(clickable) << "something stays over \"Nie\"";
    ASSERT_TRUE(answered) << "a click on \"Nie\" did not answer the question";
    EXPECT_EQ(shownAfter.toStdString(), "") << "after \"Nie\"";
    EXPECT_EQ(keptInList.trimmed().toStdString(), "Alfa");
    EXPECT_EQ(value("SELECT COUNT(*) FROM kategorie_poloziek WHERE nazov = 'Alfa'").toStdString(), "1");
    EXPECT_TRUE(categoriesActive) << "the categories window did not become active after \"Nie\"";
    EXPECT_EQ(takingKeys.toStdString(), "fKategoriePoloziek")
        << "keys typed after \"Nie\" go elsewhere";
}

// Under fluxbox Alt+Tab from the categories window never left the
// program, however many times Tab was pressed.
TEST_F(CategoriesOverItems, AltTabLeavesTheProgram)
{
    // Another program the user worked in before this one.
    OtherProgramWindow other;
    ASSERT_NO_FATAL_FAILURE(cameBackFrom(other));
    bool left = false, stayed = false;
    const bool ran = inCategories([&](QWidget &, app::TfKategoriePoloziek &categories) {
        left = altTabTo(other.id()) && QTest::qWaitFor([&] { return !QApplication::activeWindow(); }, 3000);
        // The program takes nothing back once the user is there.
        QTest::qWait(1000);
        stayed = m_taskbar.activeWindow() == other.id() && !QApplication::activeWindow();
        m_taskbar.activate(categories.winId());
        (void)waitUntilActive(categories);
    });
    ASSERT_TRUE(ran) << "the categories window never became active";
    EXPECT_TRUE(left) << "Alt+Tab stayed in the program";
    EXPECT_TRUE(stayed) << "the program took the keyboard back from the other program";
}

} // namespace
} // namespace bralvo::test
