// What the program tells where typed texts of a stored bill do not fit a
// bill layout: the question that offers the other layout, whole or with
// the texts the bill keeps cut, the refusal that names the texts the
// user must shorten, and the settings window's refusal to turn to a
// layout that cannot show the firm's and its users' texts. Every claim
// about a layout is a measured one (textoverflows.h).
#pragma once

#include "app/textoverflows.h"

#include <QList>
#include <QString>

namespace bralvo::app {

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
QString OtherLayoutOffer(const QList<TextOverflow> &blocking, bool dotMatrix);

// The question put when only the texts the bill keeps (the firm's and
// the user's) keep the layout in use (dotMatrix) from the bill: UI text
// 750 naming the layout, each cut (KeptCutLines, as CutUntilWhole tells
// them), then 753, which asks whether to print the bill so.
QString KeptCutQuestion(const QList<TextOverflow> &cuts, bool dotMatrix);

// The question put when texts the user can change (`changeable`) keep
// the layout in use (dotMatrix) from the bill and the other layout
// prints it once the texts the bill keeps are cut (`cuts`, as
// CutUntilWhole tells them): each changeable text as UI text 721 with
// what shortening it does (678, 679), then UI text 772 naming the other
// layout, each cut (KeptCutLines), and 773, which asks whether to print
// the bill so.
QString OtherLayoutCutOffer(const QList<TextOverflow> &changeable, const QList<TextOverflow> &cuts, bool dotMatrix);

// The refusal where neither layout prints a stored bill, not even with
// the texts it keeps cut: UI text 720, then every text that blocks a
// layout, once, with each layout it does not fit (721, or 722 for both)
// and what helps: for the firm's and the user's nothing in this bill
// (677); a text that blocks a layout no kept text blocks is told the
// shortening (678 for the customer's and the account's, 725 for the
// bill's own and the settings'), one that blocks only the other layout
// that the freed one prints it whole (726, 727).
QString NoLayoutRefusal(const QList<TextOverflow> &page, const QList<TextOverflow> &cells);

// The settings window's refusal to turn to the layout (toDotMatrix) for
// the texts of the firm and its users that a document cannot show whole
// with it (documentfields.h TurnBlockingTexts): UI text 764 naming it and
// the users window, then, where several texts are named, 761 (the
// figures hold together), then each text as UI text 765 with its figure
// (the figure the users window takes) and, for a user's, the user's
// name; parted by blank lines.
QString LayoutTurnRefusal(const QList<TextOverflow> &texts, bool toDotMatrix);

} // namespace bralvo::app
