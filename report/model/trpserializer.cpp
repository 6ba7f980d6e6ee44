// Report XML serializer: objects to attribute texts and back, component
// trees to elements and back, and the report collections.
#include "report/model/trpserializer.h"

#include "platform/classregistry.h"
#include "platform/collection.h"
#include "platform/font.h"
#include "platform/stream.h"
#include "platform/textcodec.h"
#include "platform/valuecodec.h"
#include "report/model/trpcomponent.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpnumberbounds.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"
#include "report/model/trputils.h"
#include "report/model/trpxml.h"
#include "report/model/twidestrings.h"

#include <algorithm>
#include <cmath>

namespace bralvo::report {

using platform::PropInfo;
using platform::PropKind;

namespace {

QString attribute(const QString &name, const QString &value)
{
    // Builds one attribute with a leading blank, so results can be joined directly. The value goes
    // in as given, so callers pass text through StrToXML or give plain numbers or hex. For
    // example, name "Left" and value "8" give ` Left="8"`.
    return u' ' + name + QStringLiteral("=\"") + value + u'"';
}

// Collects extra properties into binary form (writing).
class PropDataWriter : public platform::PropertyFiler {
public:
    // Keeps a reference to the writer, so the writer must outlive this filer.
    explicit PropDataWriter(platform::ValueWriter &w) : m_w(w) {}
    // Writes the name first and then lets the property's own write function append its value. A
    // property that reports no data, or has no write function, adds nothing, so an object with
    // none yields empty bytes.
    void defineProperty(const QString &name, ReadFn, WriteFn write, bool hasData) override
    {
        if (hasData && write) {
            m_w.writePropName(name);
            write(m_w);
        }
    }
    bool isWriting() const override { return true; }

private:
    platform::ValueWriter &m_w;
};

// Collects the readers of extra properties by name (reading).
class PropDataReaders : public platform::PropertyFiler {
public:
    // Keeps only properties that have a read function. The write function and the data flag are
    // ignored, since reading only needs to look readers up by name.
    void defineProperty(const QString &name, ReadFn read, WriteFn, bool) override
    {
        if (read)
            m_readers.append({name, std::move(read)});
    }
    bool isWriting() const override { return false; }
    // A linear, case-insensitive search that returns the first reader registered under the name.
    // The pointer stays valid only while the list is not changed.
    const ReadFn *find(const QString &name) const
    {
        for (const auto &r : m_readers) {
            if (r.first.compare(name, Qt::CaseInsensitive) == 0)
                return &r.second;
        }
        return nullptr;
    }

private:
    QList<std::pair<QString, ReadFn>> m_readers;
};

// Runs the object's extra properties through a memory stream and returns the raw bytes, which are
// empty when no property had data. It is called for both the object and its reference so the two
// can be compared.
QByteArray propDataBytes(platform::Persistent *obj)
{
    platform::MemoryStream stream;
    platform::ValueWriter writer(stream);
    PropDataWriter filer(writer);
    obj->defineProperties(filer);
    return stream.data();
}

// Null against null counts as equal, and null against a value counts as different. Otherwise the
// kinds must match and the values must compare equal. A comparison that throws counts as
// different, so the value gets written.
bool variantsDiffer(const platform::Variant &a, const platform::Variant &b)
{
    try {
        if (a.isNull() || b.isNull())
            return a.isNull() != b.isNull();
        return a.kind() != b.kind() || !a.equals(b);
    } catch (const bralvo::Error &) {
        return true;
    }
}

QString stringListText(const platform::StringList &list)
{
    // Drops one trailing CR LF, so the written text and the comparison against the reference
    // ignore the break after the last line.
    QString t = list.text();
    if (t.endsWith(QStringLiteral("\r\n")))
        t.chop(2);
    return t;
}

qint64 parseInteger(const QString &value)
{
    // Surrounding blanks are allowed. Any other text, including an empty one, throws
    // ConversionError, which TextToObject records before moving on. For example, " 42 " gives 42,
    // while "4x" throws.
    bool ok = false;
    const qint64 v = value.trimmed().toLongLong(&ok);
    if (!ok)
        throw platform::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    return v;
}

// Numbers as read from a file, held to what drawing and export can
// convert: every float to the coordinate range (not finite: 0), a font
// size to 1 .. 2,000 points, a column count to what a page can hold.
double boundedFloat(double v)
{
    return ClampCoordinate(v);
}

qint64 boundedOrd(const platform::Persistent &obj, const platform::PropInfo &p, qint64 v)
{
    // Size is clamped only when the object really is a Font, so a Size property on another class
    // keeps its value. Columns is clamped on any class. For example, Columns -3 becomes 0.
    if (p.name == u"Size" && dynamic_cast<const platform::Font *>(&obj))
        return std::clamp<qint64>(v, kMinFontSize, kMaxFontSize);
    if (p.name == u"Columns")
        return std::clamp<qint64>(v, 0, kMaxColumns);
    return v;
}

// Follows the leading parts of a dotted property name through object
// properties as far as they exist; the parts not followed stay in parts.
platform::Persistent *walkSubObjects(platform::Persistent &obj, QStringList &parts)
{
    platform::Persistent *target = &obj;
    // Stops before the last part, so at least one name is always left. For example, "Font.Size"
    // with a Font object property gives the font as target and leaves ["Size"]. "Foo.Bar" with no
    // Foo property leaves obj as target and keeps both parts.
    while (parts.size() > 1) {
        const PropInfo *p = platform::findProperty(*target, parts.first());
        // A null sub-object also ends the walk, so the rest of the dotted name is looked up on the
        // current object.
        if (!p || p->kind != PropKind::Object || !p->getObject(*target))
            break;
        target = p->getObject(*target);
        parts.removeFirst();
    }
    return target;
}

} // namespace

TrpXMLSerializer::TrpXMLSerializer(platform::Stream *stream) : m_stream(stream)
{
    // The error list is kept sorted with duplicates ignored, so the same message raised by many
    // items appears once.
    m_errorTexts.setSorted(true);
    m_errorTexts.setDuplicates(platform::StringList::Duplicates::Ignore);
}

TrpXMLSerializer::~TrpXMLSerializer() = default;

// --- writing

QString TrpXMLSerializer::ObjectToText(platform::Persistent *obj, const QString &prefix,
                                       platform::Persistent *reference)
{
    auto *component = dynamic_cast<TrpComponent *>(obj);
    // The writing flag is set for the duration and the earlier value is restored on both the
    // normal and the exceptional exit. This way a nested call for a sub-object does not clear a
    // flag that an outer call set.
    const bool wasWriting = component && component->IsWriting();
    if (component) {
        component->SetWriting(true);
        // When no reference is passed, the ancestor callback looks one up by component name, so
        // inherited components are written only where they differ from it.
        if (!reference && m_onGetAncestor)
            reference = m_onGetAncestor(component->name());
    }
    // A reference of an unrelated class is dropped, because its properties would not line up.
    // Values are then compared with defaults instead.
    if (reference && !reference->inheritsFrom(obj->classInfo()))
        reference = nullptr;
    QString text;
    try {
        for (const PropInfo &p : platform::propertiesOf(*obj)) {
            if (p.isStored(*obj))
                text += propertyToText(obj, p, prefix, reference);
        }
        // Memo text is written as a separate Text attribute. Without a reference, only non-empty
        // text is written; with one, only text that differs from it. Serializing defaults writes
        // it in every case.
        if (auto *memo = dynamic_cast<TrpCustomMemoView *>(obj)) {
            auto *refMemo = dynamic_cast<TrpCustomMemoView *>(reference);
            const QString t = memo->Text();
            const bool differs = refMemo ? refMemo->Text() != t : !t.isEmpty();
            if (m_serializeDefaultValues || differs)
                text += attribute(prefix + QStringLiteral("Text"), StrToXML(t));
        }
        // Extra properties come last, as one hex PropData attribute.
        text += propDataText(obj, prefix, reference);
    } catch (...) {
        if (component)
            component->SetWriting(wasWriting);
        throw;
    }
    if (component)
        component->SetWriting(wasWriting);
    return text;
}

QString TrpXMLSerializer::propertyToText(platform::Persistent *obj, const PropInfo &p, const QString &prefix,
                                         platform::Persistent *ref)
{
    // The prefix carries the path of sub-objects. For example, "Font." plus "Size" gives
    // "Font.Size", which applyPair walks back when reading.
    const QString name = prefix + p.name;
    const bool all = m_serializeDefaultValues;
    switch (p.kind) {
    case PropKind::Integer:
    case PropKind::Int64:
    case PropKind::Enumeration:
    case PropKind::Set: {
        const qint64 v = p.getOrd(*obj);
        // An ordinal is compared with the reference's value when there is one, otherwise with the
        // declared default. A property without a default is always written. For example, value 0
        // with default 0 and no reference writes nothing.
        const bool differs = ref ? v != p.getOrd(*ref) : (!p.defaultOrd || v != *p.defaultOrd);
        if (!all && !differs)
            return QString();
        // Enumerations are written by name. Reading accepts either the name or a number.
        if (p.kind == PropKind::Enumeration)
            return attribute(name, p.enumInfo->nameOf(v));
        return attribute(name, QString::number(v));
    }
    case PropKind::Float: {
        const double v = p.getFloat(*obj);
        // Without a reference, a float is always written, since no default is compared. With one,
        // differences below 1e-6 count as equal.
        if (!all && ref && std::fabs(v - p.getFloat(*ref)) < 1e-6)
            return QString();
        return attribute(name, FloatToFileStr(v));
    }
    case PropKind::String: {
        const QString v = p.getString(*obj);
        // A text cleared against a reference that has one is written
        // empty, so copies and inherited reports lose it too.
        const bool differs = ref ? v != p.getString(*ref) : !v.isEmpty();
        if (!all && !differs)
            return QString();
        // With no reference, an empty string is left out unless defaults are serialized.
        if (v.isEmpty() && !ref && !all)
            return QString();
        return attribute(name, StrToXML(v));
    }
    case PropKind::Variant: {
        const platform::Variant v = p.getVariant(*obj);
        // Without a reference, a variant always counts as different, but an empty text form is
        // still left out below.
        const bool differs = ref ? variantsDiffer(v, p.getVariant(*ref)) : true;
        if (!all && !differs)
            return QString();
        QString s;
        // A failed conversion leaves the text empty instead of ending the whole object.
        try {
            s = v.toString();
        } catch (const bralvo::Error &) {
        }
        if (s.isEmpty() && !ref && !all)
            return QString();
        return attribute(name, StrToXML(s));
    }
    case PropKind::Reference: {
        auto *v = dynamic_cast<platform::Component *>(p.getObject(*obj));
        // References are compared with the reference's value by component name, ignoring case.
        // Both null writes nothing. Cleared against a set value writes "nil", so reading clears it
        // too.
        if (ref) {
            auto *rv = dynamic_cast<platform::Component *>(p.getObject(*ref));
            if (!v && !rv)
                return QString();
            if (v && rv && v->name().compare(rv->name(), Qt::CaseInsensitive) == 0 && !all)
                return QString();
            if (!v)
                return attribute(name, QStringLiteral("nil"));
        } else if (!v) {
            return all ? attribute(name, QStringLiteral("nil")) : QString();
        }
        // The path is taken relative to m_owner. When no path is found, the attribute is dropped.
        const QString path = GetComponentPath(m_owner, v);
        return path.isEmpty() ? QString() : attribute(name, StrToXML(path));
    }
    case PropKind::Object: {
        platform::Persistent *sub = p.getObject(*obj);
        // Wide string lists are not written as attributes here at all.
        if (!sub || dynamic_cast<TWideStrings *>(sub))
            return QString();
        platform::Persistent *refSub = ref ? p.getObject(*ref) : nullptr;
        if (auto *list = dynamic_cast<platform::StringList *>(sub)) {
            auto *refList = dynamic_cast<platform::StringList *>(refSub);
            // A string list becomes one "<name>.Text" attribute holding its joined lines. On
            // reading, the dotted walk and applyText bring it back.
            if (!all && refList && stringListText(*refList) == stringListText(*list))
                return QString();
            return attribute(name + QStringLiteral(".Text"), StrToXML(stringListText(*list)));
        }
        // Any other sub-object recurses with a dotted prefix and is compared with the reference's
        // sub-object from the same property.
        return ObjectToText(sub, name + u'.', refSub);
    }
    case PropKind::Method:
        break;
    }
    return QString();
}

QString TrpXMLSerializer::propDataText(platform::Persistent *obj, const QString &prefix, platform::Persistent *ref)
{
    const QByteArray bytes = propDataBytes(obj);
    if (bytes.isEmpty())
        return QString();
    // Compares CRC32 values of both byte blocks, so extra data equal to the reference's writes
    // nothing. The reference's bytes are computed again on each call.
    if (ref && Crc32(propDataBytes(ref)) == Crc32(bytes))
        return QString();
    // Written as upper-case hex, two characters per byte. For example, bytes 0A FF become "0AFF",
    // which readPropData decodes with HexToBytes.
    return attribute(prefix + QStringLiteral("PropData"), QString::fromLatin1(bytes.toHex().toUpper()));
}

void TrpXMLSerializer::writeElement(TrpComponent *c, TrpXMLItem *item, bool top, bool saveChildren)
{
    // Components marked as ancestors become "inherited" elements. readElement only looks these up
    // by name and never creates them.
    item->Name = c->IsAncestor() ? QStringLiteral("inherited") : c->className();
    // The top element carries no Name. Children start with Name so their text identifies them, and
    // readElement finds existing components through that attribute.
    item->Text = top ? ObjectToText(c) : QStringLiteral("Name=\"") + StrToXML(c->name()) + u'"' + ObjectToText(c);
    if (!saveChildren)
        return;
    for (TrpComponent *child : c->Objects())
        writeElement(child, item->Add(), false, true);
}

void TrpXMLSerializer::WriteComponentTree(TrpComponent *component, bool saveChildren, TrpXMLItem *item)
{
    // The owner is chosen only once: the component's report, or else the component itself.
    // Reference paths are written relative to it, and an owner set earlier stays.
    if (!m_owner)
        m_owner = component->Report() ? static_cast<platform::Component *>(component->Report()) : component;
    // When an item is given, the tree is written into it and nothing reaches the stream. Otherwise
    // a new indented document is saved to the stream.
    if (item) {
        writeElement(component, item, true, saveChildren);
        return;
    }
    TrpXMLDocument doc;
    doc.AutoIndent = true;
    writeElement(component, doc.Root(), true, saveChildren);
    doc.SaveToStream(*m_stream);
}

QString TrpXMLSerializer::WriteComponentText(TrpComponent *component)
{
    // Gives the class name followed by the attributes, the form that ReadComponentText splits at
    // the first blank.
    return component->className() + ObjectToText(component);
}

void TrpXMLSerializer::WriteComponent(TrpComponent *component)
{
    // Wrapped as a self-closing element and encoded as UTF-8.
    m_stream->write((u'<' + WriteComponentText(component) + QStringLiteral("/>")).toUtf8());
}

// --- reading

namespace {

using AttributePairs = QList<std::pair<QString, QString>>;

// The name = "value" attributes of Text in order. True when the text ends
// after a complete attribute (only blanks follow), so that attributes
// appended to it would be read as their own.
bool splitAttributes(const QString &text, AttributePairs &pairs)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && text[i] == u' ')
            ++i;
        const qsizetype eq = text.indexOf(u'=', i);
        // With no further "=", the result is true only at the end of the text. Blanks were skipped
        // just before, so trailing blanks pass, but leftover text fails.
        if (eq < 0)
            return i == n;
        // The name is whatever lies between the current position and "=", trimmed. The value runs
        // between the next two quotes. For example, ` Left="10" Top="5"` gives (Left, 10) and
        // (Top, 5) and returns true.
        QString name = text.mid(i, eq - i).trimmed();
        if (name.isEmpty())
            return false;
        const qsizetype open = text.indexOf(u'"', eq + 1);
        if (open < 0)
            return false;
        const qsizetype close = text.indexOf(u'"', open + 1);
        // An unterminated value is still kept up to the end of the text. For example, `Left="10`
        // adds (Left, 10) and then returns false.
        pairs.append({std::move(name), text.mid(open + 1, (close < 0 ? n : close) - open - 1)});
        if (close < 0)
            return false;
        i = close + 1;
    }
}

} // namespace

void TrpXMLSerializer::TextToObject(const QString &text, platform::Persistent *obj)
{
    AttributePairs pairs;
    // The result is not checked, so every pair found is applied, including a cut-off last value.
    splitAttributes(text, pairs);
    for (const auto &[name, value] : pairs) {
        try {
            // Each pair has its own try, so a bad value records its message and the remaining
            // pairs still apply.
            applyPair(name, value, obj);
        } catch (const bralvo::Error &e) {
            m_errorTexts.add(e.userText());
        }
    }
}

namespace {

// The one-letter names of prepared pages: l, t, w, h, u, x.
bool applyShortName(QChar c, const QString &value, platform::Persistent *target)
{
    auto *component = platform::classCast<TrpComponent>(target);
    // Non-components have no short names. Returning false lets applyPair go on to a normal
    // property lookup.
    if (!component)
        return false;
    if (c == u'l' || c == u't' || c == u'w' || c == u'h') {
        // Coordinates are parsed loosely and then clamped like every other float.
        const double v = boundedFloat(StrToFloatLoose(value));
        if (c == u'l')
            component->SetLeft(v);
        else if (c == u't')
            component->SetTop(v);
        else if (c == u'w')
            component->SetWidth(v);
        else
            component->SetHeight(v);
        return true;
    }
    TrpCustomMemoView *memo = component->asMemoView();
    // Both "u" and "x" set the memo text, and only on memo views.
    if (memo && (c == u'u' || c == u'x')) {
        memo->SetText(XMLToStr(value));
        return true;
    }
    return false;
}

// "Text" of a string list, a wide string list or a memo.
bool applyText(const QString &value, platform::Persistent *target)
{
    // Returns false for any other class, so "Text" then goes on as an ordinary property name.
    if (auto *list = platform::classCast<platform::StringList>(target))
        list->setText(XMLToStr(value));
    else if (auto *wide = platform::classCast<TWideStrings>(target))
        wide->SetText(XMLToStr(value));
    else if (auto *memo = platform::classCast<TrpCustomMemoView>(target))
        memo->SetText(XMLToStr(value));
    else
        return false;
    return true;
}

} // namespace

void TrpXMLSerializer::applyPair(const QString &name, const QString &value, platform::Persistent *obj)
{
    // A dotted name walks sub-objects as far as they exist.
    platform::Persistent *target = obj;
    QString last = name;
    // For example, "Font.Style" gives the font as target and "Style" as the remaining name.
    if (name.contains(u'.')) {
        QStringList parts = name.split(u'.');
        target = walkSubObjects(*target, parts);
        last = parts.join(u'.');
    }
    // A single-letter name is tried as a short name first. If it is not recognised, it goes on as
    // a normal property name.
    if (last.size() == 1 && applyShortName(last[0], value, target))
        return;
    if (last == QStringLiteral("Text") && applyText(value, target))
        return;
    if (last == QStringLiteral("PropData")) {
        readPropData(target, value);
        return;
    }
    // A Name attribute is ignored on reports, so reading into a report does not rename it.
    if (last.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0 && platform::classCast<TrpReport>(target))
        return;
    applyProperty(target, last, value);
}

void TrpXMLSerializer::applyProperty(platform::Persistent *obj, const QString &name, const QString &value)
{
    const PropInfo *p = platform::findProperty(*obj, name);
    // Unknown or read-only names are skipped without an error, whereas bad values throw.
    if (!p || !p->hasSetter())
        return;
    switch (p->kind) {
    case PropKind::Enumeration: {
        bool isNumber = false;
        // Numeric text sets the ordinal directly. Otherwise the text is looked up as a name, and
        // an unknown name throws.
        const qint64 n = value.toLongLong(&isNumber);
        if (isNumber) {
            p->setOrd(*obj, n);
            return;
        }
        const int v = p->enumInfo->valueOf(value);
        if (v < 0)
            throw platform::ConversionError(QStringLiteral("Invalid property value: %1").arg(value));
        p->setOrd(*obj, v);
        return;
    }
    case PropKind::Integer:
    case PropKind::Int64:
    case PropKind::Set:
        // Integers are parsed strictly, then clamped by boundedOrd.
        p->setOrd(*obj, boundedOrd(*obj, *p, parseInteger(value)));
        return;
    case PropKind::Float:
        p->setFloat(*obj, boundedFloat(StrToFloatLoose(value)));
        return;
    case PropKind::String:
        p->setString(*obj, XMLToStr(value));
        return;
    case PropKind::Variant:
        p->setVariant(*obj, platform::Variant(XMLToStr(value)));
        return;
    case PropKind::Reference:
        // References are queued until FixupReferences, because the component named may not have
        // been read yet.
        m_fixups.append(Fixup{obj, p, XMLToStr(value)});
        return;
    default:
        return;
    }
}

void TrpXMLSerializer::readPropData(platform::Persistent *obj, const QString &hex)
{
    // A failure here costs the extra data only, and is recorded.
    try {
        platform::MemoryStream stream(HexToBytes(hex));
        platform::ValueReader reader(stream);
        PropDataReaders readers;
        obj->defineProperties(readers);
        // Names are resolved in the order they appear in the data. The first unknown name throws
        // and ends the reading of the rest.
        while (!reader.atEnd()) {
            const QString name = reader.readPropName();
            const PropDataReaders::ReadFn *read = readers.find(name);
            if (!read)
                throw platform::ReadError(QStringLiteral("Property %1 does not exist").arg(name));
            (*read)(reader);
        }
    } catch (const bralvo::Error &e) {
        m_errorTexts.add(QStringLiteral("Error reading %1.PropData: %2").arg(obj->className(), e.userText()));
    }
}

void TrpXMLSerializer::FixupReferences()
{
    // The list is copied and cleared first, so a second call does nothing for these entries.
    // Fixups queued while references are set land in the fresh list.
    const QList<Fixup> fixups = m_fixups;
    m_fixups.clear();
    for (const Fixup &f : fixups) {
        // "nil", in any case, clears the reference.
        if (f.value.compare(QStringLiteral("nil"), Qt::CaseInsensitive) == 0) {
            f.prop->setObject(*f.obj, nullptr);
            continue;
        }
        platform::Component *target = nullptr;
        // Looks first through FindObject on the owner when the owner is a TrpComponent, then by
        // path. A missing target, or one whose class does not fit valueClass, leaves the property
        // unchanged without an error.
        if (auto *owner = dynamic_cast<TrpComponent *>(m_owner))
            target = owner->FindObject(f.value);
        if (!target)
            target = FindComponentByPath(m_owner, f.value);
        if (target && (!f.prop->valueClass || target->inheritsFrom(*f.prop->valueClass)))
            f.prop->setObject(*f.obj, target);
    }
}

void TrpXMLSerializer::readElement(TrpXMLItem *item, TrpComponent *target, TrpComponent *parent,
                                   QList<TrpComponent *> &read)
{
    // Inherited elements skip the class lookup, since they can only match components that already
    // exist.
    const bool inherited = item->Name.compare(QStringLiteral("inherited"), Qt::CaseInsensitive) == 0;
    const platform::ClassInfo *cls = inherited ? nullptr : platform::findClass(item->Name);
    if (!inherited && !cls) {
        m_errorTexts.add(GetResources().Get(QStringLiteral("xrCantFindClass")) + u' ' + item->Name);
        return;
    }
    TrpComponent *obj = target;
    if (!obj) {
        // A component of the same name already in the owner is reused and filled, and one that is
        // not a TrpComponent throws.
        const QString name = item->Prop(QStringLiteral("Name"));
        platform::Component *existing = m_owner ? m_owner->findComponent(name) : nullptr;
        if (existing) {
            obj = dynamic_cast<TrpComponent *>(existing);
            if (!obj)
                throw platform::InvalidCastError(QStringLiteral("Invalid class typecast"));
        } else if (inherited || !cls->create || !cls->inheritsFrom(TrpComponent::staticClass())) {
            if (!inherited)
                m_errorTexts.add(GetResources().Get(QStringLiteral("xrCantFindClass")) + u' ' + item->Name);
            return;
        } else {
            obj = static_cast<TrpComponent *>(cls->create(parent));
        }
    }
    // The loading flag is set before any property is applied. ReadComponentTree clears it for
    // every component collected in read.
    obj->SetLoadingFlag(true);
    read.append(obj);
    TextToObject(item->Text, obj);
    // Children are read with obj as their parent, so new ones are created under it.
    for (int i = 0; i < item->Count(); ++i)
        readElement(item->Items(i), nullptr, obj, read);
}

void TrpXMLSerializer::ReadComponentTree(TrpComponent *component, TrpXMLItem *item)
{
    if (!m_owner)
        m_owner = component;
    TrpXMLDocument doc;
    if (!item) {
        // A truncated read records an error, but whatever was loaded is still read.
        doc.LoadFromStream(*m_stream, false);
        item = doc.Root();
        if (doc.TruncatedRead())
            m_errorTexts.add(TrpInvalidXMLException().userText());
    }
    QList<TrpComponent *> read;
    // The guard clears the loading flags even when reading throws. On the normal path the loop
    // below has already cleared them, and the guard repeats it.
    struct Finish {
        QList<TrpComponent *> &read;
        ~Finish()
        {
            for (TrpComponent *c : read)
                c->SetLoadingFlag(false);
        }
    } finish{read};
    // The top element is read into the given component itself.
    readElement(item, component, nullptr, read);
    // References are resolved only after the whole tree is read, so they can name components that
    // appear later.
    FixupReferences();
    for (TrpComponent *c : read) {
        c->SetLoadingFlag(false);
        // loaded() runs in reading order, parents before their children, and is skipped for
        // reports.
        if (!dynamic_cast<TrpReport *>(c))
            c->loaded();
    }
}

TrpXMLSerializer::ComponentText TrpXMLSerializer::ParseComponentText(const QString &text)
{
    // Splits the class name and attributes once, so a base text can be reused for many reads.
    // whole is false when the attributes end incomplete, and empty text yields whole with an empty
    // class name.
    ComponentText parsed;
    parsed.source = text;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        parsed.whole = true;
        return parsed;
    }
    const qsizetype blank = t.indexOf(u' ');
    parsed.className = blank < 0 ? t : t.left(blank);
    parsed.cls = platform::findClass(parsed.className);
    // Text with no blank has no attributes and counts as whole.
    parsed.whole = blank < 0 || splitAttributes(t.mid(blank + 1), parsed.pairs);
    return parsed;
}

template <class Fill>
TrpComponent *TrpXMLSerializer::readNewComponent(const platform::ClassInfo &cls, const QString &className,
                                                 platform::Component *owner, bool skipFixups, Fill fill)
{
    // Only creatable TrpComponent classes are accepted. Anything else throws before an object is
    // made.
    if (!cls.create || !cls.inheritsFrom(TrpComponent::staticClass()))
        throw platform::ClassNotFoundError(QStringLiteral("Class %1 not found").arg(className));
    auto *obj = static_cast<TrpComponent *>(cls.create(owner));
    obj->SetLoadingFlag(true);
    // The guard runs after fill, whether it returns or throws. It resolves or discards the queued
    // references, swallowing their exceptions, clears the loading flag and calls loaded() for
    // non-reports.
    struct Finish {
        TrpXMLSerializer *s;
        TrpComponent *obj;
        bool skip;
        ~Finish()
        {
            try {
                if (skip)
                    s->m_fixups.clear();
                else
                    s->FixupReferences();
            } catch (...) {
            }
            obj->SetLoadingFlag(false);
            if (!platform::classCast<TrpReport>(obj))
                obj->loaded();
        }
    } finish{this, obj, skipFixups};
    fill(obj);
    return obj;
}

TrpComponent *TrpXMLSerializer::ReadComponentText(platform::Component *owner, const ComponentText &base,
                                                  const QString &diff, bool skipFixups)
{
    // When the base could not be split fully, or has no class name, source and diff are joined
    // with a blank and parsed as one text.
    if (!base.whole || base.className.isEmpty())
        return ReadComponentText(owner, base.source + u' ' + diff, skipFixups);
    const platform::ClassInfo *cls = base.cls ? base.cls : &platform::getClass(base.className);
    m_owner = owner;
    return readNewComponent(*cls, base.className, owner, skipFixups, [&](TrpComponent *obj) {
        // The base pairs are applied first and the diff after them, so the diff's values win.
        for (const auto &[name, value] : base.pairs) {
            try {
                applyPair(name, value, obj);
            } catch (const bralvo::Error &e) {
                m_errorTexts.add(e.userText());
            }
        }
        TextToObject(diff, obj);
    });
}

TrpComponent *TrpXMLSerializer::ReadComponentText(platform::Component *owner, const QString &text, bool skipFixups)
{
    m_owner = owner;
    const QString t = text.trimmed();
    // Empty text creates nothing and returns null.
    if (t.isEmpty())
        return nullptr;
    const qsizetype blank = t.indexOf(u' ');
    const QString className = blank < 0 ? t : t.left(blank);
    return readNewComponent(platform::getClass(className), className, owner, skipFixups,
                            [&](TrpComponent *obj) { TextToObject(blank < 0 ? QString() : t.mid(blank + 1), obj); });
}

void TrpXMLSerializer::ReadCollectionItem(platform::Component *owner, platform::CollectionItem *item,
                                          const QString &text)
{
    // The owner is set first, so references in the text resolve against it right away.
    m_owner = owner;
    TextToObject(text, item);
    FixupReferences();
}

// --- report collections

namespace {

void writeStandardItem(platform::ValueWriter &w, platform::Persistent &obj, const QString &prefix);

// Writes each stored property in binary value form, without comparing against defaults.
void writeStandardProperty(platform::ValueWriter &w, platform::Persistent &obj, const PropInfo &p,
                           const QString &prefix)
{
    const QString name = prefix + p.name;
    switch (p.kind) {
    case PropKind::Integer:
    case PropKind::Int64:
        w.writePropName(name);
        w.writeInteger(p.getOrd(obj));
        return;
    case PropKind::Enumeration:
        w.writePropName(name);
        w.writeIdent(p.enumInfo->nameOf(p.getOrd(obj)));
        return;
    case PropKind::Set: {
        QStringList names;
        const qint64 mask = p.getOrd(obj);
        // Bit i maps to names[i]. For example, mask 5 with names a, b, c writes [a, c].
        for (int i = 0; i < p.enumInfo->names.size(); ++i) {
            if (mask & (qint64(1) << i))
                names << p.enumInfo->names[i];
        }
        w.writePropName(name);
        w.writeSet(names);
        return;
    }
    case PropKind::Float:
        w.writePropName(name);
        w.writeFloat(p.getFloat(obj));
        return;
    case PropKind::String:
        w.writePropName(name);
        w.writeUtf8String(p.getString(obj));
        return;
    case PropKind::Variant:
        w.writePropName(name);
        w.writeUtf8String(p.getVariant(obj).isNull() ? QString() : p.getVariant(obj).toString());
        return;
    case PropKind::Reference:
        // References are written as the bare component name, and null ones are left out.
        if (auto *c = dynamic_cast<platform::Component *>(p.getObject(obj))) {
            w.writePropName(name);
            w.writeIdent(c->name());
        }
        return;
    case PropKind::Object:
        if (platform::Persistent *sub = p.getObject(obj)) {
            if (auto *list = dynamic_cast<platform::StringList *>(sub)) {
                // A string list becomes "<name>.Strings" followed by a list of its lines, which
                // readStandardProperty recognises.
                w.writePropName(name + QStringLiteral(".Strings"));
                w.writeListBegin();
                for (int i = 0; i < list->count(); ++i)
                    w.writeUtf8String(list->at(i));
                w.writeListEnd();
            } else if (!dynamic_cast<TWideStrings *>(sub)) {
                writeStandardItem(w, *sub, name + u'.');
            }
        }
        return;
    case PropKind::Method:
        return;
    }
}

void writeStandardItem(platform::ValueWriter &w, platform::Persistent &obj, const QString &prefix)
{
    for (const PropInfo &p : platform::propertiesOf(obj)) {
        if (p.isStored(obj))
            writeStandardProperty(w, obj, p, prefix);
    }
}

// Older definitions stored characters above 127 as 1 followed by c - 128.
QString decodeHighChars(const QString &text)
{
    if (!text.contains(QChar(1)))
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone 1 at the end is kept as it is. For example, 1 followed by 'A' (65) gives
        // character 193.
        if (text[i] == QChar(1) && i + 1 < text.size()) {
            out += QChar(text[i + 1].unicode() + 128);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Only 8-bit strings carry that old form; UTF-8 and wide strings, as they
// are written now, hold character 1 as itself.
QString readStoredString(platform::ValueReader &r)
{
    // The value type is taken before reading, because reading consumes it.
    const platform::ValueType t = r.nextValue();
    const QString s = r.readString();
    return t == platform::ValueType::String || t == platform::ValueType::LString ? decodeHighChars(s) : s;
}

void readStandardProperty(platform::ValueReader &r, platform::Persistent &obj, const QString &name,
                          QList<std::pair<platform::Persistent *, const PropInfo *>> &refs, QStringList &refNames)
{
    QStringList parts = name.split(u'.');
    platform::Persistent *target = walkSubObjects(obj, parts);
    // Handles the "<list>.Strings" form. The lines are consumed even when no such list exists, so
    // the reader stays aligned.
    if (parts.size() == 2 && parts[1] == QStringLiteral("Strings")) {
        const PropInfo *p = platform::findProperty(*target, parts[0]);
        auto *list = p && p->kind == PropKind::Object ? dynamic_cast<platform::StringList *>(p->getObject(*target))
                                                       : nullptr;
        r.readListBegin();
        if (list)
            list->clear();
        while (!r.endOfList()) {
            const QString line = readStoredString(r);
            if (list)
                list->add(line);
        }
        r.readListEnd();
        return;
    }
    const PropInfo *p = platform::findProperty(*target, parts.join(u'.'));
    const platform::ValueType t = r.nextValue();
    // An unknown or read-only property still has its value skipped, to keep the stream aligned.
    if (!p || !p->hasSetter()) {
        r.skipValue();
        return;
    }
    switch (t) {
    case platform::ValueType::Ident:
    case platform::ValueType::False:
    case platform::ValueType::True:
    case platform::ValueType::Nil: {
        // Identifiers are consumed for every kind. References are queued by name for later
        // resolution, enumerations are set by value, and other kinds ignore them.
        const QString ident = r.readIdent();
        if (p->kind == PropKind::Reference) {
            refs.append({target, p});
            refNames.append(ident);
        } else if (p->kind == PropKind::Enumeration) {
            const int v = p->enumInfo->valueOf(ident);
            if (v < 0)
                throw platform::ConversionError(QStringLiteral("Invalid property value: %1").arg(ident));
            p->setOrd(*target, v);
        }
        return;
    }
    case platform::ValueType::Set: {
        qint64 mask = 0;
        for (const QString &n : r.readSet()) {
            // Names not found in the enumeration are ignored, and each known name sets the bit of
            // its value.
            const int v = p->enumInfo ? p->enumInfo->valueOf(n) : -1;
            if (v >= 0)
                mask |= qint64(1) << v;
        }
        if (p->isOrdinal())
            p->setOrd(*target, mask);
        return;
    }
    case platform::ValueType::String:
    case platform::ValueType::LString:
    case platform::ValueType::WString:
    case platform::ValueType::Utf8String: {
        const QString s = readStoredString(r);
        if (p->kind == PropKind::String)
            p->setString(*target, s);
        else if (p->kind == PropKind::Variant)
            p->setVariant(*target, platform::Variant(s));
        return;
    }
    case platform::ValueType::Extended:
    case platform::ValueType::Double:
    case platform::ValueType::Single:
    case platform::ValueType::Currency:
    case platform::ValueType::Date: {
        const double d = r.readFloat();
        if (p->kind == PropKind::Float)
            p->setFloat(*target, boundedFloat(d));
        else if (p->kind == PropKind::Variant)
            p->setVariant(*target, platform::Variant(d));
        return;
    }
    case platform::ValueType::Int8:
    case platform::ValueType::Int16:
    case platform::ValueType::Int32:
    case platform::ValueType::Int64: {
        const qint64 v = r.readInteger();
        if (p->isOrdinal())
            p->setOrd(*target, boundedOrd(*target, *p, v));
        else if (p->kind == PropKind::Float)
            p->setFloat(*target, boundedFloat(double(v)));
        else if (p->kind == PropKind::Variant)
            p->setVariant(*target, platform::Variant(v));
        return;
    }
    default:
        r.skipValue();
    }
}

void readStandardCollection(platform::Collection &collection, platform::ValueReader &r, TrpReport *report)
{
    r.readValueType(); // the collection tag
    collection.clear();
    QList<std::pair<platform::Persistent *, const PropInfo *>> refs;
    QStringList refNames;
    while (!r.endOfList()) {
        const platform::ValueType t = r.nextValue();
        // An optional integer before each item is read and discarded.
        if (t == platform::ValueType::Int8 || t == platform::ValueType::Int16 || t == platform::ValueType::Int32)
            r.readInteger();
        r.readListBegin();
        platform::CollectionItem *item = collection.add();
        while (!r.endOfList())
            readStandardProperty(r, *item, r.readPropName(), refs, refNames);
        r.readListEnd();
    }
    r.readListEnd();
    // References are resolved after all items are read: first through the report's FindObject,
    // then by path. Missing or unsuitable targets leave the property unset.
    for (int i = 0; i < refs.size(); ++i) {
        platform::Component *target = report ? report->FindObject(refNames[i]) : nullptr;
        if (!target)
            target = FindComponentByPath(report, refNames[i]);
        if (target && (!refs[i].second->valueClass || target->inheritsFrom(*refs[i].second->valueClass)))
            refs[i].second->setObject(*refs[i].first, target);
    }
}

} // namespace

void WriteReportCollection(platform::Collection &collection, platform::ValueWriter &writer, TrpReport *report)
{
    // While the report is writing, each item goes out as its attribute text, encoded as a UTF-8
    // long string, inside its own list.
    if (report && report->IsWriting()) {
        TrpXMLSerializer serializer(nullptr);
        serializer.SetOwner(report);
        writer.writeListBegin();
        for (int i = 0; i < collection.count(); ++i) {
            writer.writeListBegin();
            // No reference is passed, so each item writes the values that differ from the
            // defaults.
            writer.writeLongString8(serializer.ObjectToText(collection.item(i)).toUtf8());
            writer.writeListEnd();
        }
        writer.writeListEnd();
        return;
    }
    // Otherwise the collection tag comes first, then one list of binary values per item, closed by
    // a list end, as readStandardCollection expects.
    writer.writeValueType(platform::ValueType::Collection);
    for (int i = 0; i < collection.count(); ++i) {
        writer.writeListBegin();
        writeStandardItem(writer, *collection.item(i), QString());
        writer.writeListEnd();
    }
    writer.writeListEnd();
}

void ReadReportCollection(platform::Collection &collection, platform::ValueReader &reader, TrpReport *report)
{
    // The next value type decides which of the two forms is read.
    if (reader.nextValue() == platform::ValueType::Collection) {
        readStandardCollection(collection, reader, report);
        return;
    }
    collection.clear();
    reader.readListBegin();
    while (!reader.endOfList()) {
        reader.readListBegin();
        QString text;
        // Multiple strings in an item are joined. 8-bit ones go through decodeText and the others
        // are read directly.
        while (!reader.endOfList()) {
            const platform::ValueType t = reader.nextValue();
            if (t == platform::ValueType::String || t == platform::ValueType::LString)
                text += platform::decodeText(reader.readString8Bytes());
            else
                text += reader.readString();
        }
        reader.readListEnd();
        platform::CollectionItem *item = collection.add();
        // The report's active serializer takes the text, so its references and errors join that
        // run. Otherwise a local serializer resolves references at once and copies its errors into
        // the report.
        if (report && report->ActiveSerializer()) {
            report->ActiveSerializer()->TextToObject(text, item);
        } else {
            TrpXMLSerializer serializer(nullptr);
            serializer.ReadCollectionItem(report, item, text);
            for (int i = 0; report && i < serializer.ErrorTexts().count(); ++i)
                report->ErrorList().add(serializer.ErrorTexts()[i]);
        }
    }
    reader.readListEnd();
}

} // namespace bralvo::report
