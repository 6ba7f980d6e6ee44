// The update check against index files served on 127.0.0.1, with the
// message boxes answered by script, and the report after an update.
#include "platform/regionalsettings.h"
#include "services/download.h"
#include "services/globals.h"
#include "services/messages.h"
#include "services/uitexts.h"
#include "services/updatecheck.h"
#include "tests/services/httptestserver.h"
#include "tests/support/qstringprint.h"
#include "tests/support/filecontent.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bralvo::services;
using bralvo::test::fileContent;
using bralvo::test::writeFileContent;
using bralvo::platform::kIdNo;
using bralvo::platform::kIdOk;
using bralvo::platform::kIdYes;
using bralvo::test::HttpTestServer;
using bralvo::test::ScriptedMessageBoxes;

namespace {

// The page offered once a newer version is found; the yes case expects openAddress to receive
// exactly this text.
const QString kWebPage = QStringLiteral("https://www.example.sk/bralvo/");

// A notes file: line 2 the label, 3 the date, 5 the installer, 6.. notes.
QByteArray notes(const QByteArray &label, const QByteArray &date)
{
    return "x\r\n" + label + "\r\n" + date + "\r\n\r\nhttps://www.example.sk/setup-" + label
           + ".exe\r\n- change of " + label + "\r\n\r\n- fix of " + label + "\r\n";
}

// Each test gets a local HTTP server, an empty temporary work folder, Slovak regional settings and
// scripted message boxes. Members are built in the order listed and destroyed in reverse.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // UpdateBusy is global, and CheckWhileBusyDoesNothing leaves it true. It is cleared before
        // and after every test, because a run that starts with it set does nothing.
        UpdateBusy = false;
        QString error;
        ASSERT_TRUE(m_server.start(&error)) << error.toStdString();
        ASSERT_TRUE(m_work.isValid());
    }
    void TearDown() override { UpdateBusy = false; }

    // With no name this is the folder itself with a trailing slash, the form setup passes as
    // workFolder.
    QString work(const QString &name = QString()) const { return m_work.path() + u'/' + name; }

    // Settings for running version 1.02 against the local server. The lambdas capture this:
    // isConnected reads m_connected at each call, and openAddress records the address instead of
    // opening it and always reports success.
    UpdateCheckSetup setup(bool interactive)
    {
        UpdateCheckSetup s;
        s.interactive = interactive;
        s.workFolder = work();
        s.currentVersion = QStringLiteral("1.02");
        s.title = QStringLiteral("Bralvo");
        s.downloadName = QStringLiteral("bralvo");
        s.downloadRoot = m_server.baseUrl();
        s.webPage = kWebPage;
        s.isConnected = [this] { return m_connected; };
        s.openAddress = [this](const QString &address) {
            m_opened << address;
            return true;
        };
        return s;
    }
    // A new UpdateCheck is built for each run, so runs share only the server files, the work
    // folder, the boxes and UpdateBusy.
    void run(bool interactive) { UpdateCheck(setup(interactive)).run(); }

    // main.inst lists these stems and versions.
    void publish(const QByteArray &mainIndex) { m_server.writeFile(QStringLiteral("bralvo/main.inst"), mainIndex); }
    // Notes for a stem live at bralvo/<stem>.inst and all carry the same release date, so every
    // block of the question box shows the same date line.
    void publishNotes(const QString &stem, const QByteArray &label)
    {
        m_server.writeFile(QStringLiteral("bralvo/") + stem + QStringLiteral(".inst"), notes(label, "1.1.2026"));
    }
    // The maker's Windows updater, still on the server.
    void publishUpdater()
    {
        // Published only so tests can show it is never requested; no run may fetch the updater
        // index or program.
        m_server.writeFile(QStringLiteral("tamrexupd/txindex.inst"), "[general]\nversion=2.5\nnumber=7\n");
        m_server.writeFile(QStringLiteral("tamrexupd/TamrexUPD7.exe"), "MZ updater");
    }
    // One newer version 1.03 (stem v103) beside the running 1.02.
    void publishOneNewer()
    {
        // The running 1.02 is listed, so exactly one version, 1.03, is newer, and its notes are on
        // the server.
        publish("[general]\nv101=1.01\nv102=1.02\nv103=1.03\n");
        publishNotes(QStringLiteral("v103"), "1.03");
        publishUpdater();
    }
    // The check's files left in the work folder, sorted by name. Most runs must leave none, and an
    // up-to-date check leaves main.inst alone.
    QStringList leftovers() const
    {
        return QDir(work()).entryList({QStringLiteral("*.inst"), QStringLiteral("updating.temp")}, QDir::Files,
                                      QDir::Name);
    }

    bralvo::test::ProgramFolders m_folders;
    bralvo::platform::ScopedRegionalSettings m_regional{bralvo::platform::RegionalSettings::slovak()};
    HttpTestServer m_server;
    QTemporaryDir m_work;
    // Each shown box lands in calls() with its text, flags and caption; answerBox sets what a box
    // returns.
    ScriptedMessageBoxes m_boxes;
    bool m_connected = true;
    QStringList m_opened;
};

const QString kRetryLater = QStringLiteral(" Prosím operáciu opakujte neskôr.");

} // namespace

// With the running version newest, a background check says nothing and an interactive one shows
// one information box under the setup's title. Neither fetches more than main.inst.
TEST_F(UpdateCheckTest, RunningVersionEqualToNewestSaysSoOnlyWhenInteractive)
{
    publish("[general]\nv101=1.01\nv102=1.02\n");
    run(false);
    EXPECT_TRUE(m_boxes.calls().empty());
    EXPECT_FALSE(UpdateBusy);
    m_boxes.answerBox(kIdOk);
    run(true);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].text,
              QStringLiteral("Žiadne nové verzie programu \"Bralvo\" nie sú k dispozícii. Vaša verzia je aktuálna."));
    EXPECT_EQ(m_boxes.calls()[0].flags, kMbInformation);
    EXPECT_EQ(m_boxes.calls()[0].caption, QStringLiteral("Bralvo"));
    // main.inst stays until the next check; nothing else is fetched.
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("main.inst")});
    EXPECT_EQ(m_server.requestCount(QStringLiteral("txindex")), 0);
    EXPECT_FALSE(UpdateBusy);
}

// The newest listed version, 1.01, is below the running 1.02. The box shows both in "[v x]" form,
// asks the user to write to the contact address and points to ProgramWebAddress rather than the
// setup's webPage; its lines break on a lone \r.
TEST_F(UpdateCheckTest, PublishedVersionBelowRunningOneIsReported)
{
    publish("[general]\nv100=1.00\nv101=1.01\n");
    m_boxes.answerBox(kIdOk);
    run(true);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].text,
              QStringLiteral("Máte novšiu verziu programu \"Bralvo\" ako je oficiálne uvedené na stránke.\r"
                             "Aktuálna verzia uvedená na stránke je \"[v 1.01]\" a vaša verzia je \"[v 1.02]\" . "
                             "Prosím informujte sa u nás cez e-mail (\"")
                  + ContactEmailAddress()
                  + QStringLiteral("\"), či nebola novšia verzia kôli chybám dočasne stiahnutá z ponuky.\r"
                                   "Odporúča sa stiahnuť verziu uvedenú na stránke ( ")
                  + ProgramWebAddress + QStringLiteral(" )."));
    EXPECT_EQ(m_boxes.calls()[0].flags, kMbInformation);
}

// Each faulty index, or a missing one, gives no box in a background run and one box in an
// interactive run. A failed download gets a plain information box, and any other fault a numbered
// error box from UnexpectedErrorText. In "empty newest" only the last key lacks a version, yet the
// whole index is refused; no case leaves a file behind.
TEST_F(UpdateCheckTest, BrokenIndexesAreReportedOnlyWhenInteractiveAndCleanedUp)
{
    struct Case {
        const char *name;
        const char *mainIndex;    // nullptr: not on the server
        int flags;
        QString text;             // the whole text, or the detail of a numbered box
        const char *code;         // "" for a plain box
    };
    const Case cases[] = {
        {"no main.inst", nullptr, kMbInformation,
         QStringLiteral("Nepodarilo sa stiahnuť informácie z internetu (\"main.inst\"). Operáciu prosím opakujte "
                        "neskôr."),
         ""},
        {"no [general]", "[other]\na=1\n", kMbError,
         QStringLiteral("Chyba po načítaní súboru \"main.inst\".") + kRetryLater, "#00001"},
        {"no keys", "[general]\n", kMbError,
         QStringLiteral("Niektoré informácie v súbore \"main.inst\" sú chybné.") + kRetryLater, "#00004"},
        {"empty newest", "[general]\nv101=1.01\nv109=\n", kMbError,
         QStringLiteral("Niektoré informácie v súbore \"main.inst\" sú chybné.") + kRetryLater, "#00004"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // main.inst from the previous case is removed first, so the nullptr case really has no
        // file on the server.
        m_server.removeFile(QStringLiteral("bralvo/main.inst"));
        if (c.mainIndex)
            publish(c.mainIndex);
        // The boxes are shared by all cases, so counts are taken relative to those already shown.
        const size_t before = m_boxes.calls().size();
        run(false);
        EXPECT_EQ(m_boxes.calls().size(), before);
        m_boxes.answerBox(kIdOk);
        run(true);
        ASSERT_EQ(m_boxes.calls().size(), before + 1);
        const auto &box = m_boxes.calls().back();
        EXPECT_EQ(box.flags, c.flags);
        // A non-empty code marks a numbered box, whose whole text wraps the detail.
        EXPECT_EQ(box.text, *c.code ? UnexpectedErrorText(QString::fromUtf8(c.code), c.text) : c.text);
        EXPECT_TRUE(leftovers().isEmpty());
        EXPECT_FALSE(UpdateBusy);
    }
}

// Without a connection no request is made at all, and only an interactive run warns.
TEST_F(UpdateCheckTest, NoConnectionWarnsWhenInteractive)
{
    m_connected = false;
    run(false);
    EXPECT_TRUE(m_boxes.calls().empty());
    m_boxes.answerBox(kIdOk);
    run(true);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].text,
              QStringLiteral("Pre zistenie novej verzie programu \"Bralvo\" musíte byť pripojený na internet!\r"
                             "Pripojte sa na internet a pokus opakujte."));
    EXPECT_EQ(m_boxes.calls()[0].flags, kMbWarning);
    EXPECT_EQ(m_server.requestCount(QStringLiteral("/")), 0);
    EXPECT_FALSE(UpdateBusy);
}

// Seven versions are newer than 1.02, but only the newest four, 1.09 down to 1.06, appear in the
// question, newest first, and even a background run asks it. Each block is the label in brackets,
// the date line, a dashed rule and the notes, with three line breaks between blocks. The notes of
// 1.05 are never fetched, and answering no opens nothing.
TEST_F(UpdateCheckTest, SevenNewerVersionsShowNotesOfNewestFour)
{
    // The running 1.02 comes first; the loop adds keys v103 to v109 with versions 1.03 to 1.09 and
    // publishes notes for each.
    QByteArray index = "[general]\nv102=1.02\n";
    for (int v = 3; v <= 9; ++v) {
        const QByteArray label = "1.0" + QByteArray::number(v);
        index += "v10" + QByteArray::number(v) + "=" + label + "\n";
        publishNotes(QStringLiteral("v10%1").arg(v), label);
    }
    publish(index);
    m_boxes.answerBox(kIdNo);  // the page not now
    run(false);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    const auto &question = m_boxes.calls()[0];
    EXPECT_EQ(question.flags, kMbInformationYesNo);
    const QString expected =
        QStringLiteral("Vyšla nová verzia programu \"Bralvo\". Nová verzia je \"[v 1.09]\" a vaša verzia je "
                       "\"[v 1.02]\".")
        + QStringLiteral("\r\n\r\n\r\n[1.09]\r\n(dátum vydania: 1.1.2026)\r\n-----\r\n- change of 1.09\r\n- fix of 1.09")
        + QStringLiteral("\r\n\r\n\r\n[1.08]\r\n(dátum vydania: 1.1.2026)\r\n-----\r\n- change of 1.08\r\n- fix of 1.08")
        + QStringLiteral("\r\n\r\n\r\n[1.07]\r\n(dátum vydania: 1.1.2026)\r\n-----\r\n- change of 1.07\r\n- fix of 1.07")
        + QStringLiteral("\r\n\r\n\r\n[1.06]\r\n(dátum vydania: 1.1.2026)\r\n-----\r\n- change of 1.06\r\n- fix of 1.06")
        + QStringLiteral("\r\n\r\n\r\nNovú verziu programu nájdete na stránke https://www.example.sk/bralvo/. "
                         "Prajete si stránku otvoriť?");
    EXPECT_EQ(question.text, expected);
    EXPECT_EQ(m_server.requestCount(QStringLiteral("v105.inst")), 0);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_FALSE(UpdateBusy);
}

// The maker's installer and updater are Windows programs: a newer version
// offers its web page, and nothing but the index and notes is fetched.
TEST_F(UpdateCheckTest, NewerVersionOffersOnlyItsWebPage)
{
    // Yes hands kWebPage to openAddress, and no opens nothing. A file: address as page turns the
    // question into an information box answered with Ok. In every case the box does not speak of
    // installing or name the updater, nothing of the installer or updater is requested or written,
    // and the work folder is left empty.
    struct Case {
        const char *name;
        QString page;
        int answer;
        int flags;
        QStringList opened;
    };
    const Case cases[] = {
        {"yes opens the page", kWebPage, kIdYes, kMbInformationYesNo, {kWebPage}},
        {"no leaves it", kWebPage, kIdNo, kMbInformationYesNo, {}},
        {"no web page: only where to get it", QStringLiteral("file:///etc/passwd"), kIdOk, kMbInformation, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        publishOneNewer();
        m_opened.clear();
        UpdateCheckSetup s = setup(true);
        s.webPage = c.page;
        const std::size_t before = m_boxes.calls().size();
        m_boxes.answerBox(c.answer);
        UpdateCheck(s).run();
        ASSERT_EQ(m_boxes.calls().size(), before + 1);
        const auto &box = m_boxes.calls().back();
        EXPECT_EQ(box.flags, c.flags);
        EXPECT_FALSE(box.text.contains(QStringLiteral("nainštalovať"))) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QStringLiteral("TamrexUPD"))) << box.text.toStdString();
        EXPECT_EQ(m_opened, c.opened);
        EXPECT_EQ(m_server.requestCount(QStringLiteral("tamrexupd")), 0);
        EXPECT_EQ(m_server.requestCount(QStringLiteral("setup-")), 0);
        EXPECT_FALSE(QFile::exists(work(QStringLiteral("Data/TamrexUPD.exe"))));
        EXPECT_FALSE(QFile::exists(work(QStringLiteral("inst.inst"))));
        EXPECT_TRUE(leftovers().isEmpty());
        EXPECT_FALSE(UpdateBusy);
    }
}

// Running 1.02 is older than every listed version. An interactive run shows error #00003 naming
// the running version, and a background run shows nothing.
TEST_F(UpdateCheckTest, RunningVersionOlderThanEveryListedOneIsError3WhenInteractive)
{
    publish("[general]\nv103=1.03\nv104=1.04\n");
    publishUpdater();
    run(false);
    EXPECT_TRUE(m_boxes.calls().empty());
    m_boxes.answerBox(kIdOk);
    run(true);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].text,
              UnexpectedErrorText(QStringLiteral("#00003"),
                                  QStringLiteral("Nepodarilo sa vyhľadať informácie o verzii programu, ktorú je "
                                                 "potrebné stiahnuť. Update nemôže pokračovať. Vašu verziu nám "
                                                 "oznámte cez e-mail (\"")
                                      + ContactEmailAddress()
                                      + QStringLiteral("\"). Vaša verzia je \"[v 1.02]\".")));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(UpdateCheckTest, CountNewerVersionsWalksBackFromTheNewest)
{
    publish("[general]\nv100=1.00\nv101=1.01\nv102=1.02\nv103=1.03\nv104=1.04\n");
    UpdateCheck check(setup(true));
    // The check is handed only the keys, so main.inst is fetched into the work folder first to
    // supply their versions.
    ASSERT_TRUE(FetchUrlQuietly(m_server.baseUrl() + QStringLiteral("bralvo/main.inst"), work(QStringLiteral("main.inst"))));
    const QStringList keys{QStringLiteral("v100"), QStringLiteral("v101"), QStringLiteral("v102"),
                           QStringLiteral("v103"), QStringLiteral("v104")};
    struct Case {
        const char *current;
        int count;
    };
    for (const Case &c : {Case{"1.02", 2}, Case{"1.035", 1}, Case{"1.04", 0}, Case{"1.01 (build 5)", 3},
                          Case{"0.5", 0}}) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(check.CountNewerVersions(keys, QString::fromUtf8(c.current)), c.count);
    }
}

// A key holding ../ would put its notes file outside the work folder. The check refuses the whole
// index as faulty with #00004, writes nothing outside the folder and never requests the file the
// key names.
TEST_F(UpdateCheckTest, NotesKeyEscapingWorkFolderIsRefused)
{
    publish("[general]\nv101=1.01\nzz/../../../evil=1.09\n");
    m_server.writeFile(QStringLiteral("evil.inst"), notes("1.09", "d"));
    publishUpdater();
    m_boxes.answerBox(kIdOk);
    run(true);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].text,
              UnexpectedErrorText(QStringLiteral("#00004"), QStringLiteral("Niektoré informácie v súbore "
                                                                           "\"main.inst\" sú chybné.")
                                                                + kRetryLater));
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("../evil.inst"))));
    EXPECT_EQ(m_server.requestCount(QStringLiteral("evil")), 0);
}

// An old main.inst in the work folder is not taken for the download when the server has none. The
// box reports the failed download of main.inst, and the old copy is removed.
TEST_F(UpdateCheckTest, StaleIndexCopyIsNotTakenForADownload)
{
    writeFileContent(work(QStringLiteral("main.inst")), "[general]\nv103=1.03\n");
    m_boxes.answerBox(kIdOk);
    run(true);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_TRUE(m_boxes.calls()[0].text.contains(QStringLiteral("(\"main.inst\")")));
    EXPECT_TRUE(leftovers().isEmpty());
}

// With UpdateBusy already set, the check shows nothing, makes no request and leaves the flag as it
// found it.
TEST_F(UpdateCheckTest, CheckWhileBusyDoesNothing)
{
    publishOneNewer();
    UpdateBusy = true;
    run(true);
    EXPECT_TRUE(m_boxes.calls().empty());
    EXPECT_EQ(m_server.requestCount(QStringLiteral("/")), 0);
    EXPECT_TRUE(UpdateBusy);
}

// The notes of 1.03 are missing while those of 1.04 are on the server. One error box names the
// missing file, and the work folder keeps none of the check's files.
TEST_F(UpdateCheckTest, MissingNotesFileIsAnErrorBoxWhenInteractive)
{
    publish("[general]\nv102=1.02\nv103=1.03\nv104=1.04\n");
    publishNotes(QStringLiteral("v104"), "1.04");
    publishUpdater();
    m_boxes.answerBox(kIdOk);
    run(true);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].text,
              QStringLiteral("Nepodarilo sa stiahnuť súbor s informáciami pre niektorú verziu (v103.inst)."));
    EXPECT_EQ(m_boxes.calls()[0].flags, kMbError);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_FALSE(UpdateBusy);
}

// --- after an update -------------------------------------------------------

TEST(AfterUpdate, ReportsWhetherTheExpectedVersionRuns)
{
    // updating.temp holds the version the update was meant to bring, and AfterUpdateIn compares it
    // with the running one. A trailing newline, a comma for the dot and "Build" in capitals still
    // match. Another build, "1.0139", an empty version or a three-part one report failure. Each
    // case has its own folder and boxes, and the file is removed every time.
    struct Case {
        const char *expected;
        int flags;
        QString text;
    };
    const QString failed = QStringLiteral("Aktualizácia bola neúspešná!\rV prípade problémov nás prosím kontaktujte "
                                          "cez e-mail (\"")
                           + ContactEmailAddress() + QStringLiteral("\").");
    const Case cases[] = {
        {"1.01 (build 39)\n", kMbInformation, QStringLiteral("Aktualizácia prebehla úspešne.")},
        {"1,01 (Build 39)", kMbInformation, QStringLiteral("Aktualizácia prebehla úspešne.")},
        {"1.01 (build 40)\n", kMbWarning, failed},
        {"1.0139\n", kMbWarning, failed},  // another version, not build 39 of 1.01
        {"", kMbWarning, failed},
        {"1.2.3", kMbWarning, failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        QTemporaryDir folder;
        writeFileContent(folder.filePath(QStringLiteral("updating.temp")), c.expected);
        ScriptedMessageBoxes boxes;
        boxes.answerBox(kIdOk);
        AfterUpdateIn(folder.path() + u'/', QStringLiteral("1.01 (build 39)"), QStringLiteral("Cap"));
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].flags, c.flags);
        EXPECT_EQ(boxes.calls()[0].text, c.text);
        EXPECT_EQ(boxes.calls()[0].caption, QStringLiteral("Cap"));
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("updating.temp"))));
        EXPECT_FALSE(UpdateBusy);
    }
}

// A TempUpd folder is removed only when empty, and without updating.temp no box is shown at all.
TEST(AfterUpdate, RemovesOnlyAnEmptyWorkingFolderAndSaysNothingWithoutHandOver)
{
    QTemporaryDir folder;
    ScriptedMessageBoxes boxes;
    QDir().mkpath(folder.filePath(QStringLiteral("TempUpd")));
    AfterUpdateIn(folder.path() + u'/', QStringLiteral("1.01"), QStringLiteral("Cap"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("TempUpd"))));
    writeFileContent(folder.filePath(QStringLiteral("TempUpd/left.bin")), "x");
    AfterUpdateIn(folder.path() + u'/', QStringLiteral("1.01"), QStringLiteral("Cap"));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("TempUpd/left.bin"))));
    EXPECT_TRUE(boxes.calls().empty());
}

namespace {

// Versions were read as one number ("1.01 (build 39)" as 1.0139), so build
// 10 was older than build 1 and build 4 was offered over build 39.
TEST_F(UpdateCheckTest, BuildNumbersCompareAsNumbers)
{
    publish("[general]\nv0=1.00\nv1=1.01 (build 1)\nv2=1.01 (build 4)\nv3=1.01 (build 39)\n");
    UpdateCheck check(setup(true));
    ASSERT_TRUE(FetchUrlQuietly(m_server.baseUrl() + QStringLiteral("bralvo/main.inst"), work(QStringLiteral("main.inst"))));
    const QStringList keys{QStringLiteral("v0"), QStringLiteral("v1"), QStringLiteral("v2"), QStringLiteral("v3")};
    struct Case {
        const char *current;
        int count;
    };
    // Builds compare as whole numbers. From build 10 only build 39 is newer, and from Build 3,
    // capitals accepted, builds 4 and 39 are. From build 40 or 1.02 none is.
    for (const Case &c : {Case{"1.01 (build 10)", 1}, Case{"1.01 (build 39)", 0}, Case{"1.01 (Build 3)", 2},
                          Case{"1.01 (build 40)", 0}, Case{"1.02", 0}}) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(check.CountNewerVersions(keys, QString::fromUtf8(c.current)), c.count);
    }
}

} // namespace
