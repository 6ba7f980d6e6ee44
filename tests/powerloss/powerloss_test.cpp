// Power cuts over the program's file writes: each scenario runs in a
// child process under the file recorder; the folder is then rebuilt as a
// cut before each sampled operation leaves it in the worst case and opened
// with the program's own code. Whatever a returned save stored must be
// there, whole; nothing may be broken.
#include "tests/powerloss/powercut.h"
#include "tests/powerloss/scenarios.h"

#include "db/database.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "platform/inifile.h"
#include "platform/regionalsettings.h"
#include "services/databaselist.h"
#include "services/globals.h"
#include "services/gzipfile.h"
#include "services/leftovers.h"
#include "services/settings.h"
#include "tests/support/programfolders.h"
#include "tests/support/runleftovers.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

using namespace bralvo;
using bralvo::test::FileOperation;

namespace {

// What the marks before a cut promise.
struct Promised {
    // Bill number to line count, taken from the last "bill" mark for that number.
    std::map<QString, int> bills;   // number -> lines
    // Set by a "saving" mark and cleared by the matching "bill" mark; while it stays set, the bill
    // may hold either its old or its new line count.
    std::map<QString, int> saving;  // a save under way: either version may be stored
    // The running total from the last "payments" mark; the database may hold more but never fewer.
    int payments = 0;
    // Full paths of backups whose writing returned.
    QStringList backups;
    // The last settings step whose write returned.
    int step = 0;
    // The database folder named by a "moved" mark; empty while no move has finished.
    QString movedTo;
};

// Reads only marks strictly before the cut, splitting each mark's text (kept in the path field) on
// spaces. A missing word reads as empty or 0, and a "forget" mark drops a bill that a restore
// takes back.
Promised promisedBy(const std::vector<FileOperation> &log, size_t cut)
{
    Promised promised;
    for (size_t i = 0; i < cut; ++i) {
        if (log[i].op != "mark")
            continue;
        const QStringList words = QString::fromStdString(log[i].path).split(u' ');
        const QString kind = words.value(0);
        if (kind == u"saving") {
            promised.saving[words.value(1)] = words.value(2).toInt();
        } else if (kind == u"bill") {
            promised.bills[words.value(1)] = words.value(2).toInt();
            promised.saving.erase(words.value(1));
        }
        else if (kind == u"forget")
            promised.bills.erase(words.value(1));
        else if (kind == u"payments")
            promised.payments = words.value(1).toInt();
        else if (kind == u"backup")
            promised.backups << words.value(1);
        else if (kind == u"step")
            promised.step = words.value(1).toInt();
        else if (kind == u"moved")
            promised.movedTo = words.value(1);
    }
    return promised;
}

// Returns the first column of every row, as text, through the global connection, so the database
// must already be open.
QStringList rows(const QString &sql)
{
    QStringList values;
    auto table = db::DbConnection->GetTable(sql);
    for (; !table->IsEof(); table->NextRow())
        values << table->FieldAsString(0);
    return values;
}

// A settings file that parses and says how far the writes got.
QString checkSettings(const QString &file, int promisedStep, const QString &what)
{
    // Reading back the Scenario value that setUp wrote shows the file parses and is the right one.
    // A step higher than promised is accepted, because a write can land before its mark is
    // recorded.
    const platform::IniFile settings(file);
    if (settings.readString(QStringLiteral("Test"), QStringLiteral("Scenario"), QString()) != u"powerloss")
        return what + QStringLiteral(" is missing or broken");
    const int step = settings.readString(QStringLiteral("Test"), QStringLiteral("Step"), QString()).toInt();
    if (step < promisedStep)
        return what + QStringLiteral(" went back to step %1 after step %2 was saved").arg(step).arg(promisedStep);
    return {};
}

QString checkDatabase(const Promised &promised)
{
    // Once a move was marked, the settings must point at the new folder, or the program would open
    // the old copy.
    if (!promised.movedTo.isEmpty() && db::DatabaseFolder() != promised.movedTo)
        return QStringLiteral("the settings name %1, not the moved database").arg(db::DatabaseFolder());
    if (!db::OpenDatabase())
        return QStringLiteral("the database does not open");
    const QString integrity = rows(QStringLiteral("PRAGMA integrity_check")).join(u' ');
    if (integrity != u"ok")
        return QStringLiteral("integrity check: ") + integrity;
    // A bill with another number of lines than its total says is half a bill.
    const QStringList bills = rows(QStringLiteral(
        "SELECT f.cislo || ' ' || (SELECT COUNT(*) FROM sp_polozky p WHERE p.id_faktura = f.ID) || ' ' || "
        "CAST(f.suma_celkom AS INTEGER) FROM faktury f WHERE f.existuje = 1"));
    std::map<QString, int> stored;
    for (const QString &bill : bills) {
        const QStringList parts = bill.split(u' ');
        if (parts.value(1).toInt() * 100 != parts.value(2).toInt())
            return QStringLiteral("half a bill: ") + bill;
        // The same number stored twice among existing bills means a re-save kept both the old row
        // and the new one.
        if (stored.count(parts.value(0)))
            return QStringLiteral("a bill twice: ") + parts.value(0);
        stored[parts.value(0)] = parts.value(1).toInt();
    }
    for (const auto &[number, lines] : promised.bills) {
        if (!stored.count(number))
            return QStringLiteral("bill %1 vanished after its save returned").arg(number);
        const auto underWay = promised.saving.find(number);
        // For example, bill 2009/003 is promised with 1 line. After the "saving 2009/003 2" mark,
        // a stored count of either 1 or 2 passes; before that mark, only 1 does.
        if (stored[number] != lines && (underWay == promised.saving.end() || underWay->second != stored[number]))
            return QStringLiteral("bill %1 has %2 lines, its save returned with %3").arg(number).arg(stored[number]).arg(lines);
    }
    const int payments = rows(QStringLiteral("SELECT COUNT(*) FROM uhrady")).value(0).toInt();
    if (payments < promised.payments)
        return QStringLiteral("%1 payments stored, %2 saved").arg(payments).arg(promised.payments);
    return {};
}

QString checkBackups(const Promised &promised)
{
    // Every backup*.gz in the folder must decompress and contain "COMMIT", whether or not it was
    // promised. A read that throws counts as a broken backup. Each promised backup must also still
    // exist.
    const QDir folder(services::DataRoot + QStringLiteral("Backups"));
    for (const QString &name : folder.entryList({QStringLiteral("backup*.gz")}, QDir::Files)) {
        try {
            if (!services::ReadGzipFile(folder.filePath(name)).contains("COMMIT"))
                return QStringLiteral("backup %1 holds no whole dump").arg(name);
        } catch (const std::exception &) {
            return QStringLiteral("backup %1 is broken").arg(name);
        }
    }
    for (const QString &backup : promised.backups) {
        if (!QFileInfo::exists(backup))
            return QStringLiteral("backup %1 vanished after it was written").arg(QFileInfo(backup).fileName());
    }
    return {};
}

// The next start's sweep takes every temporary a cut left of the
// program's own files in its folders, and nothing of the user's beside
// them (their own "<name>.saving-XXXXXX", a copy named like an earlier
// restore's temporary).
QString checkSweep()
{
    // Two files the user owns, with names shaped like the program's temporaries, are written first
    // and must survive the sweep. Each is 10 bytes long, which the write check compares against.
    // Afterwards, no "*.saving-*" file may remain in Data or in the database folder.
    const QString data = services::DataRoot + QStringLiteral("Data/");
    const QStringList usersFiles{data + QStringLiteral("faktura.pdf.saving-abc123"),
                                 data + QStringLiteral("bralvo_data.txs.restore-zaloha")};
    for (const QString &file : usersFiles) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write("the user's") != 10)
            return QStringLiteral("cannot write ") + file;
    }
    services::RemoveSavingLeftovers();
    for (const QString &file : usersFiles) {
        if (!QFileInfo::exists(file))
            return QStringLiteral("the sweep removed the user's ") + QFileInfo(file).fileName();
        QFile::remove(file);
    }
    for (const QString &folder : {data, services::HomeFolder(QStringLiteral("Database 01"))}) {
        const QStringList left = QDir(folder).entryList({QStringLiteral("*.saving-*")}, QDir::Files | QDir::Hidden);
        if (!left.isEmpty())
            return QStringLiteral("the sweep left ") + left.join(u' ');
    }
    return {};
}

// Checks run in a fixed order, and the first fault found is returned. The database is closed even
// when a check threw, so the next cut starts without an open connection. The sweep comes last
// because it changes the folder.
QString checkCut(const std::vector<FileOperation> &log, size_t cut)
{
    const Promised promised = promisedBy(log, cut);
    QString fault = checkSettings(services::SettingsFilePath(), promised.step, QStringLiteral("the settings"));
    if (fault.isEmpty())
        fault = checkSettings(services::HomeFolder(QStringLiteral("Database 01")) + QStringLiteral("settings.txs"),
                              promised.step, QStringLiteral("the database's settings copy"));
    if (fault.isEmpty())
        fault = checkBackups(promised);
    if (fault.isEmpty()) {
        try {
            fault = checkDatabase(promised);
        } catch (const std::exception &error) {
            fault = QStringLiteral("opening the database threw: ") + QString::fromUtf8(error.what());
        }
        db::CloseDatabase();
    }
    if (fault.isEmpty())
        fault = checkSweep();
    return fault;
}

// Every point right after a save returned, the last one, and a fixed
// random sample of the rest.
std::vector<size_t> cutPoints(const std::vector<FileOperation> &log, size_t sample)
{
    // The set removes duplicates and keeps the points ascending, which simulate needs because it
    // applies the log forward only once. A cut at log.size() comes after every operation; a mark
    // at index i adds a cut at i + 1, just after that promise.
    std::set<size_t> cuts{log.size()};
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].op == "mark")
            cuts.insert(i + 1);
    }
    // The fixed seed samples the same points on every run, each between 1 and log.size().
    std::mt19937 random(48);
    for (size_t i = 0; i < sample && log.size() > 1; ++i)
        cuts.insert(1 + random() % log.size());
    return {cuts.begin(), cuts.end()};
}

// Runs this same binary, which main sends to the scenario code when it sees "--scenario". Success
// means the child finished within 120 s, normally, with exit code 0.
bool runChild(const QString &scenario, const QString &phase, const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--scenario"), scenario, phase});
    return child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

struct Outcome {
    // Number of records in the log.
    size_t operations = 0;
    // Number of sync records, checked so the test knows the recorder saw the program's syncs.
    size_t syncs = 0;
    size_t journalWrites = 0;  // SQLite's own, seen through the library
    // Total cut states checked: two per cut point.
    size_t cuts = 0;
    std::vector<QString> faults;  // "cut before operation k: fault"
};

// Runs the setup without the recorder, takes that folder as synced, runs the scenario under the
// recorder, then replays the log into one PowerCut and checks each cut point in ascending order.
Outcome simulate(const QString &scenario, bool safeMode, size_t sample)
{
    Outcome outcome;
    // On a memory file system the many syncs cost nothing; the model, not
    // the disk, decides what a cut keeps. setup.sh gives the tests a folder
    // there that goes with it however it ends.
    const QByteArray oldTemporaryFolder = qgetenv("TMPDIR");
    const QString memory = qEnvironmentVariable("BRALVO_MEMORY_TMPDIR", QStringLiteral("/dev/shm"));
    if (QFileInfo(memory).isWritable())
        if (const std::string folder = test::runleftovers::runFolderUnder(memory.toStdString()); !folder.empty())
            qputenv("TMPDIR", QByteArray::fromStdString(folder));
    test::ProgramFolders folders;
    if (oldTemporaryFolder.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemporaryFolder);
    platform::ScopedRegionalSettings regional{platform::RegionalSettings{}};
    const QString root = QDir::cleanPath(folders.path());
    QTemporaryDir logFolder;
    const QString logFile = logFolder.filePath(QStringLiteral("operations.log"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!runChild(scenario, QStringLiteral("setup"), environment)) {
        outcome.faults.push_back(QStringLiteral("the setup failed"));
        return outcome;
    }
    // The model is built after setup and before the recorded run, so the setup's files count as
    // synced.
    test::PowerCut cut(root);
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(BRALVO_FILE_RECORDER));
    // A sanitized build would refuse a library loaded before its runtime.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (sanitizer.isEmpty() ? QString() : sanitizer + u':') + QStringLiteral("verify_asan_link_order=0"));
    // The recorder is told which folder to record and where to write its log.
    environment.insert(QStringLiteral("BRALVO_RECORD_DIR"), root);
    environment.insert(QStringLiteral("BRALVO_RECORD_LOG"), logFile);
    environment.insert(QStringLiteral("BRALVO_SAFEMODE"), safeMode ? QStringLiteral("1") : QStringLiteral("0"));
    if (!runChild(scenario, QStringLiteral("run"), environment)) {
        outcome.faults.push_back(QStringLiteral("the scenario failed"));
        return outcome;
    }
    const std::vector<FileOperation> log = test::ReadOperationLog(logFile);
    outcome.operations = log.size();
    // Each handle maps to the path of its last open, so a write can be counted as a journal write
    // when that path ends in "-journal". An unknown handle maps to an empty path, which is not
    // counted.
    std::map<int, std::string> handles;
    for (const FileOperation &op : log) {
        outcome.syncs += op.op == "sync";
        if (op.op == "open")
            handles[op.fd] = op.path;
        outcome.journalWrites += op.op == "write" && handles[op.fd].ends_with("-journal");
    }
    const std::vector<size_t> cuts = cutPoints(log, sample);
    size_t applied = 0;
    for (const size_t point : cuts) {
        // Operations are applied once and carried over between cut points, so the model always
        // stands exactly at point.
        while (applied < point)
            cut.apply(log[applied++]);
        // The plain worst case, then one with some unsynced pieces written.
        for (const unsigned seed : {0u, unsigned(point)}) {
            cut.rebuild(seed);
            ++outcome.cuts;
            const QString fault = checkCut(log, point);
            if (!fault.isEmpty())
                outcome.faults.push_back(QStringLiteral("cut before operation %1 of %2 (%3 %4), seed %5: %6")
                                             .arg(point).arg(log.size())
                                             .arg(point < log.size() ? QString::fromStdString(log[point].op) : QStringLiteral("end"),
                                                  point < log.size() ? QString::fromStdString(log[point].path) : QString())
                                             .arg(seed).arg(fault));
        }
    }
    return outcome;
}

class PowerLoss : public ::testing::TestWithParam<std::string> {};

std::vector<std::string> scenarioNames()
{
    std::vector<std::string> names;
    for (const QString &name : test::PowerLossScenarios())
        names.push_back(name.toStdString());
    return names;
}

TEST_P(PowerLoss, NothingSavedVanishesAndNothingBreaks)
{
    // BRALVO_POWERLOSS_SAMPLE raises the sample for a thorough run by hand.
    const size_t sample = qEnvironmentVariableIntValue("BRALVO_POWERLOSS_SAMPLE");
    const Outcome outcome = simulate(QString::fromStdString(GetParam()), true, sample > 0 ? sample : 60);
    std::printf("%zu operations, %zu cuts\n", outcome.operations, outcome.cuts);
    // The recorder must see SQLite's and the program's own syncs.
    EXPECT_GT(outcome.operations, 20u);
    EXPECT_GT(outcome.syncs, 3u);
    EXPECT_GT(outcome.journalWrites, 0u);
    // Only the first five faults are printed one by one; the final expectation reports the total.
    for (size_t i = 0; i < outcome.faults.size() && i < 5; ++i)
        ADD_FAILURE() << outcome.faults[i].toStdString();
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " of " << outcome.cuts << " cuts failed";
}

// Each test instance is named after its scenario.
INSTANTIATE_TEST_SUITE_P(Scenarios, PowerLoss, ::testing::ValuesIn(scenarioNames()),
                         [](const auto &info) { return info.param; });

// Not part of the suite: what SafeMode off risks, as a figure.
TEST(PowerLossWithoutSafeMode, DISABLED_CountsTheCutsThatLoseOrBreak)
{
    // A fault counts as breaking the database when its text shows a failed integrity check, a
    // database that did not open, or a thrown error; any other fault is lost data.
    const Outcome outcome = simulate(QStringLiteral("bills"), false, 400);
    size_t broken = 0;
    for (const QString &fault : outcome.faults)
        broken += fault.contains(QStringLiteral("integrity")) || fault.contains(QStringLiteral("does not open"))
                  || fault.contains(QStringLiteral("threw"));
    std::printf("SafeMode off: %zu of %zu cuts failed, %zu of them with a broken database\n", outcome.faults.size(),
                outcome.cuts, broken);
    for (size_t i = 0; i < outcome.faults.size() && i < 5; ++i)
        std::printf("  %s\n", qPrintable(outcome.faults[i]));
}

} // namespace

// The program runs either as the test suite or, when called as "prog --scenario name phase", as a
// scenario child, which skips Google Test. The offscreen platform is set only when none is given.
int main(int argc, char **argv)
{
    bralvo::test::runleftovers::enterRunFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--scenario")
        return test::RunPowerLossScenario(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
