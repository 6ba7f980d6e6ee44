// The printed bill: the page layout and the dot-matrix layout with their
// line dataset, and the steps that prepare and show them for a stored
// bill. The editor hands in its state (billprintvalues.h); the pictures,
// the print texts and the header row are set here.
#pragma once

#include "app/billprintvalues.h"

#include <QList>

#include <memory>

namespace bralvo::report {
class TrpDotMatrixExport;
class TrpReport;
class TrpUserDataSet;
}

namespace bralvo::app {

struct StoredOverflow;

class BillReports {
public:
    BillReports();  // loads both layouts
    ~BillReports();

    report::TrpReport &page() const { return *m_page; }    // rpReport1
    report::TrpReport &cells() const { return *m_cells; }  // rpReport2
    report::TrpUserDataSet &lines() const { return *m_lines; }
    // rpDotMatrixExport1: the dot-matrix layout's preview prints through
    // it (file cache, progress, command model 0, text frames, to the
    // printer, its dialog's choices remembered). It is the current
    // dot-matrix export while this object lives.
    report::TrpDotMatrixExport &dotMatrixExport() const { return *m_dotMatrixExport; }

    // Prints the stored bill billId: the print texts of data.language,
    // lineCount line records, the header row, the firm's logo and the
    // user's signature, then the layout [Faktura] DotMatrix chooses,
    // shown through reportShower(). A logo or signature file that is
    // missing or cannot be read clears that picture (the signature falls
    // back to the program's Data/empty.bmp first); printing goes on.
    // A constant symbol of the program's list prints as the bare symbol
    // where its box cannot show its description (PrintedConstantSymbol).
    // A typed text that its box cannot show whole, not even smaller
    // (printedboxes.h StoredTextOverflows), stops the print until the
    // user answers or shortens it; the firm's and the user's texts,
    // which the bill keeps as issued, never stop it for good:
    // 1. The layout in use shows every text whole: it is shown.
    // 2. Else, where the other layout does: the user is asked
    //    (layoutrefusals.h OtherLayoutOffer); Yes shows this bill with
    //    that layout, the setting unchanged.
    // 3. Else, whatever blocks the other layout:
    //    a. only kept texts block the layout in use: each is cut to
    //       what its box prints of it (CutAtWords), measured again
    //       until the layout shows every text whole; the question (UI
    //       text 750, 752 for each, 753) names them, and Yes shows the
    //       bill on the layout in use with those texts cut (the stored
    //       rows untouched), No nothing;
    //    b. kept texts and texts the user can change block it: those
    //       the user can change on the layout in use are refused
    //       (NoLayoutRefusal of those alone): once they are shortened,
    //       one question prints the bill;
    //    c. only texts the user can change block it, or the kept ones
    //       cannot be cut to fit: a warning names every text that
    //       blocks either layout (NoLayoutRefusal).
    // Unless shown or declined at the kept-text question, data.refused
    // is told the text to select: the editor's own field first, from
    // the first word both layouts do not print whole.
    void print(const QString &billId, BillPrintData data, int lineCount);

    // The data the shown report reads (valid while print runs).
    const BillPrintData &current() const { return m_data; }

private:
    enum class KeptCutAnswer { Yes, No, Impossible };

    void setPictures();
    void refuse(const StoredOverflow &overflow);
    // The constant symbol as `layout` prints it, then every typed text
    // that layout does not show whole.
    QList<StoredOverflow> blockingOn(report::TrpReport &layout);
    void setSymbolFor(report::TrpReport &layout);
    // The layout to show, or nullptr after a refusal or a No.
    report::TrpReport *chosenLayout(bool dotMatrix);
    // Cuts the kept texts on `layout` until it shows every text whole,
    // and asks; Impossible where a text the user can change turns up or
    // the cuts do not end. Yes keeps the cuts.
    KeptCutAnswer askToCutKeptTexts(report::TrpReport &layout, bool dotMatrix);

    std::unique_ptr<report::TrpUserDataSet> m_lines;
    std::unique_ptr<report::TrpReport> m_page, m_cells;
    std::unique_ptr<report::TrpDotMatrixExport> m_dotMatrixExport;
    BillPrintData m_data;
    QString m_storedKs;  // the bill's constant symbol as stored
};

} // namespace bralvo::app
