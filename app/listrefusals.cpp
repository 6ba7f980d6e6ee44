// The refusals of the lists and the receipts, and the receipt's question.
#include "app/listrefusals.h"

#include "app/documentfields.h"
#include "app/printdecision.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <algorithm>

namespace bralvo::app {

namespace {

// The plan for a receipt or a list as the only layout, the texts it
// keeps cut where only they do not fit.
PrintPlan documentPlan(report::TrpReport &report, const DocumentValue &value, bool asked, KeptOwner kept)
{
    const auto measure = [&](const TextCuts &cut) {
        return DocumentOverflows(report, [&](const QString &name, platform::Variant &v) {
            if (const auto it = cut.constFind(name); it != cut.constEnd()) {
                v = *it;
                return true;
            }
            return value(name, v);
        }, asked);
    };
    return PlanPrint(CutUntilWhole(measure({}), measure, kept), std::nullopt, kept);
}

QString refusalStart(report::TrpReport &report)
{
    return services::FillPlaceholders(services::MessageText(740), {report.ReportOptions()->Name()});
}

// UI text 741 with the advice to shorten the text where it is typed (742).
QString overflowLine(const TextOverflow &o)
{
    return services::FillPlaceholders(services::MessageText(741),
                                      {QuotedText(o.text), o.field.caption, o.field.where, QString::number(o.rows),
                                       QString::number(o.characters), QString::number(o.text.size())})
           + QLatin1Char(' ') + services::MessageText(742);
}

// What shortening the cut texts where they are typed does, told of the
// parties whose texts are cut (a firm's and user's text no longer shows
// on the bill, a customer's does once it is picked again), then the
// question.
QString keptCutClosing(const QList<TextOverflow> &told)
{
    const auto any = [&told](bool keptByBill) {
        return std::any_of(told.cbegin(), told.cend(),
                           [keptByBill](const TextOverflow &c) { return KeptByBill(c.field.owner) == keptByBill; });
    };
    QStringList sentences;
    if (any(true))
        sentences << services::MessageText(755);
    if (any(false))
        sentences << services::MessageText(756);
    sentences << services::MessageText(757);
    return sentences.join(QLatin1Char(' '));
}

// The texts the list prints that the windows hold; a filter's "all" is
// no one's name.
HeldTexts listTexts(const DocumentValue &value)
{
    HeldTexts record = PrintedHeldTexts([&value](const QString &name, QString &text) {
        platform::Variant answer;
        if (!value(name, answer))
            return false;
        text = answer.toString();
        return true;
    });
    if (record.value(QStringLiteral("uzivatel")) == services::MessageText(224))
        record.remove(QStringLiteral("uzivatel"));
    return record;
}

// The columns of the record a held overflow stands for.
QStringList heldColumns(const TextOverflow &o, const HeldTexts &record)
{
    QStringList columns;
    for (const QString &column : PrintedHeldColumns(o.name))
        if (record.contains(column))
            columns << column;
    return columns;
}

QString windowOf(const QString &column)
{
    return HoldingWindowOf(HeldFieldOf(column).owner);
}

QString heldLine(const TextOverflow &cut, const HeldTexts &record)
{
    const TypedField field = HeldFieldOf(cut.name);
    const QString text = record.value(cut.name);
    return services::FillPlaceholders(services::MessageText(744),
                                      {QuotedText(text), field.caption, field.where, QString::number(cut.characters),
                                       QString::number(text.size())});
}

} // namespace

bool AskReceiptPrint(report::TrpReport &report, const DocumentValue &value, bool asked, TextCuts &cuts)
{
    cuts.clear();
    const PrintPlan plan = documentPlan(report, value, asked, &KeptByReceipt);
    if (plan.step == PrintStep::PrintInUse)
        return true;
    if (plan.step == PrintStep::CutInUse) {  // a receipt has no other layout
        const QString question = services::FillPlaceholders(services::MessageText(751), {report.ReportOptions()->Name()})
                                 + QStringLiteral("\n\n") + KeptCutLines(plan.told) + QStringLiteral("\n\n")
                                 + keptCutClosing(plan.told);
        if (services::ShowMessageBox(question, services::kMbWarningYesNo) != services::kIdYes)
            return false;
        cuts = plan.cuts;
        return true;
    }
    QStringList parts{refusalStart(report)};
    for (const TextOverflow &o : plan.named)
        parts << overflowLine(o);
    services::ShowMessageBox(parts.join(QStringLiteral("\n\n")), services::kMbWarning);
    return false;
}

QString ListRefusal(report::TrpReport &report, const DocumentValue &value, const QString &billLayout)
{
    const PrintPlan plan = documentPlan(report, value, false, &KeptByList);
    if (plan.step == PrintStep::PrintInUse)
        return {};
    const HeldTexts record = listTexts(value);
    QStringList windows;
    for (const TextOverflow &o : plan.named)
        for (const QString &column : heldColumns(o, record))
            if (!windows.contains(windowOf(column)))
                windows << windowOf(column);
    // Every column of the record its window shows, where that window
    // holds a text the list cuts, in the windows' order.
    QStringList windowColumns;
    for (const QString &column : HeldColumns())
        if (record.contains(column) && windows.contains(windowOf(column)))
            windowColumns << column;
    const QList<TextOverflow> cuts =
        windows.isEmpty() ? QList<TextOverflow>() : HeldTextCuts(record, windowColumns, billLayout);
    const auto named = [&cuts](const QString &column) {
        return std::any_of(cuts.cbegin(), cuts.cend(), [&column](const TextOverflow &c) { return c.name == column; });
    };
    QStringList parts{refusalStart(report)};
    // A text the windows do not name keeps the list's own figure.
    for (const TextOverflow &o : plan.named) {
        const QStringList columns = heldColumns(o, record);
        if (columns.isEmpty() || std::none_of(columns.cbegin(), columns.cend(), named))
            parts << overflowLine(o);
    }
    for (const QString &window : windows) {
        QStringList lines;
        for (const TextOverflow &cut : cuts)
            if (windowOf(cut.name) == window)
                lines << heldLine(cut, record);
        if (!lines.isEmpty())
            parts << services::FillPlaceholders(services::MessageText(743), {window}) + QLatin1Char('\n')
                         + lines.join(QLatin1Char('\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}

bool ListPrintsWhole(report::TrpReport &report, const DocumentValue &value, const QString &billLayout)
{
    const QString refusal = ListRefusal(report, value, billLayout);
    if (refusal.isEmpty())
        return true;
    services::ShowMessageBox(refusal, services::kMbWarning);
    return false;
}

} // namespace bralvo::app
