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

// What shortening the text where it is typed does for a stored bill;
// ownText tells it for the bill's own texts and the settings'.
QString shorteningAdvice(const TypedField &field, int ownText)
{
    if (KeptByBill(field.owner))
        return services::MessageText(677);
    if (field.owner == TextOwner::Customer || field.owner == TextOwner::Account)
        return FilledText(678, {field.where});
    return services::MessageText(ownText);
}

// The text and the layouts that cut it.
QString blockedText(const TextOverflow &any, const std::optional<TextOverflow> &page,
                    const std::optional<TextOverflow> &cells)
{
    const QString text = QuotedText(any.text), length = number(int(any.text.size()));
    if (page && cells)
        return FilledText(722, {text, any.field.caption, any.field.where, number(page->characters), length,
                          number(page->rows), number(cells->characters), number(cells->rows)});
    const TextOverflow &cut = page ? *page : *cells;
    return FilledText(721, {text, any.field.caption, any.field.where,
                      BillLayoutName(page ? BillLayout::Page : BillLayout::DotMatrix), number(cut.rows),
                      number(cut.characters), length});
}

// The text on the layout in use alone, with what shortening it does.
QString blockedInUse(const TextOverflow &o, BillLayout inUse)
{
    const std::optional<TextOverflow> page = inUse == BillLayout::Page ? std::optional(o) : std::nullopt;
    const std::optional<TextOverflow> cells = page ? std::nullopt : std::optional(o);
    return blockedText(o, page, cells) + QLatin1Char(' ') + shorteningAdvice(o.field, 679);
}

} // namespace

QString OtherLayoutOffer(const QList<TextOverflow> &blocking, BillLayout inUse)
{
    if (blocking.size() == 1) {
        const TextOverflow &only = blocking.first();
        return FilledText(inUse == BillLayout::DotMatrix ? 676 : 729,
                    {QuotedText(only.text), only.field.caption, only.field.where, number(only.rows),
                     number(only.characters), number(int(only.text.size())), shorteningAdvice(only.field, 679)});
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
        QString entry = blockedText(t.text, t.first, t.second);
        if (t.advice == Advice::Kept)
            entry += QLatin1Char(' ') + services::MessageText(677);
        else if (t.advice == Advice::Shorten)
            entry += QLatin1Char(' ') + shorteningAdvice(t.text.field, 725);
        else if (t.advice == Advice::OtherPrints)
            entry += QLatin1Char(' ') + services::MessageText(t.first ? 727 : 726);  // the layout it does not block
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
