// What the program tells where typed texts of a stored bill do not fit a
// bill layout: the question that offers the other layout, whole or with
// the texts the bill keeps cut, the refusal that names the texts the
// user must shorten, and the settings window's refusal to turn to a
// layout that cannot show the firm's and its users' texts. Every claim
// about a layout is a measured one (textoverflows.h).
#pragma once

#include "app/printing/documentfields.h"
#include "app/printing/printdecision.h"

#include <QList>
#include <QString>

namespace bralvo::app {

// The question put where the layout in use cannot show the stored texts
// `blocking` (each once) that the other layout prints whole with the
// rest of the bill. For one text: UI text 676 (from the dot-matrix
// layout) or 729 (from the page layout), telling the text, its field,
// rows and characters and what shortening it where it is typed does for
// this bill, which keeps the data it was issued with (WhatShorteningDoes:
// 677 too late, 678 once picked again, 679 at the next print). For
// several: each as UI text 721 with the same advice, then 770 (to the
// page layout) or 771.
QString OtherLayoutOffer(const QList<TextOverflow> &blocking, BillLayout inUse);

// The question put where only the texts the bill keeps block the layout
// in use: UI text 750 naming it, each cut (KeptCutLines), then 753.
QString KeptCutQuestion(const QList<TextOverflow> &cuts, BillLayout inUse);

// The question put where texts the user can change block the layout in
// use and the other layout prints with the texts the bill keeps cut:
// each changeable text as UI text 721 with its advice (678, 679), then
// 772 naming the other layout, each cut (KeptCutLines), and 773.
QString OtherLayoutCutOffer(const QList<TextOverflow> &changeable, const QList<TextOverflow> &cuts, BillLayout inUse);

// The refusal where neither layout prints a stored bill, not even with
// the texts it keeps cut: UI text 720, then each text (RefusedTexts)
// with each layout it does not fit (721, or 722 for both) and its
// advice: for Kept and Shorten what shortening it does
// (WhatShorteningDoes: 677, 678 naming where it is picked, or 725), for
// OtherPrints 726 or 727 naming the layout it does not block.
QString NoLayoutRefusal(const QList<RefusedText> &texts);

// The settings window's refusal to turn to the layout for the texts of
// the firm and its users a document cannot show whole with it
// (TurnBlockingTexts): UI text 764 naming it and the users window, 761
// where several are named, then each as UI text 765 with the figure the
// users window takes and, for a user's, the user's name (766).
QString LayoutTurnRefusal(const QList<HeldCut> &texts, BillLayout turnedTo);

} // namespace bralvo::app
