// The items and categories windows driven offscreen: opening from the
// menu with its right, adding and changing items, the unit count, the
// number fields' typing aids, the category combo, deleting with the
// selection step, and the categories' add, rename and delete.
#include "app/records/tfkategoriepoloziek.h"
#include "app/records/tfpolozky.h"
#include "services/globals.h"
#include "services/uitexts.h"
#include "tests/support/modalhelper.h"
#include "tests/app/recordsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace bralvo;
using app::TfKategoriePoloziek;
using app::TfPolozky;

namespace {

// Each test gets the items and categories windows that the main window of RecordsFixture already
// holds. It drives them through their public controls and handlers. Message boxes are answered in
// advance through m_boxes, and the texts shown are read back through shownTexts().
class ItemsWindowTest : public test::RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        // Both windows are found by object name among the main window's children, not built here.
        // The static_cast trusts that name, so the ASSERT below only catches a missing child.
        m_items = static_cast<TfPolozky *>(m_main->findChild<QWidget *>("fPolozky"));
        m_categories = static_cast<TfKategoriePoloziek *>(m_main->findChild<QWidget *>("fKategoriePoloziek"));
        ASSERT_TRUE(m_items && m_categories);
        // The list is loaded from the fixture's database and then the fields are reset through the
        // window's own clear handler. Each test therefore starts from the values that handler
        // sets.
        m_items->FillItemList();
        m_items->bitClearValuesClick();
    }
    // Collects the row texts in list order, so a comparison also checks the order of the rows.
    static QStringList listed(const QListWidget &list)
    {
        QStringList names;
        for (int i = 0; i < list.count(); ++i)
            names << list.item(i)->text();
        return names;
    }
    // The OK answer is queued before the click because the box is shown during the click and takes
    // the next queued answer. The count defaults to "1" so that tests about other fields do not
    // depend on the count's cleared text.
    void addItem(const QString &name, const QString &perUnit = "1")
    {
        m_items->eNazov->setText(name);
        m_items->eZaMJ->setText(perUnit);
        m_boxes.answerBox(platform::kIdOk);
        m_items->bitAddItem->click();
    }
    // Works like addItem: the answer is queued first, then the categories window's add button is
    // clicked.
    void addCategory(const QString &name)
    {
        m_categories->eNazov->setText(name);
        m_boxes.answerBox(platform::kIdOk);
        m_categories->bitAddNote->click();
    }
    // Sends a synthetic FocusOut straight to the control, so its focus-loss handling runs without
    // real focus moving anywhere.
    static void leave(QWidget &control)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&control, &out);
    }
    // The matching FocusIn; the category combo is entered this way to make the window fill it.
    static void enter(QWidget &control)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&control, &in);
    }

    TfPolozky *m_items = nullptr;
    TfKategoriePoloziek *m_categories = nullptr;
};

TEST_F(ItemsWindowTest, MenuOpensTheWindowModallyAfterTheRight)
{
    QString caption;
    QString perUnit;
    // The callback reads the caption and the per-unit field of the modal window while it is open,
    // then closes it so that the menu handler returns.
    test::onNextModal([&](QWidget &modal) {
        caption = modal.windowTitle();
        perUnit = modal.findChild<QLineEdit *>("eZaMJ")->text();
        modal.close();
    });
    m_main->menuSpravaPoloziekClick();
    EXPECT_EQ(caption, services::ProgramTitle + " - " + services::MessageText(151));
    // The per-unit field opens formatted with a comma and two decimals, not as the plain "1" the
    // fixture's clear step might suggest.
    EXPECT_EQ(perUnit, "1,00");

    // Without the right no modal may open at all: NoModalExpected fails the test if one does.
    // Exactly one box, text 133, takes the queued OK.
    loginUserWithoutRights();
    test::NoModalExpected none;
    m_boxes.answerBox(platform::kIdOk);
    m_main->menuSpravaPoloziekClick();
    ASSERT_EQ(shownTexts(), QStringList{services::MessageText(133)});
    EXPECT_EQ(m_boxes.boxes()[0].flags, 48);
}

TEST_F(ItemsWindowTest, AddsThenChangesItemAfterQuestion)
{
    // Every field but the name is filled before addItem, so that loading the row back can be
    // compared field by field.
    m_items->eKod->setText("K1");
    m_items->eDPH->setText("20");
    m_items->eCena->setText("12,50");
    m_items->eMernaJednotka->setText("ks");
    addItem("Skrutka");
    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8("Položka \"Skrutka\" bola úspešne pridaná.")});
    EXPECT_EQ(listed(*m_items->lbPolozky), QStringList{"Skrutka"});
    // A successful add clears the name field.
    EXPECT_EQ(m_items->eNazov->text(), "");

    // Setting the current row alone is not relied on to load the item; the click handler is called
    // explicitly to copy the row into the fields.
    m_items->lbPolozky->setCurrentRow(0);
    m_items->lbPolozkyClick();
    EXPECT_EQ(m_items->eKod->text(), "K1");
    EXPECT_EQ(m_items->eCena->text(), "12,50");
    EXPECT_EQ(m_items->eMernaJednotka->text(), "ks");
    m_items->eCena->setText("13,00");
    // Two answers in the order the boxes come: Yes for the question whether to change, then OK for
    // the result.
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    m_items->bitAddItem->click();
    // mid(1) skips the message of the first add, leaving the question and the result of the
    // change.
    EXPECT_EQ(shownTexts().mid(1),
              (QStringList{services::MessageText(155), QString::fromUtf8("Položka \"Skrutka\" bola úspešne zmenená.")}));
    // "13,00" typed with a comma is stored as the number 13.
    EXPECT_EQ(value("SELECT cena FROM polozky WHERE existuje = 1 AND nazov = 'Skrutka'"), "13");
}

// With no name, a single box with text 154 is shown and no row reaches the table, not even a
// retired one.
TEST_F(ItemsWindowTest, EmptyNameIsRefused)
{
    m_boxes.answerBox(platform::kIdOk);
    m_items->bitAddItem->click();
    EXPECT_EQ(shownTexts(), QStringList{services::MessageText(154)});
    EXPECT_EQ(value("SELECT COUNT(*) FROM polozky"), "0");
}

TEST_F(ItemsWindowTest, UnitCountNotAboveZeroStoresOne)
{
    // Zero, negative and empty counts are each stored as 1, while a positive count such as 10 is
    // kept. Each name carries its typed value, so the query finds its own row.
    for (const char *perUnit : {"0", "-2", ""}) {
        SCOPED_TRACE(perUnit);
        const QString name = QStringLiteral("Item ") + perUnit;
        addItem(name, perUnit);
        EXPECT_EQ(value("SELECT za_mj FROM polozky WHERE nazov = '" + name + "'"), "1");
    }
    addItem("Balík", "10");
    EXPECT_EQ(value("SELECT za_mj FROM polozky WHERE nazov = 'Balík'"), "10");
}

TEST_F(ItemsWindowTest, NumberFieldsTakeDigitsAndOneSeparator)
{
    struct Case { const char *typed; const char *expected; };
    // These are typed key by key. A dot turns into a comma, letters vanish and a minus sign stays.
    // A second separator moves the one already there: "1,2.3" drops the first comma and gives
    // "12,3", and "1.2." gives "12,". All three number fields follow the same rules.
    for (const Case &c : {Case{"12.5", "12,5"}, Case{"1,2.3", "12,3"}, Case{"-7a", "-7"},
                          Case{"3x,5", "3,5"}, Case{"1.2.", "12,"}}) {
        SCOPED_TRACE(c.typed);
        for (QLineEdit *field : {m_items->eCena, m_items->eDPH, m_items->eZaMJ}) {
            field->clear();
            QTest::keyClicks(field, QString::fromUtf8(c.typed));
            EXPECT_EQ(field->text(), c.expected) << field->objectName().toStdString();
        }
    }
}

TEST_F(ItemsWindowTest, LeavingFieldsTidiesTheirText)
{
    struct Case { QLineEdit *field; const char *typed; const char *expected; };
    // On leaving, the price and count get two decimals ("12,5" → "12,50", "2" → "2,00"). The DPH
    // field drops a trailing zero ("19,50" → "19,5"), and the unit text stays as typed.
    for (const Case &c : {Case{m_items->eMernaJednotka, "m2", "m2"}, Case{m_items->eCena, "12,5", "12,50"},
                          Case{m_items->eZaMJ, "2", "2,00"}, Case{m_items->eDPH, "19,50", "19,5"}}) {
        SCOPED_TRACE(c.typed);
        c.field->setText(c.typed);
        leave(*c.field);
        EXPECT_EQ(c.field->text(), c.expected);
    }
}

TEST_F(ItemsWindowTest, CategoryComboKeepsTheChoiceOnReentry)
{
    // Categories go straight into the table, so only entering the combo can make them appear in
    // it.
    sql("INSERT INTO kategorie_poloziek (nazov, interna_poznamka) VALUES ('Alfa', ''), ('Beta', '')");
    enter(*m_items->cbKategoria);
    // Three entries: text 156 first, then the two categories.
    ASSERT_EQ(m_items->cbKategoria->count(), 3);
    EXPECT_EQ(m_items->cbKategoria->itemText(0), services::MessageText(156));
    m_items->cbKategoria->setCurrentIndex(2);
    // Entering again refills the combo but keeps the chosen entry, here Beta at index 2.
    enter(*m_items->cbKategoria);
    EXPECT_EQ(m_items->cbKategoria->currentText(), "Beta");

    addItem("Skrutka");
    // The saved item points to Beta through id_kategoria, and loading the item back selects Beta
    // again.
    EXPECT_EQ(value("SELECT k.nazov FROM polozky p JOIN kategorie_poloziek k ON k.id = p.id_kategoria"), "Beta");
    m_items->lbPolozky->setCurrentRow(0);
    m_items->lbPolozkyClick();
    EXPECT_EQ(m_items->cbKategoria->currentText(), "Beta");
}

TEST_F(ItemsWindowTest, DeleteStepsTheSelection)
{
    // Deleting with nothing selected shows text 157 and needs only the OK.
    m_boxes.answerBox(platform::kIdOk);
    m_items->bitDeleteItem->click();
    EXPECT_EQ(shownTexts(), QStringList{services::MessageText(157)});
    for (const char *name : {"A", "B", "C", "D", "E"})
        addItem(name);
    // Rows A to E sit at 0 to 4. Deleting E at row 4 leaves row 2 selected. Deleting B at row 1
    // leaves row 1, now C, selected. Each delete takes a Yes for the question and then an OK for
    // the result.
    struct Case { int row; const char *deleted; int selected; };
    for (const Case &c : {Case{4, "E", 2}, Case{1, "B", 1}}) {
        SCOPED_TRACE(c.deleted);
        m_items->lbPolozky->setCurrentRow(c.row);
        m_boxes.answerBox(platform::kIdYes);
        m_boxes.answerBox(platform::kIdOk);
        m_items->bitDeleteItem->click();
        EXPECT_EQ(shownTexts().back(), QString::fromUtf8("Položka \"%1\" bola úspešne zmazaná.").arg(c.deleted));
        EXPECT_EQ(m_items->lbPolozky->currentRow(), c.selected);
    }
    EXPECT_EQ(listed(*m_items->lbPolozky), (QStringList{"A", "C", "D"}));
}

TEST_F(ItemsWindowTest, DeletingItemOnABillLineRetiresIt)
{
    addItem("Skrutka");
    const QString id = value("SELECT id FROM polozky WHERE nazov = 'Skrutka'");
    // The bill line links the item to a bill; MAX(id) picks the bill inserted just before.
    sql("INSERT INTO faktury (cislo, existuje) VALUES ('1', 1)");
    sql("INSERT INTO sp_polozky (id_faktura, id_polozka) VALUES ((SELECT MAX(id) FROM faktury), " + id + ")");
    m_items->lbPolozky->setCurrentRow(0);
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    m_items->bitDeleteItem->click();
    EXPECT_EQ(shownTexts().back(), QString::fromUtf8("Položka \"Skrutka\" bola úspešne zmazaná."));
    EXPECT_TRUE(listed(*m_items->lbPolozky).isEmpty());
    // An item on a bill line is reported as deleted and leaves the list, but its row stays, with
    // existuje set to 0.
    EXPECT_EQ(value("SELECT existuje FROM polozky WHERE id = " + id), "0");
}

TEST_F(ItemsWindowTest, CategoriesAddRenameAndReportWhatHappened)
{
    // The categories list is loaded explicitly first, because only the add below fills it.
    m_categories->FillCategoryList();
    addCategory("Alfa");
    EXPECT_EQ(shownTexts().back(), QString::fromUtf8("Kategória \"Alfa\" bola úspešne pridaná."));
    ASSERT_EQ(listed(*m_categories->lbKategorie), QStringList{"Alfa"});
    const QString id = value("SELECT id FROM kategorie_poloziek WHERE nazov = 'Alfa'");

    // A rename needs a selected row and chbPremenovat checked. The add button then changes the
    // selected category instead of adding one.
    m_categories->lbKategorie->setCurrentRow(0);
    m_categories->chbPremenovat->setChecked(true);
    m_categories->eNazov->setText("Gama");
    m_boxes.answerBox(platform::kIdYes);  // rename?
    m_boxes.answerBox(platform::kIdOk);
    m_categories->bitAddNote->click();
    EXPECT_EQ(shownTexts().back(), QString::fromUtf8("Kategória \"Gama\" bola úspešne zmenená."));
    // The row keeps its id and only its name changes; afterwards the checkbox is unchecked and the
    // name field is cleared.
    EXPECT_EQ(value("SELECT nazov FROM kategorie_poloziek WHERE id = " + id), "Gama");
    EXPECT_FALSE(m_categories->chbPremenovat->isChecked());
    EXPECT_EQ(m_categories->eNazov->text(), "");
}

TEST_F(ItemsWindowTest, CategoryInUseByALiveItemStays)
{
    // Alfa is used by a live item and Beta only by a retired one (existuje 0). Row 0 is expected
    // to be Alfa in the list's order.
    sql("INSERT INTO kategorie_poloziek (nazov, interna_poznamka) VALUES ('Alfa', ''), ('Beta', '')");
    sql("INSERT INTO polozky (nazov, id_kategoria, existuje) VALUES ('Živá', (SELECT id FROM kategorie_poloziek "
        "WHERE nazov = 'Alfa'), 1), ('Stará', (SELECT id FROM kategorie_poloziek WHERE nazov = 'Beta'), 0)");
    m_categories->FillCategoryList();
    m_categories->lbKategorie->setCurrentRow(0);
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    m_categories->bitDeleteNote->click();
    // The delete of Alfa ends with text 168 and Alfa stays, while Beta, whose only item is
    // retired, is deleted.
    EXPECT_EQ(shownTexts().back(), services::MessageText(168));
    m_categories->lbKategorie->setCurrentRow(1);
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    m_categories->bitDeleteNote->click();
    EXPECT_EQ(shownTexts().back(), QString::fromUtf8("Kategória položiek \"Beta\" bola úspešne zmazaná."));
    EXPECT_EQ(listed(*m_categories->lbKategorie), QStringList{"Alfa"});
}

TEST_F(ItemsWindowTest, CategoriesButtonOpensTheCategoriesWindow)
{
    QString caption;
    // The caption is prefixed with the object name, so the check also proves which window opened.
    test::onNextModal([&](QWidget &modal) {
        caption = modal.objectName() + ": " + modal.windowTitle();
        modal.close();
    });
    m_items->bitSpravaKategorii->click();
    EXPECT_EQ(caption, "fKategoriePoloziek: " + services::ProgramTitle + " - " + services::MessageText(166));
}

TEST_F(ItemsWindowTest, RenamingTheChosenCategoryKeepsItOnTheItem)
{
    sql("INSERT INTO kategorie_poloziek (nazov, interna_poznamka) VALUES ('Alfa', ''), ('Beta', '')");
    // Entering fills the combo; index 1 is Alfa, the first category after entry 0.
    enter(*m_items->cbKategoria);
    m_items->cbKategoria->setCurrentIndex(1);  // Alfa
    m_items->eNazov->setText("Skrutka");
    // While the categories window is open modally, its row 0, Alfa, is renamed to Gama. The same
    // m_categories object is driven because that is the window the button shows.
    test::onNextModal([&](QWidget &) {
        m_categories->lbKategorie->setCurrentRow(0);
        m_categories->chbPremenovat->setChecked(true);
        m_categories->eNazov->setText("Gama");
        m_boxes.answerBox(platform::kIdYes);
        m_boxes.answerBox(platform::kIdOk);
        m_categories->bitAddNote->click();
        m_categories->close();
    });
    m_items->bitSpravaKategorii->click();
    // After the modal closes, the item's combo shows the new name of the same category, and the
    // saved item points to it.
    EXPECT_EQ(m_items->cbKategoria->currentText(), "Gama");
    m_boxes.answerBox(platform::kIdOk);
    m_items->bitAddItem->click();
    EXPECT_EQ(value("SELECT k.nazov FROM polozky p JOIN kategorie_poloziek k ON k.id = p.id_kategoria"), "Gama");
}

TEST_F(ItemsWindowTest, ArrowKeysInTheListLoadTheItem)
{
    addItem("A", "2");
    addItem("B", "3");
    m_items->lbPolozky->setCurrentRow(0);
    // A Down key in the list loads the next item into the fields without the click handler, with
    // the count formatted as "3,00".
    QTest::keyClick(m_items->lbPolozky, Qt::Key_Down);
    EXPECT_EQ(m_items->eNazov->text(), "B");
    EXPECT_EQ(m_items->eZaMJ->text(), "3,00");
}

} // namespace

namespace {

// A pasted "abc" price was tidied to 0,00 on leaving and stored as 0:
// it stays as typed and the save is refused naming the field.
TEST_F(ItemsWindowTest, PastedNonNumbersAreRefusedNotStoredAsZero)
{
    struct Case { QLineEdit *field; const char *pasted; const char *text; };
    for (const Case &c : {Case{m_items->eCena, "abc", "Do poľa \"Cena\" zadajte číslo od -999999999 do 999999999."},
                          Case{m_items->eDPH, "1e3", "Do poľa \"DPH\" zadajte číslo od 0 do 100."},
                          Case{m_items->eDPH, "120", "Do poľa \"DPH\" zadajte číslo od 0 do 100."}}) {
        SCOPED_TRACE(c.pasted);
        // Price and DPH are reset to numbers in each round, so only the field under test holds a
        // bad value.
        m_items->eCena->setText("1");
        m_items->eDPH->setText("20");
        c.field->setText(c.pasted);
        leave(*c.field);
        // For "120" the text after leaving is not checked; only the box on saving is.
        if (QString(c.pasted) != "120") {
            EXPECT_EQ(c.field->text(), c.pasted);
        }
        m_items->eNazov->setText("Skrutka");
        // Counting the boxes before the click proves that saving shows exactly one new box, with
        // the field's name and range, and stores nothing.
        const std::size_t before = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);
        m_items->bitAddItem->click();
        ASSERT_EQ(m_boxes.boxes().size(), before + 1);
        EXPECT_EQ(m_boxes.boxes().back().text, QString::fromUtf8(c.text));
        EXPECT_EQ(value("SELECT COUNT(*) FROM polozky"), "0");
    }
}

} // namespace
