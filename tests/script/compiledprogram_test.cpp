// What the builder makes of a program, seen from outside: constants and
// nested operands give their values, type names reach the operators that
// check them, a run-time error deep in an expression stops at its
// statement, and a program compiled and run again gives the same results.
// Expressions that a statement, bound, initializer or constant keeps as a
// bare tree type and report as those kept as items (arguments, case
// labels) do.
#include "script/runtimeerror.h"
#include "script/tscscript.h"
#include "tests/script/emitcollector.h"

#include <gtest/gtest.h>

using namespace bralvo;
using namespace bralvo::script;
using platform::Variant;

namespace {

// A script with the core names, two enumerations and Emit(V) collecting
// into a list; every statement run is recorded by its position.
struct Runner {
    TscScript script;
    QStringList emitted;
    QStringList lines;

    Runner()
    {
        script.AddRTTI();
        script.AddEnum(QStringLiteral("TAb"), QStringLiteral("a, b, c"));
        script.AddEnum(QStringLiteral("TDe"), QStringLiteral("d, e"));
        test::addEmit(script, emitted);
        script.OnRunLine = [this](TscScript *, const QString &, const QString &pos) { lines.append(pos); };
    }
    bool compile(const char *text)
    {
        script.SetLines({QString::fromUtf8(text)});
        return script.Compile();
    }
    QStringList run()
    {
        emitted.clear();
        lines.clear();
        script.Execute();
        return emitted;
    }
};

std::string str(const QString &text)
{
    return text.toStdString();
}

QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

} // namespace

TEST(CompiledProgram, ConstantsAndNestedOperandsGiveTheirValues)
{
    struct Case {
        const char *source;
        QStringList expected;
    };
    const Case cases[] = {
        {"var i: Integer; s: String; f: Extended; v: Variant;\n"
         "begin i := 7; s := 'x'; f := 2.5; v := i; Emit(i); Emit(s); Emit(f * 2); Emit(v); v := 'w'; Emit(v) end.",
         texts({"7", "x", "5", "7", "w"})},
        {"var i: Integer;\nbegin i := 2; Emit(1 + (2 * (3 - i))); Emit(-(i)); Emit(not (i > 1)); Emit('a' + 'b') end.",
         texts({"3", "-2", "False", "ab"})},
        {"var i, t: Integer;\nbegin t := 0; for i := 3 downto 1 do t := t * 10 + i; Emit(t);\n"
         "for i := 1 to 2 do t := t - 1; Emit(t) end.",
         texts({"321", "319"})},
        {"var k: TAb;\nbegin k := b; if (k = b) and not (k = c) then Emit(k) else Emit('no');\n"
         "case 2 of 1: Emit('one'); 2, 3: Emit('two or three') else Emit('other') end end.",
         texts({"1", "two or three"})},
        {"function Twice(n: Integer): Integer; begin Result := n * 2 end;\n"
         "var s: String;\nbegin s := 'n' + IntToStr(Twice(Twice(3)) + 1); Emit(s); Emit(Length(s) > 2) end.",
         texts({"n13", "True"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        Runner r;
        ASSERT_TRUE(r.compile(c.source)) << str(r.script.ErrorPosition) << ' ' << str(r.script.ErrorText);
        EXPECT_EQ(r.run(), c.expected);
    }
}

// The type names of enumerations travel up through brackets and operators
// to the operator or assignment that compares them.
TEST(CompiledProgram, TypeNamesReachEveryOperatorOfANestedExpression)
{
    struct Case {
        const char *source;
        const char *message; // nullptr: the program builds
        const char *position;
    };
    const Case cases[] = {
        {"var k: TAb;\nbegin if (k = a) or ((k) = c) then end.", nullptr, nullptr},
        {"var k: TAb;\nbegin if k = d then end.", "Incompatible types", "2:13"},
        {"var k: TAb;\nbegin if (1 > 0) and (((k)) = d) then end.", "Incompatible types", "2:30"},
        {"var k: TAb;\nbegin k := (b) end.", nullptr, nullptr},
        {"var k: TAb;\nbegin k := ((e)) end.", "Incompatible types: 'TAb', 'TDe'", "2:17"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        Runner r;
        const bool built = r.compile(c.source);
        EXPECT_EQ(built, c.message == nullptr) << str(r.script.ErrorText);
        if (c.message) {
            EXPECT_EQ(str(r.script.ErrorText), c.message);
            EXPECT_EQ(str(r.script.ErrorPosition), c.position);
        }
    }
}

// Every place an expression is built: the type it reports, the names in
// the message and the position, and the values it gives when it builds.
TEST(CompiledProgram, ExpressionsOfEveryPlaceTypeReportAndRunAlike)
{
    struct Case {
        const char *source;
        const char *message; // nullptr: the program builds and emits expected
        const char *position;
        QStringList expected;
    };
    const Case cases[] = {
        {"var k: TAb;\nbegin k := e end.", "Incompatible types: 'TAb', 'TDe'", "2:13", {}},
        {"const x = e;\nvar k: TAb;\nbegin k := x end.", "Incompatible types: 'TAb', 'TDe'", "3:13", {}},
        {"const x = b;\nvar k: TAb;\nbegin k := x; Emit(k); Emit(x = b) end.", nullptr, nullptr, texts({"1", "True"})},
        {"var i: Integer = 'a';\nbegin end.", "Incompatible types: 'Integer', 'String'", "1:21", {}},
        {"var k: TAb = c;\nbegin Emit(k) end.", nullptr, nullptr, texts({"2"})},
        {"var i: Integer;\nbegin for i := 1 to 'a' do end.", "Incompatible types: 'Integer', 'String'", "2:24", {}},
        {"var i: Integer;\nbegin for i := e to 2 do end.", nullptr, nullptr, {}},
        {"begin Emit(IntToStr('a')) end.", "Incompatible types: 'Integer', 'String'", "1:21", {}},
        {"function F(n: Integer = 2): Integer; begin Result := n * 10 end;\nbegin Emit(F); Emit(F(3)) end.",
         nullptr, nullptr, texts({"20", "30"})},
        {"var k: TAb;\nbegin k := c; case k of a, b: Emit('ab'); c: Emit('c') end; if k = d then Emit('d') end.",
         "Incompatible types", "2:67", {}},
        {"var k: TAb; i: Integer;\nbegin k := c; i := 2; i := i * 3 + 1; case k of a, b: Emit('ab'); c: Emit(i) end end.",
         nullptr, nullptr, texts({"7"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        Runner r;
        const bool built = r.compile(c.source);
        ASSERT_EQ(built, c.message == nullptr) << str(r.script.ErrorPosition) << ' ' << str(r.script.ErrorText);
        if (c.message) {
            EXPECT_EQ(str(r.script.ErrorText), c.message);
            EXPECT_EQ(str(r.script.ErrorPosition), c.position);
        } else {
            EXPECT_EQ(r.run(), c.expected);
        }
    }
}

TEST(CompiledProgram, RuntimeErrorDeepInAnExpressionStopsAtItsStatement)
{
    Runner r;
    ASSERT_TRUE(r.compile("var z: Integer;\nfunction Deep(n: Integer): Integer;\nbegin\n"
                          "  Result := 1 + (2 * (n - (10 div z)))\nend;\n"
                          "begin\n  z := 0;\n  Emit(Deep(3) + 1);\n  Emit('never')\nend."))
        << str(r.script.ErrorText);
    try {
        r.run();
        FAIL() << "nothing raised";
    } catch (const std::exception &e) {
        EXPECT_EQ(str(exceptionMessage(e)), "Division by zero");
    }
    EXPECT_TRUE(r.emitted.isEmpty());
    EXPECT_EQ(r.lines, texts({"7:3", "8:3", "4:3"}));
}

TEST(CompiledProgram, RecompiledAndRerunGivesTheSameResults)
{
    const char *source = "var i, t: Integer; s: String;\n"
                         "function F(n: Integer): Integer; begin if n < 2 then Result := n "
                         "else Result := F(n - 1) + F(n - 2) end;\n"
                         "begin t := 0; s := '';\n"
                         "for i := 1 to 10 do begin t := t + F(i); s := s + IntToStr(i mod 3) end;\n"
                         "Emit(t); Emit(s) end.";
    const QStringList expected = texts({"143", "1201201201"});
    // Emit lives in a parent script, so that Clear leaves it alone.
    Runner host;
    TscScript program;
    program.ParentScript = &host.script;
    program.SetLines({QString::fromUtf8(source)});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        program.Clear();
        ASSERT_TRUE(program.Compile()) << str(program.ErrorText);
        for (int run = 0; run < 2; ++run) {
            host.emitted.clear();
            program.Execute();
            EXPECT_EQ(host.emitted, expected);
        }
    }
}

// A compile that stops half-way leaves what it built so far; Clear frees
// it, and the next compile of the same script builds and runs as if the
// failed one had never been.
TEST(CompiledProgram, CompileFailingHalfWayThenRecompiledAfterClear)
{
    const char *good = "var t: Integer; s: String;\n"
                       "function F(n: Integer): Integer; begin Result := n * 2 + 1 end;\n"
                       "begin t := F(F(2)); s := 'v' + IntToStr(t); Emit(s) end.";
    const char *bad = "var t: Integer; s: String;\n"
                      "function F(n: Integer): Integer; begin Result := n * 2 + 1 end;\n"
                      "begin t := F(F(2)); s := 'v' + IntToStr(t); t := s end.";
    Runner host;
    TscScript program;
    program.ParentScript = &host.script;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        program.Clear();
        program.SetLines({QString::fromUtf8(bad)});
        EXPECT_FALSE(program.Compile());
        EXPECT_EQ(str(program.ErrorText), "Incompatible types: 'Integer', 'String'");
        EXPECT_EQ(str(program.ErrorPosition), "3:51");
        program.Clear();
        program.SetLines({QString::fromUtf8(good)});
        ASSERT_TRUE(program.Compile()) << str(program.ErrorText);
        host.emitted.clear();
        program.Execute();
        EXPECT_EQ(host.emitted, texts({"v11"}));
    }
}
