// The child side of the power-loss simulation.
#include "tests/powerloss/scenarios.h"

#include "db/billsaving.h"
#include "db/billstate.h"
#include "db/currentuser.h"
#include "db/database.h"
#include "db/payments.h"
#include "db/schema.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "platform/durablefile.h"
#include "platform/inifile.h"
#include "platform/regionalsettings.h"
#include "services/backup.h"
#include "services/databaselist.h"
#include "services/directorytree.h"
#include "services/globals.h"
#include "services/restore.h"
#include "services/settings.h"

#include <QDir>
#include <cstdio>
#include <dlfcn.h>

namespace bralvo::test {

namespace {

// Answers the bill and payment saves without a window. The focus requests are ignored, and the
// number the save reports is kept for comparison.
class Answers : public db::FormFocus, public db::BillSaveUi {
public:
    void focusControl(const QString &) override {}
    void focusField(db::BillField) override {}
    void showStoredNumber(const QString &number) override { storedNumber = number; }
    QString storedNumber;
};

// Stays false in the setup phase, so marks are skipped when no recorder is loaded.
bool recording = false;  // the setup runs without the recorder

// The mark function is looked up by name in the process's global symbols, where the preloaded
// recorder provides it. The lookup happens once; if the function is missing, the call throws
// instead of running without promises.
void mark(const QString &text)
{
    if (!recording)
        return;
    using Mark = void (*)(const char *);
    static const auto recorder = reinterpret_cast<Mark>(dlsym(RTLD_DEFAULT, "bralvo_record_mark"));
    if (!recorder)
        throw std::runtime_error("the file recorder is not loaded");
    recorder(text.toUtf8().constData());
}

void exec(const QString &sql)
{
    db::DbConnection->ExecSql(sql);
}

QString value(const QString &sql)
{
    auto table = db::DbConnection->GetTable(sql);
    return table->IsEof() ? QString() : table->FieldAsString(0);
}

// Pads the index to three digits, so 7 gives "2009/007".
QString billNumber(int index)
{
    return QStringLiteral("2009/%1").arg(index, 3, 10, QLatin1Char('0'));
}

// Saves bill number index with `lines` lines; a re-save replaces it.
void saveBill(int index, int lines, bool resave = false)
{
    db::BillIsNew = !resave;
    db::BillFormValues f;
    f.number = billNumber(index);
    f.variableSymbol = QString::number(2009000 + index);
    f.constantSymbol = QStringLiteral("0308");
    f.paymentForm = QStringLiteral("Prevodom");
    f.issueDate = QDate(2009, 3, 5);
    f.dueDate = QDate(2009, 3, 15);
    f.deliveryDate = QStringLiteral("05.03.2009");
    f.paymentDate = QStringLiteral("  .  .    ");
    f.customerKey = QStringLiteral("Odberateľ - 123");
    f.language = QStringLiteral("SK - Slovenčina");
    f.rate = f.homeRate = f.foreignRate = QStringLiteral("1");
    f.rounding = QStringLiteral("0,01");
    f.totalLabel = f.dueLabel = QStringLiteral("%1,00 Sk").arg(lines * 100);
    f.sum1Left = QStringLiteral("Spolu");
    f.homeCurrencySymbol = QStringLiteral("Sk");
    f.listYear = QStringLiteral("2009");
    if (resave)
        f.loadedBillId = value(QStringLiteral("SELECT ID FROM faktury WHERE existuje = 1 AND cislo = '%1'").arg(f.number));
    for (int i = 0; i < lines; ++i)
        f.lines.push_back({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("100"), false, QStringLiteral("NULL")});
    mark(QStringLiteral("saving %1 %2").arg(f.number).arg(lines));
    Answers answers;
    // A failed save, or one that reports another number, stops the scenario.
    if (!db::SaveBill(f, answers) || answers.storedNumber != f.number)
        throw std::runtime_error("a bill was not saved");
    mark(QStringLiteral("bill %1 %2").arg(f.number).arg(lines));
}

// count is the total number of payments saved so far, not just this one, because the checker keeps
// only the last "payments" mark.
void addPayment(int index, int count)
{
    db::PaymentFormValues payment;
    payment.date = QDate(2009, 3, 20);
    payment.bankTransfer = true;
    payment.homeAmount = QStringLiteral("50");
    payment.rate = QStringLiteral("1");
    Answers answers;
    const QString id = value(QStringLiteral("SELECT ID FROM faktury WHERE existuje = 1 AND cislo = '%1'").arg(billNumber(index)));
    if (!db::SavePayment(id, payment, answers))
        throw std::runtime_error("a payment was not saved");
    mark(QStringLiteral("payments %1").arg(count));
}

QString backupFile(int index)
{
    return services::DataRoot + QStringLiteral("Backups/backup%1.gz").arg(index);
}

// The mark carries the backup's full path, which checkBackups tests for existence.
void backup(int index)
{
    services::WriteBackup(services::LiveDatabaseFile(), backupFile(index));
    mark(QStringLiteral("backup ") + backupFile(index));
}

// The step is marked only after both the settings file and the database folder's copy are saved,
// because the checker holds both to the promised step.
void writeStep(int step)
{
    platform::IniFile settings(services::SettingsFilePath());
    settings.writeInteger(QStringLiteral("Test"), QStringLiteral("Step"), step);
    if (!settings.save())
        throw std::runtime_error("the settings were not written");
    services::SaveSettingsToDatabaseFolder();
    mark(QStringLiteral("step %1").arg(step));
}

void openDatabase()
{
    if (!db::OpenDatabase())
        throw std::runtime_error("the database did not open");
    db::SetCurrentUser(QStringLiteral("demo"));
}

// The state the model treats as synced: SafeMode on, the Test keys, customer 10, bill 1 with one
// line, a database list naming "Database 01", and that folder's settings copy.
void setUp()
{
    services::WriteSettingBool(QStringLiteral("General"), QStringLiteral("SafeMode"), true);
    services::WriteSetting(QStringLiteral("Test"), QStringLiteral("Scenario"), QStringLiteral("powerloss"));
    services::WriteSetting(QStringLiteral("Test"), QStringLiteral("Step"), QStringLiteral("0"));
    openDatabase();
    exec(QStringLiteral("INSERT INTO odberatelia (ID, nazov, ico, existuje) VALUES (10, 'Odberateľ', '123', 1)"));
    saveBill(1, 1);
    db::CloseDatabase();
    QDir().mkpath(services::DatabasesFolder());
    platform::IniFile list(services::DatabaseListFile());
    list.writeString(QStringLiteral("Databases"), QStringLiteral("Database 01"), services::LiveDatabaseFolder());
    list.save();
    services::SaveSettingsToDatabaseFolder();
}

// SafeMode is turned off only when the parent asks for it; unset means on. Recording starts before
// the database is opened, so opening it is in the log too.
void run(const QString &scenario)
{
    const bool safeMode = qEnvironmentVariable("BRALVO_SAFEMODE", QStringLiteral("1")) == u"1";
    if (!safeMode)
        services::WriteSettingBool(QStringLiteral("General"), QStringLiteral("SafeMode"), false);
    recording = true;
    mark(QStringLiteral("begin"));
    openDatabase();
    if (scenario == u"bills") {
        for (int i = 2; i <= 5; ++i)
            saveBill(i, LinesOfBill(i));
        // LinesOfBill(3) is 1, so this re-save gives bill 3 two lines.
        saveBill(3, LinesOfBill(3) + 1, true);
        addPayment(2, 1);
        // This is the second payment overall, so the mark promises 2.
        addPayment(4, 2);
        saveBill(6, LinesOfBill(6));
    } else if (scenario == u"backup") {
        saveBill(2, LinesOfBill(2));
        backup(1);
        saveBill(3, LinesOfBill(3));
        backup(2);
    } else if (scenario == u"restore") {
        saveBill(2, LinesOfBill(2));
        backup(1);
        saveBill(3, LinesOfBill(3));
        db::CloseDatabase();
        // The restore goes back to backup 1, taken before bill 3, so bill 3's promise is withdrawn
        // before the restore begins.
        mark(QStringLiteral("forget ") + billNumber(3));
        services::RestoreDatabaseFile(backupFile(1), services::LiveDatabaseFile(), db::restorableSchema());
        openDatabase();
        saveBill(4, LinesOfBill(4));
    } else if (scenario == u"settings") {
        // A bill between the writes: the two kinds of file must not mix up.
        for (int step = 1; step <= 4; ++step) {
            writeStep(step);
            if (step == 2)
                saveBill(2, LinesOfBill(2));
        }
    } else if (scenario == u"move") {
        saveBill(2, LinesOfBill(2));
        const QString moved = services::DataRoot + QStringLiteral("Moved/");
        // As the settings window does: the folder, the copy, the setting.
        db::CloseDatabase();
        if (!platform::makeFoldersDurably(moved)
            || !platform::copyFileDurably(services::LiveDatabaseFile(), moved + QLatin1String(db::DbFileName)))
            throw std::runtime_error("the database was not copied");
        services::WriteSetting(QStringLiteral("General"), QStringLiteral("Directory"), moved);
        openDatabase();
        mark(QStringLiteral("moved ") + moved);
        saveBill(3, LinesOfBill(3));
        saveBill(4, LinesOfBill(4));
    } else {
        throw std::runtime_error("no such scenario");
    }
    db::CloseDatabase();
}

} // namespace

QStringList PowerLossScenarios()
{
    return {QStringLiteral("bills"), QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("settings"),
            QStringLiteral("move")};
}

// Gives 1 to 3 lines: index 2 gives 3, 3 gives 1, 4 gives 2, 5 gives 3 and 6 gives 1.
int LinesOfBill(int index)
{
    return 1 + index % 3;
}

// Both phases create the Data and Backups folders before running. Any exception ends the child
// with exit code 1 and a message on stderr, which the parent reports as a failed setup or
// scenario.
int RunPowerLossScenario(const QString &scenario, const QString &phase)
{
    platform::ScopedRegionalSettings regional{platform::RegionalSettings{}};
    services::InitializeProgramGlobals();
    QDir().mkpath(services::DataRoot + QStringLiteral("Data"));
    QDir().mkpath(services::DataRoot + QStringLiteral("Backups"));
    try {
        if (phase == u"setup")
            setUp();
        else
            run(scenario);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "scenario %s failed: %s\n", qPrintable(scenario), error.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "scenario %s failed\n", qPrintable(scenario));
        return 1;
    }
    return 0;
}

} // namespace bralvo::test
