// What the lists and the receipts cannot print whole, and their warning.
#include "app/documentrefusals.h"

#include "app/printdecision.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <algorithm>

namespace bralvo::app {

namespace {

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

} // namespace

QString DocumentOverflowLine(const TextOverflow &o)
{
    return services::FillPlaceholders(services::MessageText(741),
                                      {QuotedText(o.text), o.field.caption, o.field.where, QString::number(o.rows),
                                       QString::number(o.characters), QString::number(o.text.size())})
           + QLatin1Char(' ') + services::MessageText(742);
}

namespace {

// UI text 740 naming the document, then DocumentOverflowLine of each,
// parted by blank lines.
QString documentRefusal(const QString &document, const QList<TextOverflow> &overflows)
{
    QStringList parts{services::FillPlaceholders(services::MessageText(740), {document})};
    for (const TextOverflow &o : overflows)
        parts << DocumentOverflowLine(o);
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace

bool AskReceiptPrint(report::TrpReport &report, const DocumentValue &value, bool asked, TextCuts &cuts)
{
    cuts.clear();
    const auto measure = [&](const TextCuts &cut) {
        return DocumentOverflows(report, [&](const QString &name, platform::Variant &v) {
            if (const auto it = cut.constFind(name); it != cut.constEnd()) {
                v = *it;
                return true;
            }
            return value(name, v);
        }, asked);
    };
    const PrintPlan plan = PlanPrint(CutUntilWhole(measure({}), measure, &KeptByReceipt), std::nullopt, &KeptByReceipt);
    const QString document = report.ReportOptions()->Name();
    switch (plan.step) {
    case PrintStep::PrintInUse:
        return true;
    case PrintStep::CutInUse:
        if (services::ShowMessageBox(services::FillPlaceholders(services::MessageText(751), {document})
                                         + QStringLiteral("\n\n") + KeptCutLines(plan.told) + QStringLiteral("\n\n")
                                         + keptCutClosing(plan.told),
                                     services::kMbWarningYesNo)
            != services::kIdYes)
            return false;
        cuts = plan.cuts;
        return true;
    case PrintStep::OfferOther:
    case PrintStep::OfferOtherCut:  // a receipt has no other layout
    case PrintStep::Refuse:
        break;
    }
    services::ShowMessageBox(documentRefusal(document, plan.named), services::kMbWarning);
    return false;
}

} // namespace bralvo::app
