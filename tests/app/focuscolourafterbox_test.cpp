// The focus colour after a message box, under real window managers
// (tests/app/CMakeLists.txt). A record window saved, said so in a message
// box and, once OK closed it, put the focus on its name field: the field
// had the caret but not the colour, which stayed on the save button. The
// window's code moves the focus while the window is still without the
// keyboard, so the field's focus-in comes only when the window gets the
// keyboard back. Here the user types a new name, clicks the save button
// and OK, every click and key through the X server: the name field holds
// the focus, its colour, and the next key, and no other control of the
// window keeps the colour.
#include "tests/app/windowmanagerfixture.h"

#include "app/records/tfkategoriepoloziek.h"
#include "app/records/tfodberatelia.h"
#include "app/records/tfpolozky.h"
#include "services/qtmessageboxes.h"
#include "services/windowhelpers.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

#include <X11/keysym.h>
#include <utility>

namespace bralvo::test {
namespace {

class FocusColourAfterBox;

// The record window as the user works in it: its name field and its save
// button.
struct RecordWindow {
    QWidget &window;
    QLineEdit &name;
    QAbstractButton &save;
};
using Work = std::function<void(const RecordWindow &)>;

struct SavingWindow {
    const char *name;
    const char *typed;
    void (*open)(FocusColourAfterBox &, const Work &work);
};

void PrintTo(const SavingWindow &w, std::ostream *os)
{
    *os << w.name;
}

// The controls of the window that show the focus colour: a field's
// background or a button's maroon text.
QString coloured(const QWidget &window)
{
    QString names;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const bool button = qobject_cast<const QAbstractButton *>(w) != nullptr;
        if (button ? w->palette().color(QPalette::ButtonText) == QColor(128, 0, 0)
                   : w->palette().color(QPalette::Base) == services::MainColor)
            names += w->objectName() + QLatin1Char(' ');
    }
    return names.trimmed();
}

class FocusColourAfterBox : public WindowManagerFixture, public ::testing::WithParamInterface<SavingWindow> {
public:
    void TearDown() override
    {
        if (m_savedBoxes)
            platform::setMessageBoxSeam(std::exchange(m_savedBoxes, nullptr));
        WindowManagerFixture::TearDown();
    }

    app::TfMain &main() { return *m_main; }

    using WindowManagerFixture::clickOn;
    using WindowManagerFixture::openModal;

    // Types the name, saves and answers the message box with OK, as the
    // user does; then looks at where the focus and the colour are.
    void saveAndAnswer(const RecordWindow &r, const QString &typed)
    {
        m_savedBoxes = platform::setMessageBoxSeam(&m_realBoxes);
        ASSERT_TRUE(clickInto(r.name)) << "the name field never took the click";
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.name.hasFocus(); }, 3000)) << "a click gave the name no focus";
        m_input.type(typed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.name.text() == typed; }, 3000)) << r.name.text().toStdString();

        QString told;
        bool answered = false;
        clickOkOfNextBox(told, answered);
        clickOn(r.save);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000)) << "no message box answered by OK";
        EXPECT_TRUE(told.contains(typed)) << told.toStdString();

        const bool back = waitUntilActive(*r.window.window());
        EXPECT_TRUE(back) << "the window did not get the keyboard back";
        const auto held = [&] {
            return r.name.hasFocus() && r.name.palette().color(QPalette::Base) == services::MainColor
                   && coloured(r.window) == r.name.objectName();
        };
        EXPECT_TRUE(QTest::qWaitFor(held, 3000))
            << "focus " << (r.name.hasFocus() ? "in" : "not in") << " the name field, coloured: \""
            << coloured(r.window).toStdString() << "\"";
        // The caret is there: the next key lands in the name field.
        m_input.type(QStringLiteral("Q"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return r.name.text() == QLatin1String("Q"); }, 3000))
            << "the name field holds \"" << r.name.text().toStdString() << "\"";
    }

private:
    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_savedBoxes = nullptr;
};

const SavingWindow kWindows[] = {
    {"Customers", "Nova firma",
     [](FocusColourAfterBox &t, const Work &work) {
         t.main().menuSpravaOdberatelovClick();
         auto *w = t.main().findChild<app::TfOdberatelia *>(QStringLiteral("fOdberatelia"));
         ASSERT_NE(w, nullptr) << "the customers window did not open";
         work({*w, *w->eNazov, *w->bitAddOdberatel});
     }},
    {"Items", "Nova polozka",
     [](FocusColourAfterBox &t, const Work &work) {
         t.openModal("fPolozky", [&] { t.main().menuSpravaPoloziekClick(); }, [&](QWidget &window) {
             auto &w = static_cast<app::TfPolozky &>(window);
             work({w, *w.eNazov, *w.bitAddItem});
         });
     }},
    {"Categories", "Nova kategoria",
     [](FocusColourAfterBox &t, const Work &work) {
         t.openModal("fPolozky", [&] { t.main().menuSpravaPoloziekClick(); }, [&](QWidget &items) {
             t.openModal("fKategoriePoloziek", [&] { t.clickOn(*static_cast<app::TfPolozky &>(items).bitSpravaKategorii); },
                         [&](QWidget &window) {
                             auto &w = static_cast<app::TfKategoriePoloziek &>(window);
                             work({w, *w.eNazov, *w.bitAddNote});
                         });
         });
     }},
};

TEST_P(FocusColourAfterBox, TheNameFieldHoldsTheFocusAndItsColourAfterOK)
{
    const SavingWindow &row = GetParam();
    bool ran = false;
    row.open(*this, [&](const RecordWindow &r) {
        ran = true;
        saveAndAnswer(r, QString::fromLatin1(row.typed));
    });
    EXPECT_TRUE(ran) << "the window never opened";
}

INSTANTIATE_TEST_SUITE_P(EveryWindowSavingWithAMessage, FocusColourAfterBox, ::testing::ValuesIn(kWindows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace bralvo::test
