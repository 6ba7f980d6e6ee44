// The printer's settings window, in the library's texts.
#include "report/preview/trpprinterproperties.h"

#include "platform/widgets/named.h"
#include "report/engine/trpprinters.h"
#include "report/model/trpresources.h"
#include "report/preview/mirroredgeometry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace bralvo::report {

using platform::named;

namespace {
// Texts are looked up by key name in the library's resources.
QString text(const char *key) { return GetResources().Get(QString::fromLatin1(key)); }

// A standard tray in the library's texts; a tray of the printer's own
// (code 256 and up) by the name the printer gives it.
QString binName(const TrpCodeItem &bin)
{
    // Only these eight codes get a translated name. Any other code, including the printer's own
    // trays at 256 and up, falls through to the name the printer reports.
    static const std::pair<int, const char *> standard[] = {
        {1, "binTop"},      {2, "binBottom"},  {3, "binMiddle"},         {4, "binManual"},
        {5, "binEnvelope"}, {8, "binTractor"}, {11, "binLargeCapacity"}, {15, "binMain"},
    };
    for (const auto &[code, key] : standard)
        if (bin.Code == code)
            return text(key);
    return bin.Name;
}
}

// Only the tray list can be changed here. Paper and duplex are shown disabled, and ChosenBin reads
// the tray choice once the dialog has been run.
TrpPrinterProperties::TrpPrinterProperties(TrpCustomPrinter &printer, QWidget *parent)
    : QDialog(parent), m_printer(printer)
{
    setObjectName(QStringLiteral("TrpPrinterProperties"));
    setFixedSize(320, 154);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(printer.Name());
    PaperL = named(new QLabel(text("prPaper"), this), "PaperL");
    placeMirrored(PaperL, QRect(8, 12, 100, 16));
    PaperCB = named(new QComboBox(this), "PaperCB");
    placeMirrored(PaperCB, QRect(112, 8, 200, 21));
    SourceL = named(new QLabel(text("prSource"), this), "SourceL");
    placeMirrored(SourceL, QRect(8, 38, 100, 16));
    SourceCB = named(new QComboBox(this), "SourceCB");
    placeMirrored(SourceCB, QRect(112, 34, 200, 21));
    DuplexL = named(new QLabel(text("216"), this), "DuplexL");
    placeMirrored(DuplexL, QRect(8, 64, 100, 16));
    DuplexCB = named(new QComboBox(this), "DuplexCB");
    placeMirrored(DuplexCB, QRect(112, 60, 200, 21));
    ResolutionL = named(new QLabel(text("prResolution"), this), "ResolutionL");
    placeMirrored(ResolutionL, QRect(8, 90, 100, 16));
    ResolutionV = named(new QLabel(this), "ResolutionV");
    placeMirrored(ResolutionV, QRect(112, 90, 200, 16));
    OkB = named(new QPushButton(text("1"), this), "OkB");
    OkB->setDefault(true);
    placeMirrored(OkB, QRect(156, 122, 75, 25));
    CancelB = named(new QPushButton(text("2"), this), "CancelB");
    placeMirrored(CancelB, QRect(237, 122, 75, 25));
    connect(OkB, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);

    // Paper and duplex follow each page of the report: shown, not chosen.
    for (const TrpCodeItem &paper : printer.PaperList())
        if (paper.Code != 256)
            PaperCB->addItem(paper.Name, paper.Code);
    PaperCB->setCurrentIndex(PaperCB->findData(printer.PaperCode()));
    PaperCB->setEnabled(false);
    DuplexCB->addItems({text("dupDefault"), text("dupVert"), text("dupHorz"), text("dupSimpl")});
    DuplexCB->setEnabled(false);
    ResolutionV->setText(QStringLiteral("%1 x %2 dpi").arg(printer.DPI().x()).arg(printer.DPI().y()));
    for (const TrpCodeItem &bin : printer.BinList())
        SourceCB->addItem(binName(bin), bin.Code);
    const int chosen = SourceCB->findData(printer.ChosenBin());
    // A chosen bin that is not in the list falls back to the first tray.
    SourceCB->setCurrentIndex(chosen >= 0 ? chosen : 0);
}

int TrpPrinterProperties::ChosenBin() const
{
    // With an empty tray list, currentData is an invalid QVariant and toInt returns 0.
    return SourceCB->currentData().toInt();
}

// Returns the chosen tray code on OK and nullopt on cancel. The dialog only reports the choice;
// applying the code is up to the caller.
std::optional<int> ShowPrinterProperties(TrpCustomPrinter &printer)
{
    TrpPrinterProperties dialog(printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.ChosenBin();
}

} // namespace bralvo::report
