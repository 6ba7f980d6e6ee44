// Code lines kept per unit: low line numbers are recorded as bits, high
// ones in a set, other texts as texts; each must list a line once, and a
// unit that is left and resumed, or a list the host rewrote, must still
// be read right.
#include "script/tscscript.h"

#include <gtest/gtest.h>

#include <vector>

using namespace bralvo::script;

TEST(CodeLines, EveryKindOfLineIsListedOnceAcrossUnits)
{
    TscScript script;
    const struct {
        const char *unit;
        const char *pos;
    } added[] = {
        {"", "1048575:1"}, {"", "1048576:1"}, {"", "999999999:2"}, {"", "1048575:9"},
        {"a.pas", "5:1"},  {"", "1048576:3"}, {"a.pas", "5:2"},    {"", "0:1"},
        {"", "00:1"},      {"a.pas", "64:1"}, {"", "999999999:7"}, {"a.pas", "63:1"},
        {"", "63"},        {"", "0:4"},       {"a.pas", "1000000000:1"}, {"a.pas", "1000000000:2"},
    };
    for (const auto &a : added)
        script.AddCodeLine(QString::fromUtf8(a.unit), QString::fromUtf8(a.pos));
    EXPECT_EQ(script.CodeLines,
              (QStringList{QStringLiteral("=1048575,1048576,999999999,0,00,63,"),
                           QStringLiteral("a.pas=5,64,63,1000000000,")}));

    // The host rewrites the list: what it holds now counts.
    script.CodeLines = {QStringLiteral("=9,")};
    script.AddCodeLine(QString(), QStringLiteral("9:1"));
    script.AddCodeLine(QString(), QStringLiteral("1048575:1"));
    EXPECT_EQ(script.CodeLines, QStringList{QStringLiteral("=9,1048575,")});

    script.Clear();
    script.AddCodeLine(QString(), QStringLiteral("9:1"));
    EXPECT_EQ(script.CodeLines, QStringList{QStringLiteral("=9,")});
}

// Lines given by number in batches must leave the list exactly as the same
// lines given one by one as positions do: across units, with repeats, high
// numbers, and a list the host rewrote between batches.
TEST(CodeLines, NumbersInBatchesListAsPositionsOneByOne)
{
    const struct {
        const char *unit;
        std::vector<int> lines;
    } batches[] = {
        {"", {3, 1, 3, 0, 1048575, 1048576, 999999999, 1048576}},
        {"a.pas", {64, 63, 64, 5}},
        {"", {1, 2, 12345, 0}},
        {"a.pas", {}},
        {"a.pas", {5, 7}},
    };
    TscScript byPosition;
    TscScript byNumber;
    for (int round = 0; round < 2; ++round) {
        for (const auto &batch : batches) {
            const QString unit = QString::fromUtf8(batch.unit);
            for (const int line : batch.lines)
                byPosition.AddCodeLine(unit, QString::number(line) + QStringLiteral(":4"));
            byNumber.AddCodeLineNumbers(unit, batch.lines.data(), qsizetype(batch.lines.size()));
            EXPECT_EQ(byNumber.CodeLines, byPosition.CodeLines);
        }
        // The host rewrites the list: what it holds now counts for both.
        if (round == 0)
            byPosition.CodeLines = byNumber.CodeLines = {QStringLiteral("a.pas=07,5,"), QStringLiteral("=2,x,")};
    }
    EXPECT_EQ(byNumber.CodeLines, (QStringList{QStringLiteral("a.pas=07,5,64,63,7,"),
                                               QStringLiteral("=2,x,3,1,0,1048575,1048576,999999999,12345,")}));
}

// The builder hands its lines over in batches: a build that stops at an
// error must still list the lines of the statements built before it.
TEST(CodeLines, AFailedBuildListsTheLinesBuiltBeforeTheError)
{
    TscScript script;
    script.AddRTTI();
    script.SetLines({QStringLiteral("var a: Integer;\nbegin\n  a := 1;\n  a := 2;\n  a := Missing;\n  a := 4;\nend.")});
    EXPECT_FALSE(script.Compile());
    EXPECT_EQ(script.ErrorPosition, QStringLiteral("5:15"));
    EXPECT_EQ(script.CodeLines, QStringList{QStringLiteral("=3,4,")});
}
