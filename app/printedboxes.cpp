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
#include "services/builtintexts.h"
#include "services/messages.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace bralvo::app {

namespace {

using report::TrpCustomMemoView;

// Only what the user typed can be shortened: the header row's texts
// and the invoice line of the settings.
bool typedName(const QString &name)
{
    return name.startsWith(QLatin1String("db_")) || name == QLatin1String("fakturujemvam");
}

// A memo that keeps its size: a growing one moves what is below it.
bool fixedBox(const TrpCustomMemoView &memo)
{
    return memo.StretchMode() == report::smDontStretch && !InDataBand(memo);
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

// A shrinking box is measured at its smallest size, its own after.
class SmallestSize {
public:
    explicit SmallestSize(TrpCustomMemoView &box)
        : m_box(box), m_own(box.Font()->size()), m_parentFont(box.ParentFont())
    {
        if (box.ShrinkToFit() && !isCellBox(box) && box.MinFontSize() < m_own)
            box.Font()->setSize(box.MinFontSize());
    }
    ~SmallestSize()
    {
        m_box.Font()->setSize(m_own);
        if (m_parentFont)
            m_box.SetParentFont(true);
    }
    SmallestSize(const SmallestSize &) = delete;
    SmallestSize &operator=(const SmallestSize &) = delete;

private:
    TrpCustomMemoView &m_box;
    int m_own;
    bool m_parentFont;
};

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

// Characters that part words or open an aside: left at the end of a
// cut text they would hang or double the one printed after it.
bool separator(QChar c)
{
    static const QString kSeparators = QString::fromUtf8(",;:-–—/\\([{");
    return kSeparators.contains(c);
}

// The end of text.left(end) without the blanks and separators it ends with.
int withoutHangingEnd(const QString &text, int end)
{
    while (end > 0 && (text.at(end - 1).isSpace() || separator(text.at(end - 1))))
        --end;
    return end;
}

struct FieldName {
    const char *name, *caption, *where;
};
// The windows' captions of the fields the bill's typed texts come from.
constexpr FieldName kFieldNames[] = {
    {"db_cislo", "Číslo faktúry", "faktúra"},
    {"db_cislo_objednavky", "Číslo objednávky", "faktúra"},
    {"db_vs", "Variabilný symbol", "faktúra"},
    {"db_ss", "Špecifický symbol", "faktúra"},
    {"db_ks", "Konštantný symbol", "faktúra"},
    {"db_forma_uhrady", "Forma úhrady", "faktúra"},
    {"db_opravnenie", "Oprávnenie", "faktúra"},
    {"db_poznamka", "Poznámka", "faktúra"},
    {"db_nazov_banky", "Názov banky", "účet"},
    {"db_cislo_uctu", "Číslo účtu", "účet"},
    {"db_iban", "IBAN", "účet"},
    {"db_swift", "SWIFT", "účet"},
    {"db_telefon", "Telefón / mobil", "užívateľ"},
    {"db_fax", "Fax", "užívateľ"},
    {"db_email", "E-mail", "užívateľ"},
    {"db_uzivatel_textpodpis", "Text v podpise", "užívateľ"},
};
constexpr std::pair<const char *, const char *> kPartyFields[] = {
    {"nazov", "Názov"}, {"ulica", "Ulica"}, {"psc", "PSČ"},  {"mesto", "Mesto"},
    {"stat", "Štát"},   {"ico", "IČO"},     {"dic", "DIČ"}, {"icdph", "IČ DPH"},
};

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
    const SmallestSize smallest(box);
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

WordCut CutAtWords(const QString &text, int shown)
{
    const int length = int(text.size());
    shown = std::clamp(shown, 0, length);
    if (shown == length)
        return {length, length, false};
    // Back from the cut to the end of a word: one the cut falls in is
    // not shown whole; separators after a word's end may go with it.
    int end = shown;
    if (CutInsideWord(text, end))
        while (end > 0 && !text.at(end - 1).isSpace())
            --end;
    end = withoutHangingEnd(text, end);
    if (end == 0)  // not even the first word: cut at the character
        end = withoutHangingEnd(text, shown);
    return {end, end, CutInsideWord(text, end)};
}

bool CutInsideWord(const QString &text, int characters)
{
    if (characters >= text.size())
        return false;
    int next = std::max(characters, 0);
    while (next < text.size() && separator(text.at(next)))
        ++next;
    return next < text.size() && !text.at(next).isSpace();
}

bool InDataBand(const report::TrpComponent &c)
{
    for (const report::TrpComponent *p = c.Parent(); p; p = p->Parent())
        if (dynamic_cast<const report::TrpDataBand *>(p))
            return true;
    return false;
}

QString MemoTextOf(const TrpCustomMemoView &memo, const MemoValue &value, QList<TypedPart> &parts)
{
    static const QRegularExpression kName(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    const QString own = memo.Text();
    QString printed;
    qsizetype from = 0;
    parts.clear();
    for (auto it = kName.globalMatch(own); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        QString text;
        if (!value(name, text))
            return {};
        printed += own.mid(from, match.capturedStart() - from);
        parts.append({name, int(printed.size()), int(text.size())});
        printed += text;
        from = match.capturedEnd();
    }
    printed += own.mid(from);
    return parts.isEmpty() ? QString() : printed;
}

const TypedPart &CutPart(const QList<TypedPart> &parts, int cut)
{
    for (const TypedPart &part : parts)
        if (cut < part.start + part.length)
            return part;
    return parts.last();
}

ShowsWhole WholeIn(report::TrpCustomMemoView &box)
{
    return [&box](const QString &text) {
        const SmallestSize smallest(box);
        return showsWhole(box, text);
    };
}

int PartRoom(const QString &printed, const TypedPart &part, const ShowsWhole &whole)
{
    const QString before = printed.left(part.start);
    const QString after = printed.mid(part.start + part.length);
    const QString own = printed.mid(part.start, part.length);
    const auto with = [&](int length) { return whole(before + own.left(length) + after); };
    if (with(part.length))
        return part.length;
    if (!with(0))
        return -1;
    // A start that fits never grows into one that does not by losing
    // characters.
    int low = 0, high = part.length - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (with(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

PartToShorten PartToShortenIn(const QString &printed, const QList<TypedPart> &parts, int cut,
                              const ShowsWhole &whole)
{
    QList<int> longestFirst;
    for (int i = 0; i < parts.size(); ++i)
        longestFirst.append(i);
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [&parts](int a, int b) { return parts.at(a).length > parts.at(b).length; });
    if (parts.size() > 1)
        for (int i : longestFirst)
            if (const int room = PartRoom(printed, parts.at(i), whole); room >= 0)
                return {i, room};
    const TypedPart &part = CutPart(parts, cut);
    const int index = int(&part - parts.data());
    return {index, std::clamp(cut - part.start, 0, part.length)};
}

QString BillLayoutFile(bool dotMatrix)
{
    return dotMatrix ? QStringLiteral("faktura_ihlickova.rpx") : QStringLiteral("faktura.rpx");
}

QString BillLayoutInUse()
{
    return BillLayoutFile(services::ReadSettingBool(QStringLiteral("Faktura"), QStringLiteral("DotMatrix"), false));
}

BoxFit FitOnPrintedBill(const QString &name, const QString &text, const QString &layout)
{
    report::TrpReport loaded;
    LoadReportLayout(loaded, layout);
    if (report::TrpCustomMemoView *box = PrintedBox(loaded, name))
        return FitInBox(*box, text);
    BoxFit whole;
    whole.characters = int(text.size());
    return whole;
}

QString PrintedFieldRefusal(const QString &caption, int rows, int characters, int length)
{
    return services::FillPlaceholders(services::MessageText(673),
                                      {caption, QString::number(rows), QString::number(characters),
                                       QString::number(length)});
}

bool PrintedFieldFits(QLineEdit &field, const QString &name, const QString &layout)
{
    const BoxFit fit = FitOnPrintedBill(name, field.text(), layout);
    if (fit.whole)
        return true;
    const int length = int(field.text().size());
    const WordCut cut = CutAtWords(field.text(), fit.characters);
    RefuseFieldFrom(field, PrintedFieldRefusal(FieldCaption(field), fit.rows, cut.characters, length),
                    cut.selectFrom);
    return false;
}

void RefuseFieldFrom(QLineEdit &field, const QString &warning, int selectFrom)
{
    services::ShowMessageBox(warning, services::kMbWarning);
    ShowPageOf(field);
    field.setFocus();
    // The user sees the cut; Delete leaves whole words.
    field.setSelection(selectFrom, int(field.text().size()) - selectFrom);
}

QString PrintedConstantSymbol(report::TrpReport &report, const QString &text)
{
    report::TrpCustomMemoView *box = PrintedBox(report, QStringLiteral("db_ks"));
    if (!box || FitInBox(*box, text).whole)
        return text;
    for (int number = 270; number <= 279; ++number) {
        const QString listed[] = {services::MessageText(number),
                                  services::StripPercent(services::BuiltInUiText(number))};
        for (const QString &item : listed) {
            const qsizetype dash = item.indexOf(QLatin1String(" - "));
            if (dash > 0 && item == text)
                return text.left(dash).trimmed();
        }
    }
    return text;
}

TypedField TypedFieldOf(const QString &name)
{
    for (const FieldName &f : kFieldNames)
        if (name == QLatin1String(f.name))
            return {QString::fromUtf8(f.caption), QString::fromUtf8(f.where)};
    for (const auto &[who, where] : {std::pair{"db_firma_", "firma"}, std::pair{"db_odberatel_", "odberateľ"}})
        if (name.startsWith(QLatin1String(who)))
            for (const auto &[field, caption] : kPartyFields)
                if (name.mid(QLatin1String(who).size()) == QLatin1String(field))
                    return {QString::fromUtf8(caption), QString::fromUtf8(where)};
    if (name == QLatin1String("fakturujemvam"))
        return {services::MessageText(305), QStringLiteral("nastavenia")};
    return {};
}

namespace {

// Every typed text of the data whose names `checked` takes that a box of
// the report does not show whole, once each (where two boxes print it,
// the one that shows less).
QList<StoredOverflow> overflows(report::TrpReport &report, const BillPrintData &data,
                                const std::function<bool(const QString &)> &checked)
{
    QList<StoredOverflow> found;
    for (report::TrpComponent *c : report.AllObjects()) {
        auto *memo = dynamic_cast<TrpCustomMemoView *>(c);
        if (!memo || !memo->Visible() || !fixedBox(*memo))
            continue;
        QList<TypedPart> parts;
        const QString printed = MemoTextOf(*memo, [&data](const QString &name, QString &text) {
            if (!typedName(name))
                return false;
            platform::Variant value;
            BillPrintValue(data, 0, name, value);
            text = value.toString();
            return true;
        }, parts);
        if (printed.trimmed().isEmpty() || !checked(parts.first().name))
            continue;
        const BoxFit fit = FitInBox(*memo, printed);
        if (fit.whole)
            continue;
        // Named is the text whose shortening is what helps.
        const PartToShorten named = PartToShortenIn(printed, parts, fit.characters, WholeIn(*memo));
        const TypedPart &part = parts.at(named.index);
        StoredOverflow overflow;
        overflow.name = part.name;
        overflow.text = printed.mid(part.start, part.length);
        const WordCut cut = CutAtWords(overflow.text, named.room);
        overflow.characters = cut.characters;
        overflow.selectFrom = cut.selectFrom;
        overflow.field = TypedFieldOf(part.name);
        overflow.fit = fit;
        const auto same = std::find_if(found.begin(), found.end(),
                                       [&overflow](const StoredOverflow &o) { return o.name == overflow.name; });
        if (same == found.end())
            found.append(overflow);
        else if (overflow.characters < same->characters)
            *same = overflow;
    }
    return found;
}

bool firmOrUserText(const QString &name)
{
    return IsFirmOrUserText(TypedFieldOf(name));
}

} // namespace

bool IsFirmOrUserText(const TypedField &field)
{
    return field.where == QLatin1String("firma") || field.where == QString::fromUtf8("užívateľ");
}

void AddKeptCut(QList<KeptCut> &cuts, const QString &name, const QString &shown, int characters,
                const TypedField &field)
{
    for (KeptCut &cut : cuts)
        if (cut.name == name) {
            cut.characters = characters;
            cut.insideWord = CutInsideWord(cut.text, characters);
            return;
        }
    cuts.append({name, shown, characters, field, CutInsideWord(shown, characters)});
}

QString KeptCutLines(const QList<KeptCut> &cuts)
{
    const auto shortened = [](const QString &text) {
        const QString plain = text.simplified();
        return plain.size() > 60 ? plain.left(57) + QStringLiteral("...") : plain;
    };
    QStringList lines;
    for (const KeptCut &c : cuts)
        lines << services::FillPlaceholders(services::MessageText(c.insideWord ? 758 : 752),
                                            {shortened(c.text), c.field.caption, c.field.where,
                                             QString::number(c.characters), QString::number(c.text.size()),
                                             shortened(c.text.mid(c.characters))});
    return lines.join(QStringLiteral("\n\n"));
}

QList<StoredOverflow> StoredTextOverflows(report::TrpReport &report, const BillPrintData &data)
{
    return overflows(report, data, [](const QString &) { return true; });
}

QList<StoredOverflow> FirmTextOverflows(report::TrpReport &report, const QHash<QString, QString> &row)
{
    BillPrintData data;
    data.row = row;
    return overflows(report, data, &firmOrUserText);
}

} // namespace bralvo::app
