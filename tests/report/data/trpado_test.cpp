// The database-bound report dataset and the ADO components on a fixture
// database, with and without the engine.
#include "fixturedb.h"
#include "report/data/trpado.h"
#include "report/data/trpdblookupcombobox.h"
#include "report/engine/trpengine.h"
#include "report/model/reporterror.h"
#include "report/model/trpband.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"

#include <gtest/gtest.h>

using namespace bralvo::report;
using bralvo::platform::Variant;
using bralvo::test::FixtureDb;

namespace {

// The engine is installed in a base-class constructor, so it runs before any member of Components
// is built, because bases are initialised ahead of members.
struct WithEngine {
    WithEngine() { installReportEngine(); }
};

// Each test gets a fresh fixture database and a report whose data page holds an ADO database and
// an orders query named ADOQuery1. Tests change the query's SQL or options before they read from
// it.
struct Components : ::testing::Test, WithEngine {
    FixtureDb fixture;
    TrpReport report{nullptr};
    TrpADODatabase *database = nullptr;
    TrpADOQuery *query = nullptr;

    void SetUp() override
    {
        report.EngineOptions()->SetNewSilentMode(simSilent);
        report.SetScriptLanguage(QStringLiteral("PascalScript"));
        // The database and the query are created with new and given the data page as parent; the
        // tests never delete them. The query is later found by its name ADOQuery1, as the lookup
        // combo test shows.
        auto *data = new TrpDataPage(&report);
        data->setName(QStringLiteral("Data"));
        database = new TrpADODatabase(data);
        database->setName(QStringLiteral("ADODatabase1"));
        database->SetDatabaseName(fixture.connectionString());
        query = new TrpADOQuery(data);
        query->setName(QStringLiteral("ADOQuery1"));
        query->SetDatabase(database);
        query->SetSQLText(QStringLiteral("select * from Orders order by OrderNo"));
    }
    // Every call runs Initialize, walks First to Eof and then calls Finalize. A change made
    // between calls, such as a new master record, filter, sort or range, therefore shows in the
    // next walk.
    QStringList walk(TrpDataSet &ds, const QString &field)
    {
        QStringList out;
        ds.Initialize();
        for (ds.First(); !ds.Eof(); ds.Next())
            out.append(ds.DisplayText(field));
        ds.Finalize();
        return out;
    }
};

} // namespace

// The alias text renames Note to Remark and CustNo to Customer, and the leading minus on OrderNo
// hides that field. GetFieldList then returns only the visible aliases, in alias order, and leaves
// out fields that have no alias line. The lookup by alias ignores case, so "customer" reads
// CustNo.
TEST_F(Components, AliasesListOnlyVisibleFieldsAndReadTheirFields)
{
    query->FieldAliases()->setText(QStringLiteral("Note=Remark\r\n-OrderNo=Key\r\nCustNo=Customer"));
    bralvo::platform::StringList list;
    query->GetFieldList(list);
    EXPECT_EQ(list.toStringList(), QStringList({"Remark", "Customer"}));
    query->Initialize();
    query->First();
    EXPECT_EQ(query->Value(QStringLiteral("Remark")).toString(), QStringLiteral("first"));
    EXPECT_EQ(query->DisplayText(QStringLiteral("customer")), QStringLiteral("1"));
    EXPECT_EQ(query->FieldType(QStringLiteral("Remark")), fftString);
    query->Finalize();
}

// The user name is what the error text calls the dataset. The current object name becomes the
// "Memo1: " prefix on the entry in the error list. An unknown field reads as null, and its
// DisplayText is the error message itself.
TEST_F(Components, UnknownFieldIsNullAndReported)
{
    query->SetUserName(QStringLiteral("rpDBDataset1"));
    query->Initialize();
    query->First();
    report.SetCurrentObjectName(QStringLiteral("Memo1"));
    EXPECT_TRUE(query->Value(QStringLiteral("ID")).isNull());
    EXPECT_EQ(query->DisplayText(QStringLiteral("ID")), QStringLiteral("Field not found: rpDBDataset1.\"ID\""));
    EXPECT_EQ(report.ErrorList().toStringList(), QStringList({"Memo1: Field not found: rpDBDataset1.\"ID\""}));
    query->Finalize();
}

// A TrpDBDataset with no dataset attached throws from Initialize. Once linked to the query's
// platform dataset, it still reads after that dataset is closed and the query is renamed.
TEST_F(Components, DatasetWithoutDataAndInactiveDataset)
{
    TrpDBDataset bare(report.GetPages(0));
    bare.setName(QStringLiteral("rpDBDataset1"));
    try {
        bare.Initialize();
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.userText(), QStringLiteral("DataSet rpDBDataset1 is not connected to data"));
    }
    bare.SetDataSet(query->PlatformDataSet());
    EXPECT_EQ(bare.EffectiveDataSet(), query->PlatformDataSet());
    query->PlatformDataSet()->Close();
    query->setName(QStringLiteral("Other"));
    // Closed after opening: the dataset is opened again on the next read.
    bare.Initialize();
    EXPECT_EQ(bare.DisplayText(QStringLiteral("OrderNo")), QStringLiteral("1001"));
    bare.Finalize();
}

// Each case puts the cursor on the third record, 1003, through First and MoveBy(2). rbCurrent
// starts the walk there and reCurrent stops it there, so {rbCurrent, reLast} yields 1003 to 1005.
TEST_F(Components, RangeModesAroundTheCurrentRecord)
{
    bralvo::data::TADOQuery *platform = query->Query();
    struct Case {
        TrpRangeBegin begin;
        TrpRangeEnd end;
        QStringList rows;
    } cases[] = {
        {rbCurrent, reCurrent, {"1003"}},
        {rbCurrent, reLast, {"1003", "1004", "1005"}},
        {rbFirst, reCurrent, {"1001", "1002", "1003"}},
        {rbFirst, reLast, {"1001", "1002", "1003", "1004", "1005"}},
    };
    // Keeping the data source open stops Finalize from closing the platform query.
    query->SetCloseDataSource(false);
    for (const Case &c : cases) {
        platform->Open();
        platform->First();
        platform->MoveBy(2);
        query->SetRangeBegin(c.begin);
        query->SetRangeEnd(c.end);
        EXPECT_EQ(walk(*query, QStringLiteral("OrderNo")), c.rows) << c.begin << c.end;
        // When a range is tied to the current record, the walk must leave the cursor back on 1003
        // afterwards.
        if (c.begin == rbCurrent || c.end == reCurrent) {
            EXPECT_EQ(platform->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 1003) << "back on the saved record";
        }
    }
}

TEST_F(Components, ExactValuesAndFieldTypes)
{
    query->SetSQLText(QStringLiteral("select * from Kinds"));
    query->Initialize();
    query->First();
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. Only a true 64-bit integer
    // read gives this exact value back.
    EXPECT_EQ(query->Value(QStringLiteral("Big")).toInt64(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(query->FieldType(QStringLiteral("Body")), fftString);
    EXPECT_EQ(query->FieldType(QStringLiteral("Code")), fftString);
    EXPECT_EQ(query->FieldType(QStringLiteral("Flag")), fftBoolean);
    EXPECT_EQ(query->FieldType(QStringLiteral("Price")), fftNumeric);
    EXPECT_EQ(query->DisplayWidth(QStringLiteral("Code")), 4);
    EXPECT_EQ(query->DisplayWidth(QStringLiteral("Born")), 20);
    EXPECT_TRUE(query->IsBlobField(QStringLiteral("Body")));
    query->Finalize();
}

// The query's :CustNo takes its value from the current record of the master Customers table, while
// :min is set by hand to 20. Customer 1 gives 1001 and 1003, and the next customer gives 1002 and
// 1005. The filter AmountPaid < 1000 keeps 1002, and the descending sort puts 1005 first.
TEST_F(Components, ParametersMasterDetailFilterAndSort)
{
    auto *customers = new TrpADOTable(report.GetPages(0));
    customers->setName(QStringLiteral("Customers"));
    customers->SetDatabase(database);
    customers->SetTableName(QStringLiteral("Customer"));
    customers->SetIndexFieldNames(QStringLiteral("CustNo"));
    customers->SetCloseDataSource(false);

    query->SetSQLText(QStringLiteral("select * from Orders where CustNo = :CustNo and AmountPaid > :min order by OrderNo"));
    // Both parameters must be parsed from the SQL before ParamByName and SetMaster can bind them.
    ASSERT_EQ(query->Params()->count(), 2);
    query->ParamByName(QStringLiteral("min"))->SetValue(Variant(20));
    query->SetMaster(customers);
    customers->Initialize();
    customers->First();
    EXPECT_EQ(walk(*query, QStringLiteral("OrderNo")), QStringList({"1001", "1003"}));
    customers->Next();
    EXPECT_EQ(walk(*query, QStringLiteral("OrderNo")), QStringList({"1002", "1005"}));

    query->SetFilter(QStringLiteral("AmountPaid < 1000"));
    query->SetFiltered(true);
    EXPECT_EQ(walk(*query, QStringLiteral("OrderNo")), QStringList({"1002"}));
    query->SetFiltered(false);
    query->Query()->SetSort(QStringLiteral("AmountPaid DESC"));
    EXPECT_EQ(walk(*query, QStringLiteral("OrderNo")), QStringList({"1005", "1002"}));
    customers->Finalize();
    EXPECT_THROW(query->ParamByName(QStringLiteral("nope")), ReportError);
}

// Changing the SQL rebuilds the parameter list. ":A" matches the old "a" regardless of case, so
// its type and expression survive. "c" is dropped because the new SQL no longer has it, and "b" is
// added.
TEST_F(Components, UpdateParamsKeepsTypesAndExpressionsByName)
{
    query->SetSQLText(QStringLiteral("select :a, :c"));
    query->ParamByName(QStringLiteral("a"))->SetDataType(bralvo::data::ftInteger);
    query->ParamByName(QStringLiteral("a"))->SetExpression(QStringLiteral("1 + 1"));
    query->SetSQLText(QStringLiteral("select :A, :b"));
    ASSERT_EQ(query->Params()->count(), 2);
    EXPECT_EQ(query->Params()->Items(0)->DataType(), bralvo::data::ftInteger);
    EXPECT_EQ(query->Params()->Items(0)->Expression(), QStringLiteral("1 + 1"));
    EXPECT_EQ(query->Params()->Items(1)->Name(), QStringLiteral("b"));
    EXPECT_EQ(query->Params()->IndexOf(QStringLiteral("c")), -1);
}

// SetLogin replaces the value of an existing User ID in place and appends Password at the end. On
// an empty connection string the result starts with a bare ";".
TEST_F(Components, SetLoginEditsTheConnectionString)
{
    database->SetDatabaseName(QStringLiteral("DSN=x;User ID=old;Mode=Read"));
    database->SetLogin(QStringLiteral("joe"), QStringLiteral("pw"));
    EXPECT_EQ(database->DatabaseName(), QStringLiteral("DSN=x;User ID=joe;Mode=Read;Password=pw"));
    database->SetDatabaseName(QString());
    database->SetLogin(QStringLiteral("joe"), QStringLiteral("pw"));
    EXPECT_EQ(database->DatabaseName(), QStringLiteral(";User ID=joe;Password=pw"));
}

// Registering the data components lets LoadFromStream rebuild the ADO classes. Setting
// BRALVO_PRINT_REPORT prints the saved text. The copy must restore the database link, the timeout,
// the SQL and the parameter expression.
TEST_F(Components, SavedAndLoadedWithTheReport)
{
    registerDataComponents();
    query->SetSQLText(QStringLiteral("select * from Orders where CustNo = :c order by OrderNo"));
    query->ParamByName(QStringLiteral("c"))->SetExpression(QStringLiteral("1"));
    query->SetCommandTimeout(5);
    report.DataSets()->Add(query);
    bralvo::platform::MemoryStream out;
    report.SaveToStream(out);
    if (!qEnvironmentVariableIsEmpty("BRALVO_PRINT_REPORT"))
        printf("%s\n", out.data().constData());

    TrpReport copy(nullptr);
    copy.EngineOptions()->SetNewSilentMode(simSilent);
    bralvo::platform::MemoryStream in(out.data());
    copy.LoadFromStream(in);
    EXPECT_EQ(copy.ErrorList().count(), 0) << copy.ErrorList().text().toStdString();
    TrpADOQuery *loaded = nullptr;
    // dynamic_cast yields null if the object named ADOQuery1 is not a TrpADOQuery, and the ASSERT
    // below then fails.
    for (TrpComponent *c : copy.AllObjects())
        if (c->name() == QLatin1String("ADOQuery1"))
            loaded = dynamic_cast<TrpADOQuery *>(c);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->Database(), nullptr);
    EXPECT_EQ(loaded->Database()->DatabaseName(), fixture.connectionString());
    EXPECT_EQ(loaded->CommandTimeout(), 5);
    EXPECT_EQ(loaded->Query()->SQLText(), query->Query()->SQLText());
    ASSERT_EQ(loaded->Params()->count(), 1);
    EXPECT_EQ(loaded->Params()->Items(0)->Expression(), QStringLiteral("1"));
    EXPECT_EQ(copy.DataSets()->count(), 1);
}

// A new combo is 145 by 21. Its key and list fields accept the query's aliases, its items follow
// the CustNo order, and a key that matches no row (9) leaves Text empty.
TEST_F(Components, LookupComboKeysListAndAliases)
{
    query->SetSQLText(QStringLiteral("select * from Customer order by CustNo"));
    query->FieldAliases()->setText(QStringLiteral("CustNo=Key\r\nCompany=Firm"));
    TrpDBLookupComboBox combo(report.GetPages(0));
    EXPECT_EQ(combo.Width(), 145);
    EXPECT_EQ(combo.Height(), 21);
    combo.SetDataSetName(QStringLiteral("ADOQuery1"));
    EXPECT_EQ(combo.DataSet(), query);
    combo.SetKeyField(QStringLiteral("Key"));
    combo.SetListField(QStringLiteral("Firm"));
    EXPECT_EQ(combo.KeyField(), QStringLiteral("Key"));
    EXPECT_EQ(combo.ListField(), QStringLiteral("Firm"));
    EXPECT_EQ(combo.Items(), QStringList({"Kaktus s.r.o.", "Lipa a.s."}));
    combo.SetKeyValue(Variant(2));
    EXPECT_EQ(combo.Text(), QStringLiteral("Lipa a.s."));
    combo.SetKeyValue(Variant(9));
    EXPECT_EQ(combo.Text(), QString());
}
