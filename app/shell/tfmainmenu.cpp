// The main window's menu: the windows it opens, the backups and the help.
#include "app/shell/tfmain.h"

#include "app/settings/languagepage.h"
#include "app/shell/databasemenu.h"
#include "app/shell/tfdbmanager.h"
#include "app/shell/tfmenu.h"
#include "app/start/tflogin.h"
#include "db/accountscope.h"
#include "db/currentuser.h"
#include "db/namelists.h"
#include "db/rights.h"
#include "platform/formatstring.h"
#include "platform/messageboxseam.h"
#include "platform/regionalsettings.h"
#include "services/backup.h"
#include "services/globals.h"
#include "services/languagefiles.h"
#include "services/messages.h"
#include "services/restore.h"
#include "services/settings.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <algorithm>

#include <QDateTime>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace bralvo::app {

// --- windows opened from the menu

void TfMain::openMdiWindow(const QString &menuItem, const QString &windowName)
{
    // A window of that name that is already open is left as it is, and no other child is closed;
    // an empty name, as for tables and graphs, skips this check.
    if (!windowName.isEmpty() && services::IsMdiChildOpen(windowName))
        return;
    // With no opener installed yet for the item, nothing is closed either, so the click changes
    // nothing.
    if (!m_openers.contains(menuItem))
        return;
    // Taken before the children are closed, so that restore knows whether there was a start menu
    // to bring back.
    const bool hadStartMenu = startMenu() != nullptr;
    // Painting stays off while the children close and the new window opens; restore turns it back
    // on after a normal return and after an exception alike.
    setUpdatesEnabled(false);
    services::CloseMdiChildren();
    // A window that fails to open (a database that cannot be read) leaves
    // the user where they were: painting on and the start menu back.
    const auto restore = [this, hadStartMenu] {
        setUpdatesEnabled(true);
        const auto frames = m_mdiArea->subWindowList();
        // A frame counts when it is not hidden, so the start menu comes back only when the opener
        // left no window visible.
        const bool anyShown = std::any_of(frames.begin(), frames.end(), [](QMdiSubWindow *f) { return !f->isHidden(); });
        if (hadStartMenu && !anyShown)
            createStartMenu();
    };
    // The exception is passed on after restore, so the caller's guard (RunGuarded in connectMenu)
    // still handles it.
    try {
        runOpener(menuItem);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// The right is checked against the current user's name; a refusal shows warning 133 and gives
// false, so callers just return.
bool TfMain::rightGranted(bool (*right)(const QString &))
{
    if (right(db::CurrentUserName()))
        return true;
    services::ShowMessageBox(services::MessageText(133), services::kMbWarning);
    return false;
}

void TfMain::openCheckedWindow(const QString &menuItem, bool (*right)(const QString &))
{
    if (rightGranted(right))
        runOpener(menuItem);
}

void TfMain::menuSpravaUzivatelovClick()
{
    // The account scope is reset only when the users window is not open; an open one keeps its
    // scope, and openMdiWindow then returns at once.
    if (!services::IsMdiChildOpen(QStringLiteral("fUzivatelia")))
        db::SetOwnAccountScope();
    openMdiWindow(QStringLiteral("menuSpravaUzivatelov"), QStringLiteral("fUzivatelia"));
}

void TfMain::menuSpravaFakturClick()
{
    openMdiWindow(QStringLiteral("menuSpravaFaktur"), QStringLiteral("fZoznamFaktur"));
}

void TfMain::menuSpravaOdberatelovClick()
{
    openMdiWindow(QStringLiteral("menuSpravaOdberatelov"), QStringLiteral("fOdberatelia"));
}

void TfMain::menuPrezrietTabulkyClick()
{
    openMdiWindow(QStringLiteral("menuPrezrietTabulky"), QString());
}

void TfMain::menuPrezrietGrafyClick()
{
    openMdiWindow(QStringLiteral("menuPrezrietGrafy"), QString());
}

void TfMain::menuSpravaPoloziekClick()
{
    openCheckedWindow(QStringLiteral("menuSpravaPoloziek"), &db::CanChangeItems);
}

void TfMain::menuSpravaPoznamokClick()
{
    openCheckedWindow(QStringLiteral("menuSpravaPoznamok"), &db::CanChangeSettings);
}

// Unlike openCheckedWindow, the account scope is reset between the right check and the opener, and
// no children are closed first.
void TfMain::menuSpravaUctovClick()
{
    if (!rightGranted(&db::CanChangeSettings))
        return;
    db::SetOwnAccountScope();
    runOpener(QStringLiteral("menuSpravaUctov"));
}

void TfMain::menuNastaveniaClick()
{
    openCheckedWindow(QStringLiteral("menuNastavenia"), &db::CanChangeSettings);
}

void TfMain::menuAboutClick()
{
    openCheckedWindow(QStringLiteral("menuAbout"), &db::CanChangeSettings);
}

void TfMain::menuJazykClick()
{
    if (!rightGranted(&db::CanChangeSettings))
        return;
    // The settings window on its language page once it exists.
    if (m_openers.contains(QStringLiteral("menuJazyk")))
        runOpener(QStringLiteral("menuJazyk"));
    else
        m_languagePage->ShowPage();
}

void TfMain::menuDBmanagerClick()
{
    // Done before OpenModal, which tidies and fills the database list as it opens.
    RegisterCurrentDatabase();
    m_dbManager->OpenModal();
}

void TfMain::menuZistitAktualizaciuClick()
{
    runOpener(QStringLiteral("menuZistitAktualizaciu"));
}

void TfMain::menuKoniecClick()
{
    close();
}

// From the menu, with a user at work: leaving the window keeps that user.
void TfMain::menuSwitchUserClick()
{
    // With no user id yet, the login is required; with a user at work, it is a switch.
    showLoginWindow(db::CurrentUserId().isEmpty() ? LoginPurpose::Required : LoginPurpose::Switch);
}

void TfMain::showLoginWindow(LoginPurpose purpose)
{
    // The login is centred on the main window, e.g. main at 0,0 sized 1024x738 and login 300x200
    // gives a position of (362, 269).
    const QRect main = geometry();
    m_login->move(main.left() + (main.width() - m_login->width()) / 2,
                  main.top() + (main.height() - m_login->height()) / 2);
    m_login->setWindowTitle(services::ProgramTitle + QStringLiteral(" - Login"));
    QStringList logins;
    // The login names are read again on every call, before prepare and the modal exec.
    db::FillLoginList(logins);
    m_login->prepare(logins, purpose);
    m_login->exec();
}

// --- backups

namespace {
// The backup dialogs' filter: the text's name with the pattern the files have.
QString backupFilter()
{
    return platform::FileFilter(services::MessageText(234), QStringLiteral("*_bralvo.txb"));
}
} // namespace

QString TfMain::backupStartFolder() const
{
    const QString folder = services::ReadSetting(QStringLiteral("BackupDirs"), QStringLiteral("0"), QString());
    // With no first backup folder ("0" under "BackupDirs") saved, the dialog starts in DataRoot +
    // "Backups".
    return folder.isEmpty() ? services::DataRoot + QStringLiteral("Backups") : folder;
}

void TfMain::menuZalohovatDatabazuClick()
{
    if (rightGranted(&db::CanChangeSettings))
        RunBackup(QString(), true);
}

void TfMain::menuZalohovatDatabazuDoSuboruClick()
{
    if (!rightGranted(&db::CanChangeSettings))
        return;
    platform::FileDialogRequest request;
    request.caption = services::MessageText(261);
    request.folder = backupStartFolder();
    request.fileName = services::BackupFileName(QDateTime::currentDateTime());
    request.filter = backupFilter();
    std::optional<QString> file = platform::messageBoxSeam().saveFileName(request);
    // No value means the dialog was cancelled: no backup is made.
    if (!file)
        return;
    // The pattern is added when it is missing: "x" becomes "x_bralvo.txb", while "x.txb" becomes
    // "x.txb_bralvo.txb".
    if (!file->endsWith(QLatin1String("_bralvo.txb")))
        *file += QStringLiteral("_bralvo.txb");
    RunBackup(*file, true);
}

void TfMain::menuObnovitDatabazuClick()
{
    if (!rightGranted(&db::CanChangeSettings))
        return;
    platform::FileDialogRequest request;
    request.caption = services::MessageText(233);
    request.folder = backupStartFolder();
    request.filter = backupFilter();
    const std::optional<QString> file = platform::messageBoxSeam().openFileName(request);
    if (!file)
        return;
    // The restore runs only after a yes to question 232; a no leaves the chosen file unused.
    if (services::ShowMessageBox(services::MessageText(232), services::kMbQuestionYesNo) ==
        services::kIdYes)
        services::RestoreDatabase(*file);
}

void TfMain::RunBackup(const QString &file, bool interactive)
{
    // closeEvent and runBackup pass an empty file and false, and the two menu items pass true.
    services::BackupDatabase(file, interactive);
}

// --- help

void TfMain::menuNapovedaClick()
{
    const QString localized = services::ProgramDir + QStringLiteral("help/") +
                              services::CurrentLanguageTag() + QStringLiteral("/index.htm");
    const QString plain = services::ProgramDir + QStringLiteral("help/index.htm");
    // The help page in the current language is tried first, then the plain one, and the first file
    // that exists is shown.
    for (const QString &file : {localized, plain}) {
        if (QFileInfo::exists(file)) {
            services::ShowHelpPage(file);
            return;
        }
    }
    // With neither file present, text 2 and text 3, filled with the program title and web address,
    // are shown together as one warning, separated by a carriage return.
    services::ShowMessageBox(services::MessageText(2) + QLatin1Char('\r') +
                                 platform::Format(services::MessageText(3),
                                                  {services::ProgramTitle, services::ProgramWebAddress},
                                                  platform::regionalSettings()),
                             services::kMbWarning);
}

void TfMain::menuHomePageClick()
{
    services::OpenForUser(services::ProgramWebAddress);
}

} // namespace bralvo::app
