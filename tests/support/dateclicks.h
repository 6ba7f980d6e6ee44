// Clicks into a "dd.mm.yyyy" field as a user does: with the mouse, at the
// point inside a section where the caret would land one digit into it
// ("1|3.12.2024" for the day).
#pragma once

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace bralvo::test {

enum class DateSection { Day = 0, Month = 3, Year = 6 };

inline const char *sectionName(DateSection section)
{
    return section == DateSection::Day ? "day" : section == DateSection::Month ? "month" : "year";
}

// The middle of the stretch of the field whose clicks put the caret one
// character into the section: the line between its first two digits, in
// the field's coordinates; (-1, y) when no point does.
inline QPoint pointInSection(QLineEdit &edit, DateSection section)
{
    const int wanted = int(section) + 1;
    const int y = edit.height() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < edit.width(); ++x) {
        if (edit.cursorPositionAt(QPoint(x, y)) == wanted) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return QPoint(first < 0 ? -1 : (first + last) / 2, y);
}

inline void clickIntoSection(QLineEdit &edit, DateSection section)
{
    const QPoint at = pointInSection(edit, section);
    ASSERT_GE(at.x(), 0) << "no point of the field puts the caret at " << int(section) + 1;
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace bralvo::test
