// The messages about texts a bill layout cannot show whole.
#include "app/printing/layoutrefusals.h"

#include "services/messages.h"
#include "services/uitexts.h"

#include <optional>

namespace bralvo::app {

namespace {

QString number(int n)
{
    return QString::number(n);
}

// What shortening the text where it is typed does for a stored bill, as
// WhatShorteningDoes tells it; `nextPrint` tells it for the texts the
// next print shows shortened (the bill's own, the settings').
QString shorteningText(const TypedField &field, int nextPrint)
{
    switch (WhatShorteningDoes(field.owner)) {
    case Shortening::TooLate: return services::MessageText(677);
    case Shortening::OnceRepicked: return FilledText(678, {field.where});
    case Shortening::NextPrint: break;
    }
    return services::MessageText(nextPrint);
}

// The text and the bill layouts that cut it.
QString blockedText(const TextOverflow &any, const PerBillLayout<std::optional<TextOverflow>> &cut)
{
    const QString text = QuotedText(any.text), length = number(int(any.text.size()));
    if (cut.page && cut.dotMatrix)
        return FilledText(722, {text, any.field.caption, any.field.where, number(cut.page->characters), length,
                          number(cut.page->rows), number(cut.dotMatrix->characters), number(cut.dotMatrix->rows)});
    const BillLayout on = cut.page ? BillLayout::Page : BillLayout::DotMatrix;
    return FilledText(721, {text, any.field.caption, any.field.where, BillLayoutName(on), number(cut[on]->rows),
                      number(cut[on]->characters), length});
}

// The text on the layout in use alone, with what shortening it does.
QString blockedInUse(const TextOverflow &o, BillLayout inUse)
{
    PerBillLayout<std::optional<TextOverflow>> cut;
    cut[inUse] = o;
    return blockedText(o, cut) + QLatin1Char(' ') + shorteningText(o.field, 679);
}

} // namespace

QString OtherLayoutOffer(const QList<TextOverflow> &blocking, BillLayout inUse)
{
    if (blocking.size() == 1) {
        const TextOverflow &only = blocking.first();
        return FilledText(inUse == BillLayout::DotMatrix ? 676 : 729,
                    {QuotedText(only.text), only.field.caption, only.field.where, number(only.rows),
                     number(only.characters), number(int(only.text.size())), shorteningText(only.field, 679)});
    }
    // Each text on its own, so that the user sees all that the other
    // layout is chosen for, not only the first.
    QStringList parts;
    for (const TextOverflow &o : blocking)
        parts << blockedInUse(o, inUse);
    parts << services::MessageText(inUse == BillLayout::DotMatrix ? 770 : 771);
    return parts.join(QStringLiteral("\n\n"));
}

QString KeptCutQuestion(const QList<TextOverflow> &cuts, BillLayout inUse)
{
    return QStringList{FilledText(750, {BillLayoutName(inUse)}), KeptCutLines(cuts), services::MessageText(753)}.join(
        QStringLiteral("\n\n"));
}

QString OtherLayoutCutOffer(const QList<TextOverflow> &changeable, const QList<TextOverflow> &cuts, BillLayout inUse)
{
    QStringList parts;
    for (const TextOverflow &o : changeable)
        parts << blockedInUse(o, inUse);
    const QString other = BillLayoutName(OtherLayout(inUse));
    parts << FilledText(772, {other}) << KeptCutLines(cuts) << FilledText(773, {other});
    return parts.join(QStringLiteral("\n\n"));
}

QString NoLayoutRefusal(const QList<RefusedText> &texts)
{
    QStringList parts{services::MessageText(720)};
    for (const RefusedText &t : texts) {
        QString entry = blockedText(t.text, t.cut);
        if (t.advice == Advice::Kept || t.advice == Advice::Shorten) {
            entry += QLatin1Char(' ') + shorteningText(t.text.field, 725);
        } else if (t.advice == Advice::OtherPrints) {
            const BillLayout printsIt = t.cut.page ? BillLayout::DotMatrix : BillLayout::Page;
            entry += QLatin1Char(' ') + services::MessageText(printsIt == BillLayout::Page ? 726 : 727);
        }
        parts << entry;
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString LayoutTurnRefusal(const QList<HeldCut> &texts, BillLayout turnedTo)
{
    QStringList parts{FilledText(764, {BillLayoutName(turnedTo), services::MessageText(105)})};
    if (texts.size() > 1)
        parts << services::MessageText(761);
    for (const HeldCut &o : texts) {
        const QString where = o.user.isEmpty() ? o.field.where : FilledText(766, {o.field.where, o.user});
        parts << FilledText(765, {QuotedText(o.text), o.field.caption, where, number(o.characters), number(int(o.text.size()))});
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace bralvo::app
