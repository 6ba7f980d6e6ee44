// What a prepared report hides from its reader: texts that do not fit in
// their memo, texts that run into each other or into a line, and objects
// too near the paper's edge to be printed.
//
// Page reports are measured with the engine's own text layout (the one
// the preview, printing and the PDF export draw with); dot-matrix
// reports on the character grid of the dot-matrix export, with its own
// wrapping and code page. Each fault is one readable line naming the
// page, the memo and its text.
#pragma once

#include <QStringList>

namespace bralvo::report {
class TrpReport;
}

namespace bralvo::test {

// Faults of every prepared page of the report:
// - a text taller or wider than its memo leaves (clipped); on a page, a
//   text set smaller than 6 pt;
// - a number wrapped at the blank between two digits (an amount or an
//   IBAN split over two lines reads as two numbers);
// - two texts, or a text and a line (on a page also the side of an
//   empty frame), on the same place; on the character grid also two
//   texts with no blank between them, and the words of two texts a
//   single blank apart (a letter ending one and starting the other):
//   blocks side by side keep two;
// - two lists side by side (texts of as many lines each, starting on
//   one row: captions and their amounts) whose lines no longer stand
//   beside each other, because one wrapped where the other did not;
// - on the character grid, any character of a text (as the printer
//   receives it: "EUR" for the euro sign) its cells do not show, a text
//   the preview's text layout cannot show whole in its memo (the screen
//   then shows other rows than the paper), a caption (one line ending in
//   a colon, or a column caption) split over two rows, and a text whose last character stands
//   right before a frame character;
// - on a page, an object closer than 5 mm to the paper's edge, where
//   most page printers cannot print; on the character grid, a margin
//   narrower than one cell (2.54 mm across, 4.5 mm down), where a
//   dot-matrix printer prints, or a cell outside the margins.
QStringList LayoutFaults(report::TrpReport &report);

// Faults of the prepared memos whose whole text is one of `texts` (a
// figure with its unit, "99 999,99 hod") and does not show on one line
// (row): such a unit would read as the start of the next line's text.
QStringList OneLineFaults(report::TrpReport &report, const QStringList &texts);

} // namespace bralvo::test
