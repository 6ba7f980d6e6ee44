// Wiring of the library's windows into the report model.
#include "report/preview/reportwindows.h"

#include "report/model/trpreport.h"
#include "report/model/trpwindows.h"
#include "report/preview/trpdialogformwindow.h"
#include "report/preview/trpparentform.h"
#include "report/preview/trppasswordform.h"
#include "report/preview/trpprogress.h"

#include <QApplication>

namespace bralvo::report {

namespace {

// The window a report's wait belongs to: its preview's, while that shows.
QWidget *previewWindowOf(const TrpReport &report)
{
    const auto *control = dynamic_cast<const QWidget *>(report.Preview());
    return control && control->isVisible() ? control->window() : nullptr;
}

} // namespace

void installReportWindows()
{
    TrpReportWindows w;
    w.createProgressWindow = [](const TrpReport &report) {
        return std::make_unique<TrpProgress>(previewWindowOf(report));
    };
    w.askPassword = [] { return TrpPasswordForm::Ask(); };
    setReportWindows(w);
    // Widgets need a QApplication; without one pages keep a window in memory.
    setDialogWindowFactory([](TrpDialogPage &page) -> std::unique_ptr<TrpDialogWindow> {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr;
        return std::make_unique<TrpDialogFormWindow>(page);
    });
    setLooseControlParent([] { return GetParentForm(); });
}

} // namespace bralvo::report
