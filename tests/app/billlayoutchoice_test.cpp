// Which box F11 brings for a stored bill whose typed texts a bill layout
// cannot show whole, and what then prints: every pairing of the texts
// the bill keeps (the firm's, the user's) and the texts the user can
// still change (the customer's) on the layout in use and on the other
// one, with either layout in use. An issued bill always prints on the
// layout in use after one question where only kept texts block it,
// whatever blocks the other layout; the other layout is offered only
// where it prints everything whole.
#include "tests/app/billdocumentsfixture.h"
#include "tests/app/blockingbilltexts.h"
#include "tests/report/export/pdftools.h"

#include "services/messages.h"

#include <QDir>
#include <QHash>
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
        EXPECT_FALSE(o.message.contains(utf8(kCannotPrint))) << o.message.toStdString();
        const QList<const BlockingText *> named =
            p.inUse == Blocked::Both ? textsBlocking(!p.dotMatrix, Blocked::Changeable) : p.all();
        for (const BlockingText *t : p.all())
            EXPECT_EQ(o.message.contains(utf8(t->field)), named.contains(t)) << t->name << "\n" << o.message.toStdString();
    }

    // The offer of the other layout, which prints every text whole.
    void expectOffered(const Pairing &p, int answer)
    {
        const Outcome o = expectAsked(p, answer);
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
        const Outcome o = expectAsked(p, answer);
        EXPECT_TRUE(o.message.startsWith(utf8(kKeptHead).arg(LayoutName(p.dotMatrix)) + QStringLiteral("\n\nText \"")))
            << o.message.toStdString();
        EXPECT_TRUE(o.message.endsWith(utf8(kKeptTail))) << o.message.toStdString();
        for (const BlockingText *t : p.blockingOther())
            EXPECT_FALSE(o.message.contains(utf8(t->field))) << t->name << "\n" << o.message.toStdString();
        if (answer != platform::kIdYes)
            return;
        EXPECT_EQ(o.dotMatrixShown, p.dotMatrix);
        const BlockingText &kept = *p.blockingInUse().first();
        const QString whole = utf8(kept.value);
        const QRegularExpressionMatch figure =
            QRegularExpression(QString::fromUtf8(" (?:najviac|prvých) (\\d+) z jeho %1 znakov").arg(whole.size()))
                .match(o.message);
        const int told = figure.hasMatch() ? figure.captured(1).toInt() : -1;
        ASSERT_GT(told, 0) << o.message.toStdString();
        ASSERT_LT(told, whole.size());
        const QString cut = o.printed.value(QString::fromLatin1(kept.name));
        EXPECT_EQ(cut, whole.left(told));
        EXPECT_TRUE(app::FitOnPrintedBill(QString::fromLatin1(kept.name), cut, app::BillLayoutFile(p.dotMatrix)).whole)
            << cut.toStdString();
        expectPrintedWhole(p, o, &kept);
    }

private:
    // One Yes/No question naming the texts on the layout in use; a report
    // after Yes, none after No.
    Outcome expectAsked(const Pairing &p, int answer)
    {
        Outcome o = printAnswering(p.dotMatrix, answer, names());
        EXPECT_EQ(o.boxes, 1);
        EXPECT_EQ(o.flags, services::kMbWarningYesNo);
        EXPECT_EQ(o.shown, answer == platform::kIdYes ? 1 : 0);
        for (const BlockingText *t : p.blockingInUse())
            EXPECT_TRUE(o.message.contains(utf8(t->field))) << t->name << "\n" << o.message.toStdString();
        return o;
    }
};

// Every pairing, with either layout in use: nothing blocking the layout
// in use prints it at once; the other layout printing everything whole
// is offered; only kept texts on the layout in use bring the kept-text
// question, whatever blocks the other layout; else the warning. No and
// OK print nothing.
TEST_F(EveryPairing, OfKeptAndChangeableTextsOnBothLayouts)
{
    // Each text blocks only the layout it stands for.
    for (const BlockingText *t : {&kFirmStreet, &kUserEmail, &kCustomerName, &kCustomerVat}) {
        ASSERT_EQ(app::IsFirmOrUserText(app::TypedFieldOf(QString::fromLatin1(t->name))), t->kept) << t->name;
        for (const bool dotMatrix : {false, true})
            ASSERT_EQ(app::FitOnPrintedBill(QString::fromLatin1(t->name), utf8(t->value),
                                            app::BillLayoutFile(dotMatrix)).whole,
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
                if (!offered && !asked) {
                    expectRefused(p);
                    continue;
                }
                for (const int answer : {platform::kIdNo, platform::kIdYes}) {
                    SCOPED_TRACE(answer == platform::kIdYes ? "yes" : "no");
                    if (offered)
                        expectOffered(p, answer);
                    else
                        expectKeptQuestion(p, answer);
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
// to a customer in "Bratislava - mestská časť Karlova Ves", the page
// layout in use: the page bill cuts only the kept street, the dot-matrix
// bill the customer's town. One question names the street and what
// prints of it; Yes prints the page bill with the street cut there (its
// words up to the figure told, not the next) and the town whole; No
// prints nothing. The stored street stays whole.
TEST_F(BillLayoutChoice, AKeptStreetAndACustomersTownPrintThePageBillAfterOneQuestion)
{
    const QString street = utf8(kFirmStreet.value), town = utf8(kKarlovaVes);
    ASSERT_EQ(street.size(), 71);
    ASSERT_EQ(town.size(), 37);
    store(kFirmStreet);
    sql(QStringLiteral("UPDATE odberatelia SET psc = '841 04', mesto = '%1' WHERE ID = 50").arg(town));
    // The dot-matrix bill cuts the town beside its PSČ, and only the town.
    const Outcome cells = printAnswering(true, platform::kIdOk, {});
    EXPECT_EQ(cells.flags, services::kMbWarning);
    EXPECT_TRUE(cells.message.contains(utf8("\" v poli \"Mesto\" (odberateľ) sa na faktúru tlačenú zostavou pre "
                                           "ihličkovú tlačiareň nevojde celý")))
        << cells.message.toStdString();
    EXPECT_FALSE(cells.message.contains(utf8("\" v poli \"Ulica\" (firma) sa na faktúru tlačenú zostavou pre")))
        << cells.message.toStdString();
    const int told = CutOnLayout(kFirmStreet, false).told;
    const QString leftOut = street.mid(told).simplified();
    for (const int answer : {platform::kIdNo, platform::kIdYes}) {
        SCOPED_TRACE(answer == platform::kIdYes ? "yes" : "no");
        const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("point-%1.pdf").arg(answer));
        const Outcome o = printAnswering(false, answer, {}, [&](report::TrpReport &r) {
            prepare(r);
            exportPdf(r, pdf);
        });
        EXPECT_EQ(o.boxes, 1);
        EXPECT_EQ(o.flags, services::kMbWarningYesNo);
        EXPECT_EQ(o.message, StreetQuestion(false));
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
    EXPECT_EQ(value("SELECT ulica FROM firma WHERE id = 1"), street);
}

} // namespace
} // namespace bralvo::test
