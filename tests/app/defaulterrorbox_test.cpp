// The program's default exception handler, driven through a real window:
// an exception that leaves a click or key handler (also inside a modal
// loop) shows the error box, and the window stays open with what the
// user typed, so the record can still be saved. Runs under the program's
// own application object (see main below).
#include "app/records/tfodberatelia.h"
#include "platform/conversionerror.h"
#include "platform/error.h"
#include "platform/messageboxseam.h"
#include "services/guardedapplication.h"
#include "services/uitexts.h"
#include "tests/app/billsfixture.h"
#include "tests/support/modalhelper.h"
#include "tests/support/runleftovers.h"
#include "tests/app/recordsfixture.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <new>
#include <ostream>

using namespace bralvo;

namespace {

using Thrower = std::function<void()>;

// Throws on one key, as a faulty key handler would.
class ThrowingKeys : public QObject {
public:
    ThrowingKeys(Qt::Key key, Thrower thrower) : m_key(key), m_thrower(std::move(thrower)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
            m_thrower();
        return QObject::eventFilter(watched, event);
    }

private:
    Qt::Key m_key;
    Thrower m_thrower;
};

struct Fault {
    const char *name;
    Thrower thrower;
    QString shown;
};

void PrintTo(const Fault &fault, std::ostream *os)
{
    *os << fault.name;
}

const Fault kFaults[] = {
    {"ConversionError",
     [] { throw platform::ConversionError(QStringLiteral("'1,2,3' is not a valid floating point value")); },
     QStringLiteral("'1,2,3' is not a valid floating point value")},
    {"ProgramError", [] { throw Error(QString::fromUtf8("Záznam sa nepodarilo uložiť.")); },
     QString::fromUtf8("Záznam sa nepodarilo uložiť.")},
    {"BadAlloc", [] { throw std::bad_alloc(); }, services::MessageText(700)},
    {"StdException", [] { throw std::runtime_error("disk full"); }, QStringLiteral("disk full")},
};

class ErrorBoxFixture : public test::RecordsFixture {
protected:
    app::TfOdberatelia &openCustomers()
    {
        m_main->menuSpravaOdberatelovClick();
        auto *window = m_main->findChild<app::TfOdberatelia *>("fOdberatelia");
        if (!window)
            throw std::runtime_error("customers window not open");
        return *window;
    }
    // A button in the window whose click handler throws.
    static QPushButton &throwingButton(QWidget &window, const Thrower &thrower)
    {
        auto *button = new QPushButton(QStringLiteral("!"), &window);
        button->setObjectName(QStringLiteral("bitThrows"));
        button->setGeometry(0, 0, 20, 20);
        button->show();
        QObject::connect(button, &QPushButton::clicked, thrower);
        return *button;
    }
    // The one error box shown so far.
    void expectOneErrorBox(const QString &text)
    {
        const auto boxes = m_boxes.boxes();
        ASSERT_EQ(boxes.size(), 1u) << shownTexts().join('\n').toStdString();
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Bralvo"));
        EXPECT_EQ(boxes[0].flags & platform::kMbIconMask, platform::kMbIconError);
    }
    // The window still works: the typed customer is saved.
    void expectSavedAfterwards(app::TfOdberatelia &window, const QString &name)
    {
        m_boxes.answerBox(platform::kIdOk);  // "... bol úspešne pridaný."
        QTest::mouseClick(&child<QPushButton>(window, "bitAddOdberatel"), Qt::LeftButton);
        EXPECT_EQ(value("SELECT COUNT(*) FROM odberatelia WHERE nazov = '" + name + "' AND existuje = 1"), "1");
    }
};

class DefaultErrorBox : public ErrorBoxFixture, public ::testing::WithParamInterface<Fault> {};

TEST_P(DefaultErrorBox, ClickHandlerShowsTheErrorAndTheWindowKeepsItsData)
{
    app::TfOdberatelia &window = openCustomers();
    QLineEdit &name = child<QLineEdit>(window, "eNazov");
    name.setText(QString::fromUtf8("Čierny a syn"));
    m_boxes.answerBox(platform::kIdOk);
    QTest::mouseClick(&throwingButton(window, GetParam().thrower), Qt::LeftButton);
    expectOneErrorBox(GetParam().shown);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(name.text(), QString::fromUtf8("Čierny a syn"));
    expectSavedAfterwards(window, QString::fromUtf8("Čierny a syn"));
}

TEST_P(DefaultErrorBox, KeyHandlerShowsTheErrorAndTypingGoesOn)
{
    app::TfOdberatelia &window = openCustomers();
    QLineEdit &name = child<QLineEdit>(window, "eNazov");
    ThrowingKeys keys(Qt::Key_F9, GetParam().thrower);
    name.installEventFilter(&keys);
    name.setFocus();
    QTest::keyClicks(&name, "Novak");
    m_boxes.answerBox(platform::kIdOk);
    QTest::keyClick(&name, Qt::Key_F9);
    expectOneErrorBox(GetParam().shown);
    QTest::keyClicks(&name, " s.r.o.");
    name.removeEventFilter(&keys);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(name.text(), QStringLiteral("Novak s.r.o."));
    expectSavedAfterwards(window, QStringLiteral("Novak s.r.o."));
}

INSTANTIATE_TEST_SUITE_P(Faults, DefaultErrorBox, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault> &info) { return std::string(info.param.name); });

// A handler inside a modal dialog's own loop: the box shows, the dialog
// stays open and can still be closed normally.
TEST_F(ErrorBoxFixture, ModalDialogStaysOpenAfterAnErrorInItsHandler)
{
    app::TfOdberatelia &window = openCustomers();
    QLineEdit &name = child<QLineEdit>(window, "eNazov");
    name.setText(QStringLiteral("Modal s.r.o."));
    bool stillOpen = false;
    int result = -1;
    m_boxes.answerBox(platform::kIdOk);
    QPushButton &opener = throwingButton(window, [&] {
        QDialog dialog(&window);
        dialog.setObjectName(QStringLiteral("fDialog"));
        QPushButton &inner = throwingButton(dialog, [] { throw std::runtime_error("inner fault"); });
        test::onNextModal([&](QWidget &modal) {
            QTest::mouseClick(&inner, Qt::LeftButton);
            stillOpen = modal.isVisible();
            static_cast<QDialog &>(modal).accept();
        });
        result = dialog.exec();
    });
    QTest::mouseClick(&opener, Qt::LeftButton);
    expectOneErrorBox(QStringLiteral("inner fault"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(name.text(), QStringLiteral("Modal s.r.o."));
}

// The memory runs out while a handler asks something: when armed, the
// first box it opens throws std::bad_alloc; the error box after it is
// answered.
class MemoryRunsOutAtTheFirstBox : public test::ScriptedMessageBoxes {
public:
    explicit MemoryRunsOutAtTheFirstBox(bool armed) : m_thrown(!armed) {}
    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        if (!m_thrown) {
            m_thrown = true;
            throw std::bad_alloc();
        }
        return ScriptedMessageBoxes::messageBox(text, caption, flags);
    }

private:
    bool m_thrown = false;
};

class OutOfMemory : public test::BillsFixture {};

// One text for one fault, wherever it arises: in the bill editor's handlers
// (guarded where they are connected), in another window's handlers and in
// a handler only the application object guards.
TEST_F(OutOfMemory, EveryWindowShowsTheSameText)
{
    struct Source {
        const char *name;
        bool atTheFirstBox;  // else the handler throws itself
        std::function<void()> act;
    };
    const Source sources[] = {
        {"bill editor save", true,
         [this] {
             app::TfFaktura &bill = editor();
             bill.PrepareNewBill(false, m_year);
             bill.bitSave->click();
         }},
        {"customers window add", true,
         [this] {
             m_main->menuSpravaOdberatelovClick();
             auto &window = child<app::TfOdberatelia>(*m_main, "fOdberatelia");
             child<QLineEdit>(window, "eNazov").setText(QStringLiteral("Pamäť s.r.o."));
             child<QPushButton>(window, "bitAddOdberatel").click();
             window.close();
         }},
        {"handler of any widget", false,
         [this] {
             auto *button = new QPushButton(m_main.get());
             QObject::connect(button, &QPushButton::clicked, [] { throw std::bad_alloc(); });
             button->show();
             QTest::mouseClick(button, Qt::LeftButton);
             delete button;
         }},
    };
    for (const Source &source : sources) {
        SCOPED_TRACE(source.name);
        MemoryRunsOutAtTheFirstBox boxes(source.atTheFirstBox);
        boxes.answerBox(platform::kIdOk);
        source.act();
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, services::MessageText(700));
        EXPECT_EQ(shown[0].flags & platform::kMbIconMask, platform::kMbIconError);
    }
    EXPECT_EQ(services::MessageText(700), QString::fromUtf8("Nedostatok pamäte. Operáciu nebolo možné dokončiť."));
}

} // namespace

int main(int argc, char **argv)
{
    bralvo::test::runleftovers::enterRunFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's application object, as app/start/main.cpp makes it.
    services::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
