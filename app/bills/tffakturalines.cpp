// The bill editor's lines: shown in the lines grid from the one place
// they live (BillLines), added through the picker or the one-off line
// window, rewritten, taken over from an advance bill and deleted.
#include "app/bills/tffaktura.h"

#include "app/bills/billlinecells.h"
#include "app/bills/tfsimplepolozka.h"
#include "app/bills/tfvyber.h"
#include "db/billgrids.h"
#include "db/billstate.h"
#include "db/lookups.h"
#include "platform/widgets/stringgrid.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QCheckBox>

namespace bralvo::app {

void TfFaktura::clearLines()
{
    // The columns are rebuilt first, then the store is emptied, and the now-empty grid is redrawn.
    SetupBillLinesGrid();
    m_lines.clear();
    FormatLineCells();
}

void TfFaktura::SetupBillLinesGrid()
{
    // VAT columns are shown only when db::BillShowsVat is set and the bill is not marked "without
    // VAT".
    SetupBillLinesColumns(*sgPolozky, db::BillShowsVat && !chbFakturovatBezDPH->isChecked());
    fitAmountFields();
}

void TfFaktura::FormatLineCells()
{
    // The grid is always rebuilt in full from m_lines, in the bill's main currency.
    ShowBillLines(*sgPolozky, m_lines, m_mainCurrency);
}

void TfFaktura::addLine(const NewBillLine &line)
{
    m_lines.append(WrittenLine(line));
    FormatLineCells();
}

void TfFaktura::rewriteLine(int row, const NewBillLine &line)
{
    // Grid row 0 is the header, so grid row 3 is m_lines index 2.
    m_lines.replace(row - 1, WrittenLine(line));
    FormatLineCells();
}

void TfFaktura::takeOverLines(const QString &billId)
{
    m_lines.appendTakenOver(billId, db::LoadTakenOverLineRows(billId));
    FormatLineCells();
}

void TfFaktura::bitAddItemClick()
{
    if (m_picker)
        m_picker->OpenNewLine();
}

void TfFaktura::bitAddSimpleItemClick()
{
    if (m_simpleLine)
        m_simpleLine->OpenFor(*this);
}

void TfFaktura::sgPolozkyDblClick()
{
    const int row = sgPolozky->currentRowIndex();
    const QString name = sgPolozky->cell(kColName, row);
    // The header row and rows without a name are ignored.
    if (row < 1 || name.isEmpty())
        return;
    if (!db::ItemExists(name)) {
        services::ShowMessageBox(services::FillPlaceholders(services::MessageText(182), {name}), services::kMbWarning);
        return;
    }
    if (m_picker)
        m_picker->OpenEditLine(row);
}

void TfFaktura::bitDeleteItemClick()
{
    const int row = sgPolozky->currentRowIndex();
    // Only rows 1 to rowCount() - 2 can be deleted; for example, with 5 grid rows, only rows 1 to
    // 3.
    if (row < 1 || row >= sgPolozky->rowCount() - 1)
        return;
    if (services::ShowMessageBox(services::MessageText(123), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    // The line is removed from the store before the grid is redrawn, then the bill is marked
    // changed and its totals recalculated.
    m_lines.remove(row - 1);
    FormatLineCells();
    services::StepGridRow(*sgPolozky, row, 1);
    markChanged();
    PrepocitajFakturu();
}

} // namespace bralvo::app
