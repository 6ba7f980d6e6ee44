// The notes window: layout, list, save, load and delete.
#include "app/records/tfpoznamky.h"

#include "app/fields/fieldkeys.h"
#include "app/shell/guardedcall.h"
#include "app/records/listloading.h"
#include "db/namelists.h"
#include "db/notes.h"
#include "db/retiring.h"
#include "platform/formatstring.h"
#include "platform/regionalsettings.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/named.h"
#include "services/backup.h"
#include "services/globals.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/shellopen.h"
#include "services/uitexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bralvo::app {

using platform::named;

namespace {

// Passed as FieldKeys' second argument in connectHandlers; the accounts window passes 4 in the
// same place.
constexpr int kColorSlot = 5;

} // namespace

// The parent matters twice: OpenModal centres over it, and NotesWindowOf finds the window only as
// a direct child of the main window.
TfPoznamky::TfPoznamky(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fPoznamky"));
    setWindowTitle(QStringLiteral("Správa poznámok"));
    // Only a title, system menu and close button, with no minimise or maximise; together with
    // setFixedSize the 581 by 366 layout below cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(581, 366);
    buildControls();
    connectHandlers();
}

void TfPoznamky::buildControls()
{
    bitClearValues = named(new QPushButton(QStringLiteral("Vyčistiť políčka pre zadávanie novej poznámky"), this),
                           "bitClearValues");
    bitClearValues->setGeometry(8, 8, 372, 28);
    GroupBox1 = named(new QGroupBox(QStringLiteral("Poznámka"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 42, 372, 280);
    // The two hint labels are collected here so that the loop after them gives both the same text
    // and right alignment.
    QLabel *hints[2];
    Label1 = named(new QLabel(QStringLiteral("Interný názov"), GroupBox1), "Label1");
    Label1->setGeometry(10, 20, 138, 21);
    eNazov = named(new QLineEdit(GroupBox1), "eNazov");
    eNazov->setGeometry(150, 20, 212, 21);
    // Only the internal name is limited, to 70 characters; the two memos have no limit set.
    eNazov->setMaxLength(70);
    Label2 = named(new QLabel(QStringLiteral("Poznámka (vo faktúre)"), GroupBox1), "Label2");
    Label2->setGeometry(10, 48, 138, 16);
    mPoznamka = named(new QPlainTextEdit(GroupBox1), "mPoznamka");
    mPoznamka->setGeometry(150, 48, 212, 80);
    hints[0] = Label3 = named(new QLabel(GroupBox1), "Label3");
    Label3->setGeometry(10, 129, 352, 14);
    Label4 = named(new QLabel(QStringLiteral("Interná poznámka"), GroupBox1), "Label4");
    Label4->setGeometry(10, 148, 138, 16);
    QFont italic = Label4->font();
    italic.setItalic(true);
    Label4->setFont(italic);
    mInternaPoznamka = named(new QPlainTextEdit(GroupBox1), "mInternaPoznamka");
    mInternaPoznamka->setGeometry(150, 148, 212, 70);
    hints[1] = Label5 = named(new QLabel(GroupBox1), "Label5");
    Label5->setGeometry(10, 219, 352, 14);
    for (QLabel *hint : hints) {
        hint->setText(QStringLiteral("(CTRL+ENTER = ďaľší riadok v poznámke)"));
        hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (QPlainTextEdit *memo : {mPoznamka, mInternaPoznamka})
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bitAddNote = named(new QPushButton(QStringLiteral("Pridať / uložiť poznámku"), GroupBox1), "bitAddNote");
    bitAddNote->setGeometry(10, 242, 352, 28);
    QFont bold = bitAddNote->font();
    bold.setBold(true);
    bitAddNote->setFont(bold);
    bitDeleteNote = named(new QPushButton(QStringLiteral("Zmazať označenú poznámku"), this), "bitDeleteNote");
    bitDeleteNote->setGeometry(8, 330, 372, 28);
    lbPoznamky = named(new QListWidget(this), "lbPoznamky");
    lbPoznamky->setGeometry(388, 8, 185, 350);
    // ClickFocus keeps the list out of the Tab chain, so only the mouse focuses it; Tab runs from
    // bitClearValues through the fields to bitDeleteNote.
    lbPoznamky->setFocusPolicy(Qt::ClickFocus);

    setTabOrder(bitClearValues, eNazov);
    setTabOrder(eNazov, mPoznamka);
    setTabOrder(mPoznamka, mInternaPoznamka);
    setTabOrder(mInternaPoznamka, bitAddNote);
    setTabOrder(bitAddNote, bitDeleteNote);
}

void TfPoznamky::connectHandlers()
{
    // Parented to the dialog, so Qt deletes it with the window; its help handler opens the notes
    // help topic.
    auto *keys = new platform::KeyPreview(this);
    keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("sprava_poznamok")); });
    auto *fields = new FieldKeys(*this, kColorSlot);
    fields->highlight(eNazov);
    fields->moveOnKeys(eNazov);
    for (QPlainTextEdit *memo : {mPoznamka, mInternaPoznamka}) {
        fields->highlight(memo);
        fields->memoKeys(memo);
    }
    fields->highlight(lbPoznamky);

    // Each button handler and the list's selection handler run inside RunGuarded, the caller that
    // database errors reach according to the header.
    connect(bitClearValues, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitClearValuesClick(); }); });
    connect(bitAddNote, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitAddNoteClick(); }); });
    connect(bitDeleteNote, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitDeleteNoteClick(); }); });
    LoadOnSelection(*lbPoznamky, [this] { RunGuarded([this] { lbPoznamkyClick(); }); });
}

int TfPoznamky::OpenModal()
{
    // Without a parent the window is not moved. Halves round toward zero: a main frame at left 100
    // with width 1000 gives 100 + (1000 - 581) / 2 = 309, and a width of 500 gives a half of -40,
    // so the dialog overhangs both sides.
    if (QWidget *main = parentWidget()) {
        const QRect frame = main->geometry();
        move(frame.left() + (frame.width() - width()) / 2, frame.top() + (frame.height() - height()) / 2);
    }
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(134));
    // The list is refilled and the fields are cleared on every opening, so nothing from an earlier
    // session shows. Clearing also focuses eNazov before exec() blocks.
    RefreshNoteList();
    bitClearValuesClick();
    return exec();
}

void TfPoznamky::RefreshNoteList()
{
    // Names are gathered into a local list first, so the widget is emptied only after
    // FillNoteNameList has returned.
    QStringList names;
    db::FillNoteNameList(names);
    lbPoznamky->clear();
    lbPoznamky->addItems(names);
}

void TfPoznamky::bitClearValuesClick()
{
    eNazov->clear();
    mPoznamka->clear();
    mInternaPoznamka->clear();
    eNazov->setFocus();
}

void TfPoznamky::bitAddNoteClick()
{
    // Both memos are trimmed in place before their text is read, so the fields show what gets
    // saved.
    services::TrimMemoTail(*mInternaPoznamka);
    services::TrimMemoTail(*mPoznamka);
    db::NoteFormValues form;
    form.name = eNazov->text();
    form.note = mPoznamka->toPlainText();
    form.internalNote = mInternaPoznamka->toPlainText();
    // On a false result the list and fields stay as they are, so the entry can be corrected; only
    // a successful save refreshes and clears.
    if (!db::SaveNote(form, *this))
        return;
    RefreshNoteList();
    bitClearValuesClick();
}

void TfPoznamky::bitDeleteNoteClick()
{
    QListWidgetItem *item = lbPoznamky->currentItem();
    // An empty list, or a current item that is not selected, counts as no choice and gets warning
    // 136.
    if (!item || !item->isSelected()) {
        services::ShowMessageBox(services::MessageText(136), services::kMbWarning);
        return;
    }
    // The row and name are read before the confirmation and before RefreshNoteList clears the list
    // and its current item.
    const int index = lbPoznamky->currentRow();
    const QString name = item->text();
    if (services::ShowMessageBox(services::MessageText(123), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    if (db::DeleteNote(name)) {
        RefreshNoteList();
        // Text 138 is filled with the name as its argument through platform::Format, using the
        // regional settings.
        services::ShowMessageBox(platform::Format(services::MessageText(138), {name}, platform::regionalSettings()),
                                 services::kMbInformation);
    }
    // Runs whether or not the deletion succeeded, using the row held from before the refresh.
    services::StepListBoxSelection(*lbPoznamky, index, 0);
}

void TfPoznamky::lbPoznamkyClick()
{
    QListWidgetItem *item = lbPoznamky->currentItem();
    if (!item || !item->isSelected())
        return;
    // An empty result leaves the fields showing what they held before.
    const std::optional<db::NoteFormValues> note = db::LoadNoteForm(item->text());
    if (!note)
        return;
    eNazov->setText(note->name);
    mPoznamka->setPlainText(note->note);
    mInternaPoznamka->setPlainText(note->internalNote);
}

void TfPoznamky::focusControl(const QString &controlName)
{
    // findChild searches recursively, so fields inside GroupBox1 such as eNazov are found. An
    // unknown name leaves focus where it is.
    if (auto *control = findChild<QWidget *>(controlName))
        control->setFocus();
}

TfPoznamky *NotesWindowOf(QWidget &mainWindow)
{
    // Only a direct child of mainWindow named fPoznamky counts, so the window must have been
    // created with the main window as its parent.
    return mainWindow.findChild<TfPoznamky *>(QStringLiteral("fPoznamky"), Qt::FindDirectChildrenOnly);
}

} // namespace bralvo::app
