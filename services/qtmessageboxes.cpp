// Qt dialogs behind the message-box seam.
#include "services/qtmessageboxes.h"

#include "services/filelistcolumns.h"
#include "services/messagebox.h"

#include "platform/widgets/freearea.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QListView>
#include <QTreeView>

namespace bralvo::services {

namespace {

MessageBox::Icon iconFor(int flags)
{
    switch (flags & platform::kMbIconMask) {
    case platform::kMbIconError: return MessageBox::Critical;
    case platform::kMbIconQuestion: return MessageBox::Question;
    case platform::kMbIconWarning: return MessageBox::Warning;
    case platform::kMbIconInformation: return MessageBox::Information;
    default: return MessageBox::NoIcon;
    }
}

MessageBox::StandardButtons buttonsFor(int flags)
{
    switch (flags & platform::kMbButtonMask) {
    case platform::kMbYesNo: return MessageBox::Yes | MessageBox::No;
    case platform::kMbOkCancel: return MessageBox::Ok | MessageBox::Cancel;
    default: return MessageBox::Ok;
    }
}

int answerCode(MessageBox::StandardButton button)
{
    switch (button) {
    case MessageBox::Yes: return platform::kIdYes;
    case MessageBox::No: return platform::kIdNo;
    case MessageBox::Cancel: return platform::kIdCancel;
    default: return platform::kIdOk;
    }
}

// Texts break lines with CR (as the message texts are written), CR LF or
// LF; a Qt label breaks only at LF.
QString displayText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::optional<QString> chosen(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// The size a file dialog opens at: room for the side bar's places and
// the list's name, size, type and date, within the screen's free area
// (1024x768 and up) less the window manager's frame.
QSize fileDialogSize(const QFileDialog &dialog)
{
    const QSize wanted(900, 560);
    const QRect free = platform::FreeInside(dialog);
    return free.isEmpty() ? wanted : wanted.boundedTo(free.size());
}

// The dialog's detail view: the tree that shows the columns it was given.
QTreeView *detailView(const QFileDialog &dialog, const QAbstractItemModel *columns)
{
    for (QTreeView *view : dialog.findChildren<QTreeView *>())
        if (view->isVisibleTo(&dialog) && view->model() == columns)
            return view;
    return nullptr;
}

// The dialog's places: the list that shows one row per side-bar place.
QAbstractItemView *placesView(const QFileDialog &dialog, const QAbstractItemModel *columns)
{
    const qsizetype places = dialog.sidebarUrls().size();
    for (QListView *view : dialog.findChildren<QListView *>())
        if (view->isVisibleTo(&dialog) && view->model() && view->model() != columns
            && view->model()->rowCount() == places)
            return view;
    return nullptr;
}

// Qt's own file dialog, in the program's language and marks (a desktop's
// native dialog would follow the desktop's), sized for its columns: the
// name takes what the size, type and date leave, and those three are as
// wide as their texts; the side bar shows its places whole.
void prepareFileDialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(fileDialogSize(dialog));
    auto *columns = new FileListColumns(&dialog);
    dialog.setProxyModel(columns);
    dialog.setViewMode(QFileDialog::Detail);
    if (QTreeView *tree = detailView(dialog, columns)) {
        QHeaderView *header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(FileListColumns::Name, QHeaderView::Stretch);
        for (int column = FileListColumns::Size; column <= FileListColumns::Date; ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (QAbstractItemView *places = placesView(dialog, columns))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8);
}

// Shows the prepared dialog; the file or folder the user chose.
std::optional<QString> chosenBy(QFileDialog &dialog)
{
    platform::KeepWindowsInFreeArea();
    prepareFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return chosen(dialog.selectedFiles().constFirst());
}

QString startPath(const platform::FileDialogRequest &request)
{
    if (request.fileName.isEmpty())
        return request.folder;
    if (request.folder.isEmpty())
        return request.fileName;
    return QDir(request.folder).filePath(request.fileName);
}

} // namespace

int QtMessageBoxes::messageBox(const QString &text, const QString &caption, int flags)
{
    MessageBox box(iconFor(flags), caption, displayText(text), buttonsFor(flags), QApplication::activeWindow());
    box.exec();
    return answerCode(box.answer());
}

std::optional<QString> QtMessageBoxes::openFileName(const platform::FileDialogRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.caption, startPath(request), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenBy(dialog);
}

std::optional<QString> QtMessageBoxes::saveFileName(const platform::FileDialogRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.caption, startPath(request), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultSuffix);
    return chosenBy(dialog);
}

std::optional<QString> QtMessageBoxes::existingFolder(const QString &caption, const QString &startFolder)
{
    QFileDialog dialog(QApplication::activeWindow(), caption, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosenBy(dialog);
}

std::optional<QString> QtMessageBoxes::askText(const QString &caption, const QString &prompt,
                                               const QString &initialText)
{
    platform::KeepWindowsInFreeArea();
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               QLineEdit::Normal, initialText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<int> QtMessageBoxes::askChoice(const QString &caption, const QString &prompt,
                                             const QStringList &items, int current)
{
    platform::KeepWindowsInFreeArea();
    bool ok = false;
    const QString item = QInputDialog::getItem(QApplication::activeWindow(), caption, prompt, items,
                                               current, false, &ok);
    if (!ok)
        return std::nullopt;
    return int(items.indexOf(item));
}

} // namespace bralvo::services
