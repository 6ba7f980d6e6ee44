// The users and firm window driven offscreen: opening and closing, adding
// and re-saving users with the required fields, deleting, rights and the
// admin role with their refusals, the locked company block, pictures and
// the keys of the fields.
#include "app/printing/documentfields.h"
#include "app/printing/printedboxes.h"
#include "app/printing/reportlayouts.h"
#include "app/shell/tfmain.h"
#include "app/shell/tfmenu.h"
#include "app/records/tfuzivatelia.h"
#include "db/currentuser.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "report/model/trpreport.h"
#include "services/globals.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"
#include "tests/support/modalhelper.h"
#include "tests/app/usersfixture.h"
#include "tests/app/wholewordcut.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace bralvo;
using app::TfUzivatelia;

namespace {

class UsersWindowTest : public test::UsersFixture {
protected:
    TfUzivatelia &open()
    {
        if (!m_main)
            start();
        m_main->menuItem("menuSpravaUzivatelov")->trigger();
        auto *window = m_main->findChild<TfUzivatelia *>("fUzivatelia");
        if (!window)
            throw std::runtime_error("users window not open");
        return *window;
    }
    // The users window opened with the layout setting given and the
    // firm's texts short, as every layout shows them.
    TfUzivatelia &openWithShortFirmTexts(bool dotMatrix)
    {
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        TfUzivatelia &w = open();
        if (!w.gbFirma->isEnabled())
            throw std::runtime_error("the firm's block is locked");
        w.eNazov->setText(QString::fromUtf8("Stolárstvo Šimon s.r.o."));
        w.eUlica->setText(QString::fromUtf8("Dlhá 7"));
        w.ePSC->setText(QString::fromUtf8("811 02"));
        w.eMesto->setText(QString::fromUtf8("Bratislava"));
        w.eStat->setText(QString::fromUtf8("Slovensko"));
        return w;
    }
    // Types a new user and presses "Pridať / uložiť užívateľa" where a
    // text is refused: the one message box that shows (answered OK).
    QString addRefusedUser(TfUzivatelia &w, const QString &user, int number)
    {
        typeUser(w, user, QStringLiteral("login%1").arg(number), "heslo");
        const std::size_t before = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);
        w.bitAddUser->click();
        EXPECT_EQ(m_boxes.boxes().size() - before, 1u);
        return lastBox();
    }
    // Whether the documents that print the field's text with the bill
    // layout in use (that bill, the receipts, the lists) print this start
    // of it whole, with the window's PSČ beside the town.
    static bool printsWhole(TfUzivatelia &w, const QString &column, const QString &text)
    {
        app::HeldTexts record{{column, text}};
        if (column != QLatin1String("firma_psc"))
            record.insert(QStringLiteral("firma_psc"), w.ePSC->text());
        return app::HeldTextCuts(record, {column}, app::BillLayoutInUse()).isEmpty();
    }
    // Types a new user and saves it with the field's text where a
    // document cuts it: the bill layout in use (document empty; UI text
    // 673 naming that layout) or another report (760 naming it), telling
    // the start the documents print up to its last whole word, the rest
    // selected, the focus in the field and nothing stored. The figure
    // told.
    int expectRefused(TfUzivatelia &w, QLineEdit &typed, const QString &column, const char *caption,
                      const char *document, const QString &user, int number)
    {
        const QString text = typed.text();
        const QString firmBefore = storedFirm();
        const QString shown = addRefusedUser(w, user, number);
        const bool dotMatrix = services::ReadSettingBool("Faktura", "DotMatrix", false);
        const QString where =
            *document ? QString::fromUtf8("na zostavu \"%1\" nevojde celý (počet riadkov na zostave: ")
                            .arg(QString::fromUtf8(document))
                      : QString::fromUtf8("na faktúru tlačenú %1 nevojde celý (počet riadkov na faktúre: ")
                            .arg(QString::fromUtf8(layoutName(dotMatrix)));
        const QRegularExpressionMatch told =
            QRegularExpression(
                QRegularExpression::anchoredPattern(
                    QRegularExpression::escape(QString::fromUtf8("Text v poli \"%1\" sa ").arg(QString::fromUtf8(caption))
                                               + where)
                    + QString::fromUtf8("(\\d+)\\)\\. Vytlačiť sa dá najviac (\\d+) z jeho %1 znakov\\. ").arg(text.size())
                    + (*document ? QRegularExpression::escape(QString::fromUtf8(
                                       "Vystavené faktúry si tento údaj ponechávajú aj pre svoje doklady. "))
                                 : QString())
                    + QString::fromUtf8("Skráťte ho, prosím\\.")))
                .match(shown);
        EXPECT_TRUE(told.hasMatch()) << shown.toStdString();
        if (!told.hasMatch())
            return -1;
        EXPECT_EQ(lastFlags(), 48);
        EXPECT_GT(told.captured(1).toInt(), 0);
        EXPECT_EQ(w.focusWidget(), &typed);
        const int fits = told.captured(2).toInt();
        EXPECT_GT(fits, 0);
        const test::WholeWordCut expected =
            test::ExpectedWholeWordCut(text, [&](const QString &start) { return printsWhole(w, column, start); });
        EXPECT_EQ((test::WholeWordCut{fits, typed.selectionStart()}), expected) << text.toStdString();
        EXPECT_EQ(typed.selectedText(), text.mid(fits));
        EXPECT_EQ(storedFirm(), firmBefore);
        EXPECT_TRUE(w.lbUzivatelia->findItems(user, Qt::MatchExactly).isEmpty());
        return fits;
    }
    // Types a new user and saves it: the one box is the success message.
    void expectAdded(TfUzivatelia &w, const QString &user, int number)
    {
        typeUser(w, user, QStringLiteral("login%1").arg(number), "heslo");
        const std::size_t before = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);
        w.bitAddUser->click();
        EXPECT_EQ(m_boxes.boxes().size() - before, 1u);
        EXPECT_EQ(lastBox(), QString::fromUtf8("Užívateľ \"%1\" bol úspešne pridaný. Nastavte, prosím, tomuto "
                                               "užívateľovi práva.")
                                 .arg(user));
        EXPECT_EQ(w.lbUzivatelia->findItems(user, Qt::MatchExactly).size(), 1);
    }
    static const char *layoutName(bool dotMatrix)
    {
        return dotMatrix ? "zostavou pre ihličkovú tlačiareň" : "stránkovou zostavou";
    }
    static QString storedFirm()
    {
        return value("SELECT nazov || '|' || ulica || '|' || psc || '|' || mesto || '|' || stat FROM firma "
                     "WHERE existuje = 1");
    }
    static QLineEdit &field(TfUzivatelia &w, const char *name)
    {
        auto *found = w.findChild<QLineEdit *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no field ") + name);
        return *found;
    }
    static void select(TfUzivatelia &w, const QString &name)
    {
        const auto found = w.lbUzivatelia->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        w.lbUzivatelia->setCurrentItem(found.first());
    }
    static void typeUser(TfUzivatelia &w, const QString &name, const QString &login,
                         const QString &password = QString())
    {
        w.eMeno->setText(name);
        w.eLogin->setText(login);
        w.ePassword1->setText(password);
        w.ePassword2->setText(password);
    }
    QString lastBox() const
    {
        const auto boxes = m_boxes.boxes();
        return boxes.empty() ? QString() : boxes.back().text;
    }
    int lastFlags() const
    {
        const auto boxes = m_boxes.boxes();
        return boxes.empty() ? -1 : boxes.back().flags;
    }
    // A picture file of that size in the temporary folder.
    QString picture(const QString &name, int width, int height, const char *format)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_folders.path() + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
};

TEST_F(UsersWindowTest, OpensMaximisedWithAdminsCompanyAndClosesBackToStartMenu)
{
    start();
    sql("UPDATE firma SET nazov = 'Tamrex s.r.o.', ico = '123' WHERE id = 1");
    TfUzivatelia &w = open();
    EXPECT_EQ(w.windowTitle(), services::MessageText(105));
    EXPECT_TRUE(w.parentWidget()->isMaximized());
    EXPECT_EQ(m_main->startMenu(), nullptr);
    EXPECT_EQ(w.lbUzivatelia->count(), 1);
    EXPECT_EQ(db::AdminUserName, "Eva Adminová");
    EXPECT_EQ(w.eNazov->text(), "Tamrex s.r.o.");
    EXPECT_EQ(w.eICO->text(), "123");
    EXPECT_EQ(w.eMeno->text(), "");
    EXPECT_EQ(w.eLogin->text(), "");
    EXPECT_TRUE(w.gbFirma->isEnabled());
    // Opening it again while it is open does nothing.
    m_main->menuItem("menuSpravaUzivatelov")->trigger();
    EXPECT_EQ(m_main->findChildren<TfUzivatelia *>().size(), 1);

    w.btnBack->click();
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_main->findChild<TfUzivatelia *>("fUzivatelia"), nullptr);
    EXPECT_NE(m_main->startMenu(), nullptr);

    // Esc closes it too.
    TfUzivatelia &again = open();
    QTest::keyClick(again.eMeno, Qt::Key_Escape);
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_main->findChild<TfUzivatelia *>("fUzivatelia"), nullptr);
    EXPECT_NE(m_main->startMenu(), nullptr);
}

TEST_F(UsersWindowTest, AnotherWorkingWindowReplacesItWithoutAStartMenuBeside)
{
    open();
    m_main->menuItem("menuSpravaOdberatelov")->trigger();
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_main->findChild<TfUzivatelia *>("fUzivatelia"), nullptr);
    EXPECT_EQ(m_main->startMenu(), nullptr);
    EXPECT_TRUE(services::IsMdiChildOpen("fOdberatelia"));
}

TEST_F(UsersWindowTest, AddingANewUserReportsText144AndClearsTheFields)
{
    TfUzivatelia &w = open();
    typeUser(w, "Jozef Nový", "jozef", "heslo");
    w.eMobil->setText("0905 111 222");
    w.mInternaPoznamka->setPlainText("prvý riadok\n\n");
    m_boxes.answerBox(platform::kIdOk);
    w.bitAddUser->click();
    EXPECT_EQ(lastBox(), QString::fromUtf8("Užívateľ \"Jozef Nový\" bol úspešne pridaný. Nastavte, prosím, tomuto užívateľovi práva."));
    EXPECT_EQ(lastFlags(), 64);
    EXPECT_EQ(w.lbUzivatelia->findItems("Jozef Nový", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(w.eMeno->text(), "");
    EXPECT_EQ(w.ePassword1->text(), "");
    // A user added next to the administrator starts without rights; the
    // note is stored without its trailing empty lines.
    EXPECT_EQ(value("SELECT admin || pravo_menitfaktury FROM uzivatelia WHERE username = 'jozef'"), "00");
    EXPECT_EQ(value("SELECT interna_poznamka FROM uzivatelia WHERE username = 'jozef'"), "prvý riadok");
    EXPECT_EQ(value("SELECT telefon FROM uzivatelia WHERE username = 'jozef'"), "0905 111 222");
}

// The firm's and the user's texts print on every bill the firm issues,
// with the layout of the printer it uses: one the bill layout in use
// cannot show is refused where it is typed, naming that layout and the
// field by the caption the user sees, telling the start the documents
// print up to its last whole word (an address of one word that does not
// fit: the room there is), with the focus in the field, the rest
// selected and nothing stored; that start is taken, and prints whole.
// What only the other layout cuts is saved at once.
TEST_F(UsersWindowTest, FirmAndUserTextsAreHeldToTheBillLayoutInUse)
{
    // The field's 200 characters: more than either bill holds.
    const QString name = QString::fromUtf8(
        "Podlahy Kováč s.r.o. - predaj, pokládka a renovácia drevených podláh, prevádzka Senec, Šamorínska 12, "
        "sklad a vzorková predajňa Pezinok, Myslenická cesta 33, výdajné miesto Trnava, Bratislavská 110/AB");
    const QString street = QString::fromUtf8("Bratislavská cesta 1234/56, areál Agropark B2");
    // Three rows of the dot-matrix bill's half page, which gives a street
    // two: a street of 45 characters prints there whole now.
    const QString premises =
        QString::fromUtf8("Bratislavská cesta 1234/56, areál Agropark B2, administratívna budova Západ");
    const QString country = QString::fromUtf8("Spojené kráľovstvo Veľkej Británie a Severného Írska");
    const char *const inFirm = "SELECT %1 FROM firma WHERE existuje = 1";
    const char *const ofUser = "SELECT %1 FROM uzivatelia WHERE username = 'login%2'";
    // Refused with that layout in use naming the bill, or another report
    // that prints less of it; nullptr: taken.
    const char *const bill = "";
    const char *const list = "Zoznam faktúr";
    const struct {
        const char *field, *column, *caption;
        QString text;
        const char *stored, *storedColumn;
        const char *page, *dotMatrix;
    } cases[] = {
        {"eNazov", "firma_nazov", "Názov", name, inFirm, "nazov", bill, list},
        {"eUlica", "firma_ulica", "Ulica", premises, inFirm, "ulica", bill, bill},
        {"eUlica", "firma_ulica", "Ulica", QStringList(4, street).join(QStringLiteral(", ")), inFirm, "ulica", bill, bill},
        {"eStat", "firma_stat", "Štát", country, inFirm, "stat", nullptr, bill},
        {"eStat", "firma_stat", "Štát", QStringList(4, country).join(QStringLiteral(" / ")), inFirm, "stat", bill, bill},
        {"eUlica", "firma_ulica", "Ulica",
         QString::fromUtf8("Priemyselný park Východ, areál bývalých Východoslovenských železiarní 5"), inFirm, "ulica",
         bill, nullptr},
        {"eUlica", "firma_ulica", "Ulica",
         QString::fromUtf8("Priemyselný park Východ, areál bývalých Východoslovenských strojární, hala 4"), inFirm,
         "ulica", bill, nullptr},
        {"eMesto", "firma_mesto", "Mesto",
         QString::fromUtf8("Bratislava - mestská časť Ružinov, Prievoz, priemyselný areál Slovnaft, brána 3"), inFirm,
         "mesto", bill, bill},
        {"eMail", "email", "E-mail", QString::fromUtf8("fakturacia.banska-bystrica@podlahy-kovac.sk"), ofUser, "email",
         nullptr, bill},
        {"eMobil", "telefon", "Telefón / mobil", QString::fromUtf8("+421 905 123 456, +421 2 4445 6677 (ústredňa)"),
         ofUser, "telefon", nullptr, bill},
        {"eFax", "fax", "Fax", QString::fromUtf8("+421 2 4445 6678, +421 2 4445 6679 (sklad)"), ofUser, "fax", nullptr,
         bill},
        {"ePodpisText", "uzivatel_textpodpis", "Text v podpise",
         QString::fromUtf8("Ing. Eva Adminová, PhD., konateľka a výkonná riaditeľka"), ofUser, "text_podpis", nullptr,
         bill},
    };
    ASSERT_EQ(name.size(), 200);
    int added = 0;
    for (const auto &c : cases) {
        for (const bool dotMatrix : {false, true}) {
            SCOPED_TRACE(c.text.toStdString() + (dotMatrix ? ", dot-matrix" : ", page"));
            TfUzivatelia &w = openWithShortFirmTexts(dotMatrix);
            QLineEdit &typed = field(w, c.field);
            typed.setText(c.text);
            ASSERT_EQ(typed.text(), c.text);
            const QString user = QStringLiteral("Používateľ %1").arg(++added);
            const QString stored = QString::fromLatin1(c.stored)
                                       .replace(QLatin1String("%1"), QLatin1String(c.storedColumn))
                                       .replace(QLatin1String("%2"), QString::number(added));
            QString taken = c.text;
            if (const char *document = dotMatrix ? c.dotMatrix : c.page) {
                const int fits =
                    expectRefused(w, typed, QString::fromLatin1(c.column), c.caption, document, user, added);
                ASSERT_GT(fits, 0);
                ASSERT_LT(fits, c.text.size());
                taken = c.text.left(fits);
                typed.setText(taken);
            }
            expectAdded(w, user, added);
            EXPECT_EQ(value(stored), taken);
            EXPECT_TRUE(printsWhole(w, QString::fromLatin1(c.column), taken));
        }
    }
}

// A signature text of 30 characters fills the dot-matrix bill's two rows
// for it ("Ing. Mária Kováčová," and "konateľka"): with that layout in
// use the window stores it, and the user is added as any other.
TEST_F(UsersWindowTest, ASignatureTextOfTwoDotMatrixRowsIsTaken)
{
    const QString signature = QString::fromUtf8("Ing. Mária Kováčová, konateľka");
    ASSERT_EQ(signature.size(), 30);
    TfUzivatelia &w = openWithShortFirmTexts(true);
    typeUser(w, QString::fromUtf8("Mária Kováčová"), "maria", "heslo");
    w.ePodpisText->setText(signature);
    m_boxes.answerBox(platform::kIdOk);
    w.bitAddUser->click();
    EXPECT_EQ(lastBox(), QString::fromUtf8("Užívateľ \"Mária Kováčová\" bol úspešne pridaný. Nastavte, prosím, tomuto "
                                           "užívateľovi práva."));
    EXPECT_EQ(value("SELECT text_podpis FROM uzivatelia WHERE username = 'maria'"), signature);
}

// The user's name prints on every receipt of the bills the user issues
// and in the lists' filters, the firm on every document: the window
// refuses a text any of them cannot print whole, naming the document
// that prints the least of it and the start it prints up to its last
// whole word. A shared row is measured with both its texts, and the
// long one named (a PSČ beside its town). That start is taken; one word
// more is not.
TEST_F(UsersWindowTest, TextsAnyDocumentCannotPrintWholeAreRefusedNamingIt)
{
    const struct {
        const char *field, *caption, *text;
        const char *document;  // as the refusal names it
    } cases[] = {
        // The tester's: a name of 64 characters, which the receipts cut.
        {"eMeno", "Meno", "Mgr. Katarína Kováčová-Šťastná, vedúca oddelenia fakturácie SR 1",
         "na zostavu \"Príjmový doklad\""},
        // Beside the town "Považská Bystrica": the PSČ is named.
        {"ePSC", "PSČ", "017 01 Považská Bystrica 1, P.O.BOX 123, pobočka Lány", nullptr},
    };
    ASSERT_EQ(QString::fromUtf8(cases[0].text).size(), 64);
    ASSERT_EQ(QString::fromUtf8(cases[1].text).size(), 53);
    int added = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        TfUzivatelia &w = openWithShortFirmTexts(false);
        w.eMesto->setText(QString::fromUtf8("Považská Bystrica"));
        QLineEdit &typed = field(w, c.field);
        const QString text = QString::fromUtf8(c.text);
        const QString user = c.field == std::string("eMeno") ? QString() : QStringLiteral("Používateľ %1").arg(added);
        const auto save = [&](const QString &typedText) {
            if (!user.isEmpty())
                typeUser(w, user, QStringLiteral("login%1").arg(added), "heslo");
            else
                typeUser(w, QString(), QStringLiteral("login%1").arg(added), "heslo");
            typed.setText(typedText);
            m_boxes.answerBox(platform::kIdOk);
            w.bitAddUser->click();
            return lastBox();
        };
        const QString shown = save(text);
        const QString start = QString::fromUtf8("Text v poli \"%1\" sa ").arg(QString::fromUtf8(c.caption));
        EXPECT_TRUE(shown.startsWith(start + (c.document ? QString::fromUtf8(c.document) : QString())))
            << shown.toStdString();
        const int fits = test::ToldFigure(shown, text.size());
        ASSERT_GT(fits, 0) << shown.toStdString();
        EXPECT_EQ(lastFlags(), 48);
        EXPECT_EQ(w.focusWidget(), &typed);
        EXPECT_EQ(typed.selectedText(), text.mid(fits));
        EXPECT_TRUE(w.lbUzivatelia->findItems(w.eMeno->text(), Qt::MatchExactly).isEmpty());
        int more = fits;
        while (more < text.size() && (text.at(more).isSpace() || test::IsCutSeparator(text.at(more))))
            ++more;
        while (more < text.size() && !text.at(more).isSpace())
            ++more;
        EXPECT_TRUE(save(text.left(more)).startsWith(start));
        // The start told is taken.
        save(text.left(fits));
        const QString saved = user.isEmpty() ? text.left(fits) : user;
        EXPECT_EQ(w.lbUzivatelia->findItems(saved, Qt::MatchExactly).size(), 1) << lastBox().toStdString();
        ++added;
    }
}

// An e-mail only the dot-matrix bill cuts: with the page layout in use
// it is saved at once; with the dot-matrix one the refusal is UI text
// 673 naming that layout, and says nothing of other layouts or of the
// bills issued before.
TEST_F(UsersWindowTest, AnEmailOnlyTheDotMatrixBillCutsIsRefusedOnlyWhileThatBillIsInUse)
{
    const QString email = QString::fromUtf8("fakturacia.banska-bystrica@podlahy-kovac.sk");
    TfUzivatelia &w = openWithShortFirmTexts(false);
    w.eMail->setText(email);
    expectAdded(w, QString::fromUtf8("Mária Kováčová"), 1);
    EXPECT_EQ(value("SELECT email FROM uzivatelia WHERE username = 'login1'"), email);

    services::WriteSettingBool("Faktura", "DotMatrix", true);
    w.eMail->setText(email);
    const QString shown = addRefusedUser(w, QString::fromUtf8("Ján Kováč"), 2);
    const QRegularExpressionMatch figures =
        QRegularExpression(QString::fromUtf8("riadkov na faktúre: (\\d+)\\). Vytlačiť sa dá najviac (\\d+) z")).match(shown);
    ASSERT_TRUE(figures.hasMatch()) << shown.toStdString();
    EXPECT_EQ(shown, QString::fromUtf8("Text v poli \"E-mail\" sa na faktúru tlačenú zostavou pre ihličkovú tlačiareň "
                                       "nevojde celý (počet riadkov na faktúre: %1). Vytlačiť sa dá najviac %2 z jeho "
                                       "%3 znakov. Skráťte ho, prosím.")
                         .arg(figures.captured(1), figures.captured(2))
                         .arg(email.size()));
    EXPECT_EQ(value("SELECT COUNT(*) FROM uzivatelia WHERE username = 'login2'"), "0");
}

// An e-mail of one word longer than its room on the bill in use: not
// even its first word prints whole, so the refusal cuts inside it, at
// the room there is, and tells that figure; the selection starts there,
// not at the field's start, so Delete leaves just what prints, which is
// taken and prints whole on every document.
TEST_F(UsersWindowTest, AFirstWordLongerThanItsRoomIsCutAtTheFigureTold)
{
    const QString email = QString::fromUtf8("fakturacia.banska-bystrica@podlahy-kovac.sk, ucto@pkovac.sk");
    const int firstWord = int(email.indexOf(QLatin1Char(' ')));
    TfUzivatelia &w = openWithShortFirmTexts(true);
    w.show();
    // Not even the first word prints whole on the dot-matrix bill.
    ASSERT_FALSE(printsWhole(w, QStringLiteral("email"), email.left(firstWord)));
    w.eMail->setText(email);
    const QString shown = addRefusedUser(w, QString::fromUtf8("Mária Kováčová"), 1);
    const int fits = test::ToldFigure(shown, email.size());
    ASSERT_GT(fits, 0) << shown.toStdString();
    EXPECT_LT(fits, firstWord) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Text v poli \"E-mail\" sa na faktúru tlačenú zostavou pre ihličkovú "
                                                   "tlačiareň nevojde celý")))
        << shown.toStdString();
    // The room there is, less a separator it would end with.
    EXPECT_EQ((test::WholeWordCut{fits, w.eMail->selectionStart()}),
              test::ExpectedWholeWordCut(email, [&](const QString &start) {
                  return printsWhole(w, QStringLiteral("email"), start);
              }));
    EXPECT_FALSE(printsWhole(w, QStringLiteral("email"), email.left(fits + 1)));
    EXPECT_EQ(w.focusWidget(), w.eMail);
    EXPECT_EQ(w.eMail->selectionStart(), fits);
    EXPECT_EQ(w.eMail->selectedText(), email.mid(fits));
    QTest::keyClick(w.eMail, Qt::Key_Delete);
    EXPECT_EQ(w.eMail->text(), email.left(fits));
    EXPECT_TRUE(printsWhole(w, QStringLiteral("email"), w.eMail->text()));
    expectAdded(w, QString::fromUtf8("Mária Kováčová"), 1);
    EXPECT_EQ(value("SELECT email FROM uzivatelia WHERE username = 'login1'"), email.left(fits));
    w.hide();
}

// Several of the firm's and the user's texts too long at once are named
// in one warning: UI text 761 first, then each, with figures that hold
// together (the PSČ and the town share a row, each measured beside the
// other at the length it will have), each the most the other's allows.
// The first field takes the focus with its part to shorten selected;
// shortened as told, both are taken at once.
TEST_F(UsersWindowTest, SeveralTextsTooLongAreNamedAtOnceWithFiguresThatHoldTogether)
{
    const QString postcode = QString::fromUtf8("017 01, P.O.BOX 12, pobočka Považská Bystrica 1, Centrum, Námestie "
                                               "Slobody 1234/56, vchod B");
    const QString town = QString::fromUtf8("Nitra, miestna časť Dolné Lužany pri Nitre, okres Nitra, Nitriansky "
                                           "samosprávny kraj, Slovenská republika");
    TfUzivatelia &w = openWithShortFirmTexts(false);
    w.ePSC->setText(postcode);
    w.eMesto->setText(town);
    const QString firmBefore = storedFirm();
    const QString shown = addRefusedUser(w, QString::fromUtf8("Mária Kováčová"), 1);
    const QStringList parts = shown.split(QStringLiteral("\n\n"));
    ASSERT_EQ(parts.size(), 3) << shown.toStdString();
    EXPECT_EQ(parts.at(0), services::MessageText(761));
    EXPECT_TRUE(parts.at(1).startsWith(QString::fromUtf8("Text v poli \"PSČ\" sa "))) << parts.at(1).toStdString();
    EXPECT_TRUE(parts.at(2).startsWith(QString::fromUtf8("Text v poli \"Mesto\" sa "))) << parts.at(2).toStdString();
    const int postcodeFits = test::ToldFigure(parts.at(1), postcode.size());
    const int townFits = test::ToldFigure(parts.at(2), town.size());
    ASSERT_GT(postcodeFits, 0) << parts.at(1).toStdString();
    ASSERT_GT(townFits, 0) << parts.at(2).toStdString();
    EXPECT_LT(postcodeFits, postcode.size());
    EXPECT_LT(townFits, town.size());
    EXPECT_EQ(lastFlags(), 48);
    EXPECT_EQ(w.focusWidget(), w.ePSC);
    EXPECT_EQ(w.ePSC->selectedText(), postcode.mid(postcodeFits));
    EXPECT_EQ(storedFirm(), firmBefore);
    // The PSČ shortened alone: the town is refused still.
    w.ePSC->setText(postcode.left(postcodeFits));
    const QString again = addRefusedUser(w, QString::fromUtf8("Mária Kováčová"), 1);
    EXPECT_TRUE(again.contains(QString::fromUtf8("Text v poli \"Mesto\" sa "))) << again.toStdString();
    EXPECT_TRUE(w.lbUzivatelia->findItems(QString::fromUtf8("Mária Kováčová"), Qt::MatchExactly).isEmpty());
    // Each figure is the most the other's allows: one word more of either
    // is refused.
    const auto oneWordMore = [](const QString &text, int fits) {
        int more = fits;
        while (more < text.size() && (text.at(more).isSpace() || test::IsCutSeparator(text.at(more))))
            ++more;
        while (more < text.size() && !text.at(more).isSpace())
            ++more;
        return text.left(more);
    };
    const struct {
        QString postcode, town;
    } longer[] = {{oneWordMore(postcode, postcodeFits), town.left(townFits)},
                  {postcode.left(postcodeFits), oneWordMore(town, townFits)}};
    for (const auto &l : longer) {
        SCOPED_TRACE(l.postcode.toStdString() + ", " + l.town.toStdString());
        w.ePSC->setText(l.postcode);
        w.eMesto->setText(l.town);
        const QString told = addRefusedUser(w, QString::fromUtf8("Mária Kováčová"), 1);
        EXPECT_TRUE(told.contains(QString::fromUtf8("Text v poli"))) << told.toStdString();
    }
    // Both shortened as told: taken at once.
    w.ePSC->setText(postcode.left(postcodeFits));
    w.eMesto->setText(town.left(townFits));
    expectAdded(w, QString::fromUtf8("Mária Kováčová"), 1);
    EXPECT_EQ(value("SELECT psc || '|' || mesto FROM firma WHERE existuje = 1"),
              postcode.left(postcodeFits) + QLatin1Char('|') + town.left(townFits));
}

// A user who may not add or change users is told so at once: no text of
// the window is measured first, though one is too long for the bills.
TEST_F(UsersWindowTest, AUserWithoutTheRightIsToldSoBeforeAnyTextIsMeasured)
{
    // The signature text below is too long for the dot-matrix bill.
    services::WriteSettingBool("Faktura", "DotMatrix", true);
    start();
    addPlainUser("Jozef", "jozef");
    addPlainUser("Anna", "anna");
    db::SetCurrentUser("jozef");
    TfUzivatelia &w = open();
    typeUser(w, "Peter", "peter", "heslo");
    const QString signature = QString::fromUtf8("Ing. Eva Adminová, PhD., konateľka a výkonná riaditeľka");
    ASSERT_FALSE(
        app::HeldTextCuts({{"uzivatel_textpodpis", signature}}, {"uzivatel_textpodpis"}, app::BillLayoutInUse()).isEmpty());
    w.ePodpisText->setText(signature);
    const std::size_t before = m_boxes.boxes().size();
    m_boxes.answerBox(platform::kIdOk);
    w.bitAddUser->click();
    ASSERT_EQ(m_boxes.boxes().size() - before, 1u);
    EXPECT_EQ(lastBox(), QString::fromUtf8("Nemáte právo pridávať ani meniť užívateľov!"));
    EXPECT_EQ(w.ePodpisText->text(), signature);
    EXPECT_FALSE(w.ePodpisText->hasSelectedText());
    EXPECT_EQ(value("SELECT COUNT(*) FROM uzivatelia WHERE username = 'peter'"), "0");
}

TEST_F(UsersWindowTest, ResavingAnExistingUserAsksTwiceAndReportsText145)
{
    start();
    addPlainUser("Jozef", "jozef");
    TfUzivatelia &w = open();
    select(w, "Jozef");
    w.lbUzivatelia->itemClicked(w.lbUzivatelia->currentItem());
    EXPECT_EQ(w.eLogin->text(), "jozef");
    w.eMail->setText("jozef@example.com");
    m_boxes.answerBox(platform::kIdYes);  // 111 overwrite
    m_boxes.answerBox(platform::kIdYes);  // 113 rights to default
    m_boxes.answerBox(platform::kIdOk);
    w.bitAddUser->click();
    ASSERT_EQ(m_boxes.boxes().size(), 3u);
    EXPECT_EQ(m_boxes.boxes()[0].text, services::MessageText(111));
    EXPECT_EQ(m_boxes.boxes()[1].text, services::MessageText(113));
    EXPECT_EQ(lastBox(), QString::fromUtf8("Užívateľ \"Jozef\" bol úspešne zmenený. Nastavte, prosím, tomuto užívateľovi práva."));
    EXPECT_EQ(value("SELECT email FROM uzivatelia WHERE uzivatel = 'Jozef' AND existuje = 1"), "jozef@example.com");
}

TEST_F(UsersWindowTest, RequiredFieldsAreRefusedWithTheirTextAndFocus)
{
    struct Case {
        const char *name;
        const char *company;
        const char *user;
        const char *login;
        const char *password2;
        int text;
        const char *focus;
    };
    const Case cases[] = {
        {"company name", "", "Jozef", "jozef", "", 107, "eNazov"},
        {"user name", "Firma", "", "jozef", "", 108, "eMeno"},
        {"login", "Firma", "Jozef", "", "", 109, "eLogin"},
        {"demo login", "Firma", "Jozef", "demo", "", 178, "eMeno"},
        {"password check", "Firma", "Jozef", "jozef", "iné", 110, "ePassword1"},
    };
    TfUzivatelia &w = open();
    m_main->show();
    QApplication::setActiveWindow(m_main.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.eNazov->setText(c.company);
        w.eMeno->setText(c.user);
        w.eLogin->setText(c.login);
        w.ePassword1->clear();
        w.ePassword2->setText(c.password2);
        m_boxes.answerBox(platform::kIdOk);
        w.bitAddUser->click();
        EXPECT_EQ(lastBox(), services::MessageText(c.text));
        EXPECT_EQ(lastFlags(), 48);
        ASSERT_NE(w.focusWidget(), nullptr);
        EXPECT_EQ(w.focusWidget()->objectName(), c.focus);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM uzivatelia"), "1");
}

TEST_F(UsersWindowTest, DeleteRefusesWithoutSelectionAndForTheAdministrator)
{
    TfUzivatelia &w = open();
    w.lbUzivatelia->clearSelection();
    w.lbUzivatelia->setCurrentRow(-1);
    m_boxes.answerBox(platform::kIdOk);
    w.bitDeleteUser->click();
    EXPECT_EQ(lastBox(), services::MessageText(117));
    select(w, "Eva Adminová");
    m_boxes.answerBox(platform::kIdOk);
    w.bitDeleteUser->click();
    EXPECT_EQ(lastBox(), services::MessageText(125));
    m_boxes.answerBox(platform::kIdOk);
    w.bitSetRights->click();
    EXPECT_EQ(lastBox(), services::MessageText(118));
    EXPECT_EQ(value("SELECT COUNT(*) FROM uzivatelia WHERE existuje = 1"), "1");
}

TEST_F(UsersWindowTest, DeletingAUserAsksConfirmsAndStepsTheSelection)
{
    start();
    addPlainUser("Anna", "anna");
    addPlainUser("Zuzana", "zuzana");
    TfUzivatelia &w = open();
    select(w, "Zuzana");
    m_boxes.answerBox(platform::kIdNo);
    w.bitDeleteUser->click();
    EXPECT_EQ(w.lbUzivatelia->count(), 3);
    EXPECT_EQ(w.lbUzivatelia->currentItem()->text(), "Zuzana");

    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    w.bitDeleteUser->click();
    EXPECT_EQ(lastBox(), "\"Zuzana\" " + services::MessageText(126) + ".");
    EXPECT_EQ(lastFlags(), 64);
    EXPECT_EQ(w.lbUzivatelia->count(), 2);
    // The last entry went: the one before it is selected.
    EXPECT_EQ(w.lbUzivatelia->currentRow(), 0);
    EXPECT_FALSE(db::UserNameExists("Zuzana"));
}

TEST_F(UsersWindowTest, UserWithoutRightsIsRefusedDeleteRightsAdminAndAccounts)
{
    start();
    addPlainUser("Jozef", "jozef");
    addPlainUser("Anna", "anna");
    db::SetCurrentUser("jozef");
    TfUzivatelia &w = open();
    select(w, "Anna");
    const struct {
        QPushButton *button;
        int text;
    } cases[] = {{w.bitDeleteUser, 124}, {w.bitSetRights, 119}, {w.bitSetAdmin, 121},
                 {w.bitSpravaUctov, 133}, {w.bitSpravaPoznamok, 133}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        m_boxes.answerBox(platform::kIdOk);
        c.button->click();
        EXPECT_EQ(lastBox(), services::MessageText(c.text));
        EXPECT_EQ(lastFlags(), 48);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM uzivatelia WHERE existuje = 1"), "3");
    // Three users and no settings right: the company block is locked.
    EXPECT_FALSE(w.gbFirma->isEnabled());
    EXPECT_EQ(w.eNazov->palette().color(QPalette::Base), w.gbFirma->palette().color(QPalette::Window));
}

TEST_F(UsersWindowTest, CompanyBlockIsOpenWhileOnlyOneUserExists)
{
    start();
    sql("UPDATE uzivatelia SET pravo_menitnastavenia = 0, admin = 0");
    TfUzivatelia &w = open();
    EXPECT_TRUE(w.gbFirma->isEnabled());
    // No administrator: the company fields are emptied, VAT payer checked.
    EXPECT_EQ(w.eNazov->text(), "");
    EXPECT_TRUE(w.chbPlatca->isChecked());
}

TEST_F(UsersWindowTest, MovingTheSelectionWithTheKeysLoadsTheUser)
{
    start();
    addPlainUser("Jozef", "jozef");
    TfUzivatelia &w = open();
    m_main->show();
    QApplication::setActiveWindow(m_main.get());
    select(w, "Eva Adminová");
    w.lbUzivatelia->setFocus();
    QTest::keyClick(w.lbUzivatelia, Qt::Key_Down);
    EXPECT_EQ(w.lbUzivatelia->currentItem()->text(), "Jozef");
    EXPECT_EQ(w.eLogin->text(), "jozef");
}

TEST_F(UsersWindowTest, SettingRightsStoresTheSevenBoxes)
{
    start();
    addPlainUser("Jozef", "jozef");
    TfUzivatelia &w = open();
    select(w, "Jozef");
    w.chbPravoMenitFaktury->setChecked(true);
    w.chbPravoMenitPolozky->setChecked(true);
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    w.bitSetRights->click();
    EXPECT_EQ(lastBox(), services::MessageText(120) + " \"Jozef\".");
    EXPECT_EQ(value("SELECT pravo_menitfaktury || pravo_mazatfaktury || pravo_menitpolozky FROM uzivatelia "
                    "WHERE username = 'jozef'"),
              "101");
}

TEST_F(UsersWindowTest, AdministratorHandsTheRoleOn)
{
    start();
    addPlainUser("Jozef", "jozef");
    TfUzivatelia &w = open();
    select(w, "Eva Adminová");
    w.bitSetAdmin->click();  // already the admin: nothing, no question
    EXPECT_TRUE(m_boxes.boxes().empty());
    select(w, "Jozef");
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    w.bitSetAdmin->click();
    EXPECT_EQ(lastBox(), services::MessageText(122) + " \"Jozef\".");
    EXPECT_EQ(db::GetAdminUserName(), "Jozef");
    EXPECT_EQ(db::AdminUserName, "Jozef");
}

TEST_F(UsersWindowTest, MainAccountAndNoteAreStoredAndKeptWhenEntered)
{
    start();
    sql("INSERT INTO ucty (nazov, cislo_uctu, je_uzivatelsky, id_odberatel, existuje) VALUES ('Hlavný', '1', 1, NULL, 1)");
    sql("INSERT INTO poznamky (nazov, poznamka, existuje) VALUES ('Pätička', 'Ďakujeme', 1)");
    TfUzivatelia &w = open();
    w.cbHlavnyUcetEnter();
    w.cbHlavnaPoznamkaEnter();
    w.cbHlavnyUcet->setCurrentIndex(0);
    w.cbHlavnaPoznamka->setCurrentIndex(0);
    w.cbHlavnyUcetEnter();  // entering again keeps the choice
    EXPECT_EQ(w.cbHlavnyUcet->currentText(), "Hlavný");
    typeUser(w, "Jozef", "jozef");
    m_boxes.answerBox(platform::kIdOk);
    w.bitAddUser->click();
    select(w, "Jozef");
    w.lbUzivateliaClick();
    EXPECT_EQ(w.cbHlavnyUcet->currentText(), "Hlavný");
    EXPECT_EQ(w.cbHlavnaPoznamka->currentText(), "Pätička");
}

// The notes window adds a note that sorts before the chosen one, then
// removes the chosen one: the list follows the name, never the place.
TEST_F(UsersWindowTest, MainNoteFollowsItsNameThroughTheNotesWindow)
{
    start();
    sql("INSERT INTO poznamky (nazov, poznamka, existuje) VALUES ('Pätička', 'Ďakujeme', 1)");
    TfUzivatelia &w = open();
    w.cbHlavnaPoznamkaEnter();
    w.cbHlavnaPoznamka->setCurrentIndex(w.cbHlavnaPoznamka->findText("Pätička"));
    const struct {
        const char *change;
        const char *shown;  // after the window; none chosen when empty
    } cases[] = {
        {"INSERT INTO poznamky (nazov, poznamka, existuje) VALUES ('Aaa', '', 1)", "Pätička"},
        {"UPDATE poznamky SET existuje = 0 WHERE nazov = 'Pätička'", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        test::onNextModal([&](QWidget &notes) {
            sql(c.change);
            notes.close();
        });
        w.bitSpravaPoznamok->click();
        EXPECT_EQ(w.cbHlavnaPoznamka->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(w.cbHlavnaPoznamka->currentIndex(),
                  *c.shown ? w.cbHlavnaPoznamka->findText(QString::fromUtf8(c.shown)) : -1);
        QStringList listed, names;
        for (int i = 0; i < w.cbHlavnaPoznamka->count(); ++i)
            listed << w.cbHlavnaPoznamka->itemText(i);
        db::FillNoteNameList(names);
        EXPECT_EQ(listed, names) << "the list holds what the notes window left";
    }
}

TEST_F(UsersWindowTest, PicturesFitIn120By70KeepingTheirShape)
{
    TfUzivatelia &w = open();
    const struct {
        int width, height, shownWidth, shownHeight;
    } cases[] = {{240, 100, 120, 50}, {100, 140, 50, 70}, {60, 40, 60, 40}, {300, 70, 120, 28}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.height);
        const QString file = picture(QString("p%1x%2.jpg").arg(c.width).arg(c.height), c.width, c.height, "JPEG");
        w.eLogo->setText(file);
        EXPECT_EQ(w.imgLogo->size(), QSize(c.shownWidth, c.shownHeight));
        EXPECT_FALSE(w.imgLogo->pixmap().isNull());
    }
}

TEST_F(UsersWindowTest, BitmapsByExtensionAndUnreadablePicturesShowThePlaceholder)
{
    TfUzivatelia &w = open();
    w.ePodpisPeciatka->setText(picture("LOGO.BMP", 80, 30, "BMP"));
    EXPECT_EQ(w.imgPodpis->size(), QSize(80, 30));
    // A PNG goes to the JPEG loader, which cannot read it; without the
    // placeholder the picture is empty.
    w.ePodpisPeciatka->setText(picture("podpis.png", 50, 50, "PNG"));
    EXPECT_TRUE(w.imgPodpis->pixmap().isNull());
    ASSERT_TRUE(QDir().mkpath(services::ProgramDir + "Data"));
    picture("no_image.bmp", 33, 22, "BMP");
    ASSERT_TRUE(QFile::rename(m_folders.path() + "no_image.bmp", services::ProgramDir + "Data/no_image.bmp"));
    w.ePodpisPeciatka->setText(m_folders.path() + "missing.jpg");
    EXPECT_EQ(w.imgPodpis->size(), QSize(33, 22));
}

TEST_F(UsersWindowTest, ChosenPictureIsCopiedUnderImagesWhenAsked)
{
    TfUzivatelia &w = open();
    const QString file = picture("firma.jpg", 40, 20, "JPEG");
    m_boxes.answerOpenFile(file);
    m_boxes.answerBox(platform::kIdYes);
    w.bitOpenLogo->click();
    const QString copy = services::DataRoot + "Images/logo_firma.jpg";
    EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(209));
    EXPECT_EQ(w.eLogo->text(), copy);
    EXPECT_TRUE(QFileInfo(copy).isFile());

    m_boxes.answerOpenFile(file);
    m_boxes.answerBox(platform::kIdNo);
    w.bitOpenPodpis->click();
    EXPECT_EQ(w.ePodpisPeciatka->text(), file);
    EXPECT_FALSE(QFileInfo(services::DataRoot + "Images/p_firma.jpg").exists());

    m_boxes.answerOpenFile(std::nullopt);  // cancelled: nothing
    w.bitOpenPodpis->click();
    EXPECT_EQ(w.ePodpisPeciatka->text(), file);
}

TEST_F(UsersWindowTest, FailedPictureCopyKeepsTheChosenPath)
{
    TfUzivatelia &w = open();
    // A file where the Images folder belongs: nothing can be copied there.
    QFile blocker(services::DataRoot + "Images");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = picture("razitko.jpg", 40, 20, "JPEG");
    m_boxes.answerOpenFile(file);
    m_boxes.answerBox(platform::kIdYes);
    w.bitOpenPodpis->click();
    EXPECT_EQ(w.ePodpisPeciatka->text(), file);
    EXPECT_FALSE(w.imgPodpis->pixmap().isNull());
}

TEST_F(UsersWindowTest, EnterAndArrowsMoveOnAndCtrlEnterBreaksTheNoteLine)
{
    TfUzivatelia &w = open();
    m_main->show();
    QApplication::setActiveWindow(m_main.get());
    w.eMeno->setFocus();
    QTest::keyClick(w.eMeno, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.eMobil);
    QTest::keyClick(w.eMobil, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.eFax);
    QTest::keyClick(w.eFax, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w.eMobil);

    w.mInternaPoznamka->setFocus();
    QTest::keyClicks(w.mInternaPoznamka, "a");
    QTest::keyClick(w.mInternaPoznamka, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(w.mInternaPoznamka, "b");
    EXPECT_EQ(w.mInternaPoznamka->toPlainText(), "a\nb");
    QTest::keyClick(w.mInternaPoznamka, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w.mInternaPoznamka);
    EXPECT_EQ(w.mInternaPoznamka->toPlainText(), "a\nb");
}

} // namespace

namespace {

// The combos were refilled on every focus-in, also the one of their own
// drop-down closing, which arrives before the combo takes the entry
// clicked: the refill reset the list under it and the choice was lost.
// Only a real entry (Tab, a click) refills.
TEST_F(UsersWindowTest, ComboChoiceMadeWithTheMouseIsKept)
{
    start();
    auto addAccount = [](const char *name) {
        sql(QString("INSERT INTO ucty (nazov, cislo_uctu, je_uzivatelsky, id_odberatel, existuje) "
                    "VALUES ('%1', '1', 1, NULL, 1)").arg(name));
    };
    addAccount("Prvý");
    addAccount("Druhý");
    TfUzivatelia &w = open();
    w.cbHlavnyUcetEnter();
    w.cbHlavnyUcet->setCurrentIndex(1);
    addAccount("Tretí");
    struct Case { Qt::FocusReason reason; int count; };
    const Case cases[] = {{Qt::PopupFocusReason, 2}, {Qt::ActiveWindowFocusReason, 2}, {Qt::TabFocusReason, 3}};
    for (const Case &c : cases) {
        QFocusEvent in(QEvent::FocusIn, c.reason);
        QCoreApplication::sendEvent(w.cbHlavnyUcet, &in);
        EXPECT_EQ(w.cbHlavnyUcet->count(), c.count) << c.reason;
        EXPECT_EQ(w.cbHlavnyUcet->currentIndex(), 1) << c.reason;
    }
}

} // namespace

namespace {

// The walk a new user takes: the administrator gets a password, the window
// is opened again, only the company logo changes and is saved. Saving
// without typing a password used to empty it, so the next start let
// everybody in without a login.
TEST_F(UsersWindowTest, PasswordIsStillRequiredAfterChangingOnlyTheLogo)
{
    start();
    {
        TfUzivatelia &w = open();
        select(w, "Eva Adminová");
        w.lbUzivatelia->itemClicked(w.lbUzivatelia->currentItem());
        w.ePassword1->setText("tajne");
        w.ePassword2->setText("tajne");
        m_boxes.answerBox(platform::kIdYes);
        m_boxes.answerBox(platform::kIdYes);
        m_boxes.answerBox(platform::kIdOk);
        w.bitAddUser->click();
        w.btnBack->click();
        QCoreApplication::processEvents();
    }
    {
        TfUzivatelia &w = open();
        select(w, "Eva Adminová");
        w.lbUzivatelia->itemClicked(w.lbUzivatelia->currentItem());
        EXPECT_EQ(w.ePassword1->text(), "");
        w.eLogo->setText(picture("logo.png", 40, 20, "PNG"));
        m_boxes.answerBox(platform::kIdYes);
        m_boxes.answerBox(platform::kIdYes);
        m_boxes.answerBox(platform::kIdOk);
        w.bitAddUser->click();
        w.btnBack->click();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(value("SELECT obr_logo <> '' FROM firma WHERE existuje = 1"), "1");
    m_main.reset();
    db::CloseDatabase();

    // The next start asks for the login: Eva has a password.
    QString modalShown;
    test::onNextModal([&modalShown](QWidget &modal) {
        modalShown = modal.objectName();
        modal.close();
    });
    const QString programDir = services::ProgramDir;
    m_main = std::make_unique<app::TfMain>(QStringList{"bralvo", "vybranaDB"});
    services::ProgramDir = programDir;
    m_main->StartupSequenceRun();
    EXPECT_EQ(modalShown, "fLogin");
    EXPECT_EQ(value("SELECT password FROM uzivatelia WHERE username = 'eva' AND existuje = 1"),
              services::TextDigestHex("tajne"));
}

} // namespace
