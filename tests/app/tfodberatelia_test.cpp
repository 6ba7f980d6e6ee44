// The customers window driven offscreen: opening from the menu, adding,
// changing, deleting, the required name, the currency pairs, the accounts
// and notes buttons with their rights, the map search, and closing.
#include "app/printing/documentfields.h"
#include "app/printing/printedboxes.h"
#include "app/shell/tfmain.h"
#include "app/shell/tfmenu.h"
#include "app/records/tfodberatelia.h"
#include "db/accountscope.h"
#include "db/customers.h"
#include "services/globals.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "tests/support/modalhelper.h"
#include "tests/app/printedbox.h"
#include "tests/app/recordsfixture.h"
#include "tests/app/wholewordcut.h"
#include "tests/support/urlrecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

using namespace bralvo;
using app::TfOdberatelia;

namespace {

// Fixture for driving the customers window: it opens the window through the main menu and finds
// its controls by object name. Message boxes never block: each answer is queued with
// m_boxes.answerBox before the click that raises the box, and the shown texts and flags are read
// back afterwards.
class CustomersWindowTest : public test::RecordsFixture {
protected:
    // Goes through the menu handler, as a user would, and then looks the window up by its object
    // name. It throws rather than returning null, so a test that fails to open the window stops at
    // this point and never dereferences a missing window.
    TfOdberatelia &open()
    {
        m_main->menuSpravaOdberatelovClick();
        auto *window = m_main->findChild<TfOdberatelia *>("fOdberatelia");
        if (!window)
            throw std::runtime_error("customers window not open");
        return *window;
    }
    // Looks up a line edit by object name with the fixture's child helper; the clicks below find
    // their buttons the same way.
    QLineEdit &field(TfOdberatelia &w, const char *name) { return child<QLineEdit>(w, name); }
    void click(TfOdberatelia &w, const char *name) { child<QPushButton>(w, name).click(); }
    // Collects the item texts in row order, so a test can compare the whole list, order included,
    // in a single expectation.
    static QStringList listed(const QListWidget &list)
    {
        QStringList names;
        for (int i = 0; i < list.count(); ++i)
            names << list.item(i)->text();
        return names;
    }
    // Types a customer and saves it, answering the success box.
    void addCustomer(TfOdberatelia &w, const QString &name, const QString &city)
    {
        field(w, "eNazov").setText(name);
        field(w, "eMesto").setText(city);
        // The answer is queued before the click, because the success box appears while the click
        // is still being handled.
        m_boxes.answerBox(platform::kIdOk);
        click(w, "bitAddOdberatel");
    }
    // Sends a synthetic focus-out straight to the control, so the window's leave handling runs
    // without moving the real focus.
    static void leave(QWidget &control)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&control, &out);
    }
};

TEST_F(CustomersWindowTest, MenuOpensMaximisedMdiChildInPlaceOfStartMenu)
{
    TfOdberatelia &w = open();
    // Lets pending events run so that the maximised state of the MDI child can be checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), services::MessageText(146));
    ASSERT_TRUE(w.parentWidget());
    EXPECT_TRUE(w.parentWidget()->isMaximized());
    EXPECT_EQ(m_main->startMenu(), nullptr);
    EXPECT_EQ(child<QComboBox>(w, "cbJazyk").itemText(0), "");
    // A second menu click keeps the one window.
    m_main->menuSpravaOdberatelovClick();
    // The search counts every descendant widget with the window's name, so a second instance of
    // the window would be counted as well.
    EXPECT_EQ(m_main->findChildren<QWidget *>("fOdberatelia").size(), 1);
}

// Saving a name that already exists asks before overwriting. The three boxes are, in order: the
// success box for the add, the question, and the success box for the change.
TEST_F(CustomersWindowTest, AddsThenChangesCustomerAfterQuestion)
{
    TfOdberatelia &w = open();
    addCustomer(w, "O'Neil s.r.o.", "Nitra");
    // The apostrophe in the name checks that quoting holds all the way from the field to the
    // stored row and the message.
    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8("Odberateľ \"O'Neil s.r.o.\" bol úspešne pridaný.")});
    // Records the flags the success box was shown with; the refusals below are expected with
    // different flags.
    EXPECT_EQ(m_boxes.boxes().back().flags, 64);
    EXPECT_EQ(listed(*w.lbOdberatelia), QStringList{"O'Neil s.r.o."});
    EXPECT_EQ(field(w, "eNazov").text(), "");  // cleared for the next one
    EXPECT_EQ(field(w, "eMesto").text(), "");

    // Setting the row from code does not run the window's click handler, so the handler is called
    // by hand to load the customer into the form.
    w.lbOdberatelia->setCurrentRow(0);
    w.lbOdberateliaClick();
    EXPECT_EQ(field(w, "eMesto").text(), "Nitra");
    field(w, "eMesto").setText("Trnava");
    // The two answers are used in order: Yes for the overwrite question, then OK for the success
    // box.
    m_boxes.answerBox(platform::kIdYes);  // overwrite?
    m_boxes.answerBox(platform::kIdOk);
    click(w, "bitAddOdberatel");
    ASSERT_EQ(m_boxes.boxes().size(), 3u);
    EXPECT_EQ(m_boxes.boxes()[1].text, services::MessageText(147));
    EXPECT_EQ(m_boxes.boxes()[2].text, QString::fromUtf8("Odberateľ \"O'Neil s.r.o.\" bol úspešne zmenený."));
    // The doubled apostrophe escapes the quote inside the SQL literal. The existuje = 1 condition
    // limits the lookup to rows that are still live.
    EXPECT_EQ(value("SELECT mesto FROM odberatelia WHERE existuje = 1 AND nazov = 'O''Neil s.r.o.'"), "Trnava");
}

TEST_F(CustomersWindowTest, DecliningOverwriteChangesNothingAndShowsNoSuccess)
{
    TfOdberatelia &w = open();
    addCustomer(w, "Alfa", "Nitra");
    // The form was cleared after the add, so the same name is typed again; that makes this save
    // hit the existing row.
    field(w, "eNazov").setText("Alfa");
    field(w, "eMesto").setText("Trnava");
    m_boxes.answerBox(platform::kIdNo);
    click(w, "bitAddOdberatel");
    // Only the success box of the first add and the declined question appear. There is no third
    // box.
    EXPECT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(value("SELECT mesto FROM odberatelia WHERE existuje = 1 AND nazov = 'Alfa'"), "Nitra");
    EXPECT_EQ(field(w, "eMesto").text(), "Trnava");  // the typing stays
}

// A customer's text prints on the bills with the layout of the printer
// the firm uses: one the bill layout in use cannot show, not even in the
// page's smallest type, is refused where it is typed, naming that layout
// and the field by its caption, with the focus in the field and the part
// that does not fit selected from the first word that does not fit
// whole, and nothing is stored. What only the other layout cuts is
// saved at once.
TEST_F(CustomersWindowTest, TextsTheBillLayoutInUseCannotShowAreRefusedWithTheCutSelected)
{
    const QString street = QString::fromUtf8("Priemyselný park Senec - Juh, Šamorínska cesta 1234/56, areál tehelní, hala");
    // The field's 200 characters: more than the dot-matrix bill's rows hold.
    const QString name = QString::fromUtf8(
        "Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Námestie Slobody 1234/56, 1234/57 a "
        "1234/58, Bratislava - Staré Mesto, zastúpené správcom Stavebné bytové družstvo Petržalka, a. s.");
    const QString country = QString::fromUtf8("Spojené kráľovstvo Veľkej Británie a Severného Írska (UK)");
    // The dot-matrix bill shows 143 characters of it, the last two of
    // them the start of "dielov": 141 are whole words.
    const QString owners = QString::fromUtf8(
        "Spoločenstvo vlastníkov bytov a nebytových priestorov Košice - Juh, správca areálu a Východoslovenských "
        "strojární, hala 4, skladov náhradných dielov");
    // Refused with that layout in use naming the bill, or another report
    // that prints less of it; nullptr: taken.
    const char *const bill = "";
    const char *const overview = "Prehľad faktúr";
    // Each case names the control to type into, its column name with a three-character prefix, the
    // caption the refusal uses, the text, and what the refusal names with each layout in use.
    const struct {
        const char *field, *name, *caption;
        QString text;
        const char *page, *dotMatrix;
    } cases[] = {
        {"eNazov", "db_odberatel_nazov", "Názov", name, overview, bill},
        {"eNazov", "db_odberatel_nazov", "Názov", owners, nullptr, bill},
        {"eUlica", "db_odberatel_ulica", "Ulica", street, nullptr, bill},
        {"eUlica", "db_odberatel_ulica", "Ulica", QStringList(3, street).join(QStringLiteral(", ")), bill, bill},
        {"eStat", "db_odberatel_stat", "Štát", country, nullptr, bill},
        {"eStat", "db_odberatel_stat", "Štát", QStringList(4, country).join(QStringLiteral(" / ")), bill, bill},
    };
    // Guards the length the comment above relies on. The check at 173 then confirms that the edit
    // kept all of it.
    ASSERT_EQ(name.size(), 200);
    // Counts the non-name cases, so each of those saves under its own name, such as "Zákazník 1".
    int stored = 0;
    for (const auto &c : cases) {
        // Every case runs with both layouts. The setting is written before open(), so the save
        // follows that choice.
        for (const bool dotMatrix : {false, true}) {
            SCOPED_TRACE(std::string(c.field) + ": " + c.text.toStdString() + (dotMatrix ? ", dot-matrix" : ", page"));
            services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
            TfOdberatelia &w = open();
            const QString customer =
                c.field == std::string("eNazov") ? c.text : QStringLiteral("Zákazník %1").arg(++stored);
            // A second menu click keeps the one window open, so street and country left over from
            // the previous case are cleared; otherwise they would be checked as well.
            for (const char *other : {"eUlica", "eStat"})
                field(w, other).clear();
            field(w, "eNazov").setText(customer);
            QLineEdit &typed = field(w, c.field);
            typed.setText(c.text);
            // If the edit's length limit had cut the text, the test would be checking a shorter
            // text than the case names.
            ASSERT_EQ(typed.text(), c.text);
            // Records the box count, so the check can confirm that this save raised exactly one
            // box.
            const std::size_t boxes = m_boxes.boxes().size();
            m_boxes.answerBox(platform::kIdOk);
            click(w, "bitAddOdberatel");
            ASSERT_EQ(m_boxes.boxes().size() - boxes, 1u);
            const QString shown = m_boxes.boxes().back().text;
            // Null means the text must be taken. Otherwise the string says what the refusal names.
            const char *document = dotMatrix ? c.dotMatrix : c.page;
            if (!document) {
                EXPECT_EQ(shown, QString::fromUtf8("Odberateľ \"%1\" bol úspešne pridaný.").arg(customer));
                EXPECT_EQ(value("SELECT COUNT(*) FROM odberatelia WHERE existuje = 1 AND nazov = '" + customer + "'"),
                          "1");
                // The name stays for the next case's refusal.
                sql("DELETE FROM odberatelia WHERE nazov = '" + customer + "'");
                continue;
            }
            // A non-empty string is a report's title and is quoted. An empty one means the bill
            // itself, described by the layout in use.
            const QString where = *document ? QString::fromUtf8("na zostavu \"%1\"").arg(QString::fromUtf8(document))
                                            : QString::fromUtf8("na faktúru tlačenú %1")
                                                  .arg(QString::fromUtf8(dotMatrix ? "zostavou pre ihličkovú tlačiareň"
                                                                                   : "stránkovou zostavou"));
            EXPECT_TRUE(shown.startsWith(
                QString::fromUtf8("Text v poli \"%1\" sa %2 nevojde celý").arg(QString::fromUtf8(c.caption), where)))
                << shown.toStdString();
            ASSERT_TRUE(shown.endsWith(QString::fromUtf8("Skráťte ho, prosím."))) << shown.toStdString();
            // Reads from the message the number of leading characters it says can be printed, out
            // of the text's full length.
            const int fits = test::ToldFigure(shown, c.text.size());
            ASSERT_GT(fits, 0) << shown.toStdString();
            EXPECT_EQ(m_boxes.boxes().back().flags, 48);
            EXPECT_EQ(w.focusWidget(), &typed);
            // The refusal leaves the part that does not fit selected, from the told figure to the
            // end, so the user can overwrite it at once.
            EXPECT_EQ(typed.selectionStart(), fits);
            EXPECT_EQ(typed.selectedText(), c.text.mid(fits));
            // Up to the last word the bill in use shows whole, or every
            // document the report that cuts more is one of.
            const auto prints = [&](const QString &start) {
                if (*document) {
                    const QString column = QString::fromLatin1(c.name).mid(3);
                    return app::HeldTextCuts({{column, start}, {QStringLiteral("odberatel_ico"), QString()}}, {column},
                                             test::BillLayoutOf(dotMatrix))
                        .isEmpty();
                }
                return test::FitOnPrintedBill(QString::fromLatin1(c.name), start, app::BillLayoutFile(test::BillLayoutOf(dotMatrix))).whole;
            };
            // The figure and the selection start must both equal the cut that the helper derives
            // from the text and this predicate.
            EXPECT_EQ((test::WholeWordCut{fits, typed.selectionStart()}), test::ExpectedWholeWordCut(c.text, prints));
            // There is no existuje filter here, so not even a retired row may have been written
            // under the name.
            EXPECT_EQ(value("SELECT COUNT(*) FROM odberatelia WHERE nazov = '" + customer + "'"), "0");
        }
    }
}

// A customer's bills print on the bill layout in use, their receipts
// with it, and the lists' filters print the name with the IČO: the
// window refuses a text any of them cannot print whole, naming the
// document that prints the least of it and the start it prints up to
// its last whole word, with the rest selected. That start is taken; one
// word more is not.
TEST_F(CustomersWindowTest, TextsAnyDocumentCannotPrintWholeAreRefusedNamingIt)
{
    // The two phrases a refusal uses for the bill, one for each layout.
    const char *const cells = "na faktúru tlačenú zostavou pre ihličkovú tlačiareň";
    const char *const page = "na faktúru tlačenú stránkovou zostavou";
    const struct {
        const char *field, *caption, *text;
        bool dotMatrix;
        const char *document;  // as the refusal names it
    } cases[] = {
        // The tester's: a town of 37 characters, which the dot-matrix bill
        // cuts; an IČO of 78, which the page bill cuts.
        {"eMesto", "Mesto", "Banská Bystrica - Radvaň, Kráľová 123", true, cells},
        {"eICO", "IČO", "42123456 42123457 42123458 42123459 42123460 42123461 42123462 42123463 424567", false,
         page},
    };
    // Numbers the placeholder names. It is increased only after a case ends, so all three saves in
    // a case use the same name; this works because a refused save stores nothing.
    int stored = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.dotMatrix ? ", dot-matrix" : ", page"));
        services::WriteSettingBool("Faktura", "DotMatrix", c.dotMatrix);
        TfOdberatelia &w = open();
        QLineEdit &typed = field(w, c.field);
        const QString text = QString::fromUtf8(c.text);
        // A postcode is filled in, so the town is measured as it prints beside one.
        field(w, "ePSC").setText(QStringLiteral("974 01"));
        // Fills in a placeholder name unless the name itself is the field under test, types the
        // text, queues OK, saves, and returns the text of the box that was shown.
        const auto save = [&](const QString &typedText) {
            if (&typed != &field(w, "eNazov"))
                field(w, "eNazov").setText(QStringLiteral("Zákazník %1").arg(stored));
            typed.setText(typedText);
            m_boxes.answerBox(platform::kIdOk);
            click(w, "bitAddOdberatel");
            return m_boxes.boxes().back().text;
        };
        const QString shown = save(text);
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Text v poli \"%1\" sa %2 nevojde celý")
                                         .arg(QString::fromUtf8(c.caption), QString::fromUtf8(c.document))))
            << shown.toStdString();
        const int fits = test::ToldFigure(shown, text.size());
        ASSERT_GT(fits, 0) << shown.toStdString();
        EXPECT_EQ(w.focusWidget(), &typed);
        EXPECT_EQ(typed.selectedText(), text.mid(fits));
        EXPECT_EQ(value("SELECT COUNT(*) FROM odberatelia WHERE nazov = '" + field(w, "eNazov").text() + "'"), "0");
        // One word more is refused again.
        int more = fits;
        while (more < text.size() && (text.at(more).isSpace() || test::IsCutSeparator(text.at(more))))
            ++more;
        while (more < text.size() && !text.at(more).isSpace())
            ++more;
        EXPECT_TRUE(save(text.left(more)).startsWith(QString::fromUtf8("Text v poli \"%1\"").arg(
            QString::fromUtf8(c.caption))));
        // The start told is taken.
        EXPECT_EQ(save(text.left(fits)), QString::fromUtf8("Odberateľ \"%1\" bol úspešne pridaný.")
                                             .arg(c.field == std::string("eNazov") ? text.left(fits)
                                                                                   : QStringLiteral("Zákazník %1").arg(stored)));
        // The next case then saves under a fresh placeholder name.
        ++stored;
    }
}

// A town only the dot-matrix bill cuts beside its PSČ: with the page
// layout in use the customer is saved at once; with the dot-matrix one
// the refusal is UI text 673 naming that layout, and says nothing of
// other layouts or of the bills issued before.
TEST_F(CustomersWindowTest, ATownOnlyTheDotMatrixBillCutsIsRefusedOnlyWhileThatBillIsInUse)
{
    const QString town = QString::fromUtf8("Bratislava - mestská časť Karlova Ves");
    // The expected message quotes the length 37, so the test stops here if the town changes.
    ASSERT_EQ(town.size(), 37);
    // Writes the layout setting, then opens or reuses the window and saves a customer with this
    // town. It checks that exactly one box came up and returns that box's text.
    const auto save = [&](bool dotMatrix, const QString &name) {
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        TfOdberatelia &w = open();
        field(w, "eNazov").setText(name);
        field(w, "ePSC").setText(QStringLiteral("841 04"));
        field(w, "eMesto").setText(town);
        const std::size_t before = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);
        click(w, "bitAddOdberatel");
        EXPECT_EQ(m_boxes.boxes().size() - before, 1u);
        return m_boxes.boxes().back().text;
    };
    // With the page layout the town is taken whole and stored as typed.
    EXPECT_EQ(save(false, QString::fromUtf8("Knihárstvo Lipták, s. r. o.")),
              QString::fromUtf8("Odberateľ \"Knihárstvo Lipták, s. r. o.\" bol úspešne pridaný."));
    EXPECT_EQ(value(QString::fromUtf8("SELECT mesto FROM odberatelia WHERE existuje = 1 AND nazov = 'Knihárstvo Lipták, "
                                      "s. r. o.'")),
              town);

    const QString shown = save(true, QString::fromUtf8("Kníhkupectvo Lipták, s. r. o."));
    // The row count and the figure depend on the layout, so they are captured from the message;
    // the rest of the text can then be compared exactly.
    const QRegularExpressionMatch figures =
        QRegularExpression(QString::fromUtf8("riadkov na faktúre: (\\d+)\\). Vytlačiť sa dá najviac (\\d+) z")).match(shown);
    ASSERT_TRUE(figures.hasMatch()) << shown.toStdString();
    EXPECT_EQ(shown, QString::fromUtf8("Text v poli \"Mesto\" sa na faktúru tlačenú zostavou pre ihličkovú tlačiareň "
                                       "nevojde celý (počet riadkov na faktúre: %1). Vytlačiť sa dá najviac %2 z jeho "
                                       "37 znakov. Skráťte ho, prosím.")
                         .arg(figures.captured(1), figures.captured(2)));
    // The reference inside the lambda went out of scope, so the window is looked up again by its
    // name.
    auto *w = m_main->findChild<TfOdberatelia *>("fOdberatelia");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->focusWidget(), &field(*w, "eMesto"));
    // Selects the rest of the town from the told figure onwards.
    EXPECT_EQ(field(*w, "eMesto").selectedText(), town.mid(figures.captured(2).toInt()));
    EXPECT_EQ(value(QString::fromUtf8("SELECT COUNT(*) FROM odberatelia WHERE nazov = 'Kníhkupectvo Lipták, s. r. o.'")),
              "0");
}

// Two texts of one customer that do not fit are named at once, each
// with a figure that holds once both are shortened (the name measured
// beside the IČO at the length it will have): with the dot-matrix bill,
// which cuts both, in use, the name of 150 keeps at least 130 of its
// characters, not the 86 it has beside the whole IČO in the lists'
// filter. The name's page, focus and part to shorten are
// shown; shortened as told, both are taken.
TEST_F(CustomersWindowTest, TwoLongTextsAreNamedAtOnceWithFiguresThatHoldTogether)
{
    const QString name = QString::fromUtf8(
        "Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Ďumbierska 12–14, Banská Bystrica, "
        "zastúpené predsedom Ing. Pavlom Šťastným, PhD.");
    const QString ico = QStringLiteral("42123456 42123457 42123458 42123459 42123460 42123461 42123462 42123463 4241234 1234");
    // The lengths asserted here are the ones the comment above reasons about. The 84-character IČO
    // holds nine groups.
    ASSERT_EQ(name.size(), 150);
    ASSERT_EQ(ico.size(), 84);
    services::WriteSettingBool("Faktura", "DotMatrix", true);
    TfOdberatelia &w = open();
    field(w, "eNazov").setText(name);
    field(w, "eICO").setText(ico);
    const std::size_t before = m_boxes.boxes().size();
    m_boxes.answerBox(platform::kIdOk);
    click(w, "bitAddOdberatel");
    ASSERT_EQ(m_boxes.boxes().size() - before, 1u);
    const QString shown = m_boxes.boxes().back().text;
    // Blank lines split the message into a heading followed by one paragraph per field. The name
    // comes before the IČO.
    const QStringList parts = shown.split(QStringLiteral("\n\n"));
    ASSERT_EQ(parts.size(), 3) << shown.toStdString();
    EXPECT_EQ(parts.at(0), services::MessageText(761));
    EXPECT_TRUE(parts.at(1).startsWith(QString::fromUtf8("Text v poli \"Názov\""))) << parts.at(1).toStdString();
    EXPECT_TRUE(parts.at(2).startsWith(QString::fromUtf8("Text v poli \"IČO\""))) << parts.at(2).toStdString();
    const int nameFits = test::ToldFigure(parts.at(1), name.size());
    const int icoFits = test::ToldFigure(parts.at(2), ico.size());
    // The name's figure is measured beside the IČO at its shortened length, so it stays well above
    // what the name keeps beside the whole IČO.
    EXPECT_GE(nameFits, 130);
    ASSERT_GT(icoFits, 0) << parts.at(2).toStdString();
    // Focus and selection go to the first field named.
    EXPECT_EQ(w.focusWidget(), &field(w, "eNazov"));
    EXPECT_EQ(field(w, "eNazov").selectedText(), name.mid(nameFits));
    // Looks up by IČO, because the name alone could not show that the refused record was never
    // written.
    EXPECT_EQ(value("SELECT COUNT(*) FROM odberatelia WHERE ico = '" + ico + "'"), "0");
    // Both shortened as told: taken.
    field(w, "eNazov").setText(name.left(nameFits));
    field(w, "eICO").setText(ico.left(icoFits));
    m_boxes.answerBox(platform::kIdOk);
    click(w, "bitAddOdberatel");
    EXPECT_EQ(m_boxes.boxes().back().text,
              QString::fromUtf8("Odberateľ \"%1\" bol úspešne pridaný.").arg(name.left(nameFits)));
}

TEST_F(CustomersWindowTest, EmptyNameIsRefusedWithFocusOnName)
{
    TfOdberatelia &w = open();
    // Lets the window show and activate, so the focus calls that follow take effect.
    QTest::qWait(20);
    // Focus starts on the button, so the check at 377 shows that the refusal moved it back to the
    // name.
    w.bitAddOdberatel->setFocus();
    m_boxes.answerBox(platform::kIdOk);
    click(w, "bitAddOdberatel");
    EXPECT_EQ(shownTexts(), QStringList{services::MessageText(107)});
    EXPECT_EQ(m_boxes.boxes()[0].flags, 48);
    EXPECT_EQ(QApplication::focusWidget(), w.eNazov);
    // Counts every row, retired ones included: nothing at all may be written.
    EXPECT_EQ(value("SELECT COUNT(*) FROM odberatelia"), "0");
}

TEST_F(CustomersWindowTest, DeleteAsksAndKeepsTheSelectionInPlace)
{
    TfOdberatelia &w = open();
    for (const char *name : {"Alfa", "Beta", "Gama"})
        addCustomer(w, name, "Nitra");
    // With no row selected, delete only shows a message and asks nothing.
    m_boxes.answerBox(platform::kIdOk);
    click(w, "bitDeleteOdberatel");  // nothing selected
    EXPECT_EQ(shownTexts().back(), services::MessageText(150));

    // The last row is chosen, so the clamping of the selection after the delete can be seen.
    w.lbOdberatelia->setCurrentRow(2);
    // Declining the question leaves all three customers listed.
    m_boxes.answerBox(platform::kIdNo);
    click(w, "bitDeleteOdberatel");
    EXPECT_EQ(listed(*w.lbOdberatelia).size(), 3);

    // Yes answers the question, and OK closes the success box.
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    click(w, "bitDeleteOdberatel");
    EXPECT_EQ(m_boxes.boxes().back().text, QString::fromUtf8("\"Gama\" bol úspešne zmazaný."));
    EXPECT_EQ(listed(*w.lbOdberatelia), (QStringList{"Alfa", "Beta"}));
    EXPECT_EQ(w.lbOdberatelia->currentRow(), 1);  // clamped to the last
}

// A customer used by a bill disappears from the list, but its row stays with existuje set to 0.
TEST_F(CustomersWindowTest, DeletingCustomerOnABillRetiresIt)
{
    TfOdberatelia &w = open();
    addCustomer(w, "Alfa", "Nitra");
    const QString id = value("SELECT id FROM odberatelia WHERE nazov = 'Alfa'");
    // The bill is inserted directly, pointing at the new customer's id.
    sql("INSERT INTO faktury (cislo, id_odberatel, existuje) VALUES ('1', " + id + ", 1)");
    w.lbOdberatelia->setCurrentRow(0);
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    click(w, "bitDeleteOdberatel");
    EXPECT_TRUE(listed(*w.lbOdberatelia).isEmpty());
    EXPECT_EQ(value("SELECT existuje FROM odberatelia WHERE id = " + id), "0");
}

// Choosing in either currency combo sets the paired combo: the first case picks from the display
// combo, the other two from the ISO code combo.
TEST_F(CustomersWindowTest, CurrencyCombosStayPairedAndLoseDigits)
{
    TfOdberatelia &w = open();
    struct Case { const char *chosen; int index; const char *other; const char *expected; };
    for (const Case &c : {Case{"cbCudziaMenaZobr", 2, "cbCudziaMenaIso", "EUR"},
                          Case{"cbCudziaMenaIso", 0, "cbCudziaMenaZobr", "Kč"},
                          Case{"cbCudziaMenaIso", 7, "cbCudziaMenaZobr", "CHF"}}) {
        SCOPED_TRACE(c.chosen);
        auto &chosen = child<QComboBox>(w, c.chosen);
        chosen.setCurrentIndex(c.index);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // window's pairing handler.
        emit chosen.activated(c.index);
        EXPECT_EQ(child<QComboBox>(w, c.other).currentText(), QString::fromUtf8(c.expected));
    }
    auto &iso = child<QComboBox>(w, "cbCudziaMenaIso");
    // The digits typed after the code are dropped when focus leaves the combo.
    iso.setEditText("USD12");
    leave(iso);
    EXPECT_EQ(iso.currentText(), "USD");
}

TEST_F(CustomersWindowTest, LoadsEveryFieldItSaved)
{
    TfOdberatelia &w = open();
    field(w, "eNazov").setText("Alfa");
    field(w, "eICO").setText("123");
    field(w, "eMobil").setText("0905");
    field(w, "eDniSplatnosti").setText("14");
    field(w, "eVS").setText("2024");
    child<QCheckBox>(w, "chbPlatca").setChecked(true);
    child<QCheckBox>(w, "chbFakturovatVCudzejMene").setChecked(true);
    child<QComboBox>(w, "cbCudziaMenaIso").setEditText("EUR");
    // Runs the combo's enter handler to fill the account list before index 1 is chosen.
    w.cbHlavnyUcetEnter();
    w.cbHlavnyUcet->setCurrentIndex(1);  // the demo account
    // Keeps the chosen text, so it can be compared after the reload.
    const QString account = w.cbHlavnyUcet->currentText();
    // The trailing blank lines are stripped on the way back, as the check at 465 expects.
    w.mInternaPoznamka->setPlainText("riadok\n\n");
    m_boxes.answerBox(platform::kIdOk);
    click(w, "bitAddOdberatel");

    // The list holds only this customer, so row 0 reloads it.
    w.lbOdberatelia->setCurrentRow(0);
    w.lbOdberateliaClick();
    EXPECT_EQ(field(w, "eICO").text(), "123");
    EXPECT_EQ(field(w, "eMobil").text(), "0905");
    EXPECT_EQ(field(w, "eDniSplatnosti").text(), "14");
    EXPECT_EQ(field(w, "eVS").text(), "2024");
    EXPECT_TRUE(child<QCheckBox>(w, "chbPlatca").isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chbFakturovatVCudzejMene").isChecked());
    EXPECT_EQ(child<QComboBox>(w, "cbCudziaMenaIso").currentText(), "EUR");
    EXPECT_FALSE(account.isEmpty());
    EXPECT_EQ(w.cbHlavnyUcet->currentText(), account);
    EXPECT_EQ(w.mInternaPoznamka->toPlainText(), "riadok");  // trailing empty lines trimmed
}

TEST_F(CustomersWindowTest, CustomerAccountsNeedASavedCustomerAndEndInOwnScope)
{
    TfOdberatelia &w = open();
    field(w, "eNazov").setText("Nikto");
    {
        // With an unsaved name typed in, the accounts button must open no modal window.
        test::NoModalExpected none;
        click(w, "bitSpravaUctovOdb");
        // Gives a deferred window time to appear, if one were going to.
        QTest::qWait(30);
    }
    addCustomer(w, "Alfa", "Nitra");
    const QString id = value("SELECT id FROM odberatelia WHERE nazov = 'Alfa'");
    // The form was cleared after the save, so the saved name is typed again.
    field(w, "eNazov").setText("Alfa");
    QString scopeSeen;
    QString windowSeen;
    // The callback runs while the modal window is open; it reads the account filter in effect at
    // that moment and then closes the window.
    test::onNextModal([&](QWidget &modal) {
        windowSeen = modal.objectName();
        scopeSeen = db::AccountFilter();
        modal.close();
    });
    click(w, "bitSpravaUctovOdb");
    EXPECT_EQ(windowSeen, "fUcty");
    // While the window is open, its accounts are limited to this customer and to accounts that are
    // not the user's.
    EXPECT_EQ(scopeSeen, "(id_odberatel = " + id + ") AND (je_uzivatelsky = 0)");
    // Closing the window brings back the scope of the user's accounts.
    EXPECT_EQ(db::AccountFilter(), "(je_uzivatelsky = 1)");
}

TEST_F(CustomersWindowTest, AccountsAndNotesOfTheUserNeedTheSettingsRight)
{
    TfOdberatelia &w = open();
    loginUserWithoutRights();
    // Neither button may open a modal window without the right.
    test::NoModalExpected none;
    for (const char *name : {"bitSpravaUctovUziv", "bitSpravaPoznamok"}) {
        SCOPED_TRACE(name);
        m_boxes.answerBox(platform::kIdOk);
        click(w, name);
        EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(133));
        EXPECT_EQ(m_boxes.boxes().back().flags, 48);
    }
    // Exactly one box per button, and no others.
    EXPECT_EQ(m_boxes.boxes().size(), 2u);
}

TEST_F(CustomersWindowTest, MapSearchEncodesTheAddress)
{
    // The address is percent-encoded as UTF-8: "á" becomes %C3%A1. The & and # are encoded too, so
    // they neither split the query nor start a fragment.
    EXPECT_EQ(app::MapSearchUrl("Nitra, Hlavná 5 & 7#b"),
              "https://maps.google.com/maps?f=q&q=Nitra%2C%20Hlavn%C3%A1%205%20%26%207%23b");
    TfOdberatelia &w = open();
    // Records the URLs that would be opened instead of launching a browser.
    bralvo::test::UrlRecorder browser;
    field(w, "eMesto").setText("Nitra");
    field(w, "eUlica").setText("Hlavná 5 & 7#b");
    // The first map button searches town and street; the second searches the town alone.
    click(w, "bMapa1");
    click(w, "bMapa2");
    ASSERT_EQ(browser.opened().size(), 2);
    EXPECT_EQ(browser.opened()[0].host(), "maps.google.com");
    EXPECT_EQ(browser.opened()[0].path(), "/maps");
    // Decoding the query gives back exactly the typed address.
    EXPECT_EQ(QUrlQuery(browser.opened()[0]).queryItemValue("q", QUrl::FullyDecoded), "Nitra, Hlavná 5 & 7#b");
    EXPECT_EQ(QUrlQuery(browser.opened()[1]).queryItemValue("q", QUrl::FullyDecoded), "Nitra");
}

TEST_F(CustomersWindowTest, ClosingBringsBackTheStartMenu)
{
    TfOdberatelia &w = open();
    click(w, "btnBack");
    // Gives the close and the start menu's return time to run before the checks.
    QTest::qWait(20);
    EXPECT_EQ(m_main->findChild<TfOdberatelia *>("fOdberatelia"), nullptr);
    EXPECT_NE(m_main->startMenu(), nullptr);
}

TEST_F(CustomersWindowTest, ReplacingTheWindowLeavesNoStartMenuBesideIt)
{
    open();
    m_main->menuSpravaUzivatelovClick();
    // Opening another window from the menu replaces this one. The wait lets the replacement
    // complete.
    QTest::qWait(20);
    EXPECT_EQ(m_main->startMenu(), nullptr);
    EXPECT_EQ(m_main->findChild<TfOdberatelia *>("fOdberatelia"), nullptr);
}

TEST_F(CustomersWindowTest, EnterAndArrowsMoveThroughTheFields)
{
    TfOdberatelia &w = open();
    QTest::qWait(20);
    w.eNazov->setFocus();
    // Enter on the name moves focus on to the payer checkbox.
    QTest::keyClick(w.eNazov, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.chbPlatca);
    QTest::keyClick(w.chbPlatca, Qt::Key_Return);
    EXPECT_FALSE(w.chbPlatca->isChecked());  // Enter moves on, never ticks
    EXPECT_EQ(QApplication::focusWidget(), w.eICO);
    // The up arrow moves focus back to the previous control.
    QTest::keyClick(w.eICO, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w.chbPlatca);

    w.mInternaPoznamka->setFocus();
    w.mInternaPoznamka->setPlainText("a");
    w.mInternaPoznamka->moveCursor(QTextCursor::End);
    // Ctrl+Enter inserts a new line in the note and keeps focus there.
    QTest::keyClick(w.mInternaPoznamka, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w.mInternaPoznamka->toPlainText(), "a\n");
    EXPECT_EQ(QApplication::focusWidget(), w.mInternaPoznamka);
    // A plain Enter leaves the note without adding a line.
    QTest::keyClick(w.mInternaPoznamka, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w.mInternaPoznamka);
    EXPECT_EQ(w.mInternaPoznamka->toPlainText(), "a\n");
}

TEST_F(CustomersWindowTest, PickerOpensItAsModalWindowOfItsOwn)
{
    QString caption;
    // Starts out true, so the expectation at 578 fails if the callback never runs.
    bool fromMdi = true;
    test::onNextModal([&](QWidget &modal) {
        caption = modal.objectName() + ": " + modal.windowTitle();
        fromMdi = m_main->mdiArea()->isAncestorOf(&modal);
        // Clicking the window's own back button ends the modal session.
        modal.findChild<QPushButton *>("btnBack")->click();
    });
    // Blocks until the modal window closes; the callback above closes it.
    TfOdberatelia::OpenModal(*m_main, {});
    // The modal's title joins the program title and the window's caption.
    EXPECT_EQ(caption, "fOdberatelia: " + services::ProgramTitle + " - " + services::MessageText(146));
    EXPECT_FALSE(fromMdi);
    // Lets the closed window be deleted before checking that it is gone.
    QTest::qWait(10);
    EXPECT_EQ(m_main->findChild<QWidget *>("fOdberatelia"), nullptr);
}

} // namespace

