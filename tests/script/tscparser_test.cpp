// TscParser, the lexer, configured as each language configures it.
#include "script/scripterror.h"
#include "script/tscilparser.h"
#include "tests/support/errortext.h"

#include <gtest/gtest.h>

using namespace bralvo::script;
using bralvo::test::errorTextOf;

namespace {

// A lexer with a language's settings, over the given text.
class Lexer {
public:
    // The grammar is loaded before SetText, so the lexer already holds this language's comment
    // markers and other settings when the text is attached to it.
    Lexer(const char *language, const QString &text)
    {
        m_parser.LoadLanguageGrammar(QString::fromLatin1(language));
        lex().SetText(text);
    }
    // Always returns the lexer that m_parser owns, so every call made through one Lexer object
    // reaches the same TscParser and shares its position.
    TscParser &lex() { return m_parser.Lexer(); }
    // Lets a test write l->GetWord() in place of l.lex().GetWord().
    TscParser *operator->() { return &lex(); }

private:
    // Owns the lexer, so a reference taken from lex() is only usable while this Lexer object
    // exists.
    TscILParser m_parser;
};

} // namespace

// In each case GetWord skips any comments before the word. An empty result means nothing was
// skipped into a word: the block comment never closes, or "{" is not a comment marker in C++Script
// and cannot start a word.
TEST(TscParser, CommentsAreSkipped)
{
    struct Case { const char *language; QString text; QString word; };
    const Case cases[] = {
        {"PascalScript", QStringLiteral("{ a } (* b *) // c\r\nx"), QStringLiteral("x")},
        {"PascalScript", QStringLiteral("{ never closed x"), QString()},
        {"C++Script", QStringLiteral("/* a */ // b\r\n/* c */x"), QStringLiteral("x")},
        {"C++Script", QStringLiteral("{ x"), QString()}, // "{" is no comment here
        {"JScript", QStringLiteral("/* a\r\n b */y"), QStringLiteral("y")},
        {"BasicScript", QStringLiteral("/\\ block /\\z"), QStringLiteral("z")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Each case gets a fresh lexer, so no position or changed setting carries over from the
        // previous case.
        Lexer l(c.language, c.text);
        EXPECT_EQ(l->GetWord(), c.word);
    }
}

// GetString always returns the value in single quotes, whatever quotes the source used. Pascal
// doubles a quote inside a literal and joins #codes with quoted parts, so "'a'#9'b'" gives 'a', a
// tab, 'b'. C++Script decodes backslash escapes, joins adjacent literals, and drops a \x with no
// digits. A line end inside a literal, or text that is no literal, gives an empty QString.
TEST(TscParser, StringLiterals)
{
    struct Case { const char *language; QString text; QString value; };
    const Case cases[] = {
        {"PascalScript", QStringLiteral("'It''s'"), QStringLiteral("'It's'")},
        {"PascalScript", QStringLiteral("#13#10"), QStringLiteral("'\r\n'")},
        {"PascalScript", QStringLiteral("'a'#9'b'"), QStringLiteral("'a\tb'")},
        {"PascalScript", QStringLiteral("#$41'b'"), QStringLiteral("'Ab'")},
        {"PascalScript", QStringLiteral("#269"), QStringLiteral("'č'")},
        {"PascalScript", QStringLiteral("''"), QStringLiteral("''")},
        {"PascalScript", QStringLiteral("'a\\nb'"), QStringLiteral("'a\\nb'")},
        {"C++Script", QStringLiteral("\"a\\nb\""), QStringLiteral("'a\nb'")},
        {"C++Script", QStringLiteral("\"a\"\"b\""), QStringLiteral("'ab'")},
        {"C++Script", QStringLiteral("\"q\\\"\\t\""), QStringLiteral("'q\"t'")},
        {"C++Script", QStringLiteral("\"\\x41\\x\""), QStringLiteral("'A'")},
        {"JScript", QStringLiteral("\"it's\""), QStringLiteral("'it's'")},
        {"BasicScript", QStringLiteral("#0x41"), QStringLiteral("'A'")},
        {"PascalScript", QStringLiteral("'not\r\nclosed'"), QString()},
        {"PascalScript", QStringLiteral("x"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Lexer l(c.language, c.text);
        EXPECT_EQ(l->GetString(), c.value);
    }
}

// Positions count from 1, so the opening quote is at 3 after two blanks. When the literal fails,
// the blanks stay skipped but nothing of the literal is consumed.
TEST(TscParser, UnterminatedStringRestoresPosition)
{
    Lexer l("PascalScript", QStringLiteral("  'abc\r\n'"));
    EXPECT_EQ(l->GetString(), QString());
    EXPECT_EQ(l->Position(), 3);
}

// A character code that does not fit an integer, or that lies past the accepted range, raises an
// error naming its digits instead of wrapping around. Hex digits are always reported with a "$"
// prefix, even when C++Script wrote them after \x.
TEST(TscParser, CharacterCodeOutOfRangeRaisesNotOverflows)
{
    struct Case { const char *language; QString text; QString error; };
    const Case cases[] = {
        {"PascalScript", QStringLiteral("#99999999999"), QStringLiteral("'99999999999' is not a valid integer value")},
        {"PascalScript", QStringLiteral("#1114112"), QStringLiteral("'1114112' is not a valid integer value")},
        {"PascalScript", QStringLiteral("#$FFFFFFFFFFFFFFFFFFFF"), QStringLiteral("'$FFFFFFFFFFFFFFFFFFFF' is not a valid integer value")},
        {"C++Script", QStringLiteral("\"\\x110000\""), QStringLiteral("'$110000' is not a valid integer value")},
        {"C++Script", QStringLiteral("\"\\xD800\""), QStringLiteral("'$D800' is not a valid integer value")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Lexer l(c.language, c.text);
        // errorTextOf runs the lambda and yields the text of the error it raised, which is
        // compared exactly.
        EXPECT_EQ(errorTextOf([&] { l->GetString(); }), c.error);
    }
}

// Each case reads a number, then a word from wherever GetNumber stopped, so the rest column shows
// what the number left unread. Only lower-case "0x" starts a C++Script hex number, which comes
// back in "$" form. An "e" with no digits after it, or a dot not followed by a digit, ends the
// number after its integer part.
TEST(TscParser, Numbers)
{
    struct Case { const char *language; QString text; QString number; QString rest; };
    const Case cases[] = {
        {"C++Script", QStringLiteral("0x1F"), QStringLiteral("$1F"), QString()},
        {"C++Script", QStringLiteral("0X1F"), QStringLiteral("0"), QStringLiteral("X1F")},
        {"PascalScript", QStringLiteral("$ff"), QStringLiteral("$ff"), QString()},
        {"PascalScript", QStringLiteral("1.5e3"), QStringLiteral("1.5e3"), QString()},
        {"PascalScript", QStringLiteral("1.5E-3"), QStringLiteral("1.5E-3"), QString()},
        {"PascalScript", QStringLiteral("1.e3"), QStringLiteral("1"), QString()},
        {"PascalScript", QStringLiteral("1e"), QStringLiteral("1"), QStringLiteral("e")},
        {"PascalScript", QStringLiteral("2e5"), QStringLiteral("2e5"), QString()},
        {"PascalScript", QStringLiteral("1..5"), QStringLiteral("1"), QString()},
        {"PascalScript", QStringLiteral("abc"), QString(), QStringLiteral("abc")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Lexer l(c.language, c.text);
        EXPECT_EQ(l->GetNumber(), c.number);
        EXPECT_EQ(l->GetWord(), c.rest);
    }
}

// Reserved words match in any case in PascalScript and are refused by GetIdent, while GetWord
// still returns them.
TEST(TscParser, WordsIdentsAndReservedWords)
{
    Lexer pas("PascalScript", QStringLiteral("begin BEGIN Begin x1 _y 1z"));
    EXPECT_EQ(pas->GetIdent(), QString());
    // Sets the position back to the start so that "begin" is read again, this time as a word.
    pas->SetPosition(1);
    EXPECT_EQ(pas->GetWord(), "begin");
    EXPECT_TRUE(pas->IsKeyword(QStringLiteral("BEGIN")));
    EXPECT_TRUE(pas->IsKeyword(QStringLiteral("Begin")));
    // "begin BEGIN Begin " is 18 characters, so position 19 is the "x" of "x1".
    pas->SetPosition(19);
    EXPECT_EQ(pas->GetIdent(), "x1");
    // The blank before "_y" is skipped, and an underscore may start an identifier.
    EXPECT_EQ(pas->GetIdent(), "_y");
    EXPECT_EQ(pas->GetWord(), QString()); // a digit cannot start a word

    // In C++Script "If" is read as an identifier and the lower-case "if" is refused, so reserved
    // words are compared there with case kept.
    Lexer cpp("C++Script", QStringLiteral("If if"));
    EXPECT_EQ(cpp->GetIdent(), "If");
    EXPECT_EQ(cpp->GetIdent(), QString());
    EXPECT_FALSE(cpp->IsKeyword(QStringLiteral("While")));
}

TEST(TscParser, ReservedWordsBeyondAscii)
{
    // Letters outside ASCII are compared as lower case text, so the Kelvin
    // sign counts as a "k"; an accented letter stays a letter of its own.
    Lexer pas("PascalScript", QString());
    EXPECT_TRUE(pas->IsKeyword(QStringLiteral("brea\u212A")));
    EXPECT_FALSE(pas->IsKeyword(QStringLiteral("b\u00E9gin")));
    // Only the whole word matches: a prefix or a longer word is not reserved.
    EXPECT_FALSE(pas->IsKeyword(QStringLiteral("begi")));
    EXPECT_FALSE(pas->IsKeyword(QStringLiteral("beginx")));
    Lexer cpp("C++Script", QString());
    // The same spelling does not count as reserved under C++Script settings.
    EXPECT_FALSE(cpp->IsKeyword(QStringLiteral("brea\u212A")));
}

TEST(TscParser, PunctuationAndWhiteSpace)
{
    // The text is a blank, ":=", then a letter from above ASCII.
    Lexer l("PascalScript", QStringLiteral(" :=\u010D"));
    // GetChar returns one punctuation character from the current position; a blank there gives an
    // empty result until SkipSpaces moves past it.
    EXPECT_EQ(l->GetChar(), QString()); // no skipping of blanks
    l->SkipSpaces();
    EXPECT_EQ(l->GetChar(), ":");
    EXPECT_EQ(l->GetChar(), "=");
    EXPECT_EQ(l->GetChar(), QString());  // a letter is no punctuation
    EXPECT_EQ(l->GetWord(), QString());  // nor an identifier without HighCharIdents
}

TEST(TscParser, HighCharIdents)
{
    // The lexer here is built with the first ILParserOptions field set to true, and the expected
    // result below shows "č" is then accepted at the start of an identifier, unlike in the test
    // above.
    TscILParser parser(ILParserOptions{true, {}});
    parser.LoadLanguageGrammar(QStringLiteral("PascalScript"));
    parser.Lexer().SetText(QStringLiteral("čaj1 x"));
    EXPECT_EQ(parser.Lexer().GetIdent(), QStringLiteral("čaj1"));
}

// In BasicScript a line end is a token that GetEOL reports. A " _" before the line end joins the
// two lines, and the end of the text does not count as a line end.
TEST(TscParser, BasicScriptLineEnds)
{
    Lexer l("BasicScript", QStringLiteral("a _\r\n b\r\nc"));
    EXPECT_EQ(l->GetWord(), "a");
    EXPECT_FALSE(l->GetEOL()); // the continuation hides this line end
    EXPECT_EQ(l->GetWord(), "b");
    EXPECT_TRUE(l->GetEOL());
    EXPECT_EQ(l->GetWord(), "c");
    EXPECT_FALSE(l->GetEOL());

    // "rem" opens a comment even as the start of a longer word, so the rest of the line is skipped
    // but its line end is still reported.
    Lexer rem("BasicScript", QStringLiteral("remark\r\nx"));
    EXPECT_EQ(rem->GetWord(), QString()); // "rem" opens a comment even here
    EXPECT_TRUE(rem->GetEOL());
    EXPECT_EQ(rem->GetWord(), "x");
}

// Both the quote comment and the rem comment run up to the line end but leave it in place, so
// GetEOL still sees it.
TEST(TscParser, LineCommentKeepsLineEndInBasicScript)
{
    Lexer l("BasicScript", QStringLiteral("x ' note\r\ny rem more\r\nz"));
    EXPECT_EQ(l->GetWord(), "x");
    EXPECT_TRUE(l->GetEOL());
    EXPECT_EQ(l->GetWord(), "y");
    EXPECT_TRUE(l->GetEOL());
    EXPECT_EQ(l->GetWord(), "z");
}

// GetReportReference reads up to a ">" that is outside quotes and outside a nested "<...>" pair,
// returning the text before it. Text with no such ">" is returned whole.
TEST(TscParser, ReportReference)
{
    struct Case { QString text; QString reference; };
    const Case cases[] = {
        {QStringLiteral("Data.\"a>b\"> + 1"), QStringLiteral("Data.\"a>b\"")},
        {QStringLiteral("a[<b>]> x"), QStringLiteral("a[<b>]")},
        {QStringLiteral("'>'\">\"> x"), QStringLiteral("'>'\">\"")},
        {QStringLiteral("unclosed"), QStringLiteral("unclosed")},
    };
    for (const Case &c : cases) {
        Lexer l("PascalScript", c.text);
        EXPECT_EQ(l->GetReportReference(), c.reference);
    }
}

TEST(TscParser, LineColumnPositions)
{
    Lexer l("PascalScript", QStringLiteral("ab\r\n\tcd\r\n"));
    EXPECT_EQ(l->GetLineColumn(), "1:1");
    EXPECT_EQ(l->GetWord(), "ab");
    EXPECT_EQ(l->GetLineColumn(), "1:3");
    l->SetPosition(4); // the LF belongs to line 1
    EXPECT_EQ(l->GetLineColumn(), "1:4");
    l->SetPosition(5);
    EXPECT_EQ(l->GetLineColumn(), "2:1");
    EXPECT_EQ(l->GetWord(), "cd");
    // Position 8 follows "\tcd", which starts at 5; the tab is column 1, "c" is 2 and "d" is 3, so
    // 8 is column 4.
    EXPECT_EQ(l->GetLineColumn(), "2:4"); // a tab is one column
    // The result 5 is where the second line begins; a line past the end of the text gives -1.
    EXPECT_EQ(l->GetPositionOf(1, 2), 5);
    EXPECT_EQ(l->GetPositionOf(1, 4), -1);
}

TEST(TscParser, LineColumnOfPositionsInAnyOrder)
{
    // Table: position, its line:column; asked jumping back and forth.
    struct Case { int position; const char *lineColumn; };
    const Case cases[] = {
        {10, "4:4"}, {1, "1:1"}, {7, "4:1"}, {3, "2:1"}, {6, "3:1"},
        {2, "1:2"}, {5, "2:3"}, {9, "4:3"}, {4, "2:2"}, {1, "1:1"},
    };
    Lexer l("PascalScript", QStringLiteral("a\nbb\n\nccc"));
    for (const Case &c : cases)
        EXPECT_EQ(l->LineColumnOf(c.position), c.lineColumn) << c.position;
    // A new text forgets the lines of the old one.
    l->SetText(QStringLiteral("x\ny"));
    EXPECT_EQ(l->LineColumnOf(4), "2:2");
    EXPECT_EQ(l->LineColumnOf(2), "1:2");
}

TEST(TscParser, TextEndsWhereItsSourceEndsEvenWithoutItsOwnTerminator)
{
    // The lexer reads one past the last character; a text that only refers
    // to characters (here followed by more letters) must still end there.
    struct Case { const char *language; int length; QString words; };
    // The array is longer than any length used, so the character just past each text is a real
    // letter and no terminator.
    static const char16_t chars[] = u"abc defgh";
    const Case cases[] = {
        {"PascalScript", 3, QStringLiteral("abc|")},
        {"PascalScript", 6, QStringLiteral("abc|de|")},
        {"C++Script", 5, QStringLiteral("abc|d|")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        // fromRawData wraps the first length characters without copying them, so the lexer's text
        // is a view whose next character is a letter.
        const QString raw = QString::fromRawData(reinterpret_cast<const QChar *>(chars), c.length);
        Lexer l(c.language, raw);
        QString words;
        // The loop stops after three words, or once the position passes Size. A lexer that read
        // past the length would show the following letters in the words.
        for (int i = 0; i < 3 && l->Position() <= l->Size(); ++i) {
            l->SkipSpaces();
            words += l->GetWord() + QLatin1Char('|');
        }
        EXPECT_EQ(words, c.words);
        // Text() must still equal the same short view.
        EXPECT_EQ(l->Text(), raw);
    }
}

// SkipSpaces with the table of blank starts taken from the settings ends
// where SkipSpaces itself does, for every language's settings and for
// markers changed since: white space, both comment kinds, the skip
// character, significant line ends, characters from 128 up and the end.
TEST(TscParser, BlankStartsTableSkipsAsTheSettingsDo)
{
    const QString texts[] = {
        QStringLiteral("  x"), QStringLiteral("\t\r\n x"), QStringLiteral("{c} (*d*) //e\r\nx"),
        QStringLiteral("/*c*/ y"), QStringLiteral("' rem\r\nz"), QStringLiteral("_\r\n q"), QStringLiteral("\r\n"),
        QStringLiteral("   "), QStringLiteral("\u00E9 x"), QStringLiteral(" \u00E9"), QStringLiteral("# x"),
        QStringLiteral("(x"), QStringLiteral("/ x"), QStringLiteral("{ never closed"), QString(),
    };
    // Each language is checked twice: once with its loaded settings and once with markers changed
    // after loading.
    for (const char *language : {"PascalScript", "C++Script", "JScript", "BasicScript"}) {
        for (const bool changed : {false, true}) {
            Lexer l(language, QString());
            if (changed) { // markers set after the language, as an editor's colouring does
                l->CommentLine1 = QStringLiteral("#");
                l->SkipChar = QStringLiteral("\u00E9");
            }
            // The table is taken once, after any marker change, and then reused for every text, so
            // it must reflect the settings in force when it was taken.
            const TscParser::BlankStarts starts = l->BlankStartsNow();
            for (const QString &text : texts) {
                // Every start is tried, up to one past the last character, so starts at the end of
                // the text are covered as well.
                for (int from = 1; from <= text.size() + 1; ++from) {
                    SCOPED_TRACE(std::string(language) + (changed ? " changed " : " ") + text.toStdString() + " from "
                                 + std::to_string(from));
                    // For each start, plain SkipSpaces runs first to record the expected position
                    // and TokenStart. The table version then runs from the same start, and both
                    // must end in the same place.
                    l->SetText(text);
                    l->SetPosition(from);
                    l->SkipSpaces();
                    const int position = l->Position(), tokenStart = l->TokenStart();
                    l->SetPosition(from);
                    l->SkipSpaces(starts);
                    EXPECT_EQ(l->Position(), position);
                    EXPECT_EQ(l->TokenStart(), tokenStart);
                }
            }
        }
    }
}
