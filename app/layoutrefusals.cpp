// The messages about texts a bill layout cannot show whole.
#include "app/layoutrefusals.h"

#include "app/billprintvalues.h"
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

QString shortened(const QString &text)
{
    const QString plain = text.simplified();
    return plain.size() > 60 ? plain.left(57) + QStringLiteral("...") : plain;
}

QString fill(int message, const QStringList &arguments)
{
    return services::FillPlaceholders(services::MessageText(message), arguments);
}

// What shortening the text where it is typed does for a stored bill;
// ownText tells it for the bill's own texts and the settings'.
QString shorteningAdvice(const TypedField &field, int ownText)
{
    if (IsFirmOrUserText(field))
        return services::MessageText(677);
    if (field.where == QString::fromUtf8("odberateľ") || field.where == QString::fromUtf8("účet"))
        return fill(678, {field.where});
    return services::MessageText(ownText);
}

std::optional<StoredOverflow> overflowOf(const QList<StoredOverflow> &list, const QString &name)
{
    for (const StoredOverflow &o : list)
        if (o.name == name)
            return o;
    return std::nullopt;
}

// A layout that prints the bill once the texts blocking it are
// shortened: none of them is the firm's or the user's (those of the
// layout in use are listed only where cutting them cannot free it).
bool freedByShortening(const QList<StoredOverflow> &blocking)
{
    return std::none_of(blocking.cbegin(), blocking.cend(),
                        [](const StoredOverflow &o) { return IsFirmOrUserText(o.field); });
}

// The text and the layouts that cut it.
QString blockedText(const StoredOverflow &any, const std::optional<StoredOverflow> &page,
                    const std::optional<StoredOverflow> &cells)
{
    const QString text = shortened(any.text), length = number(int(any.text.size()));
    if (page && cells)
        return fill(722, {text, any.field.caption, any.field.where, number(page->characters), length,
                          number(page->fit.rows), number(cells->characters), number(cells->fit.rows)});
    const StoredOverflow &cut = page ? *page : *cells;
    return fill(721, {text, any.field.caption, any.field.where, BillLayoutName(!page), number(cut.fit.rows),
                      number(cut.characters), length});
}

} // namespace

QString BillLayoutName(bool dotMatrix)
{
    return services::MessageText(dotMatrix ? 724 : 723);
}

QString OtherLayoutOffer(const QList<StoredOverflow> &blocking, bool dotMatrix)
{
    if (blocking.size() == 1) {
        const StoredOverflow &only = blocking.first();
        return fill(dotMatrix ? 676 : 729,
                    {shortened(only.text), only.field.caption, only.field.where, number(only.fit.rows),
                     number(only.characters), number(int(only.text.size())), shorteningAdvice(only.field, 679)});
    }
    // Each text on its own, so that the user sees all that the other
    // layout is chosen for, not only the first.
    QStringList parts;
    for (const StoredOverflow &o : blocking) {
        const std::optional<StoredOverflow> page = dotMatrix ? std::nullopt : std::optional(o);
        const std::optional<StoredOverflow> cells = dotMatrix ? std::optional(o) : std::nullopt;
        parts << blockedText(o, page, cells) + QLatin1Char(' ') + shorteningAdvice(o.field, 679);
    }
    parts << services::MessageText(dotMatrix ? 770 : 771);
    return parts.join(QStringLiteral("\n\n"));
}

QString NoLayoutRefusal(const QList<StoredOverflow> &page, const QList<StoredOverflow> &cells)
{
    const bool pageFreed = freedByShortening(page), cellsFreed = freedByShortening(cells);
    QStringList parts{services::MessageText(720)};
    QStringList told;
    for (const StoredOverflow &any : page + cells) {
        if (told.contains(any.name))
            continue;
        told << any.name;
        const auto onPage = overflowOf(page, any.name);
        const auto onCells = overflowOf(cells, any.name);
        QString entry = blockedText(any, onPage, onCells);
        QString advice;
        if (IsFirmOrUserText(any.field) || (onPage && pageFreed) || (onCells && cellsFreed))
            advice = shorteningAdvice(any.field, 725);
        else if (pageFreed || cellsFreed)
            advice = services::MessageText(onPage ? 727 : 726);  // the layout it does not block
        if (!advice.isEmpty())
            entry += QLatin1Char(' ') + advice;
        parts << entry;
    }
    if (!pageFreed && !cellsFreed)
        parts << services::MessageText(728);
    return parts.join(QStringLiteral("\n\n"));
}

QString LayoutTurnRefusal(const StoredOverflow &overflow, bool toDotMatrix, bool otherShowsAll)
{
    const int message = toDotMatrix ? (otherShowsAll ? 674 : 730) : (otherShowsAll ? 731 : 732);
    return fill(message, {shortened(overflow.text), overflow.field.caption, overflow.field.where,
                          number(overflow.fit.rows), number(overflow.characters), number(int(overflow.text.size()))});
}

} // namespace bralvo::app
