// The boxes F11 shows for a stored bill that the layout in use cannot
// print whole, as real message boxes under real window managers
// (tests/app/CMakeLists.txt): where only the firm's street blocks the
// page layout and the customer's town the dot-matrix one, the kept-text
// question with the page layout in use and the offer of the page layout
// with the street cut with the dot-matrix layout in use; and the offer
// of the dot-matrix layout where it prints the firm's street and the
// customer's VAT numbers that the page layout cannot. The text is read
// from the box, every sentence; Yes has the focus; Enter on it prints
// the bill on the layout the box names, Esc prints nothing; the setting
// stays. The keys go through the X server to the window the manager
// gave the keyboard.
#include "tests/app/blockingbilltexts.h"
#include "tests/app/windowmanagerfixture.h"
#include "services/messagebox.h"

#include "services/qtmessageboxes.h"
#include "services/settings.h"

#include <QAbstractButton>
#include <X11/keysym.h>

#include <utility>

namespace bralvo::test {
namespace {

enum class Box { KeptQuestion, OtherLayoutOffer, OtherLayoutCutOffer };
enum class Key { Enter, Esc };

class BillLayoutBoxes : public WindowManagerFixture, public ::testing::WithParamInterface<std::tuple<Box, Key>> {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        if (HasFatalFailure())
            return;
        addFixtureBill(1);
        sql(QString::fromUtf8(kFirmStreet.update).arg(utf8(kFirmStreet.value)));
        if (std::get<0>(GetParam()) != Box::OtherLayoutOffer)
            sql(QStringLiteral("UPDATE odberatelia SET psc = '841 04', mesto = '%1' WHERE ID = 50")
                    .arg(utf8(kKarlovaVes)));
        else
            sql(QString::fromUtf8(kCustomerVat.update).arg(utf8(kCustomerVat.value)));
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrixInUse());
        m_savedBoxes = platform::setMessageBoxSeam(&m_realBoxes);
    }
    void TearDown() override
    {
        if (m_savedBoxes)
            platform::setMessageBoxSeam(std::exchange(m_savedBoxes, nullptr));
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        WindowManagerFixture::TearDown();
    }
    static bool dotMatrixInUse() { return std::get<0>(GetParam()) == Box::OtherLayoutCutOffer; }
    // The box's text, every sentence.
    static QString expectedText(Box box)
    {
        switch (box) {
        case Box::KeptQuestion: return StreetQuestion(false);
        case Box::OtherLayoutOffer: return StreetAndVatOffer();
        case Box::OtherLayoutCutOffer: return StreetCutOffer();
        }
        return {};
    }

    // What the user saw in the box and what the key did.
    struct Seen {
        bool boxShown = false, active = false, yesFocused = false, closed = false;
        QString text, focused;
    };
    // The next message box: read once it is active with a button holding
    // the focus, then the key pressed through the X server.
    void answerNextBoxWith(unsigned long keySymbol, Seen &seen)
    {
        const auto isBox = [](QWidget &w) { return qobject_cast<services::MessageBox *>(&w) != nullptr; };
        onModalWindow(isBox, [&, keySymbol](QWidget &window) {
            auto &box = static_cast<services::MessageBox &>(window);
            seen.boxShown = true;
            seen.text = box.text();
            const auto focusedButton = [&box] {
                auto *b = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
                return b && b->window() == &box && b->hasFocus() ? b : nullptr;
            };
            seen.active = waitUntilActive(box) && QTest::qWaitFor([&] { return focusedButton() != nullptr; }, 5000);
            if (QAbstractButton *b = focusedButton()) {
                seen.focused = b->text();
                seen.yesFocused = b == box.button(services::MessageBox::Yes);
            }
            if (seen.active)
                m_input.key(keySymbol);
            seen.closed = QTest::qWaitFor([&] { return !box.isVisible(); }, 5000);
            if (box.isVisible())
                box.done(services::MessageBox::No);
        });
    }

    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_savedBoxes = nullptr;
};

TEST_P(BillLayoutBoxes, TheBoxTellsEverySentenceAndItsKeysAnswerIt)
{
    const auto [box, key] = GetParam();
    Seen seen;
    answerNextBoxWith(key == Key::Enter ? XK_Return : XK_Escape, seen);
    int shown = 0;
    bool dotMatrixShown = false;
    printFromEditor([&](report::TrpReport &r) {
        ++shown;
        dotMatrixShown = r.DotMatrixReport();
    });
    ASSERT_TRUE(seen.boxShown) << "F11 showed no message box";
    EXPECT_EQ(seen.text, expectedText(box));
    ASSERT_TRUE(seen.active) << "the box never had the keyboard with a button focused";
    EXPECT_TRUE(seen.yesFocused) << "the focus is on " << seen.focused.toStdString();
    EXPECT_TRUE(seen.closed) << "the key left the box open";
    if (key == Key::Esc) {
        EXPECT_EQ(shown, 0) << "Esc printed the bill";
    } else {
        EXPECT_EQ(shown, 1) << "Enter printed no bill";
        // The question prints the layout in use, the offers the other one.
        EXPECT_EQ(dotMatrixShown, box == Box::KeptQuestion ? dotMatrixInUse() : !dotMatrixInUse());
    }
    EXPECT_EQ(services::ReadSettingBool("Faktura", "DotMatrix", !dotMatrixInUse()), dotMatrixInUse());
}

INSTANTIATE_TEST_SUITE_P(BothBoxes, BillLayoutBoxes,
                         ::testing::Combine(::testing::Values(Box::KeptQuestion, Box::OtherLayoutOffer,
                                                              Box::OtherLayoutCutOffer),
                                            ::testing::Values(Key::Enter, Key::Esc)),
                         [](const auto &info) {
                             const Box box = std::get<0>(info.param);
                             return std::string(box == Box::KeptQuestion       ? "KeptQuestion"
                                                : box == Box::OtherLayoutOffer ? "OtherLayoutOffer"
                                                                               : "OtherLayoutCutOffer")
                                    + (std::get<1>(info.param) == Key::Enter ? "_Enter" : "_Esc");
                         });

} // namespace
} // namespace bralvo::test
