// The database manager window: layout, handlers and the two forms.
#include "app/shell/tfdbmanager.h"

#include "platform/folders.h"
#include "platform/messageboxseam.h"
#include "platform/widgets/colortext.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/named.h"
#include "platform/widgets/stringgrid.h"
#include "services/databaseactions.h"
#include "services/databaselist.h"
#include "services/globals.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/settings.h"
#include "services/shellopen.h"
#include "services/uitexts.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace bralvo::app {

using platform::named;

namespace {

// The width is the same in both sizes. The grid and the group box are 16 narrower, leaving 8-pixel
// margins.
constexpr int kWidth = 520;
// In the compact size the group box is hidden. The buttons end at y 262 and the strip starts at
// 289 - 14 = 275.
constexpr int kCompactHeight = 289;
// In the expanded size the group box runs from y 272 to 540, above the strip that starts at 565 -
// 14 = 551.
constexpr int kExpandedHeight = 565;
// Height of the Image1 strip along the bottom edge; clicking it toggles between the two sizes.
constexpr int kStripHeight = 14;

// A picture of the program's Data folder, the data root's copy first.
QString dataPicture(const QString &fileName)
{
    // The data root is tried before the program folder, and an empty folder is skipped. When
    // neither has the file, the empty result makes setHeight show an arrow character instead.
    for (const QString &folder : {services::DataRoot, services::ProgramDir}) {
        const QString path = platform::withTrailingSlash(folder) + QStringLiteral("Data/") + fileName;
        if (!folder.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

} // namespace

// Controls are built and connected before anything refers to them. ShowExpanded then gives the
// first size, the strip picture and the position.
TfDBmanager::TfDBmanager(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fDBmanager"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildControls();
    connectHandlers();
    m_keys = new platform::KeyPreview(this);
    m_keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("sprava_databaz")); });
    sgDatabazy->installEventFilter(this);  // after KeyPreview: Enter selects here
    // Image1 is a plain label with no click signal, so its clicks arrive through eventFilter.
    Image1->installEventFilter(this);
    ShowExpanded();
}

void TfDBmanager::buildControls()
{
    // Every control is placed by absolute geometry. Children of GroupBox1 use coordinates relative
    // to the group box.
    Label2 = named(new QLabel(QStringLiteral("Zoznam databáz"), this), "Label2");
    Label2->setGeometry(8, 6, 300, 16);
    sgDatabazy = named(new platform::StringGrid(this), "sgDatabazy");
    sgDatabazy->setGeometry(8, 24, kWidth - 16, 200);
    sgDatabazy->verticalHeader()->setDefaultSectionSize(17);
    bitVyberDatabazu = named(new QPushButton(QStringLiteral("Načítať označnú databázu"), this), "bitVyberDatabazu");
    bitVyberDatabazu->setGeometry(8, 232, 248, 30);
    bitZmazatFakturu = named(new QPushButton(QStringLiteral("Odobrať označenú databázu"), this), "bitZmazatFakturu");
    bitZmazatFakturu->setGeometry(264, 232, 248, 30);

    GroupBox1 = named(new QGroupBox(QStringLiteral("Vytvorenie databázy"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 272, kWidth - 16, 268);
    Label1 = named(new QLabel(QStringLiteral("Názov databázy"), GroupBox1), "Label1");
    Label1->setGeometry(12, 24, 300, 16);
    eNazov = named(new QLineEdit(GroupBox1), "eNazov");
    eNazov->setGeometry(12, 42, 480, 23);
    Label8 = named(new QLabel(QStringLiteral("Umiestnenie databázy"), GroupBox1), "Label8");
    Label8->setGeometry(12, 74, 300, 16);
    eDatabase = named(new QLineEdit(GroupBox1), "eDatabase");
    eDatabase->setGeometry(12, 92, 448, 23);
    bitSaveDatabase = named(new QPushButton(QStringLiteral("..."), GroupBox1), "bitSaveDatabase");
    bitSaveDatabase->setGeometry(464, 92, 28, 23);
    Label10 = named(new QLabel(QStringLiteral("Ponechajte prázdne ak chcete mať databázu na pôvodnom mieste."),
                               GroupBox1), "Label10");
    Label10->setGeometry(12, 120, 480, 16);
    bitPridatDatabazu = named(new QPushButton(QStringLiteral("Pridať novú databázu do zoznamu"), GroupBox1),
                              "bitPridatDatabazu");
    bitPridatDatabazu->setGeometry(12, 150, 480, 34);
    bitUlozitDatabazu = named(new QPushButton(QStringLiteral("Uložiť / prepísať údaje o označenej databáze"),
                                              GroupBox1), "bitUlozitDatabazu");
    bitUlozitDatabazu->setGeometry(12, 194, 480, 34);

    // Image1 gets its geometry and picture later, in setHeight, because both depend on the current
    // height.
    Image1 = named(new QLabel(this), "Image1");
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAutoFillBackground(true);
}

void TfDBmanager::connectHandlers()
{
    // The lambdas ignore the clicked cell's coordinates; the handlers read the grid's current row
    // instead.
    connect(sgDatabazy, &platform::StringGrid::cellClicked, this, [this] { sgDatabazyClick(); });
    connect(sgDatabazy, &platform::StringGrid::cellDoubleClicked, this, [this] { sgDatabazyDblClick(); });
    connect(bitVyberDatabazu, &QPushButton::clicked, this, [this] { bitVyberDatabazuClick(); });
    connect(bitZmazatFakturu, &QPushButton::clicked, this, [this] { bitZmazatFakturuClick(); });
    connect(bitPridatDatabazu, &QPushButton::clicked, this, [this] { bitPridatDatabazuClick(); });
    connect(bitUlozitDatabazu, &QPushButton::clicked, this, [this] { bitUlozitDatabazuClick(); });
    connect(bitSaveDatabase, &QPushButton::clicked, this, [this] { bitSaveDatabaseClick(); });
}

bool TfDBmanager::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter are consumed, because sgDatabazyKeyDown returns true just for them.
    // Other keys reach the grid normally.
    if (watched == sgDatabazy && event->type() == QEvent::KeyPress
        && sgDatabazyKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    // A mouse release on the strip toggles the size and is consumed.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The dialog is reused across openings, so the grid, the size and both fields are reset on every
// call. The result of exec is returned; bitVyberDatabazuClick is the handler that calls accept.
int TfDBmanager::OpenModal()
{
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(289));
    FillDatabaseGrid();
    // The grid has the header row plus a trailing blank row. Three rows or fewer therefore means
    // at most one database, and the creation form is shown. With two databases there are four
    // rows, and the window opens compact.
    if (sgDatabazy->rowCount() <= 3)
        ShowExpanded();
    else
        ShowCompact();
    eNazov->clear();
    eDatabase->clear();
    sgDatabazy->setFocus();
    return exec();
}

void TfDBmanager::FillDatabaseGrid()
{
    // The list is refreshed through MaintainDatabaseList before it is read.
    services::MaintainDatabaseList(QString(), QString());
    const QList<services::ListedDatabase> entries = services::ListedDatabases();
    sgDatabazy->clear();
    sgDatabazy->setColumnCount(2);
    // Row 0 is the header, entries fill rows 1 to n, and one blank row follows. Example: three
    // entries give five rows, and row 4 is the blank one.
    sgDatabazy->setRowCount(int(entries.size()) + 2);
    sgDatabazy->setCell(0, 0, services::MessageText(287));
    sgDatabazy->setCell(1, 0, services::MessageText(288));
    // The colour is parsed from its text, and light gray is used if parsing fails.
    const QColor fixedColour = platform::parseColorText(QStringLiteral("$00FCC0A7")).value_or(Qt::lightGray);
    // setCellData takes the column first, so this colours both cells of header row 0.
    for (int col = 0; col < 2; ++col)
        sgDatabazy->setCellData(col, 0, Qt::BackgroundRole, QBrush(fixedColour));
    sgDatabazy->setColWidth(0, 120);
    sgDatabazy->setColWidth(1, 370);
    for (int i = 0; i < entries.size(); ++i) {
        sgDatabazy->setCell(0, i + 1, entries.at(i).name);
        sgDatabazy->setCell(1, i + 1, entries.at(i).folder);
    }
    // The trailing row is explicitly emptied so that markedRow rejects it by its empty name.
    sgDatabazy->setCell(0, sgDatabazy->rowCount() - 1, QString());
    sgDatabazy->setCell(1, sgDatabazy->rowCount() - 1, QString());
}

void TfDBmanager::setHeight(int height, const QString &picture)
{
    // The group box is visible only at the expanded height.
    GroupBox1->setVisible(height == kExpandedHeight);
    setFixedSize(kWidth, height);
    Image1->setGeometry(0, height - kStripHeight, kWidth, kStripHeight);
    const QString file = dataPicture(picture);
    // The arrow follows m_compact, which ShowCompact and ShowExpanded set before calling
    // setHeight.
    if (file.isEmpty())
        Image1->setText(m_compact ? QStringLiteral("▼") : QStringLiteral("▲"));
    else
        Image1->setPixmap(QPixmap(file));
    // The window is recentred after each resize, so toggling keeps it centred over the main
    // window.
    centreOnParent();
}

void TfDBmanager::ShowCompact()
{
    m_compact = true;
    setHeight(kCompactHeight, QStringLiteral("size_bar_down.bmp"));
}

void TfDBmanager::ShowExpanded()
{
    m_compact = false;
    setHeight(kExpandedHeight, QStringLiteral("size_bar_up.bmp"));
}

// Integer halves truncating toward zero, as the window's other openers do.
void TfDBmanager::centreOnParent()
{
    const QWidget *main = parentWidget();
    // Without a parent the window stays where it is.
    if (!main)
        return;
    const QRect frame = main->geometry();
    // Example: a parent at x 100 and 800 wide, with this window 520 wide, gives x = 100 + 280 / 2
    // = 240.
    move(frame.left() + (frame.width() - width()) / 2, frame.top() + (frame.height() - height()) / 2);
}

void TfDBmanager::Image1Click()
{
    if (m_compact)
        ShowExpanded();
    else
        ShowCompact();
}

// Valid rows are 1 to rowCount - 1 with a non-empty name, which excludes header row 0 and the
// blank last row. Otherwise the result is -1, with the warning box shown only when warn is set.
int TfDBmanager::markedRow(bool warn) const
{
    const int row = sgDatabazy->currentRowIndex();
    if (row >= 1 && row < sgDatabazy->rowCount() && !sgDatabazy->cell(0, row).isEmpty())
        return row;
    if (warn)
        services::ShowMessageBox(services::MessageText(292), services::kMbWarning);
    return -1;
}

// A click on the header or the blank row does nothing and shows no warning.
void TfDBmanager::sgDatabazyClick()
{
    const int row = markedRow(false);
    if (row < 0)
        return;
    const services::ListedDatabase entry{sgDatabazy->cell(0, row), sgDatabazy->cell(1, row)};
    eNazov->setText(entry.name);
    // The location is shown through ShownLocation rather than copied raw from the grid's folder
    // cell.
    eDatabase->setText(services::ShownLocation(entry));
}

void TfDBmanager::sgDatabazyDblClick()
{
    // A double click takes the same path as the load button, including its warning for an unmarked
    // row.
    bitVyberDatabazuClick();
}

bool TfDBmanager::sgDatabazyKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Enter also loads the marked database; returning true stops the grid from handling the key
    // itself.
    bitVyberDatabazuClick();
    return true;
}

void TfDBmanager::bitVyberDatabazuClick()
{
    const int row = markedRow(true);
    if (row < 0)
        return;
    services::SelectDatabase(sgDatabazy->cell(0, row));
    // Reached only after SelectDatabase returns; the dialog then closes with an accepted result.
    accept();  // at start-up the sequence continues; else the program has restarted
}

void TfDBmanager::bitZmazatFakturuClick()
{
    const int row = markedRow(true);
    if (row < 0)
        return;
    // When RemoveDatabase refuses, the grid and the current row are left as they were.
    if (!services::RemoveDatabase({sgDatabazy->cell(0, row), sgDatabazy->cell(1, row)}))
        return;
    FillDatabaseGrid();
    // After the refill the marked row index refers to a different entry or to none. StepGridRow
    // gets the old index and a step of 1.
    services::StepGridRow(*sgDatabazy, row, 1);
}

void TfDBmanager::bitPridatDatabazuClick()
{
    // On refusal the fields keep their text so it can be corrected; they are cleared only after a
    // successful add.
    if (!services::AddDatabase(eNazov->text(), eDatabase->text()))
        return;
    FillDatabaseGrid();
    eNazov->clear();
    eDatabase->clear();
}

void TfDBmanager::bitUlozitDatabazuClick()
{
    const int row = markedRow(true);
    if (row < 0)
        return;
    // The old name and folder come from the grid rather than the fields, which the user may have
    // edited, so the service can find the entry to replace.
    const services::ListedDatabase old{sgDatabazy->cell(0, row), sgDatabazy->cell(1, row)};
    if (!services::SaveDatabaseChanges(old, eNazov->text(), eDatabase->text()))
        return;
    FillDatabaseGrid();
    eNazov->clear();
    eDatabase->clear();
}

void TfDBmanager::bitSaveDatabaseClick()
{
    // The folder picker starts at the General/Directory setting, or at the data root's Data folder
    // when that is empty.
    QString start = services::ReadSetting(QStringLiteral("General"), QStringLiteral("Directory"), QString());
    if (start.isEmpty())
        start = platform::withTrailingSlash(services::DataRoot) + QStringLiteral("Data/");
    const auto folder = platform::messageBoxSeam().existingFolder(services::MessageText(226), start);
    // Cancelling leaves eDatabase untouched. A chosen folder is stored with a trailing slash.
    if (folder)
        eDatabase->setText(platform::withTrailingSlash(*folder));
}

} // namespace bralvo::app
