// The messages about texts a bill layout cannot show whole.
#include "app/layoutrefusals.h"

#include "services/messages.h"
#include "services/uitexts.h"

#include <algorithm>
#include <optional>

namespace bralvo::app {

namespace {

QString number(int n)
{
    return QString::number(n);
}

QString fill(int message, const QStringList &arguments)
{
    return services::FillPlaceholders(services::MessageText(message), arguments);
}

// What shortening the text where it is typed does for a stored bill;
// ownText tells it for the bill's own texts and the settings'.
QString shorteningAdvice(const TypedField &field, int ownText)
{
    if (KeptByBill(field.owner))
        return services::MessageText(677);
    if (field.owner == TextOwner::Customer || field.owner == TextOwner::Account)
        return fill(678, {field.where});
    return services::MessageText(ownText);
}

// A layout that prints the bill once the texts blocking it are
// shortened: none of them is the firm's or the user's.
bool freedByShortening(const QList<TextOverflow> &blocking)
{
    return std::none_of(blocking.cbegin(), blocking.cend(),
                        [](const TextOverflow &o) { return KeptByBill(o.field.owner); });
}

// The text and the layouts that cut it.
QString blockedText(const TextOverflow &any, const std::optional<TextOverflow> &page,
                    const std::optional<TextOverflow> &cells)
{
    const QString text = QuotedText(any.text), length = number(int(any.text.size()));
    if (page && cells)
        return fill(722, {text, any.field.caption, any.field.where, number(page->characters), length,
                          number(page->rows), number(cells->characters), number(cells->rows)});
    const TextOverflow &cut = page ? *page : *cells;
    return fill(721, {text, any.field.caption, any.field.where, BillLayoutName(!page), number(cut.rows),
                      number(cut.characters), length});
}

// The text on the layout in use alone, with what shortening it does.
QString blockedInUse(const TextOverflow &o, bool dotMatrix)
{
    const std::optional<TextOverflow> page = dotMatrix ? std::nullopt : std::optional(o);
    const std::optional<TextOverflow> cells = dotMatrix ? std::optional(o) : std::nullopt;
    return blockedText(o, page, cells) + QLatin1Char(' ') + shorteningAdvice(o.field, 679);
}

} // namespace

QString OtherLayoutOffer(const QList<TextOverflow> &blocking, bool dotMatrix)
{
    if (blocking.size() == 1) {
        const TextOverflow &only = blocking.first();
        return fill(dotMatrix ? 676 : 729,
                    {QuotedText(only.text), only.field.caption, only.field.where, number(only.rows),
                     number(only.characters), number(int(only.text.size())), shorteningAdvice(only.field, 679)});
    }
    // Each text on its own, so that the user sees all that the other
    // layout is chosen for, not only the first.
    QStringList parts;
    for (const TextOverflow &o : blocking)
        parts << blockedInUse(o, dotMatrix);
    parts << services::MessageText(dotMatrix ? 770 : 771);
    return parts.join(QStringLiteral("\n\n"));
}

QString KeptCutQuestion(const QList<TextOverflow> &cuts, bool dotMatrix)
{
    return QStringList{fill(750, {BillLayoutName(dotMatrix)}), KeptCutLines(cuts), services::MessageText(753)}.join(
        QStringLiteral("\n\n"));
}

QString OtherLayoutCutOffer(const QList<TextOverflow> &changeable, const QList<TextOverflow> &cuts, bool dotMatrix)
{
    QStringList parts;
    for (const TextOverflow &o : changeable)
        parts << blockedInUse(o, dotMatrix);
    parts << fill(772, {BillLayoutName(!dotMatrix)}) << KeptCutLines(cuts) << fill(773, {BillLayoutName(!dotMatrix)});
    return parts.join(QStringLiteral("\n\n"));
}

QString NoLayoutRefusal(const QList<TextOverflow> &page, const QList<TextOverflow> &cells)
{
    const bool pageFreed = freedByShortening(page), cellsFreed = freedByShortening(cells);
    QStringList parts{services::MessageText(720)};
    QStringList told;
    for (const TextOverflow &any : page + cells) {
        if (told.contains(any.name))
            continue;
        told << any.name;
        const auto on = [&any](const QList<TextOverflow> &layout) {
            const auto it = std::find_if(layout.cbegin(), layout.cend(),
                                         [&any](const TextOverflow &o) { return o.name == any.name; });
            return it == layout.cend() ? std::nullopt : std::optional(*it);
        };
        const auto onPage = on(page), onCells = on(cells);
        QString entry = blockedText(any, onPage, onCells);
        QString advice;
        if (KeptByBill(any.field.owner) || (onPage && pageFreed) || (onCells && cellsFreed))
            advice = shorteningAdvice(any.field, 725);
        else if (pageFreed || cellsFreed)
            advice = services::MessageText(onPage ? 727 : 726);  // the layout it does not block
        if (!advice.isEmpty())
            entry += QLatin1Char(' ') + advice;
        parts << entry;
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString LayoutTurnRefusal(const QList<TextOverflow> &texts, bool toDotMatrix)
{
    QStringList parts{fill(764, {BillLayoutName(toDotMatrix), services::MessageText(105)})};
    if (texts.size() > 1)
        parts << services::MessageText(761);
    for (const TextOverflow &o : texts) {
        const QString where = o.user.isEmpty() ? o.field.where : fill(766, {o.field.where, o.user});
        parts << fill(765, {QuotedText(o.text), o.field.caption, where, number(o.characters), number(int(o.text.size()))});
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace bralvo::app
