// The fit of a text in the box that prints it alone on a bill layout,
// found by the tests' own walk of the layout's boxes: the program finds
// its boxes by its one scan of every text; the tests hold it to this.
#pragma once

#include "app/printing/printedboxes.h"
#include "app/printing/reportlayouts.h"
#include "report/model/trpband.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpreport.h"

#include <QString>

namespace bralvo::test {

// The bill layout a test's flag names.
inline app::BillLayout BillLayoutOf(bool dotMatrix)
{
    return dotMatrix ? app::BillLayout::DotMatrix : app::BillLayout::Page;
}

// The fit of text in the box of the bill layout (file) whose whole text
// is "[name]": outside the data bands, keeping its size. Whole where the
// layout has no such box.
inline app::BoxFit FitOnPrintedBill(const QString &name, const QString &text, const QString &layout)
{
    report::TrpReport loaded;
    app::LoadReportLayout(loaded, layout);
    const QString wanted = QLatin1Char('[') + name + QLatin1Char(']');
    for (report::TrpComponent *c : loaded.AllObjects()) {
        auto *memo = dynamic_cast<report::TrpCustomMemoView *>(c);
        if (!memo || memo->Text() != wanted || memo->StretchMode() != report::smDontStretch)
            continue;
        bool inData = false;
        for (const report::TrpComponent *p = memo->Parent(); p; p = p->Parent())
            inData = inData || dynamic_cast<const report::TrpDataBand *>(p) != nullptr;
        if (!inData)
            return app::FitInBox(*memo, text);
    }
    app::BoxFit whole;
    whole.characters = int(text.size());
    return whole;
}

} // namespace bralvo::test
