// Persistent properties of the standard controls and forms.
#include "script/bindings/tscformproperties.h"

#include "script/bindings/tscbindingsupport.h"
#include "script/bindings/tscformcontrols.h"
#include "script/tscclassvariable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>

namespace bralvo::script {

namespace {

using Get = std::function<Variant(platform::HandleTarget *)>;
using Set = std::function<void(platform::HandleTarget *, const Variant &)>;

// Registers script properties for the standard controls and forms, each as a getter and setter
// pair that reads or writes the Qt widget or the TscControlObject behind a handle. add wraps the
// lambdas into the class's callbacks and leaves a property read-only when no setter is given.
// registerControlProperties and registerWinControlProperties fill the base classes,
// registerClassProperties adds extras chosen by class name, and registerFormProperties adds the
// form ones. Script enumerations travel as integers and are translated to and from Qt's values
// here, so their numbers must match the order of the script's enum names.
void add(TscClassVariable &cls, const char *name, const char *type, Get get, Set set = {})
{
    cls.AddProperty(QString::fromLatin1(name), QString::fromLatin1(type), getter(std::move(get)),
                    set ? setter(std::move(set)) : TscSetterCallback());
}

void addGeometry(TscClassVariable &cls)
{
    // One property for each part of the rectangle: 0 Left, 1 Top, 2 Width, 3 Height; the getter
    // picks that part out of the geometry values.
    const auto geometry = [&cls](const char *name, int part) {
        add(cls, name, "Integer",
            [part](auto *obj) {
                const QRect r = widgetOf(obj).geometry();
                const int values[] = {r.x(), r.y(), r.width(), r.height()};
                return Variant(values[part]);
            },
            [part](auto *obj, const Variant &v) {
                // Left and Top move the rectangle and keep its size; Width and Height are clamped
                // at 0, so Width := -5 sets 0. The result goes through SetBounds, not straight to
                // the widget.
                QRect r = widgetOf(obj).geometry();
                const int n = v.toInt();
                if (part == 0) r.moveLeft(n);
                else if (part == 1) r.moveTop(n);
                else if (part == 2) r.setWidth(std::max(0, n));
                else r.setHeight(std::max(0, n));
                controlOf(obj).SetBounds(r);
            });
    };
    geometry("Left", 0);
    geometry("Top", 1);
    geometry("Width", 2);
    geometry("Height", 3);
}

// taLeftJustify, taRightJustify, taCenter as Qt's alignment and back.
Qt::Alignment qtAlignment(int alignment)
{
    // Any value other than 1 or 2 gives left alignment.
    return alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

int scriptAlignment(Qt::Alignment a)
{
    // AlignRight is tested first; Qt::AlignCenter contains AlignHCenter and reads as taCenter.
    return a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0;
}

// tlTop, tlCenter, tlBottom as Qt's alignment and back.
Qt::Alignment qtLayout(int layout)
{
    return layout == 1 ? Qt::AlignVCenter : layout == 2 ? Qt::AlignBottom : Qt::AlignTop;
}

int scriptLayout(Qt::Alignment a)
{
    // Qt::AlignCenter contains AlignVCenter and reads as tlCenter; AlignTop, or no vertical bit,
    // reads as 0.
    return a & Qt::AlignVCenter ? 1 : a & Qt::AlignBottom ? 2 : 0;
}

// Typed text in the edit's letter case (ecNormal, ecUpperCase,
// ecLowerCase): the line edit runs what is typed through its validator.
class CharCaseValidator : public QValidator {
public:
    CharCaseValidator(int charCase, QObject *parent) : QValidator(parent), charCase(charCase) {}
    const int charCase;
    // Every input is accepted after being case-converted in place, so typing is never rejected and
    // only its case changes.
    State validate(QString &input, int &) const override
    {
        input = apply(charCase, input);
        return Acceptable;
    }
    static QString apply(int charCase, const QString &text)
    {
        return charCase == 1 ? text.toUpper() : charCase == 2 ? text.toLower() : text;
    }
};

int charCaseOf(const QLineEdit &edit)
{
    // A validator of another type, or none, reads as ecNormal.
    const auto *validator = dynamic_cast<const CharCaseValidator *>(edit.validator());
    return validator ? validator->charCase : 0;
}

void setCharCase(QLineEdit &edit, int charCase)
{
    // The old validator is deleted before a new one is set; ecNormal leaves the edit without any
    // validator.
    delete edit.validator();
    edit.setValidator(charCase == 1 || charCase == 2 ? new CharCaseValidator(charCase, &edit) : nullptr);
    // The validator only sees typed input, so the existing text is converted here; with
    // ecUpperCase, Abc becomes ABC.
    edit.setText(CharCaseValidator::apply(charCase, edit.text()));
}

void addLabel(TscClassVariable &cls)
{
    add(cls, "Alignment", "TAlignment", [](auto *obj) { return Variant(scriptAlignment(widgetAs<QLabel>(obj).alignment())); },
        [](auto *obj, const Variant &v) {
            QLabel &label = widgetAs<QLabel>(obj);
            // Only the horizontal bits change; the vertical ones from Layout are kept through the
            // mask. Example: Right|VCenter with Alignment := taCenter becomes HCenter|VCenter.
            label.setAlignment(qtAlignment(v.toInt()) | (label.alignment() & Qt::AlignVertical_Mask));
        });
    add(cls, "Layout", "TTextLayout", [](auto *obj) { return Variant(scriptLayout(widgetAs<QLabel>(obj).alignment())); },
        [](auto *obj, const Variant &v) {
            QLabel &label = widgetAs<QLabel>(obj);
            // The mirror of Alignment: the vertical bits change and the horizontal ones are kept.
            label.setAlignment(qtLayout(v.toInt()) | (label.alignment() & Qt::AlignHorizontal_Mask));
        });
    add(cls, "WordWrap", "Boolean", [](auto *obj) { return Variant(widgetAs<QLabel>(obj).wordWrap()); },
        [](auto *obj, const Variant &v) { widgetAs<QLabel>(obj).setWordWrap(v.toBool()); });
    // AutoSize lives in the label's autoSize dynamic property, which reads false until it is set.
    add(cls, "AutoSize", "Boolean", [](auto *obj) { return Variant(widgetAs<QLabel>(obj).property("autoSize").toBool()); },
        [](auto *obj, const Variant &v) {
            QLabel &label = widgetAs<QLabel>(obj);
            label.setProperty("autoSize", v.toBool());
            // Setting true fits the label to its contents once; setting false leaves the current
            // size.
            if (v.toBool())
                label.adjustSize();
        });
}

void addEdit(TscClassVariable &cls)
{
    add(cls, "MaxLength", "Integer",
        [](auto *obj) {
            const int n = widgetAs<QLineEdit>(obj).maxLength();
            // 32767, also QLineEdit's default maximum, stands for no limit both ways: reads at or
            // above it give 0, and 0 or a negative value writes 32767.
            return Variant(n >= 32767 ? 0 : n);  // 0: no limit
        },
        [](auto *obj, const Variant &v) { widgetAs<QLineEdit>(obj).setMaxLength(v.toInt() > 0 ? v.toInt() : 32767); });
    add(cls, "PasswordChar", "Char",
        [](auto *obj) {
            const QLineEdit &edit = widgetAs<QLineEdit>(obj);
            // Outside Password mode the getter gives #0; in it, the character kept in the
            // passwordChar dynamic property.
            return Variant(edit.echoMode() == QLineEdit::Password ? edit.property("passwordChar").toString()
                                                                   : QString(QChar(0)));
        },
        [](auto *obj, const Variant &v) {
            QLineEdit &edit = widgetAs<QLineEdit>(obj);
            const QString c = v.toString();
            // An empty string or a #0 first character clears the mask; otherwise only the first
            // character is kept, so '**' stores '*' and turns on Password echo.
            const bool masked = !c.isEmpty() && !c.at(0).isNull();
            edit.setProperty("passwordChar", masked ? c.left(1) : QString());
            edit.setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
        });
    add(cls, "CharCase", "TEditCharCase", [](auto *obj) { return Variant(charCaseOf(widgetAs<QLineEdit>(obj))); },
        [](auto *obj, const Variant &v) { setCharCase(widgetAs<QLineEdit>(obj), v.toInt()); });
    add(cls, "ReadOnly", "Boolean", [](auto *obj) { return Variant(widgetAs<QLineEdit>(obj).isReadOnly()); },
        [](auto *obj, const Variant &v) { widgetAs<QLineEdit>(obj).setReadOnly(v.toBool()); });
}

void addItems(TscClassVariable &cls, const char *name)
{
    add(cls, name, "TStrings", [](auto *obj) { return handleValue(controlOf(obj).Items()); },
        [](auto *obj, const Variant &v) {
            TscControlStrings *items = controlOf(obj).Items();
            platform::StringList *from = stringsArg(v);
            // The source list's contents are assigned into the control's list and Changed is then
            // called; when either list is missing, the assignment does nothing.
            if (items && from) {
                items->List.assign(*from);
                items->Changed();
            }
        });
}

// csDropDown (editable), csSimple, csDropDownList (choice only), ...
void addComboStyle(TscClassVariable &cls)
{
    // The getter tells only editable from not, reading 0 or 2. The setter makes csDropDown and
    // csSimple editable and any other style choice-only, so csSimple reads back as csDropDown.
    add(cls, "Style", "TComboBoxStyle", [](auto *obj) { return Variant(widgetAs<QComboBox>(obj).isEditable() ? 0 : 2); },
        [](auto *obj, const Variant &v) { widgetAs<QComboBox>(obj).setEditable(v.toInt() == 0 || v.toInt() == 1); });
}

// lbStandard, lbOwnerDrawFixed (rows of one height), lbOwnerDrawVariable.
// Without a drawing event the rows draw as in a standard list.
void addListStyle(TscClassVariable &cls)
{
    // The style number is kept in the style dynamic property; only lbOwnerDrawFixed, 1, turns on
    // uniform item sizes.
    add(cls, "Style", "TListBoxStyle", [](auto *obj) { return Variant(widgetAs<QListWidget>(obj).property("style").toInt()); },
        [](auto *obj, const Variant &v) {
            QListWidget &list = widgetAs<QListWidget>(obj);
            list.setProperty("style", v.toInt());
            list.setUniformItemSizes(v.toInt() == 1);
        });
    add(cls, "MultiSelect", "Boolean",
        [](auto *obj) { return Variant(widgetAs<QListWidget>(obj).selectionMode() != QAbstractItemView::SingleSelection); },
        [](auto *obj, const Variant &v) {
            QListWidget &list = widgetAs<QListWidget>(obj);
            list.setSelectionMode(v.toBool() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        });
    // The items themselves are kept in order, so Items reads as the list shows.
    add(cls, "Sorted", "Boolean",
        [](auto *obj) {
            TscControlStrings *items = controlOf(obj).Items();
            // A control without an Items list reads as not sorted and ignores the setter.
            return Variant(items && items->List.sorted());
        },
        [](auto *obj, const Variant &v) {
            if (TscControlStrings *items = controlOf(obj).Items()) {
                items->List.setSorted(v.toBool());
                items->Changed();
            }
        });
}

// ssNone, ssHorizontal, ssVertical, ssBoth.
void addScrollBars(TscClassVariable &cls)
{
    add(cls, "ScrollBars", "TScrollStyle",
        [](auto *obj) {
            const QPlainTextEdit &memo = widgetAs<QPlainTextEdit>(obj);
            const bool h = memo.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
            const bool v = memo.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
            // Bit 1 is the horizontal bar and bit 2 the vertical one, giving ssNone 0 to ssBoth 3;
            // a bar shown only as needed reads as absent.
            return Variant((h ? 1 : 0) + (v ? 2 : 0));
        },
        [](auto *obj, const Variant &value) {
            QPlainTextEdit &memo = widgetAs<QPlainTextEdit>(obj);
            const int style = value.toInt();
            memo.setHorizontalScrollBarPolicy(style & 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            memo.setVerticalScrollBarPolicy(style & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            // A horizontal bar turns word wrap off; without it, lines wrap at the widget width.
            memo.setLineWrapMode(style & 1 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        });
}

void addButton(TscClassVariable &cls)
{
    // The button's own ModalResult is kept on its control object, apart from the form's
    // ModalResult.
    add(cls, "ModalResult", "Integer", [](auto *obj) { return Variant(controlOf(obj).ButtonResult()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetButtonResult(v.toInt()); });
    add(cls, "Default", "Boolean", [](auto *obj) { return Variant(widgetAs<QPushButton>(obj).isDefault()); },
        [](auto *obj, const Variant &v) { widgetAs<QPushButton>(obj).setDefault(v.toBool()); });
    // Cancel marks a button the form's Escape hook may click.
    add(cls, "Cancel", "Boolean", [](auto *obj) { return Variant(controlOf(obj).Cancel()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetCancel(v.toBool()); });
}

} // namespace

void registerControlProperties(TscClassVariable &cls)
{
    addGeometry(cls);
    add(cls, "Caption", "String", [](auto *obj) { return Variant(controlOf(obj).Caption()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetCaption(v.toString()); });
    add(cls, "Text", "String", [](auto *obj) { return Variant(controlOf(obj).Text()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetText(v.toString()); });
    add(cls, "Name", "String", [](auto *obj) { return Variant(widgetOf(obj).objectName()); },
        [](auto *obj, const Variant &v) { widgetOf(obj).setObjectName(v.toString()); });
    // Visible reads the widget's own hidden flag, so a control inside a hidden parent still reads
    // true.
    add(cls, "Visible", "Boolean", [](auto *obj) { return Variant(!widgetOf(obj).isHidden()); },
        [](auto *obj, const Variant &v) { widgetOf(obj).setVisible(v.toBool()); });
    add(cls, "Enabled", "Boolean", [](auto *obj) { return Variant(widgetOf(obj).isEnabled()); },
        [](auto *obj, const Variant &v) { widgetOf(obj).setEnabled(v.toBool()); });
    add(cls, "Checked", "Boolean", [](auto *obj) { return Variant(controlOf(obj).Checked()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetChecked(v.toBool()); });
    add(cls, "Color", "TColor", [](auto *obj) { return Variant(controlOf(obj).Color()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetColor(v.toInt()); });
    // Font reads as a handle to the control's font object; assigning copies Name, Size, Color and
    // Style into it and reapplies it, and a value that is no TscFontObject is ignored.
    add(cls, "Font", "TFont", [](auto *obj) { return handleValue(&controlOf(obj).Font()); },
        [](auto *obj, const Variant &v) {
            if (auto *from = objectArg<TscFontObject>(v)) {
                TscFontObject &font = controlOf(obj).Font();
                font.Name = from->Name;
                font.Size = from->Size;
                font.Color = from->Color;
                font.Style = from->Style;
                controlOf(obj).ApplyFont();
            }
        });
    add(cls, "Align", "TAlign", [](auto *obj) { return Variant(controlOf(obj).Align()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetAlign(v.toInt()); });
    add(cls, "Hint", "String", [](auto *obj) { return Variant(widgetOf(obj).toolTip()); },
        [](auto *obj, const Variant &v) { widgetOf(obj).setToolTip(v.toString()); });
    add(cls, "Anchors", "TAnchors", [](auto *obj) { return Variant(controlOf(obj).Anchors()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetAnchors(setBits(v)); });
    add(cls, "Cursor", "Integer", [](auto *obj) { return Variant(controlOf(obj).Cursor()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetCursor(v.toInt()); });
}

void registerWinControlProperties(TscClassVariable &cls)
{
    add(cls, "TabOrder", "Integer", [](auto *obj) { return Variant(controlOf(obj).TabOrder()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetTabOrder(v.toInt()); });
}

void registerClassProperties(const char *className, TscClassVariable &cls)
{
    const QLatin1String name(className);
    // Each class name gets at most one group of extras and unlisted names get none; combo, list
    // box and memo add their string list, as Items or Lines, before their style.
    if (name == QLatin1String("TLabel"))
        addLabel(cls);
    else if (name == QLatin1String("TEdit"))
        addEdit(cls);
    else if (name == QLatin1String("TComboBox"))
        addItems(cls, "Items"), addComboStyle(cls);
    else if (name == QLatin1String("TListBox"))
        addItems(cls, "Items"), addListStyle(cls);
    else if (name == QLatin1String("TMemo"))
        addItems(cls, "Lines"), addScrollBars(cls);
    else if (name == QLatin1String("TButton"))
        addButton(cls);
    else if (name == QLatin1String("TCheckBox"))
        add(cls, "State", "TCheckBoxState", [](auto *obj) { return Variant(controlOf(obj).State()); },
            [](auto *obj, const Variant &v) { controlOf(obj).SetState(v.toInt()); });
}

void registerFormProperties(TscClassVariable &cls)
{
    add(cls, "BorderStyle", "TFormBorderStyle", [](auto *obj) { return Variant(controlOf(obj).BorderStyle()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetBorderStyle(v.toInt()); });
    add(cls, "Position", "TPosition", [](auto *obj) { return Variant(controlOf(obj).Position()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetPosition(v.toInt()); });
    add(cls, "WindowState", "TWindowState", [](auto *obj) { return Variant(controlOf(obj).WindowState()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetWindowState(v.toInt()); });
    add(cls, "FormStyle", "TFormStyle", [](auto *obj) { return Variant(controlOf(obj).FormStyle()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetFormStyle(v.toInt()); });
    add(cls, "BorderIcons", "TBorderIcons", [](auto *obj) { return Variant(controlOf(obj).BorderIcons()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetBorderIcons(setBits(v)); });
    add(cls, "KeyPreview", "Boolean", [](auto *obj) { return Variant(controlOf(obj).KeyPreview()); },
        [](auto *obj, const Variant &v) { controlOf(obj).SetKeyPreview(v.toBool()); });
    // The window's size is its client area (the frame is the system's).
    add(cls, "ClientWidth", "Integer", [](auto *obj) { return Variant(widgetOf(obj).width()); },
        [](auto *obj, const Variant &v) {
            QRect r = widgetOf(obj).geometry();
            // ClientWidth and Width read and write the same geometry width here, each clamped at 0
            // and passed through SetBounds.
            r.setWidth(std::max(0, v.toInt()));
            controlOf(obj).SetBounds(r);
        });
    add(cls, "ClientHeight", "Integer", [](auto *obj) { return Variant(widgetOf(obj).height()); },
        [](auto *obj, const Variant &v) {
            QRect r = widgetOf(obj).geometry();
            r.setHeight(std::max(0, v.toInt()));
            controlOf(obj).SetBounds(r);
        });
}

} // namespace bralvo::script
