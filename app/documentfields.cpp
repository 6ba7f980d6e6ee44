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

QList<KeptTextCut> billCuts(const KeptTexts &record, const QString &file)
{
    report::TrpReport layout;
    LoadReportLayout(layout, file);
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

QList<KeptTextCut> documentCuts(const KeptTexts &record, const QString &file)
{
    report::TrpReport layout;
    LoadReportLayout(layout, file);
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

QString number(int n)
{
    return QString::number(n);
}

} // namespace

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
    QList<KeptTextCut> all;
    for (const QString &file : KeptTextDocuments()) {
        const bool bill = file == BillLayoutFile(false) || file == BillLayoutFile(true);
        for (const KeptTextCut &cut : bill ? billCuts(record, file) : documentCuts(record, file))
            keepLeast(all, cut);
    }
    QList<KeptTextCut> inOrder;
    for (const QString &column : columns)
        for (const KeptTextCut &cut : all)
            if (cut.column == column)
                inOrder.append(cut);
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
    const KeptTextCut &cut = cuts.first();
    QLineEdit *field = fields.at(int(columns.indexOf(cut.column))).second;
    const int length = int(field->text().size());
    RefuseFieldFrom(*field, KeptTextRefusal(cut, FieldCaption(*field), length), cut.selectFrom);
    return false;
}

} // namespace bralvo::app
