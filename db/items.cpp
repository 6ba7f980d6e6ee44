// Saving and loading catalogue items.
#include "db/items.h"

#include "db/billhelpers.h"
#include "db/fieldreaders.h"
#include "db/lookups.h"
#include "db/recordhelpers.h"
#include "db/retiring.h"
#include "db/rulesquery.h"
#include "db/sqltext.h"
#include "db/transaction.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "platform/formatfloat.h"
#include "platform/regionalsettings.h"
#include "services/numbers.h"

namespace bralvo::db {

namespace {

// The existuje value is spliced in as literal SQL text: callers pass "1" to match the live row and
// "0" to match the retired rows of the same name.
QString whereName(const QString &name, const char *existuje)
{
    return QStringLiteral(" WHERE (nazov = ") + SqlQuoted(name) + QStringLiteral(") AND (existuje = ")
        + QLatin1String(existuje) + QStringLiteral(")");
}

QString categoryIdOf(const QString &category)
{
    // With no category chosen, the column gets SQL NULL. A name with no category row still gives
    // the text of GetCategoryId's "NULL" answer before SqlId wraps it.
    return category.isEmpty() ? QStringLiteral("NULL") : SqlId(GetCategoryId(category));
}

QString insertSql(const ItemFormValues &f)
{
    using namespace records;
    // Each value comes from the records helpers. The category id carries its own comma because
    // categoryIdOf returns bare SQL. The trailing "1)" stores the row as live and closes VALUES.
    return JoinSqlLines({
        QStringLiteral("INSERT INTO polozky ("),
        QStringLiteral("nazov, kod, id_kategoria, merna_jednotka, dph, cena, za_mj, interna_poznamka, existuje) VALUES ("),
        text(f.name), text(f.code), categoryIdOf(f.category) + QLatin1Char(','), text(f.unit),
        number(f.vatRate), number(f.price), number(f.perUnit), text(f.internalNote), QStringLiteral("1)"),
    });
}

// The stored price: cena as money; in the foreign currency where the bill
// needs it.
QString pickerPrice(double price, const BillCurrencyMode &bill)
{
    // Example: billed in two currencies with the home one as main (inTwoCurrencies true,
    // foreignIsMain false) gives false, so the price stays in home money even though
    // inForeignCurrency is set.
    const bool foreign = bill.inForeignCurrency && (!bill.inTwoCurrencies || bill.foreignIsMain);
    if (!foreign)
        return services::FormatMoney(price);
    // The rate is read only where the bill uses it: a rate left behind in
    // a hidden field refuses nothing.
    const double rate = services::ParseNumber(bill.rate);
    // A rate that parses to 0 leaves the home price unchanged. Otherwise 100 at a rate of 25 shows
    // as 4.
    return services::FormatMoney(rate != 0 ? price / rate : price);
}

} // namespace

bool SaveItem(const ItemFormValues &form, FormFocus &focus)
{
    if (form.name.isEmpty()) {
        records::warn(focus, 154, QStringLiteral("eNazov"));
        return false;
    }
    // The overwrite decision and its confirmation both come before the transaction opens, so
    // declining leaves the database untouched.
    const bool overwrite = ItemExists(form.name);
    if (overwrite && !records::confirm(155)) {
        focus.focusControl(QStringLiteral("eNazov"));
        return false;
    }
    const QString insert = insertSql(form);  // a malformed number stops before any write
    TSQLiteDatabase &db = rules::connection();
    // The retire or delete, the insert and the category update are all committed together at
    // tx.commit().
    Transaction tx(db);
    if (overwrite) {
        // The old live row is retired when any bill line refers to its id; otherwise it is
        // deleted, leaving exactly one live row of this name after the insert.
        records::retireOrDeleteRows(db, QStringLiteral("polozky"), ItemHasBillLines(GetItemId(form.name)),
                                    whereName(form.name, "1"));
    }
    db.ExecSql(insert);
    // This runs after the insert, and only rows with existuje = 0 are touched, so the new live row
    // keeps the id it was inserted with.
    if (!form.category.isEmpty()) {
        db.ExecSql(QStringLiteral("UPDATE polozky SET id_kategoria=") + categoryIdOf(form.category)
                   + whereName(form.name, "0"));
    }
    tx.commit();
    return true;
}

std::optional<ItemFormValues> LoadItemForm(const QString &name)
{
    // Only the first matching live row is read.
    const auto table = rules::connection().GetTable(QStringLiteral("SELECT * FROM polozky") + whereName(name, "1"));
    if (!table->MoveFirst())
        return std::nullopt;
    auto str = [&](const char *field) { return ReadFieldStr(*table, QLatin1String(field), QString()); };
    auto num = [&](const char *field) { return ReadFieldFloat(*table, QLatin1String(field), 0); };
    ItemFormValues f;
    f.name = str("nazov");
    f.code = str("kod");
    // id_kategoria is read as text and translated back to the category name for the combo box.
    f.category = GetCategoryName(str("id_kategoria"));
    f.unit = str("merna_jednotka");
    // VAT is shown with up to two decimals and no trailing zeros: 20 gives "20", 10.5 gives
    // "10.5".
    f.vatRate = platform::FormatFloat(QStringLiteral("##0.##"), num("dph"), platform::regionalSettings());
    f.price = services::FormatMoney(num("cena"));
    f.perUnit = services::FormatMoney(num("za_mj"));
    f.internalNote = str("interna_poznamka");
    return f;
}

std::optional<ItemFormValues> LoadItemIntoSelection(const QString &name, const BillCurrencyMode &bill)
{
    auto item = LoadItemForm(name);
    if (item) {
        // cena is read again as a raw number because LoadItemForm already turned it into money
        // text. A row that vanished between the two reads counts as price 0.
        const auto table = rules::connection().GetTable(QStringLiteral("SELECT cena FROM polozky") + whereName(name, "1"));
        item->price = pickerPrice(table->MoveFirst() ? ReadFieldFloat(*table, QStringLiteral("cena"), 0) : 0, bill);
    }
    return item;
}

} // namespace bralvo::db
