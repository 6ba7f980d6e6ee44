// The settings window's "Tlač" page: the dot-matrix bill and what the
// bill leaves out. Before saving, the texts the bill prints in boxes of
// their own are held to the bill layout chosen here.
#include "app/settings/tfnastavenia.h"

#include "app/fields/numberfields.h"
#include "app/printing/billprintvalues.h"
#include "app/printing/documentfields.h"
#include "app/printing/layoutrefusals.h"
#include "app/printing/printedboxes.h"
#include "app/settings/settingspages.h"
#include "db/currentuser.h"
#include "db/database.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "platform/inifile.h"
#include "services/messages.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace bralvo::app {

using namespace settingspages;

QWidget *TfNastavenia::buildPrintPage()
{
    auto *page = named(new QWidget, "tsTlac");
    chbDotMatrix = named(new QCheckBox(page), "chbDotMatrix",
                         QString::fromUtf8("Tlačiť faktúry v textovom režime (ihličkové tlačiarne)"));
    chbNetlacitZlavy = named(new QCheckBox(page), "chbNetlacitZlavy",
                             QString::fromUtf8("Netlačiť stĺpec \"zľava\" vo faktúrach"));
    chbNetlacitPodpisFA = named(new QCheckBox(page), "chbNetlacitPodpisFA",
                                QString::fromUtf8("Netlačiť pečiatku a podpis vo faktúrach"));
    chbNetlacitKod = named(new QCheckBox(page), "chbNetlacitKod",
                           QString::fromUtf8("Netlačiť stĺpec \"kód\" vo faktúrach"));
    auto *layout = new QVBoxLayout(page);
    for (QCheckBox *box : {chbDotMatrix, chbNetlacitZlavy, chbNetlacitPodpisFA, chbNetlacitKod})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

// chbNetlacitKod is bound to no key.
void TfNastavenia::loadPrintPage(const platform::IniFile &settings)
{
    chbNetlacitZlavy->setChecked(settings.readBool(kFaktura, "NetlacitZlavy", false));
    chbDotMatrix->setChecked(settings.readBool(kFaktura, "DotMatrix", false));
    chbNetlacitPodpisFA->setChecked(settings.readBool(kTlac, "NetlacitPodpisFA", false));
}

void TfNastavenia::savePrintPage(platform::IniFile &settings) const
{
    settings.writeBool(kFaktura, "NetlacitZlavy", chbNetlacitZlavy->isChecked());
    settings.writeBool(kFaktura, "DotMatrix", chbDotMatrix->isChecked());
    settings.writeBool(kTlac, "NetlacitPodpisFA", chbNetlacitPodpisFA->isChecked());
}

// Texts the bill prints in a box of its own: one the layout the user is
// about to print with cannot show even so would be cut there or run
// under the next text.
bool TfNastavenia::printedTextsFit()
{
    const BillLayout layout = chbDotMatrix->isChecked() ? BillLayout::DotMatrix : BillLayout::Page;
    return CheckPrintedField(*eOpravnenie, layout) && CheckPrintedField(*eFakturujemVam, layout)
        && firmTextsFit(layout);
}

// The firm's and its users' texts print on every bill and are held to
// the bill layout in use only: turning to the other layout names every
// one of them, of every user, that it or another document cannot show,
// with the figure the users window takes. Customers' texts do not stop
// the turn: a bill whose customer's text the layout cannot show is
// offered the other layout when it is printed.
bool TfNastavenia::firmTextsFit(BillLayout turnedTo)
{
    if (turnedTo == BillLayoutInUse() || !db::DbOpen || !db::DbConnection)
        return true;
    const auto users = db::DbConnection->GetTable(FirmUsersPrintQuery(db::CurrentUserId()));
    const QList<HeldCut> blocking = TurnBlockingTexts(RowsTexts(*users), turnedTo);
    if (blocking.isEmpty())
        return true;
    services::ShowMessageBox(LayoutTurnRefusal(blocking, turnedTo), services::kMbWarning);
    ShowPageOf(*chbDotMatrix);
    chbDotMatrix->setFocus();
    return false;
}

} // namespace bralvo::app
