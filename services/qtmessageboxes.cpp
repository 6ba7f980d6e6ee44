// Qt dialogs behind the message-box seam.
#include "services/qtmessageboxes.h"

#include "platform/formatdatetime.h"
#include "platform/regionalsettings.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>

namespace bralvo::services {

namespace {

QMessageBox::Icon iconFor(int flags)
{
    switch (flags & platform::kMbIconMask) {
    case platform::kMbIconError: return QMessageBox::Critical;
    case platform::kMbIconQuestion: return QMessageBox::Question;
    case platform::kMbIconWarning: return QMessageBox::Warning;
    case platform::kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int answerCode(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes: return platform::kIdYes;
    case QMessageBox::No: return platform::kIdNo;
    case QMessageBox::Cancel: return platform::kIdCancel;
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

// The box's text inside a scroll area: as tall as the text at the width
// the layout gives it, up to the height the box leaves it.
class TextScroller : public QScrollArea {
public:
    explicit TextScroller(QWidget *parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        // The buttons keep the focus they had, with Enter and Esc.
        setFocusPolicy(Qt::NoFocus);
    }
    void setMaximumTextHeight(int height)
    {
        height = qMax(height, minimumSizeHint().height());
        if (height != m_maximumTextHeight) {
            m_maximumTextHeight = height;
            updateGeometry();
        }
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int text = widget() ? widget()->heightForWidth(qMax(1, width - scrollBarWidth())) : 0;
        return qMin(text, m_maximumTextHeight);
    }
    QSize sizeHint() const override
    {
        const QSize text = widget() ? widget()->sizeHint() : QSize();
        return {text.width() + scrollBarWidth(), qMin(text.height(), m_maximumTextHeight)};
    }
    QSize minimumSizeHint() const override
    {
        return {scrollBarWidth() * 4, fontMetrics().lineSpacing() * 3};
    }

private:
    int scrollBarWidth() const { return verticalScrollBar()->sizeHint().width(); }

    int m_maximumTextHeight = QWIDGETSIZE_MAX;
};

// A message box no larger than the screen it shows on: a text too long
// for it (a refusal naming every text of a dozen users) scrolls inside
// the box between its first line and its buttons. A box that fits is
// left exactly as Qt lays it out.
class ScreenBoundMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sizes the box and places it
        if (fitScreen()) {
            // Placed again for the size it now has, as a dialog is.
            adjustPosition(parentWidget());
            setAttribute(Qt::WA_Moved, false);
        }
    }
    bool event(QEvent *event) override
    {
        // Qt sizes the box for its whole text on every layout request:
        // once the text scrolls, the size is this box's own.
        if (event->type() == QEvent::LayoutRequest && m_scroller) {
            const bool done = QDialog::event(event);
            fitScreen();
            return done;
        }
        return QMessageBox::event(event);
    }
    void changeEvent(QEvent *event) override
    {
        QMessageBox::changeEvent(event);
        if (m_scroller)
            fitScreen();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // The buttons keep the focus; the arrows and page keys scroll.
        if (m_scroller) {
            QScrollBar *bar = m_scroller->verticalScrollBar();
            switch (event->key()) {
            case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
            case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
            case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return;
            case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
            default: break;
            }
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    // What the window manager adds around the box: the main window's
    // frame once it has one, else a title bar's and a border's worth.
    QMargins frameAllowance() const
    {
        QMargins frame(8, 40, 8, 8);
        const QWidget *top = parentWidget() ? parentWidget()->window() : nullptr;
        if (top && top->isVisible()) {
            const QRect outer = top->frameGeometry(), inner = top->geometry();
            frame.setLeft(qMax(frame.left(), inner.left() - outer.left()));
            frame.setTop(qMax(frame.top(), inner.top() - outer.top()));
            frame.setRight(qMax(frame.right(), outer.right() - inner.right()));
            frame.setBottom(qMax(frame.bottom(), outer.bottom() - inner.bottom()));
        }
        return frame;
    }
    // Keeps the box within the screen's free area; true when it had to
    // (the text then scrolls).
    bool fitScreen()
    {
        QScreen *shownOn = screen();
        if (!shownOn)
            return false;
        const QMargins frame = frameAllowance();
        const QRect free = shownOn->availableGeometry();
        const int maxWidth = free.width() - frame.left() - frame.right();
        const int maxHeight = free.height() - frame.top() - frame.bottom();
        if (!m_scroller) {
            if (width() <= maxWidth && height() <= maxHeight)
                return false;
            // Qt has laid the box out for the whole text: what is not
            // text (margins, buttons) keeps its height.
            const int text = m_label ? m_label->height() : 0;
            if (!scrollText())
                return false;
            m_width = width();
            m_scroller->setMaximumTextHeight(maxHeight - (height() - text));
        }
        if (m_label)
            m_label->setWordWrap(true); // Qt unwraps it to measure the box
        const int width = qMin(m_width, maxWidth);
        layout()->activate();
        setFixedSize(width, qMin(layout()->totalHeightForWidth(width), maxHeight));
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        return true;
    }
    // Moves Qt's text label into a scroll area in the label's place.
    bool scrollText()
    {
        auto *grid = qobject_cast<QGridLayout *>(layout());
        QLabel *label = m_label;
        const int index = grid && label ? grid->indexOf(label) : -1;
        if (index < 0)
            return false;
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        delete grid->takeAt(index);
        m_scroller = new TextScroller(this);
        label->setWordWrap(true);
        m_scroller->setWidget(label);
        grid->addWidget(m_scroller, row, column, rows, columns);
        m_scroller->show();
        return true;
    }

    QPointer<QLabel> m_label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    TextScroller *m_scroller = nullptr;
    int m_width = 0;
};

std::optional<QString> chosen(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// The file list's dates in the program's form ("16.12.2026 3:42:41"),
// whatever the system locale would give.
class ProgramDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    static constexpr int kDateColumn = 3;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel()))
                return platform::DateTimeToStr(files->lastModified(mapToSource(index)), platform::regionalSettings());
        return QIdentityProxyModel::data(index, role);
    }
};

// The size a file dialog opens at: room for the side bar's places and
// the list's name, size, type and date, within the screen's free area
// (1024x768 and up) less the window manager's frame.
QSize fileDialogSize(const QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize wanted(900, 560);
    return screen ? wanted.boundedTo(screen->availableGeometry().size() - QSize(20, 60)) : wanted;
}

// Qt's own file dialog, in the program's language and date form (a
// desktop's native dialog would follow the desktop's), sized for its
// columns: the name takes what the size, type and date leave, and those
// three are as wide as their texts; the side bar shows its places whole.
void prepareFileDialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(fileDialogSize(dialog.parentWidget()));
    dialog.setProxyModel(new ProgramDates(&dialog));
    if (auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column <= ProgramDates::kDateColumn; ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (auto *places = dialog.findChild<QAbstractItemView *>(QStringLiteral("sidebar")))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8);
}

// Shows the prepared dialog; the file or folder the user chose.
std::optional<QString> chosenBy(QFileDialog &dialog)
{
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
    ScreenBoundMessageBox box(iconFor(flags), caption, displayText(text), QMessageBox::NoButton,
                              QApplication::activeWindow());
    // Names and paths from files and the database are shown, never rendered.
    box.setTextFormat(Qt::PlainText);
    switch (flags & platform::kMbButtonMask) {
    case platform::kMbYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case platform::kMbOkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.exec();
    return answerCode(box.standardButton(box.clickedButton()));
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
    bool ok = false;
    const QString item = QInputDialog::getItem(QApplication::activeWindow(), caption, prompt, items,
                                               current, false, &ok);
    if (!ok)
        return std::nullopt;
    return int(items.indexOf(item));
}

} // namespace bralvo::services
