// The documents' measure of the texts the users and customers windows keep.
#include "app/documentfields.h"

#include "app/textoverflows.h"
#include "app/numberfields.h"
#include "app/printedboxes.h"
#include "app/reportlayouts.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <vector>

namespace bralvo::app {

namespace {

// A filter of the lists prints the customer as chosen from its list:
// the name, " - " and the IČO.
const QLatin1String kCustomerKey("db_odberatelovi");
const QLatin1String kKeyName("odberatel_nazov"), kKeyIco("odberatel_ico"), kKeyJoin(" - ");

constexpr const char *kOtherDocuments[] = {
    "prijmovy_doklad.rpx", "prijmovy_doklad_2x.rpx", "zoznam_faktur.rpx",  "prehlad_faktur.rpx",
    "prehlad_odberatelov.rpx", "prehlad_kategorii.rpx", "prehlad_poloziek.rpx",
};

// The text a document prints for the name, from the record; false for
// a name the record does not give. On a bill the other typed texts
// print empty beside them.
bool recordText(const KeptTexts &record, bool bill, const QString &name, QString &text)
{
    if (name == kCustomerKey) {
        if (!record.contains(kKeyName) || !record.contains(kKeyIco))
            return false;
        text = record.value(kKeyName) + kKeyJoin + record.value(kKeyIco);
        return true;
    }
    const QString column = HeldColumnOf(name);
    if (!column.isEmpty() && record.contains(column)) {
        text = record.value(column);
        return true;
    }
    text.clear();
    return bill && name.startsWith(QLatin1String("db_"));
}

// The printed parts named by their columns, the customer's key parted
// into its name and its IČO, each shortened on its own.
void columnParts(QList<TypedPart> &parts, const KeptTexts &record)
{
    QList<TypedPart> columns;
    for (const TypedPart &part : parts) {
        if (part.name != kCustomerKey) {
            const QString column = HeldColumnOf(part.name);
            columns.append({column.isEmpty() ? part.name : column, part.start, part.length});
            continue;
        }
        const int nameLength = int(record.value(kKeyName).size());
        columns.append({kKeyName, part.start, nameLength});
        columns.append({kKeyIco, part.start + nameLength + int(kKeyJoin.size()),
                        int(record.value(kKeyIco).size())});
    }
    parts = columns;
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

// Where the document cuts the record's texts, each once (the scan keeps
// the least of each).
QList<KeptTextCut> documentCuts(const KeptTexts &record, report::TrpReport &layout, const QString &file)
{
    TextScan scan;
    scan.bill = IsBillLayout(file);
    scan.value = [&record, bill = scan.bill](const QString &name, QString &text) {
        return recordText(record, bill, name, text);
    };
    scan.fieldOf = [](const QString &column) { return HeldFieldOf(column); };
    scan.split = [&record](QList<TypedPart> &parts) { columnParts(parts, record); };
    QList<KeptTextCut> cuts;
    for (const TextOverflow &o : TextOverflows(layout, scan))
        if (record.contains(o.name))
            cuts.append({o.name, file, layout.ReportOptions()->Name(), o.rows, o.characters, o.selectFrom});
    return cuts;
}

// The documents, each loaded once, measuring records: for each column a
// document cannot show whole, the cut that prints the least of it. A
// record measured before is not measured again.
class DocumentMeasure {
public:
    explicit DocumentMeasure(const QString &billLayout)
    {
        for (const QString &file : KeptTextDocuments(billLayout)) {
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
        for (const auto &[file, layout] : m_layouts)
            for (const KeptTextCut &cut : documentCuts(record, *layout, file))
                keepLeast(all, cut);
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
    for (const QString &name : HeldDocumentNames())
        if (value(name, text))
            record.insert(HeldColumnOf(name), text);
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
    const QString column = HeldColumnOf(name);
    return column.isEmpty() ? QStringList() : QStringList{column};
}

QStringList KeptTextDocuments(const QString &billLayout)
{
    QStringList files{billLayout};
    for (const char *file : kOtherDocuments)
        files << QString::fromLatin1(file);
    return files;
}

QList<KeptTextCut> KeptTextCuts(const KeptTexts &record, const QStringList &columns, const QString &billLayout)
{
    DocumentMeasure measure(billLayout);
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
    if (IsBillLayout(cut.document))
        return PrintedFieldRefusal(caption, cut.document == BillLayoutFile(true), cut.rows, cut.characters, length);
    return services::FillPlaceholders(services::MessageText(760), {caption, cut.name, number(cut.rows),
                                                                   number(cut.characters), number(length)});
}

QList<TurnBlockingText> TurnBlockingTexts(const QList<KeptTexts> &users, const QString &billLayout)
{
    const QStringList columns = HeldColumnsOf(TextOwner::Firm) + HeldColumnsOf(TextOwner::User);
    QList<TurnBlockingText> firm, own;
    for (const KeptTexts &user : users) {
        QStringList given;
        for (const QString &column : columns)
            if (user.contains(column))
                given << column;
        for (const KeptTextCut &cut : KeptTextCuts(user, given, billLayout)) {
            TurnBlockingText told;
            told.overflow.name = cut.column;
            told.overflow.text = user.value(cut.column);
            told.overflow.characters = cut.characters;
            told.overflow.selectFrom = cut.selectFrom;
            told.overflow.rows = cut.rows;
            told.overflow.field = HeldFieldOf(cut.column);
            if (told.overflow.field.owner == TextOwner::User) {
                told.user = user.value(QStringLiteral("uzivatel"));
                own << told;
                continue;
            }
            const auto same = std::find_if(firm.begin(), firm.end(),
                                           [&cut](const TurnBlockingText &t) { return t.overflow.name == cut.column; });
            if (same == firm.end())
                firm << told;
            else if (cut.characters < same->overflow.characters)
                *same = told;
        }
    }
    return firm + own;
}

bool KeptTextsPrintWhole(const KeptFields &fields)
{
    KeptTexts record;
    QStringList columns;
    for (const auto &[column, field] : fields) {
        record.insert(column, field->text());
        columns << column;
    }
    const QList<KeptTextCut> cuts = KeptTextCuts(record, columns, BillLayoutInUse());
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
