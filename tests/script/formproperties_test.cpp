// The persistent properties a report author sets on a script's form and
// controls, in each language: every one reads back what was set and
// reaches the Qt widget behind the control.
#include "report/model/trpscriptclasses.h"
#include "script/bindings/tscformcontrols.h"
#include "script/tscscript.h"
#include "tests/script/emitcollector.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using bralvo::script::TscScript;

// One test parameter: the language name, as given to SyntaxType, and the program text in that
// language. Both point at string literals, so a Case can be copied freely into the parameter list.
struct Case {
    const char *language;
    const char *text;
};

// Form1 maximised, on top, with the system menu only; Edit1 upper case;
// List1 multi-select, sorted, owner-draw fixed, rows 0 and 2 selected;
// Label1 wrapping, at the bottom; Button1 anchored right and bottom with
// a hand pointer. Then the values read back.
const Case kCases[] = {
    {"PascalScript", R"(var f: TForm; e: TEdit; l: TListBox; lb: TLabel; c: TButton;
begin
  f := TForm.Create(nil); f.Name := 'Form1'; f.SetBounds(0, 0, 300, 200);
  f.WindowState := wsMaximized; f.FormStyle := fsStayOnTop; f.BorderIcons := [biSystemMenu];
  e := TEdit.Create(f); e.Parent := f; e.Name := 'Edit1'; e.Text := 'ab'; e.CharCase := ecUpperCase;
  l := TListBox.Create(f); l.Parent := f; l.Name := 'List1';
  l.MultiSelect := True; l.Sorted := True; l.Style := lbOwnerDrawFixed;
  l.Items.Add('c'); l.Items.Add('a'); l.Items.Add('b');
  l.Selected[0] := True; l.Selected[2] := True;
  lb := TLabel.Create(f); lb.Parent := f; lb.Name := 'Label1'; lb.WordWrap := True; lb.Layout := tlBottom;
  c := TButton.Create(f); c.Parent := f; c.Name := 'Button1'; c.SetBounds(200, 150, 80, 30);
  c.Anchors := [akRight, akBottom]; c.Cursor := crHandPoint;
  f.Show;
  Emit(f.WindowState); Emit(f.FormStyle); Emit(f.BorderIcons); Emit(e.CharCase); Emit(e.Text);
  Emit(l.MultiSelect); Emit(l.Sorted); Emit(l.Style); Emit(l.Items[0]);
  Emit(l.SelCount); Emit(l.Selected[0]); Emit(l.Selected[1]);
  Emit(lb.WordWrap); Emit(lb.Layout); Emit(c.Anchors); Emit(c.Cursor);
end.)"},
    {"C++Script", R"(TForm f; TEdit e; TListBox l; TLabel lb; TButton c;
{
  f = new TForm(nil); f.Name = "Form1"; f.SetBounds(0, 0, 300, 200);
  f.WindowState = wsMaximized; f.FormStyle = fsStayOnTop; f.BorderIcons = biSystemMenu;
  e = new TEdit(f); e.Parent = f; e.Name = "Edit1"; e.Text = "ab"; e.CharCase = ecUpperCase;
  l = new TListBox(f); l.Parent = f; l.Name = "List1";
  l.MultiSelect = true; l.Sorted = true; l.Style = lbOwnerDrawFixed;
  l.Items.Add("c"); l.Items.Add("a"); l.Items.Add("b");
  l.Selected[0] = true; l.Selected[2] = true;
  lb = new TLabel(f); lb.Parent = f; lb.Name = "Label1"; lb.WordWrap = true; lb.Layout = tlBottom;
  c = new TButton(f); c.Parent = f; c.Name = "Button1"; c.SetBounds(200, 150, 80, 30);
  c.Anchors = akRight + akBottom; c.Cursor = crHandPoint;
  f.Show;
  Emit(f.WindowState); Emit(f.FormStyle); Emit(f.BorderIcons); Emit(e.CharCase); Emit(e.Text);
  Emit(l.MultiSelect); Emit(l.Sorted); Emit(l.Style); Emit(l.Items[0]);
  Emit(l.SelCount); Emit(l.Selected[0]); Emit(l.Selected[1]);
  Emit(lb.WordWrap); Emit(lb.Layout); Emit(c.Anchors); Emit(c.Cursor);
})"},
    {"JScript", R"(f = new TForm(nil); f.Name = "Form1"; f.SetBounds(0, 0, 300, 200);
f.WindowState = wsMaximized; f.FormStyle = fsStayOnTop; f.BorderIcons = biSystemMenu;
e = new TEdit(f); e.Parent = f; e.Name = "Edit1"; e.Text = "ab"; e.CharCase = ecUpperCase;
l = new TListBox(f); l.Parent = f; l.Name = "List1";
l.MultiSelect = true; l.Sorted = true; l.Style = lbOwnerDrawFixed;
l.Items.Add("c"); l.Items.Add("a"); l.Items.Add("b");
l.Selected[0] = true; l.Selected[2] = true;
lb = new TLabel(f); lb.Parent = f; lb.Name = "Label1"; lb.WordWrap = true; lb.Layout = tlBottom;
c = new TButton(f); c.Parent = f; c.Name = "Button1"; c.SetBounds(200, 150, 80, 30);
c.Anchors = akRight + akBottom; c.Cursor = crHandPoint;
f.Show;
Emit(f.WindowState); Emit(f.FormStyle); Emit(f.BorderIcons); Emit(e.CharCase); Emit(e.Text);
Emit(l.MultiSelect); Emit(l.Sorted); Emit(l.Style); Emit(l.Items[0]);
Emit(l.SelCount); Emit(l.Selected[0]); Emit(l.Selected[1]);
Emit(lb.WordWrap); Emit(lb.Layout); Emit(c.Anchors); Emit(c.Cursor);
)"},
    {"BasicScript", R"(Dim f = New TForm(nil)
f.Name = "Form1"
f.SetBounds(0, 0, 300, 200)
f.WindowState = wsMaximized
f.FormStyle = fsStayOnTop
f.BorderIcons = biSystemMenu
Dim e = New TEdit(f)
e.Parent = f
e.Name = "Edit1"
e.Text = "ab"
e.CharCase = ecUpperCase
Dim l = New TListBox(f)
l.Parent = f
l.Name = "List1"
l.MultiSelect = True
l.Sorted = True
l.Style = lbOwnerDrawFixed
l.Items.Add("c")
l.Items.Add("a")
l.Items.Add("b")
l.Selected[0] = True
l.Selected[2] = True
Dim lb = New TLabel(f)
lb.Parent = f
lb.Name = "Label1"
lb.WordWrap = True
lb.Layout = tlBottom
Dim c = New TButton(f)
c.Parent = f
c.Name = "Button1"
c.SetBounds(200, 150, 80, 30)
c.Anchors = akRight + akBottom
c.Cursor = crHandPoint
f.Show
Emit(f.WindowState)
Emit(f.FormStyle)
Emit(f.BorderIcons)
Emit(e.CharCase)
Emit(e.Text)
Emit(l.MultiSelect)
Emit(l.Sorted)
Emit(l.Style)
Emit(l.Items[0])
Emit(l.SelCount)
Emit(l.Selected[0])
Emit(l.Selected[1])
Emit(lb.WordWrap)
Emit(lb.Layout)
Emit(c.Anchors)
Emit(c.Cursor)
)"},
};

// Has no members of its own; each row of kCases becomes one instance, and GetParam() hands the
// current Case to the test body.
class ScriptFormProperties : public testing::TestWithParam<Case> {};

TEST_P(ScriptFormProperties, ReadBackAndReachTheWidgets)
{
    // Module registration comes first, ahead of AddRTTI and Compile, because the programs create
    // TForm, TEdit, TListBox, TLabel and TButton objects.
    bralvo::report::registerReportScriptModule();
    QStringList emitted;
    TscScript script;
    script.AddRTTI();
    // Each Emit call from the script appends one string to emitted, in call order; the joined
    // comparison below depends on that order.
    bralvo::script::test::addEmit(script, emitted);
    // The language name picks the grammar the program is compiled with, so the same properties are
    // checked once in each of the four syntaxes.
    script.SyntaxType = QString::fromLatin1(GetParam().language);
    // SetLines takes one entry per line, so the raw text is split on newlines.
    script.SetLines(QString::fromUtf8(GetParam().text).split(u'\n'));
    // On a failed compile the message and its position are printed, and the assertion stops the
    // test before Execute can run half-built code.
    ASSERT_TRUE(script.Compile()) << script.ErrorText.toStdString() << " at " << script.ErrorPosition.toStdString();
    script.Execute();
    // A run that fails leaves its message in ErrorText, so an empty ErrorText means every
    // statement ran.
    ASSERT_TRUE(script.ErrorText.isEmpty()) << script.ErrorText.toStdString();
    // Values follow the Emit order: WindowState 2, FormStyle 3, BorderIcons 1, CharCase 1, Text
    // "AB" (upper-cased from 'ab'), MultiSelect and Sorted True, Style 1, Items[0] "a", SelCount
    // 2, Selected[0] True, Selected[1] False, WordWrap True, Layout 2, Anchors 12, Cursor -21.
    // Items[0] is "a" because Sorted reorders the added 'c','a','b'. Rows 0 and 2 are selected
    // after sorting, so row 1 ("b") reads False.
    EXPECT_EQ(emitted.join(u';').toStdString(), "2;3;1;1;AB;True;True;1;a;2;True;False;True;2;12;-21");

    // Looks for the form among visible top-level widgets by the name the script set; if several
    // match, the last one wins.
    QWidget *form = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form1") && w->isVisible())
            form = w;
    ASSERT_NE(form, nullptr);
    // BorderIcons held only the system menu, so the window keeps its close button and loses the
    // maximise and minimise buttons.
    EXPECT_TRUE(form->isMaximized());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);

    auto *edit = form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *list = form->findChild<QListWidget *>(QStringLiteral("List1"));
    auto *label = form->findChild<QLabel *>(QStringLiteral("Label1"));
    auto *button = form->findChild<QPushButton *>(QStringLiteral("Button1"));
    ASSERT_TRUE(edit && list && label && button);
    // end(false) moves the cursor after "AB" without selecting, so the typed keys are appended
    // instead of replacing the text; CharCase has to apply to typed input as well as to text set
    // from the script.
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("cd"));
    EXPECT_EQ(edit->text(), QStringLiteral("ABCD"));  // typed text in upper case

    // The sorted order reaches the widget as well: the first row is "a", not the first one added.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("a"));
    // MultiSelect maps to extended selection, and both script-selected rows stay selected in the
    // widget.
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->selectedItems().size(), 2);
    // The fixed owner-draw style reaches the widget as uniform item sizes.
    EXPECT_TRUE(list->uniformItemSizes());
    EXPECT_TRUE(label->wordWrap());
    EXPECT_TRUE(label->alignment() & Qt::AlignBottom);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);

    // The anchored button keeps its distance to the right and bottom sides.
    const QSize gaps(form->width() - button->geometry().right(), form->height() - button->geometry().bottom());
    // The form leaves the maximised state first, so the resize below takes effect.
    form->showNormal();
    form->resize(form->width() + 40, form->height() + 20);
    // Lets the resize events be delivered so the anchored button is moved before its geometry is
    // read.
    QApplication::processEvents();
    // Growing the form by 40 by 20 must move the button by the same amounts, keeping both gaps.
    EXPECT_EQ(QSize(form->width() - button->geometry().right(), form->height() - button->geometry().bottom()), gaps);
    // Anchored only right and bottom, the button moves rather than stretches, so it keeps the 80
    // by 30 size from SetBounds.
    EXPECT_EQ(button->size(), QSize(80, 30));
    // Deleting the form keeps it out of the top-level search in the next language's run.
    delete form;
}

// Runs the test once per row of kCases.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, ScriptFormProperties, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) {
                             // A test name may hold only letters, digits and underscores, so
                             // "C++Script" is renamed; the other three names are used as they are.
                             return std::string(info.param.language) == "C++Script"
                                        ? std::string("CppScript")
                                        : std::string(info.param.language);
                         });

// Without MultiSelect a list box holds one selection: selecting a second
// row moves it there.
TEST(ScriptListBox, ASingleSelectListBoxKeepsOneSelection)
{
    // SyntaxType is not set here, so the Pascal text relies on the default syntax.
    bralvo::report::registerReportScriptModule();
    QStringList emitted;
    TscScript script;
    script.AddRTTI();
    bralvo::script::test::addEmit(script, emitted);
    script.SetLines(QStringLiteral("var l: TListBox;\nbegin\n  l := TListBox.Create(nil);\n"
                                   "  l.Items.Add('a'); l.Items.Add('b');\n  Emit(l.SelCount);\n"
                                   "  l.Selected[0] := True; l.Selected[1] := True;\n"
                                   "  Emit(l.SelCount); Emit(l.Selected[0]); Emit(l.ItemIndex);\n  l.Free;\nend.")
                        .split(u'\n'));
    ASSERT_TRUE(script.Compile()) << script.ErrorText.toStdString();
    script.Execute();
    // No row is selected at first (0). Selecting row 1 after row 0 leaves one selection (1),
    // clears row 0 (False) and moves ItemIndex to 1.
    EXPECT_EQ(emitted.join(u';').toStdString(), "0;1;False;1");
}

} // namespace
