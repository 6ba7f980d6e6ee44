// The lists' refusal, sending the user to the windows that hold the texts.
#include "app/listrefusals.h"

#include "app/documentfields.h"
#include "app/documentrefusals.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <algorithm>

namespace bralvo::app {

namespace {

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

// Every column of the record its window shows, where that window holds
// a text the list cuts, in the windows' order.
QStringList windowColumns(const QStringList &windows, const HeldTexts &record)
{
    QStringList columns;
    for (const QString &column : HeldColumns())
        if (record.contains(column) && windows.contains(windowOf(column)))
            columns << column;
    return columns;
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

QString ListRefusal(report::TrpReport &report, const DocumentValue &value, const QString &billLayout)
{
    const QList<TextOverflow> overflows = DocumentOverflows(report, value);
    if (overflows.isEmpty())
        return {};
    const HeldTexts record = listTexts(value);
    QStringList windows;
    for (const TextOverflow &o : overflows)
        for (const QString &column : heldColumns(o, record))
            if (!windows.contains(windowOf(column)))
                windows << windowOf(column);
    const QList<TextOverflow> cuts =
        windows.isEmpty() ? QList<TextOverflow>() : HeldTextCuts(record, windowColumns(windows, record), billLayout);
    const auto named = [&cuts](const QString &column) {
        return std::any_of(cuts.cbegin(), cuts.cend(), [&column](const TextOverflow &c) { return c.name == column; });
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
        for (const TextOverflow &cut : cuts)
            if (windowOf(cut.name) == window)
                lines << heldLine(cut, record);
        if (!lines.isEmpty())
            parts << services::FillPlaceholders(services::MessageText(743), {window}) + QLatin1Char('\n')
                         + lines.join(QLatin1Char('\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}

bool ListPrintsWhole(report::TrpReport &report, const DocumentValue &value)
{
    const QString refusal = ListRefusal(report, value, BillLayoutInUse());
    if (refusal.isEmpty())
        return true;
    services::ShowMessageBox(refusal, services::kMbWarning);
    return false;
}

} // namespace bralvo::app
