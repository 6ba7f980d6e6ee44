// The accounts window: layout, list, save, load and delete.
#include "app/records/tfucty.h"

#include "app/fields/fieldkeys.h"
#include "app/shell/guardedcall.h"
#include "app/records/listloading.h"
#include "db/accounts.h"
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

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bralvo::app {

using platform::named;

namespace {

// Passed as FieldKeys' second argument; the notes window passes 5 in the same place.
constexpr int kColorSlot = 4;

} // namespace

// The object name fUcty is what AccountsWindowOf looks for among the main window's direct
// children.
TfUcty::TfUcty(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fUcty"));
    setWindowTitle(QStringLiteral("Správa účtov"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(636, 341);
    buildControls();
    connectHandlers();
}

void TfUcty::buildControls()
{
    bitClearValues = named(new QPushButton(QStringLiteral("Vyčistiť políčka pre zadávanie nového účtu"), this),
                           "bitClearValues");
    bitClearValues->setGeometry(8, 8, 436, 28);
    GroupBox1 = named(new QGroupBox(QStringLiteral("Bankový účet"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 42, 436, 254);
    // label and edit are references to the member pointers, so each call stores the new widgets in
    // the window's fields. The calls below space the rows 26 pixels apart, at tops 20, 46, 72, 98
    // and 124.
    const auto field = [this](const char *labelName, const char *caption, const char *editName, int top,
                              QLabel *&label, QLineEdit *&edit) {
        label = named(new QLabel(QString::fromUtf8(caption), GroupBox1), labelName);
        label->setGeometry(10, top, 110, 21);
        edit = named(new QLineEdit(GroupBox1), editName);
        edit->setGeometry(122, top, 304, 21);  // a whole 34-character IBAN
    };
    field("Label1", "Interný názov", "eNazov", 20, Label1, eNazov);
    // Only the internal name gets a 70-character limit; the bank name, number, IBAN and SWIFT
    // fields keep QLineEdit's default.
    eNazov->setMaxLength(70);
    field("Label2", "Názov banky", "eNazovBanky", 46, Label2, eNazovBanky);
    field("Label3", "Číslo účtu", "eCisloUctu", 72, Label3, eCisloUctu);
    field("Label4", "IBAN", "eIban", 98, Label4, eIban);
    field("Label5", "SWIFT", "eSwift", 124, Label5, eSwift);
    Label6 = named(new QLabel(QStringLiteral("Interná poznámka"), GroupBox1), "Label6");
    Label6->setGeometry(10, 150, 110, 16);
    QFont italic = Label6->font();
    italic.setItalic(true);
    Label6->setFont(italic);
    mInternaPoznamka = named(new QPlainTextEdit(GroupBox1), "mInternaPoznamka");
    mInternaPoznamka->setGeometry(122, 150, 304, 50);
    mInternaPoznamka->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label7 = named(new QLabel(QStringLiteral("(CTRL+ENTER = ďaľší riadok v poznámke)"), GroupBox1), "Label7");
    Label7->setGeometry(10, 201, 416, 14);
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bitAddAccount = named(new QPushButton(QStringLiteral("Pridať / uložiť účet"), GroupBox1), "bitAddAccount");
    bitAddAccount->setGeometry(10, 218, 416, 28);
    QFont bold = bitAddAccount->font();
    bold.setBold(true);
    bitAddAccount->setFont(bold);
    bitDeleteAccount = named(new QPushButton(QStringLiteral("Zmazať označený účet"), this), "bitDeleteAccount");
    bitDeleteAccount->setGeometry(8, 304, 436, 28);
    lbUcty = named(new QListWidget(this), "lbUcty");
    lbUcty->setGeometry(452, 8, 176, 325);
    // ClickFocus keeps the list out of the Tab chain below, which runs from bitClearValues through
    // the fields to bitDeleteAccount.
    lbUcty->setFocusPolicy(Qt::ClickFocus);

    setTabOrder(bitClearValues, eNazov);
    setTabOrder(eNazov, eNazovBanky);
    setTabOrder(eNazovBanky, eCisloUctu);
    setTabOrder(eCisloUctu, eIban);
    setTabOrder(eIban, eSwift);
    setTabOrder(eSwift, mInternaPoznamka);
    setTabOrder(mInternaPoznamka, bitAddAccount);
    setTabOrder(bitAddAccount, bitDeleteAccount);
}

void TfUcty::connectHandlers()
{
    // Parented to the dialog, so Qt deletes it with the window; its help handler opens the bank
    // accounts help topic.
    auto *keys = new platform::KeyPreview(this);
    keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("sprava_bankovych_uctov")); });
    auto *fields = new FieldKeys(*this, kColorSlot);
    // The casts give the initializer list one element type, QWidget *, because line edits and
    // buttons are mixed. Unlike the notes window, the two buttons here also get highlight and
    // moveOnKeys.
    for (QWidget *edit : {static_cast<QWidget *>(eNazov), static_cast<QWidget *>(eNazovBanky),
                          static_cast<QWidget *>(eCisloUctu), static_cast<QWidget *>(eIban),
                          static_cast<QWidget *>(eSwift), static_cast<QWidget *>(bitAddAccount),
                          static_cast<QWidget *>(bitDeleteAccount)}) {
        fields->highlight(edit);
        fields->moveOnKeys(edit);
    }
    fields->highlight(mInternaPoznamka);
    fields->memoKeys(mInternaPoznamka);
    fields->highlight(lbUcty);

    // Each handler runs inside RunGuarded, the caller that database errors reach according to the
    // header comments.
    connect(bitClearValues, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitClearValuesClick(); }); });
    connect(bitAddAccount, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitAddAccountClick(); }); });
    connect(bitDeleteAccount, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { bitDeleteAccountClick(); }); });
    LoadOnSelection(*lbUcty, [this] { RunGuarded([this] { lbUctyClick(); }); });
}

int TfUcty::OpenModal()
{
    // Without a parent the window stays where it is. Halves round toward zero: a frame at top 50
    // with height 700 gives 50 + (700 - 341) / 2 = 229.
    if (QWidget *main = parentWidget()) {
        const QRect frame = main->geometry();
        move(frame.left() + (frame.width() - width()) / 2, frame.top() + (frame.height() - height()) / 2);
    }
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - ") + services::MessageText(127));
    // Refilling the list and clearing the fields on each opening drops whatever an earlier session
    // left. Clearing also focuses eNazov before exec() blocks.
    RefreshAccountList();
    bitClearValuesClick();
    return exec();
}

void TfUcty::RefreshAccountList()
{
    // The names are collected before clear(), so the widget is emptied only once
    // FillAccountNameList has returned.
    QStringList names;
    db::FillAccountNameList(names);
    lbUcty->clear();
    lbUcty->addItems(names);
}

void TfUcty::bitClearValuesClick()
{
    for (QLineEdit *edit : {eNazov, eNazovBanky, eCisloUctu, eIban, eSwift})
        edit->clear();
    mInternaPoznamka->clear();
    eNazov->setFocus();
}

void TfUcty::bitAddAccountClick()
{
    // Trimmed in place before its text is read, so the saved note matches what stays in the field.
    services::TrimMemoTail(*mInternaPoznamka);
    db::AccountFormValues form;
    form.name = eNazov->text();
    form.bankName = eNazovBanky->text();
    form.number = eCisloUctu->text();
    form.iban = eIban->text();
    form.swift = eSwift->text();
    form.internalNote = mInternaPoznamka->toPlainText();
    // A false result keeps the fields and list unchanged so the entry can be corrected; only a
    // successful save refreshes and clears.
    if (!db::SaveAccount(form, *this))
        return;
    RefreshAccountList();
    bitClearValuesClick();
}

void TfUcty::bitDeleteAccountClick()
{
    QListWidgetItem *item = lbUcty->currentItem();
    // No current item, or one that is not selected, gives warning 132 and nothing else.
    if (!item || !item->isSelected()) {
        services::ShowMessageBox(services::MessageText(132), services::kMbWarning);
        return;
    }
    // The row and name are taken before the confirmation and before RefreshAccountList clears the
    // list.
    const int index = lbUcty->currentRow();
    const QString name = item->text();
    if (services::ShowMessageBox(services::MessageText(123), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    if (db::DeleteAccount(name)) {
        RefreshAccountList();
        // The message is built by concatenation: a name Main gives "Main" in quotes, then a space,
        // text 126 and a full stop.
        services::ShowMessageBox(QLatin1Char('"') + name + QStringLiteral("\" ") + services::MessageText(126) +
                                     QLatin1Char('.'),
                                 services::kMbInformation);
    }
    // Runs whether or not the deletion succeeded, using the row held from before the refresh.
    services::StepListBoxSelection(*lbUcty, index, 0);
}

void TfUcty::lbUctyClick()
{
    QListWidgetItem *item = lbUcty->currentItem();
    if (!item || !item->isSelected())
        return;
    // With no result, all six fields keep their previous contents.
    const std::optional<db::AccountFormValues> account = db::LoadAccountForm(item->text());
    if (!account)
        return;
    eNazov->setText(account->name);
    eNazovBanky->setText(account->bankName);
    eCisloUctu->setText(account->number);
    eIban->setText(account->iban);
    eSwift->setText(account->swift);
    mInternaPoznamka->setPlainText(account->internalNote);
}

void TfUcty::focusControl(const QString &controlName)
{
    // findChild looks through all descendants, so the edits inside GroupBox1 are found. An unknown
    // name changes nothing.
    if (auto *control = findChild<QWidget *>(controlName))
        control->setFocus();
}

void TfUcty::done(int result)
{
    // The focused field's exit gives its colour back before the window hides.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // Only after focus is cleared does QDialog::done hide the window and make exec() in OpenModal
    // return result.
    QDialog::done(result);
}

TfUcty *AccountsWindowOf(QWidget &mainWindow)
{
    // Only a direct child of mainWindow named fUcty is found; otherwise the result is nullptr.
    return mainWindow.findChild<TfUcty *>(QStringLiteral("fUcty"), Qt::FindDirectChildrenOnly);
}

} // namespace bralvo::app
