// The users and firm window driven offscreen: opening and closing, adding
// and re-saving users with the required fields, deleting, rights and the
// admin role with their refusals, the locked company block, pictures and
// the keys of the fields.
#include "app/documentfields.h"
#include "app/printedboxes.h"
#include "app/reportlayouts.h"
#include "app/tfmain.h"
#include "app/tfmenu.h"
#include "app/tfuzivatelia.h"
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
    // Whether both bill layouts print the text of the field whole, as
    // the bills print it by its bracketed name (with the window's
    // postcode beside the city).
    static bool printsOnBothLayouts(TfUzivatelia &w, const char *name, const QString &text)
    {
        const QHash<QString, QString> row{{QString::fromLatin1(name).mid(3), text},
                                          {QStringLiteral("firma_psc"), w.ePSC->text()}};
        for (const bool dotMatrix : {false, true}) {
            report::TrpReport layout;
            app::LoadReportLayout(layout, app::BillLayoutFile(dotMatrix));
            for (const app::StoredOverflow &cut : app::FirmTextOverflows(layout, row))
                if (cut.name == QLatin1String(name))
                    return false;
        }
        return true;
    }
    // The refusal's cut (what the message tells, the selection's start)
    // against the one measured between whole words.
    static void expectWholeWordCut(TfUzivatelia &w, const char *name, QLineEdit &typed, int told)
    {
        const QString text = typed.text();
        const test::WholeWordCut expected =
            test::ExpectedWholeWordCut(text, [&](const QString &start) { return printsOnBothLayouts(w, name, start); });
        EXPECT_EQ((test::WholeWordCut{told, typed.selectionStart()}), expected) << text.toStdString();
        EXPECT_EQ(typed.selectedText(), text.mid(expected.selectFrom));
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

// The firm's name, street and country print on every bill: one the
// layout in use cannot show even so is refused where it is typed, named
// by the caption the user sees, with the focus in the field and the part
// that does not fit selected; nothing is stored. What only the
// dot-matrix bill cannot show is refused with the page layout in use
// too, naming the dot-matrix layout: a stored bill may print on it.
TEST_F(UsersWindowTest, FirmTextsTheBillLayoutInUseCannotShowAreRefusedWithTheCutSelected)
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
    // A stored bill prints on either layout: the refusal tells the start
    // both print, naming the other layout where that one cuts it shorter.
    const char *const page = " tlačenú stránkovou zostavou";
    const char *const cells = " tlačenú zostavou pre ihličkovú tlačiareň";
    const struct {
        const char *field, *name, *caption;
        QString text;
        bool dotMatrix;
        const char *otherLayout;
    } cases[] = {
        {"eNazov", "db_firma_nazov", "Názov", name, false, ""},
        {"eNazov", "db_firma_nazov", "Názov", name, true, page},
        {"eUlica", "db_firma_ulica", "Ulica", premises, true, page},
        {"eUlica", "db_firma_ulica", "Ulica", QStringList(4, street).join(QStringLiteral(", ")), false, ""},
        {"eStat", "db_firma_stat", "Štát", country, true, ""},
        {"eStat", "db_firma_stat", "Štát", QStringList(4, country).join(QStringLiteral(" / ")), false, cells},
    };
    ASSERT_EQ(name.size(), 200);
    int added = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.dotMatrix ? ", dot-matrix" : ", page"));
        TfUzivatelia &w = openWithShortFirmTexts(c.dotMatrix);
        const QString firmBefore = value("SELECT nazov || '|' || ulica || '|' || stat FROM firma");
        QLineEdit &typed = field(w, c.field);
        typed.setText(c.text);
        ASSERT_EQ(typed.text(), c.text);
        const QString user = QStringLiteral("Používateľ %1").arg(added);
        const std::size_t before = m_boxes.boxes().size();
        const QString shown = addRefusedUser(w, user, added);
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Text v poli \"%1\" sa na faktúru%2 nevojde celý")
                                         .arg(QString::fromUtf8(c.caption), QString::fromUtf8(c.otherLayout))))
            << shown.toStdString();
        ASSERT_TRUE(shown.endsWith(QString::fromUtf8("Skráťte ho, prosím."))) << shown.toStdString();
        const QRegularExpression fitting(QString::fromUtf8(" najviac (\\d+) z jeho %1 znakov\\.").arg(c.text.size()));
        const QRegularExpressionMatch told = fitting.match(shown);
        ASSERT_TRUE(told.hasMatch()) << shown.toStdString();
        EXPECT_EQ(lastFlags(), 48);
        EXPECT_EQ(w.focusWidget(), &typed);
        const int fits = told.captured(1).toInt();
        EXPECT_GT(fits, 0);
        EXPECT_EQ(typed.selectionStart(), fits);
        // Between whole words: what both layouts print of it.
        expectWholeWordCut(w, c.name, typed, fits);
        EXPECT_EQ(value("SELECT nazov || '|' || ulica || '|' || stat FROM firma"), firmBefore);
        EXPECT_TRUE(w.lbUzivatelia->findItems(user, Qt::MatchExactly).isEmpty());
        // A street of three of the dot-matrix rows is longer than the
        // page bill's street box holds too.
        if (!c.dotMatrix || c.text == name || c.text == premises)
            continue;
        // The page bill shows it, but a stored bill may print on the
        // dot-matrix layout: with the page layout in use it is refused
        // naming that layout, at the same cut.
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        m_boxes.answerBox(platform::kIdOk);
        w.bitAddUser->click();
        ASSERT_EQ(m_boxes.boxes().size() - before, 2u);
        EXPECT_TRUE(lastBox().startsWith(QString::fromUtf8("Text v poli \"%1\" sa na faktúru tlačenú zostavou pre "
                                                           "ihličkovú tlačiareň nevojde celý")
                                             .arg(QString::fromUtf8(c.caption))))
            << lastBox().toStdString();
        EXPECT_TRUE(lastBox().contains(QString::fromUtf8(" najviac %1 z jeho %2 znakov.").arg(fits).arg(c.text.size())))
            << lastBox().toStdString();
        EXPECT_EQ(typed.selectedText(), c.text.mid(fits));
        EXPECT_TRUE(w.lbUzivatelia->findItems(user, Qt::MatchExactly).isEmpty());
        EXPECT_EQ(value("SELECT nazov || '|' || ulica || '|' || stat FROM firma"), firmBefore);
    }
}

// A stored bill keeps the firm's and the user's texts and prints them on
// whichever layout is in use then: the window refuses a text either bill
// layout cannot show (the firm's street and city, the user's phone, fax,
// e-mail and signature text), naming the layout that cuts it where that
// is not the one in use, telling the start both layouts print up to its
// last whole word, with the rest selected and nothing stored; an address
// of one word that does not fit is cut at the room there is, which the
// message tells, the rest selected. That start is taken, and prints
// whole on both layouts.
TEST_F(UsersWindowTest, FirmAndUserTextsEitherBillLayoutCannotShowAreRefusedNamingIt)
{
    const char *const page = "stránkovou zostavou";
    const char *const cells = "zostavou pre ihličkovú tlačiareň";
    const struct {
        const char *field, *name, *caption, *text;
        bool dotMatrix;
        const char *layout;  // named in the refusal; nullptr: the one in use
    } cases[] = {
        {"eUlica", "db_firma_ulica", "Ulica", "Priemyselný park Východ, areál bývalých Východoslovenských železiarní 5",
         true, page},
        {"eUlica", "db_firma_ulica", "Ulica",
         "Priemyselný park Východ, areál bývalých Východoslovenských strojární, hala 4", false, nullptr},
        {"eMesto", "db_firma_mesto", "Mesto",
         "Bratislava - mestská časť Ružinov, Prievoz, priemyselný areál Slovnaft, brána 3", true, nullptr},
        {"eMail", "db_email", "E-mail", "fakturacia.banska-bystrica@podlahy-kovac.sk", false, cells},
        {"eMail", "db_email", "E-mail", "fakturacia.banska-bystrica@podlahy-kovac.sk", true, nullptr},
        {"eMobil", "db_telefon", "Telefón / mobil", "+421 905 123 456, +421 2 4445 6677 (ústredňa)", false, cells},
        {"eFax", "db_fax", "Fax", "+421 2 4445 6678, +421 2 4445 6679 (sklad)", false, cells},
        {"ePodpisText", "db_uzivatel_textpodpis", "Text v podpise",
         "Ing. Eva Adminová, PhD., konateľka a výkonná riaditeľka", false, cells},
    };
    int added = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.dotMatrix ? ", dot-matrix" : ", page"));
        TfUzivatelia &w = openWithShortFirmTexts(c.dotMatrix);
        QLineEdit &typed = field(w, c.field);
        const QString text = QString::fromUtf8(c.text);
        typed.setText(text);
        const QString user = QStringLiteral("Používateľ %1").arg(added++);
        const QString shown = addRefusedUser(w, user, added);
        const QString layout = c.layout ? QString::fromUtf8(" tlačenú ") + QString::fromUtf8(c.layout) : QString();
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Text v poli \"%1\" sa na faktúru%2 nevojde celý")
                                         .arg(QString::fromUtf8(c.caption), layout)))
            << shown.toStdString();
        EXPECT_EQ(lastFlags(), 48);
        EXPECT_EQ(w.focusWidget(), &typed);
        const QRegularExpression fitting(QString::fromUtf8(" najviac (\\d+) z jeho %1 znakov\\.").arg(text.size()));
        const QRegularExpressionMatch told = fitting.match(shown);
        ASSERT_TRUE(told.hasMatch()) << shown.toStdString();
        const int fits = told.captured(1).toInt();
        EXPECT_GT(fits, 0);
        expectWholeWordCut(w, c.name, typed, fits);
        EXPECT_TRUE(w.lbUzivatelia->findItems(user, Qt::MatchExactly).isEmpty());

        // The start both layouts print is taken.
        typed.setText(text.left(fits));
        m_boxes.answerBox(platform::kIdOk);
        w.bitAddUser->click();
        EXPECT_EQ(w.lbUzivatelia->findItems(user, Qt::MatchExactly).size(), 1) << lastBox().toStdString();
        EXPECT_TRUE(printsOnBothLayouts(w, c.name, text.left(fits)));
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

// The refusal for the other bill layout speaks of the firm and the user:
// their texts stay on the bills issued with them.
TEST_F(UsersWindowTest, AFirmTextTheOtherLayoutCutsIsRefusedSpeakingOfTheFirm)
{
    const QString email = QString::fromUtf8("fakturacia.banska-bystrica@podlahy-kovac.sk");
    TfUzivatelia &w = openWithShortFirmTexts(false);
    w.eMail->setText(email);
    const QString shown = addRefusedUser(w, QString::fromUtf8("Mária Kováčová"), 1);
    const QRegularExpressionMatch figures =
        QRegularExpression(QString::fromUtf8("riadkov na faktúre: (\\d+)\\). Vytlačiť sa dá najviac (\\d+) z")).match(shown);
    ASSERT_TRUE(figures.hasMatch()) << shown.toStdString();
    EXPECT_EQ(shown, QString::fromUtf8("Text v poli \"E-mail\" sa na faktúru tlačenú zostavou pre ihličkovú tlačiareň "
                                       "nevojde celý (počet riadkov na faktúre: %1). Vytlačiť sa dá najviac %2 z jeho "
                                       "%3 znakov. Údaje firmy a užívateľa ostávajú na vystavených faktúrach, ktoré sa "
                                       "dajú tlačiť oboma zostavami. Skráťte ho, prosím.")
                         .arg(figures.captured(1), figures.captured(2))
                         .arg(email.size()));
}

// An e-mail whose first word with its comma is longer than its room on
// the bills: the refusal tells what prints of it, the selection starts
// there, so Delete leaves just that, which is taken and prints whole on
// every document.
TEST_F(UsersWindowTest, AFirstWordLongerThanItsRoomIsCutAtTheFigureTold)
{
    const QString email = QString::fromUtf8("faktury@podtatranske-stavby.sk, ucto@pts.sk");
    ASSERT_EQ(email.size(), 43);
    TfUzivatelia &w = openWithShortFirmTexts(false);
    w.show();
    w.eMail->setText(email);
    const QString shown = addRefusedUser(w, QString::fromUtf8("Mária Kováčová"), 1);
    const int fits = test::ToldFigure(shown, email.size());
    ASSERT_GT(fits, 0) << shown.toStdString();
    EXPECT_EQ(w.focusWidget(), w.eMail);
    EXPECT_EQ(w.eMail->selectionStart(), fits);
    EXPECT_EQ(w.eMail->selectedText(), email.mid(fits));
    QTest::keyClick(w.eMail, Qt::Key_Delete);
    EXPECT_EQ(w.eMail->text(), email.left(fits));
    EXPECT_TRUE(app::KeptTextCuts({{"email", w.eMail->text()}}, {"email"}).isEmpty());
    m_boxes.answerBox(platform::kIdOk);
    w.bitAddUser->click();
    EXPECT_EQ(lastBox(), QString::fromUtf8("Užívateľ \"Mária Kováčová\" bol úspešne pridaný. Nastavte, prosím, tomuto "
                                           "užívateľovi práva."));
    EXPECT_EQ(value("SELECT email FROM uzivatelia WHERE username = 'login1'"), email.left(fits));
    w.hide();
}

// A user who may not add or change users is told so at once: no text of
// the window is measured first, though one is too long for the bills.
TEST_F(UsersWindowTest, AUserWithoutTheRightIsToldSoBeforeAnyTextIsMeasured)
{
    start();
    addPlainUser("Jozef", "jozef");
    addPlainUser("Anna", "anna");
    db::SetCurrentUser("jozef");
    TfUzivatelia &w = open();
    typeUser(w, "Peter", "peter", "heslo");
    const QString signature = QString::fromUtf8("Ing. Eva Adminová, PhD., konateľka a výkonná riaditeľka");
    ASSERT_FALSE(app::KeptTextCuts({{"uzivatel_textpodpis", signature}}, {"uzivatel_textpodpis"}).isEmpty());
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
