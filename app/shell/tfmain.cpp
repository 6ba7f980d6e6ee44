// The main window: creation, start-up, shutdown and what the lower layers
// ask of it. Its menu is in tfmainmenu.cpp.
#include "app/shell/workingwindows.h"
#include "app/shell/tfmain.h"

#include "app/shell/buttonicons.h"
#include "app/shell/menuicons.h"

#include "app/shell/appstate.h"
#include "app/shell/databasemenu.h"
#include "app/shell/guardedcall.h"
#include "app/shell/tfdbmanager.h"
#include "app/settings/languagepage.h"
#include "app/shell/mainmenu.h"
#include "app/start/startupfolders.h"
#include "app/start/tflogin.h"
#include "app/shell/tfmenu.h"
#include "db/accountscope.h"
#include "db/currentuser.h"
#include "db/database.h"
#include "db/upgrade.h"
#include "db/rights.h"
#include "db/schema.h"
#include "platform/regionalsettings.h"
#include "platform/widgets/fieldstart.h"
#include "platform/widgets/freearea.h"
#include "platform/widgets/modalclosing.h"
#include "platform/widgets/serverpositions.h"
#include "platform/widgets/windowowner.h"
#include "services/leftovers.h"
#include "services/ownfiles.h"
#include "services/updatecheck.h"
#include "services/backup.h"
#include "services/builtintexts.h"
#include "services/databaselist.h"
#include "services/globals.h"
#include "services/languagefiles.h"
#include "services/messages.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"


#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QThread>
#include <QTimer>

namespace bralvo::app {

QString MainCaptionWithoutUser()
{
    return services::ProgramTitle + QStringLiteral(" [") + services::VersionText +
           QStringLiteral("]");
}

TfMain::TfMain(QStringList arguments, QWidget *parent)
    : QMainWindow(parent),
      m_arguments(std::move(arguments)),
      m_mdiArea(new QMdiArea(this)),
      m_mdi(*m_mdiArea),
      // The panel lies in the MDI area, under its windows: a start menu
      // opened later covers it instead of being painted over.
      pnlMain(new QLabel(m_mdiArea->viewport())),
      m_login(nullptr),
      m_languagePage(nullptr),
      m_dbManager(nullptr),
      StartupTimer(nullptr)
{
    setObjectName(QStringLiteral("fMain"));
    // Every window carries the program's icon, never the toolkit's logo.
    QApplication::setWindowIcon(ProgramIcon());
    InstallButtonPictures();
    platform::InstallFieldStarts();
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    QFont panelFont(QStringLiteral("Tahoma"));
    panelFont.setPixelSize(13);
    panelFont.setBold(true);
    pnlMain->setFont(panelFont);
    pnlMain->setAlignment(Qt::AlignCenter);
    pnlMain->resize(400, 40);
    m_actions = BuildMainMenu(*menuBar());
    connectMenu();
    // Modal windows go down and come back with the window they belong to.
    new platform::ModalWindowKeeper(*this);
    // The keyboard goes back to where the user was when one closes.
    new platform::ModalClosingActivation(*this);
    // Menus and lists open where the window really is from the first start.
    platform::TakeWindowPositionsFromServer();
    // Every window and dialog opens with its title bar and frame on the
    // free part of the screen.
    platform::KeepWindowsInFreeArea();
    FormCreate();
}

TfMain::~TfMain()
{
    // FormDestroy: nothing may escape a destructor.
    try {
        db::CloseDatabase();
        services::AutoBackup.reset();
    } catch (...) {
    }
    services::SetMainMdiHost(nullptr);
    services::setProgramHost(nullptr);
    db::setDatabaseUi(nullptr);
    db::setCurrentUserUi(nullptr);
}

void TfMain::FormCreate()
{
    setUpdatesEnabled(false);
    services::InitializeProgramGlobals();
    PrepareDataRoot(services::DataRoot);
    services::RemoveSavingLeftovers();
    services::KeepOwnFilesPrivate();
    setWindowTitle(MainCaptionWithoutUser());
    services::LoadDefaultTexts();
    ResetAppState();
    services::MainColor = MainColorFromSetting(
        services::ReadSetting(QStringLiteral("Main"), QStringLiteral("color"), QStringLiteral("$00FEE6CF")));
    services::SavedControlColors = {QColor()};
    db::SetOwnAccountScope();
    services::ReadScreenSize();
    new platform::FreeAreaMinimum(*this, QSize(1024, 738));
    setGeometry(0, 0, qMax(services::ScreenWidth, 1024), qMax(services::ScreenHeight, 738));
    services::AfterUpdate(services::ProgramTitle);
    installUpdateCheck();
    InstallWorkingWindows(*this);

    services::SetMainMdiHost(&m_mdi);
    services::setProgramHost(this);
    db::setDatabaseUi(this);
    db::setCurrentUserUi(this);
    // The two permanent dialogs this part of the program owns.
    m_login = new TfLogin(*this);
    m_languagePage = new LanguagePage(this);
    m_dbManager = new TfDBmanager(this);

    StartupTimer = new QTimer(this);
    StartupTimer->setObjectName(QStringLiteral("StartupTimer"));
    StartupTimer->setInterval(1);
    StartupTimer->setSingleShot(true);
    connect(StartupTimer, &QTimer::timeout, this, &TfMain::StartupTimerFired);
    StartupTimer->start();
    setUpdatesEnabled(true);
}

void TfMain::installUpdateCheck()
{
    // Once a day at start-up silently, from the menu reporting every outcome.
    const auto check = [this](bool interactive) {
        services::CheckForUpdate(interactive, QCoreApplication::applicationFilePath(),
                                 services::ExeFileName, this, services::ProgramTitle,
                                 services::ProductDownloadName);
    };
    setWindowOpener(QStringLiteral("dailyUpdateCheck"), [check] { check(false); });
    setWindowOpener(QStringLiteral("menuZistitAktualizaciu"), [check] { check(true); });
}

void TfMain::connectMenu()
{
    const QList<std::pair<const char *, void (TfMain::*)()>> handlers = {
        {"menuSpravaUzivatelov", &TfMain::menuSpravaUzivatelovClick},
        {"menuSwitchUser", &TfMain::menuSwitchUserClick},
        {"menuDBmanager", &TfMain::menuDBmanagerClick},
        {"menuNastavenia", &TfMain::menuNastaveniaClick},
        {"menuZistitAktualizaciu", &TfMain::menuZistitAktualizaciuClick},
        {"menuJazyk", &TfMain::menuJazykClick},
        {"menuKoniec", &TfMain::menuKoniecClick},
        {"menuSpravaFaktur", &TfMain::menuSpravaFakturClick},
        {"menuSpravaOdberatelov", &TfMain::menuSpravaOdberatelovClick},
        {"menuSpravaPoloziek", &TfMain::menuSpravaPoloziekClick},
        {"menuSpravaUctov", &TfMain::menuSpravaUctovClick},
        {"menuSpravaPoznamok", &TfMain::menuSpravaPoznamokClick},
        {"menuPrezrietTabulky", &TfMain::menuPrezrietTabulkyClick},
        {"menuPrezrietGrafy", &TfMain::menuPrezrietGrafyClick},
        {"menuZalohovatDatabazu", &TfMain::menuZalohovatDatabazuClick},
        {"menuZalohovatDatabazuDoSuboru", &TfMain::menuZalohovatDatabazuDoSuboruClick},
        {"menuObnovitDatabazu", &TfMain::menuObnovitDatabazuClick},
        {"menuNapoveda", &TfMain::menuNapovedaClick},
        {"menuHomePage", &TfMain::menuHomePageClick},
        {"menuAbout", &TfMain::menuAboutClick},
    };
    for (const auto &[name, handler] : handlers) {
        QAction *action = m_actions.value(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, handler = handler] { RunGuarded([&] { (this->*handler)(); }); });
    }
    for (const QString &name : ItemsNeedingWindows())
        m_actions.value(name)->setEnabled(false);
}

void TfMain::StartupTimerFired()
{
    // What happened so far stays, as when a step fails in the middle.
    RunGuarded([this] { StartupSequenceRun(); });
}

StartupSequence::Outcome TfMain::StartupSequenceRun()
{
    StartupTimer->stop();
    if (!isMaximized() && isVisible())
        showMaximized();
    StartupSequence sequence(*this, m_arguments);
    m_outcome = sequence.run();
    return *m_outcome;
}

bool TfMain::programEnding() const
{
    return m_ending || ExitWithoutConfirm;
}

services::LanguageChooser &TfMain::languageChooser()
{
    return *m_languagePage;
}

void TfMain::showStatus(const QString &text)
{
    pnlMain->setText(text);
    pnlMain->show();
    pnlMain->lower();
    centerStatusPanel();
    pnlMain->repaint();
}

TfMenu *TfMain::startMenu() const
{
    for (QMdiSubWindow *frame : m_mdiArea->subWindowList())
        if (auto *menu = qobject_cast<TfMenu *>(frame->widget()); menu && !frame->isHidden())
            return menu;
    return nullptr;
}

void TfMain::createStartMenu()
{
    auto *menu = new TfMenu(*this);
    m_mdi.openMaximized(menu);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(menu->parentWidget())) {
        // No border and no system-menu icon in the menu bar; the blank
        // place of the icon opens no menu either.
        QPixmap blank(1, 1);
        blank.fill(Qt::transparent);
        frame->setWindowIcon(QIcon(blank));
        frame->setSystemMenu(nullptr);
        frame->setWindowFlags(frame->windowFlags() | Qt::FramelessWindowHint);
        frame->showMaximized();
    }
    platform::MdiHost::keepNameOutOfTitle(*menu);
    menu->setWindowTitle(services::MessageText(262));
    services::LocalizeForm(menu);
}

void TfMain::hideMainPanel()
{
    pnlMain->hide();
}

void TfMain::ShowFreshStartMenu()
{
    services::CloseMdiChildren();
    pnlMain->hide();
    // A start menu whose close is still pending goes at once, so the new
    // one is the only one.
    for (QMdiSubWindow *frame : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (frame->widget() && frame->widget()->objectName().contains(QLatin1String("fMenu"))) {
            delete frame;
            break;
        }
    }
    createStartMenu();
    setUpdatesEnabled(true);
}

void TfMain::OpenStartMenuIfClosed()
{
    if (!services::IsMdiChildOpen(QStringLiteral("fMenu")))
        createStartMenu();
}

void TfMain::WorkingWindowClosing(QWidget &window)
{
    if (QWidget *focused = window.focusWidget())
        focused->clearFocus();
    services::MaximizeOtherMdiChildren(window.objectName());
    QTimer::singleShot(0, this, [this] {
        for (const QMdiSubWindow *frame : mdiArea()->subWindowList())
            if (frame->isVisible())
                return;
        OpenStartMenuIfClosed();
    });
}

void TfMain::runUpdateCheck()
{
    services::SaveSettingsToDatabaseFolder();
    if (!m_openers.contains(QStringLiteral("dailyUpdateCheck")))
        return;
    // The welcome line says what is going on while the check runs.
    QLabel *panel = startMenu() ? startMenu()->findChild<QLabel *>(QStringLiteral("Panel1")) : nullptr;
    const QString caption = panel ? panel->text() : QString();
    if (panel) {
        panel->setText(services::MessageText(306));
        panel->repaint();
    }
    runOpener(QStringLiteral("dailyUpdateCheck"));
    if (panel)
        panel->setText(caption);
}

void TfMain::setWindowOpener(const QString &menuItem, std::function<void()> opener)
{
    m_openers.insert(menuItem, std::move(opener));
    if (QAction *action = m_actions.value(menuItem))
        action->setEnabled(!(m_locked && LockedMenuItems().contains(menuItem)));
    if (TfMenu *menu = startMenu())
        menu->updateButtons();
}

bool TfMain::windowAvailable(const QString &menuItem) const
{
    return !ItemsNeedingWindows().contains(menuItem) || m_openers.contains(menuItem);
}

void TfMain::runOpener(const QString &menuItem)
{
    const auto opener = m_openers.value(menuItem);
    if (opener)
        opener();
}

void TfMain::LockUserInterface(bool lock)
{
    pnlMain->hide();
    m_locked = lock;
    for (const QString &name : LockedMenuItems())
        m_actions.value(name)->setEnabled(!lock && windowAvailable(name));
    if (TfMenu *menu = startMenu())
        menu->updateButtons();
}

// --- shutdown

void TfMain::closeEvent(QCloseEvent *event)
{
    if (ExitWithoutConfirm) {
        event->accept();
        return;
    }
    if (services::ShowMessageBox(services::MessageText(103), services::kMbQuestionYesNo) !=
        services::kIdYes) {
        event->ignore();
        return;
    }
    event->accept();
    if (services::ReadSettingBool(QStringLiteral("Backups"), QStringLiteral("BackupBeforeClose"), true)) {
        showMinimized();
        RunBackup(QString(), false);
    }
}

void TfMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    centerStatusPanel();
}

// Shown again by the window manager (back from minimised): the inner
// window's controls in the menu bar and its name in the title come back,
// once the inner windows have been shown again too.
void TfMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        restoreInnerWindowControlsLater();
}

// Managers bring a window back in different orders (mapped before or
// after its state leaves minimised, from another desktop, activated
// first): whichever step comes last, the controls come back after it.
// The inner window also takes them away when the program loses the
// keyboard for a moment, as it does on its way to a modal window that then
// keeps the main window from being activated again: a title that lost
// the inner window's name while the window shows gets it back.
void TfMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if ((event->type() == QEvent::WindowStateChange && !isMinimized())
        || (event->type() == QEvent::ActivationChange && isActiveWindow())
        || (event->type() == QEvent::WindowTitleChange && !m_restoringControls && isVisible() && !isMinimized()))
        restoreInnerWindowControlsLater();
}

void TfMain::restoreInnerWindowControlsLater()
{
    QTimer::singleShot(0, this, [this] {
        // Maximising anew changes the title on the way: no new round for that.
        m_restoringControls = true;
        m_mdi.restoreMenuBarControls();
        m_restoringControls = false;
    });
}

// Only the frame's own panel: the start menu centres its panel itself.
void TfMain::centerStatusPanel()
{
    const QRect client = m_mdiArea->viewport()->rect();
    pnlMain->move((client.width() - pnlMain->width()) / 2, (client.height() - pnlMain->height()) / 2);
}

// --- what the lower layers ask of the windows

void TfMain::showDatabaseError()
{
    showStatus(services::MessageText(686));
}

void TfMain::lockUserInterface()
{
    LockUserInterface(true);
}

void TfMain::runBackup()
{
    RunBackup(QString(), false);
}

void TfMain::endProgram()
{
    m_ending = true;
    // Outside a running loop exit() would make the next loop return at
    // once; the flag alone then stops the sequence.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void TfMain::showMainCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TfMain::closeDatabase()
{
    db::CloseDatabase();
}

void TfMain::openDatabase()
{
    // A restored backup keeps its schema version: bring an older one up to
    // date and refuse a newer one, exactly as at start-up.
    if (db::OpenDatabase())
        db::UpgradeDatabase();
}

services::RestorableSchema TfMain::restorableSchema() const
{
    return db::restorableSchema();
}

// Start-up, a restored or another database: a login is needed.
void TfMain::showLogin()
{
    showLoginWindow(LoginPurpose::Required);
}

bool TfMain::startupPending() const
{
    return StartupPending;
}

void TfMain::showDatabaseManagerAtStart()
{
    m_dbManager->OpenModal();
}

} // namespace bralvo::app
