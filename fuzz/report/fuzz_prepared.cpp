// Fuzz target for the prepared report reader: the bytes are loaded as a
// prepared report file into a store (partial loading when the first
// byte's bit 0 is set) and every page is rebuilt, measured and drawn
// small; when bit 1 is set, the store is also saved, read back and drawn
// again (the round trip doubles an input's cost, so only some take it).
#include "fuzz/fuzzstart.h"
#include "platform/error.h"
#include "platform/fonts/fontmetrics.h"
#include "platform/stream.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdlib>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
#define BRALVO_FUZZ_LEAK_CHECK 1
#endif
#endif

using namespace bralvo;

namespace {

// At most this many pages are drawn per input, so one input stays quick.
constexpr int kPagesDrawn = 8;

void exercise(report::TrpCustomPreviewPages &pages)
{
    QImage image(120, 160, QImage::Format_RGB32);
    for (int i = 0; i < pages.GetCount() && i < kPagesDrawn; ++i) {
        pages.GetPageSize(i);
        image.fill(Qt::white);
        QPainter painter(&image);
        pages.DrawPage(i, painter, 0.1, 0.1, 0, 0);
    }
}

void leaveWithoutFreeing()
{
#ifdef BRALVO_FUZZ_LEAK_CHECK
    if (__lsan_do_recoverable_leak_check() != 0)
        fuzz::leaveAtOnce(23);  // LeakSanitizer's own exit code for a leak
#endif
    fuzz::leaveAtOnce(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        fuzz::startApplication("fuzz_prepared", true);
        report::installPreviewPages();
        report::installMemoTextLayout();
        // Freeing the font cache at exit, with Qt's own font data already
        // gone, crashes inside Qt: make the cache now and leave the
        // process before static data is freed. Leaving that way skips the
        // leak check the sanitizer runs at exit, which is the only one a
        // run over a single file gets: run it first.
        try {
            platform::FontMetrics::get(QStringLiteral("Arial"), 0, 12);
        } catch (const bralvo::Error &) {
        }
        std::atexit(leaveWithoutFreeing);
        return true;
    }();
    // Made once and cleared after each input: its script set-up costs far
    // more than a page.
    static report::TrpReport &rep = [] () -> report::TrpReport & {
        auto *made = new report::TrpReport;
        made->EngineOptions()->SetNewSilentMode(report::simSilent);
        made->EngineOptions()->SetThreadSafeMode(true);
        return *made;
    }();
    Q_UNUSED(ready);
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    report::TrpCustomPreviewPages &pages = *rep.PreparedPages();
    platform::MemoryStream stream(bytes);
    try {
        pages.LoadFromStream(stream, data[0] & 1);
        exercise(pages);
        if ((data[0] & 2) == 0) {
            pages.Clear();
            return 0;
        }
        platform::MemoryStream saved;
        pages.SaveToStream(saved);
        saved.seek(0);
        pages.LoadFromStream(saved, false);
        exercise(pages);
    } catch (const bralvo::Error &) {
    }
    pages.Clear();
    return 0;
}
