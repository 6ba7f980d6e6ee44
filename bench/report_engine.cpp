// The page-building engine on a generated list report: 50 rows of 8
// memos a page. Prepares 1,000 pages and reports pages per second and the
// process's peak memory; then 10,000 pages with the file cache on, whose
// peak must stay within the bound printed with it; and the end-to-end
// time of preparing 1,000 and 10,000 pages and exporting them to PDF,
// with the cost per page of each step and how much longer the ten times
// larger report takes (10x is linear), each size in fresh processes
// started alike.
#include "report/engine/trpengine.h"
#include "report/engine/trppreviewpages.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpband.h"
#include "report/model/trpdataset.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <map>
#include <memory>
#include <sys/resource.h>

using namespace bralvo;
using namespace bralvo::report;
using platform::Variant;

namespace {

constexpr int kRowsPerPage = 50;
constexpr int kMemosPerRow = 8;
// The file-cache run may use at most this much memory (MiB).
constexpr double kFileCacheBoundMiB = 256;

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct ListReport {
    std::unique_ptr<TrpUserDataSet> dataSet;
    std::unique_ptr<TrpReport> report;

    ListReport(int pages, bool fileCache)
    {
        dataSet = std::make_unique<TrpUserDataSet>(nullptr);
        TrpUserDataSet *ds = dataSet.get();
        ds->setName(QStringLiteral("Rows"));
        ds->SetUserName(QStringLiteral("Rows"));
        ds->SetRangeEnd(reCount);
        ds->SetRangeEndCount(pages * kRowsPerPage);
        ds->OnGetValue = [ds](const QString &field, Variant &v) {
            v = Variant(field + QString::number(ds->RecNo()));
        };
        report = std::make_unique<TrpReport>(nullptr);
        report->EngineOptions()->SetNewSilentMode(simSilent);
        report->EngineOptions()->SetUseFileCache(fileCache);
        report->EngineOptions()->SetMaxMemSize(10);
        report->DataSets()->Add(ds);
        auto *page = new TrpReportPage(report.get());
        page->setName(QStringLiteral("Page1"));
        auto *band = new TrpMasterData(page);
        band->setName(QStringLiteral("Row"));
        band->SetBounds(0, 0, 794, 22.4); // 50 rows fill an A4 page of 1122.5
        band->SetDataSet(ds);
        for (int i = 0; i < kMemosPerRow; ++i) {
            auto *m = new TrpMemoView(band);
            m->setName(QStringLiteral("Cell%1").arg(i));
            m->SetBounds(i * 99, 0, 95, 18);
            m->SetText(QStringLiteral("[Rows.\"F%1\"]").arg(i));
        }
    }
};

void prepare(benchmark::State &state, int pages, bool fileCache)
{
    for (auto _ : state) {
        ListReport list(pages, fileCache);
        QElapsedTimer timer;
        timer.start();
        const bool ok = list.report->PrepareReport();
        const double seconds = timer.nsecsElapsed() / 1e9;
        const int made = list.report->PreparedPages()->GetCount();
        if (!ok || made != pages) {
            state.SkipWithError("the report did not prepare all pages");
            return;
        }
        state.counters["pages_per_second"] = made / seconds;
        state.counters["peak_MiB"] = peakMiB();
        std::printf("%d pages%s: %.2f s, %.0f pages/s, peak %.0f MiB%s\n", made, fileCache ? " (file cache)" : "", seconds,
                    made / seconds, peakMiB(),
                    fileCache ? (peakMiB() <= kFileCacheBoundMiB ? " (within the bound of 256 MiB)"
                                                                 : " (ABOVE the bound of 256 MiB)")
                              : "");
    }
}

struct EndToEnd {
    double prepareSeconds = 0;
    double exportSeconds = 0;
    long long bytes = 0;
    double total() const { return prepareSeconds + exportSeconds; }
};

// Prepares the list report and exports it to a PDF file, as a user's
// "prepare, then save as PDF" does; false when either step failed.
bool prepareAndExportPdf(int pages, EndToEnd &figures)
{
    QTemporaryDir dir;
    ListReport list(pages, false);
    TrpPDFExport filter;
    filter.SetShowDialog(false);
    filter.SetShowProgress(false);
    filter.SetFileName(dir.filePath(QStringLiteral("list.pdf")));
    QElapsedTimer timer;
    timer.start();
    const bool prepared = list.report->PrepareReport();
    figures.prepareSeconds = timer.nsecsElapsed() / 1e9;
    const bool exported = prepared && list.report->PreparedPages()->Export(&filter);
    figures.exportSeconds = timer.nsecsElapsed() / 1e9 - figures.prepareSeconds;
    if (!exported) {
        std::fprintf(stderr, "%d pages: %s\n", pages, qPrintable(list.report->ErrorList().text()));
        return false;
    }
    figures.bytes = QFileInfo(filter.FileName()).size();
    return true;
}

// The child's side of a fresh-process run: one line of figures.
int endToEndChild(int pages)
{
    EndToEnd figures;
    if (!prepareAndExportPdf(pages, figures))
        return 1;
    std::printf("%.6f %.6f %lld\n", figures.prepareSeconds, figures.exportSeconds, figures.bytes);
    return 0;
}

bool runEndToEndChild(const char *self, int pages, EndToEnd &figures)
{
    const std::string command = std::string("'") + self + "' --end-to-end " + std::to_string(pages);
    FILE *child = popen(command.c_str(), "r");
    if (!child)
        return false;
    const int read = std::fscanf(child, "%lf %lf %lld", &figures.prepareSeconds, &figures.exportSeconds, &figures.bytes);
    return pclose(child) == 0 && read == 3;
}

EndToEnd median(std::vector<EndToEnd> runs)
{
    std::sort(runs.begin(), runs.end(), [](const EndToEnd &a, const EndToEnd &b) { return a.total() < b.total(); });
    return runs[runs.size() / 2];
}

// A virtual machine's host may take back memory a process freed, some
// seconds later; touching it again then costs a fault in the host too,
// many times a plain one. A child started at once would find the previous
// child's memory still backed: the 1,000-page run, which follows the
// 10,000-page one, would pay for its memory a fraction of what the
// larger run pays for its own. Each child waits this long first, so
// both start alike. (Measured on such a host: a 1,000-page run right
// after a 10,000-page one spent 0.05-0.16 s in the kernel, 0.37-0.58 s
// after a pause.)
constexpr auto kMemorySettles = std::chrono::seconds(10);

// Prepare + PDF of 1,000 and 10,000 pages, each run in a fresh process:
// in this one the smaller report would reuse the heap the runs before it
// left behind while the larger one faults in new memory, which blurs the
// growth. The sizes take turns, so a slow spell of a shared machine
// reaches both; each size's figure is the median of its runs.
void printEndToEnd(const char *self)
{
    constexpr int kRounds = 5;
    constexpr int kSizes[] = {1000, 10000};
    std::map<int, std::vector<EndToEnd>> runs;
    for (int r = 0; r < kRounds; ++r) {
        for (int pages : kSizes) {
            EndToEnd figures;
            std::this_thread::sleep_for(kMemorySettles);
            if (!runEndToEndChild(self, pages, figures)) {
                std::printf("\n%d pages: the child process failed\n", pages);
                return;
            }
            std::printf("%d pages prepared and exported to PDF: %.2f s (prepare %.2f s, export %.2f s), %lld bytes\n",
                        pages, figures.total(), figures.prepareSeconds, figures.exportSeconds, figures.bytes);
            runs[pages].push_back(figures);
        }
    }
    std::printf("\nmedian of %d fresh processes a size\n%8s %10s %10s %14s %14s\n", kRounds, "pages", "prepare s",
                "export s", "prepare ms/pg", "export ms/pg");
    for (int pages : kSizes) {
        const EndToEnd t = median(runs[pages]);
        std::printf("%8d %10.2f %10.2f %14.3f %14.3f\n", pages, t.prepareSeconds, t.exportSeconds,
                    1000 * t.prepareSeconds / pages, 1000 * t.exportSeconds / pages);
    }
    const EndToEnd a = median(runs[1000]), b = median(runs[10000]);
    std::printf("10,000 / 1,000 pages: prepare %.2fx, export %.2fx, prepare + PDF %.2fx (10x is linear)\n",
                b.prepareSeconds / a.prepareSeconds, b.exportSeconds / a.exportSeconds, b.total() / a.total());
}

} // namespace

// The file-cache run goes first, so the process's peak is its own.
BENCHMARK_CAPTURE(prepare, pages10000_filecache, 10000, true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(prepare, pages1000, 1000, false)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installReportEngine();
    installPreviewPages();
    if (argc == 3 && std::strcmp(argv[1], "--end-to-end") == 0)
        return endToEndChild(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printEndToEnd(argv[0]);
    benchmark::Shutdown();
    return 0;
}
