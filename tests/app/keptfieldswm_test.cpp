// The tester's cases of texts a document cannot print whole, under real
// window managers (tests/app/CMakeLists.txt): the text typed key by key
// into the customers or the users window, saved with a click, the real
// message box read and answered with a click on OK, every click and key
// through the X server. The box names the document that cuts the text
// and what of it prints; the field holds the focus with the part that
// does not print selected, and nothing is stored.
#include "tests/app/windowmanagerfixture.h"

#include "app/records/tfodberatelia.h"
#include "app/records/tfuzivatelia.h"
#include "services/qtmessageboxes.h"
#include "services/settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>

#include <utility>

namespace bralvo::test {
namespace {

class KeptFieldsUnderWindowManager : public WindowManagerFixture {
protected:
    void TearDown() override
    {
        if (m_savedBoxes)
            platform::setMessageBoxSeam(std::exchange(m_savedBoxes, nullptr));
        WindowManagerFixture::TearDown();
    }

    // Types the text into the field, clicks save and OK in the box that
    // shows: the box's text.
    QString typeSaveAndAnswer(QLineEdit &field, const QString &text, QAbstractButton &save)
    {
        m_savedBoxes = platform::setMessageBoxSeam(&m_realBoxes);
        EXPECT_TRUE(clickInto(field)) << "the field never took the click";
        EXPECT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }, 3000)) << "a click gave the field no focus";
        m_input.type(text);
        EXPECT_TRUE(QTest::qWaitFor([&] { return field.text() == text; }, 5000)) << field.text().toStdString();
        QString told;
        bool answered = false;
        clickOkOfNextBox(told, answered);
        clickOn(save);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000)) << "no message box answered by OK";
        return told;
    }

    // The refusal names the document, tells the figure of the text's
    // length, and the field holds the focus with the rest selected.
    void expectRefused(const QString &told, const QString &start, QLineEdit &field, const QString &text)
    {
        EXPECT_TRUE(told.startsWith(start)) << told.toStdString();
        const QRegularExpressionMatch figure =
            QRegularExpression(QString::fromUtf8(" najviac (\\d+) z jeho %1 znakov\\.").arg(text.size())).match(told);
        ASSERT_TRUE(figure.hasMatch()) << told.toStdString();
        const int fits = figure.captured(1).toInt();
        EXPECT_GT(fits, 0);
        EXPECT_LT(fits, text.size());
        EXPECT_TRUE(waitUntilActive(*field.window())) << "the window did not get the keyboard back";
        EXPECT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }, 3000)) << "the field has no focus";
        EXPECT_EQ(field.selectedText(), text.mid(fits));
    }

    app::TfOdberatelia &openCustomers(bool dotMatrix)
    {
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        m_main->menuSpravaOdberatelovClick();
        auto *w = m_main->findChild<app::TfOdberatelia *>(QStringLiteral("fOdberatelia"));
        if (!w)
            throw std::runtime_error("the customers window did not open");
        EXPECT_TRUE(waitUntilActive(*w->window()));
        w->eNazov->setText(QStringLiteral("Drevo Hron"));
        w->ePSC->setText(QStringLiteral("974 01"));
        return *w;
    }

    static QString count(const QString &query)
    {
        const auto table = db::DbConnection->GetTable(query);
        return table->IsEof() ? QString() : table->FieldAsString(0);
    }

private:
    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_savedBoxes = nullptr;
};

// The dot-matrix bill cuts the town beside its PSČ: with that layout in
// use it is refused naming it; with the page layout in use the same town
// is saved at once, the one box the success message.
TEST_F(KeptFieldsUnderWindowManager, ACustomersTownOf37IsRefusedNamingTheDotMatrixBillWhileThatOneIsInUse)
{
    app::TfOdberatelia &w = openCustomers(true);
    const QString town = QStringLiteral("Banska Bystrica - Radvan, Kralova 123");
    ASSERT_EQ(town.size(), 37);
    const QString told = typeSaveAndAnswer(*w.eMesto, town, *w.bitAddOdberatel);
    expectRefused(told,
                  QString::fromUtf8("Text v poli \"Mesto\" sa na faktúru tlačenú zostavou pre ihličkovú tlačiareň "
                                    "nevojde celý"),
                  *w.eMesto, town);
    EXPECT_EQ(count("SELECT COUNT(*) FROM odberatelia WHERE nazov = 'Drevo Hron'"), "0");

    services::WriteSettingBool("Faktura", "DotMatrix", false);
    QString saved;
    bool answered = false;
    clickOkOfNextBox(saved, answered);
    clickOn(*w.bitAddOdberatel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000)) << "no message box answered by OK";
    EXPECT_EQ(saved, QString::fromUtf8("Odberateľ \"Drevo Hron\" bol úspešne pridaný."));
    EXPECT_EQ(count("SELECT mesto FROM odberatelia WHERE existuje = 1 AND nazov = 'Drevo Hron'"), town);
}

TEST_F(KeptFieldsUnderWindowManager, ACustomersIcoOf78IsRefusedNamingThePageBill)
{
    app::TfOdberatelia &w = openCustomers(false);
    const QString ico = QStringLiteral("42123456 42123457 42123458 42123459 42123460 42123461 42123462 42123463 424567");
    ASSERT_EQ(ico.size(), 78);
    const QString told = typeSaveAndAnswer(*w.eICO, ico, *w.bitAddOdberatel);
    expectRefused(told, QString::fromUtf8("Text v poli \"IČO\" sa na faktúru tlačenú stránkovou zostavou nevojde celý"),
                  *w.eICO, ico);
    EXPECT_EQ(count("SELECT COUNT(*) FROM odberatelia WHERE nazov = 'Drevo Hron'"), "0");
}

TEST_F(KeptFieldsUnderWindowManager, AUsersNameOf64IsRefusedNamingTheReceipts)
{
    m_main->menuItem("menuSpravaUzivatelov")->trigger();
    auto *w = m_main->findChild<app::TfUzivatelia *>(QStringLiteral("fUzivatelia"));
    ASSERT_NE(w, nullptr) << "the users window did not open";
    ASSERT_TRUE(waitUntilActive(*w->window()));
    w->eLogin->setText(QStringLiteral("katarina"));
    const QString name = QStringLiteral("Mgr. Katarina Kovacova-Stastna, veduca oddelenia fakturacie SR 1");
    ASSERT_EQ(name.size(), 64);
    const QString before = count("SELECT COUNT(*) FROM uzivatelia");
    const QString told = typeSaveAndAnswer(*w->eMeno, name, *w->bitAddUser);
    expectRefused(told, QString::fromUtf8("Text v poli \"Meno\" sa na zostavu \"Príjmový doklad\" nevojde celý"),
                  *w->eMeno, name);
    EXPECT_EQ(count("SELECT COUNT(*) FROM uzivatelia"), before);
}

} // namespace
} // namespace bralvo::test
