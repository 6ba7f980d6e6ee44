// TscILParser: the intermediate program each grammar writes, syntax errors
// with their exact texts and positions, units, the language switch and the
// limits that keep hostile input from crashing the parser.
#include "script/languageregistry.h"
#include "script/scripterror.h"
#include "script/scriptmessages.h"
#include "script/tscilparser.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace bralvo::script;

namespace {

// name:text(children), positions left out.
QString shape(const TscXMLItem &item)
{
    // Builds the text recursively. An item with no text and no children prints as its bare name,
    // and children appear in order, joined by commas. For example, an expr item holding one number
    // item with text 5 prints as expr(number:5).
    QString s = item.Name();
    const QString text = item.Prop(QStringLiteral("text"));
    // Only a non-empty text is appended, so an item whose text is empty prints the same as one
    // with no text at all.
    if (!text.isEmpty())
        s += QLatin1Char(':') + text;
    if (item.Count() > 0) {
        QStringList children;
        for (int i = 0; i < item.Count(); ++i)
            children << shape(*item.Items(i));
        s += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return s;
}

// Filled by compile. The error, position and unit fields are read after every build; shape is set
// only when the build succeeded and stays empty otherwise.
struct Result {
    bool ok = false;
    QString error, position, unit, shape;
};

// Uses a new parser on each call, so no state carries from one case to the next. With normalize
// left true, the text passes through NormalizeScriptText first, which turns every line end into
// CRLF and appends one when missing, so "x = 1" reaches the parser as "x = 1\r\n".
Result compile(const char *language, const QString &text, ILParserOptions options = {}, bool normalize = true)
{
    // options is a by-value parameter, so moving it into the parser leaves the caller's object as
    // it was.
    TscILParser parser(std::move(options));
    parser.LoadLanguageGrammar(QString::fromLatin1(language));
    Result r;
    r.ok = parser.BuildIntermediateProgram(normalize ? NormalizeScriptText(text) : text);
    r.error = parser.ErrorText();
    r.position = parser.ErrorPosition();
    r.unit = parser.ErrorUnitName();
    // Shape is taken only on success, so a failed case compares an empty shape.
    if (r.ok)
        r.shape = shape(*parser.ILScript().Root());
    return r;
}

// The program's statements only: the main compound statement's children.
QString body(const Result &r)
{
    // Removes the wrapper that every Pascal-like program has. For
    // "program(compoundstmt(callstmt(dsgn(node:a))),types)", the 21-character prefix and the tail
    // from the last "),types" are cut, leaving "callstmt(dsgn(node:a))". A shape that does not
    // start with the prefix, such as one with declarations first or an empty main block, is
    // returned whole.
    const QString prefix = QStringLiteral("program(compoundstmt(");
    if (!r.shape.startsWith(prefix))
        return r.shape;
    // The last match is used because the program's own types list comes last. The main block's
    // closing parenthesis is the ')' just before it, even when C++Script fills types with names.
    const int end = r.shape.lastIndexOf(QLatin1String("),types"));
    return r.shape.mid(prefix.size(), end - prefix.size());
}

// Position is "line:column", both counted from 1. In "begin a := ; end." the ';' stands in column
// 12, hence "1:12".
struct ErrorCase {
    const char *source;
    const char *error;
    const char *position;
};

// Only text and position are checked, not the unit. SCOPED_TRACE attaches the source to any
// failure, so one bad case among many can be told apart.
void expectErrors(const char *language, std::initializer_list<ErrorCase> cases)
{
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.source);
        const Result r = compile(language, QString::fromUtf8(c.source));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
        EXPECT_EQ(r.position, QString::fromUtf8(c.position));
    }
}

} // namespace

TEST(TscILParser, PascalExampleWithPositions)
{
    TscILParser parser;
    parser.LoadLanguageGrammar(QStringLiteral("PascalScript"));
    ASSERT_TRUE(parser.BuildIntermediateProgram(QStringLiteral("begin a := 1 + b; end.")));
    EXPECT_EQ(parser.ErrorText(), QString());
    EXPECT_EQ(parser.ErrorPosition(), QString());
    // In this tree, a wrapper item's pos is the column where it starts, and a token's pos is the
    // column just after it. a sits in column 7, so dsgn is 1:7 and its node is 1:8. The expr's
    // pos1, 1:17, is the column after b, where the expression ends.
    EXPECT_EQ(parser.ILScript().SaveToText(),
              "<?xml version=\"1.0\"?><program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:7\">"
              "<dsgn pos=\"1:7\"><node text=\"a\" pos=\"1:8\"/></dsgn>"
              "<expr pos=\"1:12\" pos1=\"1:17\"><number text=\"1\" pos=\"1:13\"/><op text=\"+\" pos=\"1:15\"/>"
              "<dsgn pos=\"1:16\"><node text=\"b\" pos=\"1:17\"/></dsgn></expr>"
              "</assignstmt></compoundstmt><types/></program>");
    // Pascal requires declared variables; JScript below reports false for the same call.
    EXPECT_TRUE(parser.NeedDeclareVars());
}

TEST(TscILParser, PascalShapes)
{
    struct Case { const char *source, *shape; };
    // The shapes show how Pascal forms are rewritten. A leading minus becomes op:unminus and a
    // doubled quote in a string collapses to one. An index adds node:[ inside the designator, and
    // a set range puts range:. between its bounds. <Data."Field"> becomes a call of Get with the
    // bracketed text quoted.
    const Case cases[] = {
        {"var a, b: Integer = 5; begin end.",
         "program(var(ident:a,ident:b,type:Integer,init(expr(number:5))),compoundstmt,types)"},
        {"begin f(1, x) end.", "callstmt(dsgn(node:f,expr(number:1),expr(dsgn(node:x))))"},
        {"begin a[i] := $1F end.", "assignstmt(dsgn(node:a,node:[,expr(dsgn(node:i))),expr(number:$1F))"},
        {"begin obj.Items[2].Name end.",
         "callstmt(dsgn(node:obj,node:Items,node:[,expr(number:2),node:Name))"},
        {"begin x := -a * 'b''c' end.",
         "assignstmt(dsgn(node:x),expr(op:unminus,dsgn(node:a),op:*,string:'b'c'))"},
        {"begin x := (a >= 1) and not b end.",
         "assignstmt(dsgn(node:x),expr(op:(,expr(dsgn(node:a),op:>=,number:1),op:),op:and,op:not,dsgn(node:b)))"},
        {"begin x := a in [1, 3..5] end.",
         "assignstmt(dsgn(node:x),expr(dsgn(node:a),op:in,set(expr(number:1),expr(number:3),range:.,expr(number:5))))"},
        {"begin for i := 1 downto 0 do break end.",
         "forstmt(ident:i,expr(number:1),downto:downto,expr(number:0),break)"},
        {"begin case x of 1: a; 2: b; else c end end.",
         "casestmt(expr(dsgn(node:x)),caseselector(set(expr(number:1)),callstmt(dsgn(node:a))),"
         "caseselector(set(expr(number:2)),callstmt(dsgn(node:b))),callstmt(dsgn(node:c)))"},
        {"begin x := <Data.\"Field\"> end.",
         "assignstmt(dsgn(node:x),expr(dsgn(node:Get,expr(string:'Data.\"Field\"'))))"},
        {"begin if a then b else c end.",
         "ifstmt(expr(dsgn(node:a)),thenstmt(callstmt(dsgn(node:b))),elsestmt(callstmt(dsgn(node:c))))"},
        {"begin try a finally b end end.",
         "trystmt(callstmt(dsgn(node:a)),finallystmt(callstmt(dsgn(node:b))))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const Result r = compile("PascalScript", QString::fromUtf8(c.source));
        ASSERT_TRUE(r.ok) << r.error.toStdString() << " " << r.position.toStdString();
        // A case whose expected shape starts with "program(" checks the whole tree, declarations
        // and types included. Every other case checks only the statements that body extracts.
        const QString got = QString::fromUtf8(c.shape).startsWith(QLatin1String("program(")) ? r.shape : body(r);
        EXPECT_EQ(got.toStdString(), c.shape);
    }
}

TEST(TscILParser, PascalTextAfterFinalDotIsIgnored)
{
    // Reading stops at the program's closing dot, so the words after it cause neither a failure
    // nor error text.
    const Result r = compile("PascalScript", QStringLiteral("begin end. garbage"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.error, QString());
}

TEST(TscILParser, PascalSyntaxErrors)
{
    expectErrors("PascalScript", {
        {"begin a := ; end.", "Expression expected", "1:12"},
        {"begin a : = 1 end.", "'=' expected", "1:11"},
        {"begin a := 1 end", "'.' expected", "2:1"},
        {"x := 1.", "'BEGIN' expected", "1:1"},
        {"begin if a b := 1 end.", "'THEN' expected", "1:12"},
        {"begin while a x; end.", "'DO' expected", "1:15"},
        {"begin for i = 1 to 2 do; end.", "':' expected", "1:13"},
        {"begin for i := 1 2 do; end.", "'TO' or 'DOWNTO' expected", "1:18"},
        {"begin repeat a; end.", "'UNTIL' expected", "1:17"},
        {"begin try a; end.", "'FINALLY' or 'EXCEPT' expected", "1:14"},
        {"begin case x 1: a end; end.", "'OF' expected", "1:14"},
        {"var x: ; begin end.", "Identifier expected", "1:8"},
        {"const a 1; begin end.", "'=' expected", "1:9"},
        {"begin x := (1 + 2; end.", "')' expected", "1:18"},
        {"begin x := a[1; end.", "']' expected", "1:15"},
        {"begin x := <a; end.", "'>' expected", "2:1"},
        {"procedure p; begin end begin end.", "';' expected", "1:24"},
        {"uses a; begin end.", "Identifier expected", "1:6"},
    });
}

TEST(TscILParser, CppShapes)
{
    struct Case { const char *source, *shape; };
    // C++Script rewrites its operators into the shared forms. 0x10 becomes $10, == becomes op:=,
    // || and ! become or and not, and % and << become mod and shl. Compound assignment and ++
    // carry a modificator, and do-while becomes a repeatstmt marked inverse. Its types list always
    // names int, long, void, bool and float.
    const Case cases[] = {
        {"int a[3], b = 1; {}",
         "program(var(type:int,ident:a,array(dim(expr(number:3))),ident:b,init(expr(number:1))),compoundstmt,"
         "types(int,long,void,bool,float))"},
        {"{ x += 2; }", "assignstmt(dsgn(node:x),modificator:+,expr(number:2))"},
        {"{ i++; }", "callstmt(dsgn(node:i),modificator:+)"},
        {"{ do x++; while (a < 3); }",
         "repeatstmt(callstmt(dsgn(node:x),modificator:+),expr(dsgn(node:a),op:<,number:3),inverse)"},
        {"{ if(a) b(); }", "ifstmt(expr(dsgn(node:a)),thenstmt(callstmt(dsgn(node:b))))"},
        {"{ x = a == 1 || !b; }",
         "assignstmt(dsgn(node:x),expr(dsgn(node:a),op:=,number:1,op:or,op:not,dsgn(node:b)))"},
        {"{ x = 0x10 % 3 << 1; }",
         "assignstmt(dsgn(node:x),expr(number:$10,op:mod,number:3,op:shl,number:1))"},
        {"{ x = new TList(); }", "assignstmt(dsgn(node:x),expr(new(dsgn(node:TList))))"},
        {"Variant fr3f1() { return a; } {}",
         "program(function(type:Variant,name:fr3f1,parameters,compoundstmt(return(expr(dsgn(node:a))))),compoundstmt,"
         "types(int,long,void,bool,float))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const Result r = compile("C++Script", QString::fromUtf8(c.source));
        ASSERT_TRUE(r.ok) << r.error.toStdString() << " " << r.position.toStdString();
        const QString got = QString::fromUtf8(c.shape).startsWith(QLatin1String("program(")) ? r.shape : body(r);
        EXPECT_EQ(got.toStdString(), c.shape);
    }
}

TEST(TscILParser, CppSyntaxErrors)
{
    // C++Script is case-sensitive, so If is not a keyword. In "{ If (a) b(); }" it is read as a
    // call If(a), and the parser then wants ';' where b stands, in column 10.
    expectErrors("C++Script", {
        {"{ a = ; }", "Expression expected", "1:7"},
        {"{ a = 1 }", "';' expected", "1:9"},
        {"{ If (a) b(); }", "';' expected", "1:10"},
        {"{ if a) b(); }", "'(' expected", "1:6"},
        {"{ while (a b(); }", "')' expected", "1:12"},
        {"{ do x++; (a); }", "'WHILE' expected", "1:11"},
        {"{ try { } }", "'FINALLY' or 'EXCEPT' expected", "1:11"},
        {"#foo {}", "'DEFINE' expected", "1:2"},
        {"#define 1 {}", "Identifier expected", "1:9"},
        {"{ x = 1;", "'}' expected", "2:1"},
        {"", "'{' expected", "1:1"},
        // Only PascalScript declares an array without bounds ("array of").
        {"int d[]; {}", "Expression expected", "1:7"},
    });
}

TEST(TscILParser, JScriptShapesAndDeclarations)
{
    TscILParser parser;
    parser.LoadLanguageGrammar(QStringLiteral("JScript"));
    // Reports false right after the grammar loads, before any build.
    EXPECT_FALSE(parser.NeedDeclareVars());
    struct Case { const char *source, *shape; };
    const Case cases[] = {
        {"x = 1", "assignstmt(dsgn(node:x),expr(number:1))"},
        {"var a = 1, b;", "var(ident:a,init(expr(number:1))),var(ident:b)"},
        {"if (a) { b(); } else c();",
         "ifstmt(expr(dsgn(node:a)),thenstmt(compoundstmt(callstmt(dsgn(node:b)))),elsestmt(callstmt(dsgn(node:c))))"},
        {"function fr3f1() { return a; }",
         "function(name:fr3f1,parameters,compoundstmt(return(expr(dsgn(node:a)))))"},
        {"function f(&a, b) { }",
         "function(name:f,parameters(var(varparam:&,ident:a),var(ident:b)),compoundstmt)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const Result r = compile("JScript", QString::fromUtf8(c.source));
        ASSERT_TRUE(r.ok) << r.error.toStdString() << " " << r.position.toStdString();
        // A case's var a = 1, b yields one var item per name, and a leading & on a parameter is
        // kept as varparam:&.
        EXPECT_EQ(body(r).toStdString(), c.shape);
    }
    // An empty JScript text builds successfully, while C++Script reports '{' expected for the same
    // empty text.
    EXPECT_TRUE(compile("JScript", QString()).ok);
}

TEST(TscILParser, JScriptSyntaxErrors)
{
    expectErrors("JScript", {
        {"x = ;", "Expression expected", "1:5"},
        {"if (a { }", "')' expected", "1:7"},
        {"function (a) {}", "Expression expected", "1:10"},
        {"{ x = 1;", "'}' expected", "2:1"},
        {"do x++; while a;", "'(' expected", "1:15"},
        {"try { } ", "'FINALLY' or 'EXCEPT' expected", "2:1"},
    });
}

TEST(TscILParser, StrayTextReportsStatementExpected)
{
    // Nothing can start here: the rest must not be dropped silently.
    expectErrors("JScript", {
        {"x = 1; }\r\ny = 2;", "Statement expected", "1:8"},
        {"x = 1;\r\n)", "Statement expected", "2:1"},
    });
    // In BasicScript a line that cannot start a statement gets the same message as a missing line
    // end, placed at the start of that line, 2:1.
    expectErrors("BasicScript", {
        {"x = 1\r\n# bad\r\ny = 2\r\n", "End of line expected", "2:1"},
    });
}

TEST(TscILParser, BasicShapes)
{
    struct Case { const char *source, *shape; };
    const Case cases[] = {
        {"If a Then b : c", "ifstmt(expr(dsgn(node:a)),thenstmt(callstmt(dsgn(node:b)),callstmt(dsgn(node:c))))"},
        {"a = 1 : b = 2", "assignstmt(dsgn(node:a),expr(number:1)),assignstmt(dsgn(node:b),expr(number:2))"},
        {"dim a As Integer = 5", "var(ident:a,type:Integer,init(expr(number:5)))"},
        {"x = a & b \\ 2", "assignstmt(dsgn(node:x),expr(dsgn(node:a),op:strcat,dsgn(node:b),op:div,number:2))"},
        {"x = 1 ' note\r\ny = _\r\n 2 rem more",
         "assignstmt(dsgn(node:x),expr(number:1)),assignstmt(dsgn(node:y),expr(number:2))"},
        {"Sub p\r\nEnd Sub", "procedure(name:p,exit)"},
        {"If a Then\r\nb\r\nElse\r\nc\r\nEnd If",
         "ifstmt(expr(dsgn(node:a)),thenstmt(compoundstmt(callstmt(dsgn(node:b)))),elsestmt(compoundstmt(callstmt(dsgn(node:c)))))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const Result r = compile("BasicScript", QString::fromUtf8(c.source));
        ASSERT_TRUE(r.ok) << r.error.toStdString() << " " << r.position.toStdString();
        EXPECT_EQ(body(r).toStdString(), c.shape);
    }
}

TEST(TscILParser, BasicSyntaxErrors)
{
    expectErrors("BasicScript", {
        {"a = 1 b = 2", "End of line expected", "1:7"},
        {"If a b", "'THEN' expected", "1:6"},
        {"If a Then\r\nb\r\n", "'END' expected", "3:1"},
        {"If a Then\r\nb\r\nEnd\r\n", "'IF' expected", "3:4"},
        {"For i 1 To 2\r\nNext", "'=' expected", "1:7"},
        {"For i = 1 2\r\nNext", "'TO' expected", "1:11"},
        {"While a\r\nx = 1\r\n", "'WEND' expected", "3:1"},
        {"Select x\r\n", "'CASE' expected", "1:8"},
        {"Sub p\r\nEnd\r\n", "'SUB' expected", "2:4"},
        {"Dim 1", "Identifier expected", "1:5"},
    });
    // Without a line end after the last statement.
    const Result r = compile("BasicScript", QStringLiteral("x = 1"), {}, false);
    EXPECT_EQ(r.error, "End of line expected");
    EXPECT_EQ(r.position, "1:6");
}

TEST(TscILParser, LanguageLineSelectsTheLanguage)
{
    // The grammar loaded is PascalScript, yet the text is built as Basic because its first line
    // names another language.
    const Result r = compile("PascalScript", QStringLiteral("#language BasicScript\r\nx = 1\r\n"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(body(r), "assignstmt(dsgn(node:x),expr(number:1))");
    // Positions still count the language line.
    TscILParser parser;
    parser.LoadLanguageGrammar(QStringLiteral("PascalScript"));
    EXPECT_FALSE(parser.BuildIntermediateProgram(QStringLiteral("#language BasicScript\r\nx = \r\n")));
    EXPECT_EQ(parser.ErrorPosition(), "2:5");
    // After a build that fails, the parser still reports the language the text switched to.
    EXPECT_EQ(parser.LangName(), "BasicScript");
}

TEST(TscILParser, LanguageSwitchResetsEverySetting)
{
    {   // case sensitivity of C++Script must not stay
        TscILParser parser;
        parser.LoadLanguageGrammar(QStringLiteral("C++Script"));
        EXPECT_TRUE(parser.BuildIntermediateProgram(QStringLiteral("#language PascalScript\r\nBEGIN END.\r\n")))
            << parser.ErrorText().toStdString();
        // After the switch, the lexer is case-insensitive, which is what lets the upper-case BEGIN
        // END. build.
        EXPECT_FALSE(parser.Lexer().CaseSensitive);
    }
    {   // BasicScript's "rem" comment must not stay
        TscILParser parser;
        parser.LoadLanguageGrammar(QStringLiteral("BasicScript"));
        // Under JScript, "remark" must be read as one identifier, not as a Basic comment starting
        // with rem.
        ASSERT_TRUE(parser.BuildIntermediateProgram(QStringLiteral("#language JScript\r\nremark = 1;\r\n")));
        // Items(0) is the main compoundstmt, so only the program's statements are compared.
        EXPECT_EQ(shape(*parser.ILScript().Root()->Items(0)),
                  "compoundstmt(assignstmt(dsgn(node:remark),expr(number:1)))");
    }
    {   // JScript's undeclared variables must not stay
        TscILParser parser;
        parser.LoadLanguageGrammar(QStringLiteral("JScript"));
        EXPECT_FALSE(parser.NeedDeclareVars());
        ASSERT_TRUE(parser.BuildIntermediateProgram(QStringLiteral("#language PascalScript\r\nbegin end.\r\n")));
        // NeedDeclareVars follows the language of the last build, not the grammar first loaded.
        EXPECT_TRUE(parser.NeedDeclareVars());
    }
}

// What a parser works out per grammar and per build (the first-token masks
// of the text ahead, the characters that start a blank) must follow each
// build's language: one parser building the languages in turn, with their
// own quotes, hexadecimal prefixes and comments, and with syntax errors,
// writes and reports what a fresh parser does.
TEST(TscILParser, OneParserBuildsEachLanguageAsAFreshOneDoes)
{
    // The texts change quotes, hexadecimal prefixes and comments between languages, and the last
    // three fail on purpose. The final text switches back to PascalScript, so round two starts the
    // reused parser in the language the fresh one loads.
    const QString texts[] = {
        QStringLiteral("begin x := $1F + #65'a'{c}; s := \"q\" end.\r\n"),
        QStringLiteral("#language C++Script\r\n{ x = 0x1F + \"a\"; /* c */ y = 'b'; }\r\n"),
        QStringLiteral("#language JScript\r\nx = 0x1F + \"a\"; // c\r\n{ y = $1F; }\r\n"),
        QStringLiteral("#language BasicScript\r\nx = &H1F + \"a\" ' c\r\ny = {1}\r\n"),
        QStringLiteral("#language PascalScript\r\nbegin x := 'a' + (* c *) $2; y := \"b\" end.\r\n"),
        QStringLiteral("#language JScript\r\nx = 'a' + ;\r\n"),
        QStringLiteral("#language BasicScript\r\nx = (1 +\r\n"),
        QStringLiteral("#language PascalScript\r\nbegin {x} x := ; end.\r\n"),
    };
    // Turns either outcome into one string, so a success and a failure never compare equal. Two
    // failures must agree on both position and message.
    const auto outcome = [](TscILParser &parser, const QString &text) {
        if (!parser.BuildIntermediateProgram(text))
            return QStringLiteral("error ") + parser.ErrorPosition() + QLatin1Char(' ') + parser.ErrorText();
        return parser.ILScript().SaveToText();
    };
    TscILParser reused;
    reused.LoadLanguageGrammar(QStringLiteral("PascalScript"));
    // A second round makes the state left by the last text meet the first text again.
    for (int round = 0; round < 2; ++round) {
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString());
            TscILParser fresh;
            fresh.LoadLanguageGrammar(QStringLiteral("PascalScript"));
            EXPECT_EQ(outcome(reused, text), outcome(fresh, text));
        }
    }
}

TEST(TscILParser, UnknownLanguageRaises)
{
    TscILParser parser;
    // LoadLanguageGrammar throws ScriptError for an unknown name instead of returning a status;
    // FAIL runs only when no exception came.
    try {
        parser.LoadLanguageGrammar(QStringLiteral("Forth"));
        FAIL();
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.userText(), "Language 'Forth' not found");
    }
}

TEST(TscILParser, UnitsIncludedOnceInReverseOrder)
{
    QHash<QString, QString> files{
        {QStringLiteral("a.pas"), QStringLiteral("uses 'b.pas'; procedure pa; begin end; begin end.")},
        {QStringLiteral("b.pas"), QStringLiteral("procedure pb; begin end; begin end.")},
    };
    QStringList asked;
    ILParserOptions options;
    // files.value returns an empty text for a name it lacks, so this source always answers with a
    // value, never nullopt.
    options.unitSource = [&](const QString &name) -> std::optional<QString> {
        asked << name;
        return files.value(name);
    };
    const Result r = compile("PascalScript", QStringLiteral("uses 'a.pas', 'b.pas';\r\nbegin end."), options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // b.pas is listed by the main text and is also used by a.pas, yet it is asked for once. The
    // units are taken in reverse of their listing: b before a.
    EXPECT_EQ(asked, (QStringList{"b.pas", "a.pas"}));
    // Each unit becomes a nested program under its own uses item, in the order the units were
    // asked for, ahead of the main block.
    EXPECT_EQ(r.shape,
              "program(uses(program(procedure(name:pb,compoundstmt),compoundstmt,types)),"
              "uses(program(procedure(name:pa,compoundstmt),compoundstmt,types)),compoundstmt,types)");
}

TEST(TscILParser, ErrorInUnitNamesTheUnit)
{
    ILParserOptions options;
    options.unitSource = [](const QString &) -> std::optional<QString> { return QStringLiteral("begin a := ; end."); };
    const Result r = compile("PascalScript", QStringLiteral("uses 'u.pas'; begin end."), options);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Expression expected");
    // The position counts within the unit's text, not the main text: column 12 of "begin a := ;
    // end." is the ';'.
    EXPECT_EQ(r.position, "1:12");
    EXPECT_EQ(r.unit, "u.pas");
}

TEST(TscILParser, MissingUnitFileRaises)
{
    TscILParser parser;
    parser.LoadLanguageGrammar(QStringLiteral("PascalScript"));
    try {
        // With no unitSource set, the unit is looked up as a file, and a missing one throws
        // instead of making the build return false.
        parser.BuildIntermediateProgram(QStringLiteral("uses 'no/such/unit.pas'; begin end."));
        FAIL();
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.userText(), "Cannot open file \"no/such/unit.pas\"");
    }
}

TEST(TscILParser, DeepNestingIsASyntaxErrorNotACrash)
{
    // A 10,000-parenthesis expression must end with an error result; the test checks only that
    // some position is reported, not which one.
    const QString deep = QStringLiteral("begin x := ") + QString(10000, QLatin1Char('(')) + QStringLiteral("1")
        + QString(10000, QLatin1Char(')')) + QStringLiteral(" end.");
    const Result r = compile("PascalScript", deep);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Program nested too deeply");
    EXPECT_FALSE(r.position.isEmpty());
    // Ordinary nesting is far from the limit.
    const QString fine = QStringLiteral("begin x := ") + QString(50, QLatin1Char('(')) + QStringLiteral("1")
        + QString(50, QLatin1Char(')')) + QStringLiteral(" end.");
    EXPECT_TRUE(compile("PascalScript", fine).ok);
}

TEST(TscILParser, MessagesCanBeReplaced)
{
    // The replacement is looked up by message key. Returning nullopt keeps the default text for
    // that key, and %s still receives the language name.
    replaceScriptMessages([](const QString &key) -> std::optional<QString> {
        if (key == QLatin1String("SLangNotFound"))
            return QStringLiteral("Jazyk '%s' neexistuje");
        return std::nullopt;
    });
    TscILParser parser;
    QString text;
    try {
        parser.LoadLanguageGrammar(QStringLiteral("Forth"));
    } catch (const ScriptError &e) {
        text = e.userText();
    }
    // Messages are reset before any assertion, so later tests see the defaults even when an
    // expectation here fails.
    resetScriptMessages();
    // text stays empty when no exception was thrown, so this check also catches a load that
    // wrongly succeeds.
    EXPECT_EQ(text, "Jazyk 'Forth' neexistuje");
    EXPECT_EQ(scriptMessage(ScriptMessage::LangNotFound), "Language '%s' not found");
    EXPECT_EQ(scriptMessageKey(ScriptMessage::EventError), "SEventError");
}

TEST(NormalizeScriptText, AllLineEndsBecomeCrLf)
{
    // A lone LF, a CRLF and a lone CR each become CRLF, and one CRLF is appended because the text
    // ends without a line end.
    EXPECT_EQ(NormalizeScriptText(QStringLiteral("a\nb\r\nc\rd")), "a\r\nb\r\nc\r\nd\r\n");
    // A text already ending in CRLF gets no second one; an empty text stays empty.
    EXPECT_EQ(NormalizeScriptText(QStringLiteral("a\r\n")), "a\r\n");
    EXPECT_EQ(NormalizeScriptText(QString()), "");
}

// The limit counts every grammar level, those of rules that only lead on
// to another rule included: one more "(" is one step past it.
TEST(TscILParser, NestingLimitFallsAtTheSameDepth)
{
    const auto nested = [](int n) {
        return QStringLiteral("begin\n  x := ") + QString(n, QLatin1Char('(')) + QStringLiteral("1")
            + QString(n, QLatin1Char(')')) + QStringLiteral(";\nend.\n");
    };
    EXPECT_TRUE(compile("PascalScript", nested(147)).ok);
    // The line "  x := " is 7 characters, so 148 '(' fill columns 8 to 155. The error falls on the
    // '1' in column 156.
    const Result r = compile("PascalScript", nested(148));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Program nested too deeply");
    EXPECT_EQ(r.position, "2:156");
}

// Rules that only refer to each other never read: the limit ends them
// where they began.
TEST(TscILParser, CycleOfBareRulesEndsAtTheLimit)
{
    // The grammar's program calls a, a calls b and b calls a, so no rule ever reads a token.
    RegisterScriptLanguage(QStringLiteral("BareCycle"),
                           QStringLiteral("<?xml version=\"1.0\"?><language><program><a/></program>"
                                          "<a><b/></a><b><a/></b></language>"));
    const Result r = compile("BareCycle", QStringLiteral("x\n"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Program nested too deeply");
    // Since no rule consumed anything, the error stays at the first character, 1:1.
    EXPECT_EQ(r.position, "1:1");
}

// A language may let words hold characters the tree escapes: such words
// are written escaped, as any other token with them.
TEST(TscILParser, WordsWithCharactersTheTreeEscapesAreStoredEscaped)
{
    // The identchars text lists &, < and " as XML character references, so words may contain them.
    // Each word is added as an ident item, and the loop repeats until the text runs out.
    RegisterScriptLanguage(
        QStringLiteral("AmpWords"),
        QStringLiteral("<?xml version=\"1.0\"?><language><parser><identchars text=\"abc&#38;&#60;&#34;\"/></parser>"
                       "<program><loop><ident add=\"ident\"/></loop></program></language>"));
    TscILParser parser;
    parser.LoadLanguageGrammar(QStringLiteral("AmpWords"));
    // Spaces split the text into three words, and the quote and the angle bracket stay inside the
    // second one.
    ASSERT_TRUE(parser.BuildIntermediateProgram(QStringLiteral("a&b c<\"a abc")));
    const TscXMLItem &program = *parser.ILScript().Root();
    ASSERT_EQ(program.Count(), 3);
    EXPECT_EQ(program.Items(0)->Prop(QStringLiteral("text")), "a&b");
    EXPECT_EQ(program.Items(1)->Prop(QStringLiteral("text")), "c<\"a");
    EXPECT_EQ(program.Items(2)->Prop(QStringLiteral("text")), "abc");
    // In saved form the ampersand is written as &#38;, while Prop above returns the plain
    // characters.
    EXPECT_TRUE(parser.ILScript().SaveToText().contains("text=\"a&#38;b\""));
}
