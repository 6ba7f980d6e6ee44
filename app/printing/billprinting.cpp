// The installed bill printer.
#include "app/printing/billprinting.h"

#include "services/messages.h"

namespace bralvo::app {

namespace {

// The one installed printer lives in this function-local static, created on first use;
// setBillPrinter and billPrinter both reach it only through here.
std::unique_ptr<BillPrinter> &installed()
{
    static std::unique_ptr<BillPrinter> printer;
    return printer;
}

} // namespace

void setBillPrinter(std::unique_ptr<BillPrinter> printer)
{
    installed() = std::move(printer);
}

BillPrinter *billPrinter()
{
    return installed().get();
}

QString PrintingUnavailableText()
{
    return QString::fromUtf8("Tlač nie je k dispozícii: tlačové zostavy nie sú nainštalované.");
}

// Without an installed printer the user sees the warning instead; any exception the printer throws
// passes to the caller unchanged.
void PrintStoredBill(const BillPrintout &bill)
{
    if (BillPrinter *printer = billPrinter())
        printer->printBill(bill);
    else
        services::ShowMessageBox(PrintingUnavailableText(), services::kMbWarning);
}

void PrintBillList(const BillListPrintout &list)
{
    if (BillPrinter *printer = billPrinter())
        printer->printBillList(list);
    else
        services::ShowMessageBox(PrintingUnavailableText(), services::kMbWarning);
}

} // namespace bralvo::app
