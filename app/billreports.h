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
    // A typed text that its box on the layout in use cannot show whole,
    // not even smaller (printedboxes.h StoredTextOverflows), stops the
    // print: where the other layout shows every text whole, the user is
    // asked (layoutrefusals.h OtherLayoutOffer) and Yes shows this bill
    // with that layout, the setting unchanged; where neither layout
    // does, a warning names every text that blocks either layout
    // (NoLayoutRefusal). The firm's and the user's texts, which the bill
    // keeps as issued, never stop it for good: where they block both
    // layouts (so no other layout is offered), each is cut after its last word
    // that prints, the question (UI text 750, 752 for each, 753) names
    // them, and Yes shows the bill on the layout in use with those texts
    // cut (the stored rows untouched). Where they block both layouts, the
    // texts the user can change on the layout in use are refused first
    // (NoLayoutRefusal of those alone). Unless shown or declined,
    // data.refused is told the text to select: the editor's own field
    // first, from the first word both layouts do not print whole.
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
    // Cuts the kept texts on `layout` and asks; Impossible where a text
    // the user can change still does not fit. Yes keeps the cuts.
    KeptCutAnswer askToCutKeptTexts(report::TrpReport &layout, bool dotMatrix);

    std::unique_ptr<report::TrpUserDataSet> m_lines;
    std::unique_ptr<report::TrpReport> m_page, m_cells;
    std::unique_ptr<report::TrpDotMatrixExport> m_dotMatrixExport;
    BillPrintData m_data;
    QString m_storedKs;  // the bill's constant symbol as stored
};

} // namespace bralvo::app
