// Reading stored bills and customer defaults for the bill editor.
#include "db/billloading.h"

#include "db/accountscope.h"
#include "db/billhelpers.h"
#include "db/billstate.h"
#include "db/fieldreaders.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "db/rulesquery.h"
#include "db/sqltext.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "platform/regionalsettings.h"
#include "services/dates.h"
#include "services/numbers.h"
#include "services/settings.h"
#include "services/uitexts.h"

namespace bralvo::db {

namespace {

// A missing or unreadable field gives "".
QString str(const TSQLiteTable &table, const char *field)
{
    return ReadFieldStr(table, QLatin1String(field), QString());
}

// A flag is set only when its text is exactly "1".
bool set(const TSQLiteTable &table, const char *field)
{
    return ReadFieldIntText(table, QLatin1String(field), false) == QLatin1String("1");
}

// A stored number as text may carry either separator; unreadable is 0.
double storedNumber(const TSQLiteTable &table, const char *field)
{
    return ReadFieldFloat(table, QLatin1String(field), 0);
}

// Turns the stored rounding step into a combo item. When the formatted step parses back to 0, for
// example a stored 0, the item becomes "0", the regional decimal separator and "50", e.g. "0,50".
QString roundingItem(double step)
{
    const QString text = services::FormatMoney(step);
    if (services::ParseNumber(text) != 0)
        return text;
    return QStringLiteral("0") + platform::regionalSettings().decimalSeparator + QStringLiteral("50");
}

// Address, ids of the customer or company block (the first seven lines).
QStringList addressBlock(const TSQLiteTable &table)
{
    // Seven lines in order: name, street, "postcode, city", country, then the three ids, each
    // behind a UI label text (171 to 173).
    return {str(table, "nazov"), str(table, "ulica"), str(table, "psc") + QStringLiteral(", ") + str(table, "mesto"),
            str(table, "stat"), services::MessageText(171) + QStringLiteral(": ") + str(table, "ico"),
            services::MessageText(172) + QStringLiteral(": ") + str(table, "dic"),
            services::MessageText(173) + QStringLiteral(": ") + str(table, "icdph")};
}

// The issue and due dates become QDate values. The delivery and payment dates stay "dd.mm.yyyy"
// text for the editor's masked fields.
void readTexts(const TSQLiteTable &t, StoredBill &bill)
{
    bill.number = str(t, "cislo");
    bill.orderNumber = str(t, "cislo_objednavky");
    bill.variableSymbol = str(t, "vs");
    bill.constantSymbol = str(t, "ks");
    bill.specificSymbol = str(t, "ss");
    bill.paymentForm = str(t, "forma_uhrady");
    bill.authorization = str(t, "opravnenie");
    bill.issueDate = services::ParseDate(SqlDateToDate(str(t, "datum_vystavenia")));
    bill.dueDate = services::ParseDate(SqlDateToDate(str(t, "datum_splatnosti")));
    bill.deliveryDate = SqlDateToDate(str(t, "datum_dodania"));
    bill.paymentDate = SqlDateToDate(str(t, "datum_platby"));
    bill.withoutVat = set(t, "fakturovat_bezdph");
    bill.language = str(t, "jazyk");
    bill.internalNote = str(t, "interna_poznamka");
}

void readCurrencies(const TSQLiteTable &t, StoredBill &bill)
{
    bill.inForeignCurrency = set(t, "fakturovat_vcudzejmene");
    bill.inTwoCurrencies = set(t, "fakturovat_vdvochmenach");
    // A bill not in two currencies always gets foreignIsMain true, with the checkbox disabled. So
    // two currencies 0 and jehlavna 0 still give true.
    bill.foreignIsMain = set(t, "jehlavna_cudziamena") || !bill.inTwoCurrencies;
    bill.foreignIsMainEnabled = bill.inTwoCurrencies;
    bill.homeCurrencySymbol = str(t, "domaca_menaZobr");
    bill.homeCurrencyIso = str(t, "domaca_menaIso");
    bill.foreignSymbol = str(t, "cudzia_menaZobr");
    bill.foreignIso = str(t, "cudzia_menaIso");
    bill.mainCurrency = str(t, "hlavna_mena");
    // Both rates are shown with 4 decimals and kurz with 8, as the bill editor and
    // ApplyAdvanceBillCurrency use them.
    bill.homeRate = services::FormatNumberDecimals(4, storedNumber(t, "kurz_domaca"));
    bill.foreignRate = services::FormatNumberDecimals(4, storedNumber(t, "kurz_cudzia"));
    bill.rate = services::FormatNumberDecimals(8, storedNumber(t, "kurz"));
    bill.rounding = roundingItem(storedNumber(t, "zaokruhlovanie"));
    // Both labels carry the bill's main currency (hlavna_mena), not the home symbol.
    bill.totalLabel = services::FormatMoney(storedNumber(t, "suma_celkom")) + QLatin1Char(' ') + bill.mainCurrency;
    bill.dueLabel = services::FormatMoney(storedNumber(t, "suma_kuhrade")) + QLatin1Char(' ') + bill.mainCurrency;
    bill.sum1Left = str(t, "suma1_left");
    bill.sum2Right = str(t, "suma2_right");
}

// Reads the shared LoadedCustomerId, LoadedCustomerKey and BillIsNew, which LoadBillFormById sets.
// When a stored bill is being edited and the key still matches its customer (ignoring case), that
// row is read by id, with no existuje check. Otherwise the row is matched on "nazov - ico" among
// live customers. When the editor is visible and still shows the loaded key, the loaded id
// replaces the existuje check.
std::unique_ptr<TSQLiteTable> customerRow(const QString &customerKey, const BillCustomerContext &context)
{
    if (!BillIsNew && !LoadedCustomerId.isEmpty()
        && GetCustomerKeyById(LoadedCustomerId).compare(customerKey, Qt::CaseInsensitive) == 0) {
        return rules::connection().GetTable(QStringLiteral("SELECT * FROM odberatelia WHERE id = ")
                                            + SqlId(LoadedCustomerId));
    }
    QString filter = QStringLiteral("(existuje = 1)");
    if (context.editorVisible && !BillIsNew && context.selectedKey == LoadedCustomerKey && !LoadedCustomerId.isEmpty())
        filter = QStringLiteral("(id = ") + SqlId(LoadedCustomerId) + QLatin1Char(')');
    return rules::connection().GetTable(QStringLiteral("SELECT * FROM odberatelia WHERE ( (nazov || ' - ' || ico) = ")
                                        + SqlQuoted(customerKey) + QStringLiteral(") AND ") + filter);
}

int generalDueDays()
{
    // The Faktura/Splatnost setting, "10" when absent, read through ParseNumberCeil.
    return services::ParseNumberCeil(
        services::ReadSetting(QStringLiteral("Faktura"), QStringLiteral("Splatnost"), QStringLiteral("10")));
}

// The customer's own terms, else the general setting.
int dueDaysOf(const TSQLiteTable &customer)
{
    // An empty dni_splatnosti falls back to the general setting. A non-empty but unreadable value
    // also falls back, through ReadFieldInt's default.
    if (str(customer, "dni_splatnosti").isEmpty())
        return generalDueDays();
    return int(ReadFieldInt(customer, QStringLiteral("dni_splatnosti"), generalDueDays()));
}

void applyDualHomeBilling(CustomerBillDefaults &defaults, QString homeIso)
{
    const QString section = QStringLiteral("Mena");
    // Nothing changes when the DomaceFADualne setting (on by default) is off or the customer
    // already bills in a foreign currency.
    if (!services::ReadSettingBool(section, QStringLiteral("DomaceFADualne"), true) || defaults.inForeignCurrency)
        return;
    // A second currency equal to the home one would print a made-up rate
    // and amount on every domestic bill.
    if (homeIso.isEmpty())
        homeIso = services::ReadSetting(section, QStringLiteral("DomacaMenaIso"), QStringLiteral("SKK"));
    const QString foreignIso = services::ReadSetting(section, QStringLiteral("CudziaMenaIso"), QStringLiteral("EUR"));
    if (foreignIso.trimmed().compare(homeIso.trimmed(), Qt::CaseInsensitive) == 0)
        return;
    // The bill turns into a two-currency bill with the home currency main. The rate text is kept
    // as read, the home rate is that text parsed and shown with 4 decimals, and the foreign rate
    // is 1.
    defaults.dualHomeBilling = true;
    defaults.inForeignCurrency = defaults.inTwoCurrencies = true;
    defaults.foreignIsMain = false;
    defaults.foreignSymbol = services::ReadSetting(section, QStringLiteral("CudziaMenaZobr"), QStringLiteral("€"));
    defaults.foreignIso = services::ReadSetting(section, QStringLiteral("CudziaMenaIso"), QStringLiteral("EUR"));
    const QString rate = services::ReadSetting(section, QStringLiteral("Kurz"), services::FormatNumberDecimals(4, 30.126));
    defaults.rate = rate;
    defaults.foreignRate = services::FormatNumberDecimals(4, 1);
    defaults.homeRate = services::FormatNumberDecimals(4, services::ParseNumber(rate));
}

// Reads the id column from the live user row and the live customer row, each matched by name, and
// maps both through nameOf. A non-empty customer choice wins, so a user default of A with no
// customer default gives A.
QString defaultName(const QString &userName, const QString &customerName, const char *idColumn,
                    QString (*nameOf)(const QString &))
{
    const QString column = QLatin1String(idColumn);
    const QString userChoice = nameOf(rules::queryFirstField(
        QStringLiteral("SELECT * FROM uzivatelia") + LiveRowWhere("uzivatel", userName), column));
    const QString customerChoice = nameOf(rules::queryFirstField(
        QStringLiteral("SELECT * FROM odberatelia") + LiveRowWhere("nazov", customerName), column));
    return customerChoice.isEmpty() ? userChoice : customerChoice;
}

} // namespace

std::optional<StoredBill> LoadBillForm(const QString &number, const QString &year, bool isAdvance)
{
    // Finds the id from number, year and kind, then loads by id.
    return LoadBillFormById(GetBillId(number, year, isAdvance));
}

std::optional<StoredBill> LoadBillFormById(const QString &billId)
{
    // An id that SqlId renders as NULL means nothing to load.
    const QString id = SqlId(billId);
    if (id == QLatin1String("NULL"))
        return std::nullopt;
    const auto t = rules::connection().GetTable(QStringLiteral("SELECT * FROM faktury WHERE (id = ") + id
                                                + QStringLiteral(")"));
    if (!t->MoveFirst())
        return std::nullopt;
    StoredBill bill;
    bill.id = id;
    // The shared Loaded* values are set only once the row exists, so a missing bill leaves them as
    // they were. customerRow and the name lookups read them later.
    LoadedCustomerId = str(*t, "id_odberatel");
    LoadedUserId = str(*t, "id_uzivatel");
    LoadedCustomerKey = GetCustomerKeyById(LoadedCustomerId);
    LoadedAccountId = str(*t, "id_ucet");
    LoadedAccountName = GetAccountName(LoadedAccountId);
    LoadedNoteId = str(*t, "id_poznamka");
    LoadedNoteName = GetNoteName(LoadedNoteId);
    SetOwnAccountScope();
    FillCustomerKeyList(bill.customerKeys);
    bill.customerKey = LoadedCustomerKey;
    readTexts(*t, bill);
    FillSupplierAddressLines(bill.supplierLines, LoadedUserId);
    FillAccountNameList(bill.accountNames);
    bill.accountName = LoadedAccountName;
    FillNoteNameList(bill.noteNames);
    bill.noteName = LoadedNoteName;
    readCurrencies(*t, bill);
    // Lists the advance bills deducted on this bill, found by its id.
    FillBillAdvanceList(id, bill.advanceEntries);
    return bill;
}

int BillDueDays(const QString &customerKey, const BillCustomerContext &context)
{
    // An empty key runs no query and uses the general terms.
    if (customerKey.isEmpty())
        return generalDueDays();
    const auto t = customerRow(customerKey, context);
    return t->MoveFirst() ? dueDaysOf(*t) : generalDueDays();
}

std::optional<CustomerBillDefaults> ApplyCustomerToBill(const QString &customerKey, const BillCustomerContext &context)
{
    // No matching customer gives nullopt, so the editor keeps its values.
    const auto t = customerRow(customerKey, context);
    if (!t->MoveFirst())
        return std::nullopt;
    CustomerBillDefaults defaults;
    defaults.addressLines = addressBlock(*t);
    defaults.withoutVat = set(*t, "fakturovat_bezdph");
    defaults.inForeignCurrency = set(*t, "fakturovat_vcudzejmene");
    defaults.inTwoCurrencies = set(*t, "fakturovat_vdvochmenach");
    defaults.foreignIsMain = set(*t, "jehlavna_cudziamena");
    defaults.foreignSymbol = str(*t, "cudzia_menaZobr");
    defaults.foreignIso = str(*t, "cudzia_menaIso");
    // The customer's terms are counted from the editor's issue date, so 14 days' terms put the due
    // date 14 days after it.
    defaults.dueDate = context.issueDate.addDays(dueDaysOf(*t));
    defaults.language = str(*t, "jazyk");
    // The Faktura/DefJazyk setting is used when the customer has no language.
    if (defaults.language.isEmpty())
        defaults.language = services::ReadSetting(QStringLiteral("Faktura"), QStringLiteral("DefJazyk"),
                                                  QStringLiteral("SK - Slovenčina"));
    // The variable symbol is set only when the customer has a default one. Otherwise it stays at
    // its default-constructed value.
    if (!str(*t, "predvoleny_vs").isEmpty())
        defaults.variableSymbol = str(*t, "predvoleny_vs");
    // Applied last, so home-currency dual billing overrides the customer's currency fields only
    // when that customer does not bill in a foreign currency.
    applyDualHomeBilling(defaults, context.homeIso);
    return defaults;
}

std::optional<AdvanceBillCurrency> ApplyAdvanceBillCurrency(const QString &advanceBillId)
{
    // A null table means no advance bill row with that id.
    const auto t = rules::rowById("faktury", advanceBillId);
    if (!t)
        return std::nullopt;
    AdvanceBillCurrency currency;
    currency.customerKey = GetCustomerKeyById(str(*t, "id_odberatel"));
    currency.inForeignCurrency = set(*t, "fakturovat_vcudzejmene");
    currency.inTwoCurrencies = set(*t, "fakturovat_vdvochmenach");
    currency.foreignIsMain = set(*t, "jehlavna_cudziamena");
    currency.foreignSymbol = str(*t, "cudzia_menaZobr");
    currency.foreignIso = str(*t, "cudzia_menaIso");
    currency.rate = services::FormatNumberDecimals(8, storedNumber(*t, "kurz"));
    currency.homeRate = services::FormatNumberDecimals(4, storedNumber(*t, "kurz_domaca"));
    currency.foreignRate = services::FormatNumberDecimals(4, storedNumber(*t, "kurz_cudzia"));
    return currency;
}

void FillSupplierAddressLines(QStringList &lines, const QString &userId)
{
    // No user leaves the lines as the caller passed them.
    if (SqlId(userId) == QLatin1String("NULL"))
        return;
    const auto t = rules::connection().GetTable(
        QStringLiteral("SELECT * FROM uzivatelia INNER JOIN firma ON (uzivatelia.id_firma = firma.id) WHERE (uzivatelia.id = ")
        + SqlId(userId) + QStringLiteral(")"));
    if (!t->MoveFirst())
        return;
    // Replaces the lines with the seven-line address block, then adds phone, fax and e-mail, ten
    // lines in all.
    lines = addressBlock(*t);
    lines << services::MessageText(179) + QStringLiteral(": ") + str(*t, "telefon")
          << QStringLiteral("FAX: ") + str(*t, "fax") << QStringLiteral("e-mail: ") + str(*t, "email");
}

QString DefaultAccountName(const QString &userName, const QString &customerName)
{
    // Uses the id_hlavnyucet column of the user and customer rows, named through GetAccountName.
    return defaultName(userName, customerName, "id_hlavnyucet", &GetAccountName);
}

QString DefaultNoteName(const QString &userName, const QString &customerName)
{
    // Uses the id_hlavnapoznamka column, named through GetNoteName.
    return defaultName(userName, customerName, "id_hlavnapoznamka", &GetNoteName);
}

} // namespace bralvo::db
