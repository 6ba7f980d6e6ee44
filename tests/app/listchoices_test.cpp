// The entry a drop-down list shows stays the one the user sees or picks,
// under real window managers (tests/app/CMakeLists.txt): a refilled list
// keeps the name, not the place, a pick by click, Enter or Tab survives
// the list closing, a list whose text the program sets opens on that
// entry, and a text typed or stored that is no entry stays until an entry
// is picked. Every key and click goes through the X server; only what is not
// under test (the bill's customer and line, the overviews' whole period,
// the settings' page) is set by code.
#include "tests/app/windowmanagerfixture.h"

#include "app/bills/billlines.h"
#include "app/charts/overviewchartview.h"
#include "app/records/tfodberatelia.h"
#include "app/charts/tftabulky.h"
#include "services/settings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <X11/keysym.h>
#include <vector>

namespace bralvo::test {
namespace {

enum class Way { Click, Enter, Tab };

const char *nameOf(Way way)
{
    return way == Way::Click ? "click" : way == Way::Enter ? "Down and Enter" : "Down and Tab";
}

class ListChoices : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The user's defaults stand below other entries, and the demo
        // note and account sort before them.
        sql("INSERT INTO ucty (nazov, cislo_uctu, je_uzivatelsky, id_odberatel, existuje) VALUES "
            "('UcetA', '1', 1, NULL, 1), ('UcetB', '2', 1, NULL, 1)");
        sql("INSERT INTO poznamky (nazov, poznamka, existuje) VALUES ('PozA', 'Platba vopred', 1)");
        sql("UPDATE uzivatelia SET id_hlavnyucet = (SELECT id FROM ucty WHERE nazov = 'UcetB'), "
            "id_hlavnapoznamka = (SELECT id FROM poznamky WHERE nazov = 'PozA')");
        sql("INSERT INTO odberatelia (nazov, ico, id_hlavnyucet, id_hlavnapoznamka, existuje) VALUES "
            "('Zakaznik A', '87654321', (SELECT id FROM ucty WHERE nazov = 'UcetB'), "
            "(SELECT id FROM poznamky WHERE nazov = 'PozA'), 1)");
    }

    // A click on the customer `name` in the customers window's list, until
    // the window shows that customer.
    void clickCustomer(app::TfOdberatelia &customers, const QString &name)
    {
        QListWidget &list = *customers.lbOdberatelia;
        const QList<QListWidgetItem *> found = list.findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << "no one customer " << name.toStdString();
        list.scrollToItem(found.first());
        clickOn(*list.viewport(), list.visualItemRect(found.first()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return customers.eNazov->text() == name; }, 5000))
            << "the window never showed " << name.toStdString();
    }
    // Saves the customer shown over the stored one: the overwrite question
    // answered yes, the message after it OK.
    void saveShownCustomer(app::TfOdberatelia &customers)
    {
        m_boxes.answerBox(platform::kIdYes);
        m_boxes.answerBox(platform::kIdOk);
        const std::size_t before = m_boxes.boxes().size();
        clickOn(child<QPushButton>(customers, "bitAddOdberatel"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_boxes.boxes().size() == before + 2; }, 5000))
            << shownTexts().join('\n').toStdString();
    }
    static bool waitForFocus(const QWidget &widget)
    {
        return QTest::qWaitFor([&] { return widget.hasFocus(); }, 5000);
    }
    // The list dropped down and held still where the X server shows it.
    bool waitForList(QComboBox &combo)
    {
        QAbstractItemView &list = *combo.view();
        if (!QTest::qWaitFor([&] { return list.isVisible(); }, 5000))
            return false;
        QPoint last = onScreen(*list.viewport());
        return QTest::qWaitFor(
            [&] {
                const QPoint now = onScreen(*list.viewport());
                const bool still = now == last;
                last = now;
                return still;
            },
            3000);
    }
    static bool waitListClosed(QComboBox &combo)
    {
        return QTest::qWaitFor([&] { return !combo.view()->isVisible(); }, 5000);
    }

    // In the open list, the arrow keys until the entry at row is current.
    void arrowTo(QComboBox &combo, int row)
    {
        QAbstractItemView &list = *combo.view();
        for (int tries = 0; tries <= combo.count() && list.currentIndex().row() != row; ++tries) {
            const int from = list.currentIndex().row();
            m_input.key(from < row ? XK_Down : XK_Up);
            ASSERT_TRUE(QTest::qWaitFor([&] { return list.currentIndex().row() != from; }, 3000))
                << "the arrow key moved nothing";
        }
        ASSERT_EQ(list.currentIndex().row(), row);
    }

    // Opens the list by a click on the combo, coming from another control,
    // and picks the entry named `wanted` the given way.
    void pick(QComboBox &combo, QWidget &before, const QString &wanted, Way way)
    {
        before.setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitForFocus(before));
        clickOn(combo);
        ASSERT_TRUE(waitForList(combo)) << "the list never dropped down";
        const int row = combo.findText(wanted);
        ASSERT_GE(row, 0) << "no entry " << wanted.toStdString();
        QAbstractItemView &list = *combo.view();
        if (way == Way::Click) {
            list.scrollTo(combo.model()->index(row, 0));
            ASSERT_TRUE(QTest::qWaitFor([&] { return list.viewport()->rect().contains(
                                                      list.visualRect(combo.model()->index(row, 0)).center()); },
                                        3000));
            clickOn(*list.viewport(), list.visualRect(combo.model()->index(row, 0)).center());
        } else {
            ASSERT_NO_FATAL_FAILURE(arrowTo(combo, row));
            m_input.key(way == Way::Enter ? XK_Return : XK_Tab);
        }
        ASSERT_TRUE(waitListClosed(combo)) << "the list stays open";
        if (way == Way::Tab) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !combo.hasFocus(); }, 3000)) << "Tab left the focus";
        }
        QTest::qWait(200);  // whatever the closing list set off has run
    }

    // Opens an editable list from the keyboard, as its user does: a click
    // into its line, where the keyboard is elsewhere, then Alt+Down.
    void openByKeys(QComboBox &combo)
    {
        if (!combo.hasFocus()) {
            ASSERT_TRUE(clickInto(*combo.lineEdit())) << "the list's line took no click";
            ASSERT_TRUE(QTest::qWaitFor([&] { return combo.hasFocus(); }, 5000)) << "the list's line took no focus";
        }
        m_input.chord(XK_Alt_L, XK_Down);
        ASSERT_TRUE(waitForList(combo)) << "Alt+Down dropped no list";
    }
    // Opens the editable list by keys, presses the arrows in it and then
    // the closing key (XK_Return, XK_Escape, XK_Tab; 0: a click beside the
    // list, on the panel that holds it).
    void stepInList(QComboBox &combo, const std::vector<unsigned long> &arrows, unsigned long closing = XK_Return)
    {
        ASSERT_NO_FATAL_FAILURE(openByKeys(combo));
        QAbstractItemView &list = *combo.view();
        for (const unsigned long arrow : arrows) {
            const int from = list.currentIndex().row();
            m_input.key(arrow);
            (void)QTest::qWaitFor([&] { return list.currentIndex().row() != from; }, 2000);
        }
        if (closing)
            m_input.key(closing);
        else
            clickOn(*combo.parentWidget(), QPoint(2, 2));
        ASSERT_TRUE(waitListClosed(combo)) << "the list stays open";
        QTest::qWait(200);  // whatever the closing list set off has run
    }
    // Types the text over all the editable list's line holds, as its user
    // does: a click into the line, Ctrl+A, the keys. With `leave`, Tab
    // then leaves the list and a click comes back into its line.
    void typeInto(QComboBox &combo, const QString &text, bool leave)
    {
        ASSERT_TRUE(clickInto(*combo.lineEdit())) << "the list's line took no click";
        ASSERT_TRUE(waitForFocus(combo)) << "the list's line took no focus";
        // Ctrl+A, then the text over the whole line. The X server may drop
        // the chord under load, and a window just opened may still set its
        // line once more after the chord: then both again.
        QLineEdit &line = *combo.lineEdit();
        const auto allSelected = [&] { return line.text().isEmpty() || line.selectedText() == line.text(); };
        const auto typed = [&] { return combo.currentText() == text; };
        for (int tries = 0; tries < 3 && !typed(); ++tries) {
            m_input.chord(XK_Control_L, XK_a);
            if (!QTest::qWaitFor(allSelected, 2000))
                continue;
            m_input.type(text);
            if (QTest::qWaitFor(typed, 3000))
                break;
        }
        ASSERT_TRUE(typed()) << "typed three times, the line shows " << combo.currentText().toStdString();
        if (!leave)
            return;
        m_input.key(XK_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !combo.hasFocus(); }, 3000)) << "Tab stayed in the list";
        ASSERT_TRUE(clickInto(*combo.lineEdit())) << "the list's line took no click";
        ASSERT_TRUE(waitForFocus(combo)) << "the list's line took no focus";
    }
    // Opens the editable list by keys and walks to the entry `wanted`, Enter.
    void pickByKeys(QComboBox &combo, const QString &wanted)
    {
        const int row = combo.findText(wanted, Qt::MatchExactly);
        ASSERT_GE(row, 0) << "no entry " << wanted.toStdString();
        ASSERT_NO_FATAL_FAILURE(openByKeys(combo));
        ASSERT_NO_FATAL_FAILURE(arrowTo(combo, row));
        m_input.key(XK_Return);
        ASSERT_TRUE(waitListClosed(combo)) << "Enter left the list open";
        QTest::qWait(200);
    }

    // Opens the list by a click and closes it again with Esc.
    void openAndClose(QComboBox &combo)
    {
        clickOn(combo);
        ASSERT_TRUE(waitForList(combo)) << "the list never dropped down";
        m_input.key(XK_Escape);
        ASSERT_TRUE(waitListClosed(combo));
    }

    // In the shown management window: a new entry "Aaa" typed into its
    // fields and added with its button, then the window closed with Esc.
    void addEntryAndClose(QWidget &window, const QStringList &fields, const char *addButton)
    {
        ASSERT_TRUE(waitUntilActive(window)) << "the management window never became active";
        for (const QString &field : fields) {
            auto &edit = child<QLineEdit>(window, field.section('=', 0, 0));
            ASSERT_TRUE(clickInto(edit));
            ASSERT_TRUE(waitForFocus(edit));
            m_input.type(field.section('=', 1));
            ASSERT_TRUE(QTest::qWaitFor([&] { return edit.text() == field.section('=', 1); }, 3000));
        }
        auto *list = window.findChild<QListWidget *>();
        ASSERT_NE(list, nullptr);
        clickOn(child<QPushButton>(window, addButton));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->findItems("Aaa", Qt::MatchExactly).isEmpty(); }, 5000))
            << "the entry was never added";
        m_input.key(XK_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000)) << "Esc left the window open";
    }
    // Clicks the button and works in the modal window it opens.
    void inModalOpenedBy(QPushButton &button, const char *windowName, const std::function<void(QWidget &)> &work)
    {
        bool done = false;
        onModalNamed(windowName, [&](QWidget &window) {
            work(window);
            if (window.isVisible())
                static_cast<QDialog &>(window).reject();
            done = true;
        });
        clickOn(button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000)) << windowName << " never opened";
    }

    // A new bill from the list, its customer chosen and a line added by
    // code; work runs while it is shown and active.
    void inNewBill(const std::function<void(app::TfFaktura &)> &work)
    {
        app::TfZoznamFaktur &list = openList();
        bool ran = false;
        onModal("fFaktura", [&](QWidget &) {
            app::TfFaktura &bill = editor();
            ran = true;
            if (!waitUntilActive(bill)) {
                ADD_FAILURE() << "the new bill never became active";
                return workOnShownBill(bill, [](app::TfFaktura &) {});
            }
            bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText("O'Neil", Qt::MatchStartsWith));
            bill.cbOdberatelClick();
            app::NewBillLine line;
            line.name = QString::fromUtf8("Práca");
            line.vatText = "19";
            line.vat = 19;
            line.netPrice = 100;
            bill.addLine(line);
            bill.PrepocitajFakturu();
            workOnShownBill(bill, work);
        });
        list.bitPridatFakturuClick();
        ASSERT_TRUE(ran) << "the new bill never opened";
    }
    // A stored bill opened from the list; work runs while it is shown and
    // active.
    void inStoredBill(const QString &number, const std::function<void(app::TfFaktura &)> &work)
    {
        app::TfZoznamFaktur &list = openList();
        list.bitClearZoznamClick();
        const int row = rowOf(list, number);
        ASSERT_GT(row, 0) << "the list shows no bill " << number.toStdString();
        list.sgFaktury->setCurrentRowIndex(row);
        bool ran = false;
        onModal("fFaktura", [&](QWidget &) {
            app::TfFaktura &bill = editor();
            ran = true;
            if (!waitUntilActive(bill))
                ADD_FAILURE() << "the stored bill never became active";
            workOnShownBill(bill, work);
        });
        list.sgFakturyDblClick();
        ASSERT_TRUE(ran) << "the stored bill never opened";
    }
    // Shows the bill's currency fields, as a click on their check box does.
    void showCurrencyFields(app::TfFaktura &bill)
    {
        QCheckBox &foreign = *bill.chbFakturovatVCudzejMene;
        if (!foreign.isChecked())
            clickOn(foreign);
        ASSERT_TRUE(QTest::qWaitFor([&] { return foreign.isChecked() && bill.cbCudziaMenaZobr->isVisible(); }, 5000))
            << "the currency fields never showed";
    }
    // F2 on the bill; true once it has saved and closed.
    bool saveWithF2(app::TfFaktura &bill)
    {
        m_input.key(XK_F2);
        return QTest::qWaitFor([&] { return !bill.isVisible(); }, 5000);
    }
    // A customer whose bills are in euro.
    static void addEuroCustomer()
    {
        sql(QString::fromUtf8("INSERT INTO odberatelia (nazov, ico, fakturovat_vcudzejmene, cudzia_menaZobr, "
                              "cudzia_menaIso, existuje) VALUES ('Zakaznik Euro', '11223344', 1, '€', 'EUR', 1)"));
    }
    // The entries of the list and, after "@", the current one's row.
    static QStringList rowsOf(const QComboBox &combo)
    {
        QStringList rows;
        for (int i = 0; i < combo.count(); ++i)
            rows << combo.itemText(i);
        return rows << QStringLiteral("@%1").arg(combo.currentIndex());
    }
    // The note and account of the bill stored last, "note|account".
    static QString storedBillChoices()
    {
        return value("SELECT IFNULL(p.nazov, '') || '|' || IFNULL(u.nazov, '') FROM faktury f "
                     "LEFT JOIN poznamky p ON p.id = f.id_poznamka LEFT JOIN ucty u ON u.id = f.id_ucet "
                     "ORDER BY f.id DESC LIMIT 1");
    }
};

// The user's default note and account are not the first of their lists;
// going through both lists by Tab left each showing the entry above.
// Entering a list fills it anew (its empty "none" entry first): a new
// bill's lists hold from the start what that fills in, so that going
// through them moves neither their entries nor the one shown.
TEST_F(ListChoices, NewBillStoresTheNoteAndAccountItShows)
{
    inNewBill([&](app::TfFaktura &bill) {
        ASSERT_EQ(bill.cbPoznamka->currentText(), QString("PozA"));
        ASSERT_EQ(bill.cbUcet->currentText(), QString("UcetB"));
        const QStringList notes = rowsOf(*bill.cbPoznamka);
        const QStringList accounts = rowsOf(*bill.cbUcet);
        EXPECT_EQ(notes.first(), QString()) << "the note list offers no empty entry: " << notes.join('|').toStdString();
        EXPECT_EQ(accounts.first(), QString()) << "the account list offers no empty entry: "
                                               << accounts.join('|').toStdString();
        ASSERT_TRUE(clickInto(*bill.eInternaPoznamka));
        ASSERT_TRUE(waitForFocus(*bill.eInternaPoznamka));
        bool passedNotes = false;
        for (int tabs = 0; tabs < 5 && !bill.cbUcet->hasFocus(); ++tabs) {
            QWidget *from = bill.focusWidget();
            m_input.key(XK_Tab);
            ASSERT_TRUE(QTest::qWaitFor([&] { return bill.focusWidget() != from; }, 3000)) << "Tab moved nothing";
            passedNotes = passedNotes || bill.cbPoznamka->hasFocus();
            if (bill.cbPoznamka->hasFocus()) {
                EXPECT_EQ(bill.cbPoznamka->currentText(), QString("PozA")) << "entering the note list";
                EXPECT_EQ(rowsOf(*bill.cbPoznamka), notes) << "entering the note list";
            }
        }
        ASSERT_TRUE(passedNotes) << "Tab never went through the note list";
        ASSERT_TRUE(bill.cbUcet->hasFocus()) << "Tab never reached the account list";
        EXPECT_EQ(rowsOf(*bill.cbUcet), accounts) << "entering the account list";
        EXPECT_EQ(bill.cbPoznamka->currentText(), QString("PozA"));
        EXPECT_EQ(bill.cbUcet->currentText(), QString("UcetB"));
        ASSERT_TRUE(saveWithF2(bill)) << shownTexts().join('\n').toStdString();
    });
    EXPECT_EQ(storedBillChoices(), QString("PozA|UcetB"));
}

// --- editable lists whose text the program sets

struct ShownEntry {
    const char *list;
    const char *setting;  // [Faktura] key of the last bill's text
    const char *shown;
    bool opened;          // false: Enter on the closed list
    std::vector<unsigned long> arrows;
    const char *expected;
};

const ShownEntry kShownEntries[] = {
    {"cbFormaUhrady", "LastFormaUhrady", "hotovosť", true, {XK_Down, XK_Up}, "hotovosť"},
    {"cbFormaUhrady", "LastFormaUhrady", "hotovosť", true, {XK_Down}, "dobierka"},
    {"cbFormaUhrady", "LastFormaUhrady", "hotovosť", false, {}, "hotovosť"},
    {"cbFormaUhrady", "LastFormaUhrady", "kartou", false, {}, "kartou"},  // in no entry
    {"cbKS", "LastKS", "0308 - Platby za služby", true, {XK_Down, XK_Up}, "0308 - Platby za služby"},
    {"cbKS", "LastKS", "0308 - Platby za služby", true, {XK_Down}, "0358 - Hotovostné platby"},
};

// A new bill shows the last bill's payment form and constant symbol; the
// list opened on another entry, so the arrows and Enter picked and saved
// an entry the user never stepped to.
TEST_F(ListChoices, NewBillListsStepFromTheTextTheyShow)
{
    for (const ShownEntry &c : kShownEntries) {
        const QString shown = QString::fromUtf8(c.shown);
        const QString expected = QString::fromUtf8(c.expected);
        SCOPED_TRACE(std::string(c.list) + ", " + c.shown + (c.opened ? ", list opened" : ", Enter alone") + " -> "
                     + c.expected);
        services::WriteSetting("Faktura", c.setting, shown);
        inNewBill([&](app::TfFaktura &bill) {
            QComboBox &combo = child<QComboBox>(bill, c.list);
            ASSERT_EQ(combo.currentText(), shown);
            if (c.opened) {
                ASSERT_NO_FATAL_FAILURE(stepInList(combo, c.arrows));
            } else {
                ASSERT_TRUE(clickInto(*combo.lineEdit()));
                ASSERT_TRUE(QTest::qWaitFor([&] { return combo.hasFocus(); }, 5000));
                m_input.key(XK_Return);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !combo.hasFocus(); }, 3000)) << "Enter stayed in the list";
            }
            EXPECT_EQ(combo.currentText(), expected);
            ASSERT_TRUE(saveWithF2(bill)) << shownTexts().join('\n').toStdString();
        });
        const char *column = QLatin1String(c.list) == "cbKS" ? "ks" : "forma_uhrady";
        EXPECT_EQ(value(QString("SELECT %1 FROM faktury ORDER BY id DESC LIMIT 1").arg(column)), expected);
    }
}

// A customer's currency set into the bill after the user had picked
// another: the list opened on the user's pick.
TEST_F(ListChoices, BillCurrencyListStepsFromTheCurrencyACustomerSets)
{
    addEuroCustomer();
    inNewBill([&](app::TfFaktura &bill) {
        // A home customer's bill may be in two currencies already.
        QCheckBox &foreign = *bill.chbFakturovatVCudzejMene;
        if (!foreign.isChecked())
            clickOn(foreign);
        ASSERT_TRUE(QTest::qWaitFor([&] { return foreign.isChecked() && bill.cbCudziaMenaZobr->isVisible(); }, 5000))
            << "the currency fields never showed";
        QComboBox &symbol = *bill.cbCudziaMenaZobr;
        ASSERT_NO_FATAL_FAILURE(pickByKeys(symbol, "GBP"));
        ASSERT_EQ(symbol.currentText(), QString("GBP"));
        bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText("Zakaznik Euro", Qt::MatchStartsWith));
        bill.cbOdberatelClick();
        ASSERT_EQ(symbol.currentText(), QString::fromUtf8("€"));
        ASSERT_NO_FATAL_FAILURE(stepInList(symbol, {XK_Down}));
        EXPECT_EQ(symbol.currentText(), QString("$"));
        EXPECT_EQ(bill.cbCudziaMenaIso->currentText(), QString("USD"));
    });
}

// The settings' second currency, as stored, with the list opened on the
// first entry.
TEST_F(ListChoices, SettingsCurrencyListStepsFromTheCurrencyItShows)
{
    services::WriteSetting("Mena", "CudziaMenaIso", "EUR");
    bool shown = false;
    onModalNamed("fSettings", [&](QWidget &settings) {
        shown = true;
        child<QTabWidget>(settings, "PgCtrlCorvane").setCurrentIndex(0);
        auto &pages = child<QTabWidget>(settings, "PgCtrlSettings");
        pages.setCurrentWidget(&child<QWidget>(settings, "tsMena"));
        QComboBox &iso = child<QComboBox>(settings, "cbCudziaMenaIso");
        [&] {
            ASSERT_TRUE(waitUntilActive(settings)) << "the settings window never became active";
            ASSERT_EQ(iso.currentText(), QString("EUR"));
            ASSERT_NO_FATAL_FAILURE(stepInList(iso, {XK_Down}));
            EXPECT_EQ(iso.currentText(), QString("USD"));
        }();
        static_cast<QDialog &>(settings).reject();
    });
    m_main->menuNastaveniaClick();
    ASSERT_TRUE(shown) << "the settings window never showed";
}

// A customer's stored currency shown in the customers window: the list
// opened on the entry shown before.
TEST_F(ListChoices, CustomerCurrencyListStepsFromTheCurrencyItShows)
{
    addEuroCustomer();
    m_main->menuSpravaOdberatelovClick();
    auto &customers = child<app::TfOdberatelia>(*m_main, "fOdberatelia");
    ASSERT_TRUE(waitUntilActive(*m_main));
    ASSERT_NO_FATAL_FAILURE(clickCustomer(customers, "Zakaznik Euro"));
    QComboBox &symbol = child<QComboBox>(customers, "cbCudziaMenaZobr");
    ASSERT_EQ(symbol.currentText(), QString::fromUtf8("€"));
    ASSERT_NO_FATAL_FAILURE(stepInList(symbol, {XK_Down}));
    EXPECT_EQ(symbol.currentText(), QString("$"));
    EXPECT_EQ(child<QComboBox>(customers, "cbCudziaMenaIso").currentText(), QString("USD"));
}

// --- editable lists keep what the user typed

// A text in an editable list that is no entry of it: shown as the window
// opens, or typed over what it shows (and the list left with Tab and
// entered again); then the list opened by Alt+Down, arrows pressed in it
// and the list closed, or the arrows pressed in the closed field.
struct TypedText {
    const char *list;
    const char *shown;      // as the window opens
    const char *typed;      // typed over it; nullptr: nothing typed
    bool leave;             // typed, left with Tab and entered again
    bool opened;            // false: the arrows go to the closed field
    std::vector<unsigned long> arrows;
    unsigned long closing;  // XK_Return, XK_Escape, XK_Tab; 0: a click beside the (opened) list
    const char *expected;
    const char *paired;     // the other currency list afterwards; nullptr: not looked at
};

std::string describe(const TypedText &c)
{
    std::string steps = std::string(c.list) + " showing \"" + c.shown + "\"";
    if (c.typed)
        steps += std::string(", \"") + c.typed + "\" typed" + (c.leave ? ", Tab and back" : "");
    steps += c.opened ? ", Alt+Down" : ", in the closed field";
    for (const unsigned long arrow : c.arrows)
        steps += arrow == XK_Down ? ", Down" : ", Up";
    if (c.opened)
        steps += c.closing == XK_Return   ? ", Enter"
                 : c.closing == XK_Escape ? ", Esc"
                 : c.closing == XK_Tab    ? ", Tab"
                                          : ", a click beside";
    return steps + " -> " + c.expected;
}

class TypedListTexts : public ListChoices {
protected:
    // The row's steps in the list; the text it then shows checked.
    void workInList(QComboBox &combo, const TypedText &c)
    {
        ASSERT_EQ(combo.currentText(), QString::fromUtf8(c.shown)) << "as the window opened";
        if (c.typed) {
            ASSERT_NO_FATAL_FAILURE(typeInto(combo, QString::fromUtf8(c.typed), c.leave));
        }
        if (c.opened) {
            ASSERT_NO_FATAL_FAILURE(stepInList(combo, c.arrows, c.closing));
        } else {
            if (!combo.hasFocus())
                clickOn(*combo.lineEdit());
            ASSERT_TRUE(waitForFocus(combo)) << "the list's line took no click";
            for (const unsigned long arrow : c.arrows) {
                const QString from = combo.currentText();
                m_input.key(arrow);
                (void)QTest::qWaitFor([&] { return combo.currentText() != from; }, 2000);
            }
        }
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.expected));
    }
    static void expectPaired(QWidget &window, const TypedText &c)
    {
        if (!c.paired)
            return;
        const char *other = QLatin1String(c.list) == "cbCudziaMenaZobr" ? "cbCudziaMenaIso" : "cbCudziaMenaZobr";
        EXPECT_EQ(child<QComboBox>(window, other).currentText(), QString::fromUtf8(c.paired)) << other;
    }
};

const TypedText kBillTexts[] = {
    {"cbFormaUhrady", "hotovosť", "kartou", false, true, {}, XK_Return, "kartou", nullptr},
    {"cbFormaUhrady", "dobierka", "kartou", true, true, {}, XK_Return, "kartou", nullptr},
    {"cbFormaUhrady", "hotovosť", "kartou", false, true, {}, XK_Tab, "kartou", nullptr},
    {"cbFormaUhrady", "hotovosť", "kartou", false, true, {}, 0, "kartou", nullptr},
    {"cbFormaUhrady", "hotovosť", "kartou", false, true, {XK_Down}, XK_Return, "prevodný príkaz", nullptr},
    {"cbFormaUhrady", "kartou", nullptr, false, true, {}, XK_Return, "kartou", nullptr},
    {"cbFormaUhrady", "kartou", nullptr, false, true, {}, XK_Escape, "kartou", nullptr},
    {"cbFormaUhrady", "kartou", nullptr, false, true, {XK_Down}, XK_Return, "prevodný príkaz", nullptr},
    {"cbFormaUhrady", "hotovosť", "kartou", false, false, {XK_Down}, 0, "prevodný príkaz", nullptr},
    {"cbKS", "0308 - Platby za služby", "0138", false, true, {}, XK_Return, "0138", nullptr},
    {"cbKS", "0308 - Platby za služby", "0138", true, true, {XK_Down}, XK_Return, "0008 - Platby za tovar", nullptr},
    {"cbKS", "0138", nullptr, false, true, {}, XK_Return, "0138", nullptr},
    {"cbKS", "0138", nullptr, false, true, {XK_Down}, XK_Return, "0008 - Platby za tovar", nullptr},
};

// A new bill shows the last bill's payment form and constant symbol, as
// stored or typed over; the list opened on the entry picked before (or on
// the first one) and Enter put it in place of the text.
TEST_F(TypedListTexts, NewBillKeepsAPaymentFormAndSymbolThatAreNoEntry)
{
    for (const TypedText &c : kBillTexts) {
        SCOPED_TRACE(describe(c));
        const bool payment = QLatin1String(c.list) == "cbFormaUhrady";
        services::WriteSetting("Faktura", payment ? "LastFormaUhrady" : "LastKS", QString::fromUtf8(c.shown));
        inNewBill([&](app::TfFaktura &bill) {
            ASSERT_NO_FATAL_FAILURE(workInList(child<QComboBox>(bill, c.list), c));
            ASSERT_TRUE(saveWithF2(bill)) << shownTexts().join('\n').toStdString();
        });
        EXPECT_EQ(value(QString("SELECT %1 FROM faktury ORDER BY id DESC LIMIT 1").arg(payment ? "forma_uhrady" : "ks")),
                  QString::fromUtf8(c.expected));
    }
}

const TypedText kBillCurrencies[] = {
    {"cbCudziaMenaZobr", "€", "Lt", false, true, {}, XK_Return, "Lt", "EUR"},
    {"cbCudziaMenaZobr", "€", "Lt", true, true, {}, XK_Return, "Lt", "EUR"},
    {"cbCudziaMenaZobr", "€", "Lt", true, true, {XK_Down}, XK_Return, "Kč", "CZK"},
    {"cbCudziaMenaZobr", "€", "Lt", true, false, {XK_Down}, 0, "Kč", "CZK"},
    {"cbCudziaMenaIso", "EUR", "LTL", true, true, {}, XK_Return, "LTL", "€"},
    {"cbCudziaMenaIso", "EUR", "LTL", false, true, {XK_Down}, XK_Return, "CZK", "Kč"},
};

// The euro customer's currency in a new bill, typed over: the list opened
// on the customer's entry, after Tab and back on the first one.
TEST_F(TypedListTexts, NewBillKeepsACurrencyThatIsNoEntry)
{
    addEuroCustomer();
    for (const TypedText &c : kBillCurrencies) {
        SCOPED_TRACE(describe(c));
        inNewBill([&](app::TfFaktura &bill) {
            bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText("Zakaznik Euro", Qt::MatchStartsWith));
            bill.cbOdberatelClick();
            ASSERT_NO_FATAL_FAILURE(showCurrencyFields(bill));
            if (QLatin1String(c.list) == "cbCudziaMenaIso" && !c.arrows.empty())
                m_boxes.answerBox(platform::kIdNo);  // a code picked offers its rate
            ASSERT_NO_FATAL_FAILURE(workInList(child<QComboBox>(bill, c.list), c));
            expectPaired(bill, c);
            ASSERT_TRUE(saveWithF2(bill)) << shownTexts().join('\n').toStdString();
        });
        const QString stored = value("SELECT cudzia_menaZobr || '|' || cudzia_menaIso FROM faktury ORDER BY id DESC LIMIT 1");
        const int part = QLatin1String(c.list) == "cbCudziaMenaZobr" ? 0 : 1;
        EXPECT_EQ(stored.section('|', part, part), QString::fromUtf8(c.expected)) << "stored: " << stored.toStdString();
    }
}

const TypedText kStoredBillTexts[] = {
    {"cbFormaUhrady", "kartou", nullptr, false, true, {}, XK_Return, "kartou", nullptr},
    {"cbFormaUhrady", "kartou", nullptr, false, true, {XK_Down}, XK_Return, "prevodný príkaz", nullptr},
    {"cbKS", "0138", nullptr, false, true, {}, XK_Return, "0138", nullptr},
    {"cbCudziaMenaZobr", "Lt", nullptr, false, true, {}, XK_Return, "Lt", "LTL"},
    {"cbCudziaMenaZobr", "Lt", nullptr, false, true, {XK_Down}, XK_Return, "Kč", "CZK"},
    {"cbCudziaMenaIso", "LTL", nullptr, false, true, {}, XK_Return, "LTL", "Lt"},
};

// A stored bill whose payment form, constant symbol and currency are no
// entries of their lists: each list opened on its first entry.
TEST_F(TypedListTexts, StoredBillKeepsTextsThatAreNoEntry)
{
    addBill("L1", 1, 100, 100);
    sql("UPDATE faktury SET forma_uhrady = 'kartou', ks = '0138', fakturovat_vcudzejmene = 1, "
        "cudzia_menaZobr = 'Lt', cudzia_menaIso = 'LTL' WHERE cislo = 'L1'");
    for (const TypedText &c : kStoredBillTexts) {
        SCOPED_TRACE(describe(c));
        inStoredBill("L1", [&](app::TfFaktura &bill) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return bill.cbCudziaMenaZobr->isVisible(); }, 5000))
                << "the stored bill's currency fields never showed";
            ASSERT_NO_FATAL_FAILURE(workInList(child<QComboBox>(bill, c.list), c));
            expectPaired(bill, c);
        });
    }
}

const TypedText kSettingsTexts[] = {
    {"cbCudziaMenaIso", "EUR", "LTL", false, true, {}, XK_Return, "LTL", nullptr},
    {"cbCudziaMenaIso", "EUR", "LTL", true, true, {XK_Down}, XK_Return, "CZK", nullptr},
    {"cbCudziaMenaIso", "LTL", nullptr, false, true, {}, XK_Return, "LTL", nullptr},
    {"cbCudziaMenaZobr", "€", "Lt", true, true, {}, XK_Return, "Lt", nullptr},
    {"cbCudziaMenaZobr", "Lt", nullptr, false, true, {XK_Down}, XK_Return, "Kč", nullptr},
};

// The settings' second currency, stored or typed, that is no entry.
TEST_F(TypedListTexts, SettingsKeepACurrencyThatIsNoEntry)
{
    for (const TypedText &c : kSettingsTexts) {
        SCOPED_TRACE(describe(c));
        services::WriteSetting("Mena", QLatin1String(c.list).mid(2), QString::fromUtf8(c.shown));
        bool shown = false;
        onModalNamed("fSettings", [&](QWidget &settings) {
            shown = true;
            child<QTabWidget>(settings, "PgCtrlCorvane").setCurrentIndex(0);
            child<QTabWidget>(settings, "PgCtrlSettings").setCurrentWidget(&child<QWidget>(settings, "tsMena"));
            [&] {
                ASSERT_TRUE(waitUntilActive(settings)) << "the settings window never became active";
                ASSERT_NO_FATAL_FAILURE(workInList(child<QComboBox>(settings, c.list), c));
            }();
            static_cast<QDialog &>(settings).reject();
        });
        m_main->menuNastaveniaClick();
        ASSERT_TRUE(shown) << "the settings window never showed";
    }
}

const TypedText kCustomerTexts[] = {
    {"cbCudziaMenaZobr", "€", "Lt", true, true, {}, XK_Return, "Lt", "EUR"},
    {"cbCudziaMenaZobr", "€", "Lt", true, true, {XK_Down}, XK_Return, "Kč", "CZK"},
    {"cbCudziaMenaIso", "EUR", "LTL", true, true, {}, XK_Return, "LTL", "€"},
    {"cbCudziaMenaIso", "EUR", "LTL", false, true, {XK_Down}, XK_Return, "CZK", "Kč"},
};

// The euro customer's currency typed over in the customers window, and
// saved.
TEST_F(TypedListTexts, CustomersWindowKeepsACurrencyThatIsNoEntry)
{
    addEuroCustomer();
    m_main->menuSpravaOdberatelovClick();
    auto &customers = child<app::TfOdberatelia>(*m_main, "fOdberatelia");
    ASSERT_TRUE(waitUntilActive(*m_main));
    for (const TypedText &c : kCustomerTexts) {
        SCOPED_TRACE(describe(c));
        sql(QString::fromUtf8("UPDATE odberatelia SET cudzia_menaZobr = '€', cudzia_menaIso = 'EUR' "
                              "WHERE nazov = 'Zakaznik Euro'"));
        ASSERT_NO_FATAL_FAILURE(clickCustomer(customers, "Zakaznik Euro"));
        ASSERT_NO_FATAL_FAILURE(workInList(child<QComboBox>(customers, c.list), c));
        expectPaired(customers, c);
        ASSERT_NO_FATAL_FAILURE(saveShownCustomer(customers));
        const QString column = QLatin1String(c.list) == "cbCudziaMenaZobr" ? "cudzia_menaZobr" : "cudzia_menaIso";
        EXPECT_EQ(value("SELECT " + column + " FROM odberatelia WHERE nazov = 'Zakaznik Euro' AND existuje = 1"),
                  QString::fromUtf8(c.expected));
    }
}

struct ManagedList {
    const char *name;
    const char *button;  // opens the management window
    const char *window;
    QStringList fields;  // field=typed text
    const char *addButton;
    const char *shown;   // the entry the list shows
};

const ManagedList kManagedLists[] = {
    {"notes", "bitSpravaPoznamok", "fPoznamky", {"eNazov=Aaa"}, "bitAddNote", "PozA"},
    {"accounts", "bitSpravaUctovUziv", "fUcty", {"eNazov=Aaa", "eCisloUctu=9"}, "bitAddAccount", "UcetB"},
};

// An entry added in the management window sorts before the one shown;
// the list afterwards, entered again, still shows and saves the same one.
TEST_F(ListChoices, BillListsKeepTheirEntryAfterTheirManagementWindow)
{
    for (const ManagedList &c : kManagedLists) {
        SCOPED_TRACE(c.name);
        inNewBill([&](app::TfFaktura &bill) {
            QComboBox &combo = *(QLatin1String(c.window) == "fUcty" ? bill.cbUcet : bill.cbPoznamka);
            ASSERT_EQ(combo.currentText(), QString(c.shown));
            inModalOpenedBy(child<QPushButton>(bill, c.button), c.window,
                            [&](QWidget &window) { addEntryAndClose(window, c.fields, c.addButton); });
            ASSERT_TRUE(waitUntilActive(bill));
            EXPECT_EQ(combo.currentText(), QString(c.shown)) << "after the management window";
            openAndClose(combo);
            EXPECT_EQ(combo.currentText(), QString(c.shown)) << "after entering the list";
            ASSERT_TRUE(saveWithF2(bill)) << shownTexts().join('\n').toStdString();
        });
        const int part = QLatin1String(c.window) == "fUcty" ? 1 : 0;
        EXPECT_EQ(storedBillChoices().section('|', part, part), QString(c.shown));
        sql("DELETE FROM ucty WHERE nazov = 'Aaa'");
        sql("DELETE FROM poznamky WHERE nazov = 'Aaa'");
    }
}

TEST_F(ListChoices, CustomerListsKeepTheirEntryAfterTheirManagementWindow)
{
    m_main->menuSpravaOdberatelovClick();
    auto &customers = child<app::TfOdberatelia>(*m_main, "fOdberatelia");
    ASSERT_TRUE(waitUntilActive(*m_main));
    for (const ManagedList &c : kManagedLists) {
        SCOPED_TRACE(c.name);
        QComboBox &combo = *(QLatin1String(c.window) == "fUcty" ? customers.cbHlavnyUcet : customers.cbHlavnaPoznamka);
        ASSERT_NO_FATAL_FAILURE(clickCustomer(customers, "Zakaznik A"));
        ASSERT_EQ(combo.currentText(), QString(c.shown));
        inModalOpenedBy(child<QPushButton>(customers, c.button), c.window,
                        [&](QWidget &window) { addEntryAndClose(window, c.fields, c.addButton); });
        ASSERT_TRUE(waitUntilActive(*m_main));
        EXPECT_EQ(combo.currentText(), QString(c.shown)) << "after the management window";
        openAndClose(combo);
        EXPECT_EQ(combo.currentText(), QString(c.shown)) << "after entering the list";
        ASSERT_NO_FATAL_FAILURE(saveShownCustomer(customers));
        const QString stored = QLatin1String(c.window) == "fUcty"
                                   ? "SELECT u.nazov FROM odberatelia o JOIN ucty u ON u.id = o.id_hlavnyucet"
                                   : "SELECT p.nazov FROM odberatelia o JOIN poznamky p ON p.id = o.id_hlavnapoznamka";
        EXPECT_EQ(value(stored + " WHERE o.nazov = 'Zakaznik A' AND o.existuje = 1"), QString(c.shown));
        sql("DELETE FROM ucty WHERE nazov = 'Aaa'");
        sql("DELETE FROM poznamky WHERE nazov = 'Aaa'");
    }
}

// --- the overviews

class OverviewChoices : public ListChoices {
protected:
    void SetUp() override
    {
        ListChoices::SetUp();
        if (HasFatalFailure())
            return;
        // Two bills of one month, each with its own item.
        addBill("P1", 1, 100, 100);
        addBill("P2", 1, 250, 250);
        sql("INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) VALUES "
            "((SELECT id FROM faktury WHERE cislo = 'P1'), 60, 100, 1, 0, 1), "
            "((SELECT id FROM faktury WHERE cislo = 'P2'), 62, 250, 1, 0, 1)");
    }
    app::TfTabulky &open(bool chartMode)
    {
        chartMode ? m_main->menuPrezrietGrafyClick() : m_main->menuPrezrietTabulkyClick();
        auto &w = child<app::TfTabulky>(*m_main, "fTabulky");
        for (QCheckBox *whole : w.findChildren<QCheckBox *>())
            if (whole->objectName().startsWith("chbCeleObdobie"))
                whole->setChecked(true);
        return w;
    }
    // What the overview shows: the grid's first column, or the chart's bars.
    static QStringList shownRows(app::TfTabulky &w)
    {
        w.chartMode() ? w.bitGraf->click() : w.bitTabulka->click();
        QStringList rows;
        if (w.chartMode()) {
            for (const db::ChartRow &bar : w.Chart1->chart().rows)
                rows << bar.caption;
        } else {
            for (int row = 1; row < w.sgTabulky->rowCount(); ++row)
                rows << w.sgTabulky->cell(0, row);
        }
        return rows;
    }
};

// The item under "Faktúry obsahujú" picked each way stays chosen, and the
// overview shows that item's bill only, as when the item is chosen by code.
TEST_F(OverviewChoices, ItemFilterHoldsAPickInTablesAndCharts)
{
    const QString item = QString::fromUtf8("Dlažba kamenná");
    for (const bool chartMode : {false, true}) {
        app::TfTabulky &w = open(chartMode);
        ASSERT_TRUE(waitUntilActive(*m_main));
        QComboBox &items = child<QComboBox>(w, "cbPolozkyf");
        const QStringList all = shownRows(w);
        items.setCurrentIndex(items.findText(item));
        const QStringList filtered = shownRows(w);
        ASSERT_NE(filtered, all) << "the fixture's item filters nothing";
        for (const Way way : {Way::Click, Way::Enter, Way::Tab}) {
            SCOPED_TRACE(std::string(chartMode ? "charts, " : "tables, ") + nameOf(way));
            items.setCurrentIndex(0);
            pick(items, *w.eSumaOd, item, way);
            EXPECT_EQ(items.currentText(), item) << "the pick did not stay";
            EXPECT_EQ(w.filterOf(app::OverviewTab::Bills).item.text, item);
            EXPECT_EQ(shownRows(w), filtered);
        }
        w.btnBackClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_main->findChild<app::TfTabulky *>("fTabulky"); }, 5000));
    }
}

// Every list of every tab keeps a pick made each way, and the tab's
// filter reads it.
TEST_F(OverviewChoices, EveryListHoldsAPick)
{
    app::TfTabulky &w = open(false);
    ASSERT_TRUE(waitUntilActive(*m_main));
    int tried = 0;
    QStringList names;
    for (int tab = 0; tab < w.pgTriedenie->count(); ++tab) {
        w.pgTriedenie->setCurrentIndex(tab);
        for (QComboBox *combo : w.pgTriedenie->widget(tab)->findChildren<QComboBox *>()) {
            // Entered, an item list follows its category again.
            w.pgTriedenie->tabBar()->setFocus(Qt::OtherFocusReason);
            combo->setFocus(Qt::OtherFocusReason);
            if (!combo->isVisible() || combo->count() < 2)
                continue;
            names << combo->objectName();
            for (const Way way : {Way::Click, Way::Enter, Way::Tab}) {
                SCOPED_TRACE(combo->objectName().toStdString() + ", " + nameOf(way));
                combo->setCurrentIndex(0);
                const QString wanted = combo->itemText(combo->count() - 1);
                pick(*combo, *w.pgTriedenie->tabBar(), wanted, way);
                EXPECT_EQ(combo->currentText(), wanted) << "the pick did not stay";
                const db::OverviewFilter filter = w.filterOf(app::OverviewTab(tab));
                const QStringList read{filter.issuer.text, filter.customer.text, filter.category.text,
                                       filter.item.text};
                EXPECT_TRUE(read.contains(wanted)) << "the filter reads " << read.join(", ").toStdString();
                combo->setCurrentIndex(0);  // an item list refilled next lists every item
                ++tried;
            }
        }
    }
    EXPECT_GE(tried, 3 * 10) << "lists tried: " << names.join(", ").toStdString();
}

} // namespace
} // namespace bralvo::test
