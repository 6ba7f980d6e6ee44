// Padding, transliteration, list searches and selection stepping.
#include "services/listhelpers.h"

#include "platform/widgets/stringgrid.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QStringDecoder>

namespace bralvo::services {

namespace {

// Targets of the Windows-1250 bytes 0x80-0xFF, sixteen to a line.
const char kTransliteration[] =
    "@@,f\".@@^%S<STZZ"
    " ''\"\".__\"@s>stzz"
    " ^\"L A|@\"@S\"  @Z"
    "\"+,l'm .,as\"L\"lz"
    "RAAAALCCCEEEEIID"
    "DNNOOOOxRUUUUYT@"
    "raaaalccceeeeiid"
    "dnnoooo/ruuuuyt ";

const QHash<QChar, QChar> &transliterationTable()
{
    // Built once, on first use: each byte from 0x80 to 0xFF is decoded as Windows-1250, and its
    // character maps to the character at the same offset in kTransliteration; bytes that decode to
    // no single valid character get no entry.
    static const QHash<QChar, QChar> table = [] {
        QHash<QChar, QChar> t;
        QStringDecoder decode("windows-1250");
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char raw = char(byte);
            const QString ch = decode(QByteArrayView(&raw, 1));
            if (ch.size() == 1 && ch[0] != QChar::ReplacementCharacter)
                t.insert(ch[0], QLatin1Char(kTransliteration[byte - 0x80]));
        }
        return t;
    }();
    return table;
}

bool matches(const QString &text, const QString &item, bool partial)
{
    // A partial search is case-sensitive and an empty text never matches; a whole-text search
    // ignores case by Qt's Unicode rules, unlike the grid search.
    if (partial)
        return !text.isEmpty() && item.contains(text, Qt::CaseSensitive);
    return item.compare(text, Qt::CaseInsensitive) == 0;
}

bool equalsIgnoringAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a[i], y = b[i];
        // Only ASCII letters are folded, so "a" equals "A" but "é" does not equal "É".
        if (x.unicode() < 128)
            x = x.toUpper();
        if (y.unicode() < 128)
            y = y.toUpper();
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

QString PadString(const QString &text, QChar pad, QChar mode, int width)
{
    const QChar m = (mode == 'L' || mode == 'C') ? mode : QChar('R');
    const int n = int(text.size());
    if (n == width)
        return text;
    if (n > width) {
        if (m == 'L')
            return text.left(width);
        if (m == 'R')
            return text.right(width);
        // A centred cut of "abcdef" to width 3 starts at (6-3+2)/2-1 = 1 and gives "bcd", so the
        // odd character is dropped at the end.
        return text.mid((n - width + 2) / 2 - 1, width);
    }
    const int k = width - n;
    if (m == 'L')
        return text + QString(k, pad);
    if (m == 'R')
        return QString(k, pad) + text;
    // Centred padding with k = 3 puts 1 pad before the text and 2 after it.
    return QString(k / 2, pad) + text + QString(k - k / 2, pad);
}

QString RemoveDiacritics(const QString &text)
{
    const auto &table = transliterationTable();
    QString out = text;
    for (QChar &c : out) {
        // ASCII characters need no lookup; a character with no entry maps to itself.
        if (c.unicode() >= 0x80)
            c = table.value(c, c);
    }
    return out;
}

int IndexInStringList(const QString &text, const QStringList &list, bool partial)
{
    for (int i = 0; i < list.size(); ++i)
        if (matches(text, list[i], partial))
            return i;
    return -1;
}

int IndexInStrings(const QString &text, const QComboBox &combo, bool partial)
{
    for (int i = 0; i < combo.count(); ++i)
        if (matches(text, combo.itemText(i), partial))
            return i;
    return -1;
}

int IndexInStrings(const QString &text, const QListWidget &list, bool partial)
{
    for (int i = 0; i < list.count(); ++i)
        if (matches(text, list.item(i)->text(), partial))
            return i;
    return -1;
}

int IndexInGridColumn(const QString &text, int col, const platform::StringGrid &grid,
                      bool partial)
{
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QString cell = grid.cell(col, row);
        // Here a partial search is case-sensitive, and a whole cell is compared with only ASCII
        // letters folded; the rows include the fixed title rows.
        const bool hit = partial ? (!text.isEmpty() && cell.contains(text))
                                 : equalsIgnoringAsciiCase(cell, text);
        if (hit)
            return row;
    }
    return -1;
}

int SteppedIndex(int count, int index, int delta)
{
    const int d = qAbs(delta);
    // Only the size of delta counts. Past the last entry the step falls back to count-1, less one
    // when count exceeds |delta|+1: count 5, index 6 and delta 1 give target 7, then 5-1-1 = 3;
    // count 0 gives -1.
    const int target = index + d;
    if (target <= count - 1)
        return target;
    return count - 1 - (count > d + 1 ? 1 : 0);
}

void StepListBoxSelection(QListWidget &list, int index, int delta)
{
    list.setCurrentRow(SteppedIndex(list.count(), index, delta));
}

void RefillComboKeepingText(QComboBox &combo, const QStringList &entries, int none)
{
    const QString shown = combo.currentIndex() < 0 ? QString() : combo.currentText();
    // The shown name is looked up exactly first, then ignoring case; an empty or unset current
    // entry keeps nothing.
    int kept = shown.isEmpty() ? -1 : int(entries.indexOf(shown));
    for (int i = 0; kept < 0 && !shown.isEmpty() && i < entries.size(); ++i)
        if (entries[i].compare(shown, Qt::CaseInsensitive) == 0)
            kept = i;
    const QSignalBlocker quiet(&combo);
    combo.clear();
    combo.addItems(entries);
    // A value of none that lies past the new entries, like none = -1, selects nothing.
    combo.setCurrentIndex(kept >= 0 ? kept : none < entries.size() ? none : -1);
}

void ShowComboText(QComboBox &combo, const QString &text)
{
    const int row = text.isEmpty() ? -1 : combo.findText(text, Qt::MatchExactly);
    // An equal entry, or a combo that cannot be edited, is settled by the index alone; row -1
    // clears the selection.
    if (row >= 0 || !combo.lineEdit()) {
        combo.setCurrentIndex(row);
        return;
    }
    if (combo.currentIndex() >= 0) {
        // Leaving the entry empties the line: unheard, and the line back
        // as it was, so that only a changed text is announced.
        const QString shown = combo.currentText();
        const QSignalBlocker quiet(combo.lineEdit());
        combo.setCurrentIndex(-1);
        combo.setEditText(shown);
    }
    combo.setEditText(text);
}

void StepComboSelection(QComboBox &combo, int index, int delta)
{
    combo.setCurrentIndex(SteppedIndex(combo.count(), index, delta));
}

void StepGridRow(platform::StringGrid &grid, int row, int delta)
{
    const int d = qAbs(delta);
    const int target = row + d;
    const int count = grid.rowCount();
    // Unlike SteppedIndex, the bound also subtracts the fixed rows; past it the same fallback
    // applies: with 10 rows, 1 fixed, row 9 and delta 1, target 10 exceeds 8, so row 10-1-1 = 8 is
    // selected.
    if (target <= count - 1 - grid.fixedRows())
        grid.setCurrentRowIndex(target);
    else
        grid.setCurrentRowIndex(count - 1 - (count > d + 1 ? 1 : 0));
}

} // namespace bralvo::services
