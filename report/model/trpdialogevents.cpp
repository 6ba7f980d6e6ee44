// Events of dialog pages and their controls, passed to the report-script
// procedures their event properties name. A page's events come from its
// window, so the window's script object is their sender.
#include "report/model/trpdialogpage.h"

#include "report/model/trpreport.h"

namespace bralvo::report {

namespace {

// Builds a zero-based, one-dimensional array of variants holding the items in order; three items
// give bounds 0..2. Every caller passes at least one item, with the sender first.
platform::Variant arrayOf(const QList<platform::Variant> &items)
{
    platform::Variant a = platform::Variant::createArray({platform::VarArrayBound{0, items.size() - 1}},
                                                         platform::varVariant);
    for (int i = 0; i < items.size(); ++i)
        a.setElement(i, items.at(i));
    return a;
}

// Scripts receive the sender as the handle the registry gives the object, not as a pointer.
platform::Variant handleOf(platform::HandleTarget *obj)
{
    return platform::Variant(platform::HandleRegistry::handleOf(obj));
}

// Runs Name with Params; false when the object belongs to no report or
// no procedure is named.
bool run(TrpComponent *sender, const QString &name, platform::Variant &params)
{
    // A component outside any report has nowhere to run a procedure.
    TrpReport *report = sender->Report();
    // A name made only of spaces counts as blank, so nothing runs.
    if (!report || name.trimmed().isEmpty())
        return false;
    // The params array is passed by reference, so values the script writes into its elements are
    // visible to the caller afterwards. Callers read them back only when this returns true.
    report->RunScriptEventParams(name, params, true);
    return true;
}

// A null or empty element reads as false before toBool is tried.
bool truthOf(const platform::Variant &v)
{
    return !v.isNull() && !v.isEmpty() && v.toBool();
}

} // namespace

TrpDialogFormObject &TrpDialogPage::FormObject()
{
    // Made lazily and then kept, so every event of the page sends the same handle.
    if (!m_formObject)
        m_formObject = std::make_unique<TrpDialogFormObject>(*this);
    return *m_formObject;
}

void TrpDialogPage::DoEvent(DialogEvent event)
{
    QString name;
    // The six event kinds each pick one name property. A blank property leaves the name empty and
    // run does nothing.
    switch (event) {
    case DialogEvent::Activate: name = OnActivate(); break;
    case DialogEvent::Click: name = OnClick(); break;
    case DialogEvent::Deactivate: name = OnDeactivate(); break;
    case DialogEvent::Hide: name = OnHide(); break;
    case DialogEvent::Resize: name = OnResize(); break;
    case DialogEvent::Show: name = OnShow(); break;
    }
    platform::Variant params = arrayOf({handleOf(&FormObject())});
    run(this, name, params);
}

void TrpDialogPage::DoCloseQuery(bool &canClose)
{
    // CanClose travels as element 1. For example, if canClose is true and the script sets the
    // element to False, canClose ends false.
    platform::Variant params = arrayOf({handleOf(&FormObject()), platform::Variant(canClose)});
    // When no procedure ran, canClose keeps the value it had.
    if (run(this, OnCloseQuery(), params))
        canClose = truthOf(params.element(1));
}

void TrpDialogPage::DoKey(bool down, int &key, int shift)
{
    platform::Variant params = arrayOf({handleOf(&FormObject()), platform::Variant(key), platform::Variant(shift)});
    // Down and up share the layout (sender, key, shift). Only the key is read back, so a script
    // can change or zero it but not the shift state.
    if (run(this, down ? OnKeyDown() : OnKeyUp(), params))
        key = params.element(1).toInt();
}

void TrpDialogPage::DoKeyPress(QChar &key)
{
    // The character travels as a one-character string.
    platform::Variant params = arrayOf({handleOf(&FormObject()), platform::Variant(QString(key))});
    if (run(this, OnKeyPress(), params)) {
        const QString back = params.element(1).toString();
        // Only the first character of the returned text is kept, so "ab" gives 'a' and "" gives
        // character 0.
        key = back.isEmpty() ? QChar(0) : back.at(0);
    }
}

void TrpDialogControl::DoClick(bool doubleClick)
{
    // A control's events send the control itself, unlike a page's, which send its form object.
    platform::Variant params = arrayOf({handleOf(this)});
    run(this, doubleClick ? OnDblClick() : OnClick(), params);
}

void TrpDialogControl::DoEnter(bool enter)
{
    platform::Variant params = arrayOf({handleOf(this)});
    run(this, enter ? OnEnter() : OnExit(), params);
}

void TrpDialogControl::DoKey(bool down, int &key, int shift)
{
    platform::Variant params = arrayOf({handleOf(this), platform::Variant(key), platform::Variant(shift)});
    if (run(this, down ? OnKeyDown() : OnKeyUp(), params))
        key = params.element(1).toInt();
}

void TrpDialogControl::DoKeyPress(QChar &key)
{
    platform::Variant params = arrayOf({handleOf(this), platform::Variant(QString(key))});
    if (run(this, OnKeyPress(), params)) {
        const QString back = params.element(1).toString();
        key = back.isEmpty() ? QChar(0) : back.at(0);
    }
}

// Button, shift and coordinates go in as given; nothing is read back.
void TrpDialogControl::DoMouse(bool down, int button, int shift, int x, int y)
{
    platform::Variant params = arrayOf({handleOf(this), platform::Variant(button), platform::Variant(shift),
                                        platform::Variant(x), platform::Variant(y)});
    run(this, down ? OnMouseDown() : OnMouseUp(), params);
}

void TrpDialogControl::DoMouseMove(int shift, int x, int y)
{
    platform::Variant params =
        arrayOf({handleOf(this), platform::Variant(shift), platform::Variant(x), platform::Variant(y)});
    run(this, OnMouseMove(), params);
}

} // namespace bralvo::report
