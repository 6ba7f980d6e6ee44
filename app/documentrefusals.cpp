// What the lists and the receipts cannot print whole, and their warning.
#include "app/documentrefusals.h"

#include "report/model/trpband.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace bralvo::app {

namespace {

using report::TrpCustomMemoView;

struct NamedField {
    const char *name, *caption, *where;
};
// The windows' captions of the fields the documents' texts come from.
constexpr NamedField kFields[] = {
    {"db_firma", "Názov", "firma"},
    {"db_ulica", "Ulica", "firma"},
    {"db_psc", "PSČ", "firma"},
    {"db_mesto", "Mesto", "firma"},
    {"db_stat", "Štát", "firma"},
    {"db_ico", "IČO", "firma"},
    {"db_dic", "DIČ", "firma"},
    {"db_icdph", "IČ DPH", "firma"},
    {"db_firmao", "Názov", "odberateľ"},
    {"db_ulicao", "Ulica", "odberateľ"},
    {"db_psco", "PSČ", "odberateľ"},
    {"db_mestoo", "Mesto", "odberateľ"},
    {"db_stato", "Štát", "odberateľ"},
    {"db_icoo", "IČO", "odberateľ"},
    {"db_dico", "DIČ", "odberateľ"},
    {"db_icdpho", "IČ DPH", "odberateľ"},
    {"db_vystavil", "Meno", "užívateľ"},
    // A filter prints the customer's name with the IČO after it.
    {"db_odberatelovi", "Názov", "odberateľ"},
    {"db_katpoloziek", "Interný názov", "kategória položiek"},
    {"db_polozky", "Názov", "položka"},
    {"db_suma_od", "Suma od", "prehľady"},
    {"db_suma_do", "Suma do", "prehľady"},
    {"db_vs1", "Variabilný symbol", "faktúra"},
    {"db_vs2", "Variabilný symbol", "faktúra"},
};

// The most a growing box may take: its band stays on one page with the
// page's header and footer.
double growingRoom(const TrpCustomMemoView &box)
{
    const report::TrpBand *band = nullptr;
    for (const report::TrpComponent *p = box.Parent(); p && !band; p = p->Parent())
        band = dynamic_cast<const report::TrpBand *>(p);
    const auto *page = band ? dynamic_cast<const report::TrpReportPage *>(band->Parent()) : nullptr;
    if (!page)
        return box.Height();
    double room = (page->PaperHeight() - page->TopMargin() - page->BottomMargin()) * report::kPixelsPerMm;
    for (const report::TrpComponent *c : page->Objects())
        if (dynamic_cast<const report::TrpPageHeader *>(c) || dynamic_cast<const report::TrpPageFooter *>(c))
            room -= c->Height();
    return std::max(box.Height(), room - (band->Height() - box.Height()));
}

// Gives a growing box all its room while it is measured.
class GrowingRoom {
public:
    explicit GrowingRoom(TrpCustomMemoView &box)
        : m_box(box), m_own(box.Height())
    {
        if (box.StretchMode() == report::smActualHeight)
            box.SetHeight(growingRoom(box));
    }
    ~GrowingRoom() { m_box.SetHeight(m_own); }
    GrowingRoom(const GrowingRoom &) = delete;
    GrowingRoom &operator=(const GrowingRoom &) = delete;

private:
    TrpCustomMemoView &m_box;
    double m_own;
};

// The fit of text in the box: a growing one given all its room.
BoxFit fitOf(TrpCustomMemoView &box, const QString &text)
{
    const GrowingRoom room(box);
    return FitInBox(box, text);
}

ShowsWhole wholeInRoom(TrpCustomMemoView &box)
{
    return [&box](const QString &text) {
        const GrowingRoom room(box);
        return WholeIn(box)(text);
    };
}

// A box that keeps its size or grows to its text; a box stretched to its
// band (a frame) holds no text of these.
bool measured(const TrpCustomMemoView &memo)
{
    return memo.Visible() && memo.StretchMode() != report::smMaxHeight && !InDataBand(memo);
}

DocumentOverflow overflowOf(TrpCustomMemoView &box, const QList<TypedPart> &parts, const QString &printed,
                            const BoxFit &fit, bool asked)
{
    const PartToShorten named = PartToShortenIn(printed, parts, fit.characters, wholeInRoom(box));
    const TypedPart &part = parts.at(named.index);
    DocumentOverflow overflow;
    overflow.name = part.name;
    overflow.text = printed.mid(part.start, part.length);
    overflow.characters = CutAtWords(overflow.text, named.room).characters;
    overflow.rows = fit.rows;
    overflow.field = DocumentFieldOf(part.name, asked);
    return overflow;
}

QString shortened(const QString &text)
{
    const QString plain = text.simplified();
    return plain.size() > 60 ? plain.left(57) + QStringLiteral("...") : plain;
}

} // namespace

TypedField DocumentFieldOf(const QString &name, bool asked)
{
    if (asked && (name == QLatin1String("db_vs1") || name == QLatin1String("db_vs2")))
        return {services::MessageText(name == QLatin1String("db_vs1") ? 301 : 302),
                QString::fromUtf8("príjmový doklad")};
    for (const NamedField &f : kFields)
        if (name == QLatin1String(f.name))
            return {QString::fromUtf8(f.caption), QString::fromUtf8(f.where)};
    return {};
}

QList<DocumentOverflow> DocumentOverflows(report::TrpReport &report, const DocumentValue &value, bool asked)
{
    QList<DocumentOverflow> found;
    for (report::TrpComponent *c : report.AllObjects()) {
        auto *memo = dynamic_cast<TrpCustomMemoView *>(c);
        if (!memo || !measured(*memo))
            continue;
        QList<TypedPart> parts;
        const QString printed = MemoTextOf(*memo, [&](const QString &name, QString &text) {
            if (DocumentFieldOf(name, asked).caption.isEmpty())
                return false;
            platform::Variant answer;
            text = value(name, answer) ? answer.toString() : QString();
            return true;
        }, parts);
        if (printed.trimmed().isEmpty())
            continue;
        const BoxFit fit = fitOf(*memo, printed);
        if (fit.whole)
            continue;
        const DocumentOverflow overflow = overflowOf(*memo, parts, printed, fit, asked);
        const auto same = std::find_if(found.begin(), found.end(),
                                       [&overflow](const DocumentOverflow &o) { return o.name == overflow.name; });
        if (same == found.end())
            found.append(overflow);
        else if (overflow.characters < same->characters)
            *same = overflow;
    }
    return found;
}

QString DocumentRefusal(const QString &document, const QList<DocumentOverflow> &overflows)
{
    QStringList parts{services::FillPlaceholders(services::MessageText(740), {document})};
    if (std::count_if(overflows.cbegin(), overflows.cend(), [](const DocumentOverflow &o) { return o.held; }) > 1)
        parts << services::MessageText(761);
    for (const DocumentOverflow &o : overflows)
        parts << services::FillPlaceholders(services::MessageText(o.held ? 762 : 741),
                                            {shortened(o.text), o.field.caption, o.field.where,
                                             QString::number(o.rows), QString::number(o.characters),
                                             QString::number(o.text.size())})
                     + QLatin1Char(' ') + services::MessageText(742);
    return parts.join(QStringLiteral("\n\n"));
}

bool DocumentPrintsWhole(report::TrpReport &report, const DocumentValue &value, bool asked)
{
    const QList<DocumentOverflow> overflows = DocumentOverflows(report, value, asked);
    if (overflows.isEmpty())
        return true;
    services::ShowMessageBox(DocumentRefusal(report.ReportOptions()->Name(), overflows), services::kMbWarning);
    return false;
}

bool IsKeptByIssuedBill(const TypedField &field)
{
    return field.where == QLatin1String("firma") || field.where == QString::fromUtf8("odberateľ")
           || field.where == QString::fromUtf8("užívateľ");
}

namespace {

// Each round cuts every kept text that still does not fit; a cut text
// is shorter than before, so few rounds end it.
constexpr int kMostCutRounds = 16;

// Cuts the kept texts until the report shows every text whole (cuts:
// what prints instead, told: for the question); false where a text that
// is not kept is in the way or the rounds run out.
bool cutKeptTexts(report::TrpReport &report, const DocumentValue &value, bool asked, QHash<QString, QString> &cuts,
                  QList<KeptCut> &told)
{
    const DocumentValue cutValue = [&](const QString &name, platform::Variant &v) {
        if (const auto it = cuts.constFind(name); it != cuts.constEnd()) {
            v = *it;
            return true;
        }
        return value(name, v);
    };
    for (int round = 0; round < kMostCutRounds; ++round) {
        const QList<DocumentOverflow> found = DocumentOverflows(report, cutValue, asked);
        if (found.isEmpty())
            return true;
        for (const DocumentOverflow &o : found) {
            if (!IsKeptByIssuedBill(o.field))
                return false;
            AddKeptCut(told, o.name, o.text, o.characters, o.field);
            cuts.insert(o.name, o.text.left(o.characters));
        }
    }
    return false;
}

// What shortening the cut texts where they are typed does, told of the
// parties whose texts are cut (a firm's and user's text no longer shows
// on the bill, a customer's does once it is picked again), then the
// question.
QString keptCutClosing(const QList<KeptCut> &told)
{
    const auto any = [&told](bool firmOrUser) {
        return std::any_of(told.cbegin(), told.cend(),
                           [firmOrUser](const KeptCut &c) { return IsFirmOrUserText(c.field) == firmOrUser; });
    };
    QStringList sentences;
    if (any(true))
        sentences << services::MessageText(755);
    if (any(false))
        sentences << services::MessageText(756);
    sentences << services::MessageText(757);
    return sentences.join(QLatin1Char(' '));
}

} // namespace

bool DocumentPrintsKeptCut(report::TrpReport &report, const DocumentValue &value, bool asked,
                           QHash<QString, QString> &cuts)
{
    cuts.clear();
    const QList<DocumentOverflow> overflows = DocumentOverflows(report, value, asked);
    if (overflows.isEmpty())
        return true;
    QList<DocumentOverflow> changeable;
    std::copy_if(overflows.cbegin(), overflows.cend(), std::back_inserter(changeable),
                 [](const DocumentOverflow &o) { return !IsKeptByIssuedBill(o.field); });
    const QString document = report.ReportOptions()->Name();
    QList<KeptCut> told;
    if (!changeable.isEmpty() || !cutKeptTexts(report, value, asked, cuts, told)) {
        cuts.clear();
        services::ShowMessageBox(DocumentRefusal(document, changeable.isEmpty() ? overflows : changeable),
                                 services::kMbWarning);
        return false;
    }
    const QString question = services::FillPlaceholders(services::MessageText(751), {document}) + QStringLiteral("\n\n")
                             + KeptCutLines(told) + QStringLiteral("\n\n") + keptCutClosing(told);
    if (services::ShowMessageBox(question, services::kMbWarningYesNo) == services::kIdYes)
        return true;
    cuts.clear();
    return false;
}

bool DocumentMeasuresBox(const report::TrpCustomMemoView &memo)
{
    return measured(memo);
}

BoxFit FitInDocumentBox(report::TrpCustomMemoView &box, const QString &text)
{
    return fitOf(box, text);
}

ShowsWhole WholeInDocumentBox(report::TrpCustomMemoView &box)
{
    return wholeInRoom(box);
}

} // namespace bralvo::app
