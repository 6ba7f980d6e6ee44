// The entry a drop-down list shows stays the one the user sees or picks,
// under real window managers (tests/app/CMakeLists.txt): a refilled list
// keeps the name, not the place, a pick by click, Enter or Tab survives
// the list closing, and a list whose text the program sets opens on that
// entry. Every key and click goes through the X server; only what is not
// under test (the bill's customer and line, the overviews' whole period,
// the settings' page) is set by code.
#include "tests/app/windowmanagerfixture.h"

#include "app/billlines.h"
#include "app/tfodberatelia.h"
#include "app/tftabulky.h"
#include "services/settings.h"

#include <QAbstractBarSeries>
#include <QAbstractItemView>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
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

    // A click where the X server shows the widget (its middle by default).
    void clickOn(const QWidget &widget, QPoint at = QPoint(-1, -1))
    {
        m_input.click(onScreen(widget) + (at.x() < 0 ? widget.rect().center() : at));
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
            clickOn(*combo.lineEdit());
            ASSERT_TRUE(QTest::qWaitFor([&] { return combo.hasFocus(); }, 5000)) << "the list's line took no click";
        }
        m_input.chord(XK_Alt_L, XK_Down);
        ASSERT_TRUE(waitForList(combo)) << "Alt+Down dropped no list";
    }
    // Opens the editable list by keys, presses the arrows in it and Enter.
    void stepInList(QComboBox &combo, const std::vector<unsigned long> &arrows)
    {
        ASSERT_NO_FATAL_FAILURE(openByKeys(combo));
        QAbstractItemView &list = *combo.view();
        for (const unsigned long arrow : arrows) {
            const int from = list.currentIndex().row();
            m_input.key(arrow);
            (void)QTest::qWaitFor([&] { return list.currentIndex().row() != from; }, 2000);
        }
        m_input.key(XK_Return);
        ASSERT_TRUE(waitListClosed(combo)) << "Enter left the list open";
        QTest::qWait(200);  // whatever the closing list set off has run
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
            clickOn(edit);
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
        clickOn(*bill.eInternaPoznamka);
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
                clickOn(*combo.lineEdit());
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
    const QList<QListWidgetItem *> found = customers.lbOdberatelia->findItems("Zakaznik Euro", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    customers.lbOdberatelia->scrollToItem(found.first());
    clickOn(*customers.lbOdberatelia->viewport(), customers.lbOdberatelia->visualItemRect(found.first()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return customers.eNazov->text() == "Zakaznik Euro"; }, 5000));
    QComboBox &symbol = child<QComboBox>(customers, "cbCudziaMenaZobr");
    ASSERT_EQ(symbol.currentText(), QString::fromUtf8("€"));
    ASSERT_NO_FATAL_FAILURE(stepInList(symbol, {XK_Down}));
    EXPECT_EQ(symbol.currentText(), QString("$"));
    EXPECT_EQ(child<QComboBox>(customers, "cbCudziaMenaIso").currentText(), QString("USD"));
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
        const QList<QListWidgetItem *> found = customers.lbOdberatelia->findItems("Zakaznik A", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        customers.lbOdberatelia->scrollToItem(found.first());
        clickOn(*customers.lbOdberatelia->viewport(), customers.lbOdberatelia->visualItemRect(found.first()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return customers.eNazov->text() == "Zakaznik A"; }, 5000));
        ASSERT_EQ(combo.currentText(), QString(c.shown));
        inModalOpenedBy(child<QPushButton>(customers, c.button), c.window,
                        [&](QWidget &window) { addEntryAndClose(window, c.fields, c.addButton); });
        ASSERT_TRUE(waitUntilActive(*m_main));
        EXPECT_EQ(combo.currentText(), QString(c.shown)) << "after the management window";
        openAndClose(combo);
        EXPECT_EQ(combo.currentText(), QString(c.shown)) << "after entering the list";
        m_boxes.answerBox(platform::kIdYes);  // the customer exists: overwrite
        m_boxes.answerBox(platform::kIdOk);
        const std::size_t before = m_boxes.boxes().size();
        clickOn(child<QPushButton>(customers, "bitAddOdberatel"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_boxes.boxes().size() == before + 2; }, 5000))
            << shownTexts().join('\n').toStdString();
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
            for (QAbstractSeries *series : w.chart().series())
                if (auto *bars = qobject_cast<QAbstractBarSeries *>(series))
                    for (const QBarSet *set : bars->barSets())
                        rows << set->label();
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
