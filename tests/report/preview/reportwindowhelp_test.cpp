// F1 in the report windows opens the help page as the program's windows
// do: through the desktop's opener, and on a desktop with nothing to open
// a page with in the program's own help window, never nowhere.
#include "teststore.h"

#include "platform/folders.h"
#include "platform/widgets/helpwindow.h"
#include "report/model/trpoptions.h"
#include "report/preview/trppagesettingsform.h"
#include "report/preview/trppreview.h"
#include "report/preview/trppreviewform.h"
#include "report/preview/trpsearchdialog.h"
#include "tests/support/fakedesktopopener.h"
#include "tests/support/nodesktopopener.h"
#include "tests/support/qstringprint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace bralvo;
using namespace bralvo::report;
using bralvo::report::testing::StoreReport;

namespace {

// The library's help page of windows without a topic of their own, in the
// program folder's "help/" while the object lives.
class HelpIndex {
public:
    HelpIndex() : m_folder(platform::programFolder() + QStringLiteral("help"))
    {
        m_madeFolder = QDir().mkpath(m_folder) && !QFile::exists(path());
        QFile page(path());
        m_written = page.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                    page.write("<html><head><title>Náhľad</title></head><body>Pomoc</body></html>") > 0;
    }
    ~HelpIndex()
    {
        if (m_written)
            QFile::remove(path());
        if (m_madeFolder)
            QDir().rmdir(m_folder);
    }
    QString path() const { return m_folder + QStringLiteral("/index.htm"); }
    bool written() const { return m_written; }

private:
    QString m_folder;
    bool m_madeFolder = false;
    bool m_written = false;
};

platform::HelpWindow *shownHelpWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<platform::HelpWindow *>(w); help && help->isVisible())
            return help;
    }
    return nullptr;
}

// One test: the page lives in the one help folder of the test program.
TEST(ReportWindowHelp, F1OpensThePageThroughTheOpenerOrInTheProgramsHelpWindow)
{
    const HelpIndex index;
    ASSERT_TRUE(index.written()) << index.path().toStdString();
    QTemporaryDir dir;
    StoreReport r;
    r.report->SetIniFile(dir.filePath(QStringLiteral("preview.ini")));
    r.store->addPages(1);
    r.report->PreviewOptions()->SetMaximized(false);
    TrpPreviewForm preview(r.report.get());
    preview.PreviewControl()->SetReport(r.report.get(), r.store);
    preview.Init();
    TrpSearchDialog search;
    TrpPageSettingsForm pageSettings;
    struct Case {
        const char *what;
        QWidget *window;
    };
    const Case cases[] = {{"preview", &preview}, {"search", &search}, {"page settings", &pageSettings}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window));
        {
            const test::FakeDesktopOpener opener(0);
            QTest::keyClick(c.window, Qt::Key_F1);
            EXPECT_EQ(opener.opened(), QStringList{index.path()});
            EXPECT_EQ(shownHelpWindow(), nullptr);
        }
        {
            const test::NoDesktopOpener noOpener;
            QTest::keyClick(c.window, Qt::Key_F1);
            platform::HelpWindow *help = shownHelpWindow();
            ASSERT_NE(help, nullptr);
            EXPECT_EQ(help->tbHelp->source().toLocalFile(), index.path());
            help->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        c.window->hide();
    }
}

} // namespace
