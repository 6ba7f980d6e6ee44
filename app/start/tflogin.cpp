// The login window.
#include "app/start/tflogin.h"

#include "app/shell/appstate.h"
#include "app/shell/guardedcall.h"
#include "app/shell/tfmain.h"
#include "db/currentuser.h"
#include "db/lookups.h"
#include "services/gridhelpers.h"
#include "services/messages.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bralvo::app {

namespace {

// Passed to both HighlightOnEnter and RestoreColorOnExit, so the colour change on focus-in and its
// undoing on focus-out use the same slot.
constexpr int kColorSlot = 3;

} // namespace

TfLogin::TfLogin(TfMain &main)
    : QDialog(&main), m_main(main)
{
    setObjectName(QStringLiteral("fLogin"));
    setWindowTitle(QStringLiteral("Login"));
    // Without the default title hints the title bar keeps only its title, with no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(241, 219);
    setMaximumSize(249, 221);
    resize(245, 220);
    // Esc rejects the dialog, which is leaving it without a login (see
    // done); Enter belongs to the two fields' handlers below, so no button
    // is default.
    buildControls();
}

void TfLogin::buildControls()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Zadajte prihlasovacie údaje"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 229, 200);
    Label1 = new QLabel(QStringLiteral("Login"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 24, 190, 16);
    cbLogin = new QComboBox(GroupBox1);
    cbLogin->setObjectName(QStringLiteral("cbLogin"));
    cbLogin->setEditable(true);
    // The login is taken as typed: a completion that ignored case would
    // turn "BOB" into the listed "bob" and log in as that user.
    cbLogin->setInsertPolicy(QComboBox::NoInsert);
    cbLogin->completer()->setCaseSensitivity(Qt::CaseSensitive);
    cbLogin->setGeometry(16, 42, 197, 24);
    Label2 = new QLabel(QStringLiteral("Heslo"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 72, 190, 16);
    eHeslo = new QLineEdit(GroupBox1);
    eHeslo->setObjectName(QStringLiteral("eHeslo"));
    eHeslo->setEchoMode(QLineEdit::Password);
    eHeslo->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    eHeslo->setGeometry(16, 90, 197, 24);
    bitOK = new QPushButton(QStringLiteral("Prihlásiť"), GroupBox1);
    bitOK->setObjectName(QStringLiteral("bitOK"));
    bitOK->setGeometry(16, 126, 197, 28);
    bitExit = new QPushButton(QStringLiteral("Ukončiť program"), GroupBox1);
    bitExit->setObjectName(QStringLiteral("bitExit"));
    bitExit->setGeometry(16, 160, 197, 28);
    bitOK->setAutoDefault(false);
    bitExit->setAutoDefault(false);
    // The click goes through RunGuarded, as Enter in eHeslo does in eventFilter, so both ways into
    // bitOKClick run under the same guard.
    connect(bitOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitOKClick(); }); });
    connect(bitExit, &QPushButton::clicked, this, &TfLogin::bitExitClick);
    for (QWidget *control : {static_cast<QWidget *>(cbLogin), static_cast<QWidget *>(eHeslo),
                             static_cast<QWidget *>(bitOK), static_cast<QWidget *>(bitExit)})
        control->installEventFilter(this);
    // The editable combo's inner line edit receives the typed keys, so it is filtered too;
    // eventFilter treats its events as cbLogin's.
    if (cbLogin->lineEdit())
        cbLogin->lineEdit()->installEventFilter(this);
    setTabOrder(cbLogin, eHeslo);
    setTabOrder(eHeslo, bitOK);
    setTabOrder(bitOK, bitExit);
}

void TfLogin::prepare(const QStringList &logins, LoginPurpose purpose)
{
    // The purpose is stored first so that done and bitExitClick of this showing act on it; with an
    // empty list the login field stays empty.
    m_purpose = purpose;
    cbLogin->clear();
    eHeslo->clear();
    cbLogin->addItems(logins);
    if (cbLogin->count() > 0)
        cbLogin->setCurrentIndex(0);
    cbLogin->setFocus();
}

void TfLogin::showEvent(QShowEvent *event)
{
    // Shown again, the focus stays in the field the user typed in.
    const bool opening = m_opening.opens(*event);
    if (opening)
        LoggedIn = false;
    QDialog::showEvent(event);
    if (opening)
        cbLogin->setFocus();
}

void TfLogin::bitOKClick()
{
    const QString login = cbLogin->currentText();
    // The typed text is checked as a login first and then with the password; each failure shows
    // its message, moves the focus to the field to correct and leaves the window open.
    if (!db::LoginExists(login)) {
        services::ShowErrorBox(services::MessageText(114));
        cbLogin->setFocus();
        return;
    }
    if (!db::CheckPassword(login, eHeslo->text())) {
        services::ShowErrorBox(services::MessageText(115));
        eHeslo->setFocus();
        return;
    }
    db::SetCurrentUser(login);
    // LoggedIn is set before accept, since done tests it to decide whether leaving the window ends
    // the program.
    LoggedIn = true;
    m_main.ShowFreshStartMenu();
    eHeslo->clear();
    accept();
}

void TfLogin::bitExitClick()
{
    if (m_purpose == LoginPurpose::Switch) {
        // The user at work ends as the menu's "Koniec" ends; answering No
        // to the question leaves the window open.
        if (m_main.close())
            reject();
        return;
    }
    // Set before close so the main window closes without its question; once set, it also keeps
    // done from closing the main window a second time.
    ExitWithoutConfirm = true;
    m_main.close();
    reject();
}

void TfLogin::done(int result)
{
    // Clearing the focus first sends a FocusOut, so the filter restores that control's colour
    // before the window goes.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QDialog::done(result);
    // Every way out passes here; a required login left without logging in closes the main window
    // once, while a switch left this way keeps the user at work.
    if (!LoggedIn && !ExitWithoutConfirm && m_purpose == LoginPurpose::Required) {
        ExitWithoutConfirm = true;
        m_main.close();
    }
}

bool TfLogin::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *control = qobject_cast<QWidget *>(watched);
    if (control == cbLogin->lineEdit())
        control = cbLogin;
    // Focus-in highlights the control and, for cbLogin, fits its drop-down width; focus-out
    // restores the colour.
    if (event->type() == QEvent::FocusIn && control) {
        services::HighlightOnEnter(*control, 1, kColorSlot);
        if (control == cbLogin)
            services::SetComboDropDownWidth(*cbLogin);
    } else if (event->type() == QEvent::FocusOut && control) {
        services::RestoreColorOnExit(*control, kColorSlot);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in cbLogin moves to the password and Enter in eHeslo logs in; returning true
        // consumes the key, while Enter on a button is passed on to the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (control == cbLogin) {
                eHeslo->setFocus();
                return true;
            }
            if (control == eHeslo) {
                RunGuarded([this] { bitOKClick(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace bralvo::app
