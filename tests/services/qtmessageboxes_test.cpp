// The Qt seam turns flags into icons and buttons and answers into codes.
#include "services/qtmessageboxes.h"
#include "services/messagebox.h"
#include "services/messagetextview.h"
#include "services/qttranslation.h"
#include "platform/messageboxseam.h"
#include "tests/support/screenshotfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>
#include <sys/time.h>
#include <gtest/gtest.h>

using bralvo::services::MessageBox;
using bralvo::services::MessageTextView;
using bralvo::services::QtMessageBoxes;
namespace platform = bralvo::platform;

namespace {

struct SeenBox {
    MessageBox::Icon icon = MessageBox::NoIcon;
    MessageBox::StandardButtons buttons;
    QString text, caption;
};

// Shows the box and lets `act` answer it once it is on screen.
int showAndAnswer(int flags, SeenBox &seen, const std::function<void(MessageBox *)> &act,
                  const QString &text = QStringLiteral("Text"))
{
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<MessageBox *>(QApplication::activeModalWidget());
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
    struct Case { int flags; MessageBox::Icon icon; MessageBox::StandardButtons buttons;
                  MessageBox::StandardButton click; int answer; };
    const Case cases[] = {
        {16, MessageBox::Critical, MessageBox::Ok, MessageBox::Ok, 1},
        {36, MessageBox::Question, MessageBox::Yes | MessageBox::No, MessageBox::Yes, 6},
        {36, MessageBox::Question, MessageBox::Yes | MessageBox::No, MessageBox::No, 7},
        {48, MessageBox::Warning, MessageBox::Ok, MessageBox::Ok, 1},
        {52, MessageBox::Warning, MessageBox::Yes | MessageBox::No, MessageBox::Yes, 6},
        {64, MessageBox::Information, MessageBox::Ok, MessageBox::Ok, 1},
        {68, MessageBox::Information, MessageBox::Yes | MessageBox::No, MessageBox::No, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        SeenBox seen;
        const int answer = showAndAnswer(c.flags, seen, [&](MessageBox *box) { box->button(c.click)->click(); });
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
        showAndAnswer(36, seen, [](MessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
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
        QStringList lines;
        showAndAnswer(16, seen, [&](MessageBox *box) {
            for (const MessageTextView::Line &line : box->textView()->lines())
                lines << line.text;
            box->button(MessageBox::Ok)->click();
        }, QString::fromUtf8(c.text));
        EXPECT_EQ(seen.text, QString::fromUtf8(c.shown));
        // Drawn as typed, a line for each line of the text.
        EXPECT_EQ(lines.join(u'\n'), QString::fromUtf8(c.shown));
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

// Every line the text draws lies within its width.
bool linesWithin(const MessageTextView &text)
{
    for (const MessageTextView::Line &line : text.lines())
        if (line.rect.left() < 0 || line.rect.right() > text.width())
            return false;
    return true;
}

// Where the widget lies in the box.
QRect inBox(const QWidget &widget, const MessageBox &box)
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
SeenLongBox look(MessageBox &box)
{
    SeenLongBox seen;
    seen.frame = box.frameGeometry();
    seen.screen = box.screen()->availableGeometry();
    seen.text = box.text();
    QAbstractButton *ok = box.button(MessageBox::Ok);
    seen.okWhole = ok && ok->isVisible() && box.rect().contains(inBox(*ok, box));
    const MessageTextView *label = box.textView();
    // The part of the text the box shows: the part its scroll area's
    // viewport shows.
    QScrollArea *area = box.textArea();
    const QWidget &window = *area->viewport();
    const auto shown = [&] { return QRect(label->mapTo(&window, QPoint(0, 0)), label->size()) & window.rect(); };
    const int lineHeight = label->fontMetrics().lineSpacing();
    const QRect top = shown();
    seen.firstLineShown = top.top() == label->mapTo(&window, QPoint(0, 0)).y() && top.height() >= lineHeight
                          && box.rect().contains(inBox(window, box).intersected(box.rect()));
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const QRect bottom = shown();
    seen.lastLineReachable = bottom.bottom() == label->mapTo(&window, QPoint(0, label->height() - 1)).y();
    // Every line wraps within what shows: none runs past the right edge.
    seen.linesWhole = bottom.width() == label->width() && linesWithin(*label);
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
            auto *box = qobject_cast<MessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The text laid out at the box's width, unscrolled.
            QLabel whole(box->text());
            whole.setWordWrap(true);
            whole.setFont(box->font());
            laidOutWhole = whole.heightForWidth(box->width());
            seen = look(*box);
            box->button(MessageBox::Ok)->click();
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
            answers[i] = showAndAnswer(c.flags, seen, [&](MessageBox *box) {
                const MessageTextView *label = box->textView();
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

// A failure box naming a backup in a folder whose name alone is far wider
// than the screen (230 letters without a blank or a slash) shows the
// whole path: the name breaks inside, every line of the text lies within
// the box, the box on the screen, and nothing needs scrolling. With
// BRALVO_SCREENSHOT_DIR set the box is saved there.
TEST(QtMessageBoxes, AWordWiderThanTheScreenBreaksInsideAndShowsWhole)
{
    QString folder;
    while (folder.size() < 230)
        folder += QStringLiteral("SroZalohyDrevoPodlahy");
    folder.truncate(230);
    const QString path = QStringLiteral("/home/uctovnik/") + folder + QStringLiteral("/2026-12-16_10;15,00_bralvo.txb");
    const QString text = QString::fromUtf8("Zálohovanie databázy na niektoré umiestnenia zlyhali. Pravdepodobne nemáte "
                                           "pridelené práva na zápis do potrebného adresára.\rZoznam neúspešných záloh:"
                                           "\r\r\n\"") + path + QStringLiteral("\"\r\n");
    SeenBox seen;
    QRect frame, screen, textInBox, boxRect;
    QString drawn;
    bool within = false, scrolls = true;
    showAndAnswer(48, seen, [&](MessageBox *box) {
        frame = box->frameGeometry();
        screen = box->screen()->availableGeometry();
        const MessageTextView &shown = *box->textView();
        for (const MessageTextView::Line &line : shown.lines())
            drawn += line.text;
        within = linesWithin(shown);
        textInBox = inBox(shown, *box);
        boxRect = box->rect();
        scrolls = box->textArea()->verticalScrollBar()->maximum() > 0;
        bralvo::test::ScreenshotFolder shots;
        if (shots.wanted())
            shots.save(*box, QStringLiteral("longword-box.png"));
        box->button(MessageBox::Ok)->click();
    }, text);
    ASSERT_GT(QFontMetrics(QApplication::font()).horizontalAdvance(folder), screen.width())
        << "the name fits the screen anyway: nothing is tested";
    EXPECT_TRUE(screen.contains(frame));
    EXPECT_TRUE(boxRect.contains(textInBox));
    EXPECT_FALSE(scrolls);
    EXPECT_TRUE(within);
    EXPECT_EQ(drawn, QString(seen.text).remove(u'\n'));
    EXPECT_TRUE(drawn.contains(path));
}

// A box whose text fits the screen does not scroll.
TEST(QtMessageBoxes, AShortTextDoesNotScroll)
{
    SeenBox seen;
    bool scrolls = true;
    showAndAnswer(48, seen, [&](MessageBox *box) {
        scrolls = box->textArea()->verticalScrollBar()->maximum() > 0;
        box->button(MessageBox::Ok)->click();
    }, longRefusal(2));
    EXPECT_FALSE(scrolls);
}

namespace {

// A folder as the backups' and exports' dialogs open on: a backup of
// 9482 bytes, a compressed one of 1.2 MiB, an exported bill of 10 bytes
// and a folder, each last changed on 16.12.2026 at 3:42:41.
struct DialogFolder {
    QTemporaryDir dir;
    const QDateTime changed{QDate(2026, 12, 16), QTime(3, 42, 41)};

    DialogFolder()
    {
        const QByteArray gzip("\x1f\x8b\x08\x00", 4);
        const std::pair<const char *, QByteArray> files[] = {
            {"2026-12-16_03-42_bralvo.txb", gzip + QByteArray(9482 - 4, 'x')},
            {"2026-12-15_18-00_bralvo.txb.gz", gzip + QByteArray(1234567 - 4, 'x')},
            {"Faktúra FA2600123 Stavebniny Petržalka s.r.o..pdf", QByteArray("%PDF-1.4\n\n")},
        };
        for (const auto &[name, content] : files) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write(content);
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
    QStringList dates, sizes, types, cutCells, cutPlaces;
    int listWidth = 0, columnsWidth = 0;
    QStringList texts;  // every text the dialog shows, hints included
};

template <typename View>
View *shownView(const QWidget &dialog, const QAbstractItemView *other = nullptr)
{
    for (View *view : dialog.findChildren<View *>())
        if (view->isVisible() && view != other)
            return view;
    return nullptr;
}

// The captions, hints, entries and headers the dialog shows.
QStringList shownTexts(const QWidget &dialog)
{
    QStringList texts{dialog.windowTitle()};
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        texts << w->toolTip();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto *header = qobject_cast<QHeaderView *>(w))
            for (int section = 0; section < header->count(); ++section)
                if (!header->isSectionHidden(section))
                    texts << header->model()->headerData(section, header->orientation()).toString();
    }
    texts.removeAll(QString());
    return texts;
}

SeenFileDialog look(QFileDialog &dialog, const QString &folder)
{
    SeenFileDialog seen;
    seen.frame = dialog.frameGeometry();
    seen.screen = dialog.screen()->availableGeometry();
    auto *tree = shownView<QTreeView>(dialog);
    auto *places = shownView<QListView>(dialog, tree);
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
        seen.sizes << model->index(row, 1, root).data().toString();
        seen.types << model->index(row, 2, root).data().toString();
        seen.dates << model->index(row, 3, root).data().toString();
        for (int column = 0; column < 4; ++column) {
            const QString text = model->index(row, column, root).data().toString();
            seen.texts << text;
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
        seen.texts << text;
        if (placeMetrics.horizontalAdvance(text) + places->iconSize().width() + 8 > places->viewport()->width())
            seen.cutPlaces << text;
    }
    seen.texts << shownTexts(dialog);
    return seen;
}

// Qt keeps a file dialog's columns and side bar in the user's settings
// and restores them in the next one: a dialog under this starts from none.
class NoStoredDialogState {
public:
    NoStoredDialogState()
    {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, m_dir.path());
    }
    ~NoStoredDialogState()
    {
        const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, home);
    }

private:
    QTemporaryDir m_dir;
};

// Opens the save, open and folder dialogs on the folder in turn; `check`
// gets what the user saw of each (1, 2, 3). With BRALVO_SCREENSHOT_DIR
// set each is saved there under shotName and its number.
void lookAtEachFileDialog(const DialogFolder &folder, const QString &shotName,
                          const std::function<void(const SeenFileDialog &, int)> &check)
{
    const platform::FileDialogRequest request{QString::fromUtf8("Uložiť zálohu"), folder.dir.path(), QString(),
                                              QString::fromUtf8("Všetky súbory (*)"), QString()};
    const std::function<void(QtMessageBoxes &)> dialogs[] = {
        [&](QtMessageBoxes &seam) { (void)seam.saveFileName(request); },
        [&](QtMessageBoxes &seam) { (void)seam.openFileName(request); },
        [&](QtMessageBoxes &seam) { (void)seam.existingFolder(QString::fromUtf8("Priečinok záloh"), folder.dir.path()); },
    };
    int which = 0;
    for (const auto &open : dialogs) {
        SCOPED_TRACE(++which);
        const NoStoredDialogState fresh;
        SeenFileDialog seen;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            seen = look(*dialog, folder.dir.path());
            bralvo::test::ScreenshotFolder shots;
            if (shots.wanted())
                shots.save(*dialog, shotName + QString::number(which) + QStringLiteral(".png"));
            dialog->reject();
        });
        QtMessageBoxes seam;
        open(seam);
        ASSERT_TRUE(shown);
        check(seen, which);
    }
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
    const QString date = folder.changed.toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
    lookAtEachFileDialog(folder, QStringLiteral("filedialog-columns-"), [&](const SeenFileDialog &seen, int which) {
        EXPECT_TRUE(seen.screen.contains(seen.frame));
        EXPECT_EQ(seen.rows, which == 3 ? 1 : 4);
        for (const QString &shownDate : seen.dates)
            EXPECT_EQ(shownDate, date);
        EXPECT_TRUE(seen.cutCells.isEmpty()) << seen.cutCells.join(QStringLiteral(" | ")).toStdString();
        EXPECT_LE(seen.columnsWidth, seen.listWidth);
        EXPECT_TRUE(seen.cutPlaces.isEmpty()) << seen.cutPlaces.join(QStringLiteral(" | ")).toStdString();
    });
}

// Under the Slovak interface the dialogs speak Slovak, whatever the
// desktop's locale: sizes with a decimal comma ("9,26 KiB"), types by
// their Slovak names ("Archív Gzip", "Dokument PDF"), and no caption,
// hint, header, place or entry holds an English word.
TEST(QtMessageBoxes, FileDialogsShowNoEnglishWordAndNoDecimalPoint)
{
    DialogFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    ASSERT_TRUE(bralvo::services::InstallQtTranslation(QStringLiteral("SK")));
    static const QRegularExpression english(QStringLiteral(
        "\\b(Name|Size|Type|Date|Modified|Folder|Directory|Document|Archive|Unknown|File|Files|Look|Computer|Back|"
        "Forward|Parent|Create|New|List|View|Detail|Open|Save|Cancel|Choose|Bytes?|KB|MB)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression decimalPoint(QStringLiteral("\\d\\.\\d"));
    lookAtEachFileDialog(folder, QStringLiteral("filedialog-slovak-"), [&](const SeenFileDialog &seen, int which) {
        ASSERT_EQ(seen.rows, which == 3 ? 1 : 4);
        QStringList englishTexts;
        for (const QString &text : seen.texts)
            if (english.match(text).hasMatch())
                englishTexts << text;
        EXPECT_TRUE(englishTexts.isEmpty()) << englishTexts.join(QStringLiteral(" | ")).toStdString();
        for (const QString &size : seen.sizes)
            EXPECT_FALSE(decimalPoint.match(size).hasMatch()) << size.toStdString();
        if (which == 3)
            return;
        EXPECT_TRUE(seen.sizes.contains(QStringLiteral("9,26 KiB"))) << seen.sizes.join(u'|').toStdString();
        EXPECT_TRUE(seen.sizes.contains(QStringLiteral("1,18 MiB"))) << seen.sizes.join(u'|').toStdString();
        EXPECT_TRUE(seen.sizes.contains(QStringLiteral("10 B"))) << seen.sizes.join(u'|').toStdString();
        EXPECT_TRUE(seen.types.contains(QString::fromUtf8("Archív Gzip"))) << seen.types.join(u'|').toStdString();
        EXPECT_TRUE(seen.types.contains(QString::fromUtf8("Dokument PDF"))) << seen.types.join(u'|').toStdString();
    });
    bralvo::services::InstallQtTranslation(QString());
}
