// Making backups and the interval timer.
#include "services/backup.h"

#include "platform/durablefile.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "services/globals.h"
#include "services/gzipfile.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/settings.h"
#include "services/sqldump.h"
#include "services/uitexts.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>

namespace bralvo::services {

// The running interval timer, replaced on each StartAutoBackup call.
std::unique_ptr<TBackupObj> AutoBackup;

namespace {

// Matches the names BackupFileName makes, case-sensitively in PruneBackups.
const QString kBackupPattern = QStringLiteral("*bralvo.txb");

QString dataRoot()
{
    // An empty DataRoot falls back to the platform's data folder; the result always ends in a
    // slash.
    return platform::withTrailingSlash(DataRoot.isEmpty() ? platform::dataRootFolder() : DataRoot);
}

// A whole number from a setting by the program's number reading, rounded up.
int settingCeil(const QString &section, const QString &key, const QString &defaultValue)
{
    try {
        // A value the number reader rejects with Error falls back to the default text. Fractions
        // round up, e.g. "2.5" gives 3.
        return ParseNumberCeil(ReadSetting(section, key, defaultValue));
    } catch (const Error &) {
        return ParseNumberCeil(defaultValue);
    }
}

QString failureText(const QStringList &failedFiles)
{
    // Message 229 with its "%s" turned into a line break, followed by each failed file in quotes
    // on its own line.
    QString text = MessageText(229).replace(QStringLiteral("%s"), QStringLiteral("\r")) + QLatin1Char('\r');
    for (const QString &file : failedFiles)
        text += QStringLiteral("\r\n\"") + file + QStringLiteral("\"\r\n");
    return text;
}

} // namespace

QString LiveDatabaseFolder()
{
    const QString folder = ReadSetting(QStringLiteral("General"), QStringLiteral("Directory"), QString());
    // Uses the Directory setting when set, or else the "Data/" folder under the data root.
    return platform::withTrailingSlash(folder.isEmpty() ? dataRoot() + QStringLiteral("Data/") : folder);
}

QString LiveDatabaseFile()
{
    return LiveDatabaseFolder() + QStringLiteral("bralvo_data.txs");
}

QString BackupFileName(const QDateTime &time)
{
    // The name is fixed-width and year-first, so sorting names also sorts by time. The separators
    // ';' and ',' keep colons out of the file name.
    return time.toString(QStringLiteral("yyyy-MM-dd_hh;mm,ss")) + QStringLiteral("_bralvo.txb");
}

QStringList BackupFolders()
{
    QStringList folders;
    const platform::IniFile settings(SettingsFilePath());
    const QString section = QStringLiteral("BackupDirs");
    for (const QString &key : settings.keys(section)) {
        const QString value = settings.readString(section, key, QString());
        if (value.isEmpty())
            continue;
        const QString folder = platform::withTrailingSlash(value);
        // Values starting with '/' are used as given, and others are placed under the data root.
        // Empty values are skipped.
        folders << (folder.startsWith(QLatin1Char('/')) ? folder : dataRoot() + folder);
    }
    if (folders.isEmpty())
        folders << dataRoot() + QStringLiteral("Backups/");
    return folders;
}

int KeptBackupCount()
{
    // Defaults to 10 and is capped at 999.
    return std::min(settingCeil(QStringLiteral("Backups"), QStringLiteral("NumberBackups"),
                                QStringLiteral("10")), 999);
}

void PruneBackups(const QString &folder, int keep, const QString &newest)
{
    // Zero or a negative count keeps every backup.
    if (keep <= 0)
        return;
    QDir dir(folder);
    QStringList names = dir.entryList({kBackupPattern},
                                      QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    // The new backup is left out of the list but counted as one kept. With keep 10 and 12 older
    // files, excess is 3 and the three oldest go.
    names.removeAll(QFileInfo(newest).fileName());
    std::sort(names.begin(), names.end());
    const qsizetype excess = names.size() + 1 - keep;
    for (qsizetype i = 0; i < excess; ++i)
        dir.remove(names.at(i));
}

void WriteBackup(const QString &databaseFile, const QString &target)
{
    GzipFileWriter writer(target);
    // The dump is streamed chunk by chunk into the compressed file. commit is reached only when
    // the dump finishes without throwing.
    DumpDatabase(databaseFile, [&writer](const QByteArray &chunk) { writer.write(chunk); });
    writer.commit();
}

void BackupDatabase(const QString &target, bool interactive)
{
    platform::makeFoldersDurably(LiveDatabaseFolder());
    const QString database = LiveDatabaseFile();
    const QString name = BackupFileName(QDateTime::currentDateTime());
    const int keep = KeptBackupCount();
    // An explicit target gives a single pass that writes just that file without pruning. Otherwise
    // every backup folder gets the same timestamped name.
    const QStringList folders = target.isEmpty() ? BackupFolders() : QStringList{QString()};
    QStringList failed;
    for (const QString &folder : folders) {
        const QString file = target.isEmpty() ? folder + name : target;
        try {
            if (target.isEmpty())
                platform::makeFoldersDurably(folder);  // a failure shows as a failed dump
            WriteBackup(database, file);
            if (target.isEmpty())
                PruneBackups(folder, keep, file);
        } catch (const BackupError &) {
            // Only BackupError is collected here; any other exception leaves the loop and skips
            // the remaining folders.
            failed << file;
        }
    }
    // A failure always shows a box, a warning when interactive and an error otherwise; success is
    // reported only when interactive.
    if (!failed.isEmpty())
        ShowMessageBox(failureText(failed), interactive ? kMbWarning : kMbError);
    else if (interactive)
        ShowMessageBox(MessageText(228), kMbInformation);
}

TBackupObj::TBackupObj(int minutes, DueAction action)
    : m_timer(std::make_unique<QTimer>()),
      m_intervalSeconds(quint32(minutes) * 60u),  // negative wraps, as intended
      m_action(action ? std::move(action) : DueAction([] { BackupDatabase(QString(), false); }))
{
    // Ticks every second, each tick counting one second toward the interval.
    m_timer->setInterval(1000);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        try {
            TimerTick();
        } catch (const Error &e) {  // nothing may escape the timer's slot
            ShowErrorBox(e.userText());
        }
    });
    m_timer->start();
}

TBackupObj::~TBackupObj() = default;

// The action runs on the tick after the count reaches the interval. With 60 minutes, 3600 ticks
// only count, and the 3601st runs it.
void TBackupObj::TimerTick()
{
    // A message box of the running backup keeps the timer ticking; those
    // ticks must not start a second backup or count towards the next one.
    if (m_busy)
        return;
    if (m_elapsedSeconds < m_intervalSeconds) {
        ++m_elapsedSeconds;
        return;
    }
    m_elapsedSeconds = 0;
    m_busy = true;
    // Clears m_busy when the action returns or throws, so a failed backup does not stop later
    // ones.
    struct Done {
        bool &busy;
        ~Done() { busy = false; }
    } done{m_busy};
    m_action();
}

void StartAutoBackup()
{
    // Enabled unless the setting turns it off; the interval defaults to 60 minutes.
    if (!ReadSettingBool(QStringLiteral("Backups"), QStringLiteral("BackupInInterval"), true))
        return;
    const int minutes = settingCeil(QStringLiteral("Backups"), QStringLiteral("BackupInterval"),
                                    QStringLiteral("60"));
    AutoBackup.reset();  // the old timer stops before the new one starts
    AutoBackup = std::make_unique<TBackupObj>(minutes);
}

QStringList TrimmedMemoLines(const QStringList &lines)
{
    QStringList result = lines;
    // Only empty lines at the end are dropped; lines holding spaces stay.
    while (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

void TrimMemoTail(QPlainTextEdit &memo)
{
    const QString text = memo.toPlainText();
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    const QStringList kept = TrimmedMemoLines(lines);
    // The editor is rewritten only when trailing empty lines were dropped, so its text and cursor
    // are otherwise left as they are.
    if (kept.size() != lines.size())
        memo.setPlainText(kept.join(QLatin1Char('\n')));
}

} // namespace bralvo::services
