// The database manager item: an empty list gets the open database.
#include "app/shell/databasemenu.h"
#include "platform/inifile.h"
#include "services/databaselist.h"
#include "tests/app/appfixture.h"

using namespace bralvo;

namespace {

// Each test starts from the fixture's state, so whatever a test writes to the database list or the
// home folders begins from that same state.
class DatabaseMenuTest : public test::AppFixture {};

TEST_F(DatabaseMenuTest, EmptyListGetsTheOpenDatabaseAsDatabase01)
{
    // Written before registering so the copied settings file can be checked for the same colour
    // afterwards.
    services::WriteSetting("Main", "color", "$00FFFFFF");
    ASSERT_TRUE(db::OpenDatabase());
    ASSERT_TRUE(app::RegisterCurrentDatabase());
    const platform::IniFile list(services::DatabaseListFile());
    EXPECT_EQ(list.keys("Databases"), QStringList{"Database 01"});
    EXPECT_EQ(list.readString("Databases", "Database 01", ""), db::DatabaseFolder());
    const platform::IniFile copy(services::HomeFolder("Database 01") + "settings.txs");
    EXPECT_EQ(copy.readString("Main", "color", ""), "$00FFFFFF");
}

// A list that already names a database is kept as it is: registration still succeeds, but it adds
// no "Database 01" key and makes no home folder for one.
TEST_F(DatabaseMenuTest, ListedDatabasesAreLeftAlone)
{
    // Made first so the list file below has a folder to be saved in.
    ASSERT_TRUE(QDir().mkpath(services::DatabasesFolder()));
    platform::IniFile list(services::DatabaseListFile());
    list.writeString("Databases", "Firma", "/x/");
    ASSERT_TRUE(list.save());
    ASSERT_TRUE(app::RegisterCurrentDatabase());
    EXPECT_EQ(platform::IniFile(services::DatabaseListFile()).keys("Databases"), QStringList{"Firma"});
    EXPECT_FALSE(QFileInfo::exists(services::HomeFolder("Database 01")));
}

} // namespace
