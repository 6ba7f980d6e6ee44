// Help on a desktop that cannot open a page (no browser, no launcher on
// the PATH): "Nápoveda" and F1 show the page in the program's own help
// window, whose links lead to the other pages and which Esc closes.
#include "app/bills/tfuhrady.h"
#include "platform/widgets/helpwindow.h"
#include "tests/app/recordsfixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

using namespace bralvo;

namespace {

class HelpWithoutBrowser : public test::RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        const QDir shipped(QStringLiteral(BRALVO_SOURCE_DIR "/app/help"));
        ASSERT_TRUE(QDir().mkpath(services::ProgramDir + "help"));
        for (const QString &page : shipped.entryList({QStringLiteral("*.htm")}))
            ASSERT_TRUE(QFile::copy(shipped.filePath(page), services::ProgramDir + "help/" + page));
        // Nothing on the PATH opens a page: no xdg-open, no browser.
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_emptyBin.path()));
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        RecordsFixture::TearDown();
    }
    static platform::HelpWindow *helpWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "fNapoveda" && w->isVisible())
                return qobject_cast<platform::HelpWindow *>(w);
        return nullptr;
    }
    static QString pageOf(const platform::HelpWindow &help) { return help.tbHelp->source().fileName(); }
    // A click on the link text, as the user follows it.
    static void clickLink(QTextBrowser &browser, const QString &text)
    {
        const QTextCursor found = browser.document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor inside = found;
        inside.setPosition(found.selectionStart() + 1);
        const QPoint at = browser.cursorRect(inside).center();
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, at);
    }
    // Esc in the help window closes (and frees) it.
    static void escCloses(platform::HelpWindow *help)
    {
        QPointer<platform::HelpWindow> alive(help);
        QTest::keyClick(help->tbHelp, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    }

    QTemporaryDir m_emptyBin;
    QByteArray m_path;
};

TEST_F(HelpWithoutBrowser, HelpMenuShowsTheContentsAndFollowsLinks)
{
    m_main->findChild<QAction *>("menuNapoveda")->trigger();
    platform::HelpWindow *help = helpWindow();
    ASSERT_NE(help, nullptr) << "no help at all";
    EXPECT_TRUE(m_boxes.boxes().empty());
    EXPECT_EQ(pageOf(*help), "index.htm");
    EXPECT_EQ(help->windowTitle(), "Nápoveda programu Bralvo – Bralvo");

    clickLink(*help->tbHelp, "Úhrady faktúry");
    EXPECT_EQ(pageOf(*help), "sprava_uhrad_faktury.htm");
    clickLink(*help->tbHelp, "Obsah nápovedy");
    EXPECT_EQ(pageOf(*help), "index.htm");

    m_main->findChild<QAction *>("menuNapoveda")->trigger();  // the same window again
    EXPECT_EQ(helpWindow(), help);
    escCloses(help);
    EXPECT_EQ(helpWindow(), nullptr);
}

// F1 in a modal window: the help window belongs to it, so it takes
// input while the window waits, and Esc closes the help, not the window.
TEST_F(HelpWithoutBrowser, F1InTheModalPaymentsWindow)
{
    sql("INSERT INTO faktury (ID, cislo, typ, datum_vystavenia, id_odberatel, id_uzivatel, suma_celkom, "
        "suma_kuhrade, kurz, existuje, domaca_menaZobr, domaca_menaIso) "
        "VALUES (7, 'BR0900007', 1, '2009-03-05', 1, 1, 100, 100, 1, 1, 'Sk', 'SKK')");
    app::TfUhrady *payments = app::PaymentsWindowOf(*m_main);
    ASSERT_NE(payments, nullptr);
    QString page;
    bool ownedByPayments = false, paymentsStayed = false;
    QTimer::singleShot(0, payments, [&] {
        payments->eSumaDomaca->setFocus();
        QTest::keyClick(payments->eSumaDomaca, Qt::Key_F1);
        platform::HelpWindow *help = helpWindow();
        if (!help)
            return;
        page = pageOf(*help);
        ownedByPayments = help->parentWidget() == payments;
        escCloses(help);
        paymentsStayed = payments->isVisible();
    });
    QTimer::singleShot(300, payments, [&] { payments->reject(); });
    payments->OpenForBill(QStringLiteral("7"), QStringLiteral("BR0900007"));
    EXPECT_EQ(page, "sprava_uhrad_faktury.htm");
    EXPECT_TRUE(ownedByPayments);
    EXPECT_TRUE(paymentsStayed);
    QTest::qWait(320);
}

} // namespace
