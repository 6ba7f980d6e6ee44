// Fuzz target for the report XML reader. The first byte picks the pass:
// with bit 1 clear, the bytes are loaded as a report definition (document
// reader, serializer, extra property data, collections, the data-page
// rule), and what loaded is saved again and read back; with bit 1 set,
// they go through the bare document reader and writer alone, with partial
// loading when bit 0 is set too. One pass an input keeps the fuzzer fast.
//
// The two reports are made once: a report's script set-up costs far more
// than reading a file, and loading clears a report first.
#include "fuzz/fuzzstart.h"
#include "platform/stream.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "report/model/trpxml.h"

#include <cstddef>
#include <cstdint>

using namespace bralvo;

namespace {

report::TrpReport &silentReport()
{
    auto *rep = new report::TrpReport;
    rep->EngineOptions()->SetNewSilentMode(report::simSilent);
    rep->EngineOptions()->SetThreadSafeMode(true); // no password question
    return *rep;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::startApplication("fuzz_report_xml", false);
    static report::TrpReport &rep = silentReport();
    static report::TrpReport &again = silentReport();
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] & 2) {
        try {
            platform::MemoryStream stream(bytes);
            report::TrpXMLDocument doc;
            doc.LoadFromStream(stream, data[0] & 1);
            platform::MemoryStream out;
            doc.SaveToStream(out);
        } catch (const bralvo::Error &) {
        }
        return 0;
    }
    try {
        platform::MemoryStream stream(bytes);
        rep.LoadFromStream(stream);
        platform::MemoryStream saved;
        rep.SaveToStream(saved);
        saved.seek(0);
        again.LoadFromStream(saved);
    } catch (const bralvo::Error &) {
    }
    return 0;
}
