// layoutgen: writes the program's report layouts (app/reports/*.rpx).
//   layoutgen FOLDER
// The files are committed; this tool only regenerates them after a change
// here, and a test checks that they are in step.
#include "layouts.h"

#include "platform/error.h"
#include "report/model/trpdataset.h"
#include "report/model/trpreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

using namespace bralvo::report;

namespace {

using Builder = void (*)(TrpReport &, TrpUserDataSet *);

// These adapters let builders that take no data set fit the Builder signature. They ignore the
// pointer, which main passes as null for entries without a data set.
void receipt(TrpReport &r, TrpUserDataSet *) { layoutgen::buildReceipt(r); }
void twoReceipts(TrpReport &r, TrpUserDataSet *) { layoutgen::buildTwoReceipts(r); }

// One generated file: its name under FOLDER, the user name of its data set (null for none), and
// the function that fills the report.
struct Layout {
    const char *file;
    const char *dataSet;
    Builder build;
};

// Files are written in this order. An error thrown part-way ends the loop, so the entries after it
// are not written.
const Layout kLayouts[] = {
    {"faktura.rpx", "rpUDSpolozky", layoutgen::buildBillPage},
    {"faktura_ihlickova.rpx", "rpUDSpolozky", layoutgen::buildBillCells},
    {"prijmovy_doklad.rpx", nullptr, receipt},
    {"prijmovy_doklad_2x.rpx", nullptr, twoReceipts},
    {"zoznam_faktur.rpx", "rpUDTzoznamf", layoutgen::buildBillList},
    {"prehlad_faktur.rpx", "rpUDTzoznamf", layoutgen::buildBillsOverview},
    {"prehlad_odberatelov.rpx", "rpUDTzoznamf", layoutgen::buildCustomersOverview},
    {"prehlad_kategorii.rpx", "rpUDTzoznamf", layoutgen::buildCategoriesOverview},
    {"prehlad_poloziek.rpx", "rpUDTzoznamf", layoutgen::buildItemsOverview},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The folder must be the only argument; anything else prints the usage and exits with code 2.
    if (argc != 2) {
        QTextStream(stderr) << "usage: layoutgen FOLDER\n";
        return 2;
    }
    // Registration happens once, before the loop, so it covers every layout built below.
    registerReportClasses();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        for (const Layout &l : kLayouts) {
            // Each layout gets a fresh data set and report, so nothing one builder sets carries
            // into the next file.
            TrpUserDataSet dataSet(nullptr);
            if (l.dataSet)
                dataSet.SetUserName(QString::fromLatin1(l.dataSet));
            TrpReport report;
            // A builder receives the data set only when its entry names one; the receipts get
            // null.
            l.build(report, l.dataSet ? &dataSet : nullptr);
            report.SaveToFile(folder.filePath(QString::fromLatin1(l.file)));
        }
    } catch (const bralvo::Error &e) {
        // An error from any builder or save prints its user text and ends the run with code 1.
        QTextStream(stderr) << "layoutgen: " << e.userText() << "\n";
        return 1;
    }
    return 0;
}
