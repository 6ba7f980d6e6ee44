// The item categories window: layout and handlers.
#include "app/records/tfkategoriepoloziek.h"

#include "app/shell/guardedcall.h"
#include "app/records/listloading.h"
#include "app/records/recordkeys.h"
#include "app/records/tfpolozky.h"
#include "db/categories.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "db/retiring.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/named.h"
#include "services/backup.h"
#include "services/globals.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bralvo::app {

using platform::named;

namespace {

// The colour slot this window passes to HighlightOnEnter, RestoreColorOnExit and
// RestoreColorsOnClose for its focus highlight.
constexpr int kColorSlot = 8;
// The memo's hint, shown both as its tooltip and as Label3 under it.
const char kMemoHint[] = "(CTRL+ENTER = ďaľší riadok v poznámke)";

} // namespace

// Each handler runs through RunGuarded. A selection move in the list loads the category it lands
// on.
TfKategoriePoloziek::TfKategoriePoloziek(QWidget &main) : QDialog(&main)
{
    setObjectName(QStringLiteral("fKategoriePoloziek"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Fixed size: buildControls places every control at set pixel positions.
    setFixedSize(680, 330);
    buildControls();
    // The loader is a child of the list and lives as long as the list does.
    LoadOnSelection(*lbKategorie, [this] { RunGuarded([this] { lbKategorieClick(); }); });
    connect(bitAddNote, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitAddNoteClick(); }); });
    connect(bitClearValues, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { bitClearValuesClick(); }); });
    connect(bitDeleteNote, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { bitDeleteNoteClick(); }); });
    // F1 opens the items help topic, the same one the items window uses.
    m_keys = new platform::KeyPreview(this);
    m_keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("sprava_poloziek")); });
    // After KeyPreview, so the window's own keys come first.
    for (QWidget *control : {static_cast<QWidget *>(lbKategorie), static_cast<QWidget *>(bitClearValues),
                             static_cast<QWidget *>(bitAddNote), static_cast<QWidget *>(bitDeleteNote),
                             static_cast<QWidget *>(eNazov), static_cast<QWidget *>(mInternaPoznamka)})
        control->installEventFilter(this);
}

void TfKategoriePoloziek::buildControls()
{
    GroupBox1 = named(new QGroupBox(QString::fromUtf8("Kategória"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 8, 360, 314);
    bitClearValues = named(new QPushButton(QString::fromUtf8("Vyčistiť políčka pre zadávanie novej kategórie"),
                                           GroupBox1), "bitClearValues");
    bitClearValues->setGeometry(12, 20, 336, 28);
    chbPremenovat = named(new QCheckBox(QString::fromUtf8("Premenovať označenú kategóriu"), GroupBox1),
                          "chbPremenovat");
    chbPremenovat->setGeometry(12, 56, 336, 20);
    Label1 = named(new QLabel(QString::fromUtf8("Interný názov"), GroupBox1), "Label1");
    Label1->setGeometry(12, 80, 200, 16);
    eNazov = named(new QLineEdit(GroupBox1), "eNazov");
    // A category name takes at most 70 characters.
    eNazov->setMaxLength(70);
    eNazov->setGeometry(12, 96, 336, 23);
    Label2 = named(new QLabel(QString::fromUtf8("Interná poznámka"), GroupBox1), "Label2");
    Label2->setGeometry(12, 124, 200, 16);
    mInternaPoznamka = named(new QPlainTextEdit(GroupBox1), "mInternaPoznamka");
    mInternaPoznamka->setGeometry(12, 140, 336, 100);
    mInternaPoznamka->setToolTip(QString::fromUtf8(kMemoHint));
    Label3 = named(new QLabel(QString::fromUtf8(kMemoHint), GroupBox1), "Label3");
    Label3->setGeometry(12, 242, 336, 16);
    bitAddNote = named(new QPushButton(QString::fromUtf8("Pridať / uložiť kategóriu"), GroupBox1), "bitAddNote");
    bitAddNote->setGeometry(12, 270, 336, 28);
    lbKategorie = named(new QListWidget(this), "lbKategorie");
    lbKategorie->setGeometry(376, 14, 296, 270);
    bitDeleteNote = named(new QPushButton(QString::fromUtf8("Zmazať označenú kategóriu"), this), "bitDeleteNote");
    bitDeleteNote->setGeometry(376, 292, 296, 28);
}

// The dialog is reused, so each opening refills the list and empties the fields left from the last
// use before exec blocks.
int TfKategoriePoloziek::OpenModal(QWidget &over)
{
    CentreOver(*this, over);
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(166));
    FillCategoryList();
    // bitClearValuesClick also unchecks rename, so the first save after opening adds a category.
    bitClearValuesClick();
    return exec();
}

void TfKategoriePoloziek::FillCategoryList()
{
    QStringList names;
    db::FillCategoryNameList(names);
    // Clearing the list drops its selection. The loader then finds no selected name and leaves the
    // fields alone.
    lbKategorie->clear();
    lbKategorie->addItems(names);
}

// The current item can stay set while nothing is selected, so it counts only when it is also
// selected. An empty string means no selection, and every caller treats it so.
QString TfKategoriePoloziek::selectedName() const
{
    const QListWidgetItem *item = lbKategorie->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TfKategoriePoloziek::lbKategorieClick()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    // When no stored category matches, the fields keep what they show.
    if (const std::optional<db::CategoryFormValues> category = db::LoadCategoryForm(name)) {
        eNazov->setText(category->name);
        mInternaPoznamka->setPlainText(category->internalNote);
    }
}

void TfKategoriePoloziek::bitAddNoteClick()
{
    // The memo's trailing text is trimmed before it is read into the form, so the stored note is
    // the trimmed one.
    services::TrimMemoTail(*mInternaPoznamka);
    const QString name = eNazov->text();
    // Read before saving, because a successful save makes any new name exist.
    const bool existed = db::CategoryExists(name);
    db::CategoryFormValues form;
    form.name = name;
    form.internalNote = mInternaPoznamka->toPlainText();
    form.renameMode = chbPremenovat->isChecked();
    form.selectedCategory = selectedName();
    // When the save is refused, the fields stay as typed so the user can correct them.
    if (!db::SaveCategory(form, *this))
        return;
    FillCategoryList();
    // UI text 159 is only for a name that was new and saved without rename. A rename, even to a
    // new name, and an update of an existing name get 160.
    const bool added = !existed && !chbPremenovat->isChecked();
    services::ShowMessageBox(MessageWithName(added ? 159 : 160, name), services::kMbInformation);
    // Emptied only after a successful save.
    bitClearValuesClick();
}

void TfKategoriePoloziek::bitClearValuesClick()
{
    chbPremenovat->setChecked(false);
    eNazov->clear();
    mInternaPoznamka->clear();
    eNazov->setFocus();
}

void TfKategoriePoloziek::bitDeleteNoteClick()
{
    // The row is taken before the list is refilled, so the selection can be stepped from where the
    // deleted entry stood.
    const int index = lbKategorie->currentRow();
    const QString name = selectedName();
    if (name.isEmpty()) {
        services::ShowMessageBox(services::MessageText(165), services::kMbWarning);
        return;
    }
    // UI text 123 asks for confirmation. Anything but Yes leaves the category.
    if (services::ShowMessageBox(services::MessageText(123), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    if (db::DeleteCategory(name)) {
        FillCategoryList();
        services::ShowMessageBox(MessageWithName(167, name), services::kMbInformation);
    } else {
        services::ShowMessageBox(services::MessageText(168), services::kMbWarning);
    }
    // Runs whether the delete succeeded or not.
    services::StepListBoxSelection(*lbKategorie, index, 0);
}

// Lets the data layer focus a control by its object name, as buildControls names them. An unknown
// name does nothing.
void TfKategoriePoloziek::focusControl(const QString &controlName)
{
    if (QWidget *control = findChild<QWidget *>(controlName))
        control->setFocus();
}

// Every way of closing the dialog goes through done, so the colours are restored before it hides.
void TfKategoriePoloziek::done(int result)
{
    services::RestoreColorsOnClose(*this, kColorSlot);
    QDialog::done(result);
}

bool TfKategoriePoloziek::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    // The colour follows the focus back from a message box too; only a
    // move within the window takes it away.
    if (!control || (event->type() == QEvent::FocusOut && !IsOwnFocusMove(*control, *event)))
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        services::HighlightOnEnter(*control, 1, kColorSlot);
    } else if (event->type() == QEvent::FocusOut) {
        services::RestoreColorOnExit(*control, kColorSlot);
    } else if (event->type() == QEvent::KeyPress &&
               (control == bitAddNote || control == eNazov || control == mInternaPoznamka)) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        // Ctrl+Enter puts a line break into the memo. Plain Enter, Up and Down there move the
        // focus like in the other fields.
        if (control == mInternaPoznamka && (key.modifiers() & Qt::ControlModifier) &&
            (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
            mInternaPoznamka->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        // Enter on the save button also moves the focus on, and is not passed to the button.
        if (MoveFocusByKey(*this, *control, key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace bralvo::app
