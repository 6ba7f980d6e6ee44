// The lists' refusal, telling the windows' figure for the texts they hold.
#include "app/listrefusals.h"

#include "app/documentfields.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <algorithm>

namespace bralvo::app {

namespace {

// The fields' order in the users and the customers windows: a text
// given back first keeps the most.
constexpr const char *kWindowsOrder[] = {
    "firma_nazov", "firma_ico",  "firma_dic",  "firma_icdph",     "firma_ulica",   "firma_psc",
    "firma_mesto", "firma_stat", "uzivatel",   "odberatel_nazov", "odberatel_ico",
};

int orderOf(const QString &column)
{
    const auto *found = std::find_if(std::begin(kWindowsOrder), std::end(kWindowsOrder),
                                     [&column](const char *c) { return column == QLatin1String(c); });
    return int(found - std::begin(kWindowsOrder));
}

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

QStringList heldColumns(const DocumentOverflow &o, const KeptTexts &record)
{
    QStringList columns;
    for (const QString &column : PrintedKeptColumns(o.name))
        if (record.contains(column))
            columns << column;
    return columns;
}

// The overflow told for one held text of it, at the windows' figure.
DocumentOverflow heldOverflow(const DocumentOverflow &o, const QString &column, const KeptTexts &record,
                              const KeptTextCut &cut)
{
    DocumentOverflow held = o;
    held.text = record.value(column);
    held.characters = cut.characters;
    if (column == QLatin1String("odberatel_ico"))
        held.field = DocumentFieldOf(QStringLiteral("db_icoo"));
    held.held = held.text != o.text || cut.characters != o.characters;
    return held;
}

} // namespace

QList<DocumentOverflow> ListOverflows(report::TrpReport &report, const DocumentValue &value)
{
    const QList<DocumentOverflow> overflows = DocumentOverflows(report, value);
    const KeptTexts record = listTexts(value);
    QStringList columns;
    for (const DocumentOverflow &o : overflows)
        columns += heldColumns(o, record);
    if (columns.isEmpty())
        return overflows;
    std::stable_sort(columns.begin(), columns.end(),
                     [](const QString &a, const QString &b) { return orderOf(a) < orderOf(b); });
    const QList<KeptTextCut> cuts = KeptTextCuts(record, columns);
    QList<DocumentOverflow> told;
    for (const DocumentOverflow &o : overflows) {
        QList<DocumentOverflow> held;
        for (const QString &column : heldColumns(o, record))
            for (const KeptTextCut &cut : cuts)
                if (cut.column == column)
                    held << heldOverflow(o, column, record, cut);
        told += held.isEmpty() ? QList<DocumentOverflow>{o} : held;
    }
    return told;
}

bool ListPrintsWhole(report::TrpReport &report, const DocumentValue &value)
{
    const QList<DocumentOverflow> overflows = ListOverflows(report, value);
    if (overflows.isEmpty())
        return true;
    services::ShowMessageBox(DocumentRefusal(report.ReportOptions()->Name(), overflows), services::kMbWarning);
    return false;
}

} // namespace bralvo::app
