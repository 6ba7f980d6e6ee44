// One-line fields filled with a long stored text show its first
// characters, not its end: the customers window's town and e-mail, the
// users window's firm name and street, the bill editor's trade permit and
// form of payment, and every other field of those windows whose text is
// wider than it; also once the user has tabbed through a field or typed
// at its end and left it, and the window fills it again with the text it
// holds.
#include "tests/app/billsfixture.h"

#include "app/bills/tffaktura.h"
#include "app/records/tfodberatelia.h"
#include "app/records/tfuzivatelia.h"
#include "app/bills/tfzoznamfaktur.h"
#include "db/lookups.h"
#include "tests/app/appfixture.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace bralvo::test {
namespace {

const QString kTown = QString::fromUtf8("Bratislava - mestská časť Karlova Ves, Dúbravská cesta");
const QString kEmail = QStringLiteral("fakturacia.zakaznicke-centrum@ssd-distribucia-zapad.sk");
const QString kFirmName = QString::fromUtf8("Podlahy Kováč s.r.o. - predaj a pokládka podláh, parkiet a dlažby");
const QString kFirmStreet = QString::fromUtf8("Priemyselný park Východ, Hlavná 12, areál bývalých železiarní");
const QString kPermit = QString::fromUtf8(
    "Zapísaná v Živnostenskom registri Okresného úradu Bratislava, číslo živnostenského registra 110-123456");

// How the field shows its text.
struct Shown {
    bool wider = false;      // the text is wider than the field
    bool fromStart = false;  // the cursor before the first character, at the field's left edge
};

Shown shown(QLineEdit &field)
{
    (void)field.grab(); // the field lays its text out as it paints it
    const QRect inside = field.contentsRect();
    const QRect cursor = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return {field.fontMetrics().horizontalAdvance(field.text()) > inside.width(),
            field.cursorPosition() == 0 && cursor.left() <= inside.left() + 6};
}

// The window's fields that do not show their start: names, "" when all do.
// An editable combo box's text is named by the combo box. Fields of spin
// boxes are theirs, the focused one the user's.
QStringList fieldsShowingTheirEnd(QWidget &window, QStringList &wide)
{
    QStringList late;
    for (QLineEdit *field : window.findChildren<QLineEdit *>()) {
        const QWidget *owner = field->parentWidget();
        if (!field->isVisibleTo(&window) || field->hasFocus() || qobject_cast<const QAbstractSpinBox *>(owner))
            continue;
        const Shown look = shown(*field);
        if (!look.wider)
            continue;
        const QString name = qobject_cast<const QComboBox *>(owner) ? owner->objectName() : field->objectName();
        wide << name;
        if (!look.fromStart)
            late << name + QStringLiteral(" \"") + field->text() + QLatin1Char('"')
                        + QStringLiteral(" caret %1").arg(field->cursorPosition());
    }
    return late;
}

// The user's ways of working in a field and leaving it.
void clickInto(QLineEdit &field)
{
    QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, field.contentsRect().center());
}
void typeAtTheEndAndLeave(QLineEdit &field)
{
    clickInto(field);
    QTest::keyClick(&field, Qt::Key_End);
    QTest::keyClicks(&field, QStringLiteral(" 9"));
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Tab);
}
void tabThrough(QLineEdit &field)
{
    // Reached by Tab from the control before it, left by Tab.
    field.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field.hasFocus()) << field.objectName().toStdString();
    QTest::keyClick(&field, Qt::Key_Tab);
}
// Picks the list's entry by a click on it.
void clickEntry(QListWidget &list, const QString &text)
{
    const auto found = list.findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list.scrollToItem(found.first());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(found.first()).center());
    ASSERT_EQ(list.currentItem(), found.first());
}

constexpr const char *kNumber = "FA0900001";
constexpr const char *kCustomer = "Pekáreň Ďurčo s.r.o.";
constexpr const char *kNextCustomer = "Pekáreň Ďurčo II s.r.o.";
const QString kPayment = QString::fromUtf8("Prevodným príkazom na účet v Slovenskej sporiteľni do dátumu splatnosti");

class FieldStarts : public BillsFixture {
protected:
    void SetUp() override
    {
        BillsFixture::SetUp();
        sql(QString::fromUtf8("INSERT INTO odberatelia (ID, nazov, ulica, psc, mesto, stat, ico, email, platcadph, "
                              "zahranicny, existuje) VALUES (50, '%1', 'Štúrova 12', '010 01', '%2', 'Slovensko', "
                              "'44556677', '%3', 1, 0, 1)")
                .arg(QString::fromUtf8(kCustomer), kTown, kEmail));
    }
};

TEST_F(FieldStarts, TheCustomersTheUsersAndTheBillWindowShowTheStartOfLongStoredTexts)
{
    sql(QStringLiteral("UPDATE firma SET nazov = '%1', ulica = '%2' WHERE id = 1").arg(kFirmName, kFirmStreet));
    services::WriteSetting("Faktura", "Opravnenie", kPermit);
    services::WriteSetting("Faktura", "LastFormaUhrady", kPayment);

    struct Case {
        const char *window;
        std::function<QWidget &()> open;
        QStringList longFields;
    };
    const Case cases[] = {
        {"customers",
         [&]() -> QWidget & {
             m_main->menuSpravaOdberatelovClick();
             auto &w = child<app::TfOdberatelia>(*m_main, "fOdberatelia");
             const auto found = w.lbOdberatelia->findItems(QString::fromUtf8(kCustomer), Qt::MatchExactly);
             if (!found.isEmpty()) {
                 w.lbOdberatelia->setCurrentItem(found.first());
                 w.lbOdberateliaClick();
             }
             return w;
         },
         {"eMesto", "eMail"}},
        {"users",
         [&]() -> QWidget & {
             m_main->menuSpravaUzivatelovClick();
             return child<app::TfUzivatelia>(*m_main, "fUzivatelia");
         },
         {"eNazov", "eUlica"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        QWidget &window = c.open();
        QTest::qWait(20); // what the opening left queued runs, as before the user looks
        QStringList wide;
        EXPECT_EQ(fieldsShowingTheirEnd(window, wide), QStringList());
        for (const QString &name : c.longFields)
            EXPECT_TRUE(wide.contains(name)) << name.toStdString() << " is not filled with its long text";
        window.close();
    }

    // A new bill takes the trade permit of the settings.
    QStringList wide, late;
    withNewBillFromList([&](app::TfFaktura &bill) { late = fieldsShowingTheirEnd(bill, wide); });
    EXPECT_EQ(late, QStringList());
    EXPECT_TRUE(wide.contains(QStringLiteral("eOpravnenie"))) << wide.join(' ').toStdString();
    EXPECT_TRUE(wide.contains(QStringLiteral("cbFormaUhrady"))) << wide.join(' ').toStdString();
}

// The user typed at a long text's end or tabbed through it and went on:
// the field shows its start again, and still when the window fills it
// with the same text for the next record (another user of the firm, the
// form cleared, the next customer in the same town).
TEST_F(FieldStarts, AFieldTheUserWorkedInAndLeftShowsItsStartWhenFilledAgain)
{
    sql(QStringLiteral("UPDATE firma SET nazov = '%1', ulica = '%2', mesto = '%3' WHERE id = 1")
            .arg(kFirmName, kFirmStreet, kTown));
    sql(addUser(QString::fromUtf8("Jano Druhý"), "jano", QString(), 0));
    sql(QString::fromUtf8("INSERT INTO odberatelia (ID, nazov, ulica, psc, mesto, stat, ico, email, platcadph, "
                          "zahranicny, existuje) VALUES (51, '%1', 'Mlynská 3', '010 01', '%2', 'Slovensko', "
                          "'44556678', '', 1, 0, 1)")
            .arg(QString::fromUtf8(kNextCustomer), kTown));
    const QStringList firm = {"eNazov", "eUlica", "eMesto"};

    m_main->menuSpravaUzivatelovClick();
    auto &users = child<app::TfUzivatelia>(*m_main, "fUzivatelia");
    clickEntry(*users.lbUzivatelia, QString::fromUtf8("Eva Adminová"));
    typeAtTheEndAndLeave(*users.eUlica);
    tabThrough(*users.eNazov);
    tabThrough(*users.eMesto);
    QStringList wide;
    EXPECT_EQ(fieldsShowingTheirEnd(users, wide), QStringList()) << "left";
    clickEntry(*users.lbUzivatelia, QString::fromUtf8("Jano Druhý"));
    EXPECT_EQ(fieldsShowingTheirEnd(users, wide), QStringList()) << "another user of the firm";
    typeAtTheEndAndLeave(*users.eMesto);
    QTest::mouseClick(users.bitClearValues, Qt::LeftButton);
    EXPECT_EQ(fieldsShowingTheirEnd(users, wide), QStringList()) << "the form cleared";
    for (const QString &name : firm)
        EXPECT_TRUE(wide.contains(name)) << name.toStdString() << " is not filled with its long text";
    users.close();

    m_main->menuSpravaOdberatelovClick();
    auto &customers = child<app::TfOdberatelia>(*m_main, "fOdberatelia");
    QLineEdit &town = child<QLineEdit>(customers, "eMesto");
    clickEntry(*customers.lbOdberatelia, QString::fromUtf8(kCustomer));
    tabThrough(town);
    wide.clear();
    EXPECT_EQ(fieldsShowingTheirEnd(customers, wide), QStringList()) << "tabbed through";
    clickEntry(*customers.lbOdberatelia, QString::fromUtf8(kNextCustomer));
    EXPECT_EQ(fieldsShowingTheirEnd(customers, wide), QStringList()) << "the next customer";
    typeAtTheEndAndLeave(town);
    clickEntry(*customers.lbOdberatelia, QString::fromUtf8(kCustomer));
    EXPECT_EQ(fieldsShowingTheirEnd(customers, wide), QStringList()) << "typed at its end, the customer before";
    EXPECT_TRUE(wide.contains(QStringLiteral("eMesto"))) << wide.join(' ').toStdString();
    customers.close();
}

// A stored bill's editor shows its trade permit from the start; the
// number it puts the focus in keeps its text selected, as before.
TEST_F(FieldStarts, AStoredBillShowsItsTradePermitFromTheStart)
{
    sql(QStringLiteral("INSERT INTO faktury (ID, cislo, vs, datum_vystavenia, datum_splatnosti, id_uzivatel, "
                       "id_odberatel, opravnenie, fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, "
                       "jehlavna_cudziamena, domaca_menaZobr, domaca_menaIso, hlavna_mena, kurz, kurz_domaca, "
                       "kurz_cudzia, zaokruhlovanie, suma_celkom, suma_kuhrade, suma1_left, suma2_right, "
                       "interna_poznamka, typ, uhradena, existuje) VALUES (40, 'FA0900001', '0900001', '2009-03-05', "
                       "'2009-03-19', 1, 50, '%1', 0, 0, 0, 0, 'Sk', 'SKK', 'Sk', 1, 1, 1, 0.5, 0, 0, '', '', '', 1, "
                       "0, 1)")
            .arg(kPermit));
    app::TfFaktura &bill = editor();
    ASSERT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kNumber), "2009", false));
    QString focused, selected;
    QStringList wide, late;
    onModal("fFaktura", [&](QWidget &) {
        QApplication::setActiveWindow(&bill);
        (void)QTest::qWaitFor([&] { return bill.eCisloFaktury->hasFocus(); }, 2000);
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        selected = bill.eCisloFaktury->selectedText();
        late = fieldsShowingTheirEnd(bill, wide);
        bill.setModified(false);
        bill.reject();
    });
    bill.ShowBill();
    EXPECT_EQ(focused, QStringLiteral("eCisloFaktury"));
    EXPECT_EQ(selected, QString::fromLatin1(kNumber));
    EXPECT_EQ(late, QStringList());
    EXPECT_TRUE(wide.contains(QStringLiteral("eOpravnenie"))) << wide.join(' ').toStdString();
}

// The very first start: no administrator yet, the users window opens and
// the user types the firm's long name and the first administrator, key by
// key, and saves. The name shows its start once saved.
class FirstStartFieldStart : public AppFixture {
protected:
    void TearDown() override
    {
        m_main.reset();
        AppFixture::TearDown();
    }
    std::unique_ptr<app::TfMain> m_main;
};

TEST_F(FirstStartFieldStart, TheFirmNameTypedBeforeSavingTheFirstAdministratorShowsItsStart)
{
    chooseSlovak();
    const QString programDir = services::ProgramDir;
    m_main = std::make_unique<app::TfMain>(QStringList{"bralvo", "vybranaDB"});
    services::ProgramDir = programDir;
    m_main->resize(1024, 738);
    m_main->show();
    QApplication::setActiveWindow(m_main.get());
    m_boxes.answerBox(platform::kIdOk); // no administrator yet
    ASSERT_EQ(m_main->StartupSequenceRun(), app::StartupSequence::Outcome::Started);
    auto *users = m_main->findChild<app::TfUzivatelia *>(QStringLiteral("fUzivatelia"));
    ASSERT_NE(users, nullptr);
    QApplication::setActiveWindow(m_main.get());
    // Typed on a keyboard without the letters' accents.
    const QString firmName = QStringLiteral("Podlahy Kovac s.r.o. - predaj a pokladka podlah, parkiet a dlazby");
    const std::pair<QLineEdit *, QString> typed[] = {{users->eNazov, firmName},
                                                     {users->eMeno, QStringLiteral("Adam Novy")},
                                                     {users->eLogin, QStringLiteral("adam")},
                                                     {users->ePassword1, QStringLiteral("tajne")},
                                                     {users->ePassword2, QStringLiteral("tajne")}};
    for (const auto &[field, text] : typed) {
        clickInto(*field);
        QTest::keyClicks(field, text);
        ASSERT_EQ(field->text(), text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    m_boxes.answerBox(platform::kIdOk); // added
    QTest::mouseClick(users->bitAddUser, Qt::LeftButton);
    ASSERT_TRUE(db::AdminUserExists());
    QStringList wide;
    EXPECT_EQ(fieldsShowingTheirEnd(*users, wide), QStringList());
    EXPECT_TRUE(wide.contains(QStringLiteral("eNazov"))) << wide.join(' ').toStdString();
}

} // namespace
} // namespace bralvo::test
