// What the builder makes of a program, seen from outside: constants and
// nested operands give their values, type names reach the operators that
// check them, a run-time error deep in an expression stops at its
// statement, and a program compiled and run again gives the same results.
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
