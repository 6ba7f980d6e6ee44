// The refusals of the lists and the receipts, and the receipt's question.
#include "app/printing/listrefusals.h"

#include "app/printing/documentfields.h"
#include "app/printing/printdecision.h"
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
    return PlanPrint(ScanLayout(measure({}), measure, kept), std::nullopt, kept);
}

// UI text 740 naming the document, then each text as 741 with the
// advice to shorten it where it is typed (742).
QStringList refusalParts(report::TrpReport &report, const QList<TextOverflow> &texts)
{
    QStringList parts{FilledText(740, {report.ReportOptions()->Name()})};
    for (const TextOverflow &o : texts)
        parts << FilledText(741, {QuotedText(o.text), o.field.caption, o.field.where, QString::number(o.rows),
                                  QString::number(o.characters), QString::number(o.text.size())})
                     + QLatin1Char(' ') + services::MessageText(742);
    return parts;
}

// What shortening the cut texts where they are typed does
// (WhatShorteningDoes), told once of each party whose texts are cut: a
// firm's and user's text too late for the bill (UI text 755), a
// customer's, the only other a receipt keeps, once picked again (756);
// then the question (757).
QString shortenedCutsClosing(const QList<TextOverflow> &told)
{
    const auto any = [&told](bool tooLate) {
        return std::any_of(told.cbegin(), told.cend(), [tooLate](const TextOverflow &c) {
            return (WhatShorteningDoes(c.field.owner) == Shortening::TooLate) == tooLate;
        });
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

bool AskReceiptPrint(report::TrpReport &report, const DocumentValue &value, bool asked, TextCuts &cuts)
{
    cuts.clear();
    const PrintPlan plan = documentPlan(report, value, asked, &KeptByReceipt);
    if (plan.step == PrintStep::PrintInUse)
        return true;
    if (plan.step == PrintStep::CutInUse) {  // a receipt has no other layout
        const QString question = FilledText(751, {report.ReportOptions()->Name()})
                                 + QStringLiteral("\n\n") + KeptCutLines(plan.told) + QStringLiteral("\n\n")
                                 + shortenedCutsClosing(plan.told);
        if (services::ShowMessageBox(question, services::kMbWarningYesNo) != services::kIdYes)
            return false;
        cuts = plan.cuts;
        return true;
    }
    services::ShowMessageBox(refusalParts(report, plan.named).join(QStringLiteral("\n\n")), services::kMbWarning);
    return false;
}

QString ListRefusal(report::TrpReport &report, const DocumentValue &value, BillLayout billLayout)
{
    const PrintPlan plan = documentPlan(report, value, false, &KeptByList);
    if (plan.step == PrintStep::PrintInUse)
        return {};
    HeldTexts record = PrintedHeldTexts(value);
    if (record.value(QStringLiteral("uzivatel")) == services::MessageText(224))
        record.remove(QStringLiteral("uzivatel"));  // a filter's "all" is no one's name
    const ListRefusalPlan refusal = PlanListRefusal(plan.named, record, [&](const QStringList &columns) {
        const QList<HeldCut> cuts = HeldTextCuts(record, columns, billLayout);
        return QList<TextOverflow>(cuts.cbegin(), cuts.cend());
    });
    QStringList parts = refusalParts(report, refusal.own);
    for (const auto &[window, cuts] : refusal.windows) {
        QStringList lines{FilledText(743, {window})};
        for (const TextOverflow &c : cuts)  // as the window holds it
            lines << FilledText(744, {QuotedText(c.text), c.field.caption, c.field.where,
                                      QString::number(c.characters), QString::number(c.text.size())});
        parts << lines.join(QLatin1Char('\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}

bool ListPrintsWhole(report::TrpReport &report, const DocumentValue &value, BillLayout billLayout)
{
    const QString refusal = ListRefusal(report, value, billLayout);
    if (refusal.isEmpty())
        return true;
    services::ShowMessageBox(refusal, services::kMbWarning);
    return false;
}

} // namespace bralvo::app
