// One-line fields filled with a long stored text show its first
// characters, not its end: the customers window's town and e-mail, the
// users window's firm name and street, the bill editor's trade permit,
// and every other field of those windows whose text is wider than it.
// A field the window puts the focus in still takes typing after its text.
#include "tests/app/billsfixture.h"

#include "app/tffaktura.h"
#include "app/tfodberatelia.h"
#include "app/tfuzivatelia.h"
#include "app/tfzoznamfaktur.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

namespace bralvo::test {
namespace {

const QString kTown = QString::fromUtf8("Bratislava - mestská časť Karlova Ves, Dúbravská cesta");
const QString kEmail = QStringLiteral("fakturacia.zakaznicke-centrum@ssd-distribucia-zapad.sk");
const QString kFirmName = QString::fromUtf8("Podlahy Kováč s.r.o. - predaj a pokládka podláh, parkiet a dlažby");
const QString kFirmStreet = QString::fromUtf8("Priemyselný park Východ, Hlavná 12, areál bývalých železiarní");
const QString kPermit = QString::fromUtf8(
    "Zapísaná v Živnostenskom registri Okresného úradu Bratislava, číslo živnostenského registra 110-123456");

// How the field shows its text.
struct Shown {
    bool wider = false;      // the text is wider than the field
    bool fromStart = false;  // the cursor before the first character, at the field's left edge
};

Shown shown(QLineEdit &field)
{
    (void)field.grab(); // the field lays its text out as it paints it
    const QRect inside = field.contentsRect();
    const QRect cursor = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return {field.fontMetrics().horizontalAdvance(field.text()) > inside.width(),
            field.cursorPosition() == 0 && cursor.left() <= inside.left() + 6};
}

// The window's fields that do not show their start: names, "" when all do.
// Fields of spin boxes and combo boxes are theirs, the focused one the
// user's.
QStringList fieldsShowingTheirEnd(QWidget &window, QStringList &wide)
{
    QStringList late;
    for (QLineEdit *field : window.findChildren<QLineEdit *>()) {
        const QWidget *owner = field->parentWidget();
        if (!field->isVisibleTo(&window) || field->hasFocus() || qobject_cast<const QAbstractSpinBox *>(owner)
            || qobject_cast<const QComboBox *>(owner))
            continue;
        const Shown look = shown(*field);
        if (!look.wider)
            continue;
        wide << field->objectName();
        if (!look.fromStart)
            late << field->objectName() + QStringLiteral(" \"") + field->text() + QLatin1Char('"')
                        + QStringLiteral(" caret %1").arg(field->cursorPosition());
    }
    return late;
}

constexpr const char *kNumber = "FA0900001";
constexpr const char *kCustomer = "Pekáreň Ďurčo s.r.o.";

class FieldStarts : public BillsFixture {
protected:
    void SetUp() override
    {
        BillsFixture::SetUp();
        sql(QString::fromUtf8("INSERT INTO odberatelia (ID, nazov, ulica, psc, mesto, stat, ico, email, platcadph, "
                              "zahranicny, existuje) VALUES (50, '%1', 'Štúrova 12', '010 01', '%2', 'Slovensko', "
                              "'44556677', '%3', 1, 0, 1)")
                .arg(QString::fromUtf8(kCustomer), kTown, kEmail));
    }
};

TEST_F(FieldStarts, TheCustomersTheUsersAndTheBillWindowShowTheStartOfLongStoredTexts)
{
    sql(QStringLiteral("UPDATE firma SET nazov = '%1', ulica = '%2' WHERE id = 1").arg(kFirmName, kFirmStreet));
    services::WriteSetting("Faktura", "Opravnenie", kPermit);

    struct Case {
        const char *window;
        std::function<QWidget &()> open;
        QStringList longFields;
    };
    const Case cases[] = {
        {"customers",
         [&]() -> QWidget & {
             m_main->menuSpravaOdberatelovClick();
             auto &w = child<app::TfOdberatelia>(*m_main, "fOdberatelia");
             const auto found = w.lbOdberatelia->findItems(QString::fromUtf8(kCustomer), Qt::MatchExactly);
             if (!found.isEmpty()) {
                 w.lbOdberatelia->setCurrentItem(found.first());
                 w.lbOdberateliaClick();
             }
             return w;
         },
         {"eMesto", "eMail"}},
        {"users",
         [&]() -> QWidget & {
             m_main->menuSpravaUzivatelovClick();
             return child<app::TfUzivatelia>(*m_main, "fUzivatelia");
         },
         {"eNazov", "eUlica"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        QWidget &window = c.open();
        QTest::qWait(20); // what the opening left queued runs, as before the user looks
        QStringList wide;
        EXPECT_EQ(fieldsShowingTheirEnd(window, wide), QStringList());
        for (const QString &name : c.longFields)
            EXPECT_TRUE(wide.contains(name)) << name.toStdString() << " is not filled with its long text";
        window.close();
    }

    // A new bill takes the trade permit of the settings.
    QStringList wide, late;
    withNewBillFromList([&](app::TfFaktura &bill) { late = fieldsShowingTheirEnd(bill, wide); });
    EXPECT_EQ(late, QStringList());
    EXPECT_TRUE(wide.contains(QStringLiteral("eOpravnenie"))) << wide.join(' ').toStdString();
}

// A stored bill's editor shows its trade permit from the start; the
// number it puts the focus in keeps its text selected, as before.
TEST_F(FieldStarts, AStoredBillShowsItsTradePermitFromTheStart)
{
    sql(QStringLiteral("INSERT INTO faktury (ID, cislo, vs, datum_vystavenia, datum_splatnosti, id_uzivatel, "
                       "id_odberatel, opravnenie, fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, "
                       "jehlavna_cudziamena, domaca_menaZobr, domaca_menaIso, hlavna_mena, kurz, kurz_domaca, "
                       "kurz_cudzia, zaokruhlovanie, suma_celkom, suma_kuhrade, suma1_left, suma2_right, "
                       "interna_poznamka, typ, uhradena, existuje) VALUES (40, 'FA0900001', '0900001', '2009-03-05', "
                       "'2009-03-19', 1, 50, '%1', 0, 0, 0, 0, 'Sk', 'SKK', 'Sk', 1, 1, 1, 0.5, 0, 0, '', '', '', 1, "
                       "0, 1)")
            .arg(kPermit));
    app::TfFaktura &bill = editor();
    ASSERT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kNumber), "2009", false));
    QString focused, selected;
    QStringList wide, late;
    onModal("fFaktura", [&](QWidget &) {
        QApplication::setActiveWindow(&bill);
        (void)QTest::qWaitFor([&] { return bill.eCisloFaktury->hasFocus(); }, 2000);
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        selected = bill.eCisloFaktury->selectedText();
        late = fieldsShowingTheirEnd(bill, wide);
        bill.setModified(false);
        bill.reject();
    });
    bill.ShowBill();
    EXPECT_EQ(focused, QStringLiteral("eCisloFaktury"));
    EXPECT_EQ(selected, QString::fromLatin1(kNumber));
    EXPECT_EQ(late, QStringList());
    EXPECT_TRUE(wide.contains(QStringLiteral("eOpravnenie"))) << wide.join(' ').toStdString();
}

} // namespace
} // namespace bralvo::test
