// The message-box seam: the headless fallback and the scripted answerer.
#include "platform/messageboxseam.h"
#include "tests/support/scriptedmessageboxes.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace bralvo::platform;
using bralvo::test::ScriptedMessageBoxes;

// In this test no ScriptedMessageBoxes object is alive, so messageBoxSeam() gives the fallback
// seam, which answers a box from its flags alone and gives no answer to any dialog.
TEST(MessageBoxSeam, FallbackAnswersTheSafeWay)
{
    MessageBoxSeam &seam = messageBoxSeam();
    struct Case { int flags; int answer; };
    // Each case pairs one flags value with the answer the fallback must return; SCOPED_TRACE
    // prints the flags value of a failing case.
    for (const Case &c : {Case{16, kIdOk}, Case{36, kIdNo}, Case{52, kIdNo}, Case{64, kIdOk},
                          Case{68, kIdNo}, Case{1, kIdCancel}}) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(seam.messageBox("text", "caption", c.flags), c.answer);
    }
    // Every dialog kind of the fallback returns std::nullopt, whatever its arguments.
    EXPECT_EQ(seam.openFileName({}), std::nullopt);
    EXPECT_EQ(seam.saveFileName({}), std::nullopt);
    EXPECT_EQ(seam.existingFolder("c", "/"), std::nullopt);
    EXPECT_EQ(seam.askText("c", "p", "i"), std::nullopt);
    EXPECT_EQ(seam.askChoice("c", "p", {"a"}, 0), std::nullopt);
}

// While a ScriptedMessageBoxes object lives it replaces the seam: queued answers are handed out in
// queue order, one per call, and each call is recorded with its arguments.
TEST(ScriptedMessageBoxes, AnswersInOrderAndRecordsEveryCall)
{
    // Kept to check that the earlier seam is back once the scripted object is destroyed.
    MessageBoxSeam *const before = &messageBoxSeam();
    {
        ScriptedMessageBoxes boxes;
        boxes.answerBox(kIdYes);
        boxes.answerSaveFile(QString("/tmp/x_bralvo.txb"));
        // A queued std::nullopt is handed back unchanged by existingFolder below.
        boxes.answerFolder(std::nullopt);
        boxes.answerText(QString("typed"));
        boxes.answerChoice(1);
        EXPECT_EQ(messageBoxSeam().messageBox("Ste si istý?", "Bralvo", 36), kIdYes);
        FileDialogRequest request;
        request.caption = "Save";
        EXPECT_EQ(messageBoxSeam().saveFileName(request), QString("/tmp/x_bralvo.txb"));
        EXPECT_EQ(messageBoxSeam().existingFolder("Folder", "/start"), std::nullopt);
        EXPECT_EQ(messageBoxSeam().askText("Ask", "Name:", "old"), QString("typed"));
        EXPECT_EQ(messageBoxSeam().askChoice("Pick", "Which:", {"a", "b"}, 0), 1);

        // calls() has one entry for each seam call of any kind (five here), boxes() only the
        // message boxes (one), and pending() is zero because every queued answer was taken.
        ASSERT_EQ(boxes.calls().size(), 5u);
        EXPECT_EQ(boxes.calls()[0].text, QString("Ste si istý?"));
        EXPECT_EQ(boxes.calls()[0].flags, 36);
        EXPECT_EQ(boxes.calls()[1].request.caption, QString("Save"));
        EXPECT_EQ(boxes.calls()[2].startFolder, QString("/start"));
        EXPECT_EQ(boxes.calls()[3].initialText, QString("old"));
        EXPECT_EQ(boxes.calls()[4].items, (QStringList{"a", "b"}));
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.pending(), 0u);
    }
    EXPECT_EQ(&messageBoxSeam(), before);
}

// A message box with no queued answer becomes a non-fatal failure whose text carries the flags,
// the caption and the text of the box.
TEST(ScriptedMessageBoxes, UnexpectedBoxFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessageBoxes boxes;
            messageBoxSeam().messageBox("Surprise", "Bralvo", 48);
        },
        "Unexpected message box 48 \"Bralvo\": Surprise");
}

TEST(ScriptedMessageBoxes, WrongKindAndUnusedAnswersFailTheTest)
{
    // An answer queued for another kind of call fails the call that takes it, and the message
    // names both kinds.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessageBoxes boxes;
            boxes.answerOpenFile(QString("/x"));
            messageBoxSeam().messageBox("Box", "Bralvo", 16);
        },
        "Scripted open-file dialog expected, got message box 16");
    // An answer still queued when the scripted object is destroyed is reported only then, so the
    // object must go out of scope inside the macro.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessageBoxes boxes;
            boxes.answerBox(kIdYes);
        },
        "A scripted message box never appeared.");
}

// A filter entry names its pattern once, the pattern the dialog filters by.
TEST(MessageBoxSeam, FileFilterNamesItsPatternOnce)
{
    // As the cases show, a parenthesised pattern at the end of the name is replaced by the given
    // one ("(*.txb)" becomes "(*_bralvo.txb)"), a matching one stays single, and a name without
    // one, or with parentheses only in the middle, gets " (pattern)" appended.
    struct Case { const char *name, *pattern, *filter; };
    const Case cases[] = {
        {"Zálohový súbor programu Bralvo (*.txb)", "*_bralvo.txb", "Zálohový súbor programu Bralvo (*_bralvo.txb)"},
        {"Súbor Adobe PDF (*.pdf)", "*.pdf", "Súbor Adobe PDF (*.pdf)"},
        {"Súbory pre tlačiareň", "*.prn", "Súbory pre tlačiareň (*.prn)"},
        {"Záloha (firma) z dneška", "*.txb", "Záloha (firma) z dneška (*.txb)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileFilter(QString::fromUtf8(c.name), QString::fromLatin1(c.pattern)), QString::fromUtf8(c.filter))
            << c.name;
}
