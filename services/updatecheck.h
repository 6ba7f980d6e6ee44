// The update check: looks on the maker's download server for a newer
// version of the program and shows the release notes of the versions it
// would skip with the web page where the new version is, offering to open
// it (the maker's installer and updater are Windows programs: nothing here
// can run them); AfterUpdate reports at the next start whether an update
// made by other means reached the version a hand-over file names. GUI
// thread only.
//
// Server files under the download root ($BRALVO_UPDATE_URL, default
// "https://www.tamrex.sk/download/"): <download name>/main.inst (INI,
// [general] notes-file stem = version) and <download name>/<stem>.inst
// (notes: line 2 label, 3 date, 5 installer address, 6.. notes).
//
// Local files live in the work folder, the data root (the program folder
// is read-only): copies of the index files (deleted when the check ends,
// except "main.inst" after a check that found nothing newer), and the
// hand-over file "updating.temp" and the folder "TempUpd" AfterUpdate
// looks at.
//
// Versions compare as numbers read by ParseNumber, then by the build
// number: "1.01 (build 39)" is version 1.01, build 39 (no build part:
// build 0), so build 10 is newer than build 9.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace bralvo::services {

// Set while a check or AfterUpdate runs; a check started meanwhile does
// nothing.
extern bool UpdateBusy;

QString UpdateDownloadRoot();
// DataRoot.
QString UpdateWorkFolder();

struct UpdateCheckSetup {
    bool interactive = false;   // false: only the newer-version questions are shown
    QString workFolder;         // with a trailing "/"
    QString currentVersion;     // the running version text, FileVersionString(exe, true)
    QString title;              // caption of every box
    QString downloadName;       // ProductDownloadName
    QString downloadRoot;       // UpdateDownloadRoot()
    QString webPage;            // where the new version is: ProgramWebAddress
    // Whether a connection exists. Default: IsInternetConnected.
    std::function<bool()> isConnected;
    // Hands the web page to the browser. Default: OpenForUser.
    std::function<bool(const QString &address)> openAddress;
};

class UpdateCheck {
public:
    explicit UpdateCheck(UpdateCheckSetup setup);

    // The whole check. Every way out clears UpdateBusy and removes the
    // downloaded notes files. A newer version is shown with the notes of
    // the newest four it skips and the web page, with the question whether
    // to open it (no question when the page is no web address). Nothing is
    // downloaded but the index and notes files.
    void run();

    // From the last of the sorted keys back, the number of keys whose
    // version in the work folder's "main.inst" is above currentVersion,
    // stopping at the first that is not; 0 when every one is above.
    int CountNewerVersions(const QStringList &sortedKeys, const QString &currentVersion) const;

private:
    struct MainIndex {
        QStringList keys;  // sorted without regard to case: oldest first
        QString newestKey;
        QString newestVersion;
    };

    bool CheckInternetForUpdate();
    bool readMainIndex(MainIndex &index);
    bool reportIfNothingNewer(const MainIndex &index);
    void DeleteDownloadedFiles();
    bool fetchIndex(const QString &relativeUrl, const QString &fileName);
    void report(const QString &text, int flags) const;
    void reportNumbered(const QString &code, const QString &text) const;
    void runSteps();
    bool collectNotes(const QStringList &keys, int count, QStringList &lines);

    UpdateCheckSetup m_setup;
    QStringList m_downloaded;
};

// The check with the program's own set-up: the work folder, the version of
// exePath, the download root from the environment.
void CheckForUpdate(bool interactive, const QString &exePath, const QString &exeName, QWidget *owner,
                    const QString &title, const QString &downloadName);

// At start-up: when the work folder holds "updating.temp", tells whether
// the running version is the one it names ("Aktualizácia prebehla
// úspešne." or the warning "Aktualizácia bola neúspešná!") and deletes
// it; removes an empty "TempUpd" folder.
void AfterUpdate(const QString &caption);
// AfterUpdate for a given folder and running version.
void AfterUpdateIn(const QString &folder, const QString &currentVersion, const QString &caption);

} // namespace bralvo::services
