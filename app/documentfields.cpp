// The documents' measure of the texts the users and customers windows keep.
#include "app/documentfields.h"

#include "app/billprintvalues.h"
#include "app/documentrefusals.h"
#include "app/layoutrefusals.h"
#include "app/numberfields.h"
#include "app/printedboxes.h"
#include "app/reportlayouts.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QLineEdit>

#include <memory>
#include <vector>

namespace bralvo::app {

namespace {

using report::TrpCustomMemoView;

// The names the receipts and the lists print a record's texts by.
constexpr std::pair<const char *, const char *> kDocumentNames[] = {
    {"db_firma", "firma_nazov"},    {"db_ulica", "firma_ulica"},       {"db_psc", "firma_psc"},
    {"db_mesto", "firma_mesto"},    {"db_stat", "firma_stat"},         {"db_ico", "firma_ico"},
    {"db_dic", "firma_dic"},        {"db_icdph", "firma_icdph"},       {"db_firmao", "odberatel_nazov"},
    {"db_ulicao", "odberatel_ulica"}, {"db_psco", "odberatel_psc"},    {"db_mestoo", "odberatel_mesto"},
    {"db_stato", "odberatel_stat"}, {"db_icoo", "odberatel_ico"},      {"db_dico", "odberatel_dic"},
    {"db_icdpho", "odberatel_icdph"}, {"db_vystavil", "uzivatel"},
};

// A filter of the lists prints the customer as chosen from its list:
// the name, " - " and the IČO.
const QLatin1String kCustomerKey("db_odberatelovi");
const QLatin1String kKeyName("odberatel_nazov"), kKeyIco("odberatel_ico"), kKeyJoin(" - ");

constexpr const char *kOtherDocuments[] = {
    "prijmovy_doklad.rpx", "prijmovy_doklad_2x.rpx", "zoznam_faktur.rpx",  "prehlad_faktur.rpx",
    "prehlad_odberatelov.rpx", "prehlad_kategorii.rpx", "prehlad_poloziek.rpx",
};

QString columnOf(const QString &name)
{
    for (const auto &[printed, column] : kDocumentNames)
        if (name == QLatin1String(printed))
            return QString::fromLatin1(column);
    return {};
}

// The text a receipt or a list prints for the name, from the record;
// false for a name the record does not give.
bool documentText(const KeptTexts &record, const QString &name, QString &text)
{
    if (name == kCustomerKey) {
        if (!record.contains(kKeyName) || !record.contains(kKeyIco))
            return false;
        text = record.value(kKeyName) + kKeyJoin + record.value(kKeyIco);
        return true;
    }
    const QString column = columnOf(name);
    if (column.isEmpty() || !record.contains(column))
        return false;
    text = record.value(column);
    return true;
}

// The printed parts named by their columns, the customer's key parted
// into its name and its IČO, each shortened on its own.
QList<TypedPart> columnParts(const QList<TypedPart> &parts, const KeptTexts &record)
{
    QList<TypedPart> columns;
    for (const TypedPart &part : parts) {
        if (part.name != kCustomerKey) {
            columns.append({columnOf(part.name), part.start, part.length});
            continue;
        }
        const int nameLength = int(record.value(kKeyName).size());
        columns.append({kKeyName, part.start, nameLength});
        columns.append({kKeyIco, part.start + nameLength + int(kKeyJoin.size()),
                        int(record.value(kKeyIco).size())});
    }
    return columns;
}

// Keeps, for each column, the cut that prints the least (the earlier on
// a tie).
void keepLeast(QList<KeptTextCut> &cuts, const KeptTextCut &cut)
{
    for (KeptTextCut &kept : cuts)
        if (kept.column == cut.column) {
            if (cut.characters < kept.characters)
                kept = cut;
            return;
        }
    cuts.append(cut);
}

QList<KeptTextCut> billCuts(const KeptTexts &record, report::TrpReport &layout, const QString &file)
{
    BillPrintData data;
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        data.row.insert(it.key(), it.value());
    QList<KeptTextCut> cuts;
    for (const StoredOverflow &o : StoredTextOverflows(layout, data))
        if (const QString column = o.name.mid(3); record.contains(column))
            keepLeast(cuts, {column, file, layout.ReportOptions()->Name(), o.fit.rows, o.characters, o.selectFrom});
    return cuts;
}

// The cut of one box of a receipt or a list, where it does not show the
// record's texts whole; column stays empty otherwise.
KeptTextCut boxCut(TrpCustomMemoView &box, const KeptTexts &record)
{
    QList<TypedPart> parts;
    const QString printed = MemoTextOf(
        box, [&record](const QString &name, QString &text) { return documentText(record, name, text); }, parts);
    const ShowsWhole whole = WholeInDocumentBox(box);
    if (printed.trimmed().isEmpty() || whole(printed))
        return {};
    parts = columnParts(parts, record);
    const BoxFit fit = FitInDocumentBox(box, printed);
    const PartToShorten named = PartToShortenIn(printed, parts, fit.characters, whole);
    const TypedPart &part = parts.at(named.index);
    const WordCut cut = CutAtWords(printed.mid(part.start, part.length), named.room);
    KeptTextCut found;
    found.column = part.name;
    found.rows = fit.rows;
    found.characters = cut.characters;
    found.selectFrom = cut.selectFrom;
    return found;
}

QList<KeptTextCut> documentCuts(const KeptTexts &record, report::TrpReport &layout, const QString &file)
{
    QList<KeptTextCut> cuts;
    for (report::TrpComponent *c : layout.AllObjects()) {
        auto *memo = dynamic_cast<TrpCustomMemoView *>(c);
        if (!memo || !DocumentMeasuresBox(*memo))
            continue;
        KeptTextCut cut = boxCut(*memo, record);
        if (cut.column.isEmpty())
            continue;
        cut.document = file;
        cut.name = layout.ReportOptions()->Name();
        keepLeast(cuts, cut);
    }
    return cuts;
}

// The documents, each loaded once, measuring records: for each column a
// document cannot show whole, the cut that prints the least of it. A
// record measured before is not measured again.
class DocumentMeasure {
public:
    DocumentMeasure()
    {
        for (const QString &file : KeptTextDocuments()) {
            auto layout = std::make_unique<report::TrpReport>();
            LoadReportLayout(*layout, file);
            m_layouts.emplace_back(file, std::move(layout));
        }
    }

    QList<KeptTextCut> cuts(const KeptTexts &record)
    {
        const QString key = keyOf(record);
        if (const auto it = m_measured.constFind(key); it != m_measured.constEnd())
            return *it;
        QList<KeptTextCut> all;
        for (const auto &[file, layout] : m_layouts) {
            const bool bill = file == BillLayoutFile(false) || file == BillLayoutFile(true);
            for (const KeptTextCut &cut : bill ? billCuts(record, *layout, file) : documentCuts(record, *layout, file))
                keepLeast(all, cut);
        }
        m_measured.insert(key, all);
        return all;
    }

private:
    static QString keyOf(const KeptTexts &record)
    {
        QStringList keys = record.keys();
        keys.sort();
        QStringList parts;
        for (const QString &k : keys)
            parts << k << record.value(k);
        return parts.join(QChar(0x1f));
    }

    std::vector<std::pair<QString, std::unique_ptr<report::TrpReport>>> m_layouts;
    QHash<QString, QList<KeptTextCut>> m_measured;
};

// The cut of the column among cuts; nullptr where it has none.
const KeptTextCut *cutOf(const QList<KeptTextCut> &cuts, const QString &column)
{
    for (const KeptTextCut &cut : cuts)
        if (cut.column == column)
            return &cut;
    return nullptr;
}

bool anyCut(const QList<KeptTextCut> &cuts, const QStringList &columns)
{
    for (const QString &column : columns)
        if (cutOf(cuts, column))
            return true;
    return false;
}

// Each round shortens every text still cut; a cut text is shorter than
// before, so few rounds end it.
constexpr int kMostRounds = 16;

// Shortens the columns' texts to their cuts until no document cuts any
// (figures: the last cut of each column shortened).
void shortenToCuts(DocumentMeasure &measure, KeptTexts &record, const QStringList &columns,
                   QHash<QString, KeptTextCut> &figures)
{
    for (int round = 0; round < kMostRounds; ++round) {
        bool shortened = false;
        const QList<KeptTextCut> cuts = measure.cuts(record);
        for (const QString &column : columns) {
            const KeptTextCut *cut = cutOf(cuts, column);
            if (!cut || cut->characters >= record.value(column).size())
                continue;
            record.insert(column, record.value(column).left(cut->characters));
            figures.insert(column, *cut);
            shortened = true;
        }
        if (!shortened)
            return;
    }
}

// Gives each shortened text back, in the columns' order, as much as the
// others' shortening leaves it: whole where the documents show it so
// (it leaves figures), else the cut measured with it whole, where with
// that every text still shows whole.
void giveBack(DocumentMeasure &measure, KeptTexts &record, const KeptTexts &typed, const QStringList &columns,
              QHash<QString, KeptTextCut> &figures)
{
    for (const QString &column : columns) {
        if (!figures.contains(column))
            continue;
        const QString kept = record.value(column);
        record.insert(column, typed.value(column));
        const QList<KeptTextCut> whole = measure.cuts(record);
        if (!anyCut(whole, columns)) {
            figures.remove(column);
            continue;
        }
        record.insert(column, kept);
        const KeptTextCut *cut = cutOf(whole, column);
        if (!cut || cut->characters <= kept.size())
            continue;
        record.insert(column, typed.value(column).left(cut->characters));
        if (anyCut(measure.cuts(record), columns))
            record.insert(column, kept);
        else
            figures.insert(column, *cut);
    }
}

QString number(int n)
{
    return QString::number(n);
}

} // namespace

KeptTexts PrintedKeptTexts(const MemoValue &value)
{
    KeptTexts record;
    QString text;
    for (const auto &[printed, column] : kDocumentNames)
        if (value(QString::fromLatin1(printed), text))
            record.insert(QString::fromLatin1(column), text);
    if (value(kCustomerKey, text)) {
        // A name may hold " - ", an IČO hardly.
        if (const qsizetype join = text.lastIndexOf(kKeyJoin); join >= 0) {
            record.insert(kKeyName, text.left(join));
            record.insert(kKeyIco, text.mid(join + kKeyJoin.size()));
        }
    }
    return record;
}

QStringList PrintedKeptColumns(const QString &name)
{
    if (name == kCustomerKey)
        return {kKeyName, kKeyIco};
    const QString column = columnOf(name);
    return column.isEmpty() ? QStringList() : QStringList{column};
}

QStringList KeptTextDocuments()
{
    const bool dotMatrix = BillLayoutInUse() == BillLayoutFile(true);
    QStringList files{BillLayoutFile(dotMatrix), BillLayoutFile(!dotMatrix)};
    for (const char *file : kOtherDocuments)
        files << QString::fromLatin1(file);
    return files;
}

QList<KeptTextCut> KeptTextCuts(const KeptTexts &record, const QStringList &columns)
{
    DocumentMeasure measure;
    KeptTexts shortened = record;
    QHash<QString, KeptTextCut> figures;
    shortenToCuts(measure, shortened, columns, figures);
    giveBack(measure, shortened, record, columns, figures);
    QList<KeptTextCut> inOrder;
    for (const QString &column : columns)
        if (const auto it = figures.constFind(column); it != figures.constEnd())
            inOrder.append(*it);
    return inOrder;
}

QString KeptTextRefusal(const KeptTextCut &cut, const QString &caption, int length)
{
    if (cut.document == BillLayoutInUse())
        return PrintedFieldRefusal(caption, cut.rows, cut.characters, length);
    const QStringList told{number(cut.rows), number(cut.characters), number(length)};
    // A customer picked again in a bill and saved gives it its texts anew.
    const int other = cut.column.startsWith(QLatin1String("odberatel_")) ? 734 : 733;
    for (const bool dotMatrix : {false, true})
        if (cut.document == BillLayoutFile(dotMatrix))
            return services::FillPlaceholders(services::MessageText(other),
                                              QStringList{caption, BillLayoutName(dotMatrix)} + told);
    return services::FillPlaceholders(services::MessageText(760), QStringList{caption, cut.name} + told);
}

bool KeptTextsPrintWhole(const KeptFields &fields)
{
    KeptTexts record;
    QStringList columns;
    for (const auto &[column, field] : fields) {
        record.insert(column, field->text());
        columns << column;
    }
    const QList<KeptTextCut> cuts = KeptTextCuts(record, columns);
    if (cuts.isEmpty())
        return true;
    const auto fieldOf = [&](const KeptTextCut &cut) { return fields.at(int(columns.indexOf(cut.column))).second; };
    // Each figure holds with the others shortened: all are named at once.
    QStringList warnings;
    for (const KeptTextCut &cut : cuts) {
        const QLineEdit *field = fieldOf(cut);
        warnings << KeptTextRefusal(cut, FieldCaption(*field), int(field->text().size()));
    }
    if (warnings.size() > 1)
        warnings.prepend(services::MessageText(761));
    RefuseFieldFrom(*fieldOf(cuts.first()), warnings.join(QStringLiteral("\n\n")), cuts.first().selectFrom);
    return false;
}

} // namespace bralvo::app
