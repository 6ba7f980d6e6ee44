// The start-up sequence, step by step.
#include "app/start/startupsequence.h"

#include "app/shell/appstate.h"
#include "app/start/backupfoldermigration.h"
#include "app/start/logindecision.h"
#include "app/start/reportlibrarytexts.h"
#include "db/accountscope.h"
#include "db/billstate.h"
#include "db/company.h"
#include "db/database.h"
#include "db/lookups.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "db/upgrade.h"
#include "services/backup.h"
#include "services/databaselist.h"
#include "services/globals.h"
#include "services/languagefiles.h"
#include "services/messages.h"
#include "services/printlanguages.h"
#include "services/settings.h"
#include "services/uitexts.h"

namespace bralvo::app {

namespace {

// When the first argument after the program name is this text, chooseDatabase keeps the current
// database and skips the second language check.
const QString kSkipDatabaseChoice = QStringLiteral("vybranaDB");

} // namespace

StartupSequence::StartupSequence(StartupHost &host, QStringList arguments)
    : m_host(host), m_arguments(std::move(arguments)), m_today(QDate::currentDate())
{
}

// Steps run in a fixed order and stop at the first Outcome other than Started; once the database
// has been opened, the later steps test db::DbOpen themselves, so with it false no login or user
// management runs and the interface is locked at the end.
StartupSequence::Outcome StartupSequence::run()
{
    m_host.showStatus(services::MessageText(263));
    if (!languageReady())
        return Outcome::Restarting;
    if (!chooseDatabase())
        return Outcome::Restarting;
    prepareBackups();
    if (!db::OpenDatabase())
        return Outcome::DatabaseError;

    afterOpen();
    // A required upgrade declined in afterOpen ends the run here, before the start menu is built.
    if (m_host.programEnding())
        return Outcome::Ended;
    // Left default-constructed when the database is closed; every read of it below also tests
    // db::DbOpen.
    LoginDecision decision;
    if (db::DbOpen)
        decision = DecideLogin();
    m_host.createStartMenu();
    m_host.hideMainPanel();
    if (db::DbOpen && decision.showLogin) {
        m_host.showLogin();
        // Leaving the login window ends the program: nothing more runs,
        // neither the update check nor a settings write.
        if (m_host.programEnding())
            return Outcome::Ended;
    }
    if (db::DbOpen && decision.openUserManagement)
        m_host.openUserManagement();
    dailyUpdateCheck();
    if (!db::DbOpen)
        m_host.lockUserInterface();
    return Outcome::Started;
}

// A missing language shows the language page and restarts the program.
bool StartupSequence::languageReady()
{
    services::LoadReportLanguage(m_host.languageRoot(), &reportLibraryTexts());
    if (services::EnsureLanguageChosen(m_host.languageChooser()))
        return true;
    m_host.endProgram();
    return false;
}

bool StartupSequence::chooseDatabase()
{
    // value(1) gives an empty string when the program got no argument, so the choice then runs.
    if (m_arguments.value(1) == kSkipDatabaseChoice)
        return true;
    services::SelectDatabaseAtStart();
    // The chosen database brings its own settings file.
    return languageReady();
}

void StartupSequence::prepareBackups()
{
    MigrateBackupFolders(services::SettingsFilePath(), services::DataRoot);
    services::StartAutoBackup();
    services::SetBackButtonCaptions(m_host.languageRoot());
}

void StartupSequence::afterOpen()
{
    StartupPending = false;
    db::WarnIfSeveralCompanies();
    db::UpgradeDatabase();
    // The home currency comes from the settings file, with "Sk" and "SKK" when unset.
    HomeCurrencySymbol = services::ReadSetting(QStringLiteral("Mena"),
                                               QStringLiteral("DomacaMenaZobr"), QStringLiteral("Sk"));
    HomeCurrencyIso = services::ReadSetting(QStringLiteral("Mena"), QStringLiteral("DomacaMenaIso"),
                                            QStringLiteral("SKK"));
    db::BillEditorOpen = false;
    BillLoading = false;
}

void StartupSequence::dailyUpdateCheck()
{
    if (!UpdateCheckWanted())
        return;
    const QString today = m_today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString general = QStringLiteral("General");
    if (services::ReadSetting(general, QStringLiteral("LastUpd"), QString()) == today)
        return;
    // LastUpd is written before the check runs, so a check that fails or throws is not tried again
    // that day.
    services::WriteSetting(general, QStringLiteral("LastUpd"), today);
    m_host.runUpdateCheck();
}

// With one user who is the demo user the result is false; with one other user, or two users of
// whom one is the demo user, it is true; with no users it is false.
bool UpdateCheckWanted()
{
    if (!db::DbOpen ||
        !services::ReadSettingBool(QStringLiteral("General"), QStringLiteral("CheckUpdates"), true))
        return false;
    const int users = db::CountUsers();
    return users > 0 && !(users == 1 && db::DemoUserExists());
}

} // namespace bralvo::app
