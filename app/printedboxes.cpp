// The fit of typed texts in the bill layouts' boxes.
#include "app/printedboxes.h"

#include "app/billprintvalues.h"
#include "app/numberfields.h"
#include "app/reportlayouts.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/export/trpdmpexport.h"
#include "report/model/trpband.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace bralvo::app {

namespace {

using report::TrpCustomMemoView;

// Only what the user typed can be shortened: the header row's texts
// and the invoice line of the settings.
bool typedName(const QString &name)
{
    return name.startsWith(QLatin1String("db_")) || name == QLatin1String("fakturujemvam");
}

bool inDataBand(const report::TrpComponent &c)
{
    for (const report::TrpComponent *p = c.Parent(); p; p = p->Parent())
        if (dynamic_cast<const report::TrpDataBand *>(p))
            return true;
    return false;
}

// A memo that keeps its size: a growing one moves what is below it.
bool fixedBox(const TrpCustomMemoView &memo)
{
    return memo.StretchMode() == report::smDontStretch && !inDataBand(memo);
}

// Puts a text into the box for a measurement and its own back after.
class TextInBox {
public:
    TextInBox(TrpCustomMemoView &box, const QString &text)
        : m_box(box), m_own(box.Text())
    {
        m_box.SetText(text);
    }
    ~TextInBox() { m_box.SetText(m_own); }
    TextInBox(const TextInBox &) = delete;
    TextInBox &operator=(const TextInBox &) = delete;

private:
    TrpCustomMemoView &m_box;
    QString m_own;
};

std::unique_ptr<report::TrpMemoTextLayout> preparedLayout(const TrpCustomMemoView &box, QRect &rect)
{
    std::unique_ptr<report::TrpMemoTextLayout> layout = report::createMemoTextLayout();
    if (!layout) {
        report::installMemoTextLayout();
        layout = report::createMemoTextLayout();
    }
    rect = box.TextRect(1, 1, 0, 0);
    layout->Prepare(box, rect, rect, 1, 1);
    return layout;
}

// The engine's layout draws the text inside the box (half a pixel of
// rounding allowed): the page, and the dot-matrix preview.
bool layoutShowsWhole(const TrpCustomMemoView &box)
{
    QRect rect;
    const auto layout = preparedLayout(box, rect);
    return layout->TextWidth() <= rect.width() + 0.5 && layout->TextHeight() <= rect.height() + 0.5;
}

int cellsOf(double pixels, double cell)
{
    return int(std::nearbyint(pixels / cell));
}

// The printer's rows and columns of the box hold every wrapped line.
bool cellsShowWhole(const TrpCustomMemoView &box)
{
    const int columns = cellsOf(box.Width(), report::DMPCellWidth);
    const QList<QByteArray> lines = report::TrpDotMatrixExport::MemoLines(box, true);
    if (lines.size() > cellsOf(box.Height(), report::DMPCellHeight))
        return false;
    return std::all_of(lines.cbegin(), lines.cend(), [columns](const QByteArray &l) { return l.size() <= columns; });
}

bool isCellBox(const TrpCustomMemoView &box)
{
    return dynamic_cast<const report::TrpDMPMemoView *>(&box) != nullptr;
}

bool showsWhole(TrpCustomMemoView &box, const QString &text)
{
    const TextInBox measured(box, text);
    return layoutShowsWhole(box) && (!isCellBox(box) || cellsShowWhole(box));
}

int rowsOf(TrpCustomMemoView &box)
{
    if (isCellBox(box))
        return cellsOf(box.Height(), report::DMPCellHeight);
    const TextInBox measured(box, QStringLiteral("X"));
    QRect rect;
    const auto layout = preparedLayout(box, rect);
    return layout->LineHeight() > 0 ? std::max(1, int((rect.height() + 0.5) / layout->LineHeight())) : 1;
}

// The text as the memo prints it, when every bracketed name in it is a
// typed one; empty otherwise.
QString typedTextOf(const TrpCustomMemoView &memo, const BillPrintData &data)
{
    static const QRegularExpression kName(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    QString printed = memo.Text();
    bool any = false;
    for (auto it = kName.globalMatch(memo.Text()); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!typedName(name))
            return {};
        platform::Variant value;
        BillPrintValue(data, 0, name, value);
        printed.replace(QLatin1Char('[') + name + QLatin1Char(']'), value.toString());
        any = true;
    }
    return any ? printed : QString();
}

QString shortened(const QString &text)
{
    const QString plain = text.simplified();
    return plain.size() > 60 ? plain.left(57) + QStringLiteral("...") : plain;
}

} // namespace

report::TrpCustomMemoView *PrintedBox(report::TrpReport &report, const QString &name)
{
    const QString wanted = QLatin1Char('[') + name + QLatin1Char(']');
    for (report::TrpComponent *c : report.AllObjects())
        if (auto *memo = dynamic_cast<TrpCustomMemoView *>(c); memo && memo->Text() == wanted && fixedBox(*memo))
            return memo;
    return nullptr;
}

BoxFit FitInBox(report::TrpCustomMemoView &box, const QString &text)
{
    BoxFit fit;
    fit.rows = rowsOf(box);
    fit.whole = showsWhole(box, text);
    if (fit.whole) {
        fit.characters = int(text.size());
        return fit;
    }
    // The longest start that fits: a start that fits never grows into
    // one that does not by losing characters.
    int low = 0, high = int(text.size()) - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (showsWhole(box, text.left(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    fit.characters = low;
    return fit;
}

BoxFit FitOnPrintedBill(const QString &name, const QString &text)
{
    BoxFit tightest;
    tightest.characters = int(text.size());
    for (const char *file : {"bill.rpx", "bill_dotmatrix.rpx"}) {
        report::TrpReport layout;
        LoadReportLayout(layout, QString::fromLatin1(file));
        report::TrpCustomMemoView *box = PrintedBox(layout, name);
        if (!box)
            continue;
        const BoxFit fit = FitInBox(*box, text);
        if (fit.characters < tightest.characters || (!fit.whole && tightest.whole))
            tightest = fit;
    }
    return tightest;
}

QString PrintedFieldRefusal(const QString &caption, const BoxFit &fit, int length)
{
    return services::FillPlaceholders(services::MessageText(673),
                                      {caption, QString::number(fit.rows), QString::number(fit.characters),
                                       QString::number(length)});
}

bool PrintedFieldFits(QLineEdit &field, const QString &name)
{
    const BoxFit fit = FitOnPrintedBill(name, field.text());
    if (fit.whole)
        return true;
    services::ShowMessageBox(PrintedFieldRefusal(FieldCaption(field), fit, int(field.text().size())),
                             services::kMbWarning);
    ShowPageOf(field);
    field.setFocus();
    return false;
}

QString StoredTextOverflow(report::TrpReport &report, const BillPrintData &data)
{
    for (report::TrpComponent *c : report.AllObjects()) {
        auto *memo = dynamic_cast<TrpCustomMemoView *>(c);
        if (!memo || !memo->Visible() || !fixedBox(*memo))
            continue;
        const QString text = typedTextOf(*memo, data);
        if (text.trimmed().isEmpty())
            continue;
        const BoxFit fit = FitInBox(*memo, text);
        if (!fit.whole)
            return services::FillPlaceholders(services::MessageText(675),
                                              {shortened(text), QString::number(fit.rows),
                                               QString::number(fit.characters), QString::number(text.size())});
    }
    return {};
}

} // namespace bralvo::app
