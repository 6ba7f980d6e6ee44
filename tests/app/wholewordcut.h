// Where a refusal of a typed text should cut it, found by measuring
// starts of the text one by one: after the last word that prints whole,
// so that deleting the selected part leaves whole words, and no
// separator hanging at the end. The program finds it another way (by
// halving); the tests hold it to this.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <ostream>

namespace bralvo::test {

struct WholeWordCut {
    int told = 0;        // the characters the refusal tells print
    int selectionStart = 0;  // where the selected part starts
    bool operator==(const WholeWordCut &o) const { return told == o.told && selectionStart == o.selectionStart; }
};

inline std::ostream &operator<<(std::ostream &out, const WholeWordCut &cut)
{
    return out << "tells " << cut.told << ", selects from " << cut.selectionStart;
}

// Characters a cut leaves out at its end, as they would hang there or
// double the one printed after the text.
inline bool IsCutSeparator(QChar c)
{
    return QString::fromUtf8(",;:-–—/\\([{").contains(c);
}

// For a text `prints` does not take whole: the start up to the last
// word it takes whole (a word's separators after it, as "12," before
// a blank, not counted), the blanks and separators after that word not
// told and selected with the rest. Where it takes not even the first
// word whole, the cut falls at the character: the room there is, less
// the separators it ends with, told and left by the selection.
inline WholeWordCut ExpectedWholeWordCut(const QString &text, const std::function<bool(const QString &)> &prints)
{
    const auto blankOrEnd = [&text](int i) { return i == text.size() || text.at(i).isSpace(); };
    int lastWhole = 0;
    for (int end = 1; end <= text.size(); ++end) {
        int next = end;
        while (next < text.size() && IsCutSeparator(text.at(next)))
            ++next;
        const QChar last = text.at(end - 1);
        const bool wordEnds = !last.isSpace() && !IsCutSeparator(last) && blankOrEnd(next);
        if (!wordEnds)
            continue;
        if (!prints(text.left(end)))
            break;
        lastWhole = end;
    }
    if (lastWhole > 0)
        return {lastWhole, lastWhole};
    int room = 0;
    while (room < text.size() && prints(text.left(room + 1)))
        ++room;
    while (room > 0 && (text.at(room - 1).isSpace() || IsCutSeparator(text.at(room - 1))))
        --room;
    return {room, room};
}

// The characters a refusal of a text of `length` characters tells print
// ("najviac N z jeho length znakov."); -1 where it tells none.
inline int ToldFigure(const QString &refusal, qsizetype length)
{
    const QRegularExpressionMatch told =
        QRegularExpression(QString::fromUtf8(" najviac (\\d+) z jeho %1 znakov\\.").arg(length)).match(refusal);
    return told.hasMatch() ? told.captured(1).toInt() : -1;
}

} // namespace bralvo::test
