// Registration modules: the process-wide list, module instances in a
// script, and the registration calls modules use.
#include "script/tscclassvariable.h"
#include "script/tscrttimodule.h"
#include "script/tscscript.h"
#include "script/tscsysfunctions.h"

#include <gtest/gtest.h>

using namespace bralvo;
using namespace bralvo::script;
using platform::Variant;

namespace {

// Counts ColoursModule constructions for the whole process. The counter is a function-local static
// so tests can read it and set it back to zero through the returned reference.
int &modulesMade()
{
    static int count = 0;
    return count;
}

// Registers an enumeration, a set and a class whose one method returns 3. The spaces around the
// commas in the name lists show that names are trimmed: "b" and "c" are found below. AddClass can
// return null, as it does in a child script whose parent already knows the class, hence the check
// before adding the method.
class ColoursModule : public TscRTTIModule {
public:
    explicit ColoursModule(TscScript &script) : TscRTTIModule(script)
    {
        ++modulesMade();
        script.AddEnum(QStringLiteral("TColours"), QStringLiteral("a, b ,c"));
        script.AddEnumSet(QStringLiteral("TColourSet"), QStringLiteral("x,y , z"));
        if (TscClassVariable *cls = script.AddClass(QStringLiteral("TThing"), QString()))
            cls->AddMethod(QStringLiteral("function Size: Integer"),
                           [](platform::HandleTarget *, const QString &, const QString &, TscMethodHelper &) {
                               return Variant(3);
                           });
    }
};

struct ModuleListFixture : ::testing::Test {
    // Each test registers ColoursModule and unregisters it again on teardown, so the process-wide
    // list is left as it was found.
    ModuleListFixture() { RegisterRTTIModule(&createRTTIModule<ColoursModule>); }
    ~ModuleListFixture() override { UnregisterRTTIModule(&createRTTIModule<ColoursModule>); }
};

int valueOf(const TscScript &script, const char *name)
{
    // Find's result is used without a check, so the name must already be registered.
    return script.Find(QLatin1String(name))->GetValue().toInt();
}

TEST_F(ModuleListFixture, BuiltInModuleComesFirstAndClassesAreListedOnce)
{
    // A second registration of the same module: the count of 1 below shows that a duplicate is not
    // listed again.
    RegisterRTTIModule(&createRTTIModule<ColoursModule>);
    const QList<TscRTTIModuleClass> list = RTTIModuleList();
    ASSERT_GE(list.size(), 2);
    EXPECT_EQ(list.first(), &createRTTIModule<TscSysFunctions>);
    EXPECT_EQ(list.count(&createRTTIModule<ColoursModule>), 1);
    // Unregistering the built-in module has no effect: it stays first in the list.
    UnregisterRTTIModule(&createRTTIModule<TscSysFunctions>);
    EXPECT_EQ(RTTIModuleList().first(), &createRTTIModule<TscSysFunctions>);
}

TEST_F(ModuleListFixture, EnumerationsAndSetsCountFromZeroAndByBits)
{
    TscScript script;
    script.AddRTTI();
    EXPECT_EQ(valueOf(script, "a"), 0);
    EXPECT_EQ(valueOf(script, "b"), 1);
    EXPECT_EQ(valueOf(script, "c"), 2);
    // Set members take bit values (1, 2, 4, so the n-th member is 1 shifted left by n), while
    // enumeration members count 0, 1, 2.
    EXPECT_EQ(valueOf(script, "x"), 1);
    EXPECT_EQ(valueOf(script, "y"), 2);
    EXPECT_EQ(valueOf(script, "z"), 4);
    EXPECT_EQ(script.Find(QStringLiteral("b"))->TypeName.toStdString(), "TColours");
    EXPECT_TRUE(script.Find(QStringLiteral("c"))->ReadOnly);
}

TEST_F(ModuleListFixture, ModulesAreMadeOncePerScriptAndLiveUntilClearRTTI)
{
    TscScript script;
    modulesMade() = 0;
    script.AddRTTI();
    // The second AddRTTI creates no new instance, so the counter stays at 1.
    script.AddRTTI();
    EXPECT_EQ(modulesMade(), 1);
    int modules = 0;
    for (int i = 0; i < script.Count(); ++i)
        if (dynamic_cast<TscRTTIModule *>(script.ItemAt(i))) {
            ++modules;
            // Module instances are held as unnamed items, so no script name can reach them.
            EXPECT_TRUE(script.NameAt(i).isEmpty());
        }
    EXPECT_EQ(modules, RTTIModuleList().size());

    script.SetLines({QStringLiteral("var t: TThing; begin end.")});
    ASSERT_TRUE(script.Compile()) << script.ErrorText.toStdString();
    script.Clear();
    EXPECT_NE(script.FindClass(QStringLiteral("TThing")), nullptr);
    EXPECT_EQ(script.FindLocal(QStringLiteral("t")), nullptr);
    // Clear frees what the program declared, never the modules.
    int modulesKept = 0;
    for (int i = 0; i < script.Count(); ++i)
        modulesKept += dynamic_cast<TscRTTIModule *>(script.ItemAt(i)) != nullptr;
    EXPECT_EQ(modulesKept, RTTIModuleList().size());

    script.ClearRTTI();
    EXPECT_EQ(script.Count(), 0);
    script.AddRTTI();
    // ClearRTTI freed the instances, so this AddRTTI constructs the module afresh and the counter
    // reaches 2.
    EXPECT_EQ(modulesMade(), 2);
    EXPECT_EQ(valueOf(script, "z"), 4);
}

TEST_F(ModuleListFixture, ChildScriptDoesNotRegisterAClassItsParentKnows)
{
    TscScript parent;
    parent.AddRTTI();
    TscScript child;
    child.ParentScript = &parent;
    // The parent already knows TThing, so the child gets null. For the constant "a", AddConst
    // hands back the parent's existing item instead of a new one.
    EXPECT_EQ(child.AddClass(QStringLiteral("TThing"), QString()), nullptr);
    EXPECT_EQ(child.AddConst(QStringLiteral("a"), QStringLiteral("Integer"), Variant(9)),
              parent.Find(QStringLiteral("a")));
}

} // namespace
