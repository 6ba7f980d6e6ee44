// Qt's colour, font and printer dialogs behind the common-dialog seam.
#include "services/qtcommondialogs.h"

#include "platform/widgets/freearea.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace bralvo::services {

namespace {

// The int holds red in its lowest byte, green in the next and blue in the third; higher bits are
// ignored, so 0x0000FF gives pure red.
QColor qtColor(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The reverse of qtColor, dropping alpha: QColor(0, 0, 255) gives 0xFF0000.
int scriptColor(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

std::optional<int> QtCommonDialogs::chooseColor(int initial)
{
    platform::KeepWindowsInFreeArea();
    // An invalid colour means the dialog was cancelled.
    const QColor chosen = QColorDialog::getColor(qtColor(initial), QApplication::activeWindow());
    if (!chosen.isValid())
        return std::nullopt;
    return scriptColor(chosen);
}

std::optional<platform::FontChoice> QtCommonDialogs::chooseFont(const platform::FontChoice &initial)
{
    platform::KeepWindowsInFreeArea();
    // Sizes of 0 or below become 1, since a QFont needs a positive point size.
    QFont font(initial.name, std::max(initial.size, 1));
    // Style bits are 1 bold, 2 italic, 4 underline and 8 strikeout, rebuilt the same way below.
    font.setBold(initial.style & 1);
    font.setItalic(initial.style & 2);
    font.setUnderline(initial.style & 4);
    font.setStrikeOut(initial.style & 8);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    // The font dialog picks no colour, so the initial colour passes through unchanged.
    platform::FontChoice out{chosen.family(), chosen.pointSize(), 0, initial.color};
    out.style = (chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) | (chosen.underline() ? 4 : 0)
                | (chosen.strikeOut() ? 8 : 0);
    return out;
}

bool QtCommonDialogs::choosePrinter(bool setupOnly)
{
    platform::KeepWindowsInFreeArea();
    // The printer lives only for this call, so only whether the user accepted is returned.
    QPrinter printer;
    if (setupOnly)
        return QPageSetupDialog(&printer, QApplication::activeWindow()).exec() == QDialog::Accepted;
    return QPrintDialog(&printer, QApplication::activeWindow()).exec() == QDialog::Accepted;
}

} // namespace bralvo::services
