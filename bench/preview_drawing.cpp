// The preview's page drawing against a bare QPainter text loop on the
// same text, in one process: drawing one text-heavy page at 100 % (the
// preview draws through the report library's text layout) and scrolling
// through 100 such pages in the main page area of a shown preview (each
// page drawn once; the bare loop draws each page's text into a view-sized
// image). The scroll runs twice: over a test store that lays its text out
// directly, and over the real prepared pages, whose memos are rebuilt
// from the stored report for every page as the preview pays for them.
// The two sides of a scroll take turns, a few passes each. After the runs a
// table gives the time ratio (preview / bare QPainter) per workload.
#include "report/preview/trppreview.h"
#include "tests/report/preview/realstorereport.h"
#include "tests/report/preview/textpagestore.h"

#include "timesreporter.h"
#include "turns.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <vector>

using namespace bralvo::report;
using bralvo::report::testing::invoiceLines;
using bralvo::report::testing::RealStoreReport;
using bralvo::report::testing::TextReport;

namespace {

constexpr int kLines = 60;
constexpr int kPages = 100;

// The same lines with plain QPainter calls, one drawText per line.
void bareDraw(QPainter &p, const QStringList &lines)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(Qt::black);
    const int step = QFontMetrics(font).height() + 2;
    int y = 40 + QFontMetrics(font).ascent();
    for (const QString &line : lines) {
        p.drawText(40, y, line);
        y += step;
    }
}

struct PreviewSetup {
    TextReport r;
    TrpPreview preview;
    explicit PreviewSetup(int pages)
    {
        for (int i = 1; i <= pages; ++i)
            r.store->addTextPage(invoiceLines(i, kLines));
        preview.resize(900, 700);
        preview.show();
        QCoreApplication::processEvents();
        preview.SetReport(r.report.get(), r.store);
        preview.Init();
    }
};

void previewDrawPage(benchmark::State &state)
{
    PreviewSetup s(1);
    TrpPreviewWorkspace &area = *s.preview.Workspace();
    for (auto _ : state) {
        area.SetPreparedPages(s.r.store); // forgets the drawn page
        benchmark::DoNotOptimize(area.PageImage(0));
    }
}

void bareDrawPage(benchmark::State &state)
{
    const QStringList lines = invoiceLines(1, kLines);
    for (auto _ : state) {
        QImage image(794, 1123, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        bareDraw(p, lines);
        p.end();
        benchmark::DoNotOptimize(image);
    }
}

// One pass of the bare loop over the pages' text into a view-sized image.
void bareScrollPass(const std::vector<QStringList> &pages, QImage &view)
{
    for (const QStringList &lines : pages) {
        view.fill(Qt::gray);
        QPainter p(&view);
        bareDraw(p, lines);
    }
}

// Shows every page of the preview once, from page 1.
void scrollThrough(TrpPreview &preview)
{
    for (int page = 1; page <= kPages; ++page) {
        preview.GoToPage(page);
        preview.Workspace()->viewport()->repaint();
    }
}

struct ScrollTimes {
    double preview = -1;
    double bare = -1;
};

// The two sides take turns, a few passes each a round, and each side's
// time is the median of its rounds' time per pass: a slow spell of a
// shared machine reaches both sides alike instead of one side's window,
// while a side's passes within a round still run on its own warm caches.
ScrollTimes scrollInTurns(const std::function<void()> &previewPass, const std::function<void()> &barePass)
{
    constexpr int kPassesPerTurn = 3;
    const auto turnOf = [](const std::function<void()> &pass) {
        return [&pass] {
            for (int i = 0; i < kPassesPerTurn; ++i)
                pass();
        };
    };
    previewPass(); // warms fonts and caches on both sides
    barePass();
    const TurnMedians t = medianMillisecondsInTurns(7, turnOf(previewPass), turnOf(barePass));
    return {t.first / kPassesPerTurn, t.second / kPassesPerTurn};
}

std::vector<QStringList> scrollPages()
{
    std::vector<QStringList> pages;
    for (int i = 1; i <= kPages; ++i)
        pages.push_back(invoiceLines(i, kLines));
    return pages;
}

// Over the test store, which lays its text out directly.
ScrollTimes scroll100()
{
    PreviewSetup s(kPages);
    const std::vector<QStringList> pages = scrollPages();
    QImage view(886, 686, QImage::Format_ARGB32_Premultiplied);
    const ScrollTimes times = scrollInTurns(
        [&] {
            s.preview.Workspace()->SetPreparedPages(s.r.store); // forgets the drawn pages
            scrollThrough(s.preview);
        },
        [&] { bareScrollPass(pages, view); });
    if (s.r.store->drawCalls < kPages)
        return {};
    return times;
}

// Over the real prepared pages. The real store keeps a few pages built;
// clearing that cache with the drawings makes every pass rebuild each
// page from the document.
ScrollTimes scrollReal()
{
    RealStoreReport r;
    const std::vector<QStringList> pages = scrollPages();
    r.preparePages(pages);
    TrpPreview preview;
    preview.resize(900, 700);
    preview.show();
    QCoreApplication::processEvents();
    preview.SetReport(r.report.get(), r.pages);
    preview.Init();
    QImage view(886, 686, QImage::Format_ARGB32_Premultiplied);
    return scrollInTurns(
        [&] {
            r.pages->ClearPageCache();
            preview.Workspace()->SetPreparedPages(r.pages);
            scrollThrough(preview);
        },
        [&] { bareScrollPass(pages, view); });
}

class RatioReporter : public TimesReporter {
public:
    void printRatios(const ScrollTimes &scroll100, const ScrollTimes &scrollReal) const
    {
        std::printf("\n%-14s %14s %14s %8s\n", "workload", "preview (us)", "QPainter (us)", "ratio");
        const double preview = m_times.value(QStringLiteral("preview/draw_page"), -1);
        const double bare = m_times.value(QStringLiteral("qpainter/draw_page"), -1);
        printRow("draw_page", preview, bare);
        printRow("scroll_100", 1000 * scroll100.preview, 1000 * scroll100.bare);
        printRow("scroll_real", 1000 * scrollReal.preview, 1000 * scrollReal.bare);
        std::printf("(scrolling: median of passes taken in turns)\n");
    }

private:
    static void printRow(const char *name, double preview, double bare)
    {
        if (preview > 0 && bare > 0)
            std::printf("%-14s %14.1f %14.1f %8.2f\n", name, preview, bare, preview / bare);
        else
            std::printf("%-14s failed\n", name);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("preview/draw_page", previewDrawPage)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("qpainter/draw_page", bareDrawPage)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const ScrollTimes hundred = scroll100();
    const ScrollTimes real = scrollReal();
    reporter.printRatios(hundred, real);
    benchmark::Shutdown();
    return 0;
}
