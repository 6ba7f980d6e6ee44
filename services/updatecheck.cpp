// The update check and the report after an update.
#include "services/updatecheck.h"

#include "platform/conversionerror.h"
#include "platform/inifile.h"
#include "platform/process.h"
#include "platform/textfile.h"
#include "services/download.h"
#include "services/globals.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/processes.h"
#include "services/progresswindow.h"
#include "services/shellopen.h"
#include "services/uitexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <compare>
#include <cstdlib>
#include <optional>

namespace bralvo::services {

// While true, UpdateCheck::run returns at once. run sets it; DeleteDownloadedFiles,
// reportIfNothingNewer and AfterUpdateIn clear it. Each way out of run, including an exception,
// reaches one of these, and any new exit path must keep doing so or no later check would run.
bool UpdateBusy = false;

namespace {

const QChar kQuote(u'"');

// "1.01 (build 39)": the version and then the build compare as numbers,
// so build 10 is above build 9 and build 39 above build 4.
struct VersionValue {
    // Parsed by ParseNumber from the text once the build part is removed.
    double version = 0;
    // 0 when the text has no "(build N)" part.
    qint64 build = 0;
    // Defaulted in member order: version first, then build. So "1.01 (build 4)" is below "1.01
    // (build 39)", and "1.02" is above "1.01 (build 99)".
    auto operator<=>(const VersionValue &) const = default;
};

// The first "(build N)" match, in any letter case, gives the build. At most 18 digits are
// accepted, so toLongLong fits a qint64. That part is cut out and the rest goes to ParseNumber; a
// ConversionError there gives nullopt. Example: "1.01 (build 39)" gives build 39, and the version
// comes from "1.01 ".
std::optional<VersionValue> versionNumber(const QString &text)
{
    static const QRegularExpression buildPart(QStringLiteral("\\(\\s*build\\s+(\\d{1,18})\\s*\\)"),
                                              QRegularExpression::CaseInsensitiveOption);
    VersionValue value;
    QString rest = text;
    if (const QRegularExpressionMatch match = buildPart.match(text); match.hasMatch()) {
        value.build = match.captured(1).toLongLong();
        rest.remove(match.capturedStart(), match.capturedLength());
    }
    try {
        value.version = ParseNumber(rest);
    } catch (const platform::ConversionError &) {
        return std::nullopt;
    }
    return value;
}

// A name from an index file becomes part of a file name: it must stay a
// plain name inside the work folder.
bool isPlainName(const QString &name)
{
    // Empty, "." and ".." would name the folder itself or its parent rather than a file.
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    // Rejects any slash, backslash or control character, so keys such as "a/b" or "..\\x" fail.
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c == u'/' || c == u'\\' || c.unicode() < 32; });
}

// A missing or unreadable file gives an empty list. CRLF becomes LF and one final newline is
// dropped, so "a\r\nb\r\n" gives {"a","b"}. A lone "\r" stays inside its line.
QStringList fileLines(const QString &path)
{
    QString text = platform::readTextFile(path).value_or(QString());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Keys of [general], ordered by name ignoring case, not by version. The stable sort keeps file
// order for keys that differ only in case. Callers take the last key as the newest, so that holds
// only when the key names sort in version order.
QStringList sortedKeys(const platform::IniFile &ini)
{
    QStringList keys = ini.keys(QStringLiteral("general"));
    std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return keys;
}

// Every key a plain name with a version that reads as a number.
bool mainIndexIsSound(const platform::IniFile &ini, const QStringList &keys)
{
    // An empty list fails here, so readMainIndex never calls last() on an empty list.
    if (keys.isEmpty())
        return false;
    for (const QString &key : keys) {
        const QString value = ini.readString(QStringLiteral("general"), key, QString());
        if (!isPlainName(key) || value.isEmpty() || !versionNumber(value))
            return false;
    }
    return true;
}

QString noNewsText(const QString &title)
{
    return QStringLiteral("Žiadne nové verzie programu ") + kQuote + title + kQuote
           + QStringLiteral(" nie sú k dispozícii. Vaša verzia je aktuálna.");
}

QString newerThanPublishedText(const QString &title, const QString &newest, const QString &current)
{
    return QStringLiteral("Máte novšiu verziu programu ") + kQuote + title + kQuote
           + QStringLiteral(" ako je oficiálne uvedené na stránke.") + u'\r'
           + QStringLiteral("Aktuálna verzia uvedená na stránke je ") + kQuote + QStringLiteral("[v ")
           + newest + u']' + kQuote + QStringLiteral(" a vaša verzia je ") + kQuote + QStringLiteral("[v ")
           + current + u']' + kQuote + QStringLiteral(" . Prosím informujte sa u nás cez e-mail (")
           + kQuote + ContactEmailAddress() + kQuote
           + QStringLiteral("), či nebola novšia verzia kôli chybám dočasne stiahnutá z ponuky.") + u'\r'
           + QStringLiteral("Odporúča sa stiahnuť verziu uvedenú na stránke ( ") + ProgramWebAddress
           + QStringLiteral(" ).");
}

QString noVersionToFetchText(const QString &current)
{
    return QStringLiteral("Nepodarilo sa vyhľadať informácie o verzii programu, ktorú je potrebné "
                          "stiahnuť. Update nemôže pokračovať. Vašu verziu nám oznámte cez e-mail (")
           + kQuote + ContactEmailAddress() + kQuote + QStringLiteral("). Vaša verzia je ") + kQuote
           + QStringLiteral("[v ") + current + u']' + kQuote + u'.';
}

// Only http and https count, in any letter case. An empty or file: page gives false, and runSteps
// then shows text 693 with no Yes/No choice.
bool isWebAddress(const QString &address)
{
    const QString scheme = QUrl(address.trimmed()).scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

} // namespace

QString UpdateDownloadRoot()
{
    return BaseAddressFromEnvironment("BRALVO_UPDATE_URL", QStringLiteral("https://www.tamrex.sk/download/"));
}

QString UpdateWorkFolder()
{
    return DataRoot;
}

// Empty std::function callbacks are replaced with the defaults, so the later calls need no null
// checks.
UpdateCheck::UpdateCheck(UpdateCheckSetup setup) : m_setup(std::move(setup))
{
    if (!m_setup.isConnected)
        m_setup.isConnected = &IsInternetConnected;
    if (!m_setup.openAddress)
        m_setup.openAddress = &OpenForUser;
}

void UpdateCheck::run()
{
    if (UpdateBusy)
        return;
    UpdateBusy = true;
    // Only files fetched in this run may be deleted later.
    m_downloaded.clear();
    try {
        runSteps();
    } catch (...) {
        // A failed updater download must not lock every later check.
        DeleteDownloadedFiles();
        // After cleanup the exception still reaches the caller.
        throw;
    }
}

// Silent when not interactive; flags pass through to the message box.
void UpdateCheck::report(const QString &text, int flags) const
{
    if (m_setup.interactive)
        MessageBoxWithCaption(text, m_setup.title, flags);
}

void UpdateCheck::reportNumbered(const QString &code, const QString &text) const
{
    if (m_setup.interactive)
        ShowUnexpectedError(code, text, m_setup.title);
}

// Removes only the files fetched in this run, then clears UpdateBusy. Calling it ends the check,
// so every failing path calls it before returning.
void UpdateCheck::DeleteDownloadedFiles()
{
    for (const QString &file : std::as_const(m_downloaded))
        QFile::remove(file);
    m_downloaded.clear();
    UpdateBusy = false;
}

// When offline it also ends the check, so callers only return false.
bool UpdateCheck::CheckInternetForUpdate()
{
    if (m_setup.isConnected())
        return true;
    report(QStringLiteral("Pre zistenie novej verzie programu \"%1\" musíte byť pripojený na internet!")
                   .arg(m_setup.title)
               + u'\r' + QStringLiteral("Pripojte sa na internet a pokus opakujte."),
           kMbWarning);
    DeleteDownloadedFiles();
    return false;
}

bool UpdateCheck::fetchIndex(const QString &relativeUrl, const QString &fileName)
{
    const QString target = m_setup.workFolder + fileName;
    // A copy left by an earlier check must not pass for this download.
    QFile::remove(target);
    // The fetch's success is judged only by the target file existing afterwards.
    FetchUrlQuietly(JoinUrl(m_setup.downloadRoot, relativeUrl), target);
    if (!QFile::exists(target))
        return false;
    m_downloaded.append(target);
    return true;
}

// Rereads "main.inst" from the work folder and walks the keys from the last one down. It counts
// versions until the first one not above the current version. Example: keys with 1.00, 1.01 and
// 1.02 and current 1.00 give 2. If every version is above the current one, or the current version
// does not parse, the result is 0.
int UpdateCheck::CountNewerVersions(const QStringList &sortedKeys, const QString &currentVersion) const
{
    const platform::IniFile ini(m_setup.workFolder + QStringLiteral("main.inst"));
    const std::optional<VersionValue> current = versionNumber(currentVersion);
    for (qsizetype i = sortedKeys.size() - 1; i >= 0; --i) {
        const std::optional<VersionValue> version =
            versionNumber(ini.readString(QStringLiteral("general"), sortedKeys[i], QString()));
        if (!version || !current || !(*version > *current))
            return static_cast<int>(sortedKeys.size() - 1 - i);
    }
    return 0;
}

// Nothing on Linux can run the maker's installer or updater: the user
// gets the notes and the page where the new version is, and may open it.
void UpdateCheck::runSteps()
{
    MainIndex index;
    // In both cases the check has already ended and cleaned up.
    if (!readMainIndex(index) || reportIfNothingNewer(index))
        return;
    const int newer = CountNewerVersions(index.keys, m_setup.currentVersion);
    if (newer == 0) {
        reportNumbered(QStringLiteral("#00003"), noVersionToFetchText(m_setup.currentVersion));
        return DeleteDownloadedFiles();
    }
    // Text 691 takes the title, the newest version and the running version, in that order.
    QStringList lines{FillPlaceholders(MessageText(691), {m_setup.title, index.newestVersion, m_setup.currentVersion})};
    // Shows the notes of at most the four newest versions.
    if (!collectNotes(index.keys, std::min(newer, 4), lines))
        return;
    const QString page = m_setup.webPage.trimmed();
    const bool canOpen = isWebAddress(page);
    // Two blank lines, then text 692 (offer to open the page) or 693, with the page as the
    // argument.
    lines << QString() << QString() << FillPlaceholders(MessageText(canOpen ? 692 : 693), {page});
    const int answer =
        MessageBoxWithCaption(lines.join(QStringLiteral("\r\n")), m_setup.title,
                              canOpen ? kMbInformationYesNo : kMbInformation);
    // Files are removed and the busy flag cleared before the page opens, whatever the answer.
    DeleteDownloadedFiles();
    if (canOpen && answer == kIdYes)
        m_setup.openAddress(page);
}

// Fetches and checks "main.inst"; false (reported, cleaned up) when it
// is missing or unsound.
bool UpdateCheck::readMainIndex(MainIndex &index)
{
    const QString path = m_setup.workFolder + QStringLiteral("main.inst");
    // A stale copy is removed before the connection check, so a failed check leaves none behind.
    QFile::remove(path);
    if (!CheckInternetForUpdate())
        return false;
    if (!fetchIndex(m_setup.downloadName + QStringLiteral("/main.inst"), QStringLiteral("main.inst"))) {
        report(QStringLiteral("Nepodarilo sa stiahnuť informácie z internetu (\"main.inst\"). Operáciu "
                              "prosím opakujte neskôr."),
               kMbInformation);
        DeleteDownloadedFiles();
        return false;
    }
    const platform::IniFile ini(path);
    if (!ini.sectionExists(QStringLiteral("general"))) {
        reportNumbered(QStringLiteral("#00001"),
                       QStringLiteral("Chyba po načítaní súboru \"main.inst\". Prosím operáciu opakujte neskôr."));
        DeleteDownloadedFiles();
        return false;
    }
    index.keys = sortedKeys(ini);
    if (!mainIndexIsSound(ini, index.keys)) {
        reportNumbered(QStringLiteral("#00004"), QStringLiteral("Niektoré informácie v súbore \"main.inst\" sú "
                                                                "chybné. Prosím operáciu opakujte neskôr."));
        DeleteDownloadedFiles();
        return false;
    }
    // Safe to take last(): mainIndexIsSound rejected an empty key list.
    index.newestKey = index.keys.last();
    index.newestVersion = ini.readString(QStringLiteral("general"), index.newestKey, QString());
    return true;
}

// True when the running version is not older than the newest one: then
// said (interactive) and done. "main.inst" stays until the next check.
bool UpdateCheck::reportIfNothingNewer(const MainIndex &index)
{
    // The newest version parsed in mainIndexIsSound. An unparsable current version counts as {0,
    // 0}, so it is always older.
    const VersionValue newest = versionNumber(index.newestVersion).value_or(VersionValue{});
    const VersionValue current = versionNumber(m_setup.currentVersion).value_or(VersionValue{});
    if (current < newest)
        return false;
    if (current == newest)
        report(noNewsText(m_setup.title), kMbInformation);
    else
        report(newerThanPublishedText(m_setup.title, index.newestVersion, m_setup.currentVersion), kMbInformation);
    QFile::remove(m_setup.workFolder + QStringLiteral("index.inst"));
    UpdateBusy = false;
    return true;
}

// The notes of the newest `count` versions, newest first.
bool UpdateCheck::collectNotes(const QStringList &keys, int count, QStringList &lines)
{
    for (int i = 0; i < count; ++i) {
        // Counts from the end of the list: i = 0 is the newest key.
        const QString key = keys[keys.size() - 1 - i];
        const QString fileName = key + QStringLiteral(".inst");
        lines << QString() << QString();
        if (!CheckInternetForUpdate())
            return false;
        if (!fetchIndex(m_setup.downloadName + u'/' + fileName, fileName)) {
            if (m_setup.interactive)
                ErrorBoxWithCaption(QStringLiteral("Nepodarilo sa stiahnuť súbor s informáciami pre niektorú "
                                                   "verziu (")
                                        + fileName + QStringLiteral(")."),
                                    m_setup.title);
            DeleteDownloadedFiles();
            return false;
        }
        const QStringList notes = fileLines(m_setup.workFolder + fileName);
        lines << u'[' + notes.value(1) + u']' << QStringLiteral("(dátum vydania: ") + notes.value(2) + u')'
              << QStringLiteral("-----");
        for (qsizetype n = 5; n < notes.size(); ++n) {
            // Empty note lines are left out.
            if (!notes[n].isEmpty())
                lines << notes[n];
        }
    }
    return true;
}

void CheckForUpdate(bool interactive, const QString &exePath, const QString &exeName, QWidget *owner,
                    const QString &title, const QString &downloadName)
{
    // isConnected and openAddress stay empty, so the constructor puts in the defaults.
    UpdateCheckSetup setup;
    setup.interactive = interactive;
    setup.workFolder = UpdateWorkFolder();
    setup.currentVersion = FileVersionString(exePath, true);
    // The executable's names and the owner of a progress panel served the
    // hand-over to the maker's updater, which does not exist here.
    Q_UNUSED(exeName);
    Q_UNUSED(owner);
    setup.title = title;
    setup.downloadName = downloadName;
    setup.downloadRoot = UpdateDownloadRoot();
    setup.webPage = ProgramWebAddress;
    UpdateCheck(std::move(setup)).run();
}

void AfterUpdateIn(const QString &folder, const QString &currentVersion, const QString &caption)
{
    // Set while the report is shown, so an update check started meanwhile returns at once.
    UpdateBusy = true;
    const QString expectedFile = folder + QStringLiteral("updating.temp");
    if (QFile::exists(expectedFile)) {
        const QString expected = fileLines(expectedFile).value(0);
        const std::optional<VersionValue> want = versionNumber(expected);
        // Fails when the first line is empty, does not parse, or differs from the running version
        // in either version or build.
        if (expected.isEmpty() || !want || want != versionNumber(currentVersion))
            MessageBoxWithCaption(QStringLiteral("Aktualizácia bola neúspešná!") + u'\r'
                                      + QStringLiteral("V prípade problémov nás prosím kontaktujte cez e-mail (")
                                      + kQuote + ContactEmailAddress() + kQuote + QStringLiteral(")."),
                                  caption, kMbWarning);
        else
            MessageBoxWithCaption(QStringLiteral("Aktualizácia prebehla úspešne."), caption, kMbInformation);
        // Removed after the report, so the result is shown only once.
        QFile::remove(expectedFile);
    }
    QDir(folder).rmdir(QStringLiteral("TempUpd"));  // only an empty folder goes
    UpdateBusy = false;
}

void AfterUpdate(const QString &caption)
{
    // With no application object the path stays empty.
    const QString executable =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    AfterUpdateIn(UpdateWorkFolder(), FileVersionString(executable, true), caption);
}

} // namespace bralvo::services
