// The lists' refusal, sending the user to the windows that hold the texts.
#include "app/listrefusals.h"

#include "app/documentfields.h"
#include "app/documentrefusals.h"
#include "app/printdecision.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <algorithm>

namespace bralvo::app {

namespace {

// The texts the list prints that the windows hold; a filter's "all" is
// no one's name.
KeptTexts listTexts(const DocumentValue &value)
{
    KeptTexts record = PrintedKeptTexts([&value](const QString &name, QString &text) {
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
QStringList heldColumns(const TextOverflow &o, const KeptTexts &record)
{
    QStringList columns;
    for (const QString &column : PrintedKeptColumns(o.name))
        if (record.contains(column))
            columns << column;
    return columns;
}

QString windowOf(const QString &column)
{
    return HoldingWindowOf(HeldFieldOf(column).owner);
}

// Every column of the record its window shows, where that window holds
// a text the list cuts, in the windows' order.
QStringList windowColumns(const QStringList &windows, const KeptTexts &record)
{
    QStringList columns;
    for (const QString &column : HeldColumns())
        if (record.contains(column) && windows.contains(windowOf(column)))
            columns << column;
    return columns;
}

QString heldLine(const KeptTextCut &cut, const KeptTexts &record)
{
    const TypedField field = HeldFieldOf(cut.column);
    const QString text = record.value(cut.column);
    return services::FillPlaceholders(services::MessageText(744),
                                      {QuotedText(text), field.caption, field.where, QString::number(cut.characters),
                                       QString::number(text.size())});
}

} // namespace

QString ListRefusal(report::TrpReport &report, const DocumentValue &value)
{
    const QList<TextOverflow> overflows = DocumentOverflows(report, value);
    if (DecidePrint(overflows.isEmpty() ? Blocking::Nothing : Blocking::Changeable) == PrintStep::PrintInUse)
        return {};
    const KeptTexts record = listTexts(value);
    QStringList windows;
    for (const TextOverflow &o : overflows)
        for (const QString &column : heldColumns(o, record))
            if (!windows.contains(windowOf(column)))
                windows << windowOf(column);
    const QList<KeptTextCut> cuts =
        windows.isEmpty() ? QList<KeptTextCut>() : KeptTextCuts(record, windowColumns(windows, record), BillLayoutInUse());
    const auto named = [&cuts](const QString &column) {
        return std::any_of(cuts.cbegin(), cuts.cend(), [&column](const KeptTextCut &c) { return c.column == column; });
    };
    QStringList parts{services::FillPlaceholders(services::MessageText(740), {report.ReportOptions()->Name()})};
    // A text the windows do not name keeps the list's own figure.
    for (const TextOverflow &o : overflows) {
        const QStringList columns = heldColumns(o, record);
        if (columns.isEmpty() || std::none_of(columns.cbegin(), columns.cend(), named))
            parts << DocumentOverflowLine(o);
    }
    for (const QString &window : windows) {
        QStringList lines;
        for (const KeptTextCut &cut : cuts)
            if (windowOf(cut.column) == window)
                lines << heldLine(cut, record);
        if (!lines.isEmpty())
            parts << services::FillPlaceholders(services::MessageText(743), {window}) + QLatin1Char('\n')
                         + lines.join(QLatin1Char('\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}

bool ListPrintsWhole(report::TrpReport &report, const DocumentValue &value)
{
    const QString refusal = ListRefusal(report, value);
    if (refusal.isEmpty())
        return true;
    services::ShowMessageBox(refusal, services::kMbWarning);
    return false;
}

} // namespace bralvo::app
