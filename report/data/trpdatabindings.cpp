/*
 * Registers the data layer's classes and the report database components with the script engine.
 * Four RTTI modules declare enums, types, classes, properties, methods and events, each member a
 * lambda that casts the script object's handle target to its C++ class and forwards the call.
 * Objects go back to scripts as registry handles through objectValue, and procedures return
 * Variant(0). Shared getters and setters dispatch by comparing the member name with upper-case
 * literals. registerDataScriptBindings registers the modules in order, plus Create factories for
 * TParams and TParam, on its first call only.
 */
#include "report/data/trpdatabindings.h"

#include "platform/durablesavefile.h"
#include "platform/handleregistry.h"
#include "platform/stream.h"
#include "report/data/tdatasetevents.h"
#include "report/data/trpado.h"
#include "report/data/trpdblookupcombobox.h"
#include "script/bindings/tscbindingsupport.h"
#include "script/bindings/tschostobjects.h"
#include "script/tscclassvariable.h"
#include "script/tscrttimodule.h"
#include "script/tscscript.h"

#include <QFile>

namespace bralvo::report {

namespace {

using platform::Variant;
using script::TscClassVariable;
using script::TscMethodHelper;
using script::TscScript;

// Objects reach scripts as the registry's handle for the pointer, not as the pointer itself.
Variant objectValue(const platform::HandleTarget *object)
{
    return Variant(platform::HandleRegistry::handleOf(object));
}

// A checked down-cast: a target of another class gives nullptr instead of a wrong pointer.
template <class T>
T *as(platform::HandleTarget *obj)
{
    return dynamic_cast<T *>(obj);
}

// Script parameter i as text, by Variant's string conversion.
QString textParam(TscMethodHelper &h, int i)
{
    return h.GetParamValue(i).toString();
}

// Module 1: fields, field definitions, datasets and parameters.
class DataClassesModule : public script::TscRTTIModule {
public:
    explicit DataClassesModule(TscScript &s) : TscRTTIModule(s)
    {
        // The TFieldType names come from the data layer's own list; DataType returns the C++ enum
        // as an int and TFieldDefs.Add casts an int back, so the two agree only while that list
        // keeps the enum's order.
        s.AddEnum(QStringLiteral("TFieldType"), data::fieldTypeEnum().names.join(QStringLiteral(", ")));
        s.AddEnum(QStringLiteral("TBlobStreamMode"), QStringLiteral("bmRead, bmWrite, bmReadWrite"));
        // Locate and the FilterOptions setter below mask these sets with 3, keeping only the low
        // two bits.
        s.AddEnumSet(QStringLiteral("TLocateOptions"), QStringLiteral("loCaseInsensitive, loPartialKey"));
        s.AddEnumSet(QStringLiteral("TFilterOptions"), QStringLiteral("foCaseInsensitive, foNoPartialCompare"));
        s.AddEnum(QStringLiteral("TParamType"), QStringLiteral("ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult"));
        // TField is added before TFields, which names it as the element type, and before the
        // subclasses that name it as parent.
        addField(s);
        TscClassVariable *fields = s.AddClass(QStringLiteral("TFields"), QStringLiteral("TObject"));
        // A default indexed property, so Fields[i] in a script calls TFields::Fields, which throws
        // for an index outside 0 .. Count - 1.
        fields->AddDefaultProperty(QStringLiteral("Fields"), QStringLiteral("Integer"), QStringLiteral("TField"),
                                   [](auto *o, auto &, auto &, TscMethodHelper &h) {
                                       return objectValue(as<data::TFields>(o)->Fields(h.GetParamValue(0).toInt()));
                                   }, true);
        addFieldSubclasses(s);
        s.AddClass(QStringLiteral("TDataSource"), QStringLiteral("TComponent"));
        // Bookmarks travel as plain variants; GotoBookmark below reads them back with toInt64.
        s.AddType(QStringLiteral("TBookmark"), script::tcVariant);
        addDataSet(s);
        addParams(s);
    }

private:
    static void addField(TscScript &s)
    {
        TscClassVariable *c = s.AddClass(QStringLiteral("TField"), QStringLiteral("TComponent"));
        // One getter serves every field property; ASCURRENCY and ASDATETIME are wrapped as typed
        // variants so scripts see Currency and TDateTime, and any name not matched, VALUE and
        // ASVARIANT included, returns Value.
        auto get = [](auto *o, auto &, const QString &m) -> Variant {
            auto *f = as<data::TField>(o);
            if (m == QLatin1String("ASBOOLEAN")) return Variant(f->AsBoolean());
            if (m == QLatin1String("ASCURRENCY")) return Variant::fromCurrency(f->AsCurrency());
            if (m == QLatin1String("ASDATETIME")) return Variant::fromDate(f->AsDateTime());
            if (m == QLatin1String("ASFLOAT")) return Variant(f->AsFloat());
            if (m == QLatin1String("ASINTEGER")) return Variant(f->AsInteger());
            if (m == QLatin1String("ASSTRING")) return Variant(f->AsString());
            if (m == QLatin1String("DATATYPE")) return Variant(int(f->DataType()));
            if (m == QLatin1String("DISPLAYNAME")) return Variant(f->DisplayName());
            if (m == QLatin1String("DISPLAYTEXT")) return Variant(f->DisplayText());
            if (m == QLatin1String("ISNULL")) return Variant(f->IsNull());
            if (m == QLatin1String("SIZE")) return Variant(f->Size());
            return f->Value(); // VALUE, ASVARIANT
        };
        // Only SIZE is really writable; every other writable property goes to SetValue, which
        // raises the read-only DataError, so assigning AsString or Value from a script fails when
        // it runs.
        auto set = [](auto *o, auto &, const QString &m, const Variant &v) {
            if (m == QLatin1String("SIZE"))
                as<data::TField>(o)->SetSize(v.toInt());
            else
                as<data::TField>(o)->SetValue(v);
        };
        // Each entry is "Name:Type" split at the colon; these get both getter and setter.
        for (const char *p : {"AsBoolean:Boolean", "AsCurrency:Currency", "AsDateTime:TDateTime", "AsFloat:Double",
                              "AsInteger:Integer", "AsString:String", "AsVariant:Variant", "Size:Integer",
                              "Value:Variant"}) {
            const QStringList nt = QString::fromLatin1(p).split(u':');
            c->AddProperty(nt[0], nt[1], get, set);
        }
        // These are read-only: no setter is passed.
        for (const char *p : {"DataType:TFieldType", "DisplayName:String", "DisplayText:String", "IsNull:Boolean"}) {
            const QStringList nt = QString::fromLatin1(p).split(u':');
            c->AddProperty(nt[0], nt[1], get);
        }
        // Binding a script procedure to OnGetText creates a TscFieldGetTextEvent adapter;
        // TField::SetScriptEvent wires an adapter under this name into DisplayText.
        c->AddEvent(QStringLiteral("OnGetText"), &script::createScriptEvent<data::TscFieldGetTextEvent>);
    }

    static void addFieldSubclasses(TscScript &s)
    {
        // Every parent here comes before its children, so each AddClass finds its parent already
        // declared; the chain matches the C++ field classes, with TFieldDef placed under
        // TPersistent.
        const QList<QPair<const char *, const char *>> classes = {
            {"TStringField", "TField"},      {"TNumericField", "TField"},     {"TIntegerField", "TNumericField"},
            {"TSmallintField", "TIntegerField"}, {"TWordField", "TIntegerField"}, {"TAutoIncField", "TIntegerField"},
            {"TFloatField", "TNumericField"}, {"TCurrencyField", "TFloatField"}, {"TBooleanField", "TField"},
            {"TDateTimeField", "TField"},    {"TDateField", "TDateTimeField"}, {"TTimeField", "TDateTimeField"},
            {"TBinaryField", "TField"},      {"TBytesField", "TBinaryField"}, {"TVarBytesField", "TBinaryField"},
            {"TBCDField", "TNumericField"},  {"TBlobField", "TField"},        {"TMemoField", "TBlobField"},
            {"TGraphicField", "TBlobField"}, {"TWideStringField", "TStringField"},
            {"TLargeintField", "TNumericField"}, {"TFMTBCDField", "TNumericField"}, {"TWideMemoField", "TMemoField"},
            {"TFieldDef", "TPersistent"}};
        for (const auto &c : classes) {
            TscClassVariable *cls = s.AddClass(QString::fromLatin1(c.first), QString::fromLatin1(c.second));
            // Only the TBlobField class itself receives the file and stream methods, and only when
            // AddClass gave a class back.
            if (cls && QLatin1String(c.first) == QLatin1String("TBlobField"))
                addBlobField(*cls);
        }
        TscClassVariable *defs = s.AddClass(QStringLiteral("TFieldDefs"), QStringLiteral("TObject"));
        // Method lambdas take the object, two unused arguments and the parameter helper;
        // procedures return Variant(0) as their result.
        defs->AddMethod(QStringLiteral("function AddFieldDef: TFieldDef"), [](auto *o, auto &, auto &, auto &) {
            return objectValue(as<data::TFieldDefs>(o)->AddFieldDef());
        });
        defs->AddMethod(QStringLiteral("function Find(const Name: string): TFieldDef"),
                        [](auto *o, auto &, auto &, TscMethodHelper &h) {
                            return objectValue(as<data::TFieldDefs>(o)->Find(textParam(h, 0)));
                        });
        defs->AddMethod(QStringLiteral("procedure Add(const Name: string; DataType: TFieldType; Size: Word; "
                                       "Required: Boolean)"),
                        [](auto *o, auto &, auto &, TscMethodHelper &h) {
                            // The type arrives as an int and is cast straight to TFieldType, so
                            // scripts pass the enum's ordinal; Size, declared Word, is read with
                            // toInt.
                            as<data::TFieldDefs>(o)->Add(textParam(h, 0), data::TFieldType(h.GetParamValue(1).toInt()),
                                                         h.GetParamValue(2).toInt(), h.GetParamValue(3).toBool());
                            return Variant(0);
                        });
        defs->AddMethod(QStringLiteral("procedure Clear"), [](auto *o, auto &, auto &, auto &) {
            as<data::TFieldDefs>(o)->Clear();
            return Variant(0);
        });
        defs->AddMethod(QStringLiteral("procedure Update"), [](auto *o, auto &, auto &, auto &) {
            as<data::TFieldDefs>(o)->Update();
            return Variant(0);
        });
        // Default property: FieldDefs[i] calls Items with the integer index.
        defs->AddDefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TFieldDef"),
                                 [](auto *o, auto &, auto &, TscMethodHelper &h) {
                                     return objectValue(as<data::TFieldDefs>(o)->Items(h.GetParamValue(0).toInt()));
                                 }, true);
    }

    // The cell's bytes to and from files and streams; loading writes the
    // field, which the read-only datasets refuse.
    static void addBlobField(TscClassVariable &c)
    {
        c.AddMethod(QStringLiteral("procedure LoadFromFile(const FileName: String)"),
                    [](auto *o, auto &, auto &, TscMethodHelper &h) {
                        // The file is opened and read before SetValue, so a missing file raises
                        // StreamError while a readable one reaches the read-only refusal.
                        QFile file(textParam(h, 0));
                        if (!file.open(QIODevice::ReadOnly))
                            throw platform::StreamError(QStringLiteral("Cannot open file \"%1\"").arg(textParam(h, 0)));
                        // Bytes become text one per character by Latin-1, the same form Value
                        // gives binary fields.
                        as<data::TField>(o)->SetValue(Variant(QString::fromLatin1(file.readAll())));
                        return Variant(0);
                    });
        c.AddMethod(QStringLiteral("procedure LoadFromStream(Stream: TStream)"),
                    [](auto *o, auto &, auto &, TscMethodHelper &h) {
                        // The stream argument is read to its end before SetValue is called.
                        as<data::TField>(o)->SetValue(
                            Variant(QString::fromLatin1(script::streamArg(h.GetParamValue(0)).readAll())));
                        return Variant(0);
                    });
        c.AddMethod(QStringLiteral("procedure SaveToFile(const FileName: String)"),
                    [](auto *o, auto &, auto &, TscMethodHelper &h) {
                        // A failed open, a write that returns fewer bytes than the field holds, or
                        // a failed commit all raise StreamError naming the file; a null field
                        // gives an empty array, so the file is written empty.
                        platform::DurableSaveFile file(textParam(h, 0));
                        const QByteArray bytes = as<data::TField>(o)->AsBytes();
                        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                            throw platform::StreamError(QStringLiteral("Cannot create file \"%1\"").arg(textParam(h, 0)));
                        return Variant(0);
                    });
        c.AddMethod(QStringLiteral("procedure SaveToStream(Stream: TStream)"),
                    [](auto *o, auto &, auto &, TscMethodHelper &h) {
                        // Forwards to TField::SaveToStream, which writes AsBytes to the stream the
                        // script passed.
                        as<data::TField>(o)->SaveToStream(script::streamArg(h.GetParamValue(0)));
                        return Variant(0);
                    });
    }

    static void addParams(TscScript &s)
    {
        // The class is named by TParam's ClassInfo rather than a literal; when AddClass gives
        // null, its members are skipped.
        TscClassVariable *p = s.AddClass(data::TParam::staticClass(), QStringLiteral("TPersistent"));
        if (p) {
            p->AddMethod(QStringLiteral("procedure Clear"), [](auto *o, auto &, auto &, auto &) {
                as<data::TParam>(o)->Clear();
                return Variant(0);
            });
            for (const char *prop : {"AsBoolean:Boolean", "AsCurrency:Currency", "AsDateTime:TDateTime",
                                     "AsFloat:Double", "AsInteger:Integer", "AsDate:TDate", "AsTime:TTime",
                                     "AsString:String", "Bound:Boolean", "Text:String"}) {
                const QStringList nt = QString::fromLatin1(prop).split(u':');
                // Every entry shares paramGet and paramSet, which dispatch on the member name.
                p->AddProperty(nt[0], nt[1], &paramGet, &paramSet);
            }
            // IsNull is registered without a setter, so scripts can only read it.
            p->AddProperty(QStringLiteral("IsNull"), QStringLiteral("Boolean"), &paramGet);
        }
        TscClassVariable *ps = s.AddClass(data::TParams::staticClass(), QStringLiteral("TPersistent"));
        if (!ps)
            return;
        ps->AddMethod(QStringLiteral("function ParamByName(const Value: string): TParam"),
                      [](auto *o, auto &, auto &, TscMethodHelper &h) {
                          return objectValue(as<data::TParams>(o)->ParamByName(textParam(h, 0)));
                      });
        ps->AddMethod(QStringLiteral("function FindParam(const Value: string): TParam"),
                      [](auto *o, auto &, auto &, TscMethodHelper &h) {
                          return objectValue(as<data::TParams>(o)->FindParam(textParam(h, 0)));
                      });
        ps->AddDefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TParam"),
                               [](auto *o, auto &, auto &, TscMethodHelper &h) {
                                   // Default property: Params[i] calls Items with the integer
                                   // index.
                                   return objectValue(as<data::TParams>(o)->Items(h.GetParamValue(0).toInt()));
                               }, true);
    }

    // A null parameter reads as False, 0 or the empty text.
    static Variant paramGet(platform::HandleTarget *o, const QString &, const QString &m)
    {
        auto *p = as<data::TParam>(o);
        // Value and IsNull are read once and shared by every branch below.
        const Variant &v = p->Value();
        const bool none = p->IsNull();
        if (m == QLatin1String("ISNULL")) return Variant(none);
        if (m == QLatin1String("BOUND")) return Variant(p->Bound);
        if (m == QLatin1String("ASBOOLEAN")) return Variant(!none && v.toBool());
        if (m == QLatin1String("ASINTEGER")) return Variant(none ? 0 : v.toInt());
        if (m == QLatin1String("ASFLOAT")) return Variant(none ? 0.0 : v.toDouble());
        if (m == QLatin1String("ASCURRENCY")) return Variant::fromCurrency(none ? 0.0 : v.toDouble());
        // AsDate, AsTime and AsDateTime all return the same day count; none of them drops the time
        // or the date part here.
        if (m == QLatin1String("ASDATETIME") || m == QLatin1String("ASDATE") || m == QLatin1String("ASTIME"))
            return Variant::fromDate(none ? 0.0 : v.toDouble());
        // Any name not matched above reads as text, so ASSTRING and TEXT return the same string.
        return Variant(none ? QString() : v.toString());  // ASSTRING, TEXT
    }

    static void paramSet(platform::HandleTarget *o, const QString &, const QString &m, const Variant &v)
    {
        auto *p = as<data::TParam>(o);
        // Bound is a plain member set directly; the As* names go to typed SetValue calls or the
        // dedicated setters, TEXT goes to SetText, and any other name stores the value as a
        // string.
        if (m == QLatin1String("BOUND")) p->Bound = v.toBool();
        else if (m == QLatin1String("ASBOOLEAN")) p->SetValue(Variant(v.toBool()));
        else if (m == QLatin1String("ASINTEGER")) p->SetValue(Variant(v.toInt()));
        else if (m == QLatin1String("ASFLOAT")) p->SetValue(Variant(v.toDouble()));
        else if (m == QLatin1String("ASCURRENCY")) p->SetAsCurrency(v.toDouble());
        else if (m == QLatin1String("ASDATETIME")) p->SetAsDateTime(v.toDouble());
        else if (m == QLatin1String("ASDATE")) p->SetAsDate(v.toDouble());
        else if (m == QLatin1String("ASTIME")) p->SetAsTime(v.toDouble());
        else if (m == QLatin1String("TEXT")) p->SetText(v.toString());
        else p->SetValue(Variant(v.toString()));  // ASSTRING
    }

    static void addDataSet(TscScript &s)
    {
        TscClassVariable *c = s.AddClass(QStringLiteral("TDataSet"), QStringLiteral("TComponent"));
        using Fn = void (data::TDataSet::*)();
        // Each script name is paired with a member pointer, so the loop below gives every entry
        // the same forwarding lambda.
        const QList<QPair<const char *, Fn>> procedures = {
            {"Open", &data::TDataSet::Open},     {"Close", &data::TDataSet::Close}, {"First", &data::TDataSet::First},
            {"Last", &data::TDataSet::Last},     {"Next", &data::TDataSet::Next},   {"Prior", &data::TDataSet::Prior},
            {"Delete", &data::TDataSet::Delete}, {"Post", &data::TDataSet::Post},   {"Append", &data::TDataSet::Append},
            {"Insert", &data::TDataSet::Insert}, {"Edit", &data::TDataSet::Edit},   {"Cancel", &data::TDataSet::Cancel},
            {"EnableControls", &data::TDataSet::EnableControls},
            {"DisableControls", &data::TDataSet::DisableControls}};
        for (const auto &p : procedures) {
            const Fn fn = p.second;
            // fn is captured by value, so each lambda calls its own member after the loop variable
            // is gone.
            c->AddMethod(QStringLiteral("procedure ") + QString::fromLatin1(p.first), [fn](auto *o, auto &, auto &, auto &) {
                (as<data::TDataSet>(o)->*fn)();
                return Variant(0);
            });
        }
        c->AddMethod(QStringLiteral("function FieldByName(const FieldName: string): TField"),
                     [](auto *o, auto &, auto &, TscMethodHelper &h) {
                         return objectValue(as<data::TDataSet>(o)->FieldByName(textParam(h, 0)));
                     });
        c->AddMethod(QStringLiteral("procedure GetFieldNames(List: TStrings)"),
                     [](auto *o, auto &, auto &, TscMethodHelper &h) {
                         // A handle that is not a string list raises InvalidHandleError before the
                         // dataset is touched.
                         platform::StringList *list = script::stringsArg(h.GetParamValue(0));
                         if (!list)
                             throw platform::InvalidHandleError();
                         as<data::TDataSet>(o)->GetFieldNames(*list);
                         return Variant(0);
                     });
        using Find = bool (data::TDataSet::*)();
        // The Find* members return their bool as the script's Boolean result.
        const QList<QPair<const char *, Find>> finds = {{"FindFirst", &data::TDataSet::FindFirst},
                                                        {"FindLast", &data::TDataSet::FindLast},
                                                        {"FindNext", &data::TDataSet::FindNext},
                                                        {"FindPrior", &data::TDataSet::FindPrior}};
        for (const auto &f : finds) {
            const Find fn = f.second;
            c->AddMethod(QStringLiteral("function %1: Boolean").arg(QLatin1String(f.first)),
                         [fn](auto *o, auto &, auto &, auto &) { return Variant((as<data::TDataSet>(o)->*fn)()); });
        }
        c->AddMethod(QStringLiteral("function IsEmpty: Boolean"),
                     [](auto *o, auto &, auto &, auto &) { return Variant(as<data::TDataSet>(o)->IsEmpty()); });
        c->AddMethod(QStringLiteral("function GetBookmark: TBookmark"), [](auto *o, auto &, auto &, auto &) {
            return Variant(as<data::TDataSet>(o)->GetBookmark());
        });
        c->AddMethod(QStringLiteral("procedure GotoBookmark(Bookmark: TBookmark)"),
                     [](auto *o, auto &, auto &, TscMethodHelper &h) {
                         // The bookmark variant is read as a 64-bit integer, the same type
                         // GetBookmark hands out here.
                         as<data::TDataSet>(o)->GotoBookmark(h.GetParamValue(0).toInt64());
                         return Variant(0);
                     });
        // Bookmarks are plain values here, so freeing one has nothing to release.
        c->AddMethod(QStringLiteral("procedure FreeBookmark(Bookmark: TBookmark)"),
                     [](auto *, auto &, auto &, auto &) { return Variant(0); });
        c->AddMethod(QStringLiteral("function Locate(const KeyFields: string; const KeyValues: Variant;"
                                    "Options: TLocateOptions): Boolean"),
                     [](auto *o, auto &, auto &, TscMethodHelper &h) {
                         // Only the low two bits of the option set are passed to Locate.
                         return Variant(as<data::TDataSet>(o)->Locate(textParam(h, 0), h.GetParamValue(1),
                                                                      script::setArg(h, 2) & 3));
                     });
        // Read-only and read-write properties share this getter; any name not matched falls
        // through to Active.
        auto get = [](auto *o, auto &, const QString &m) -> Variant {
            auto *ds = as<data::TDataSet>(o);
            if (m == QLatin1String("BOF")) return Variant(ds->Bof());
            if (m == QLatin1String("EOF")) return Variant(ds->Eof());
            if (m == QLatin1String("FIELDCOUNT")) return Variant(ds->FieldCount());
            if (m == QLatin1String("FIELDDEFS")) return objectValue(ds->FieldDefs());
            if (m == QLatin1String("FIELDS")) return objectValue(ds->Fields());
            if (m == QLatin1String("FILTER")) return Variant(ds->Filter());
            if (m == QLatin1String("FILTERED")) return Variant(ds->Filtered());
            if (m == QLatin1String("FILTEROPTIONS")) return Variant(ds->FilterOptions());
            if (m == QLatin1String("RECNO")) return Variant(ds->RecNo());
            if (m == QLatin1String("RECORDCOUNT")) return Variant(ds->RecordCount());
            return Variant(ds->Active());
        };
        // Names other than the four read-write ones are ignored, so a stray write does nothing.
        auto set = [](auto *o, auto &, const QString &m, const Variant &v) {
            auto *ds = as<data::TDataSet>(o);
            // FilterOptions is masked with 3 like Locate's options, keeping the two members of
            // TFilterOptions.
            if (m == QLatin1String("FILTER")) ds->SetFilter(v.toString());
            else if (m == QLatin1String("FILTERED")) ds->SetFiltered(v.toBool());
            else if (m == QLatin1String("FILTEROPTIONS")) ds->SetFilterOptions(script::setBits(v) & 3);
            else if (m == QLatin1String("ACTIVE")) ds->SetActive(v.toBool());
        };
        // These are registered without a setter, so they are read-only to scripts.
        for (const char *p : {"Bof:Boolean", "Eof:Boolean", "FieldCount:Integer", "FieldDefs:TFieldDefs",
                              "Fields:TFields", "RecNo:Integer", "RecordCount:Integer"}) {
            const QStringList nt = QString::fromLatin1(p).split(u':');
            c->AddProperty(nt[0], nt[1], get);
        }
        for (const char *p : {"Filter:string", "Filtered:Boolean", "FilterOptions:TFilterOptions", "Active:Boolean"}) {
            const QStringList nt = QString::fromLatin1(p).split(u':');
            c->AddProperty(nt[0], nt[1], get, set);
        }
        // Each notify event gets the TscDatasetNotifyEvent adapter; OnFilterRecord has its own
        // adapter type and OnNewRecord shares the notify one.
        for (const char *e : {"BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose", "BeforeInsert", "AfterInsert",
                              "BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeCancel", "AfterCancel",
                              "BeforeDelete", "AfterDelete", "BeforeScroll", "AfterScroll", "OnCalcFields"})
            c->AddEvent(QString::fromLatin1(e), &script::createScriptEvent<data::TscDatasetNotifyEvent>);
        c->AddEvent(QStringLiteral("OnFilterRecord"), &script::createScriptEvent<data::TscFilterRecordEvent>);
        c->AddEvent(QStringLiteral("OnNewRecord"), &script::createScriptEvent<data::TscDatasetNotifyEvent>);
    }
};

// Module 2: the report database components.
class ReportDataModule : public script::TscRTTIModule {
public:
    explicit ReportDataModule(TscScript &s) : TscRTTIModule(s)
    {
        // TrpDBDataset gets its own Locate, IsEmpty and RecordCount, which work on
        // EffectiveDataSet rather than a fixed dataset.
        TscClassVariable *db = s.AddClass(TrpDBDataset::staticClass(), QStringLiteral("TrpCustomDBDataSet"));
        db->AddMethod(QStringLiteral("function Locate(const KeyFields: string; const KeyValues: Variant;"
                                     "Options: TLocateOptions): Boolean"),
                      [](auto *o, auto &, auto &, TscMethodHelper &h) {
                          data::TDataSet *ds = as<TrpDBDataset>(o)->EffectiveDataSet();
                          // With no underlying dataset nothing can be found, so Locate returns
                          // False without error.
                          if (!ds)
                              return Variant(false);
                          // A closed dataset is opened first and left open afterwards, so Locate
                          // changes its state.
                          if (!ds->Active())
                              ds->Open();
                          return Variant(ds->Locate(textParam(h, 0), h.GetParamValue(1),
                                                    script::setArg(h, 2) & 3));
                      });
        db->AddMethod(QStringLiteral("function IsEmpty: Boolean"), [](auto *o, auto &, auto &, auto &) {
            data::TDataSet *ds = as<TrpDBDataset>(o)->EffectiveDataSet();
            // A missing dataset counts as empty.
            return Variant(!ds || ds->IsEmpty());
        });
        db->AddMethod(QStringLiteral("function RecordCount: Integer"), [](auto *o, auto &, auto &, auto &) {
            // RecordCount comes from the report component itself, not from EffectiveDataSet.
            return Variant(as<TrpDBDataset>(o)->RecordCount());
        });
        s.AddClass(TrpCustomDatabase::staticClass(), QStringLiteral("TrpComponent"));
        // Members of TrpCustomDataset go through PlatformDataSet, so Fields, FieldByName and
        // Active reach the same data-layer objects as the TDataSet bindings.
        TscClassVariable *c = s.AddClass(TrpCustomDataset::staticClass(), QStringLiteral("TrpDBDataSet"));
        c->AddMethod(QStringLiteral("procedure Last"), [](auto *o, auto &, auto &, auto &) {
            as<TrpCustomDataset>(o)->PlatformDataSet()->Last();
            return Variant(0);
        });
        c->AddMethod(QStringLiteral("function FieldByName(Name: String): TField"),
                     [](auto *o, auto &, auto &, TscMethodHelper &h) {
                         return objectValue(as<TrpCustomDataset>(o)->PlatformDataSet()->FieldByName(textParam(h, 0)));
                     });
        c->AddProperty(QStringLiteral("DataSet"), QStringLiteral("TDataSet"), [](auto *o, auto &, auto &) {
            return objectValue(as<TrpCustomDataset>(o)->PlatformDataSet());
        });
        c->AddProperty(QStringLiteral("Fields"), QStringLiteral("TFields"), [](auto *o, auto &, auto &) {
            return objectValue(as<TrpCustomDataset>(o)->PlatformDataSet()->Fields());
        });
        c->AddProperty(
            QStringLiteral("Active"), QStringLiteral("Boolean"),
            [](auto *o, auto &, auto &) { return Variant(as<TrpCustomDataset>(o)->PlatformDataSet()->Active()); },
            [](auto *o, auto &, auto &, const Variant &v) { as<TrpCustomDataset>(o)->PlatformDataSet()->SetActive(v.toBool()); });
        s.AddClass(TrpCustomTable::staticClass(), QStringLiteral("TrpCustomDataset"));
        // TrpParamItem and TrpParams are declared by name; Value is the only property the item
        // gets here.
        TscClassVariable *item = s.AddClass(QStringLiteral("TrpParamItem"), QStringLiteral("TCollectionItem"));
        item->AddProperty(
            QStringLiteral("Value"), QStringLiteral("Variant"),
            [](auto *o, auto &, auto &) { return as<TrpParamItem>(o)->Value(); },
            [](auto *o, auto &, auto &, const Variant &v) { as<TrpParamItem>(o)->SetValue(v); });
        TscClassVariable *params = s.AddClass(QStringLiteral("TrpParams"), QStringLiteral("TCollection"));
        params->AddMethod(QStringLiteral("function IndexOf(Name: String): Integer"),
                          [](auto *o, auto &, auto &, TscMethodHelper &h) {
                              return Variant(as<TrpParams>(o)->IndexOf(textParam(h, 0)));
                          });
        // Default property: Params[i] calls Items with the integer index.
        params->AddDefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TrpParamItem"),
                                   [](auto *o, auto &, auto &, TscMethodHelper &h) {
                                       return objectValue(as<TrpParams>(o)->Items(h.GetParamValue(0).toInt()));
                                   }, true);
        TscClassVariable *q = s.AddClass(TrpCustomQuery::staticClass(), QStringLiteral("TrpCustomDataset"));
        // The query's parameter comes back as a TrpParamItem handle.
        q->AddMethod(QStringLiteral("function ParamByName(Name: string): TrpParamItem"),
                     [](auto *o, auto &, auto &, TscMethodHelper &h) {
                         return objectValue(as<TrpCustomQuery>(o)->ParamByName(textParam(h, 0)));
                     });
        // KeyValue reads and writes; Text is registered without a setter.
        TscClassVariable *combo = s.AddClass(TrpDBLookupComboBox::staticClass(), QStringLiteral("TrpDialogControl"));
        combo->AddProperty(
            QStringLiteral("KeyValue"), QStringLiteral("Variant"),
            [](auto *o, auto &, auto &) { return as<TrpDBLookupComboBox>(o)->KeyValue(); },
            [](auto *o, auto &, auto &, const Variant &v) { as<TrpDBLookupComboBox>(o)->SetKeyValue(v); });
        combo->AddProperty(QStringLiteral("Text"), QStringLiteral("String"), [](auto *o, auto &, auto &) {
            return Variant(as<TrpDBLookupComboBox>(o)->Text());
        });
        q->AddProperty(QStringLiteral("Params"), QStringLiteral("TrpParams"), [](auto *o, auto &, auto &) {
            return objectValue(as<TrpCustomQuery>(o)->Params());
        });
    }
};

// Module 3: the ADO classes.
class AdoClassesModule : public script::TscRTTIModule {
public:
    explicit AdoClassesModule(TscScript &s) : TscRTTIModule(s)
    {
        // TDataType is a plain integer to scripts.
        s.AddType(QStringLiteral("TDataType"), script::tcInteger);
        // Sort's type; the standard bindings may have it already.
        s.AddType(QStringLiteral("WideString"), script::tcString);
        s.AddClass(QStringLiteral("TADOConnection"), QStringLiteral("TComponent"));
        // The ADO parameters are the data layer's parameter list.
        s.AddClass(QStringLiteral("TParameter"), QStringLiteral("TCollectionItem"));
        // TParameters members cast the target to data::TParams, so a TParameters handle has to
        // point at one.
        if (TscClassVariable *ps = s.AddClass(QStringLiteral("TParameters"), QStringLiteral("TCollection"))) {
            ps->AddMethod(QStringLiteral("function AddParameter: TParameter"), [](auto *o, auto &, auto &, auto &) {
                return objectValue(as<data::TParams>(o)->AddParameter());
            });
            ps->AddDefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TParameter"),
                                   [](auto *o, auto &, auto &, TscMethodHelper &h) {
                                       return objectValue(as<data::TParams>(o)->Items(h.GetParamValue(0).toInt()));
                                   }, true);
        }
        // Sort is declared on the ADO base class but reads and writes through data::TDataSet.
        TscClassVariable *c = s.AddClass(QStringLiteral("TCustomADODataSet"), QStringLiteral("TDataSet"));
        c->AddProperty(
            QStringLiteral("Sort"), QStringLiteral("WideString"),
            [](auto *o, auto &, auto &) { return Variant(as<data::TDataSet>(o)->Sort()); },
            [](auto *o, auto &, auto &, const Variant &v) { as<data::TDataSet>(o)->SetSort(v.toString()); });
        s.AddClass(QStringLiteral("TADOTable"), QStringLiteral("TCustomADODataSet"));
        TscClassVariable *q = s.AddClass(QStringLiteral("TADOQuery"), QStringLiteral("TCustomADODataSet"));
        // ExecSQL and ExecProc cast to the data layer's ADO classes and return Variant(0).
        q->AddMethod(QStringLiteral("procedure ExecSQL"), [](auto *o, auto &, auto &, auto &) {
            as<data::TADOQuery>(o)->ExecSQL();
            return Variant(0);
        });
        TscClassVariable *p = s.AddClass(QStringLiteral("TADOStoredProc"), QStringLiteral("TCustomADODataSet"));
        p->AddMethod(QStringLiteral("procedure ExecProc"), [](auto *o, auto &, auto &, auto &) {
            as<data::TADOStoredProc>(o)->ExecProc();
            return Variant(0);
        });
    }
};

// Module 4: the report ADO components.
class ReportAdoModule : public script::TscRTTIModule {
public:
    explicit ReportAdoModule(TscScript &s) : TscRTTIModule(s)
    {
        // Each report ADO component exposes its inner data object as a read-only property.
        TscClassVariable *d = s.AddClass(TrpADODatabase::staticClass(), QStringLiteral("TrpCustomDatabase"));
        d->AddProperty(QStringLiteral("Database"), QStringLiteral("TADOConnection"), [](auto *o, auto &, auto &) {
            return objectValue(as<TrpADODatabase>(o)->Database());
        });
        TscClassVariable *t = s.AddClass(TrpADOTable::staticClass(), QStringLiteral("TrpCustomTable"));
        t->AddProperty(QStringLiteral("Table"), QStringLiteral("TADOTable"), [](auto *o, auto &, auto &) {
            return objectValue(as<TrpADOTable>(o)->Table());
        });
        TscClassVariable *q = s.AddClass(TrpADOQuery::staticClass(), QStringLiteral("TrpCustomQuery"));
        q->AddProperty(QStringLiteral("Query"), QStringLiteral("TADOQuery"), [](auto *o, auto &, auto &) {
            return objectValue(as<TrpADOQuery>(o)->Query());
        });
        // The report query's ExecSQL forwards to its own ExecSQL.
        q->AddMethod(QStringLiteral("procedure ExecSQL"), [](auto *o, auto &, auto &, auto &) {
            as<TrpADOQuery>(o)->ExecSQL();
            return Variant(0);
        });
    }
};

} // namespace

void registerDataScriptBindings()
{
    // The static is initialised once, on the first call, and the language makes that first run
    // thread-safe, so later calls register nothing again.
    static const bool done = [] {
        // Later modules name classes the earlier ones add, such as TCustomADODataSet under
        // TDataSet and TrpADODatabase under TrpCustomDatabase, so the order of these calls
        // matters.
        script::RegisterRTTIModule(&script::createRTTIModule<DataClassesModule>);
        script::RegisterRTTIModule(&script::createRTTIModule<ReportDataModule>);
        script::RegisterRTTIModule(&script::createRTTIModule<AdoClassesModule>);
        script::RegisterRTTIModule(&script::createRTTIModule<ReportAdoModule>);
        // Scripts make parameter lists and parameters with Create.
        script::registerComponentFactory(QStringLiteral("TParams"), [](const QString &, platform::HandleTarget *) {
            return std::unique_ptr<platform::HandleTarget>(std::make_unique<data::TParams>());
        });
        script::registerComponentFactory(QStringLiteral("TParam"), [](const QString &, platform::HandleTarget *) {
            return std::unique_ptr<platform::HandleTarget>(std::make_unique<data::TParam>());
        });
        return true;
    }();
    // Only the one-time initialisation matters; the flag itself is never read.
    Q_UNUSED(done);
}

} // namespace bralvo::report
