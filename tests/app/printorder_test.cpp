// Every print lists its own rows, whatever the program printed before:
// a firm of eight bills, the bill list, the four overviews and the bill
// printed from the editor in several orders through the real windows,
// each print prepared and exported to PDF as its preview would, and the
// PDF's text read back. The bill list and the overviews each make a
// dataset of the same name; neither may read the other's rows.
#include "tests/app/billdocumentsfixture.h"
#include "tests/report/export/pdftools.h"

#include "app/charts/tftabulky.h"
#include "app/bills/tfzoznamfaktur.h"
#include "platform/widgets/stringgrid.h"
#include "report/export/trppdfexport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <vector>

namespace bralvo::test {
namespace {

using report::testing::pdftotext;

// The firm's eight bills of this year: number, customer and the item of
// their one line.
struct StoredBill {
    const char *number;
    int customer;  // index into kCustomers
    int item;      // index into kItems
};
const char *const kCustomers[] = {"Javorina s.r.o.", "Kamenec a.s.", "Lipnica v.o.s."};
const int kCustomerIds[] = {71, 72, 73};
const char *const kItems[] = {"Dlažba kamenná", "Stolička buková", "Stôl jedálenský"};
const int kItemIds[] = {60, 61, 62};  // the documents fixture's items
const char *const kCategories[] = {"Podlahy", "Nábytok"};
const int kItemCategory[] = {0, 1, 1};
const StoredBill kBills[] = {
    {"FV0101", 0, 1}, {"FV0102", 1, 2}, {"FV0103", 2, 0}, {"FV0104", 0, 1},
    {"FV0105", 1, 2}, {"FV0106", 2, 0}, {"FV0107", 0, 0}, {"FV0108", 1, 1},
};

enum class Step {
    List,        // the bill list's print
    Bills,       // the overviews: bills
    Customers,   //                customers
    Categories,  //                item categories
    Items,       //                items
    Bill,        // the stored bill, from its editor
    Reopen,      // the overviews window closed and opened again
};

struct Print {
    Step step;
    int customer = -1;  // the tab's customer filter; -1: every customer
};

struct Order {
    const char *name;
    std::vector<Print> prints;
};

// What a print must list, each once, and what it must not list: the
// rows of its kind, worked out from the table above.
struct Rows {
    QStringList listed, absent;
};

Rows expectedRows(const Print &p)
{
    Rows rows;
    const auto take = [&rows](const QString &key, bool listed) {
        if (rows.listed.contains(key) || rows.absent.contains(key)) {
            if (listed && rows.absent.removeAll(key))
                rows.listed << key;
            return;
        }
        (listed ? rows.listed : rows.absent) << key;
    };
    for (const StoredBill &b : kBills) {
        const bool mine = p.customer < 0 || b.customer == p.customer;
        switch (p.step) {
        case Step::List:
        case Step::Bills:
            take(QString::fromLatin1(b.number), mine);
            break;
        case Step::Customers:
            take(QString::fromUtf8(kCustomers[b.customer]), mine);
            break;
        case Step::Categories:
            take(QString::fromUtf8(kCategories[kItemCategory[b.item]]), mine);
            break;
        case Step::Items:
            take(QString::fromUtf8(kItems[b.item]), mine);
            break;
        case Step::Bill:
            take(QString::fromLatin1(b.number), false);
            break;
        case Step::Reopen:
            break;
        }
    }
    return rows;
}

QString stepName(const Print &p)
{
    static const char *const names[] = {"bill list", "bills overview", "customers overview", "categories overview",
                                        "items overview", "bill", "overviews reopened"};
    QString name = QString::fromLatin1(names[int(p.step)]);
    if (p.customer >= 0)
        name += QStringLiteral(" of ") + QString::fromUtf8(kCustomers[p.customer]);
    return name;
}

class PrintOrder : public BillDocumentsFixture, public ::testing::WithParamInterface<Order> {
protected:
    void SetUp() override
    {
        BillDocumentsFixture::SetUp();
        report::TrpPDFExport::SetOpener([](const QString &) {});
        for (int i = 0; i < 3; ++i)
            sql(QString::fromUtf8("INSERT INTO odberatelia (ID, nazov, ulica, mesto, ico, platcadph, zahranicny, "
                                  "existuje) VALUES (%1, '%2', 'Hlavná 1', 'Nitra', '3100000%1', 1, 0, 1)")
                    .arg(kCustomerIds[i])
                    .arg(QString::fromUtf8(kCustomers[i])));
        for (int i = 0; i < 2; ++i)
            sql(QString::fromUtf8("INSERT INTO kategorie_poloziek (ID, nazov) VALUES (%1, '%2')")
                    .arg(81 + i)
                    .arg(QString::fromUtf8(kCategories[i])));
        for (int i = 0; i < 3; ++i)
            sql(QString("UPDATE polozky SET id_kategoria = %1 WHERE ID = %2")
                    .arg(81 + kItemCategory[i])
                    .arg(kItemIds[i]));
        // On the first of January: inside the bill list's year and the
        // overviews' period from then to today; the editor's bill of 2009
        // is in neither.
        int id = 100;
        for (const StoredBill &b : kBills) {
            ++id;
            sql(QString("INSERT INTO faktury (ID, cislo, vs, datum_vystavenia, datum_splatnosti, id_uzivatel, "
                        "id_odberatel, fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, "
                        "jehlavna_cudziamena, domaca_menaZobr, domaca_menaIso, hlavna_mena, kurz, kurz_domaca, "
                        "kurz_cudzia, zaokruhlovanie, suma_celkom, suma_kuhrade, suma1_left, suma2_right, "
                        "interna_poznamka, typ, uhradena, existuje) VALUES (%1, '%2', '%3', '%4-01-01', "
                        "'%4-01-15', 1, %5, 0, 0, 0, 0, 'Sk', 'SKK', 'Sk', 1, 1, 1, 0.5, %6, %6, '', '', '', 1, "
                        "0, 1)")
                    .arg(id)
                    .arg(QString::fromLatin1(b.number), QString::number(id * 7), m_year)
                    .arg(kCustomerIds[b.customer])
                    .arg(id * 10));
            sql(QString("INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) "
                        "VALUES (%1, %2, %3, 1, 0, 1)")
                    .arg(id)
                    .arg(kItemIds[b.item])
                    .arg(id * 10));
        }
    }
    void TearDown() override
    {
        report::TrpPDFExport::SetOpener(nullptr);
        BillDocumentsFixture::TearDown();
    }

    // What the preview would show: the report prepared anew and exported
    // through its PDF filter; the PDF's text is kept.
    void showAndExport(report::TrpReport &r)
    {
        prepare(r);
        const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("print-%1.pdf").arg(m_printed.size() + 1));
        exportPdf(r, pdf);
        m_printed << pdftotext(pdf);
    }

    app::TfTabulky &overviews()
    {
        if (!m_overviews)
            m_overviews = app::TfTabulky::OpenInMdi(*m_main, false);
        return *m_overviews;
    }

    // Prints as the user would; the text of what was printed, or an
    // empty text when nothing was.
    QString print(const Print &p)
    {
        const qsizetype before = m_printed.size();
        app::reportShower() = [this](report::TrpReport &r) { showAndExport(r); };
        switch (p.step) {
        case Step::List:
            if (!m_list)
                m_list = &openList();
            m_list->bitTlacitZoznamFakturClick();
            break;
        case Step::Bill:
            printFromEditor([this](report::TrpReport &r) { showAndExport(r); });
            break;
        case Step::Reopen:
            if (m_overviews) {
                // Esc closes the window's frame, which goes with its dataset.
                const QPointer<app::TfTabulky> closing = m_overviews.data();
                m_overviews->btnBackClick();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(closing.isNull()) << "the overviews window stays";
            }
            overviews();
            return QString();
        default: {
            static const char *const suffixes[] = {"f", "o", "k", "p"};
            const int tab = int(p.step) - int(Step::Bills);
            app::TfTabulky &w = overviews();
            w.pgTriedenie->setCurrentIndex(tab);
            const QString filter = QStringLiteral("cbOdberatelovi") + QString::fromLatin1(suffixes[tab]);
            if (auto *customer = w.findChild<QComboBox *>(filter)) {
                const int index = p.customer < 0 ? 0
                                                 : customer->findText(QString::fromUtf8(kCustomers[p.customer]),
                                                                      Qt::MatchStartsWith);
                EXPECT_GE(index, 0) << stepName(p).toStdString();
                customer->setCurrentIndex(index);
            }
            w.bitTlacitZoznamFakturClick();
            if (p.step == Step::Bills) {
                // The rows the grid shows are the rows to print.
                QStringList shown;
                for (int row = 1; row <= w.sgTabulky->rowCount() - 2; ++row)
                    shown << w.sgTabulky->cell(0, row);
                QStringList listed = expectedRows(p).listed;
                shown.sort();
                listed.sort();
                EXPECT_EQ(shown, listed) << stepName(p).toStdString();
            }
        }
        }
        return m_printed.size() == before + 1 ? m_printed.last() : QString();
    }

    QTemporaryDir m_dir;
    QStringList m_printed;
    app::TfZoznamFaktur *m_list = nullptr;
    QPointer<app::TfTabulky> m_overviews;
};

TEST_P(PrintOrder, EveryPrintListsItsOwnRows)
{
    const Order &order = GetParam();
    bool billPrinted = false;
    for (const Print &p : order.prints)
        billPrinted = billPrinted || p.step == Step::Bill;
    if (billPrinted)
        addFixtureBill(1);
    int n = 0;
    for (const Print &p : order.prints) {
        ++n;
        SCOPED_TRACE(QStringLiteral("print %1: %2").arg(n).arg(stepName(p)).toStdString());
        const QString text = print(p);
        if (p.step == Step::Reopen)
            continue;
        ASSERT_FALSE(text.isEmpty()) << "nothing printed: " << shownTexts().join('\n').toStdString();
        const Rows rows = expectedRows(p);
        for (const QString &key : rows.listed)
            EXPECT_EQ(text.count(key), 1) << key.toStdString() << " listed once\n" << text.toStdString();
        for (const QString &key : rows.absent)
            EXPECT_EQ(text.count(key), 0) << key.toStdString() << " not listed\n" << text.toStdString();
        if (p.step == Step::Bill) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(kNumber))) << text.toStdString();
            EXPECT_EQ(text.count(QString::fromUtf8(kItems[0])), 1) << text.toStdString();
        }
    }
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
}

using S = Step;
const Order kOrders[] = {
    {"ListThenBillsTwice", {{S::List}, {S::Bills}, {S::Bills}}},
    {"ListThenFilteredBillsTwice", {{S::List}, {S::Bills, 0}, {S::Bills, 0}, {S::Bills, 2}, {S::Bills}}},
    {"OverviewsOpenBeforeTheList", {{S::Bills}, {S::List}, {S::List}, {S::Customers}, {S::Bills, 1}, {S::List}}},
    {"EveryOverviewAroundTheList",
     {{S::Customers}, {S::Categories}, {S::Items}, {S::List}, {S::Items, 2}, {S::Categories, 0}, {S::Customers},
      {S::Bills}, {S::List}, {S::Bills, 1}}},
    {"OverviewsReopened", {{S::List}, {S::Bills}, {S::Reopen}, {S::List}, {S::Bills}, {S::Reopen}, {S::Items},
                           {S::List}}},
    {"TheBillBetween", {{S::Bill}, {S::List}, {S::Bills}, {S::Bill}, {S::Bills, 0}, {S::List}, {S::Bill}}},
};

INSTANTIATE_TEST_SUITE_P(Orders, PrintOrder, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<Order> &info) { return std::string(info.param.name); });

} // namespace
} // namespace bralvo::test
