// Whether the desktop opened a page, a file or a help topic is told by
// the desktop opener's exit status, on a real display (run under
// xvfb-run with QT_QPA_PLATFORM=xcb, where Qt's own opening only starts
// xdg-open and reports success). The opener is a script of the test's
// own first on PATH: exit 0 opened; 3 "no tool for it" and 4 "the action
// failed" opened nothing, and the user is told (a web-page button, "Po
// exporte otvoriť") or shown the page in the program's help window.
#include "pdfpages.h"
#include "stubengine.h"
#include "testreport.h"

#include "platform/messageboxseam.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpband.h"
#include "services/globals.h"
#include "services/shellopen.h"
#include "services/windowhelpers.h"
#include "tests/support/fakedesktopopener.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <gtest/gtest.h>

using namespace bralvo;
using namespace bralvo::report;
using namespace bralvo::report::testing;

namespace {

struct Case {
    int status;
    bool told;
};
constexpr Case kCases[] = {{0, false}, {3, true}, {4, true}};

class DesktopOpening : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    static QWidget *helpWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("fNapoveda") && w->isVisible())
                return w;
        return nullptr;
    }

    test::ProgramFolders folders;
};

TEST_F(DesktopOpening, WebPageButtonTellsWhenNoBrowserOpenedThePage)
{
    const QString page = QStringLiteral("https://www.iso.org/iso-4217-currency-codes.html");
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.status);
        test::FakeDesktopOpener opener(c.status);
        test::ScriptedMessageBoxes boxes;
        if (c.told)
            boxes.answerBox(platform::kIdOk);
        QLabel link(QStringLiteral("(ISO 4217)"));
        link.setToolTip(page);
        services::OpenControlLink(link);
        EXPECT_EQ(opener.opened(), QStringList{page});
        ASSERT_EQ(boxes.boxes().size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(boxes.boxes()[0].text,
                      QString::fromUtf8("Na počítači sa nenašiel webový prehliadač, ktorý by stránku otvoril. "
                                        "Otvorte ju v prehliadači sami:\n") + page);
            EXPECT_EQ(boxes.boxes()[0].flags, 64);
        }
    }
}

TEST_F(DesktopOpening, HelpTopicTheBrowserCannotOpenShowsInTheHelpWindow)
{
    ASSERT_TRUE(QDir().mkpath(services::ProgramDir + QStringLiteral("help")));
    const QString path = services::HelpTopicPath(QStringLiteral("vystavovanie_faktur"));
    QFile topic(path);
    ASSERT_TRUE(topic.open(QIODevice::WriteOnly));
    topic.write("<html><head><title>Vystavovanie faktúr</title></head><body>Pomoc</body></html>");
    topic.close();
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.status);
        test::FakeDesktopOpener opener(c.status);
        services::ShowHelpTopic(QStringLiteral("vystavovanie_faktur"));
        EXPECT_EQ(opener.opened(), QStringList{path});
        QWidget *help = helpWindow();
        EXPECT_EQ(help != nullptr, c.told);
        if (help)
            help->close();
        QApplication::processEvents();
    }
}

// "Po exporte otvoriť" with no PDF viewer behind the opener.
TEST_F(DesktopOpening, ExportedFileNoViewerOpenedIsNamed)
{
    const TrpReportMachinery saved = reportMachinery();
    TrpReportMachinery machinery;
    machinery.createPreviewPages = [](TrpReport &r) { return std::make_unique<StubPreviewPages>(&r); };
    setReportMachinery(machinery);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.status);
        test::FakeDesktopOpener opener(c.status);
        test::ScriptedMessageBoxes boxes;
        std::unique_ptr<TrpReport> report = quietReport();
        auto &pages = *static_cast<StubPreviewPages *>(report->PreparedPages());
        auto page = a4Page();
        memoOn(*new TrpMasterData(page.get()), QStringLiteral("Strana 1"), 20, 0, 300, 20);
        pages.pages.push_back(std::move(page));
        TrpPDFExport filter;
        filter.SetShowDialog(false);
        filter.SetShowProgress(false);
        filter.SetFileName(QDir(folders.path()).filePath(QStringLiteral("faktúra %1.pdf").arg(c.status)));
        filter.SetOpenAfterExport(true);
        if (c.told)
            boxes.answerBox(platform::kIdOk);
        ASSERT_TRUE(pages.Export(&filter));
        EXPECT_EQ(opener.opened(), QStringList{filter.FileName()});
        ASSERT_EQ(boxes.boxes().size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(boxes.boxes()[0].text,
                      QString::fromUtf8("Na počítači sa nenašiel program, ktorý by súbor otvoril. Súbor je "
                                        "uložený tu:\n") + filter.FileName());
            EXPECT_EQ(boxes.boxes()[0].flags, 64);
        }
    }
    setReportMachinery(saved);
}

} // namespace
