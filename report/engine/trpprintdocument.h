// A drawn print job written by the report library's own PDF writer, so
// that text reaches the print server as text in the report's fonts,
// which travel with the job (a PDF queue's output can be searched, a bill
// is a few tens of kilobytes instead of every letter as curves). The export layer
// installs the maker (installPrintDocument); without one, printers paint
// pages through QPrinter.
//
// Coordinates are those of a printer canvas: dots at the sheet's
// resolution, measured from the top-left corner of its printable area.
// A document goes (BeginSheet (BeginPage AddView* EndPage)*)* Finish.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

namespace bralvo::report {

class TrpReportPage;
class TrpView;

class TrpPrintDocument {
public:
    virtual ~TrpPrintDocument() = default;

    // The next sheet: its paper as oriented (wider than high in
    // landscape) and where its printable area starts.
    virtual void BeginSheet(const QSizeF &paperMm, const QPointF &marginMm, const QPoint &dpi) = 0;
    // Places a prepared page on the sheet as TrpPreviewPages::DrawPage
    // would paint it on a printer canvas with these scales and offsets
    // (page pixels to dots; page coordinate 0 the paper's edge). Its
    // views follow through AddView; nothing outside the sheet shows.
    virtual void BeginPage(const TrpReportPage &page, double scaleX, double scaleY, double offsetX,
                           double offsetY) = 0;
    virtual void AddView(TrpView &view) = 0;
    virtual void EndPage() = 0;
    virtual int SheetCount() const = 0;
    // The finished PDF; the document is spent afterwards.
    virtual QByteArray Finish() = 0;
};

using TrpPrintDocumentMaker = std::function<std::unique_ptr<TrpPrintDocument>(const QString &title)>;
// An empty maker restores painting through QPrinter.
void SetPrintDocumentMaker(TrpPrintDocumentMaker maker);
const TrpPrintDocumentMaker &PrintDocumentMaker();

} // namespace bralvo::report
