// What the program tells where typed texts do not fit a bill layout:
// the two layouts named as the user knows them, the question that
// offers the other layout for a stored bill, the refusal where neither
// layout prints it, and the settings window's refusal for the firm's
// and the user's texts, which every bill prints on whichever layout
// (the users window holds them to every document: documentfields.h). Every claim about a layout is a measured one
// (printedboxes.h).
#pragma once

#include "app/printedboxes.h"

#include <QList>
#include <QString>

namespace bralvo::app {

// The layout as a bill is printed with: UI text 723 ("stránkovou
// zostavou") or 724 ("zostavou pre ihličkovú tlačiareň").
QString BillLayoutName(bool dotMatrix);

// The question put when the layout in use (dotMatrix) cannot show the
// stored texts `blocking` (not empty, each once) that the other layout
// prints whole, with every other text of the bill. For one text: UI text
// 676 (from the dot-matrix layout) or 729 (from the page layout),
// telling the text, its field, the rows and characters, what shortening
// it where it is typed would do for this bill, which keeps the data it
// was issued with (UI text 677 for the firm's and the user's, 678 for
// the customer's and the account's until they are chosen again in the
// bill, 679 for the bill's own and the settings'), and whether to print
// this bill with the other layout. For several: each in the given order
// as UI text 721 naming the layout in use, with the same advice, then
// UI text 770 (to the page layout) or 771 (to the dot-matrix layout),
// which asks the same for all of them.
QString OtherLayoutOffer(const QList<StoredOverflow> &blocking, bool dotMatrix);

// The refusal where neither layout prints a stored bill whole (both
// lists not empty, or one list: the layout in use alone): UI text 720,
// then every text that blocks a layout, once, with each layout it does
// not fit (721, or 722 for both) and what still helps: for the firm's
// and the user's nothing in this bill (677). A layout no firm's or
// user's text blocks is freed by shortening: a text that blocks such a
// layout is told the shortening (678 for the customer's and the
// account's, 725 for the bill's own and the settings'), a text that
// blocks only the other layout that the freed one prints it whole (726,
// 727). Where the firm's and user's texts block both layouts, 728 tells
// that this bill cannot be printed, and no shortening is advised. So
// that this holds, the caller lists the firm's and user's texts of the
// layout in use only where cutting them cannot free it (billreports.h:
// elsewhere the question that cuts them prints the bill).
QString NoLayoutRefusal(const QList<StoredOverflow> &page, const QList<StoredOverflow> &cells);

// The warning where a text of the firm or its user does not fit the
// layout the settings turn to (toDotMatrix), with the other layout as a
// way out only where it shows all those texts whole (otherShowsAll): to
// the dot-matrix layout UI text 674 (with the page layout) or 730, to
// the page layout 731 (with the dot-matrix layout) or 732.
QString LayoutTurnRefusal(const StoredOverflow &overflow, bool toDotMatrix, bool otherShowsAll);

} // namespace bralvo::app
