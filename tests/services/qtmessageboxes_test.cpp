// The Qt seam turns flags into icons and buttons and answers into codes.
#include "services/qtmessageboxes.h"
#include "platform/messageboxseam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sys/time.h>
#include <gtest/gtest.h>

using bralvo::services::QtMessageBoxes;
namespace platform = bralvo::platform;

namespace {

struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString text, caption;
};

// Shows the box and lets `act` answer it once it is on screen.
int showAndAnswer(int flags, SeenBox &seen, const std::function<void(QMessageBox *)> &act,
                  const QString &text = QStringLiteral("Text"))
{
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->icon(), box->standardButtons(), box->text(), box->windowTitle()};
        act(box);
    });
    QtMessageBoxes seam;
    return seam.messageBox(text, "Bralvo", flags);
}

} // namespace

TEST(QtMessageBoxes, FlagsGiveIconAndButtonsAndClicksGiveCodes)
{
    struct Case { int flags; QMessageBox::Icon icon; QMessageBox::StandardButtons buttons;
                  QMessageBox::StandardButton click; int answer; };
    const Case cases[] = {
        {16, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, 1},
        {36, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, 6},
        {36, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, 7},
        {48, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, 1},
        {52, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, 6},
        {64, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, 1},
        {68, QMessageBox::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        SeenBox seen;
        const int answer = showAndAnswer(c.flags, seen, [&](QMessageBox *box) { box->button(c.click)->click(); });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.text, QString("Text"));
        EXPECT_EQ(seen.caption, QString("Bralvo"));
    }
}

TEST(QtMessageBoxes, EscapeOnAQuestionIsNo)
{
    SeenBox seen;
    const int answer =
        showAndAnswer(36, seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(answer, 7);
}

// The unexpected-error text breaks its lines with CR alone, which a Qt
// label would run together; and a name holding "<b>" must show as typed.
TEST(QtMessageBoxes, TextIsPlainAndEveryLineEndBreaksTheLine)
{
    struct Case { const char *text; const char *shown; };
    const Case cases[] = {
        {"one\rtwo", "one\ntwo"},
        {"one\r\rtwo", "one\n\ntwo"},
        {"one\r\ntwo\nthree", "one\ntwo\nthree"},
        {"Odberatel <b>Novak</b> & syn", "Odberatel <b>Novak</b> & syn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SeenBox seen;
        Qt::TextFormat format = Qt::AutoText;
        showAndAnswer(16, seen, [&](QMessageBox *box) {
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        }, QString::fromUtf8(c.text));
        EXPECT_EQ(seen.text, QString::fromUtf8(c.shown));
        EXPECT_EQ(format, Qt::PlainText);
    }
}

namespace {

// A refusal naming many texts, as long as a firm of a dozen users makes
// it: far taller than any screen when laid out whole.
QString longRefusal(int entries)
{
    QStringList parts{QString::fromUtf8("Faktúry nemožno tlačiť zostavou pre ihličkovú tlačiareň, kým sa v okne "
                                        "\"Správa užívateľov\" neskrátia tieto texty:")};
    for (int i = 1; i <= entries; ++i)
        parts << QString::fromUtf8("Text \"fakturacia.stredisko%1@podlahy-kovac-sro.sk\" v poli \"E-mail\" "
                                   "(užívateľ \"Užívateľ %1\") môže mať najviac 30 z jeho 42 znakov.")
                     .arg(i, 2, 10, QLatin1Char('0'));
    return parts.join(QStringLiteral("\n\n"));
}

// Where the widget lies in the box.
QRect inBox(const QWidget &widget, const QMessageBox &box)
{
    return QRect(widget.mapTo(&box, QPoint(0, 0)), widget.size());
}

struct SeenLongBox {
    QRect frame, screen;
    bool okWhole = false, firstLineShown = false, lastLineReachable = false, linesWhole = false;
    QString text;
};

// What the user sees of the box: where it lies, its OK button, its
// text's first line as shown and its last once scrolled to the end.
SeenLongBox look(QMessageBox &box)
{
    SeenLongBox seen;
    seen.frame = box.frameGeometry();
    seen.screen = box.screen()->availableGeometry();
    seen.text = box.text();
    QAbstractButton *ok = box.button(QMessageBox::Ok);
    seen.okWhole = ok && ok->isVisible() && box.rect().contains(inBox(*ok, box));
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return seen;
    // The part of the label the box shows: all of it, or the part its
    // scroll area's viewport shows.
    auto *area = qobject_cast<QScrollArea *>(label->parentWidget() ? label->parentWidget()->parentWidget() : nullptr);
    const QWidget &window = area ? *static_cast<QWidget *>(area->viewport()) : static_cast<QWidget &>(box);
    const auto shown = [&] { return QRect(label->mapTo(&window, QPoint(0, 0)), label->size()) & window.rect(); };
    const int lineHeight = label->fontMetrics().lineSpacing();
    const QRect top = shown();
    seen.firstLineShown = top.top() == label->mapTo(&window, QPoint(0, 0)).y() && top.height() >= lineHeight
                          && box.rect().contains(inBox(window, box).intersected(box.rect()));
    if (area)
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const QRect bottom = shown();
    seen.lastLineReachable = bottom.bottom() == label->mapTo(&window, QPoint(0, label->height() - 1)).y();
    // Every line wraps within what shows: none runs past the right edge.
    seen.linesWhole = label->wordWrap() ? bottom.width() == label->width()
                                        : label->fontMetrics().boundingRect(box.text()).width() <= bottom.width();
    return seen;
}

} // namespace

// A box whose text is taller than the screen lies on the screen whole:
// its first line shows at the top, the last is reached by scrolling the
// text, OK lies under it; its text is the whole text.
TEST(QtMessageBoxes, ALongTextScrollsInsideABoxThatFitsTheScreen)
{
    const QString text = longRefusal(24);
    SeenLongBox seen;
    int laidOutWhole = 0;
    const int answer = [&] {
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The text laid out at the box's width, unscrolled.
            QLabel whole(box->text());
            whole.setWordWrap(true);
            whole.setFont(box->font());
            laidOutWhole = whole.heightForWidth(box->width());
            seen = look(*box);
            box->button(QMessageBox::Ok)->click();
        });
        QtMessageBoxes seam;
        return seam.messageBox(text, "Bralvo", 48);
    }();
    EXPECT_EQ(answer, 1);
    ASSERT_GT(laidOutWhole, seen.screen.height()) << "the text fits the screen anyway: nothing is tested";
    EXPECT_TRUE(seen.screen.contains(seen.frame)) << "box at " << seen.frame.x() << "," << seen.frame.y() << " "
                                                  << seen.frame.width() << "x" << seen.frame.height();
    EXPECT_EQ(seen.text, text);
    EXPECT_TRUE(seen.okWhole);
    EXPECT_TRUE(seen.firstLineShown);
    EXPECT_TRUE(seen.lastLineReachable);
    EXPECT_TRUE(seen.linesWhole);
}

// The keys answer a long box as they answer a short one: Enter takes the
// default button, Esc says No or closes the box. Page Down and Page Up
// scroll the long text and answer nothing.
TEST(QtMessageBoxes, KeysAnswerALongBoxAsAShortOneAndPageKeysScrollIt)
{
    struct Case { int flags; Qt::Key key; };
    const Case cases[] = {{48, Qt::Key_Return}, {48, Qt::Key_Escape}, {52, Qt::Key_Return}, {52, Qt::Key_Escape},
                          {33, Qt::Key_Return}, {33, Qt::Key_Escape}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.key));
        int answers[2] = {0, 0};
        const QString texts[2] = {QStringLiteral("Text"), longRefusal(30)};
        int scrolledDown = 0, scrolledBack = -1;
        for (int i = 0; i < 2; ++i) {
            SeenBox seen;
            bool stillOpen = false;
            answers[i] = showAndAnswer(c.flags, seen, [&](QMessageBox *box) {
                auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                // How far the text's first line lies above the box's top.
                const auto scrolled = [&] { return label ? -label->mapTo(box, QPoint(0, 0)).y() : 0; };
                const int start = scrolled();
                QTest::keyClick(box, Qt::Key_PageDown);
                QTest::keyClick(box, Qt::Key_PageDown);
                if (i == 1)
                    scrolledDown = scrolled() - start;
                QTest::keyClick(box, Qt::Key_PageUp);
                QTest::keyClick(box, Qt::Key_PageUp);
                if (i == 1)
                    scrolledBack = scrolled() - start;
                stillOpen = box->isVisible();
                QTest::keyClick(box, c.key);
                if (box->isVisible())
                    box->reject();
            }, texts[i]);
            EXPECT_TRUE(stillOpen);
        }
        EXPECT_EQ(answers[1], answers[0]);
        EXPECT_GT(scrolledDown, 0);
        EXPECT_EQ(scrolledBack, 0);
    }
}

// A box that fits the screen is Qt's own: no scrolling.
TEST(QtMessageBoxes, AShortTextDoesNotScroll)
{
    SeenBox seen;
    bool scrolls = true;
    showAndAnswer(48, seen, [&](QMessageBox *box) {
        scrolls = box->findChild<QScrollArea *>() != nullptr;
        box->button(QMessageBox::Ok)->click();
    }, longRefusal(2));
    EXPECT_FALSE(scrolls);
}

namespace {

// A folder as the backups' and exports' dialogs open on: a backup, a
// compressed one, an exported bill and a folder, each last changed on
// 16.12.2026 at 3:42:41.
struct DialogFolder {
    QTemporaryDir dir;
    const QDateTime changed{QDate(2026, 12, 16), QTime(3, 42, 41)};

    DialogFolder()
    {
        for (const char *name : {"2026-12-16_03-42_bralvo.txb", "2026-12-15_18-00_bralvo.txb.gz",
                                 "Faktúra FA2600123 Stavebniny Petržalka s.r.o..pdf"}) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray("\x1f\x8b\x08\x00 data", 10));
        }
        QDir(dir.path()).mkdir(QString::fromUtf8("Zálohy faktúr"));
        const struct timeval times[2] = {{changed.toSecsSinceEpoch(), 0}, {changed.toSecsSinceEpoch(), 0}};
        for (const QString &entry : QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            ::utimes(QFile::encodeName(dir.filePath(entry)).constData(), times);
    }
};

// What the user sees of a file dialog once its folder is listed.
struct SeenFileDialog {
    QRect frame, screen;
    int rows = 0;
    QStringList dates, cutCells, cutPlaces;
    int listWidth = 0, columnsWidth = 0;
};

SeenFileDialog look(QFileDialog &dialog, const QString &folder)
{
    SeenFileDialog seen;
    seen.frame = dialog.frameGeometry();
    seen.screen = dialog.screen()->availableGeometry();
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *places = dialog.findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    if (!tree || !places)
        return seen;
    QAbstractItemModel *model = tree->model();
    const auto listed = [&] {
        const QModelIndex root = tree->rootIndex();
        return root.isValid() && QDir(root.data(QFileSystemModel::FilePathRole).toString()) == QDir(folder)
               && model->rowCount(root) > 0;
    };
    if (!QTest::qWaitFor(listed, 5000))
        return seen;
    QTest::qWait(300); // the list lays itself out
    const QFontMetrics metrics(tree->font());
    const int margin = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
    const QModelIndex root = tree->rootIndex();
    seen.rows = model->rowCount(root);
    for (int row = 0; row < seen.rows; ++row) {
        seen.dates << model->index(row, 3, root).data().toString();
        for (int column = 0; column < 4; ++column) {
            const QString text = model->index(row, column, root).data().toString();
            const int icon = column == 0 ? tree->iconSize().width() + 4 : 0;
            if (metrics.horizontalAdvance(text) + icon + margin > tree->header()->sectionSize(column))
                seen.cutCells << text;
        }
    }
    seen.listWidth = tree->viewport()->width();
    seen.columnsWidth = tree->header()->length();
    const QFontMetrics placeMetrics(places->font());
    for (int row = 0; row < places->model()->rowCount(); ++row) {
        const QString text = places->model()->index(row, 0).data().toString();
        if (placeMetrics.horizontalAdvance(text) + places->iconSize().width() + 8 > places->viewport()->width())
            seen.cutPlaces << text;
    }
    return seen;
}

} // namespace

// The save, open and folder dialogs open on a screen of 800x600 large
// enough for their columns: no name, size, type or date is cut, the
// columns need no scrolling, the side bar's places show whole; the dates
// read in the program's form, not the system's.
TEST(QtMessageBoxes, FileDialogsShowTheirColumnsWholeWithTheProgramsDates)
{
    DialogFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    const platform::FileDialogRequest request{QString::fromUtf8("Uložiť zálohu"), folder.dir.path(), QString(),
                                              QString::fromUtf8("Všetky súbory (*)"), QString()};
    const std::function<void(QtMessageBoxes &)> dialogs[] = {
        [&](QtMessageBoxes &seam) { (void)seam.saveFileName(request); },
        [&](QtMessageBoxes &seam) { (void)seam.openFileName(request); },
        [&](QtMessageBoxes &seam) { (void)seam.existingFolder(QString::fromUtf8("Priečinok záloh"), folder.dir.path()); },
    };
    const QString date = folder.changed.toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
    int which = 0;
    for (const auto &open : dialogs) {
        SCOPED_TRACE(++which);
        SeenFileDialog seen;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            seen = look(*dialog, folder.dir.path());
            dialog->reject();
        });
        QtMessageBoxes seam;
        open(seam);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(seen.screen.contains(seen.frame));
        EXPECT_EQ(seen.rows, which == 3 ? 1 : 4);
        for (const QString &shownDate : seen.dates)
            EXPECT_EQ(shownDate, date);
        EXPECT_TRUE(seen.cutCells.isEmpty()) << seen.cutCells.join(QStringLiteral(" | ")).toStdString();
        EXPECT_LE(seen.columnsWidth, seen.listWidth);
        EXPECT_TRUE(seen.cutPlaces.isEmpty()) << seen.cutPlaces.join(QStringLiteral(" | ")).toStdString();
    }
}
