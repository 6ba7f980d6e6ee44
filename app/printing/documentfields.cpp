// The documents' measure of the texts the users and customers windows keep.
#include "app/printing/documentfields.h"

#include "app/fields/numberfields.h"
#include "app/printing/printedboxes.h"
#include "app/printing/reportlayouts.h"
#include "app/printing/textoverflows.h"
#include "platform/error.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QLineEdit>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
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
QList<HeldCut> documentCuts(const HeldTexts &record, report::TrpReport &layout, Document document)
{
    const bool bill = KindOf(document) == DocumentKind::Bill;
    TextScan scan;
    scan.kind = KindOf(document);
    scan.value = [&record, bill](const QString &name, QString &text) { return recordText(record, bill, name, text); };
    scan.fieldOf = [](const QString &column) { return HeldFieldOf(column); };
    scan.split = [&record](QList<TypedPart> &parts) { columnParts(parts, record); };
    QList<HeldCut> cuts;
    for (const TextOverflow &o : TextOverflows(layout, scan))
        if (record.contains(o.name))
            cuts.append({o, document, {}});
    return cuts;
}

// The documents, each loaded once, measuring records: for each column a
// document cannot show whole, the cut that prints the least of it. A
// record measured before is not measured again.
struct DocumentMeasure {
    explicit DocumentMeasure(BillLayout billLayout)
    {
        for (const Document document : HeldTextDocuments(billLayout)) {
            layouts.emplace_back(document, std::make_unique<report::TrpReport>());
            LoadReportLayout(*layouts.back().second, document);
        }
    }

    QList<HeldCut> cuts(const HeldTexts &record)
    {
        const std::map<QString, QString> key(record.keyValueBegin(), record.keyValueEnd());
        if (const auto it = measured.find(key); it != measured.end())
            return it->second;
        QList<HeldCut> all;
        for (const auto &[document, layout] : layouts)
            for (const HeldCut &cut : documentCuts(record, *layout, document))
                KeepLeast(all, cut);
        return measured[key] = all;
    }

    std::vector<std::pair<Document, std::unique_ptr<report::TrpReport>>> layouts;
    std::map<std::map<QString, QString>, QList<HeldCut>> measured;
};

// The cut of the column among cuts; nullptr where it has none.
const HeldCut *cutOf(const QList<HeldCut> &cuts, const QString &column)
{
    const auto it = FindNamed(cuts, column);
    return it == cuts.cend() ? nullptr : &*it;
}

bool anyCut(const QList<HeldCut> &cuts, const QStringList &columns)
{
    return std::any_of(columns.cbegin(), columns.cend(), [&cuts](const QString &c) { return cutOf(cuts, c); });
}

// Gives each shortened text back, in the columns' order, as much as the
// others' shortening leaves it: whole where the documents show it so
// (it leaves figures), else the cut measured with it whole, where with
// that every text still shows whole.
void giveBack(const RecordCuts &cutsOf, HeldTexts &record, const HeldTexts &typed, const QStringList &columns,
              QList<HeldCut> &figures)
{
    for (const QString &column : columns) {
        const auto figure = FindNamed(figures, column);
        if (figure == figures.end())
            continue;
        const QString kept = record.value(column);
        record.insert(column, typed.value(column));
        const QList<HeldCut> whole = cutsOf(record);
        if (!anyCut(whole, columns)) {
            figures.erase(figure);
            continue;
        }
        record.insert(column, kept);
        const HeldCut *cut = cutOf(whole, column);
        if (!cut || cut->characters <= kept.size())
            continue;
        record.insert(column, typed.value(column).left(cut->characters));
        if (anyCut(cutsOf(record), columns))
            record.insert(column, kept);
        else
            *figure = *cut;
    }
}

// Refuses the field's text: the warning is shown, the field's tab page
// is shown and the field takes the focus with its text from `characters`
// on selected, so that Delete leaves the part that prints.
void refuseField(QLineEdit &field, const QString &warning, int characters)
{
    services::ShowMessageBox(warning, services::kMbWarning);
    ShowPageOf(field);
    field.setFocus();
    field.setSelection(characters, int(field.text().size()) - characters);
}

// Each text still cut where the cuts gave up, at the least measured of
// it: the figure of a text cut before takes the new cut, with the text
// as typed.
void tightenFigures(QList<HeldCut> &figures, const QList<HeldCut> &left)
{
    for (HeldCut cut : left) {
        const auto figure = FindNamed(figures, cut.name);
        if (figure == figures.end()) {
            figures.append(cut);
        } else if (cut.characters < figure->characters) {
            cut.text = figure->text;
            *figure = cut;
        }
    }
}

// The warning for a cut of the field's text: on a bill layout UI text
// 673 naming it (BillLayoutName), on another document 760 naming it
// (DocumentName); then the box's rows, what prints and the length.
QString fieldRefusal(const HeldCut &cut, const QLineEdit &field)
{
    const std::optional<BillLayout> bill = BillLayoutOf(cut.document);
    return FilledText(bill ? 673 : 760, {FieldCaption(field), bill ? BillLayoutName(*bill) : DocumentName(cut.document),
                                         QString::number(cut.rows), QString::number(cut.characters),
                                         QString::number(field.text().size())});
}

} // namespace

HeldTexts PrintedHeldTexts(const DocumentValue &value)
{
    HeldTexts record;
    for (const QString &name : HeldDocumentNames()) {
        const QStringList columns = PrintedHeldColumns(name);
        platform::Variant answer;
        if (!value(name, answer))
            continue;
        const QString text = answer.toString();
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

QList<Document> HeldTextDocuments(BillLayout billLayout)
{
    QList<Document> measured = Documents();
    measured.removeIf([billLayout](Document d) { return BillLayoutOf(d).value_or(billLayout) != billLayout; });
    return measured;
}

QList<HeldCut> HeldFigures(const HeldTexts &record, const QStringList &columns, const RecordCuts &cutsOf)
{
    const auto withCuts = [&record](const TextCuts &cuts) {
        HeldTexts shortened = record;
        shortened.insert(cuts);
        return shortened;
    };
    // Each round shortens the columns' texts a document still cuts.
    const std::function<QList<HeldCut>(const TextCuts &)> stillCut = [&](const TextCuts &cuts) {
        const HeldTexts shortened = withCuts(cuts);
        QList<HeldCut> left = cutsOf(shortened);
        left.removeIf([&](const HeldCut &c) {
            return !columns.contains(c.name) || c.characters >= shortened.value(c.name).size();
        });
        return left;
    };
    TextCuts cuts;
    QList<HeldCut> figures;
    if (CutUntilWhole<HeldCut>(stillCut({}), stillCut, [](const HeldCut &) { return true; }, cuts, figures)) {
        HeldTexts shortened = withCuts(cuts);
        giveBack(cutsOf, shortened, record, columns, figures);
    } else {
        tightenFigures(figures, stillCut(cuts));
    }
    std::sort(figures.begin(), figures.end(),
              [&columns](const HeldCut &a, const HeldCut &b) { return columns.indexOf(a.name) < columns.indexOf(b.name); });
    return figures;
}

QList<HeldCut> HeldTextCuts(const HeldTexts &record, const QStringList &columns, BillLayout billLayout)
{
    DocumentMeasure measure(billLayout);
    return HeldFigures(record, columns, [&measure](const HeldTexts &r) { return measure.cuts(r); });
}

QList<HeldCut> TurnBlockingTexts(const QList<HeldTexts> &users, BillLayout billLayout)
{
    const QStringList columns = HeldColumnsOf(TextOwner::Firm) + HeldColumnsOf(TextOwner::User);
    QList<HeldCut> firm, own;
    DocumentMeasure measure(billLayout);
    for (const HeldTexts &user : users) {
        QStringList given = columns;
        given.removeIf([&user](const QString &column) { return !user.contains(column); });
        for (HeldCut cut : HeldFigures(user, given, [&measure](const HeldTexts &r) { return measure.cuts(r); })) {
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

bool CheckPrintedField(QLineEdit &field, BillLayout billLayout)
{
    const QString name = PrintedNameOf(field.objectName());
    if (name.isEmpty())
        throw Error(QStringLiteral("The field %1 prints no text of the bill.").arg(field.objectName()));
    report::TrpReport layout;
    LoadReportLayout(layout, BillDocument(billLayout));
    const QList<TextOverflow> found = BillTextOverflows(layout, name, field.text());
    if (found.isEmpty())
        return true;
    const HeldCut cut{found.first(), BillDocument(billLayout), {}};
    refuseField(field, fieldRefusal(cut, field), cut.characters);
    return false;
}

bool CheckHeldFields(const HeldFields &fields, BillLayout billLayout)
{
    HeldTexts record;
    QStringList columns;
    for (const auto &[column, field] : fields) {
        record.insert(column, field->text());
        columns << column;
    }
    const QList<HeldCut> cuts = HeldTextCuts(record, columns, billLayout);
    if (cuts.isEmpty())
        return true;
    const auto fieldOf = [&](const HeldCut &cut) { return fields.at(int(columns.indexOf(cut.name))).second; };
    // Each figure holds with the others shortened: all are named at once.
    QStringList warnings;
    for (const HeldCut &cut : cuts)
        warnings << fieldRefusal(cut, *fieldOf(cut));
    if (warnings.size() > 1)
        warnings.prepend(services::MessageText(761));
    refuseField(*fieldOf(cuts.first()), warnings.join(QStringLiteral("\n\n")), cuts.first().characters);
    return false;
}

} // namespace bralvo::app
