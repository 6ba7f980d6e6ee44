// BuildFromScriptText normalizes the text into the parser's own memory and
// builds from it: the tree, the text the lexer reads and every error must
// be those of building the normalized text, for texts that need mending,
// texts in shape already, a language line, errors and a text long enough
// to lie in a huge-page region of its own.
#include "script/tscilparser.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace bralvo::script;

namespace {

QString longProgram()
{
    QStringList lines{QStringLiteral("var i, s: Integer;"), QStringLiteral("begin")};
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("  s := s + i * %1; { line %1 }").arg(i);
    lines << QStringLiteral("end.");
    return lines.join(QLatin1Char('\n'));
}

struct Built {
    bool ok = false;
    QString text, tree, errorText, errorPosition;
};

Built built(TscILParser &parser, bool ok)
{
    return {ok, parser.Lexer().Text(), ok ? parser.ILScript().SaveToText() : QString(), parser.ErrorText(),
            parser.ErrorPosition()};
}

} // namespace

TEST(BuildFromScriptText, BuildsWhatTheNormalizedTextBuilds)
{
    const QString texts[] = {
        QStringLiteral("begin\n  x := 1;\nend."),
        QStringLiteral("var x: Integer;\r\nbegin\r\n  x := 2\r\nend.\r\n"), // in shape: read as it is
        QStringLiteral("begin x := 'a' + #13 end."),
        QStringLiteral("var s: String;\rbegin\r  s := 'x'\rend."),
        QStringLiteral("#language JScript\nvar x = 1;\nx = x + 1;"),
        QStringLiteral("begin\n  x := ;\nend."),    // a syntax error
        QStringLiteral("begin\n  x := 1\n"),          // ends too early
        QString(),
        longProgram(),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        TscILParser normalizedFirst;
        normalizedFirst.LoadLanguageGrammar(QStringLiteral("PascalScript"));
        const Built expected =
            built(normalizedFirst, normalizedFirst.BuildIntermediateProgram(NormalizeScriptText(text)));
        TscILParser direct;
        direct.LoadLanguageGrammar(QStringLiteral("PascalScript"));
        const Built actual = built(direct, direct.BuildFromScriptText(text));
        EXPECT_EQ(actual.ok, expected.ok);
        EXPECT_EQ(actual.text, expected.text);
        EXPECT_EQ(actual.tree, expected.tree);
        EXPECT_EQ(actual.errorText, expected.errorText);
        EXPECT_EQ(actual.errorPosition, expected.errorPosition);
    }
}

// A parser used again keeps reading what it was given last.
TEST(BuildFromScriptText, EachBuildReadsItsOwnText)
{
    TscILParser parser;
    parser.LoadLanguageGrammar(QStringLiteral("PascalScript"));
    ASSERT_TRUE(parser.BuildFromScriptText(longProgram()));
    ASSERT_TRUE(parser.BuildFromScriptText(QStringLiteral("begin\n  y := 3\nend.")));
    EXPECT_EQ(parser.Lexer().Text(), QStringLiteral("begin\r\n  y := 3\r\nend.\r\n"));
    TscILParser reference;
    reference.LoadLanguageGrammar(QStringLiteral("PascalScript"));
    ASSERT_TRUE(reference.BuildIntermediateProgram(QStringLiteral("begin\r\n  y := 3\r\nend.\r\n")));
    EXPECT_EQ(parser.ILScript().SaveToText(), reference.ILScript().SaveToText());
}
