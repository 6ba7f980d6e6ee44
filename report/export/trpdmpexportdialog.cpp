// The dot-matrix export's print window.
#include "report/export/trpdmpexportdialog.h"

#include "platform/messageboxseam.h"
#include "platform/widgets/named.h"
#include "report/engine/trpdmprinters.h"
#include "report/engine/trpprinters.h"
#include "report/export/trpdmpexport.h"
#include "report/model/trpresources.h"
#include "report/preview/mirroredgeometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

namespace bralvo::report {

using platform::named;

namespace {

// Looks up a text in the report resources by its id.
QString text(int id) { return GetResources().GetResourceTextById(id); }

// "Printer file (*.prn)|*.prn" in Qt's filter form.
QString qtFilter(const QString &filter)
{
    // Only the part before the first '|' is kept. For example, "Printer file (*.prn)|*.prn"
    // becomes "Printer file (*.prn)", whose pattern in parentheses Qt reads. A string without '|'
    // comes back whole.
    const QStringList parts = filter.split(QLatin1Char('|'));
    return parts.value(0);
}

} // namespace

TrpDMPExportDialog::TrpDMPExportDialog(TrpDotMatrixExport &filter, QWidget *parent)
    : QDialog(parent), m_filter(filter)
{
    setObjectName(QStringLiteral("TrpDMPExportDialog"));
    // The controls sit at fixed rectangles through placeMirrored, so the window keeps one size.
    setFixedSize(422, 262);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(text(500));
    if (isRightToLeftLocale())
        setLayoutDirection(Qt::RightToLeft);
    // The controls are created first, because the filling below writes into the combo boxes and
    // check boxes.
    createControls();
    // The server's printers as they are now, as the page print dialog
    // lists them.
    TrpPrinters &printers = rpPrinters();
    // The printer list is read again, so the combo box shows the printers as they are when the
    // window opens.
    printers.ReadAgain();
    // Image1 stays hidden and serves only as the holder of the icon shown beside each printer.
    const QIcon icon(Image1->pixmap());
    for (const QString &name : printers.Names())
        PrinterCB->addItem(icon, name);
    // The selected printer is remembered so that done() can select it again when the window is not
    // accepted.
    m_previousPrinterIndex = printers.PrinterIndex();
    PrinterCB->setCurrentIndex(m_previousPrinterIndex);
    // The command sets are listed in DMPrinters() order, so the combo index is the EscModel value
    // that Apply writes back.
    for (int i = 0; i < DMPrinters().Count(); ++i)
        EscCB->addItem(DMPrinters().Items(i)->Name());
    PageBreaksCB->setChecked(filter.PageBreaks());
    OemCB->setChecked(filter.OEMConvert());
    PseudoCB->setChecked(filter.GraphicFrames());
    SaveToFileCB->setChecked(filter.SaveToFile());
    EscCB->setCurrentIndex(filter.EscModel());
    // The spin box starts at 1, so a Copies of 0 or less is shown as 1.
    CopiesUD->setValue(std::max(1, filter.Copies()));
}

// Builds every control with its object name and fixed place. The labels come from the resource
// texts.
void TrpDMPExportDialog::createControls()
{
    Image1 = named(new QLabel(this), "Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(18, 16));
    Image1->hide();
    PrinterL = named(new QGroupBox(text(501), this), "PrinterL");
    placeMirrored(PrinterL, QRect(4, 4, 413, 49));
    PrinterCB = named(new QComboBox(PrinterL), "PrinterCB");
    placeMirrored(PrinterCB, QRect(8, 18, 397, 22));
    EscL = named(new QGroupBox(text(506), this), "EscL");
    placeMirrored(EscL, QRect(4, 56, 205, 49));
    EscCB = named(new QComboBox(EscL), "EscCB");
    placeMirrored(EscCB, QRect(8, 18, 189, 21));
    CopiesL = named(new QGroupBox(text(503), this), "CopiesL");
    placeMirrored(CopiesL, QRect(212, 56, 205, 49));
    CopiesNL = named(new QLabel(text(504), CopiesL), "CopiesNL");
    placeMirrored(CopiesNL, QRect(8, 22, 110, 16));
    CopiesUD = named(new QSpinBox(CopiesL), "CopiesUD");
    // The lower bound of 1 keeps Apply from ever writing zero copies.
    CopiesUD->setRange(1, 9999);
    placeMirrored(CopiesUD, QRect(124, 18, 73, 21));
    // The spin box's own line edit is fetched so that its input can be capped at five characters.
    CopiesE = CopiesUD->findChild<QLineEdit *>();
    CopiesE->setObjectName(QStringLiteral("CopiesE"));
    CopiesE->setMaxLength(5);
    PagesL = named(new QGroupBox(text(502), this), "PagesL");
    placeMirrored(PagesL, QRect(4, 108, 205, 117));
    AllRB = named(new QRadioButton(text(3), PagesL), "AllRB");
    // The window is built anew each time it is shown, so the page choice always starts at All
    // pages.
    AllRB->setChecked(true);
    placeMirrored(AllRB, QRect(8, 18, 180, 17));
    CurPageRB = named(new QRadioButton(text(4), PagesL), "CurPageRB");
    placeMirrored(CurPageRB, QRect(8, 38, 180, 17));
    PageNumbersRB = named(new QRadioButton(text(5), PagesL), "PageNumbersRB");
    placeMirrored(PageNumbersRB, QRect(8, 58, 70, 17));
    RangeE = named(new QLineEdit(PagesL), "RangeE");
    placeMirrored(RangeE, QRect(80, 56, 117, 21));
    DescrL = named(new QLabel(text(9), PagesL), "DescrL");
    DescrL->setWordWrap(true);
    placeMirrored(DescrL, QRect(8, 80, 189, 33));
    OptionsL = named(new QGroupBox(text(505), this), "OptionsL");
    placeMirrored(OptionsL, QRect(212, 108, 205, 117));
    SaveToFileCB = named(new QCheckBox(text(507), OptionsL), "SaveToFileCB");
    placeMirrored(SaveToFileCB, QRect(8, 18, 189, 17));
    PageBreaksCB = named(new QCheckBox(text(6), OptionsL), "PageBreaksCB");
    placeMirrored(PageBreaksCB, QRect(8, 42, 189, 17));
    OemCB = named(new QCheckBox(text(508), OptionsL), "OemCB");
    placeMirrored(OemCB, QRect(8, 66, 189, 17));
    PseudoCB = named(new QCheckBox(text(509), OptionsL), "PseudoCB");
    placeMirrored(PseudoCB, QRect(8, 90, 189, 17));
    OK = named(new QPushButton(text(1), this), "OK");
    OK->setDefault(true);
    placeMirrored(OK, QRect(262, 232, 75, 25));
    Cancel = named(new QPushButton(text(2), this), "Cancel");
    placeMirrored(Cancel, QRect(342, 232, 75, 25));
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing a printer selects it on the printer list at once. This only follows a user choice,
    // because activated is not sent by the constructor's setCurrentIndex.
    connect(PrinterCB, &QComboBox::activated, this, [](int index) { rpPrinters().SetPrinterIndex(index); });
    // Typing a page range selects the page-numbers choice, so the range typed is the one Apply
    // uses.
    connect(RangeE, &QLineEdit::textEdited, PageNumbersRB, [this] { PageNumbersRB->setChecked(true); });
}

// Every result other than Accepted (Cancel, Esc, closing the window) selects the printer that was
// current when the window opened.
void TrpDMPExportDialog::done(int result)
{
    if (result != QDialog::Accepted)
        rpPrinters().SetPrinterIndex(m_previousPrinterIndex);
    QDialog::done(result);
}

int TrpDMPExportDialog::Apply()
{
    // A cancelled save dialog turns the result into 2, but the rest of Apply still runs, so all
    // other choices are written anyway.
    int result = 1;
    m_filter.SetSaveToFile(SaveToFileCB->isChecked());
    if (SaveToFileCB->isChecked()) {
        platform::FileDialogRequest request;
        request.filter = qtFilter(text(510));
        request.defaultSuffix = QStringLiteral("prn");
        if (const std::optional<QString> name = platform::messageBoxSeam().saveFileName(request))
            m_filter.SetFileName(*name);
        else
            result = 2;
    }
    // Clearing the flag first leaves it set only when the current-page choice wins.
    m_filter.SetCurrentPageOnly(false);
    // All pages clears the page range with an empty string. Page numbers passes the text as typed.
    if (PageNumbersRB->isChecked())
        m_filter.SetPageRange(RangeE->text());
    else if (CurPageRB->isChecked())
        m_filter.SetCurrentPageOnly(true);
    else
        m_filter.SetPageRange(QString());
    m_filter.SetCopies(CopiesUD->value());
    m_filter.SetPageBreaks(PageBreaksCB->isChecked());
    m_filter.SetOEMConvert(OemCB->isChecked());
    m_filter.SetGraphicFrames(PseudoCB->isChecked());
    m_filter.SetEscModel(EscCB->currentIndex());
    return result;
}

void installDMPExportDialog()
{
    SetDMPExportDialog([](TrpDotMatrixExport &filter) {
        TrpDMPExportDialog dialog(filter, QApplication::activeWindow());
        // A rejected window returns 2 without Apply, so the export keeps all its settings. The
        // printer choice is undone by done().
        if (dialog.exec() != QDialog::Accepted)
            return 2;
        return dialog.Apply();
    });
}

} // namespace bralvo::report
