// Which box F11 brings for a stored bill whose typed texts a bill layout
// cannot show whole, and what then prints: every pairing of the texts
// the bill keeps (the firm's, the user's) and the texts the user can
// still change (the customer's) on the layout in use and on the other
// one, with either layout in use. An issued bill always prints on the
// layout in use after one question where only kept texts block it,
// whatever blocks the other layout; the other layout is offered where
// it prints everything whole, and with its kept texts cut where texts
// the user can change block the layout in use. Only where both layouts
// need a text changed is the bill refused.
#include "tests/app/billdocumentsfixture.h"
#include "tests/app/printedbox.h"
#include "tests/app/blockingbilltexts.h"
#include "tests/report/export/pdftools.h"

#include "app/printing/printedfields.h"
#include "services/messages.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace bralvo::test {
namespace {

// The texts that block a layout: the kept one, the changeable one, both.
enum class Blocked { Nothing, Kept, Changeable, Both };
const char *nameOf(Blocked b)
{
    switch (b) {
    case Blocked::Nothing: return "nothing";
    case Blocked::Kept: return "kept";
    case Blocked::Changeable: return "changeable";
    case Blocked::Both: return "kept and changeable";
    }
    return "";
}
bool hasKept(Blocked b) { return b == Blocked::Kept || b == Blocked::Both; }
bool hasChangeable(Blocked b) { return b == Blocked::Changeable || b == Blocked::Both; }

QList<const BlockingText *> textsBlocking(bool page, Blocked b)
{
    QList<const BlockingText *> texts;
    if (hasKept(b))
        texts << (page ? &kFirmStreet : &kUserEmail);
    if (hasChangeable(b))
        texts << (page ? &kCustomerVat : &kCustomerName);
    return texts;
}

class BillLayoutChoice : public ExportedPdfFixture {
protected:
    void SetUp() override
    {
        ExportedPdfFixture::SetUp();
        addFixtureBill(1);
    }
    void TearDown() override
    {
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        ExportedPdfFixture::TearDown();
    }

    // The texts of the table back as the fixture has them (all fit).
    void storeShortTexts()
    {
        sql("UPDATE firma SET ulica = 'Dlhá 7' WHERE id = 1");
        sql("UPDATE uzivatelia SET email = ''");
        sql(QString::fromUtf8("UPDATE odberatelia SET nazov = '%1', icdph = '', psc = '010 01', mesto = 'Žilina' "
                              "WHERE ID = 50")
                .arg(utf8(kCustomer)));
    }
    void store(const BlockingText &t) { sql(QString::fromUtf8(t.update).arg(utf8(t.value))); }

    // What F11 on the stored bill did with `answer` queued for a box.
    struct Outcome {
        int boxes = 0;  // shown
        int flags = -1;
        QString message;
        int shown = 0;  // reports shown
        bool dotMatrixShown = false;
        QHash<QString, QString> printed;  // of `names`, as the shown report reads them
    };
    Outcome printAnswering(bool dotMatrix, std::optional<int> answer, const QStringList &names,
                           const std::function<void(report::TrpReport &)> &each = {})
    {
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        const std::size_t before = m_boxes.boxes().size();
        if (answer)
            m_boxes.answerBox(*answer);
        Outcome out;
        printFromEditor([&](report::TrpReport &r) {
            ++out.shown;
            out.dotMatrixShown = r.DotMatrixReport();
            for (const QString &name : names) {
                platform::Variant v;
                r.OnGetValue(name, v);
                out.printed.insert(name, v.toString());
            }
            if (each)
                each(r);
        });
        const auto boxes = m_boxes.boxes();
        out.boxes = int(boxes.size() - before);
        if (out.boxes > 0) {
            out.flags = boxes.back().flags;
            out.message = boxes.back().text;
        }
        EXPECT_FALSE(out.message.contains(utf8(kCannotPrint))) << out.message.toStdString();
        EXPECT_EQ(m_boxes.pending(), 0u) << "no box took the answer";
        EXPECT_EQ(services::ReadSettingBool("Faktura", "DotMatrix", !dotMatrix), dotMatrix);
        return out;
    }

    QTemporaryDir m_dir;
};

// One pairing: the texts stored, with the layout in use.
struct Pairing {
    bool dotMatrix;  // in use
    Blocked inUse, onOther;

    QList<const BlockingText *> blockingInUse() const { return textsBlocking(!dotMatrix, inUse); }
    QList<const BlockingText *> blockingOther() const { return textsBlocking(dotMatrix, onOther); }
    QList<const BlockingText *> all() const { return blockingInUse() + blockingOther(); }
    QList<const BlockingText *> changeableInUse() const
    {
        return hasChangeable(inUse) ? textsBlocking(!dotMatrix, Blocked::Changeable) : QList<const BlockingText *>();
    }
    std::string name() const
    {
        return std::string(dotMatrix ? "dot-matrix" : "page") + " in use; on it " + nameOf(inUse) + "; on the other "
               + nameOf(onOther);
    }
};

class EveryPairing : public BillLayoutChoice {
protected:
    static QStringList names()
    {
        QStringList all;
        for (const BlockingText *t : {&kFirmStreet, &kUserEmail, &kCustomerName, &kCustomerVat})
            all << QString::fromLatin1(t->name);
        return all;
    }
    // Every text of the pairing printed as stored, but `cut`.
    static void expectPrintedWhole(const Pairing &p, const Outcome &o, const BlockingText *cut = nullptr)
    {
        for (const BlockingText *t : p.all()) {
            if (t != cut) {
                EXPECT_EQ(o.printed.value(QString::fromLatin1(t->name)), utf8(t->value)) << t->name;
            }
        }
    }

    void expectPrintedAtOnce(const Pairing &p)
    {
        const Outcome o = printAnswering(p.dotMatrix, std::nullopt, names());
        EXPECT_EQ(o.boxes, 0) << o.message.toStdString();
        EXPECT_EQ(o.shown, 1);
        EXPECT_EQ(o.dotMatrixShown, p.dotMatrix);
        expectPrintedWhole(p, o);
    }

    // The warning with OK alone: kept and changeable texts on the layout
    // in use name the changeable ones alone, to be shortened first;
    // changeable ones alone name every text. Never that the bill cannot
    // be printed.
    void expectRefused(const Pairing &p)
    {
        const Outcome o = printAnswering(p.dotMatrix, platform::kIdOk, names());
        EXPECT_EQ(o.boxes, 1);
        EXPECT_EQ(o.flags, services::kMbWarning);
        EXPECT_EQ(o.shown, 0);
        EXPECT_TRUE(o.message.startsWith(utf8(kNeitherLayout) + QStringLiteral("\n\nText \"")))
            << o.message.toStdString();
        const QList<const BlockingText *> named = p.inUse == Blocked::Both ? p.changeableInUse() : p.all();
        expectNamed(p, o, named);
    }

    // The offer of the other layout, which prints every text whole.
    void expectOffered(const Pairing &p, int answer)
    {
        const Outcome o = expectAsked(p, answer, p.blockingInUse());
        const QString ending = p.blockingInUse().size() > 1
                                   ? QStringLiteral("\n\n") + utf8(p.dotMatrix ? kToPageAll : kToCellsAll)
                                   : QStringLiteral(". ") + utf8(p.dotMatrix ? kToPageOne : kToCellsOne);
        EXPECT_TRUE(o.message.endsWith(ending)) << o.message.toStdString();
        if (answer != platform::kIdYes)
            return;
        EXPECT_EQ(o.dotMatrixShown, !p.dotMatrix);
        expectPrintedWhole(p, o);
    }

    // The kept-text question on the layout in use, naming its kept text
    // alone; Yes prints that layout with the text cut to the figure told,
    // whole there.
    void expectKeptQuestion(const Pairing &p, int answer)
    {
        const Outcome o = expectAsked(p, answer, p.blockingInUse());
        EXPECT_TRUE(o.message.startsWith(utf8(kKeptHead).arg(LayoutName(p.dotMatrix)) + QStringLiteral("\n\nText \"")))
            << o.message.toStdString();
        EXPECT_TRUE(o.message.endsWith(utf8(kKeptTail))) << o.message.toStdString();
        if (answer != platform::kIdYes)
            return;
        EXPECT_EQ(o.dotMatrixShown, p.dotMatrix);
        expectCutPrinted(p, o, *p.blockingInUse().first(), p.dotMatrix);
    }

    // The offer of the other layout with its kept text cut, where a text
    // the user can change keeps the layout in use: each such text told
    // on the layout in use with what shortening it does, then the other
    // layout named with each of its kept texts and what prints of it,
    // and the question for that layout. Yes prints the other layout with
    // the kept text cut to the figure told, whole there, every other text
    // as stored.
    void expectOtherCutOffer(const Pairing &p, int answer)
    {
        const QList<const BlockingText *> changeable = p.changeableInUse(), kept = p.blockingOther();
        const Outcome o = expectAsked(p, answer, changeable + kept);
        const QStringList parts = o.message.split(QStringLiteral("\n\n"));
        EXPECT_EQ(parts.size(), changeable.size() + kept.size() + 2) << o.message.toStdString();
        if (parts.size() != changeable.size() + kept.size() + 2)
            return;
        for (qsizetype i = 0; i < changeable.size(); ++i) {
            const BlockingText &t = *changeable[i];
            const QString head = QStringLiteral("Text \"") + Quoted(utf8(t.value)) + utf8(t.field)
                                 + utf8(") sa na faktúru tlačenú %1 nevojde celý (počet riadkov na faktúre: ")
                                       .arg(LayoutName(p.dotMatrix));
            const QString told = utf8(". Vytlačiť sa dá najviac %1 z jeho %2 znakov. ")
                                     .arg(CutOnLayout(t, p.dotMatrix).told)
                                     .arg(utf8(t.value).size());
            EXPECT_TRUE(parts[i].startsWith(head)) << head.toStdString() << "\n" << parts[i].toStdString();
            EXPECT_TRUE(parts[i].contains(told)) << told.toStdString() << "\n" << parts[i].toStdString();
            EXPECT_TRUE(parts[i].endsWith(utf8(kChooseCustomerAgain))) << parts[i].toStdString();
        }
        EXPECT_EQ(parts[changeable.size()], utf8(kOtherCutHead).arg(LayoutName(!p.dotMatrix)));
        for (qsizetype i = 0; i < kept.size(); ++i)
            EXPECT_EQ(parts[changeable.size() + 1 + i], KeptCutLine(*kept[i], !p.dotMatrix));
        EXPECT_EQ(parts.last(), utf8(kOtherCutTail).arg(LayoutName(!p.dotMatrix)));
        if (answer != platform::kIdYes)
            return;
        EXPECT_EQ(o.dotMatrixShown, !p.dotMatrix);
        expectCutPrinted(p, o, *kept.first(), !p.dotMatrix);
    }

private:
    // One Yes/No question naming `named` of the pairing's texts, and no
    // other; never the refusal's words. A report after Yes, none after No.
    Outcome expectAsked(const Pairing &p, int answer, const QList<const BlockingText *> &named)
    {
        Outcome o = printAnswering(p.dotMatrix, answer, names());
        EXPECT_EQ(o.boxes, 1);
        EXPECT_EQ(o.flags, services::kMbWarningYesNo);
        EXPECT_EQ(o.shown, answer == platform::kIdYes ? 1 : 0);
        EXPECT_FALSE(o.message.contains(utf8(kNeitherLayout))) << o.message.toStdString();
        expectNamed(p, o, named);
        return o;
    }
    static void expectNamed(const Pairing &p, const Outcome &o, const QList<const BlockingText *> &named)
    {
        for (const BlockingText *t : p.all())
            EXPECT_EQ(o.message.contains(utf8(t->field)), named.contains(t)) << t->name << "\n" << o.message.toStdString();
    }
    // The kept text printed as the question told it, on the layout that
    // prints it cut: its start of the figure told, whole in its box there;
    // every other text as stored.
    static void expectCutPrinted(const Pairing &p, const Outcome &o, const BlockingText &kept, bool dotMatrix)
    {
        const QString whole = utf8(kept.value);
        const QRegularExpressionMatch figure =
            QRegularExpression(QRegularExpression::escape(utf8(kept.field))
                               + QString::fromUtf8(", ponecháva si ho faktúra\\): vytlačí sa (?:najviac|prvých) (\\d+) "
                                                   "z jeho %1 znakov")
                                     .arg(whole.size()))
                .match(o.message);
        const int told = figure.hasMatch() ? figure.captured(1).toInt() : -1;
        ASSERT_GT(told, 0) << o.message.toStdString();
        ASSERT_LT(told, whole.size());
        const QString cut = o.printed.value(QString::fromLatin1(kept.name));
        EXPECT_EQ(cut, whole.left(told));
        EXPECT_TRUE(test::FitOnPrintedBill(QString::fromLatin1(kept.name), cut, app::BillLayoutFile(test::BillLayoutOf(dotMatrix))).whole)
            << cut.toStdString();
        expectPrintedWhole(p, o, &kept);
    }
};

// Every pairing, with either layout in use: nothing blocking the layout
// in use prints it at once; the other layout printing everything whole
// is offered; only kept texts on the layout in use bring the kept-text
// question, whatever blocks the other layout; a text the user can change
// on the layout in use, with only kept texts on the other, brings the
// other layout with those cut; else, both layouts needing a text
// changed, the warning. No and OK print nothing; the setting stays.
TEST_F(EveryPairing, OfKeptAndChangeableTextsOnBothLayouts)
{
    // Each text blocks only the layout it stands for.
    for (const BlockingText *t : {&kFirmStreet, &kUserEmail, &kCustomerName, &kCustomerVat}) {
        ASSERT_EQ(app::KeptByBill(app::TypedFieldOf(QString::fromLatin1(t->name)).owner), t->kept) << t->name;
        for (const bool dotMatrix : {false, true})
            ASSERT_EQ(test::FitOnPrintedBill(QString::fromLatin1(t->name), utf8(t->value),
                                            app::BillLayoutFile(test::BillLayoutOf(dotMatrix))).whole,
                      dotMatrix == t->blocksPage)
                << t->name;
    }
    const Blocked all[] = {Blocked::Nothing, Blocked::Kept, Blocked::Changeable, Blocked::Both};
    for (const bool dotMatrix : {false, true})
        for (const Blocked inUse : all)
            for (const Blocked onOther : all) {
                const Pairing p{dotMatrix, inUse, onOther};
                SCOPED_TRACE(p.name());
                storeShortTexts();
                for (const BlockingText *t : p.all())
                    store(*t);
                if (inUse == Blocked::Nothing) {
                    expectPrintedAtOnce(p);
                    continue;
                }
                const bool offered = onOther == Blocked::Nothing, asked = inUse == Blocked::Kept;
                const bool offeredCut = !offered && !asked && onOther == Blocked::Kept;
                if (!offered && !asked && !offeredCut) {
                    expectRefused(p);
                    continue;
                }
                for (const int answer : {platform::kIdNo, platform::kIdYes}) {
                    SCOPED_TRACE(answer == platform::kIdYes ? "yes" : "no");
                    if (offered)
                        expectOffered(p, answer);
                    else if (asked)
                        expectKeptQuestion(p, answer);
                    else
                        expectOtherCutOffer(p, answer);
                }
            }
}

// Several texts the layout in use cannot show, which the other prints
// whole: the offer ends asking for the layout it offers, the dot-matrix
// one from the page layout, the page one from the dot-matrix layout.
TEST_F(BillLayoutChoice, TheOfferOfSeveralTextsAsksForTheLayoutItOffers)
{
    for (const bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix ? "dot-matrix in use" : "page in use");
        storeShortTexts();
        const QList<const BlockingText *> texts = textsBlocking(!dotMatrix, Blocked::Both);
        for (const BlockingText *t : texts)
            store(*t);
        const Outcome o = printAnswering(dotMatrix, platform::kIdNo, {});
        EXPECT_EQ(o.flags, services::kMbWarningYesNo);
        const QStringList parts = o.message.split(QStringLiteral("\n\n"));
        ASSERT_EQ(parts.size(), 3) << o.message.toStdString();
        for (const BlockingText *t : texts)
            EXPECT_EQ(parts.filter(utf8(t->field)).size(), 1) << t->name << "\n" << o.message.toStdString();
        EXPECT_EQ(parts[2], utf8(dotMatrix ? kToPageAll : kToCellsAll));
    }
}

// The bill of a firm whose street an older version took (71 characters)
// to a customer in "Bratislava - mestská časť Karlova Ves": the page
// bill cuts only the kept street, the dot-matrix bill the customer's
// town, which the user can still change. With either layout in use one
// question and never an OK-only box: with the page layout the kept-text
// question for the street; with the dot-matrix layout the offer of the
// page layout, naming the town there and the street with what prints of
// it on the page. Yes prints the page bill with the street cut there
// (its words up to the figure told, not the next) and the town whole;
// No prints nothing. The setting and the stored street stay.
TEST_F(BillLayoutChoice, AKeptStreetAndACustomersTownPrintThePageBillAfterOneQuestion)
{
    const QString street = utf8(kFirmStreet.value), town = utf8(kKarlovaVes);
    ASSERT_EQ(street.size(), 71);
    ASSERT_EQ(town.size(), 37);
    store(kFirmStreet);
    sql(QStringLiteral("UPDATE odberatelia SET psc = '841 04', mesto = '%1' WHERE ID = 50").arg(town));
    // The dot-matrix bill cuts the town beside its PSČ, not the street.
    const WholeWordCut townCut = TownCutOnCells(QStringLiteral("841 04"), town);
    ASSERT_GT(townCut.told, 0);
    ASSERT_LT(townCut.told, town.size());
    ASSERT_TRUE(test::FitOnPrintedBill(QString::fromLatin1(kFirmStreet.name), street, app::BillLayoutFile(app::BillLayout::DotMatrix)).whole);
    const int told = CutOnLayout(kFirmStreet, false).told;
    const QString leftOut = street.mid(told).simplified();
    for (const bool dotMatrix : {false, true}) {
        for (const int answer : {platform::kIdNo, platform::kIdYes}) {
            SCOPED_TRACE(std::string(dotMatrix ? "dot-matrix in use" : "page in use")
                         + (answer == platform::kIdYes ? ", yes" : ", no"));
            const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("point-%1-%2.pdf").arg(dotMatrix).arg(answer));
            const Outcome o = printAnswering(dotMatrix, answer, {}, [&](report::TrpReport &r) {
                prepare(r);
                exportPdf(r, pdf);
            });
            EXPECT_EQ(o.boxes, 1);
            EXPECT_EQ(o.flags, services::kMbWarningYesNo);
            EXPECT_EQ(o.message, dotMatrix ? StreetCutOffer() : StreetQuestion(false));
            EXPECT_EQ(o.shown, answer == platform::kIdYes ? 1 : 0);
            if (answer != platform::kIdYes)
                continue;
            EXPECT_FALSE(o.dotMatrixShown);
            const QString paper = report::testing::pdftotext(pdf).simplified();
            for (const QString &word : street.left(told).split(QLatin1Char(' ')) + town.split(QLatin1Char(' ')))
                EXPECT_TRUE(paper.contains(word)) << word.toStdString() << "\n" << paper.toStdString();
            const QString next = leftOut.section(QLatin1Char(' '), 0, 0);
            EXPECT_FALSE(paper.contains(next)) << next.toStdString() << "\n" << paper.toStdString();
        }
    }
    EXPECT_EQ(value("SELECT ulica FROM firma WHERE id = 1"), street);
}

// A kept text whose first word is longer than its box holds is cut
// inside that word, and the question tells so (UI text 758) with the
// characters that print: the user's e-mail address, one word wider than
// the dot-matrix bill's cells, on the kept-text question of the
// dot-matrix layout in use (the firm's street keeps the page layout) and
// on the page layout's offer of the dot-matrix one (the customer's VAT
// numbers keep the page layout). Yes prints the dot-matrix bill with
// exactly that start of the address, on paper too.
TEST_F(BillLayoutChoice, AKeptTextCutInsideAWordIsToldAsItsFirstCharacters)
{
    const QString email = utf8(kUserEmail.value);
    ASSERT_FALSE(email.contains(QLatin1Char(' ')));
    const int told = CutOnLayout(kUserEmail, true).told;
    ASSERT_GT(told, 0);
    ASSERT_LT(told, email.size());
    const QString line = utf8("Text \"%1\" v poli \"E-mail\" (užívateľ, ponecháva si ho faktúra): vytlačí sa prvých %2 "
                              "z jeho %3 znakov, text sa preruší uprostred slova; vynechá sa \"%4\".")
                             .arg(email)
                             .arg(told)
                             .arg(email.size())
                             .arg(email.mid(told));
    const struct {
        const char *name;
        bool dotMatrix;                 // in use
        const BlockingText *other;      // keeps the page layout
        QString head, tail;             // of the question, around the line
    } cases[] = {
        {"kept-text question", true, &kFirmStreet, utf8(kKeptHead).arg(LayoutName(true)), utf8(kKeptTail)},
        {"offer of the other layout cut", false, &kCustomerVat,
         QStringLiteral("Text \"") + utf8(kCustomerVat.value) + utf8(kCustomerVat.field),
         utf8(kOtherCutHead).arg(LayoutName(true)) + QStringLiteral("\n\n") + line + QStringLiteral("\n\n")
             + utf8(kOtherCutTail).arg(LayoutName(true))},
    };
    for (const auto &c : cases) {
        storeShortTexts();
        store(kUserEmail);
        store(*c.other);
        for (const int answer : {platform::kIdNo, platform::kIdYes}) {
            SCOPED_TRACE(std::string(c.name) + (answer == platform::kIdYes ? ", yes" : ", no"));
            const QString prn = QDir(m_dir.path()).filePath(QStringLiteral("inside-%1.prn").arg(answer));
            QFile::remove(prn);
            const Outcome o = printAnswering(c.dotMatrix, answer, {QString::fromLatin1(kUserEmail.name)},
                                             [&](report::TrpReport &r) {
                                                 prepare(r);
                                                 exportToDotMatrixFile(r, *report::CurrentDotMatrixExport(), prn);
                                             });
            EXPECT_EQ(o.boxes, 1);
            EXPECT_EQ(o.flags, services::kMbWarningYesNo);
            EXPECT_EQ(o.message.split(QStringLiteral("\n\n")).count(line), 1) << o.message.toStdString();
            EXPECT_TRUE(o.message.startsWith(c.head)) << o.message.toStdString();
            EXPECT_TRUE(o.message.endsWith(c.dotMatrix ? QStringLiteral("\n\n") + line + QStringLiteral("\n\n") + c.tail
                                                       : c.tail))
                << o.message.toStdString();
            EXPECT_EQ(o.shown, answer == platform::kIdYes ? 1 : 0);
            if (answer != platform::kIdYes)
                continue;
            EXPECT_TRUE(o.dotMatrixShown);
            EXPECT_EQ(o.printed.value(QString::fromLatin1(kUserEmail.name)), email.left(told));
            const QString paper = dotMatrixText(fileContent(prn));
            EXPECT_TRUE(paper.contains(email.left(told))) << paper.toStdString();
            EXPECT_FALSE(paper.contains(email.left(told + 1))) << paper.toStdString();
        }
    }
}

// The page bill prints the payment form after its caption in one box
// ("[formauhrady]:  [db_forma_uhrady]"); a form that box cannot show even
// in its smallest type is measured like a text alone in its box: a form
// of 289 characters, with the page layout in use, is refused before
// anything is shown (the dot-matrix layout's box cuts it too), naming
// it with what each layout prints of it, and the editor selects its own
// field from the first word neither layout prints whole.
TEST_F(BillLayoutChoice, ALongPaymentFormBesideItsCaptionIsRefusedOnThePageBill)
{
    const QString form = utf8(
        "prevodom na bankový účet dodávateľa uvedený v hlavičke tejto faktúry, najneskôr do dátumu splatnosti, "
        "s uvedením variabilného symbolu a čísla objednávky; pri platbe v hotovosti v pokladni prevádzky v "
        "pracovných dňoch od 8:00 do 15:00 hod., pri platbe zo zahraničia s poplatkami odberateľa.");
    ASSERT_EQ(form.size(), 289);
    sql(QStringLiteral("UPDATE faktury SET forma_uhrady = '%1' WHERE cislo = 'FA0900001'").arg(form));

    // What each layout prints of it, measured in its own box: the page's
    // after the caption "Forma úhrady:  ".
    report::TrpReport page;
    app::LoadReportLayout(page, app::BillLayoutFile(app::BillLayout::Page));
    report::TrpCustomMemoView *pageBox = nullptr;
    for (report::TrpComponent *c : page.AllObjects())
        if (auto *memo = dynamic_cast<report::TrpCustomMemoView *>(c);
            memo && memo->Text() == QStringLiteral("[formauhrady]:  [db_forma_uhrady]"))
            pageBox = memo;
    ASSERT_NE(pageBox, nullptr);
    const WholeWordCut onPage = ExpectedWholeWordCut(form, [&](const QString &start) {
        return app::FitInBox(*pageBox, utf8("Forma úhrady:  ") + start).whole;
    });
    const WholeWordCut onCells = ExpectedWholeWordCut(form, [&](const QString &start) {
        return test::FitOnPrintedBill(QStringLiteral("db_forma_uhrady"), start, app::BillLayoutFile(app::BillLayout::DotMatrix)).whole;
    });
    ASSERT_GT(onPage.told, 0);
    ASSERT_LT(onPage.told, form.size());
    ASSERT_LT(onCells.told, form.size());

    services::WriteSettingBool("Faktura", "DotMatrix", false);
    int shown = 0;
    app::reportShower() = [&shown](report::TrpReport &) { ++shown; };
    const std::size_t before = m_boxes.boxes().size();
    m_boxes.answerBox(platform::kIdOk);
    app::TfFaktura &bill = editor();
    ASSERT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kNumber), "2009", false));
    QString selected;
    int selectedFrom = -1;
    onModal("fFaktura", [&](QWidget &) {
        QApplication::setActiveWindow(&bill);
        QTest::keyClick(&bill, Qt::Key_F11);
        QLineEdit *field = bill.cbFormaUhrady->lineEdit();
        selected = field->selectedText();
        selectedFrom = int(field->selectionStart());
        bill.reject();
    });
    bill.ShowBill();

    EXPECT_EQ(shown, 0);
    EXPECT_EQ(m_boxes.pending(), 0u);
    const auto boxes = m_boxes.boxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().flags, services::kMbWarning);
    const QRegularExpression told(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(
            utf8(kNeitherLayout) + QStringLiteral("\n\n")
            + utf8("Text \"%1\" v poli \"Forma úhrady\" (faktúra) sa celý nevojde na faktúru tlačenú ani jednou "
                   "zostavou: stránkovou zostavou sa dá vytlačiť najviac %2 z jeho %3 znakov (počet riadkov na "
                   "faktúre: ")
                  .arg(Quoted(form))
                  .arg(onPage.told)
                  .arg(form.size()))
        + QStringLiteral("\\d+")
        + QRegularExpression::escape(utf8("), zostavou pre ihličkovú tlačiareň najviac %1 znakov (počet riadkov na "
                                          "faktúre: ")
                                         .arg(onCells.told))
        + QStringLiteral("\\d+")
        + QRegularExpression::escape(utf8("). Skráťte ho, prosím, tam, kde je zadaný, a faktúru vytlačte znova."))));
    EXPECT_TRUE(told.match(boxes.back().text).hasMatch()) << boxes.back().text.toStdString();
    const int from = std::min(onPage.selectionStart, onCells.selectionStart);
    EXPECT_EQ(selectedFrom, from);
    EXPECT_EQ(selected, form.mid(from));
}

// The constant symbol of the program's list prints whole where its box
// shows it (the page bill) and as the bare symbol where not (the
// dot-matrix bill), on whichever layout the bill is printed through the
// offer of the other one: the layout in use is measured first, and its
// form of the symbol is not the other's. A customer's text that only
// the layout in use cannot show brings the offer; Yes prints the other.
TEST_F(BillLayoutChoice, EachLayoutPrintsItsOwnFormOfTheConstantSymbolAfterTheOffer)
{
    const QString listed = utf8("0304 - Platby za služby prednostné");
    sql(QStringLiteral("UPDATE faktury SET ks = '%1' WHERE cislo = 'FA0900001'").arg(listed));
    const struct {
        bool dotMatrix;  // in use
        const BlockingText *blocking;
        QString printed;  // on the other layout
    } cases[] = {
        {true, &kCustomerName, listed},
        {false, &kCustomerVat, QStringLiteral("0304")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dotMatrix ? "dot-matrix in use" : "page in use");
        // The page bill's box shows the whole item, the dot-matrix one not.
        ASSERT_EQ(test::FitOnPrintedBill(QStringLiteral("db_ks"), listed, app::BillLayoutFile(test::BillLayoutOf(!c.dotMatrix))).whole,
                  c.dotMatrix);
        storeShortTexts();
        store(*c.blocking);
        const Outcome o = printAnswering(c.dotMatrix, platform::kIdYes, {QStringLiteral("db_ks")});
        EXPECT_EQ(o.boxes, 1);
        EXPECT_EQ(o.flags, services::kMbWarningYesNo);
        EXPECT_EQ(o.shown, 1);
        EXPECT_EQ(o.dotMatrixShown, !c.dotMatrix);
        EXPECT_EQ(o.printed.value(QStringLiteral("db_ks")), c.printed);
    }
}

} // namespace
} // namespace bralvo::test
