// Print jobs written by the PDF writer: each sheet a PDF page of the
// sheet's paper, each prepared page placed on it with the scale and
// offset the print code gives, its views turned into PDF operators as the
// PDF export turns them. Text stays text, and every font it is drawn in
// travels with the job as a subset of its file (only the glyphs the job
// draws), so a print server without the font prints what the preview
// shows, and a one-page bill stays a few tens of kilobytes. Pictures and
// drawn objects are kept at three times screen resolution, as the
// export's print-optimized setting keeps them.
#pragma once

#include "report/engine/trpprintdocument.h"

namespace bralvo::report {

// A new document for a job named Title.
std::unique_ptr<TrpPrintDocument> MakePdfPrintDocument(const QString &title);

// Makes every printer write its drawn jobs with MakePdfPrintDocument.
void installPrintDocument();

} // namespace bralvo::report
