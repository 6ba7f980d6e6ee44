// The builder takes the line starts the lexer found instead of scanning the
// text again. Both ways must agree, and where they are used shows: the
// source texts of the arguments a macro method is given.
#include "script/programbuilder.h"
#include "script/tscilparser.h"
#include "script/tscparser.h"
#include "script/tscscript.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <vector>

using namespace bralvo::script;

namespace {

// The line starts as the builder finds them by itself.
std::vector<int> scannedLineStarts(const QString &text)
{
    std::vector<int> starts{0};
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('\n'))
            starts.push_back(i + 1);
    return starts;
}

const char *const kTrickyTexts[] = {
    "", "a", "\n", "a\n", "\n\n", "ab\r\ncd\r\n", "a\rb", "x\n\n\ty\n", "\n  last",
};

// Show(A, B), a macro procedure that records the source texts of its
// arguments.
void addShowRecorder(TscScript &script, QStringList &sources)
{
    script.AddRTTI();
    script.AddMethod(QStringLiteral("macroprocedure Show(A: Variant; B: Variant)"),
                     [&sources](bralvo::platform::HandleTarget *, const QString &, const QString &,
                                TscMethodHelper &h) {
                         sources << h.GetParamValue(0).toString() << h.GetParamValue(1).toString();
                         return bralvo::platform::Variant::null();
                     });
}

// The argument texts Show was given, built with the line starts given (or,
// when none, with those the builder finds).
QStringList shownSources(TscILParser &parser, const std::vector<int> &lineStarts)
{
    QStringList sources;
    TscScript script;
    addShowRecorder(script, sources);
    ProgramBuilder builder(script, parser.Grammar().Root(), parser.NeedDeclareVars(), parser.Lexer().Text(),
                           lineStarts);
    builder.BuildProgramItems(parser.ILScript().Root());
    EXPECT_TRUE(script.ErrorText.isEmpty()) << script.ErrorText.toStdString();
    script.Execute();
    return sources;
}

} // namespace

TEST(LineStarts, LexerFindsTheSameLineStartsAsAScan)
{
    for (const char *text : kTrickyTexts) {
        SCOPED_TRACE(text);
        TscParser lexer;
        lexer.SetText(QString::fromUtf8(text));
        EXPECT_EQ(lexer.LineStarts(), scannedLineStarts(QString::fromUtf8(text)));
        lexer.TrackLines = false;
        lexer.SetText(QString::fromUtf8(text));
        EXPECT_TRUE(lexer.LineStarts().empty());
    }
}

// A script text is mended into the parser's own copy, which records the
// line starts as it writes them: they must be those a scan of the copy
// finds, also where the text starts with lines kept as they are.
TEST(LineStarts, MendedCopyRecordsTheSameLineStartsAsAScan)
{
    const char *const texts[] = {"a\r\nb\nc", "\r\n\r\n\n", "a\r\n\rb\r\n", "begin\r\nend.", "x\ry\n"};
    std::vector<const char *> all(std::begin(kTrickyTexts), std::end(kTrickyTexts));
    all.insert(all.end(), std::begin(texts), std::end(texts));
    for (const char *text : all) {
        SCOPED_TRACE(text);
        for (const bool track : {true, false}) {
            TscILParser parser{ILParserOptions()};
            parser.LoadLanguageGrammar(QStringLiteral("PascalScript"));
            parser.Lexer().TrackLines = track;
            parser.BuildFromScriptText(QString::fromUtf8(text));
            const QString &read = parser.Lexer().Text();
            EXPECT_EQ(read, NormalizeScriptText(QString::fromUtf8(text)));
            EXPECT_EQ(parser.Lexer().LineStarts(), track ? scannedLineStarts(read) : std::vector<int>());
        }
    }
}

TEST(LineStarts, MacroArgumentSourcesAgreeWithTheLexersLineStartsAndWithout)
{
    const struct {
        const char *source;
        const char *shown; // the argument texts, joined by '|' (lines end in CR LF)
    } cases[] = {
        {"begin\n  Show(1 + 2, 'x')\nend.", "1 + 2|'x'"},
        {"begin Show(3, 4) end.", "3|4"},
        {"begin\r\n\tShow(1,\r\n\t  2 * 3)\r\nend.", "1|2 * 3"},
        {"var i: Integer;\nbegin\n\n  for i := 1 to 2 do\n    Show(i,\n      i\n      + 1)\nend.",
         "i|i\r\n      + 1|i|i\r\n      + 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        TscILParser parser{ILParserOptions()};
        parser.LoadLanguageGrammar(QStringLiteral("PascalScript"));
        ASSERT_TRUE(parser.BuildIntermediateProgram(NormalizeScriptText(QString::fromUtf8(c.source))))
            << parser.ErrorText().toStdString();
        const QStringList fromLexer = shownSources(parser, parser.Lexer().LineStarts());
        EXPECT_EQ(fromLexer.join(QLatin1Char('|')), QString::fromUtf8(c.shown));
        EXPECT_EQ(fromLexer, shownSources(parser, {}));
    }
}

// A compiled program keeps its macro arguments' texts after the parser, and
// the text it read, are gone.
TEST(LineStarts, MacroArgumentSourcesOutliveTheParser)
{
    QStringList sources;
    TscScript script;
    addShowRecorder(script, sources);
    QString text = QStringLiteral("var i: Integer;\nbegin\n");
    for (int i = 0; i < 2000; ++i) // long enough for a region of its own
        text += QStringLiteral("  i := %1;\n").arg(i);
    text += QStringLiteral("  Show(i +\n 1, 'a' + 'b')\nend.");
    script.SetLines({text});
    ASSERT_TRUE(script.Compile()) << script.ErrorText.toStdString();
    script.Execute();
    EXPECT_EQ(sources.join(QLatin1Char('|')), QStringLiteral("i +\r\n 1|'a' + 'b'"));
}

// Line and column of a position, asked in the orders a parser asks them
// (forward a line at a time, far back to an element's start and forward
// again, backwards) and on a new text after a longer one, against the line
// starts counted afresh each time: the line the lexer remembers between
// questions must never show in an answer.
TEST(LineStarts, LineAndColumnInAnyOrderAndAcrossTexts)
{
    QString longText;
    for (int line = 1; line <= 40; ++line)
        longText += QString(line % 7, QLatin1Char(' ')) + QStringLiteral("x := %1;\r\n").arg(line);
    const QString texts[] = {longText, QStringLiteral("a\r\nbb\r\n\r\nccc"), longText.left(95), QStringLiteral("z")};
    TscParser lexer;
    for (const QString &text : texts) {
        lexer.SetText(text);
        const std::vector<int> starts = scannedLineStarts(text);
        const int last = int(text.size()) + 1;
        std::vector<int> asked;
        for (int p = 1; p <= last; p += 3)
            asked.push_back(p); // forward
        for (int p = last; p >= 1; p -= 11)
            asked.insert(asked.end(), {p, 1, last, p}); // far back and forward again
        for (int p = last; p >= 1; --p)
            asked.push_back(p); // backwards
        for (const int p : asked) {
            const int line = int(std::lower_bound(starts.begin(), starts.end(), p) - starts.begin());
            int gotLine = 0, gotColumn = 0;
            lexer.LineColumnNumbersOf(p, gotLine, gotColumn);
            ASSERT_EQ(gotLine, line) << "position " << p << " of a text of " << text.size();
            ASSERT_EQ(gotColumn, p - starts[size_t(line - 1)]) << "position " << p;
        }
    }
}
