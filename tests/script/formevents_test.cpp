// A script's form driven as a user would, in process: each event of its
// controls and of the form reaches the script procedure bound to it with
// the control as Sender, values the handler leaves come back (Key,
// NewWidth, Action), and the form's canvas paints from OnPaint.
#include "report/model/trpscriptclasses.h"
#include "script/bindings/tscformcontrols.h"
#include "script/tscscript.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using bralvo::script::TscScript;

// Registers the report script module, compiles the lines and executes them, returning the script
// so that its variables, such as Log, can still be read afterwards.
std::unique_ptr<TscScript> run(const QString &text)
{
    bralvo::report::registerReportScriptModule();
    auto script = std::make_unique<TscScript>();
    script->AddRTTI();
    script->SetLines(text.split(u'\n'));
    EXPECT_TRUE(script->Compile()) << script->ErrorText.toStdString();
    script->Execute();
    return script;
}

QStringList logOf(TscScript &script)
{
    // Note ends every entry with ";", so skipping empty parts drops the tail left after the last
    // one.
    return script.Find(QStringLiteral("Log"))->GetValue().toString().split(u';', Qt::SkipEmptyParts);
}

// Each handler appends "What:Name;" to Log through Note. CanResize sets NewWidth to 50, so the
// script's e.Width := 80 ends at 50; KeyPress turns 'a' into 'b'; Painted draws a red rectangle
// from 0,0 to 10,10; Closed sets Action to caHide. DroppedDown set true then false fires DropDown
// and then CloseUp.
const char *const kFormScript = R"(var f: TForm; e: TEdit; cb: TComboBox; Log: String;
procedure Note(Sender: TObject; What: String);
begin
  Log := Log + What + ':' + TControl(Sender).Name + ';';
end;
procedure Click(Sender: TObject); begin Note(Sender, 'Click'); end;
procedure DblClick(Sender: TObject); begin Note(Sender, 'DblClick'); end;
procedure MouseDown(Sender: TObject; Button, Shift, X, Y: Integer); begin Note(Sender, 'Down' + IntToStr(Button)); end;
procedure MouseUp(Sender: TObject; Button, Shift, X, Y: Integer); begin Note(Sender, 'Up' + IntToStr(Button)); end;
procedure MouseMove(Sender: TObject; Shift, X, Y: Integer); begin Note(Sender, 'Move' + IntToStr(X)); end;
procedure Resized(Sender: TObject); begin Note(Sender, 'Resize'); end;
procedure CanResize(Sender: TObject; var NewWidth, NewHeight: Integer; var Resize: Boolean);
begin
  Note(Sender, 'CanResize' + IntToStr(NewWidth));
  NewWidth := 50;
end;
procedure Entered(Sender: TObject); begin Note(Sender, 'Enter'); end;
procedure Exited(Sender: TObject); begin Note(Sender, 'Exit'); end;
procedure KeyDown(Sender: TObject; var Key: Integer; Shift: Integer); begin Note(Sender, 'KeyDown' + IntToStr(Key)); end;
procedure KeyUp(Sender: TObject; var Key: Integer; Shift: Integer); begin Note(Sender, 'KeyUp' + IntToStr(Key)); end;
procedure KeyPress(Sender: TObject; var Key: Char);
begin
  Note(Sender, 'Press' + Key);
  if Key = 'a' then Key := 'b';
end;
procedure DropDown(Sender: TObject); begin Note(Sender, 'DropDown'); end;
procedure CloseUp(Sender: TObject); begin Note(Sender, 'CloseUp'); end;
procedure Activated(Sender: TObject); begin Note(Sender, 'Activate'); end;
procedure Deactivated(Sender: TObject); begin Note(Sender, 'Deactivate'); end;
procedure Shown(Sender: TObject); begin Note(Sender, 'Show'); end;
procedure Hidden(Sender: TObject); begin Note(Sender, 'Hide'); end;
procedure Painted(Sender: TObject);
begin
  f.Canvas.Brush.Color := clRed;
  f.Canvas.Rectangle(0, 0, 10, 10);
end;
procedure Closed(Sender: TObject; var Action: Integer); begin Note(Sender, 'Close'); Action := caHide; end;
begin
  f := TForm.Create(nil); f.Name := 'Form1'; f.SetBounds(0, 0, 300, 200);
  e := TEdit.Create(f); e.Parent := f; e.Name := 'Edit1'; e.SetBounds(10, 10, 120, 24);
  cb := TComboBox.Create(f); cb.Parent := f; cb.Name := 'Combo1'; cb.SetBounds(10, 50, 120, 24);
  cb.Items.Add('a'); cb.Items.Add('b');
  e.OnClick := 'Click'; e.OnDblClick := 'DblClick'; e.OnMouseDown := 'MouseDown'; e.OnMouseUp := 'MouseUp';
  e.OnMouseMove := 'MouseMove'; e.OnResize := 'Resized'; e.OnCanResize := 'CanResize';
  e.OnEnter := 'Entered'; e.OnExit := 'Exited';
  e.OnKeyDown := 'KeyDown'; e.OnKeyUp := 'KeyUp'; e.OnKeyPress := 'KeyPress';
  cb.OnDropDown := 'DropDown'; cb.OnCloseUp := 'CloseUp'; cb.OnEnter := 'Entered';
  f.OnActivate := 'Activated'; f.OnDeactivate := 'Deactivated'; f.OnShow := 'Shown'; f.OnHide := 'Hidden';
  f.OnPaint := 'Painted'; f.OnClose := 'Closed'; f.OnResize := 'Resized';
  e.Width := 80;
  f.Show;
  cb.DroppedDown := True;
  if cb.DroppedDown then Note(cb, 'Dropped');
  cb.DroppedDown := False;
end.)";

TEST(ScriptFormEvents, EveryEventReachesItsHandlerWithItsControlAsSender)
{
    auto script = run(QString::fromUtf8(kFormScript));
    QWidget *form = bralvo::script::firstScriptForm();
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    // Waiting for activation makes the Activate and focus events arrive before input is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto *edit = form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("Combo1"));
    ASSERT_TRUE(edit && combo);
    EXPECT_EQ(edit->width(), 50);  // OnCanResize changed the script's 80

    edit->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    // The move is sent straight to the edit at x = 7, so the log must hold Move7.
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 5), edit->mapToGlobal(QPointF(7, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    // Qt::Key_A is 65, which KeyDown and KeyUp log; KeyPress sees 'a' and hands back 'b'.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), QStringLiteral("b"));  // the handler's Key was typed
    // Moving focus to the combo gives Exit:Edit1 and then Enter:Combo1.
    combo->setFocus();
    form->resize(320, 200);
    // Grabbing the form paints it through OnPaint; 5,5 lies inside the red rectangle.
    const QImage picture = form->grab().toImage();
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::red));
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(form, &deactivate);
    // OnClose returns caHide, which fires Hide and leaves the form hidden.
    form->close();
    EXPECT_FALSE(form->isVisible());

    const QStringList log = logOf(*script);
    // Only the presence of each entry is checked, not their order.
    for (const char *e : {"CanResize80:Edit1", "Resize:Edit1", "Show:Form1", "Activate:Form1", "Enter:Edit1",
                          "Down0:Edit1", "Up0:Edit1", "Click:Edit1", "DblClick:Edit1", "Move7:Edit1",
                          "KeyDown65:Edit1", "Pressa:Edit1", "KeyUp65:Edit1", "Exit:Edit1", "Enter:Combo1",
                          "DropDown:Combo1", "Dropped:Combo1", "CloseUp:Combo1", "Resize:Form1", "Deactivate:Form1", "Close:Form1",
                          "Hide:Form1"})
        EXPECT_TRUE(log.contains(QLatin1String(e))) << e << " not in " << log.join(u' ').toStdString();
}

TEST(ScriptFormEvents, ApplicationMinimizesAndRestoresTheWindows)
{
    auto script = run(QStringLiteral("var f: TForm; Log: String;\nbegin\n  f := TForm.Create(nil);\n  f.Show;\n"
                                     "  Application.Minimize;\nend."));
    QWidget *form = bralvo::script::firstScriptForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isMinimized());
    // A second script run restores the form the first run minimized, so Application acts on
    // windows shown by another script.
    run(QStringLiteral("begin\n  Application.Restore;\nend."));
    EXPECT_FALSE(form->isMinimized());
}

// A modal run makes the form a dialog-type window, which a window manager
// keeps with the window it belongs to; shown alone later, it is a plain
// window again.
TEST(ScriptFormEvents, ModalFormIsADialogForItsRunOnly)
{
    Qt::WindowType during = Qt::Widget;
    // The timer fires inside ShowModal's loop, records the modal window's type and closes it so
    // the run can return; with no modal widget, during stays Qt::Widget and the check fails.
    QTimer::singleShot(50, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            during = modal->windowType();
            modal->close();
        }
    });
    auto script = run(QStringLiteral("var f: TForm;\nbegin\n  f := TForm.Create(nil);\n  f.ShowModal;\nend."));
    QWidget *form = bralvo::script::firstScriptForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(during, Qt::Dialog);
    EXPECT_EQ(form->windowType(), Qt::Window);
}

} // namespace

// An error in a handler the event loop called, with no script call to
// raise it in, reaches the user in an error box; one raised while a
// script call (Show) runs goes to that call instead.
TEST(ScriptFormEvents, AnErrorInAHandlerOfAModelessFormIsShown)
{
    bralvo::test::ScriptedMessageBoxes boxes;
    // Every message box gets an OK answer and is recorded instead of shown.
    boxes.answerBox(bralvo::platform::kIdOk);
    auto script = run(QStringLiteral(
        "var f: TForm; b: TButton; Log: String;\n"
        "procedure Clicked(Sender: TObject); begin RaiseException('broken handler'); end;\n"
        "begin\n  f := TForm.Create(nil); f.SetBounds(0, 0, 200, 100);\n"
        "  b := TButton.Create(f); b.Parent := f; b.Name := 'Button1'; b.OnClick := 'Clicked';\n"
        "  f.Show;\nend."));
    QWidget *form = bralvo::script::firstScriptForm();
    ASSERT_NE(form, nullptr);
    auto *button = form->findChild<QPushButton *>(QStringLiteral("Button1"));
    ASSERT_NE(button, nullptr);
    // The click calls Clicked from the event loop, outside any script call, so its error can only
    // reach an error box.
    QTest::mouseClick(button, Qt::LeftButton);
    // QTRY_COMPARE keeps processing events until the box appears or the wait times out.
    QTRY_COMPARE(boxes.boxes().size(), size_t(1));
    EXPECT_TRUE(boxes.boxes().at(0).text.contains(QLatin1String("broken handler")));
    EXPECT_EQ(boxes.boxes().at(0).flags, bralvo::platform::kMbIconError);
    form->close();

    bralvo::script::TscScript failing;
    failing.AddRTTI();
    // Here the error is raised by OnShow while the script's own f.Show call runs; the script's
    // try/except catches it and stores its message in Log.
    failing.SetLines(QStringLiteral("var f: TForm; Log: String;\nprocedure Shown(Sender: TObject); begin "
                                    "RaiseException('no show'); end;\nbegin\n  f := TForm.Create(nil); "
                                    "f.OnShow := 'Shown';\n  try f.Show; except Log := ExceptionMessage; end;\n"
                                    "  f.Close;\nend.")
                         .split(u'\n'));
    ASSERT_TRUE(failing.Compile()) << failing.ErrorText.toStdString();
    failing.Execute();
    EXPECT_EQ(logOf(failing), QStringList{QStringLiteral("no show")});
    // Queued events are processed first, so a box raised late would be counted; the count must
    // still be one.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.boxes().size(), size_t(1));
}
