// An editable list (a combo box the user may type into) whose shown text
// is what counts: its current entry is the entry equal to that text, or
// none where no entry is, whether the text was typed, stored or set by
// the program. So the list opens on what the field shows, its arrows step
// from there, and closing it without a pick keeps the text.
#pragma once

class QComboBox;

namespace bralvo::services {

// Makes the editable combo keep its current entry on its text from now
// on, for as long as it lives; a second call, or a combo that is not
// editable, changes nothing. Then:
// - as the user types, and before a key, click or wheel turn reaches the
//   combo, the entry equal to the text (letter case too) becomes the
//   current one, or none does; the text, its cursor and its selection
//   stay, and only currentIndexChanged is heard (the line's undo history
//   goes, as whenever Qt changes the current entry);
// - the list opens with that entry current, or with no entry current or
//   selected; then Enter, like Esc, closes it and keeps the text, and
//   Down makes the first entry current;
// - Enter in the line keeps the text without adding it to the entries;
// - a pick from the list replaces the text as ever.
// Qt itself still takes a text equal to an entry but for letter case for
// that entry when the line is left (the list opening leaves it too), and
// announces it as activated.
void KeepListOnShownText(QComboBox &combo);

} // namespace bralvo::services
