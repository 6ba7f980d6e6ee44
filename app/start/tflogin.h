// The login window: a login name and a password. A successful login sets
// the current user and puts up a fresh start menu. When a login is
// required (start-up, a restored or another database), leaving the window
// without logging in ends the program without the close question. When a
// user at work switches, leaving it (Esc, closing) keeps that user, and
// "Ukončiť program" ends the program as the menu's "Koniec" does (the
// question, the backup before close).
#pragma once

#include "platform/widgets/windowopening.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bralvo::app {

class TfMain;

enum class LoginPurpose { Required, Switch };

class TfLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfLogin(TfMain &main);  // a child of main

    // What the opener does before each showing: the logins into cbLogin
    // (the first selected), both fields cleared, the focus in cbLogin; the
    // purpose decides what leaving the window without a login does.
    void prepare(const QStringList &logins, LoginPurpose purpose = LoginPurpose::Required);

    bool loggedIn() const { return LoggedIn; }

    void bitOKClick();
    void bitExitClick();

protected:
    void showEvent(QShowEvent *event) override;  // FormShow
    void done(int result) override;              // FormClose
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();

    TfMain &m_main;
    QGroupBox *GroupBox1;
    QLabel *Label1;
    QComboBox *cbLogin;
    QLabel *Label2;
    QLineEdit *eHeslo;
    QPushButton *bitOK;
    QPushButton *bitExit;
    bool LoggedIn = false;
    LoginPurpose m_purpose = LoginPurpose::Required;
    platform::WindowOpening m_opening{*this};  // FormShow runs once per opening
};

} // namespace bralvo::app
