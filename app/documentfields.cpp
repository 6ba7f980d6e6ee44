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

// The text a document prints for the name, from the record; false for
// a name the record does not give. On a bill the other typed texts
// print empty beside them.
bool recordText(const HeldTexts &record, bool bill, const QString &name, QString &text)
{
    const QStringList columns = PrintedHeldColumns(name);
    QStringList texts;
    for (const QString &column : columns)
        if (record.contains(column))
            texts << record.value(column);
    if (!columns.isEmpty() && texts.size() == columns.size()) {
        text = texts.join(kHeldJoin);
        return true;
    }
    text.clear();
    return bill && columns.size() < 2 && name.startsWith(QLatin1String("db_"));
}

// The printed parts named by their columns, the lists' customer parted
// into its name and its IČO, each shortened on its own.
void columnParts(QList<TypedPart> &parts, const HeldTexts &record)
{
    QList<TypedPart> columns;
    for (const TypedPart &part : parts) {
        const QStringList held = PrintedHeldColumns(part.name);
        if (held.size() < 2) {
            columns.append({held.isEmpty() ? part.name : held.first(), part.start, part.length});
            continue;
        }
        for (int start = part.start; const QString &column : held) {
            columns.append({column, start, int(record.value(column).size())});
            start += int(record.value(column).size() + kHeldJoin.size());
        }
    }
    parts = columns;
}

// Where the document cuts the record's texts, each once (the scan keeps
// the least of each).
QList<TextOverflow> documentCuts(const HeldTexts &record, report::TrpReport &layout, const QString &file)
{
    TextScan scan;
    scan.bill = IsBillLayout(file);
    scan.value = [&record, bill = scan.bill](const QString &name, QString &text) {
        return recordText(record, bill, name, text);
    };
    scan.fieldOf = [](const QString &column) { return HeldFieldOf(column); };
    scan.split = [&record](QList<TypedPart> &parts) { columnParts(parts, record); };
    QList<TextOverflow> cuts;
    for (TextOverflow o : TextOverflows(layout, scan))
        if (record.contains(o.name)) {
            o.document = file;
            o.report = layout.ReportOptions()->Name();
            cuts.append(o);
        }
    return cuts;
}

// The documents, each loaded once, measuring records: for each column a
// document cannot show whole, the cut that prints the least of it. A
// record measured before is not measured again.
struct DocumentMeasure {
    explicit DocumentMeasure(const QString &billLayout)
    {
        for (const QString &file : HeldTextDocuments(billLayout)) {
            layouts.emplace_back(file, std::make_unique<report::TrpReport>());
            LoadReportLayout(*layouts.back().second, file);
        }
    }

    QList<TextOverflow> cuts(const HeldTexts &record)
    {
        QStringList keys = record.keys();
        keys.sort();
        QString key;
        for (const QString &k : keys)
            key += k + QChar(0x1f) + record.value(k) + QChar(0x1f);
        if (const auto it = measured.constFind(key); it != measured.constEnd())
            return *it;
        QList<TextOverflow> all;
        for (const auto &[file, layout] : layouts)
            for (const TextOverflow &cut : documentCuts(record, *layout, file))
                KeepLeast(all, cut);
        return measured[key] = all;
    }

    std::vector<std::pair<QString, std::unique_ptr<report::TrpReport>>> layouts;
    QHash<QString, QList<TextOverflow>> measured;
};

// The cut of the column among cuts; nullptr where it has none.
const TextOverflow *cutOf(const QList<TextOverflow> &cuts, const QString &column)
{
    const auto it = std::find_if(cuts.cbegin(), cuts.cend(), [&column](const TextOverflow &c) { return c.name == column; });
    return it == cuts.cend() ? nullptr : &*it;
}

bool anyCut(const QList<TextOverflow> &cuts, const QStringList &columns)
{
    return std::any_of(columns.cbegin(), columns.cend(), [&cuts](const QString &c) { return cutOf(cuts, c); });
}

// Each round shortens every text still cut; a cut text is shorter than
// before, so few rounds end it.
constexpr int kMostRounds = 16;

// Shortens the columns' texts to their cuts until no document cuts any
// (figures: the last cut of each column shortened).
void shortenToCuts(DocumentMeasure &measure, HeldTexts &record, const QStringList &columns,
                   QHash<QString, TextOverflow> &figures)
{
    for (int round = 0; round < kMostRounds; ++round) {
        bool shortened = false;
        const QList<TextOverflow> cuts = measure.cuts(record);
        for (const QString &column : columns) {
            const TextOverflow *cut = cutOf(cuts, column);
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
void giveBack(DocumentMeasure &measure, HeldTexts &record, const HeldTexts &typed, const QStringList &columns,
              QHash<QString, TextOverflow> &figures)
{
    for (const QString &column : columns) {
        if (!figures.contains(column))
            continue;
        const QString kept = record.value(column);
        record.insert(column, typed.value(column));
        const QList<TextOverflow> whole = measure.cuts(record);
        if (!anyCut(whole, columns)) {
            figures.remove(column);
            continue;
        }
        record.insert(column, kept);
        const TextOverflow *cut = cutOf(whole, column);
        if (!cut || cut->characters <= kept.size())
            continue;
        record.insert(column, typed.value(column).left(cut->characters));
        if (anyCut(measure.cuts(record), columns))
            record.insert(column, kept);
        else
            figures.insert(column, *cut);
    }
}

// Refuses the field's text: the warning is shown, the field's tab page
// is shown and the field takes the focus with its text from selectFrom
// on selected, so that Delete leaves the part that prints.
void refuseFieldFrom(QLineEdit &field, const QString &warning, int selectFrom)
{
    services::ShowMessageBox(warning, services::kMbWarning);
    ShowPageOf(field);
    field.setFocus();
    field.setSelection(selectFrom, int(field.text().size()) - selectFrom);
}

// The figures of HeldTextCuts, measured by `measure`.
QList<TextOverflow> heldTextCuts(DocumentMeasure &measure, const HeldTexts &record, const QStringList &columns)
{
    HeldTexts shortened = record;
    QHash<QString, TextOverflow> figures;
    shortenToCuts(measure, shortened, columns, figures);
    giveBack(measure, shortened, record, columns, figures);
    QList<TextOverflow> inOrder;
    for (const QString &column : columns)
        if (const auto it = figures.constFind(column); it != figures.constEnd())
            inOrder.append(*it);
    return inOrder;
}

// The warning for a cut of the field's text: on a bill layout UI text
// 673 naming it (as BillLayoutName tells it), on another document 760
// naming the report; then the box's rows, what prints and the length.
QString fieldRefusal(const TextOverflow &cut, const QLineEdit &field)
{
    const bool bill = IsBillLayout(cut.document);
    return services::FillPlaceholders(
        services::MessageText(bill ? 673 : 760),
        {FieldCaption(field), bill ? BillLayoutName(cut.document == BillLayoutFile(true)) : cut.report,
         QString::number(cut.rows), QString::number(cut.characters), QString::number(field.text().size())});
}

} // namespace

HeldTexts PrintedHeldTexts(const MemoValue &value)
{
    HeldTexts record;
    QString text;
    for (const QString &name : HeldDocumentNames()) {
        const QStringList columns = PrintedHeldColumns(name);
        if (!value(name, text))
            continue;
        // A name may hold " - ", an IČO hardly.
        if (const qsizetype join = text.lastIndexOf(kHeldJoin); columns.size() > 1 && join >= 0) {
            record.insert(columns.at(0), text.left(join));
            record.insert(columns.at(1), text.mid(join + kHeldJoin.size()));
        } else if (columns.size() == 1) {
            record.insert(columns.first(), text);
        }
    }
    return record;
}

QStringList HeldTextDocuments(const QString &billLayout)
{
    return {billLayout,
            QStringLiteral("prijmovy_doklad.rpx"),     QStringLiteral("prijmovy_doklad_2x.rpx"),
            QStringLiteral("zoznam_faktur.rpx"),       QStringLiteral("prehlad_faktur.rpx"),
            QStringLiteral("prehlad_odberatelov.rpx"), QStringLiteral("prehlad_kategorii.rpx"),
            QStringLiteral("prehlad_poloziek.rpx")};
}

QList<TextOverflow> HeldTextCuts(const HeldTexts &record, const QStringList &columns, const QString &billLayout)
{
    DocumentMeasure measure(billLayout);
    return heldTextCuts(measure, record, columns);
}

QList<TextOverflow> TurnBlockingTexts(const QList<HeldTexts> &users, const QString &billLayout)
{
    const QStringList columns = HeldColumnsOf(TextOwner::Firm) + HeldColumnsOf(TextOwner::User);
    QList<TextOverflow> firm, own;
    DocumentMeasure measure(billLayout);
    for (const HeldTexts &user : users) {
        QStringList given;
        for (const QString &column : columns)
            if (user.contains(column))
                given << column;
        for (TextOverflow cut : heldTextCuts(measure, user, given)) {
            cut.text = user.value(cut.name);
            cut.field = HeldFieldOf(cut.name);
            if (cut.field.owner != TextOwner::User) {
                KeepLeast(firm, cut);
                continue;
            }
            cut.user = user.value(QStringLiteral("uzivatel"));
            own << cut;
        }
    }
    return firm + own;
}

bool CheckPrintedField(QLineEdit &field, const QString &name, bool dotMatrix)
{
    report::TrpReport layout;
    LoadReportLayout(layout, BillLayoutFile(dotMatrix));
    const QList<TextOverflow> found = BillTextOverflows(layout, name, field.text());
    if (found.isEmpty())
        return true;
    TextOverflow cut = found.first();
    cut.document = BillLayoutFile(dotMatrix);
    refuseFieldFrom(field, fieldRefusal(cut, field), cut.selectFrom);
    return false;
}

bool CheckHeldFields(const HeldFields &fields, const QString &billLayout)
{
    HeldTexts record;
    QStringList columns;
    for (const auto &[column, field] : fields) {
        record.insert(column, field->text());
        columns << column;
    }
    const QList<TextOverflow> cuts = HeldTextCuts(record, columns, billLayout);
    if (cuts.isEmpty())
        return true;
    const auto fieldOf = [&](const TextOverflow &cut) { return fields.at(int(columns.indexOf(cut.name))).second; };
    // Each figure holds with the others shortened: all are named at once.
    QStringList warnings;
    for (const TextOverflow &cut : cuts)
        warnings << fieldRefusal(cut, *fieldOf(cut));
    if (warnings.size() > 1)
        warnings.prepend(services::MessageText(761));
    refuseFieldFrom(*fieldOf(cuts.first()), warnings.join(QStringLiteral("\n\n")), cuts.first().selectFrom);
    return false;
}

} // namespace bralvo::app
