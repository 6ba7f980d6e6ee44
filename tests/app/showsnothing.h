// A menu bar corner control that shows a user nothing to see or click:
// absent, hidden, empty or one colour all over.
#pragma once

#include <QImage>
#include <QWidget>

namespace bralvo::test {

inline bool showsNothing(QWidget *control)
{
    if (!control || !control->isVisible() || control->size().isEmpty())
        return true;
    const QImage image = control->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

} // namespace bralvo::test
