// What the lists and the receipts cannot print whole, and their warning.
#include "app/documentrefusals.h"

#include "app/printdecision.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <algorithm>
#include <iterator>

namespace bralvo::app {

namespace {

bool keptByReceipt(const TextOverflow &o)
{
    return KeptByReceipt(o.field.owner);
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

} // namespace

QString DocumentOverflowLine(const TextOverflow &o)
{
    return services::FillPlaceholders(services::MessageText(741),
                                      {QuotedText(o.text), o.field.caption, o.field.where, QString::number(o.rows),
                                       QString::number(o.characters), QString::number(o.text.size())})
           + QLatin1Char(' ') + services::MessageText(742);
}

QString DocumentRefusal(const QString &document, const QList<TextOverflow> &overflows)
{
    QStringList parts{services::FillPlaceholders(services::MessageText(740), {document})};
    for (const TextOverflow &o : overflows)
        parts << DocumentOverflowLine(o);
    return parts.join(QStringLiteral("\n\n"));
}

bool DocumentPrintsKeptCut(report::TrpReport &report, const DocumentValue &value, bool asked, TextCuts &cuts)
{
    cuts.clear();
    const QList<TextOverflow> overflows = DocumentOverflows(report, value, asked);
    QList<TextOverflow> told;
    const auto measure = [&](const TextCuts &cut) {
        return DocumentOverflows(report, [&](const QString &name, platform::Variant &v) {
            if (const auto it = cut.constFind(name); it != cut.constEnd()) {
                v = *it;
                return true;
            }
            return value(name, v);
        }, asked);
    };
    Blocking blocking = Blocking::Nothing;
    if (!overflows.isEmpty())
        blocking = std::all_of(overflows.cbegin(), overflows.cend(), &keptByReceipt)
                           && CutUntilWhole(measure, &keptByReceipt, cuts, told)
                       ? Blocking::KeptOnly
                       : Blocking::Changeable;
    const QString document = report.ReportOptions()->Name();
    switch (DecidePrint(blocking)) {
    case PrintStep::PrintInUse:
        return true;
    case PrintStep::CutInUse: {
        const QString question = services::FillPlaceholders(services::MessageText(751), {document})
                                 + QStringLiteral("\n\n") + KeptCutLines(told) + QStringLiteral("\n\n")
                                 + keptCutClosing(told);
        if (services::ShowMessageBox(question, services::kMbWarningYesNo) == services::kIdYes)
            return true;
        break;
    }
    default: {
        // The texts the user can change come first: once they are
        // shortened, the kept ones print cut after one question.
        QList<TextOverflow> changeable;
        std::copy_if(overflows.cbegin(), overflows.cend(), std::back_inserter(changeable),
                     [](const TextOverflow &o) { return !keptByReceipt(o); });
        services::ShowMessageBox(DocumentRefusal(document, changeable.isEmpty() ? overflows : changeable),
                                 services::kMbWarning);
        break;
    }
    }
    cuts.clear();
    return false;
}

} // namespace bralvo::app
