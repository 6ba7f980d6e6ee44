// The explicit members of the report classes for scripts.
#include "report/model/trpscriptclasses.h"

#include "report/model/trpband.h"
#include "report/model/trpcomponent.h"
#include "report/model/trpdataset.h"
#include "report/model/trpdialogpage.h"
#include "report/model/trpenginebases.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpnumberbounds.h"
#include "report/model/trppage.h"
#include "report/model/trppicture.h"
#include "report/model/trppictureview.h"
#include "report/model/trpreport.h"
#include "report/model/trpstretcheable.h"
#include "report/model/trpvariables.h"
#include "report/model/trpview.h"
#include "report/model/twidestrings.h"
#include "script/tscclassvariable.h"
#include "script/tscscript.h"

#include <cmath>

namespace bralvo::report {

namespace {

using platform::Variant;
using script::arg;
using script::getter;
using script::indexed;
using script::intArg;
using script::member;
using script::self;
using script::setter;
using script::textArg;
using script::TscClassVariable;
using script::TscMethodHelper;

// The null value returned by every binding declared as a procedure, since such a binding has no
// result.
Variant none()
{
    return Variant::null();
}

// Registers each name with the same ancestor. The returned class is not used, so these classes get
// no explicit members here, only what addReportClass itself adds.
void addNames(script::TscScript &s, std::initializer_list<const char *> names, const char *ancestor)
{
    for (const char *name : names)
        addReportClass(s, QString::fromLatin1(name), QString::fromLatin1(ancestor));
}

// Views the script object as the TWideStrings it wraps, for the bindings below.
TWideStrings &linesOf(platform::HandleTarget *obj)
{
    return self<TWideStrings>(obj);
}

// Objects on wide-string lines are kept as handles.
void *asObject(const Variant &v)
{
    // A null or empty variant gives handle 0, that is, a null pointer. Any other value is taken as
    // an integer handle, and the number itself becomes the stored pointer value.
    const qint64 handle = v.isNull() || v.isEmpty() ? 0 : v.toInt64();
    if (handle != 0)
        platform::HandleRegistry::lookup(handle);
    return reinterpret_cast<void *>(quintptr(handle));
}

// Each method unwraps the object with linesOf and reads its arguments by position with textArg,
// intArg or arg. Methods declared as procedures return none().
void registerWideStringMethods(TscClassVariable &cls)
{
    cls.AddMethod(QStringLiteral("function Add(const S: string): Integer"),
                  member([](auto *obj, TscMethodHelper &h) { return Variant(linesOf(obj).Add(textArg(h, 0))); }));
    cls.AddMethod(QStringLiteral("function AddObject(const S: string; AObject: TObject): Integer"),
                  member([](auto *obj, TscMethodHelper &h) {
                      // The object argument is stored through asObject, so the line keeps the
                      // script's handle number rather than a resolved object.
                      return Variant(linesOf(obj).AddObject(textArg(h, 0), asObject(arg(h, 1))));
                  }));
    cls.AddMethod(QStringLiteral("procedure Clear"), member([](auto *obj, TscMethodHelper &) {
        linesOf(obj).Clear();
        return none();
    }));
    cls.AddMethod(QStringLiteral("procedure Delete(Index: Integer)"), member([](auto *obj, TscMethodHelper &h) {
        linesOf(obj).Delete(intArg(h, 0));
        return none();
    }));
    cls.AddMethod(QStringLiteral("function IndexOf(const S: string): Integer"),
                  member([](auto *obj, TscMethodHelper &h) { return Variant(linesOf(obj).IndexOf(textArg(h, 0))); }));
    cls.AddMethod(QStringLiteral("procedure Insert(Index: Integer; const S: string)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      linesOf(obj).Insert(intArg(h, 0), textArg(h, 1));
                      return none();
                  }));
    cls.AddMethod(QStringLiteral("procedure LoadFromFile(const FileName: string)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      linesOf(obj).LoadFromFile(textArg(h, 0));
                      return none();
                  }));
    cls.AddMethod(QStringLiteral("procedure LoadFromStream(Stream: TStream)"), member([](auto *obj, TscMethodHelper &h) {
        // The TStream argument is unwrapped with script::streamArg before it is passed on.
        linesOf(obj).LoadFromStream(script::streamArg(arg(h, 0)));
        return none();
    }));
    cls.AddMethod(QStringLiteral("procedure SaveToFile(const FileName: string)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      linesOf(obj).SaveToFile(textArg(h, 0));
                      return none();
                  }));
    cls.AddMethod(QStringLiteral("procedure SaveToStream(Stream: TStream)"), member([](auto *obj, TscMethodHelper &h) {
        linesOf(obj).SaveToStream(script::streamArg(arg(h, 0)));
        return none();
    }));
}

void registerWideStringProperties(TscClassVariable &cls)
{
    cls.AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"),
                    getter([](auto *obj) { return Variant(linesOf(obj).Count()); }));
    // Objects[i] returns the stored pointer value as an integer. A handle put in through AddObject
    // or through Objects[i] := x therefore reads back as the same number.
    cls.AddIndexProperty(QStringLiteral("Objects"), QStringLiteral("Integer"), QStringLiteral("TObject"),
                         indexed(
                             [](auto *obj, TscMethodHelper &h) {
                                 return Variant(qint64(reinterpret_cast<quintptr>(linesOf(obj).Objects(intArg(h, 0)))));
                             },
                             [](auto *obj, TscMethodHelper &h) {
                                 linesOf(obj).SetObjects(intArg(h, 0), asObject(arg(h, 1)));
                             }));
    // As the default property, Strings lets a script write L[i] for L.Strings[i], both to read and
    // to assign.
    cls.AddDefaultProperty(
        QStringLiteral("Strings"), QStringLiteral("Integer"), QStringLiteral("string"),
        indexed([](auto *obj, TscMethodHelper &h) { return Variant(linesOf(obj).Strings(intArg(h, 0))); },
                [](auto *obj, TscMethodHelper &h) { linesOf(obj).SetStrings(intArg(h, 0), textArg(h, 1)); }));
    // Text reads and replaces all lines at once; the assigned value is converted with toString.
    cls.AddProperty(QStringLiteral("Text"), QStringLiteral("string"),
                    getter([](auto *obj) { return Variant(linesOf(obj).Text()); }),
                    setter([](auto *obj, const Variant &v) { linesOf(obj).SetText(v.toString()); }));
}

TrpDataSet &dataSetOf(platform::HandleTarget *obj)
{
    return self<TrpDataSet>(obj);
}

TrpComponent &componentOf(platform::HandleTarget *obj)
{
    return self<TrpComponent>(obj);
}

// Adapts a callback that takes a TrpDataSet& and the helper into the generic member callback, so
// each dataset method below is written against the dataset type directly.
template <class Call>
script::TscDirectCallback datasetCall(Call call)
{
    return member([call](auto *obj, TscMethodHelper &h) { return call(dataSetOf(obj), h); });
}

} // namespace

// TJPEGImage is registered with its ancestor only. TWideStrings gets its methods and properties
// only when addReportClass returns a class.
void TrpScriptClasses::registerStrings()
{
    addReportClass(TargetScript, QStringLiteral("TJPEGImage"), QStringLiteral("TGraphic"));
    if (TscClassVariable *cls = addReportClass(TargetScript, QStringLiteral("TWideStrings"), QStringLiteral("TPersistent"))) {
        registerWideStringMethods(*cls);
        registerWideStringProperties(*cls);
    }
}

void TrpScriptClasses::registerDataSet()
{
    // When registration yields no class, the members are skipped, but the two subclasses at the
    // end are still registered.
    TscClassVariable *cls = addReportClass(TargetScript, QStringLiteral("TrpDataSet"), QStringLiteral("TComponent"));
    if (cls) {
        // Binds a parameterless TrpDataSet member function to a procedure declaration. For
        // example, "procedure Next" calls d.Next() and returns null.
        const auto procedure = [cls](const char *decl, void (TrpDataSet::*op)()) {
            cls->AddMethod(QString::fromLatin1(decl), datasetCall([op](TrpDataSet &d, TscMethodHelper &) {
                               (d.*op)();
                               return none();
                           }));
        };
        procedure("procedure Open", &TrpDataSet::Open);
        procedure("procedure Close", &TrpDataSet::Close);
        procedure("procedure First", &TrpDataSet::First);
        procedure("procedure Next", &TrpDataSet::Next);
        procedure("procedure Prior", &TrpDataSet::Prior);
        cls->AddMethod(QStringLiteral("function Eof: Boolean"),
                       datasetCall([](TrpDataSet &d, TscMethodHelper &) { return Variant(d.Eof()); }));
        cls->AddMethod(QStringLiteral("function FieldsCount: Integer"),
                       datasetCall([](TrpDataSet &d, TscMethodHelper &) { return Variant(d.FieldsCount()); }));
        cls->AddMethod(QStringLiteral("function HasField(const fName: String): Boolean"),
                       datasetCall([](TrpDataSet &d, TscMethodHelper &h) { return Variant(d.HasField(textArg(h, 0))); }));
        cls->AddMethod(QStringLiteral("function IsBlobField(const fName: String): Boolean"),
                       datasetCall([](TrpDataSet &d, TscMethodHelper &h) { return Variant(d.IsBlobField(textArg(h, 0))); }));
        cls->AddMethod(QStringLiteral("function RecordCount: Integer"),
                       datasetCall([](TrpDataSet &d, TscMethodHelper &) { return Variant(d.RecordCount()); }));
        cls->AddMethod(QStringLiteral("procedure GetFieldList(List: TStrings)"),
                       datasetCall([](TrpDataSet &d, TscMethodHelper &h) {
                           // When the argument does not resolve to a string list, nothing is
                           // filled and the call still returns null.
                           if (platform::StringList *list = script::stringsArg(arg(h, 0)))
                               d.GetFieldList(*list);
                           return none();
                       }));
        cls->AddProperty(QStringLiteral("RecNo"), QStringLiteral("Integer"),
                         getter([](auto *obj) { return Variant(dataSetOf(obj).RecNo()); }));
        // The indexed dataset properties take a field name as the index and supply only a getter,
        // so scripts can read them but not assign them.
        cls->AddIndexProperty(QStringLiteral("DisplayText"), QStringLiteral("String"), QStringLiteral("String"),
                              indexed([](auto *obj, TscMethodHelper &h) {
                                  return Variant(dataSetOf(obj).DisplayText(textArg(h, 0)));
                              }), true);
        cls->AddIndexProperty(QStringLiteral("DisplayWidth"), QStringLiteral("String"), QStringLiteral("Integer"),
                              indexed([](auto *obj, TscMethodHelper &h) {
                                  return Variant(dataSetOf(obj).DisplayWidth(textArg(h, 0)));
                              }), true);
        cls->AddIndexProperty(QStringLiteral("FieldType"), QStringLiteral("String"), QStringLiteral("TrpFieldType"),
                              indexed([](auto *obj, TscMethodHelper &h) {
                                  // The field type is passed as its integer value, to match the
                                  // TrpFieldType enumeration on the script side.
                                  return Variant(int(dataSetOf(obj).FieldType(textArg(h, 0))));
                              }), true);
        cls->AddIndexProperty(QStringLiteral("Value"), QStringLiteral("String"), QStringLiteral("Variant"),
                              indexed([](auto *obj, TscMethodHelper &h) {
                                  return dataSetOf(obj).Value(textArg(h, 0));
                              }), true);
    }
    addNames(TargetScript, {"TrpUserDataSet", "TrpCustomDBDataSet"}, "TrpDataSet");
}

// TrpComponent gets the explicit members. The classes after it form the chain TrpComponent, then
// TrpReportComponent, then TrpDialogComponent, with TrpDialogControl also under
// TrpReportComponent.
void TrpScriptClasses::registerComponents()
{
    TscClassVariable *cls = addReportClass(TargetScript, QStringLiteral("TrpComponent"), QStringLiteral("TComponent"));
    if (cls) {
        cls->AddMethod(QStringLiteral("procedure Clear"), member([](auto *obj, TscMethodHelper &) {
            componentOf(obj).Clear();
            return none();
        }));
        cls->AddMethod(QStringLiteral("function FindObject(s: String): TrpComponent"),
                       member([](auto *obj, TscMethodHelper &h) {
                           return script::handleValue(componentOf(obj).FindObject(textArg(h, 0)));
                       }));
        cls->AddMethod(QStringLiteral("procedure LoadFromStream(Stream: TStream)"),
                       member([](auto *obj, TscMethodHelper &h) {
                           componentOf(obj).LoadFromStream(script::streamArg(arg(h, 0)));
                           return none();
                       }));
        cls->AddMethod(QStringLiteral("procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)"),
                       member([](auto *obj, TscMethodHelper &h) {
                           // SaveChildren is optional. A missing argument arrives as null and
                           // counts as True, so only an explicit False turns off saving the
                           // children.
                           const Variant children = arg(h, 1);
                           componentOf(obj).SaveToStream(script::streamArg(arg(h, 0)),
                                                         children.isNull() || children.toBool(), false);
                           return none();
                       }));
        cls->AddMethod(QStringLiteral("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)"),
                       member([](auto *obj, TscMethodHelper &h) {
                           componentOf(obj).SetBounds(arg(h, 0).toDouble(), arg(h, 1).toDouble(),
                                                      arg(h, 2).toDouble(), arg(h, 3).toDouble());
                           return none();
                       }));
        // Objects and AllObjects both build their list with listOf from the current items at read
        // time. Each passes its own upper-case member key.
        cls->AddProperty(QStringLiteral("Objects"), QStringLiteral("TList"), getter([this](auto *obj) {
                             return listOf(obj, QStringLiteral("OBJECTS"), componentOf(obj).Objects());
                         }));
        cls->AddProperty(QStringLiteral("AllObjects"), QStringLiteral("TList"), getter([this](auto *obj) {
                             return listOf(obj, QStringLiteral("ALLOBJECTS"), componentOf(obj).AllObjects());
                         }));
        // Parent returns a script handle. Assigning it resolves the value with
        // objectArg<TrpComponent> before SetParent is called.
        cls->AddProperty(QStringLiteral("Parent"), QStringLiteral("TrpComponent"),
                         getter([](auto *obj) { return script::handleValue(componentOf(obj).Parent()); }),
                         setter([](auto *obj, const Variant &v) {
                             componentOf(obj).SetParent(script::objectArg<TrpComponent>(v));
                         }));
        // Page and the absolute positions supply only getters, so scripts can read them but not
        // assign them.
        cls->AddProperty(QStringLiteral("Page"), QStringLiteral("TrpPage"),
                         getter([](auto *obj) { return script::handleValue(componentOf(obj).Page()); }));
        cls->AddProperty(QStringLiteral("AbsLeft"), QStringLiteral("Extended"),
                         getter([](auto *obj) { return Variant(componentOf(obj).AbsLeft()); }));
        cls->AddProperty(QStringLiteral("AbsTop"), QStringLiteral("Extended"),
                         getter([](auto *obj) { return Variant(componentOf(obj).AbsTop()); }));
    }
    addNames(TargetScript, {"TrpReportComponent"}, "TrpComponent");
    addNames(TargetScript, {"TrpDialogComponent"}, "TrpReportComponent");
    if (TscClassVariable *control =
            addReportClass(TargetScript, QStringLiteral("TrpDialogControl"), QStringLiteral("TrpReportComponent")))
    {
        // SetFocus is the only explicit member registered for dialog controls.
        control->AddMethod(QStringLiteral("procedure SetFocus"), member([](auto *obj, TscMethodHelper &) {
                               self<TrpDialogControl>(obj).SetFocus();
                               return none();
                           }));
    }
    addNames(TargetScript, {"TrpFrameLine", "TrpFrame"}, "TPersistent");
}

// Within this function each class name is registered after the class it names as its ancestor. For
// example, TrpView comes before TrpShapeView, TrpStretcheable and TrpCustomMemoView.
void TrpScriptClasses::registerViews()
{
    script::TscScript &s = TargetScript;
    if (TscClassVariable *view = addReportClass(s, QStringLiteral("TrpView"), QStringLiteral("TrpReportComponent")))
        view->AddProperty(QStringLiteral("TagStr"), QStringLiteral("String"),
                          getter([](auto *obj) { return Variant(self<TrpView>(obj).TagStr()); }),
                          setter([](auto *obj, const Variant &v) { self<TrpView>(obj).SetTagStr(v.toString()); }));
    addNames(s, {"TrpShapeView"}, "TrpView");
    // CalcHeight is declared on TrpStretcheable, so every stretchable view below, memo and line
    // views alike, inherits it in scripts.
    if (TscClassVariable *st = addReportClass(s, QStringLiteral("TrpStretcheable"), QStringLiteral("TrpView")))
        st->AddMethod(QStringLiteral("function CalcHeight: Extended"), member([](auto *obj, TscMethodHelper &) {
                          return Variant(self<TrpStretcheable>(obj).CalcHeight());
                      }));
    addNames(s, {"TrpHighlight", "TrpFormat"}, "TPersistent");
    if (TscClassVariable *memo = addReportClass(s, QStringLiteral("TrpCustomMemoView"), QStringLiteral("TrpStretcheable"))) {
        memo->AddMethod(QStringLiteral("function CalcWidth: Extended"), member([](auto *obj, TscMethodHelper &) {
                            return Variant(self<TrpCustomMemoView>(obj).CalcWidth());
                        }));
        // Scripts read every line ended by CR LF, the last one too.
        memo->AddProperty(QStringLiteral("Text"), QStringLiteral("String"),
                          getter([](auto *obj) { return Variant(self<TrpCustomMemoView>(obj).Memo()->Text()); }),
                          setter([](auto *obj, const Variant &v) { self<TrpCustomMemoView>(obj).SetText(v.toString()); }));
        // Reading Lines gives a handle to the memo's own TWideStrings. Assigning a value that does
        // not resolve to TWideStrings is ignored.
        memo->AddProperty(QStringLiteral("Lines"), QStringLiteral("TWideStrings"),
                          getter([](auto *obj) { return script::handleValue(self<TrpCustomMemoView>(obj).Memo()); }),
                          setter([](auto *obj, const Variant &v) {
                              if (auto *lines = script::objectArg<TWideStrings>(v))
                                  self<TrpCustomMemoView>(obj).SetMemo(lines);
                          }));
        // Value supplies only a getter; a script reads the memo's value but cannot assign it.
        memo->AddProperty(QStringLiteral("Value"), QStringLiteral("Variant"),
                          getter([](auto *obj) { return self<TrpCustomMemoView>(obj).Value(); }));
    }
    addNames(s, {"TrpMemoView", "TrpSysMemoView", "TrpDMPMemoView"}, "TrpCustomMemoView");
    addNames(s, {"TrpCustomLineView"}, "TrpStretcheable");
    addNames(s, {"TrpLineView", "TrpDMPLineView"}, "TrpCustomLineView");
    addNames(s, {"TrpDMPCommand"}, "TrpView");
    if (TscClassVariable *picture = addReportClass(s, QStringLiteral("TrpPictureView"), QStringLiteral("TrpView")))
        picture->AddMethod(QStringLiteral("procedure LoadFromFile(filename: String)"),
                           member([](auto *obj, TscMethodHelper &h) {
                               // Loading goes through the view's Picture object, with the file
                               // name as the only argument.
                               self<TrpPictureView>(obj).Picture()->LoadFromFile(textArg(h, 0));
                               return none();
                           }));
    addNames(s, {"TrpSubreport"}, "TrpView");
    // Overflow reads the band's field directly and supplies no setter.
    if (TscClassVariable *band = addReportClass(s, QStringLiteral("TrpBand"), QStringLiteral("TrpReportComponent")))
        band->AddProperty(QStringLiteral("Overflow"), QStringLiteral("Boolean"),
                          getter([](auto *obj) { return Variant(self<TrpBand>(obj).Overflow); }));
    addNames(s, {"TrpDataBand", "TrpHeader", "TrpFooter"}, "TrpBand");
    addNames(s, {"TrpMasterData", "TrpDetailData", "TrpSubdetailData", "TrpDataBand4", "TrpDataBand5", "TrpDataBand6"},
             "TrpDataBand");
    addNames(s, {"TrpPageHeader", "TrpPageFooter", "TrpColumnHeader", "TrpColumnFooter", "TrpGroupHeader",
                 "TrpGroupFooter", "TrpReportTitle", "TrpReportSummary", "TrpChild", "TrpOverlay"},
             "TrpBand");
}

// registerDialogForm runs right after TrpDialogPage gets its members, before the remaining page
// classes.
void TrpScriptClasses::registerPages()
{
    script::TscScript &s = TargetScript;
    addNames(s, {"TrpPage"}, "TrpComponent");
    addNames(s, {"TrpReportPage"}, "TrpPage");
    if (TscClassVariable *dialog = addReportClass(s, QStringLiteral("TrpDialogPage"), QStringLiteral("TrpPage"))) {
        dialog->AddMethod(QStringLiteral("function ShowModal: Integer"), member([](auto *obj, TscMethodHelper &) {
                              return Variant(self<TrpDialogPage>(obj).ShowModal());
                          }));
        // An assigned ModalResult is converted with toInt before it reaches the page.
        dialog->AddProperty(QStringLiteral("ModalResult"), QStringLiteral("Integer"),
                            getter([](auto *obj) { return Variant(self<TrpDialogPage>(obj).ModalResult()); }),
                            setter([](auto *obj, const Variant &v) { self<TrpDialogPage>(obj).SetModalResult(v.toInt()); }));
    }
    registerDialogForm();
    addNames(s, {"TrpDMPPage"}, "TrpReportPage");
    addNames(s, {"TrpDataPage"}, "TrpPage");
    addNames(s, {"TrpEngineOptions", "TrpPrintOptions", "TrpPreviewOptions", "TrpReportOptions"}, "TPersistent");
}

// The window of a dialog page, as the Sender of the page's events: read
// from the window; sizes and the caption are set through the page so that
// both agree. Bounds are client pixels, so Width is ClientWidth.
void TrpScriptClasses::registerDialogForm()
{
    // Registered with AddClass instead of addReportClass, so the form gets only the members added
    // below. When no class is returned, nothing is added.
    TscClassVariable *form = TargetScript.AddClass(QStringLiteral("TrpDialogForm"), QStringLiteral("TObject"));
    if (!form)
        return;
    // Each form member reaches the page first; the window and its bounds are reached through the
    // page.
    const auto page = [](platform::HandleTarget *obj) -> TrpDialogPage & {
        return self<TrpDialogFormObject>(obj).Page();
    };
    const auto bounds = [page](platform::HandleTarget *obj) { return page(obj).Window()->Bounds(); };
    // The caption is read from the window's widget when one exists, else from the page. Assigning
    // it always goes through SetCaption on the page.
    form->AddProperty(QStringLiteral("Caption"), QStringLiteral("String"), getter([page](auto *obj) {
                          QWidget *w = page(obj).Window()->Widget();
                          return Variant(w ? w->windowTitle() : page(obj).Caption());
                      }),
                      setter([page](auto *obj, const Variant &v) { page(obj).SetCaption(v.toString()); }));
    form->AddProperty(QStringLiteral("Name"), QStringLiteral("String"),
                      getter([page](auto *obj) { return Variant(page(obj).name()); }));
    form->AddProperty(QStringLiteral("Page"), QStringLiteral("TrpDialogPage"), getter([page](auto *obj) {
                          // Page gives the integer handle of the dialog page as the script's
                          // reference to it.
                          return Variant(platform::HandleRegistry::handleOf(&page(obj)));
                      }));
    using Setter = void (TrpDialogPage::*)(double);
    // Each side of the rectangle is paired with the page setter that changes it, so one loop
    // registers all four properties.
    const std::pair<const char *, Setter> placed[] = {{"Left", &TrpDialogPage::SetLeft},
                                                      {"Top", &TrpDialogPage::SetTop},
                                                      {"Width", &TrpDialogPage::SetWidth},
                                                      {"Height", &TrpDialogPage::SetHeight}};
    for (const auto &[name, set] : placed) {
        const QString key = QString::fromLatin1(name);
        // The getter captures the property name and picks the rectangle side from it. For example,
        // "Top" returns r.top(), and any name other than Left, Top or Width returns r.height().
        form->AddProperty(key, QStringLiteral("Integer"), getter([bounds, key](auto *obj) {
                              const QRect r = bounds(obj);
                              return Variant(key == u"Left" ? r.left() : key == u"Top" ? r.top()
                                                 : key == u"Width"                   ? r.width()
                                                                                     : r.height());
                          }),
                          setter([page, set = set](auto *obj, const Variant &v) { (page(obj).*set)(v.toDouble()); }));
    }
    // ClientWidth and ClientHeight supply only getters and read the same bounds rectangle as Width
    // and Height.
    form->AddProperty(QStringLiteral("ClientWidth"), QStringLiteral("Integer"),
                      getter([bounds](auto *obj) { return Variant(bounds(obj).width()); }));
    form->AddProperty(QStringLiteral("ClientHeight"), QStringLiteral("Integer"),
                      getter([bounds](auto *obj) { return Variant(bounds(obj).height()); }));
    form->AddProperty(QStringLiteral("ModalResult"), QStringLiteral("Integer"),
                      getter([page](auto *obj) { return Variant(page(obj).ModalResult()); }),
                      setter([page](auto *obj, const Variant &v) { page(obj).SetModalResult(v.toInt()); }));
    // Visible is read from the page's window and supplies no setter.
    form->AddProperty(QStringLiteral("Visible"), QStringLiteral("Boolean"),
                      getter([page](auto *obj) { return Variant(page(obj).Window()->IsVisible()); }));
}

void TrpScriptClasses::registerVariables()
{
    script::TscScript &s = TargetScript;
    addNames(s, {"TrpVariable"}, "TCollectionItem");
    // Builds a constructor callback. When keyed is true it creates a TrpArray, else a
    // TrpVariables. The new object is moved into adopt, and the script receives what adopt
    // returns.
    const auto construct = [this](bool keyed) {
        return member([this, keyed](auto *, TscMethodHelper &) {
            std::unique_ptr<TrpVariables> made = keyed ? std::make_unique<TrpArray>() : std::make_unique<TrpVariables>();
            return Variant(adopt(std::move(made)));
        });
    };
    if (TscClassVariable *cls = addReportClass(s, QStringLiteral("TrpVariables"), QStringLiteral("TCollection"))) {
        cls->AddConstructor(QStringLiteral("constructor Create"), construct(false));
        // The default property is indexed by a string, so a script writes V['name'] to read or
        // assign a variable.
        cls->AddDefaultProperty(QStringLiteral("Variables"), QStringLiteral("String"), QStringLiteral("Variant"),
                                indexed([](auto *obj, TscMethodHelper &h) {
                                    return self<TrpVariables>(obj).Variables(textArg(h, 0));
                                },
                                        [](auto *obj, TscMethodHelper &h) {
                                            self<TrpVariables>(obj).SetVariables(textArg(h, 0), arg(h, 1));
                                        }));
    }
    // TrpArray is registered under TCollection, not under TrpVariables, and gets its own
    // constructor and default property.
    if (TscClassVariable *cls = addReportClass(s, QStringLiteral("TrpArray"), QStringLiteral("TCollection"))) {
        cls->AddConstructor(QStringLiteral("constructor Create"), construct(true));
        // The index is any script value rather than a string, so an array can be indexed by
        // numbers as well as by names.
        cls->AddDefaultProperty(QStringLiteral("Variables"), QStringLiteral("Variant"), QStringLiteral("Variant"),
                                indexed([](auto *obj, TscMethodHelper &h) { return self<TrpArray>(obj).Variables(arg(h, 0)); },
                                        [](auto *obj, TscMethodHelper &h) {
                                            self<TrpArray>(obj).SetVariables(arg(h, 0), arg(h, 1));
                                        }));
    }
    // Makes the process-wide GlobalVariables() object visible to every script as
    // rpGlobalVariables, typed as TrpVariables.
    s.AddObject(QStringLiteral("rpGlobalVariables"), &GlobalVariables(), QStringLiteral("TrpVariables"));
}

void TrpScriptClasses::registerReport()
{
    TscClassVariable *cls = addReportClass(TargetScript, QStringLiteral("TrpReport"), QStringLiteral("TrpComponent"));
    if (!cls)
        return;
    // Each report member reaches the report through this helper, so every binding below casts the
    // object the same way.
    const auto report = [](platform::HandleTarget *obj) -> TrpReport & { return self<TrpReport>(obj); };
    cls->AddMethod(QStringLiteral("function Calc(const Expr: String): Variant"),
                   member([report](auto *obj, TscMethodHelper &h) { return report(obj).Calc(textArg(h, 0)); }));
    cls->AddMethod(QStringLiteral("function GetDataset(const Alias: String): TrpDataset"),
                   member([report](auto *obj, TscMethodHelper &h) {
                       // The dataset found by alias is returned as a script handle through
                       // handleValue.
                       return script::handleValue(report(obj).GetDataset(textArg(h, 0)));
                   }));
    cls->AddMethod(QStringLiteral("function LoadFromFile(const FileName: String): Boolean"),
                   member([report](auto *obj, TscMethodHelper &h) { return Variant(report(obj).LoadFromFile(textArg(h, 0))); }));
    cls->AddMethod(QStringLiteral("procedure SaveToFile(const FileName: String)"),
                   member([report](auto *obj, TscMethodHelper &h) {
                       report(obj).SaveToFile(textArg(h, 0));
                       return none();
                   }));
    cls->AddMethod(QStringLiteral("procedure ShowReport"), member([report](auto *obj, TscMethodHelper &) {
                       report(obj).ShowReport(true);
                       return none();
                   }));
    // Terminated can be both read and assigned; the assigned value is converted with toBool.
    cls->AddProperty(QStringLiteral("Terminated"), QStringLiteral("Boolean"),
                     getter([report](auto *obj) { return Variant(report(obj).Terminated()); }),
                     setter([report](auto *obj, const Variant &v) { report(obj).SetTerminated(v.toBool()); }));
    cls->AddProperty(QStringLiteral("Variables"), QStringLiteral("TrpVariables"),
                     getter([report](auto *obj) { return script::handleValue(report(obj).Variables()); }));
}

void TrpScriptClasses::registerEngine()
{
    script::TscScript &s = TargetScript;
    if (TscClassVariable *cls = addReportClass(s, QStringLiteral("TrpCustomEngine"), QStringLiteral("TPersistent"))) {
        const auto engine = [](platform::HandleTarget *obj) -> TrpCustomEngine & { return self<TrpCustomEngine>(obj); };
        // The engine's prepared pages can be null, and the two anchor methods check for that
        // before using them.
        const auto pages = [engine](platform::HandleTarget *obj) { return engine(obj).PreparedPages(); };
        cls->AddMethod(QStringLiteral("procedure AddAnchor(const Text: String)"),
                       member([pages](auto *obj, TscMethodHelper &h) {
                           if (TrpCustomPreviewPages *p = pages(obj))
                               p->AddAnchor(textArg(h, 0));
                           return none();
                       }));
        cls->AddMethod(QStringLiteral("procedure NewPage"), member([engine](auto *obj, TscMethodHelper &) {
                           engine(obj).NewPage();
                           return none();
                       }));
        cls->AddMethod(QStringLiteral("procedure NewColumn"), member([engine](auto *obj, TscMethodHelper &) {
                           engine(obj).NewColumn();
                           return none();
                       }));
        cls->AddMethod(QStringLiteral("procedure ShowBand(Band: TrpBand)"), member([engine](auto *obj, TscMethodHelper &h) {
                           engine(obj).ShowBand(script::objectArg<TrpBand>(arg(h, 0)));
                           return none();
                       }));
        cls->AddMethod(QStringLiteral("procedure StopReport"), member([engine](auto *obj, TscMethodHelper &) {
                           engine(obj).StopReport();
                           return none();
                       }));
        cls->AddMethod(QStringLiteral("function FreeSpace: Extended"),
                       member([engine](auto *obj, TscMethodHelper &) { return Variant(engine(obj).FreeSpace()); }));
        cls->AddMethod(QStringLiteral("function GetAnchorPage(const Text: String): Integer"),
                       member([pages](auto *obj, TscMethodHelper &h) {
                           TrpCustomPreviewPages *p = pages(obj);
                           // With no prepared pages, the anchor lookup returns page 1.
                           return Variant(p ? p->GetAnchorPage(textArg(h, 0)) : 1);
                       }));
    }
    addNames(s, {"TrpEngine"}, "TrpCustomEngine");
    if (TscClassVariable *cls = addReportClass(s, QStringLiteral("TrpCustomOutline"), QStringLiteral("TPersistent"))) {
        cls->AddMethod(QStringLiteral("procedure AddItem(const Text: String)"), member([](auto *obj, TscMethodHelper &h) {
                           auto &outline = self<TrpCustomOutline>(obj);
                           TrpCustomPreviewPages *pages = outline.PreparedPages();
                           // The outline's vertical position comes from the engine of the report
                           // that owns the prepared pages. When the pages, the report or the
                           // engine is missing, the position is 0.
                           TrpCustomEngine *engine = pages && pages->Report() ? pages->Report()->Engine() : nullptr;
                           const double top = engine ? engine->CurY() : 0;
                           // The engine's CurY is rounded to a whole number before it is stored
                           // with the item. For example, a CurY of 123.6 gives 124.
                           outline.AddItem(textArg(h, 0), RoundToInt(top));
                           return none();
                       }));
        // LevelRoot and LevelUp forward to the outline with no arguments and return null.
        cls->AddMethod(QStringLiteral("procedure LevelRoot"), member([](auto *obj, TscMethodHelper &) {
                           self<TrpCustomOutline>(obj).LevelRoot();
                           return none();
                       }));
        cls->AddMethod(QStringLiteral("procedure LevelUp"), member([](auto *obj, TscMethodHelper &) {
                           self<TrpCustomOutline>(obj).LevelUp();
                           return none();
                       }));
    }
    addNames(s, {"TrpOutline"}, "TrpCustomOutline");
}

} // namespace bralvo::report
