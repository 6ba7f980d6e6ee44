// The settings window driven offscreen: settings into the controls and
// back, the backup folders, the save's questions and its consequences,
// the pages the menu opens, the refused right, and the problem report
// delivered through a real exim on 127.0.0.1.
#include "app/shell/appstate.h"
#include "app/printing/documentfields.h"
#include "app/fields/numberfields.h"
#include "app/printing/printedboxes.h"
#include "app/shell/tfmain.h"
#include "app/settings/currencypage.h"
#include "app/settings/tfnastavenia.h"
#include "app/records/tfuzivatelia.h"
#include "db/currentuser.h"
#include "db/database.h"
#include "db/tsqlitedatabase.h"
#include "db/schema.h"
#include "db/tsqlitetable.h"
#include "platform/inifile.h"
#include "platform/regionalsettings.h"
#include "platform/textcodec.h"
#include "services/backup.h"
#include "services/databaselist.h"
#include "services/settings.h"
#include "tests/app/appfixture.h"
#include "tests/app/printedbox.h"
#include "tests/app/wholewordcut.h"
#include "tests/support/modalhelper.h"
#include "tests/support/nodesktopopener.h"
#include "tests/net/localservers.h"
#include "tests/net/scriptedpeer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <iterator>
#include <stdexcept>

using namespace bralvo;
using app::TfNastavenia;

namespace {

class TfNastaveniaTest : public test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        chooseSlovak();
    }
    void TearDown() override
    {
        m_main.reset();
        AppFixture::TearDown();
    }
    // The main window as the program creates it; the fixture's program
    // folder stays in place.
    app::TfMain &createMain()
    {
        const QString programDir = services::ProgramDir;
        m_main = std::make_unique<app::TfMain>(QStringList{"bralvo", "vybranaDB"});
        services::ProgramDir = programDir;
        return *m_main;
    }
    TfNastavenia &window()
    {
        createMain();
        auto *settings = m_main->findChild<TfNastavenia *>();
        if (!settings)
            throw std::runtime_error("no settings window");
        settings->NacitajNastavenia();
        settings->setResult(0);
        return *settings;
    }
    template <typename T>
    T &child(const QString &name)
    {
        T *widget = m_main->findChild<TfNastavenia *>()->findChild<T *>(name);
        if (!widget)
            throw std::runtime_error("no child " + name.toStdString());
        return *widget;
    }
    static QString setting(const char *section, const char *key)
    {
        return services::ReadSetting(section, key, "<missing>");
    }
    static QString sep() { return QString(platform::regionalSettings().decimalSeparator); }

    std::unique_ptr<app::TfMain> m_main;
};

// section, key, stored text, control, what the control shows
struct KeyCase {
    const char *section;
    const char *key;
    QString stored;
    const char *control;
    QString shown;  // "1"/"0" for check boxes and radio buttons
};

QString shownBy(QWidget &w)
{
    if (auto *box = qobject_cast<QAbstractButton *>(&w))
        return box->isChecked() ? "1" : "0";
    if (auto *edit = qobject_cast<QLineEdit *>(&w))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(&w))
        return combo->currentText();
    return "?";
}

TEST_F(TfNastaveniaTest, SettingsGoIntoThePagesAndBackUnchanged)
{
    const QString kurz = "25" + sep() + "12345678";
    const std::vector<KeyCase> cases = {
        {"General", "CheckUpdates", "0", "chbCheckUpdates", "0"},
        {"General", "SafeMode", "1", "chbSafeMode", "1"},
        {"General", "SortOdbName", "0", "rbSortOdbName", "0"},
        {"General", "SortOdbAddOrder", "0", "rbSortOdbAddOrder", "0"},
        {"General", "SortOdbMostUsed", "1", "rbSortOdbMostUsed", "1"},
        {"General", "SortOdbInc", "0", "rbSortOdbDesc", "1"},
        {"Backups", "NumberBackups", "25", "eNumberBackups", "25"},
        {"Backups", "BackupInInterval", "1", "chbBackupInInterval", "1"},
        {"Backups", "BackupInterval", "30", "eBackupInterval", "30"},
        {"Backups", "BackupBeforeClose", "0", "chbBackupBeforeClose", "0"},
        {"Faktura", "FullAutoCislovanie", "0", "chbFullAutoCislovanie", "0"},
        {"Faktura", "PrijmovyAT", "0", "chbPrijmovyAT", "0"},
        {"Faktura", "Opravnenie", "Živnostenský register OÚ Nitra", "eOpravnenie",
         "Živnostenský register OÚ Nitra"},
        {"Faktura", "Splatnost", "14", "eSplatnost", "14"},
        {"Faktura", "FakturujemVam", "Odberateľ:", "eFakturujemVam", "Odberateľ:"},
        {"Faktura", "RoundDph", "0" + sep() + "01", "cbRoundDph", "0" + sep() + "01"},
        {"Faktura", "RoundZaklad", "1" + sep() + "00", "cbRoundZaklad", "1" + sep() + "00"},
        {"Faktura", "RoundBralvo", "0" + sep() + "10", "cbRoundBralvo", "0" + sep() + "10"},
        {"Faktura", "RoundAllSmer", "-1", "rbRoundAllSmer2", "1"},
        {"Faktura", "NetlacitZlavy", "1", "chbNetlacitZlavy", "1"},
        {"Faktura", "DotMatrix", "1", "chbDotMatrix", "1"},
        {"Mena", "DomacaMenaZobr", "€", "eDomacaMenaZobr", "€"},
        {"Mena", "DomacaMenaIso", "EUR", "eDomacaMenaIso", "EUR"},
        {"Mena", "DomaceFADualne", "0", "chbDomaceFADualne", "0"},
        {"Mena", "CudziaMenaZobr", "Kč", "cbCudziaMenaZobr", "Kč"},
        {"Mena", "CudziaMenaIso", "CZK", "cbCudziaMenaIso", "CZK"},
        {"Mena", "Kurz", kurz, "eKurz", kurz},
        {"Tlac", "NetlacitPodpisFA", "1", "chbNetlacitPodpisFA", "1"},
    };
    for (const KeyCase &c : cases)
        services::WriteSetting(c.section, c.key, c.stored);
    TfNastavenia &settings = window();
    for (const KeyCase &c : cases)
        EXPECT_EQ(shownBy(child<QWidget>(c.control)), c.shown) << c.key;
    EXPECT_EQ(child<QLineEdit>("eDatabase").text(), m_folders.dataRoot() + "Data/");

    settings.bitSaveClick();
    EXPECT_EQ(settings.result(), QDialog::Accepted);
    for (const KeyCase &c : cases)
        EXPECT_EQ(setting(c.section, c.key), c.stored) << c.key;
    EXPECT_EQ(setting("General", "Directory"), m_folders.dataRoot() + "Data/");
    EXPECT_EQ(setting("Inst", "location"), services::ProgramDir);
    EXPECT_EQ(app::HomeCurrencySymbol, "€");
    EXPECT_EQ(app::HomeCurrencyIso, "EUR");
}

TEST_F(TfNastaveniaTest, EmptySettingsFileSavesTheDefaults)
{
    TfNastavenia &settings = window();
    settings.bitSaveClick();
    const std::vector<std::pair<const char *, QString>> expected = {
        {"CheckUpdates", "1"}, {"SortOdbName", "1"}, {"SortOdbInc", "1"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(setting("General", key), value) << key;
    EXPECT_EQ(setting("Backups", "NumberBackups"), "10");
    EXPECT_EQ(setting("Backups", "BackupInterval"), "60");
    EXPECT_EQ(setting("Faktura", "Splatnost"), "10");
    EXPECT_EQ(setting("Faktura", "DefJazyk"), "SK - Slovenčina");
    EXPECT_EQ(setting("Faktura", "RoundDph"), "0" + sep() + "10");
    EXPECT_EQ(setting("Faktura", "RoundZaklad"), "0" + sep() + "01");
    EXPECT_EQ(setting("Faktura", "RoundBralvo"), "0" + sep() + "50");
    EXPECT_EQ(setting("Faktura", "RoundAllSmer"), "0");
    EXPECT_EQ(setting("Mena", "DomacaMenaZobr"), "Sk");
    EXPECT_EQ(setting("Mena", "CudziaMenaIso"), "EUR");
}

TEST_F(TfNastaveniaTest, RoundingStepWithTheOtherSeparatorSavesTheDefault)
{
    const QString other = sep() == "," ? "." : ",";
    services::WriteSetting("Faktura", "RoundDph", "0" + other + "10");
    TfNastavenia &settings = window();
    EXPECT_EQ(child<QComboBox>("cbRoundDph").currentIndex(), -1);
    settings.bitSaveClick();
    EXPECT_EQ(setting("Faktura", "RoundDph"), "0" + sep() + "10");
}

TEST_F(TfNastaveniaTest, WeakBackupSettingAsksBeforeSaving)
{
    const struct {
        const char *number;
        const char *interval;
        bool checked;
        bool asked;
    } cases[] = {
        {"10", "5", true, true},    // 12 backups an hour, 10 kept
        {"10", "6", true, false},
        {"10", "5", false, false},  // no interval backup
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.interval);
        TfNastavenia &settings = window();
        child<QLineEdit>("eNumberBackups").setText(c.number);
        child<QLineEdit>("eBackupInterval").setText(c.interval);
        child<QCheckBox>("chbBackupInInterval").setChecked(c.checked);
        child<QLineEdit>("eOpravnenie").setText(c.interval);
        const std::size_t before = m_boxes.boxes().size();
        if (c.asked)
            m_boxes.answerBox(platform::kIdNo);
        settings.bitSaveClick();
        const auto boxes = m_boxes.boxes();
        ASSERT_EQ(boxes.size() - before, c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(boxes.back().text, services::MessageText(238) + " " + services::MessageText(239));
            EXPECT_EQ(boxes.back().flags, 36);
            // No: nothing saved, the window stays open.
            EXPECT_NE(setting("Faktura", "Opravnenie"), c.interval);
            EXPECT_NE(settings.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(setting("Faktura", "Opravnenie"), c.interval);
        }
        m_main.reset();
    }
}

TEST_F(TfNastaveniaTest, BackupFoldersAddedDeletedAndAtMostHundredStored)
{
    services::WriteSetting("BackupDirs", "0", "/mnt/b");
    TfNastavenia &settings = window();
    auto &list = child<QListWidget>("lbBackupDirs");
    auto &edit = child<QLineEdit>("eBackupDir");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), "/mnt/b/");
    edit.setText("/mnt/a");
    settings.bitAddDirClick();
    edit.setText("/mnt/a/");
    settings.bitAddDirClick();
    settings.bitAddDirClick();  // empty: the data root's Backups
    EXPECT_TRUE(edit.text().isEmpty());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), "/mnt/a/");

    // Deleting asks with the folder named; the next item is selected.
    list.setCurrentRow(0);
    m_boxes.answerBox(platform::kIdYes);
    settings.bitDeleteDirClick();
    EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(312) + "\r\r\"/mnt/a/\"");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentRow(), 0);
    list.setCurrentRow(1);
    settings.lbBackupDirsClick();
    EXPECT_EQ(edit.text(), list.item(1)->text());

    // The browse button fills the field with a trailing slash.
    m_boxes.answerFolder(QString("/srv/z"));
    settings.BitBtn1Click();
    EXPECT_EQ(edit.text(), "/srv/z/");
    EXPECT_EQ(m_boxes.calls().back().caption, services::MessageText(227));

    for (int i = 0; i < 99; ++i) {
        edit.setText(QString("/z/%1").arg(i, 3, 10, QChar('0')));
        settings.bitAddDirClick();
    }
    ASSERT_EQ(list.count(), 101);
    settings.bitSaveClick();
    const platform::IniFile file(services::SettingsFilePath());
    EXPECT_EQ(file.keys("BackupDirs").size(), 100);
    EXPECT_EQ(file.readString("BackupDirs", "0", ""), list.item(0)->text());
}

TEST_F(TfNastaveniaTest, SettingsWriteFailureStopsTheSave)
{
    services::WriteSetting("Faktura", "Splatnost", "10");
    TfNastavenia &settings = window();
    child<QLineEdit>("eSplatnost").setText("30");
    child<QLineEdit>("eDatabase").setText(m_folders.dataRoot() + "Elsewhere/");
    QFile file(services::SettingsFilePath());
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner));
    m_boxes.answerBox(platform::kIdOk);
    settings.bitSaveClick();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);  // no copy question, no login
    EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(300));
    EXPECT_EQ(setting("Faktura", "Splatnost"), "10");
    EXPECT_NE(settings.result(), QDialog::Accepted);
}

TEST_F(TfNastaveniaTest, NewDatabaseFolderCopiesTheDatabaseAndAsksForLogin)
{
    const QString oldFolder = m_folders.dataRoot() + "Data/";
    addAdmin();
    services::WriteSetting("Databases", "x", "");  // keep the settings file non-trivial
    QDir().mkpath(services::DatabasesFolder());
    platform::IniFile list(services::DatabaseListFile());
    list.writeString("Databases", "Hlavná", oldFolder);
    list.writeString("Databases", "Iná", "/somewhere/else/");
    ASSERT_TRUE(list.save());

    TfNastavenia &settings = window();
    // Only the letter case differs: on Linux another folder.
    const QString newFolder = m_folders.dataRoot() + "DATA";
    child<QLineEdit>("eDatabase").setText(newFolder);
    m_boxes.answerBox(platform::kIdYes);  // 213: copy the database
    bool loginShown = false;
    test::onNextModal([&](QWidget &login) {
        loginShown = login.objectName() == "fLogin";
        login.close();
    });
    settings.bitSaveClick();
    EXPECT_EQ(m_boxes.boxes().at(0).text, services::MessageText(213));
    EXPECT_TRUE(loginShown);
    EXPECT_TRUE(settings.databaseCopyDone());
    EXPECT_TRUE(QFile::exists(newFolder + "/" + db::DbFileName));
    EXPECT_TRUE(QFile::exists(oldFolder + db::DbFileName));
    EXPECT_EQ(setting("General", "Directory"), newFolder + "/");
    const platform::IniFile saved(services::DatabaseListFile());
    EXPECT_EQ(saved.readString("Databases", "Hlavná", ""), newFolder + "/");
    EXPECT_EQ(saved.readString("Databases", "Iná", ""), "/somewhere/else/");
    EXPECT_TRUE(QFile::exists(services::HomeFolder("Hlavná") + "settings.txs"));
    EXPECT_TRUE(db::DbOpen);
    EXPECT_EQ(db::DbFilePath, newFolder + "/" + db::DbFileName);
}

TEST_F(TfNastaveniaTest, AutomaticBackupFollowsTheSavedInterval)
{
    services::WriteSettingBool("Backups", "BackupInInterval", false);
    services::AutoBackup.reset();
    TfNastavenia &settings = window();
    // Switched on: a new object with the interval just saved.
    child<QCheckBox>("chbBackupInInterval").setChecked(true);
    child<QLineEdit>("eBackupInterval").setText("90");
    child<QLineEdit>("eNumberBackups").setText("10");
    settings.bitSaveClick();
    ASSERT_TRUE(services::AutoBackup);
    EXPECT_EQ(services::AutoBackup->IntervalSeconds(), 90u * 60u);
    // Still on: the running object takes the new interval, rounded up.
    settings.NacitajNastavenia();
    child<QLineEdit>("eBackupInterval").setText("2" + sep() + "5");
    m_boxes.answerBox(platform::kIdYes);  // 24 an hour, 10 kept
    settings.bitSaveClick();
    ASSERT_TRUE(services::AutoBackup);
    EXPECT_EQ(services::AutoBackup->IntervalSeconds(), 3u * 60u);
    // Switched off: no automatic backup any more.
    settings.NacitajNastavenia();
    child<QCheckBox>("chbBackupInInterval").setChecked(false);
    settings.bitSaveClick();
    EXPECT_FALSE(services::AutoBackup);
}

TEST_F(TfNastaveniaTest, EmptyLanguageTagAsksToLoadTheSelectedLanguage)
{
    services::WriteSetting("Language", "tag", "");
    TfNastavenia &settings = window();
    settings.PreparePage("settingsLng");
    auto &languages = child<QListWidget>("lbLanguages");
    ASSERT_GE(languages.count(), 1);
    languages.setCurrentRow(0);
    m_boxes.answerBox(platform::kIdYes);  // 260
    settings.bitSaveClick();
    EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(260));
    EXPECT_EQ(setting("Language", "tag"), "SK");
    EXPECT_EQ(setting("Language", "name"), "Slovenčina");
}

// The language list painted plain text at the list's edge, no flag: each
// language gets its flag picture 5 pixels from the left, centred in its
// row, and its text from 35 pixels on; a translator's language without a
// picture gets the program's own picture for a flag.
TEST_F(TfNastaveniaTest, LanguageListDrawsEachFlagBesideItsText)
{
    const QString languages = services::ProgramDir + "Languages/";
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRALVO_SOURCE_DIR "/app/languages/Bralvo - SK.bmp"),
                            languages + "Bralvo - SK.bmp"));
    {
        platform::IniFile czech(languages + "Bralvo - CS.lng");
        czech.writeString("-main-", "tag", "CS");
        czech.writeString("-main-", "name", QString::fromUtf8("Čeština"));
        ASSERT_TRUE(czech.save());
    }
    const QImage slovakFlag(languages + "Bralvo - SK.bmp");
    ASSERT_FALSE(slovakFlag.isNull());
    addAdmin();
    // Started first: the start-up timer must not run while the page shows.
    ASSERT_EQ(createMain().StartupSequenceRun(), app::StartupSequence::Outcome::Started);
    TfNastavenia &settings = *m_main->findChild<TfNastavenia *>();
    settings.NacitajNastavenia();
    settings.PreparePage("settingsLng");
    auto &list = child<QListWidget>("lbLanguages");
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    list.clearSelection();
    list.setCurrentRow(-1);
    const QImage shot = list.viewport()->grab().toImage();
    for (const char *text : {"CS - Čeština", "SK - Slovenčina"}) {
        SCOPED_TRACE(text);
        const QList<QListWidgetItem *> found = list.findItems(QString::fromUtf8(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const QRect row = list.visualItemRect(found.front());
        const QRgb background = shot.pixel(1, row.center().y());
        const auto drawnIn = [&](int left, int right) {
            for (int x = left; x <= right; ++x)
                for (int y = row.top(); y <= row.bottom(); ++y)
                    if (shot.pixel(x, y) != background)
                        return true;
            return false;
        };
        EXPECT_FALSE(drawnIn(0, 4)) << "drawn left of the flag";
        EXPECT_TRUE(drawnIn(5, 5)) << "no flag at 5 pixels";
        EXPECT_FALSE(drawnIn(21, 34)) << "the text starts before 35 pixels";
        EXPECT_TRUE(drawnIn(35, 37)) << "the text does not start at 35 pixels";
    }
    // The shipped flag as it stands, centred in its row.
    const QRect slovak = list.visualItemRect(list.findItems(QString::fromUtf8("SK - Slovenčina"), Qt::MatchExactly).front());
    const int top = slovak.top() + (slovak.height() - slovakFlag.height()) / 2;
    for (int y = 0; y < slovakFlag.height(); ++y)
        for (int x = 0; x < slovakFlag.width(); ++x)
            ASSERT_EQ(shot.pixel(5 + x, top + y), slovakFlag.pixel(x, y)) << "flag pixel " << x << ", " << y;
}

TEST_F(TfNastaveniaTest, ChosenDatabaseFolderOffersTheCopyOnce)
{
    addAdmin();
    TfNastavenia &settings = window();
    const QString target = m_folders.path() + "elsewhere";
    m_boxes.answerFolder(target);
    m_boxes.answerBox(platform::kIdYes);  // 213
    settings.bitSaveDatabaseClick();
    EXPECT_EQ(m_boxes.calls().front().caption, services::MessageText(226));
    EXPECT_EQ(m_boxes.calls().front().startFolder, m_folders.dataRoot() + "Data/");
    EXPECT_EQ(child<QLineEdit>("eDatabase").text(), target + "/");
    EXPECT_TRUE(QFile::exists(target + "/" + db::DbFileName));
    EXPECT_TRUE(settings.databaseCopyDone());
    // Saving does not ask again; the login follows the folder change.
    test::onNextModal([](QWidget &login) { login.close(); });
    settings.bitSaveClick();
    EXPECT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(setting("General", "Directory"), target + "/");
}

TEST_F(TfNastaveniaTest, LicenseAndChangelogFilesOrTheirMissingTexts)
{
    TfNastavenia &settings = window();
    settings.PreparePage("HELP");
    EXPECT_EQ(child<QTabWidget>("PgCtrlCorvane").currentIndex(), 3);
    EXPECT_EQ(settings.helpTopic(), "nastavenia_licencia");
    EXPECT_TRUE(child<QTextEdit>("reLicense").toPlainText().startsWith(services::MessageText(0)));
    EXPECT_TRUE(child<QPlainTextEdit>("mChangelog").toPlainText().startsWith(services::MessageText(1)));

    // The file of the current language comes first.
    QFile general(services::ProgramDir + "Bralvo-license.rtf");
    ASSERT_TRUE(general.open(QIODevice::WriteOnly));
    general.write("General terms");
    general.close();
    QFile changelog(services::ProgramDir + "Bralvo-SK-changelog.txt");
    ASSERT_TRUE(changelog.open(QIODevice::WriteOnly));
    changelog.write("v 1.0: prvá verzia");
    changelog.close();
    settings.PreparePage("changelog");
    EXPECT_EQ(settings.helpTopic(), "");  // F1 does nothing here
    EXPECT_EQ(child<QTextEdit>("reLicense").toPlainText(), "General terms");
    EXPECT_EQ(child<QPlainTextEdit>("mChangelog").toPlainText(), "v 1.0: prvá verzia");
}

TEST_F(TfNastaveniaTest, MenuOpensTheWindowOnItsPage)
{
    addAdmin();
    createMain().StartupSequenceRun();
    const struct {
        const char *item;
        int page;
        int subPage;
        const char *helpTopic;
    } cases[] = {
        {"menuNastavenia", 0, 0, "nastavenia_hlavne"},
        {"menuAbout", 4, 0, ""},
        {"menuJazyk", 0, 5, "nastavenia_jazyk"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        int page = -1, subPage = -1;
        QString topic;
        test::onNextModal([&](QWidget &w) {
            page = w.findChild<QTabWidget *>("PgCtrlCorvane")->currentIndex();
            subPage = w.findChild<QTabWidget *>("PgCtrlSettings")->currentIndex();
            topic = static_cast<TfNastavenia &>(w).helpTopic();
            w.close();
        });
        m_main->menuItem(c.item)->trigger();
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(subPage, c.subPage);
        EXPECT_EQ(topic, c.helpTopic);
    }
    // The embedded language page lists the shipped language.
    EXPECT_GE(child<QListWidget>("lbLanguages").count(), 1);
}

// A second currency equal to the home one was warned about at every save,
// so a euro firm heard it each time: the warning comes once, when the user
// makes the two meet, and saving says nothing.
TEST_F(TfNastaveniaTest, SecondCurrencyEqualToTheHomeOneWarnsWhenItIsMade)
{
    enum class Step { Untick, Tick, HomeEur, HomeCzk, SecondCzk };
    const struct {
        const char *name;
        std::vector<Step> steps;
        int warnings;
    } cases[] = {
        {"the README's euro firm", {Step::Untick, Step::HomeEur}, 0},
        {"home made EUR with EUR second", {Step::HomeEur}, 1},
        {"said once, however often left", {Step::HomeEur, Step::HomeEur}, 1},
        {"second currency chosen equal", {Step::HomeCzk, Step::SecondCzk}, 1},
        {"ticked while equal", {Step::Untick, Step::HomeEur, Step::Tick}, 1},
        {"apart and together again", {Step::HomeEur, Step::HomeCzk, Step::HomeEur}, 2},
    };
    addAdmin();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from the settings of a new start.
        services::WriteSettingBool("Mena", "DomaceFADualne", true);
        services::WriteSetting("Mena", "DomacaMenaIso", "SKK");
        services::WriteSetting("Mena", "CudziaMenaIso", "EUR");
        // Started first: the start-up timer must not run amid the typing.
        ASSERT_EQ(createMain().StartupSequenceRun(), app::StartupSequence::Outcome::Started);
        TfNastavenia &settings = *m_main->findChild<TfNastavenia *>();
        settings.NacitajNastavenia();
        settings.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
        QApplication::setActiveWindow(&settings);
        child<QTabWidget>("PgCtrlSettings").setCurrentWidget(&child<QWidget>("tsMena"));
        auto &home = child<QLineEdit>("eDomacaMenaIso");
        auto &dual = child<QCheckBox>("chbDomaceFADualne");
        auto &second = child<QComboBox>("cbCudziaMenaIso");
        const auto typeHome = [&](const char *iso) {
            home.setFocus();
            home.selectAll();
            QTest::keyClicks(&home, iso);
            child<QLineEdit>("eKurz").setFocus();
            QApplication::processEvents();
        };
        const std::size_t before = m_boxes.boxes().size();
        for (int i = 0; i < c.warnings; ++i)
            m_boxes.answerBox(platform::kIdOk);
        for (const Step step : c.steps) {
            switch (step) {
            case Step::Untick:
            case Step::Tick:
                if (dual.isChecked() != (step == Step::Tick))
                    QTest::mouseClick(&dual, Qt::LeftButton, {}, QPoint(5, dual.height() / 2));
                break;
            case Step::HomeEur: typeHome("EUR"); break;
            case Step::HomeCzk: typeHome("CZK"); break;
            case Step::SecondCzk:
                second.setCurrentIndex(second.findText("CZK"));
                emit second.activated(second.currentIndex());
                break;
            }
        }
        ASSERT_EQ(m_boxes.boxes().size() - before, std::size_t(c.warnings));
        for (std::size_t i = before; i < m_boxes.boxes().size(); ++i) {
            EXPECT_EQ(m_boxes.boxes()[i].flags, 48);
            EXPECT_EQ(m_boxes.boxes()[i].text, app::SameSecondCurrencyWarning(second.currentText()));
        }
        settings.bitSaveClick();
        EXPECT_EQ(m_boxes.boxes().size() - before, std::size_t(c.warnings)) << "saving warned";
        EXPECT_EQ(setting("Mena", "DomacaMenaIso"), home.text());
        m_main.reset();
    }
}

// With no browser on the desktop, "Navštívte stránku programu Bralvo" and
// the help file did nothing visible: the user is told the page or file.
TEST_F(TfNastaveniaTest, NothingToOpenWithNamesThePageOrFile)
{
    test::NoDesktopOpener nothingOpens;
    window();
    const QString help = services::ProgramDir + "Bralvo-help.chm";
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        const char *button;
        QString named;
    } cases[] = {
        {"bitHomePage", services::ProgramWebAddress},
        {"bitHelp", help},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        m_boxes.answerBox(platform::kIdOk);
        child<QPushButton>(c.button).click();
        ASSERT_FALSE(m_boxes.boxes().empty());
        EXPECT_EQ(m_boxes.boxes().back().flags, 64);
        EXPECT_TRUE(m_boxes.boxes().back().text.endsWith("\n" + c.named)) << m_boxes.boxes().back().text.toStdString();
    }
}

TEST_F(TfNastaveniaTest, MissingRightShowsText133AndNoWindow)
{
    withDatabase({addUser("Eva", "eva", "", 1), addUser("Jozef", "jozef", "", 0)});
    test::onNextModal([](QWidget &login) {
        login.findChild<QComboBox *>("cbLogin")->setEditText("jozef");
        login.findChild<QPushButton *>("bitOK")->click();
    });
    createMain().StartupSequenceRun();
    ASSERT_EQ(db::CurrentUserLogin(), "jozef");
    test::NoModalExpected noWindow;
    for (const char *name : {"menuNastavenia", "menuAbout", "menuJazyk"}) {
        SCOPED_TRACE(name);
        m_boxes.answerBox(platform::kIdOk);
        m_main->menuItem(name)->trigger();
        EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(133));
        EXPECT_EQ(m_boxes.boxes().back().flags, 48);
    }
}

// --- problem report through a real exim

class ProblemReportTest : public TfNastaveniaTest {
protected:
    void SetUp() override
    {
        TfNastaveniaTest::SetUp();
        const QString reason = m_exim.start();
        ASSERT_TRUE(reason.isEmpty()) << reason.toStdString();
    }
    TfNastavenia &reportWindow(int port)
    {
        TfNastavenia &settings = window();
        settings.setReportAccount({"hlasenie@example.sk", "bob@example.sk",
                                   QString("127.0.0.1:%1").arg(port), net::test::kUser,
                                   net::test::kPassword});
        return settings;
    }
    net::test::EximServer m_exim;
};

TEST_F(ProblemReportTest, ReportIsDeliveredInWindows1250)
{
    TfNastavenia &settings = reportWindow(m_exim.port());
    child<QLineEdit>("eName").setText("Ľuboš");
    child<QLineEdit>("eEMail").setText("lubos@example.sk");
    child<QPlainTextEdit>("mMessage").setPlainText("Subject: nie hlavička\nTlač zlyhá.\n.\nKoniec");
    m_boxes.answerBox(platform::kIdOk);
    settings.bitSendClick();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes().back().text, services::MessageText(8));
    EXPECT_EQ(m_boxes.boxes().back().flags, 64);
    EXPECT_TRUE(child<QPlainTextEdit>("mMessage").toPlainText().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("eEMail").text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("eName").text().isEmpty());

    const QByteArrayList mails = m_exim.mailbox("bob");
    ASSERT_EQ(mails.size(), 1);
    const QByteArray mail = mails.first();
    EXPECT_TRUE(mail.contains("Subject: Report - Bralvo")) << mail.toStdString();
    EXPECT_TRUE(mail.contains("From: lubos@example.sk"));
    EXPECT_TRUE(mail.contains("Content-Type: text/plain; charset=windows-1250"));
    EXPECT_TRUE(mail.contains("MIME-Version: 1.0"));
    EXPECT_TRUE(mail.contains("Content-Transfer-Encoding: 8bit"));
    // MessageTextIsNeverReadAsHeaders: the user's first line is body text.
    const int bodyStart = mail.indexOf("\n\n");
    ASSERT_GE(bodyStart, 0);
    const QByteArray body = mail.mid(bodyStart + 2);
    EXPECT_TRUE(body.startsWith("Subject: nie hlavi\xe8ka\nTla\xe8 zlyh\xe1.\n.\nKoniec\n---\n\xbcubo\x9a"))
        << body.toStdString();
}

TEST_F(ProblemReportTest, FailureIsReportedAndTheTextKept)
{
    net::test::EximServer refusing;
    net::test::EximOptions options;
    options.refuseConnect = true;  // greeting 554
    const QString reason = refusing.start(options);
    ASSERT_TRUE(reason.isEmpty()) << reason.toStdString();
    TfNastavenia &settings = reportWindow(refusing.port());
    child<QPlainTextEdit>("mMessage").setPlainText("Text");
    m_boxes.answerBox(platform::kIdOk);
    settings.bitSendClick();
    EXPECT_TRUE(m_boxes.boxes().back().text.startsWith(services::MessageText(7)));
    EXPECT_EQ(m_boxes.boxes().back().flags, 16);
    EXPECT_EQ(child<QPlainTextEdit>("mMessage").toPlainText(), "Text");
}

// A refusal was reported as a connection problem only (UI text 7): the
// server's reply, which says why, was dropped. It stands beside text 7
// whenever the server answered, and only then.
TEST_F(ProblemReportTest, FailedDeliveryShowsTheServersReply)
{
    net::test::EximServer greetingRefused;
    net::test::EximOptions refuseConnect;
    refuseConnect.refuseConnect = true;
    ASSERT_TRUE(net::test::started(greetingRefused.start(refuseConnect)));
    const struct {
        const char *name;
        int port;
        const char *recipient;
        const char *reply;  // empty: no server answered
    } cases[] = {
        {"recipient refused", m_exim.port(), "refused@example.sk", "550 Administrative prohibition"},
        {"greeting refused", greetingRefused.port(), "bob@example.sk", "550 Administrative prohibition"},
        {"nobody listening", net::test::refusingLoopbackPort(), "bob@example.sk", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TfNastavenia &settings = window();
        settings.setReportAccount({"hlasenie@example.sk", c.recipient, QString("127.0.0.1:%1").arg(c.port),
                                   net::test::kUser, net::test::kPassword});
        child<QPlainTextEdit>("mMessage").setPlainText("Tlač zlyhá.");
        m_boxes.answerBox(platform::kIdOk);
        settings.bitSendClick();
        const QString expected =
            QString(c.reply).isEmpty()
                ? services::MessageText(7)
                : services::MessageText(7) + "\n\n" + services::FillPlaceholders(services::MessageText(640), {c.reply});
        EXPECT_EQ(m_boxes.boxes().back().text, expected);
        EXPECT_EQ(m_boxes.boxes().back().flags, 16);
        EXPECT_EQ(child<QPlainTextEdit>("mMessage").toPlainText(), "Tlač zlyhá.");
        m_main.reset();
    }
    EXPECT_TRUE(m_exim.mailbox("refused", 300).isEmpty());
}

// A paragraph typed without Enter went out as one line of 3,500 bytes,
// beyond the 998 that mail allows, and the server refused the report. It
// arrives broken between words into lines that fit, its words all there.
TEST_F(ProblemReportTest, LongParagraphArrivesInLinesThatFit)
{
    QStringList words;
    for (int i = 0; words.join(' ').size() < 3500; ++i)
        words.append(QString("slovo%1ťž").arg(i));
    const QString paragraph = words.join(' ');
    TfNastavenia &settings = reportWindow(m_exim.port());
    child<QLineEdit>("eName").setText("Eva");
    child<QPlainTextEdit>("mMessage").setPlainText("Úvod\n" + paragraph + "\nKoniec");
    m_boxes.answerBox(platform::kIdOk);
    settings.bitSendClick();
    ASSERT_EQ(m_boxes.boxes().back().text, services::MessageText(8)) << m_exim.mainLog().toStdString();

    const QByteArrayList mails = m_exim.mailbox("bob");
    ASSERT_EQ(mails.size(), 1);
    const QByteArray mail = mails.first();
    const QByteArray body = mail.mid(mail.indexOf("\n\n") + 2);
    const QByteArrayList lines = body.split('\n');
    for (const QByteArray &line : mail.split('\n'))
        EXPECT_LT(line.size(), 998);
    // The paragraph's lines rejoined with blanks give the paragraph back.
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.first(), "\xdavod");
    const qsizetype end = lines.indexOf("Koniec");
    ASSERT_GT(end, 2);
    EXPECT_GE(end - 1, 4);  // 3,500 bytes need at least four lines
    EXPECT_EQ(lines.mid(1, end - 1).join(' '), platform::encodeText(paragraph, "windows-1250"));
    EXPECT_EQ(lines.mid(end, 3), (QByteArrayList{"Koniec", "---", "Eva"}));
}

TEST_F(ProblemReportTest, LineBreakInEmailOrNameIsRefusedAndNothingSent)
{
    TfNastavenia &settings = reportWindow(m_exim.port());
    child<QLineEdit>("eEMail").setText("eva@example.sk\r\nBcc: mallory@example.sk");
    child<QPlainTextEdit>("mMessage").setPlainText("Text");
    m_boxes.answerBox(platform::kIdOk);
    settings.bitSendClick();
    EXPECT_EQ(m_boxes.boxes().back().flags, 16);
    EXPECT_EQ(child<QPlainTextEdit>("mMessage").toPlainText(), "Text");
    EXPECT_TRUE(m_exim.mailbox("bob", 300).isEmpty());
    EXPECT_TRUE(m_exim.mailbox("mallory", 300).isEmpty());

    // An empty message sends nothing and says nothing.
    child<QLineEdit>("eEMail").setText("eva@example.sk");
    child<QPlainTextEdit>("mMessage").clear();
    const std::size_t boxes = m_boxes.boxes().size();
    settings.bitSendClick();
    EXPECT_EQ(m_boxes.boxes().size(), boxes);
}

} // namespace

namespace {

// An interval of 0 or a non-number started a backup every second, and
// letters in number fields were dropped or stored as 0: such values are
// refused with a message naming the field, which takes the focus;
// nothing is saved.
TEST_F(TfNastaveniaTest, NumberFieldsRefuseNonNumbersAndIntervalsBelowOne)
{
    const struct {
        const char *field;
        const char *typed;
        const char *label;
        const char *bounds;
    } cases[] = {
        {"eBackupInterval", "0", "Interval zálohovania (minúty)", "1 do 99999"},
        {"eBackupInterval", "x", "Interval zálohovania (minúty)", "1 do 99999"},
        {"eBackupInterval", "-5", "Interval zálohovania (minúty)", "1 do 99999"},
        {"eNumberBackups", "10a", "Počet uchovávaných záloh", "0 do 999"},
        {"eSplatnost", "1e3", "Splatnosť (dni)", "0 do 9999"},
        {"eKurz", "abc", "Kurz", "0 do 1000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.typed);
        TfNastavenia &settings = window();
        child<QLineEdit>("eOpravnenie").setText("changed");
        child<QLineEdit>(c.field).setText(QString::fromUtf8(c.typed));
        const std::size_t before = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);
        settings.bitSaveClick();
        const auto boxes = m_boxes.boxes();
        ASSERT_EQ(boxes.size() - before, 1u);
        EXPECT_EQ(boxes.back().text,
                  QString::fromUtf8("Do poľa \"%1\" zadajte číslo od %2.").arg(QString::fromUtf8(c.label), c.bounds));
        EXPECT_EQ(boxes.back().flags, 48);
        EXPECT_NE(setting("Faktura", "Opravnenie"), "changed");
        EXPECT_NE(settings.result(), QDialog::Accepted);
        EXPECT_EQ(settings.focusWidget(), &child<QLineEdit>(c.field));
        m_main.reset();
    }
}

// The fields take only what a number may hold.
TEST_F(TfNastaveniaTest, NumberFieldsTakeOnlyNumbersWhenTyped)
{
    window();
    QLineEdit &interval = child<QLineEdit>("eBackupInterval");
    interval.clear();
    QTest::keyClicks(&interval, "1a5x");
    EXPECT_EQ(interval.text(), "15");
    QLineEdit &days = child<QLineEdit>("eSplatnost");
    days.clear();
    QTest::keyClicks(&days, "-1,4");
    EXPECT_EQ(days.text(), "14");
}

// Texts the bill prints in a box of their own: one the layout in use
// cannot show even in its smallest type is refused on its page, naming
// the field by its caption and the layout, saying how much of it fits
// up to its last whole word and selecting the rest; the same text may
// suit the other layout. One that fits is saved.
TEST_F(TfNastaveniaTest, TextsTooLongForTheLayoutInUseAreRefusedWhereTyped)
{
    const QString permit = QString::fromUtf8(
        "Zapísaná v Obchodnom registri Okresného súdu Bratislava I, oddiel Sro, vložka č. 12345/B. Živnostenské "
        "oprávnenie vydal Okresný úrad Senec, odbor živnostenského podnikania, č. ŽO-2015/01234.");
    const QString invoiceLine = QString::fromUtf8(
        "FAKTÚRUJEM VÁM ZA DODANÝ TOVAR A VYKONANÉ PRÁCE PODĽA ZMLUVY O DIELO Č. 2025/0456 ZO DŇA 31.12.2025 "
        "A PODĽA OBJEDNÁVKY Č. OBJ-25-0456 ZO DŇA 15.12.2025:");
    // The dot-matrix bill's two rows end inside "zapísaná".
    const QString registered = QString::fromUtf8(
        "Stolárstvo Šimon s.r.o., so sídlom Dlhá 7, 811 02 Bratislava, IČO 35123456, DIČ 2020123456, IČ DPH "
        "SK2020123456, je to spoločnosť zapísaná dňa 12.03.2005 v Obchodnom registri Okresného súdu Košice");
    const struct {
        const char *field, *name, *caption;
        bool dotMatrix;
        QString tooLong, fits;
    } cases[] = {
        {"eOpravnenie", "db_opravnenie", "Oprávnenie na podnikanie", true, permit,
         QString::fromUtf8("Zapísaná v Obchodnom registri Okresného súdu Bratislava I, oddiel Sro, vložka č. 12345/B")},
        {"eOpravnenie", "db_opravnenie", "Oprávnenie na podnikanie", true, registered, registered.left(60)},
        {"eOpravnenie", "db_opravnenie", "Oprávnenie na podnikanie", false, permit + QLatin1Char(' ') + permit,
         permit.left(150)},
        {"eFakturujemVam", "fakturujemvam", "Text vo faktúre (FAKTÚRUJEM VÁM:)", true, invoiceLine,
         QString::fromUtf8("FAKTÚRUJEM VÁM ZA DODANÝ TOVAR:")},
        {"eFakturujemVam", "fakturujemvam", "Text vo faktúre (FAKTÚRUJEM VÁM:)", false,
         invoiceLine + QLatin1Char(' ') + invoiceLine, invoiceLine},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.dotMatrix ? ", dot-matrix" : ", page"));
        // The layout the window is about to save counts, not the one
        // stored before.
        services::WriteSettingBool("Faktura", "DotMatrix", !c.dotMatrix);
        TfNastavenia &settings = window();
        QLineEdit &field = child<QLineEdit>(c.field);
        child<QTabWidget>("PgCtrlSettings").setCurrentIndex(0);
        child<QCheckBox>("chbDotMatrix").setChecked(c.dotMatrix);
        // The other field holds a text every layout shows.
        child<QLineEdit>("eOpravnenie").clear();
        child<QLineEdit>("eFakturujemVam").setText(QString::fromUtf8("FAKTÚRUJEM VÁM:"));
        field.setText(c.tooLong);
        const std::size_t before = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);
        settings.bitSaveClick();
        const auto boxes = m_boxes.boxes();
        ASSERT_EQ(boxes.size() - before, 1u);
        const QString shown = boxes.back().text;
        // The layout measured is named.
        const char *const named = c.dotMatrix ? "zostavou pre ihličkovú tlačiareň" : "stránkovou zostavou";
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Text v poli \"%1\" sa na faktúru tlačenú %2 nevojde celý "
                                                       "(počet riadkov na faktúre: ")
                                         .arg(QString::fromUtf8(c.caption), QString::fromUtf8(named))))
            << shown.toStdString();
        const QString tail = QString::fromUtf8(" z jeho %1 znakov. Skráťte ho, prosím.").arg(c.tooLong.size());
        ASSERT_TRUE(shown.endsWith(tail)) << shown.toStdString();
        EXPECT_EQ(boxes.back().flags, 48);
        EXPECT_NE(setting("Faktura", c.field + 1), c.tooLong);
        EXPECT_NE(settings.result(), QDialog::Accepted);
        EXPECT_TRUE(field.isVisibleTo(&settings));
        EXPECT_EQ(settings.focusWidget(), &field);
        // Selected from the first word that does not fit whole.
        const int fits = shown.left(shown.size() - tail.size()).section(QLatin1Char(' '), -1).toInt();
        EXPECT_GT(fits, 0);
        EXPECT_EQ(field.selectionStart(), fits);
        EXPECT_EQ(field.selectedText(), c.tooLong.mid(fits));
        const QString layout = app::BillLayoutFile(test::BillLayoutOf(c.dotMatrix));
        const auto prints = [&](const QString &start) {
            return test::FitOnPrintedBill(QString::fromLatin1(c.name), start, layout).whole;
        };
        EXPECT_EQ((test::WholeWordCut{fits, field.selectionStart()}), test::ExpectedWholeWordCut(c.tooLong, prints));

        field.setText(c.fits);
        settings.bitSaveClick();
        EXPECT_EQ(m_boxes.boxes().size() - before, 1u) << m_boxes.boxes().back().text.toStdString();
        EXPECT_EQ(setting("Faktura", c.field + 1), c.fits);
        m_main.reset();
    }
}

} // namespace

namespace {

// The bill layout as the warnings name it.
QString layoutName(bool dotMatrix)
{
    return QString::fromUtf8(dotMatrix ? "zostavou pre ihličkovú tlačiareň" : "stránkovou zostavou");
}

// A text as a warning quotes it: on one line, a long one cut with "...".
QString quoted(const QString &text)
{
    const QString plain = text.simplified();
    return plain.size() > 60 ? plain.left(57) + QStringLiteral("...") : plain;
}

// A text the warning on turning the layout names: its field's caption,
// its user (empty for the firm's) and the characters it may have.
struct TurnNamed {
    QString text, caption, user;
    int figure = 0;
};

// Where the warning says the text is kept: the firm, or the user by name.
QString keptBy(const TurnNamed &n)
{
    return n.user.isEmpty() ? QStringLiteral("firma") : QString::fromUtf8("užívateľ \"%1\"").arg(n.user);
}

// The warning that refuses the turn to the layout, naming the texts in
// their order and the users window by its title in the language loaded.
QString turnWarning(bool toDotMatrix, const QList<TurnNamed> &named)
{
    QStringList parts{QString::fromUtf8("Faktúry nemožno tlačiť %1, kým sa v okne \"%2\" neskrátia tieto texty firmy "
                                        "a jej užívateľov, ktoré tlačí každá faktúra a jej doklady:")
                          .arg(layoutName(toDotMatrix), services::MessageText(105))};
    if (named.size() > 1)
        parts << QString::fromUtf8("Viaceré texty sa nevojdú celé na doklady a zostavy, ktoré ich tlačia. Uvedené "
                                   "počty znakov platia spolu, keď skrátite všetky tieto texty.");
    for (const TurnNamed &n : named)
        parts << QString::fromUtf8("Text \"%1\" v poli \"%2\" (%3) môže mať najviac %4 z jeho %5 znakov.")
                     .arg(quoted(n.text), n.caption, keptBy(n), QString::number(n.figure),
                          QString::number(n.text.size()));
    return parts.join(QStringLiteral("\n\n"));
}

// The characters the warning lets the text have; -1 where it does not
// name the text so.
int toldFigure(const QString &warning, const TurnNamed &n)
{
    const QString head = QString::fromUtf8("Text \"%1\" v poli \"%2\" (%3) môže mať najviac ")
                             .arg(quoted(n.text), n.caption, keptBy(n));
    const QRegularExpressionMatch told =
        QRegularExpression(QRegularExpression::escape(head)
                           + QString::fromUtf8("(\\d+) z jeho %1 znakov\\.").arg(n.text.size()))
            .match(warning);
    return told.hasMatch() ? told.captured(1).toInt() : -1;
}

// The firm's and a user's texts the turn measures, by the names the
// documents' measure knows them, each with where it is stored.
const struct StoredColumn {
    const char *column, *table, *stored, *caption;
} kStoredColumns[] = {
    {"firma_nazov", "firma", "nazov", "Názov"},
    {"firma_ulica", "firma", "ulica", "Ulica"},
    {"firma_psc", "firma", "psc", "PSČ"},
    {"firma_mesto", "firma", "mesto", "Mesto"},
    {"firma_stat", "firma", "stat", "Štát"},
    {"firma_ico", "firma", "ico", "IČO"},
    {"firma_dic", "firma", "dic", "DIČ"},
    {"firma_icdph", "firma", "icdph", "IČ DPH"},
    {"uzivatel", "uzivatelia", "uzivatel", "Meno"},
    {"telefon", "uzivatelia", "telefon", "Telefón / mobil"},
    {"fax", "uzivatelia", "fax", "Fax"},
    {"email", "uzivatelia", "email", "E-mail"},
    {"uzivatel_textpodpis", "uzivatelia", "text_podpis", "Text v podpise"},
};

const StoredColumn &storedColumn(const QString &column)
{
    for (const StoredColumn &c : kStoredColumns)
        if (column == QLatin1String(c.column))
            return c;
    throw std::runtime_error("no column " + column.toStdString());
}

QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The texts of the live user of that name and of the user's firm, as
// stored.
app::HeldTexts storedTexts(const QString &user)
{
    QStringList items;
    for (const StoredColumn &c : kStoredColumns)
        items << QLatin1String(c.table) + QLatin1Char('.') + QLatin1String(c.stored);
    const auto table = db::DbConnection->GetTable(
        QStringLiteral("SELECT ") + items.join(QStringLiteral(", "))
        + QStringLiteral(" FROM uzivatelia INNER JOIN firma ON (firma.id = uzivatelia.id_firma) WHERE "
                         "(uzivatelia.uzivatel = %1) AND (uzivatelia.existuje = 1)")
              .arg(sqlText(user)));
    app::HeldTexts texts;
    if (!table->IsEof())
        for (int i = 0; i < int(std::size(kStoredColumns)); ++i)
            texts.insert(QLatin1String(kStoredColumns[i].column), table->FieldAsString(i));
    return texts;
}

// Stores the text of the live user of that name, or of the user's firm.
void storeText(const QString &user, const QString &column, const QString &text)
{
    const StoredColumn &c = storedColumn(column);
    const QString live = QStringLiteral("(uzivatel = %1) AND (existuje = 1)").arg(sqlText(user));
    db::DbConnection->ExecSql(
        QLatin1String(c.table) == QLatin1String("firma")
            ? QStringLiteral("UPDATE firma SET %1 = %2 WHERE id = (SELECT id_firma FROM uzivatelia WHERE %3)")
                  .arg(QLatin1String(c.stored), sqlText(text), live)
            : QStringLiteral("UPDATE uzivatelia SET %1 = %2 WHERE %3").arg(QLatin1String(c.stored), sqlText(text), live));
}

// Whether every document the bill layout goes with prints the record
// with the column's text given whole.
bool printsWhole(app::HeldTexts record, const QString &column, const QString &text, app::BillLayout billLayout)
{
    record.insert(column, text);
    return app::HeldTextCuts(record, {column}, billLayout).isEmpty();
}

// The figure the users window takes for the column's text with that
// bill layout in use: up to the last whole word with which every
// document prints the record whole.
int figureTaken(const app::HeldTexts &record, const QString &column, app::BillLayout billLayout)
{
    return test::ExpectedWholeWordCut(record.value(column), [&](const QString &start) {
               return printsWhole(record, column, start, billLayout);
           }).told;
}

// Turning the dot-matrix bill on checks the texts of the firm every bill
// prints, as it checks the trade-permit line: a street of three rows of
// its half page is refused, named by its caption with the figure the
// users window takes, and nothing is saved; the street of 45 characters
// its two rows hold is taken.
TEST_F(TfNastaveniaTest, TurningTheDotMatrixBillOnChecksTheFirmsTexts)
{
    const QString premises = QString::fromUtf8(
        "Nábrežie armádneho generála L. Svobodu 123/56, areál bývalých kasární, budova C, 2. poschodie");
    const QString street = QString::fromUtf8("Nábrežie armádneho generála L. Svobodu 123/56");
    withDatabase({addUser("Eva Adminová", "eva", "", 1)});
    const struct {
        QString street;
        bool refused;
    } cases[] = {{premises, true}, {street, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.street.toStdString());
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        TfNastavenia &settings = window();
        ASSERT_TRUE(db::DbOpen || db::OpenDatabase());
        db::SetCurrentUser("eva");
        ASSERT_FALSE(db::CurrentUserId().isEmpty());
        storeText(QString::fromUtf8("Eva Adminová"), QStringLiteral("firma_ulica"), c.street);
        child<QLineEdit>("eOpravnenie").clear();
        child<QCheckBox>("chbDotMatrix").setChecked(true);
        const std::size_t before = m_boxes.boxes().size();
        if (c.refused)
            m_boxes.answerBox(platform::kIdOk);
        settings.bitSaveClick();
        const auto boxes = m_boxes.boxes();
        if (!c.refused) {
            EXPECT_EQ(boxes.size(), before) << boxes.back().text.toStdString();
            EXPECT_EQ(setting("Faktura", "DotMatrix"), "1");
            m_main.reset();
            continue;
        }
        ASSERT_EQ(boxes.size() - before, 1u);
        EXPECT_EQ(boxes.back().flags, 48);
        const int figure = figureTaken(storedTexts(QString::fromUtf8("Eva Adminová")), QStringLiteral("firma_ulica"),
                                       app::BillLayout::DotMatrix);
        EXPECT_GT(figure, 0);
        EXPECT_LT(figure, premises.size());
        EXPECT_EQ(boxes.back().text, turnWarning(true, {{premises, QStringLiteral("Ulica"), QString(), figure}}));
        EXPECT_EQ(setting("Faktura", "DotMatrix"), "0");
        EXPECT_NE(settings.result(), QDialog::Accepted);
        EXPECT_EQ(settings.focusWidget(), &child<QCheckBox>("chbDotMatrix"));
        m_main.reset();
    }
}

// Turning the dot-matrix setting on or off checks every text of the firm
// and of its user that the bills print (street, phone, fax, e-mail,
// signature text) against the layout it turns to and the documents
// printed with it: the turn is refused by one warning that names every
// text one of them cannot show, the firm's first, by caption and whose
// it is, each with the figure the users window takes; the check box
// takes the focus and nothing is saved.
TEST_F(TfNastaveniaTest, TurningTheDotMatrixSettingChecksTheFirmsAndTheUsersTextsAgainstItsLayout)
{
    // Two rows of the dot-matrix bill hold it, the page bill's street box not.
    const char *const street71 = "Priemyselný park Východ, areál bývalých Východoslovenských železiarní 5";
    const char *const street100 =
        "Priemyselný park Východ, areál bývalých Východoslovenských železiarní, hala 12B, 2. poschodie vpravo";
    // Wider than the dot-matrix bill's cells of the user's texts.
    const char *const email43 = "fakturacia.banska-bystrica@podlahy-kovac.sk";
    const char *const email80 = "fakturacia.strediska.banska-bystrica.juh.hala-12b@podlahy-a-parkety-kovac-sro.sk";
    const char *const phone45 = "+421 905 123 456, +421 2 4445 6677 (ústredňa)";
    const char *const fax42 = "+421 2 4445 6678, +421 2 4445 6679 (sklad)";
    const char *const signature55 = "Ing. Eva Adminová, PhD., konateľka a výkonná riaditeľka";
    struct Text {
        const char *column, *value;
    };
    const struct {
        std::vector<Text> texts;
        bool toDotMatrix;
        std::vector<const char *> named;  // the columns the warning names, in its order; none: taken
    } cases[] = {
        {{{"firma_ulica", street71}}, false, {"firma_ulica"}},
        {{{"firma_ulica", street71}}, true, {}},
        {{{"firma_ulica", street100}}, true, {"firma_ulica"}},
        {{{"firma_ulica", street100}}, false, {"firma_ulica"}},
        {{{"email", email43}}, true, {"email"}},
        {{{"email", email43}}, false, {}},
        {{{"email", email43}, {"firma_ulica", street71}}, true, {"email"}},
        {{{"telefon", phone45}}, true, {"telefon"}},
        {{{"fax", fax42}}, true, {"fax"}},
        {{{"uzivatel_textpodpis", signature55}}, true, {"uzivatel_textpodpis"}},
        {{{"email", email80}}, false, {"email"}},
        // The firm's first, then the user's in the order of the window.
        {{{"uzivatel_textpodpis", signature55}, {"email", email43}, {"firma_ulica", street100}, {"telefon", phone45}},
         true,
         {"firma_ulica", "telefon", "email", "uzivatel_textpodpis"}},
    };
    const QString eva = QString::fromUtf8("Eva Adminová");
    withDatabase({addUser(eva, "eva", "", 1)});
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.texts.front().value) + (c.toDotMatrix ? ", on" : ", off"));
        services::WriteSettingBool("Faktura", "DotMatrix", !c.toDotMatrix);
        TfNastavenia &settings = window();
        ASSERT_TRUE(db::DbOpen || db::OpenDatabase());
        db::SetCurrentUser("eva");
        ASSERT_FALSE(db::CurrentUserId().isEmpty());
        storeText(eva, QStringLiteral("firma_ulica"), QStringLiteral("Dlhá 7"));
        for (const char *column : {"email", "telefon", "fax", "uzivatel_textpodpis"})
            storeText(eva, QLatin1String(column), QString());
        for (const Text &t : c.texts)
            storeText(eva, QLatin1String(t.column), QString::fromUtf8(t.value));
        child<QLineEdit>("eOpravnenie").clear();
        child<QCheckBox>("chbDotMatrix").setChecked(c.toDotMatrix);
        const std::size_t before = m_boxes.boxes().size();
        if (!c.named.empty())
            m_boxes.answerBox(platform::kIdOk);
        settings.bitSaveClick();
        const auto boxes = m_boxes.boxes();
        if (c.named.empty()) {
            EXPECT_EQ(boxes.size(), before) << boxes.back().text.toStdString();
            EXPECT_EQ(setting("Faktura", "DotMatrix"), c.toDotMatrix ? "1" : "0");
            m_main.reset();
            continue;
        }
        if (boxes.size() - before != 1u) {
            ADD_FAILURE() << "not refused";  // each case tells its own
            m_main.reset();
            continue;
        }
        EXPECT_EQ(boxes.back().flags, 48);
        const app::HeldTexts stored = storedTexts(eva);
        QList<TurnNamed> named;
        for (const char *column : c.named) {
            const StoredColumn &sc = storedColumn(QLatin1String(column));
            const QString user = QLatin1String(sc.table) == QLatin1String("firma") ? QString() : eva;
            named.append({stored.value(QLatin1String(column)), QString::fromUtf8(sc.caption), user,
                          figureTaken(stored, QLatin1String(column), test::BillLayoutOf(c.toDotMatrix))});
            EXPECT_LT(named.last().figure, named.last().text.size()) << column;
        }
        EXPECT_EQ(boxes.back().text, turnWarning(c.toDotMatrix, named));
        EXPECT_EQ(setting("Faktura", "DotMatrix"), c.toDotMatrix ? "0" : "1");
        EXPECT_NE(settings.result(), QDialog::Accepted);
        EXPECT_EQ(settings.focusWidget(), &child<QCheckBox>("chbDotMatrix"));
        m_main.reset();
    }
}

// The warning on turning the layout sends the user to the users window,
// which holds the firm's and the users' texts to every document printed
// with the layout in use. Where another document prints less of a text
// than the layout turned to, stored before (a firm's name the bill list
// cuts, a user's name the receipts cut and no bill prints), that
// document's figure is told, the one the window takes; so too where the
// bill prints the least (a PSČ of 53 beside the town). Shortened to it,
// the turn goes through.
TEST_F(TfNastaveniaTest, TurningTheLayoutTellsTheFigureTheUsersWindowTakes)
{
    const QString maria = QString::fromUtf8("Mária Kováčová");
    const QString postcode = QString::fromUtf8("017 01 Považská Bystrica 1, P.O.BOX 123, pobočka Lány");
    ASSERT_EQ(postcode.size(), 53);
    const QString firmName = QString::fromUtf8(
        "Stavebná a obchodná spoločnosť Považie, s.r.o., Nové Mesto nad Váhom, prevádzka Trenčín, sklad Piešťany "
        "a ďalšie pobočky na Slovensku aj v Čechách a na Morave");
    const QString userName = QString::fromUtf8("Ing. arch. Mária Kováčová-Hrnčiarová, PhD., vedúca strediska Trenčín");
    const struct {
        const char *column, *caption;  // Mária's name or a text of her firm
        QString text;
        bool toDotMatrix;
        const char *billsBox;  // the bill's box of the text alone; null: it shares one
    } cases[] = {
        {"firma_psc", "PSČ", postcode, false, nullptr},
        {"firma_psc", "PSČ", postcode, true, nullptr},
        {"firma_nazov", "Názov", firmName, true, "db_firma_nazov"},
        {"uzivatel", "Meno", userName, false, "db_uzivatel"},
        {"uzivatel", "Meno", userName, true, "db_uzivatel"},
    };
    withDatabase({addUser(QString::fromUtf8("Eva Adminová"), "eva", "", 1), addUser(maria, "maria", "", 0)});
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + (c.toDotMatrix ? " to the dot-matrix bill" : " to the page bill"));
        const app::BillLayout turnedTo = test::BillLayoutOf(c.toDotMatrix);
        services::WriteSettingBool("Faktura", "DotMatrix", !c.toDotMatrix);
        TfNastavenia &settings = window();
        ASSERT_TRUE(db::DbOpen || db::OpenDatabase());
        db::SetCurrentUser("eva");
        // Every other text short.
        db::DbConnection->ExecSql(QString::fromUtf8("UPDATE firma SET nazov = 'Stolárstvo Šimon s.r.o.', psc = '017 01', "
                                                    "mesto = 'Považská Bystrica'"));
        db::DbConnection->ExecSql(QStringLiteral("UPDATE uzivatelia SET uzivatel = %1 WHERE username = 'maria'")
                                      .arg(sqlText(maria)));
        storeText(maria, QLatin1String(c.column), c.text);
        // Renamed, Mária goes by the name stored.
        const QString owner = QLatin1String(c.column) == QLatin1String("uzivatel") ? c.text : maria;
        child<QLineEdit>("eOpravnenie").clear();
        child<QCheckBox>("chbDotMatrix").setChecked(c.toDotMatrix);
        const std::size_t before = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);
        settings.bitSaveClick();
        ASSERT_EQ(m_boxes.boxes().size() - before, 1u);
        const QString shown = m_boxes.boxes().back().text;
        const bool users = QLatin1String(storedColumn(QLatin1String(c.column)).table) == QLatin1String("uzivatelia");
        const int figure = toldFigure(shown, {c.text, QString::fromUtf8(c.caption), users ? owner : QString(), 0});
        ASSERT_GT(figure, 0) << shown.toStdString();
        const app::HeldTexts stored = storedTexts(owner);
        const QList<app::HeldCut> held = app::HeldTextCuts(stored, {QLatin1String(c.column)}, turnedTo);
        ASSERT_EQ(held.size(), 1);
        EXPECT_EQ(figure, held.first().characters) << shown.toStdString();
        if (c.billsBox) {
            // What the bill turned to prints of it, or all where it has no box.
            const int billsOwn = test::ExpectedWholeWordCut(c.text, [&](const QString &start) {
                                     return test::FitOnPrintedBill(QLatin1String(c.billsBox), start, app::BillLayoutFile(turnedTo)).whole;
                                 }).told;
            EXPECT_LT(figure, billsOwn);
        }
        EXPECT_TRUE(printsWhole(stored, QLatin1String(c.column), c.text.left(figure), turnedTo)) << figure;

        // Shortened to it, the turn goes through.
        storeText(owner, QLatin1String(c.column), c.text.left(figure));
        settings.bitSaveClick();
        EXPECT_EQ(m_boxes.boxes().size() - before, 1u) << m_boxes.boxes().back().text.toStdString();
        EXPECT_EQ(setting("Faktura", "DotMatrix"), c.toDotMatrix ? "1" : "0");
        EXPECT_EQ(settings.result(), QDialog::Accepted);
        m_main.reset();
    }
}

// --- turning with the users window beside: a firm of several users

class FirmUsersTurnTest : public TfNastaveniaTest {
protected:
    // The program started with "Eva Adminová", the administrator, logged in.
    void start()
    {
        addAdmin();
        ASSERT_EQ(createMain().StartupSequenceRun(), app::StartupSequence::Outcome::Started);
        ASSERT_EQ(db::CurrentUserLogin(), "eva");
        sql("DELETE FROM uzivatelia WHERE username = 'demo'");
    }
    static void sql(const QString &statement) { db::DbConnection->ExecSql(statement); }
    // The settings window as it opens, with the dot-matrix layout ticked
    // or not, saved: the message boxes the save showed.
    std::vector<test::ScriptedMessageBoxes::Call> turn(bool toDotMatrix, int answers)
    {
        TfNastavenia &settings = *m_main->findChild<TfNastavenia *>();
        settings.NacitajNastavenia();
        settings.setResult(0);
        child<QCheckBox>("chbDotMatrix").setChecked(toDotMatrix);
        for (int i = 0; i < answers; ++i)
            m_boxes.answerBox(platform::kIdOk);
        const std::size_t before = m_boxes.boxes().size();
        settings.bitSaveClick();
        const auto boxes = m_boxes.boxes();
        return {boxes.begin() + std::ptrdiff_t(before), boxes.end()};
    }
    bool turnAccepted() const { return m_main->findChild<TfNastavenia *>()->result() == QDialog::Accepted; }
    // The users window with the user loaded as a click in its list loads
    // it.
    app::TfUzivatelia &usersWindowWith(const QString &user)
    {
        m_main->menuItem("menuSpravaUzivatelov")->trigger();
        auto *window = m_main->findChild<app::TfUzivatelia *>("fUzivatelia");
        if (!window)
            throw std::runtime_error("users window not open");
        const auto found = window->lbUzivatelia->findItems(user, Qt::MatchExactly);
        if (found.size() != 1)
            throw std::runtime_error("no user " + user.toStdString());
        window->lbUzivatelia->setCurrentItem(found.first());
        emit window->lbUzivatelia->itemClicked(found.first());
        if (window->eMeno->text() != user)
            throw std::runtime_error("user not loaded");
        return *window;
    }
    static QLineEdit &fieldOf(app::TfUzivatelia &w, const QString &column)
    {
        const std::pair<const char *, QLineEdit *> fields[] = {
            {"firma_nazov", w.eNazov}, {"firma_ulica", w.eUlica}, {"firma_psc", w.ePSC},  {"firma_mesto", w.eMesto},
            {"firma_stat", w.eStat},   {"firma_ico", w.eICO},     {"firma_dic", w.eDIC},  {"firma_icdph", w.eICDPH},
            {"uzivatel", w.eMeno},     {"telefon", w.eMobil},     {"fax", w.eFax},       {"email", w.eMail},
            {"uzivatel_textpodpis", w.ePodpisText},
        };
        for (const auto &[name, field] : fields)
            if (column == QLatin1String(name))
                return *field;
        throw std::runtime_error("no field for " + column.toStdString());
    }
    // Loads the user in the users window, types the texts by their
    // columns and saves, answering the two questions on an existing user:
    // the save must be taken at once, the user reported changed and the
    // texts stored.
    void saveInUsersWindow(const QString &user, const QList<std::pair<QString, QString>> &typed)
    {
        app::TfUzivatelia &w = usersWindowWith(user);
        for (const auto &[column, text] : typed)
            fieldOf(w, column).setText(text);
        m_boxes.answerBox(platform::kIdYes);  // 111
        m_boxes.answerBox(platform::kIdYes);  // 113
        m_boxes.answerBox(platform::kIdOk);
        const std::size_t before = m_boxes.boxes().size();
        w.bitAddUser->click();
        const auto boxes = m_boxes.boxes();
        ASSERT_EQ(boxes.size() - before, 3u) << boxes.back().text.toStdString();
        EXPECT_EQ(boxes[before].text, services::MessageText(111));
        EXPECT_EQ(boxes[before + 1].text, services::MessageText(113));
        EXPECT_EQ(boxes.back().text,
                  QString::fromUtf8("Užívateľ \"%1\" bol úspešne zmenený. Nastavte, prosím, tomuto užívateľovi práva.")
                      .arg(user));
        const app::HeldTexts stored = storedTexts(user);
        for (const auto &[column, text] : typed)
            EXPECT_EQ(stored.value(column), text) << column.toStdString();
    }
};

// Texts of a firm of three users that the page layout and the documents
// printed with it show whole, the dot-matrix bill not: the firm's town,
// the e-mail and signature text of Mária and the phone of Jozef, neither
// of them logged in. With the page layout in use the users window takes
// them. The turn to the dot-matrix layout names each with its user and a
// figure, the firm's first, then the users' by the order they were
// added; typed in the users window at exactly those figures, while the
// page layout is still in use, each is saved at once, and the turn goes
// through.
TEST_F(FirmUsersTurnTest, TurningToTheDotMatrixLayoutNamesEveryUsersTextsAndTakesThemShortenedToTheirFigures)
{
    start();
    const QString eva = QString::fromUtf8("Eva Adminová");
    const QString maria = QString::fromUtf8("Mária Kováčová");
    const QString jozef = QString::fromUtf8("Jozef Novák");
    sql(addUser(maria, "maria", "", 0));
    sql(addUser(jozef, "jozef", "", 0));
    services::WriteSettingBool("Faktura", "DotMatrix", false);
    // Those with a caption the warning names, in its order; the others
    // every layout shows whole.
    const struct {
        QString user;  // who types it; the firm's are typed with the administrator
        const char *column, *caption;
        bool firms;
        QString text;
    } texts[] = {
        {eva, "firma_psc", nullptr, true, QStringLiteral("915 01")},
        {eva, "firma_mesto", "Mesto", true, QString::fromUtf8("Nové Mesto nad Váhom - mestská časť Mnešice")},
        {maria, "email", "E-mail", false, QString::fromUtf8("fakturacia@stavebna-povazie-novemesto.sk")},
        {maria, "uzivatel_textpodpis", "Text v podpise", false,
         QString::fromUtf8("Ing. Mária Kováčiková, konateľka spoločnosti")},
        {jozef, "email", nullptr, false, QStringLiteral("jozef@povazie.sk")},
        {jozef, "telefon", "Telefón / mobil", false, QString::fromUtf8("+421 905 123 456, +421 2 4445 6677 (ústredňa)")},
    };
    const auto typedBy = [&texts](const QString &user, const std::function<QString(int)> &text) {
        QList<std::pair<QString, QString>> typed;
        for (int i = 0; i < int(std::size(texts)); ++i)
            if (texts[i].user == user)
                typed.append({QLatin1String(texts[i].column), text(i)});
        return typed;
    };
    for (const QString &user : {eva, maria, jozef}) {
        SCOPED_TRACE(user.toStdString());
        saveInUsersWindow(user, typedBy(user, [&texts](int i) { return texts[i].text; }));
    }

    QList<TurnNamed> named;
    for (const auto &t : texts) {
        if (!t.caption)
            continue;
        SCOPED_TRACE(t.column);
        const app::HeldTexts stored = storedTexts(t.user);
        const QString column = QLatin1String(t.column);
        ASSERT_TRUE(printsWhole(stored, column, t.text, app::BillLayout::Page));
        ASSERT_FALSE(printsWhole(stored, column, t.text, app::BillLayout::DotMatrix));
        named.append({t.text, QString::fromUtf8(t.caption), t.firms ? QString() : t.user,
                      figureTaken(stored, column, app::BillLayout::DotMatrix)});
    }

    const auto refused = turn(true, 1);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.front().flags, 48);
    EXPECT_EQ(refused.front().text, turnWarning(true, named));
    EXPECT_TRUE(refused.front().text.contains(QString::fromUtf8("v okne \"Správa užívateľov\"")));
    EXPECT_EQ(setting("Faktura", "DotMatrix"), "0");
    EXPECT_FALSE(turnAccepted());

    // Each named text typed in the users window at the figure told.
    QHash<int, int> figures;
    for (int i = 0, n = 0; i < int(std::size(texts)); ++i) {
        if (!texts[i].caption)
            continue;
        figures.insert(i, toldFigure(refused.front().text, named.at(n++)));
        ASSERT_GT(figures.value(i), 0) << texts[i].column;
        ASSERT_LT(figures.value(i), texts[i].text.size()) << texts[i].column;
    }
    for (const QString &user : {eva, maria, jozef}) {
        SCOPED_TRACE(user.toStdString());
        saveInUsersWindow(user, typedBy(user, [&texts, &figures](int i) {
                              return texts[i].text.left(figures.value(i, int(texts[i].text.size())));
                          }));
    }

    const auto turned = turn(true, 0);
    EXPECT_TRUE(turned.empty()) << turned.back().text.toStdString();
    EXPECT_EQ(setting("Faktura", "DotMatrix"), "1");
    EXPECT_TRUE(turnAccepted());
}

// Only the texts of the firm and of its live users stop the turn: a
// customer's, or those of a user deleted after issuing bills, that the
// dot-matrix bill cannot show do not.
TEST_F(FirmUsersTurnTest, TextsOfCustomersAndDeletedUsersDoNotStopTheTurn)
{
    start();
    const QString town = QString::fromUtf8("Bratislava - mestská časť Petržalka");
    const QString email = QString::fromUtf8("fakturacia@stavebna-povazie-novemesto.sk");
    const struct {
        const char *name;
        QString row;            // the record added
        app::HeldTexts record;  // its texts as the bill prints them
        const char *cut;        // the one the dot-matrix bill cannot show
    } cases[] = {
        {"a customer's town",
         QString::fromUtf8("INSERT INTO odberatelia (nazov, ico, ulica, psc, mesto, platcadph, zahranicny, "
                           "fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, jehlavna_cudziamena, "
                           "existuje) VALUES ('Mestské lesy', '12345678', 'Hlavná 5', '851 01', %1, 1, 0, 0, 0, 0, 0, 1)")
             .arg(sqlText(town)),
         {{"odberatel_psc", QStringLiteral("851 01")}, {"odberatel_mesto", town}},
         "odberatel_mesto"},
        {"a deleted user's e-mail",
         QString::fromUtf8("INSERT INTO uzivatelia (uzivatel, username, password, email, admin, id_firma, existuje) "
                           "VALUES ('Mária Kováčová', 'maria', '', %1, 0, (SELECT id_firma FROM uzivatelia WHERE "
                           "username = 'eva'), 0)")
             .arg(sqlText(email)),
         {{"email", email}},
         "email"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString column = QLatin1String(c.cut);
        ASSERT_FALSE(printsWhole(c.record, column, c.record.value(column), app::BillLayout::DotMatrix));
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        sql(c.row);
        ASSERT_EQ(db::CurrentUserLogin(), "eva");
        const auto boxes = turn(true, 0);
        EXPECT_TRUE(boxes.empty()) << boxes.back().text.toStdString();
        EXPECT_EQ(setting("Faktura", "DotMatrix"), "1");
        EXPECT_TRUE(turnAccepted());
        sql("DELETE FROM odberatelia");
        sql("DELETE FROM uzivatelia WHERE existuje = 0");
    }
}

} // namespace
