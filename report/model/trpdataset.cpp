// Report datasets: the cursor protocol, the user dataset, the bases of
// database components, and the global and per-report dataset lists.
#include "report/model/trpdataset.h"

#include "platform/collation.h"
#include "platform/valuecodec.h"
#include "report/model/trputils.h"
#include "report/model/reporterror.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"

namespace bralvo::report {

// Names are listed in ordinal order, so index 0 is rbFirst and index 1 is rbCurrent, matching the
// TrpRangeBegin values that the RangeBegin property stores.
const platform::EnumInfo &rangeBeginEnum()
{
    static const platform::EnumInfo info{QStringLiteral("TrpRangeBegin"), {"rbFirst", "rbCurrent"}};
    return info;
}

const platform::EnumInfo &fieldTypeEnum()
{
    static const platform::EnumInfo info{QStringLiteral("TrpFieldType"), {"fftNumeric", "fftString", "fftBoolean"}};
    return info;
}

// Names are in ordinal order (reLast 0, reCurrent 1, reCount 2), matching TrpRangeEnd as the
// RangeEnd property reads and writes it.
const platform::EnumInfo &rangeEndEnum()
{
    static const platform::EnumInfo info{QStringLiteral("TrpRangeEnd"), {"reLast", "reCurrent", "reCount"}};
    return info;
}

// A plain case-insensitive comparison is tried first; only when it fails does the locale collation
// decide, so names that differ only in ways the collation treats as equal still match.
bool SameNameText(const QString &a, const QString &b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    return platform::collate(a, b, Qt::CaseInsensitive) == 0;
}

// --- TrpDialogComponent

const platform::ClassInfo &TrpDialogComponent::staticClass()
{
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpDialogComponent", &TrpReportComponent::staticClass(), nullptr, [](platform::PropertyTable &) {});
    return info;
}

TrpDialogComponent::TrpDialogComponent(platform::Component *owner) : TrpReportComponent(owner)
{
    // Only the KeepInPreview bit is cleared and other style bits stay as they are; with the
    // default style of KeepInPreview alone this leaves 0.
    SetComponentStyle(ComponentStyle() & ~KeepInPreview);
    SetWidth(28);
    SetHeight(28);
}

void TrpDialogComponent::defineProperties(platform::PropertyFiler &filer)
{
    TrpReportComponent::defineProperties(filer);
    // Outside a report only the inherited properties are filed, so pLeft and pTop are neither
    // written nor read there.
    if (!Report())
        return;
    // Left and Top are stored as integers, so a fractional pixel position does not survive a save
    // and load.
    filer.defineProperty(
        QStringLiteral("pLeft"), [this](platform::ValueReader &r) { SetLeft(double(r.readInteger())); },
        [this](platform::ValueWriter &w) { w.writeInteger(roundHalfEven(Left())); }, true);
    filer.defineProperty(
        QStringLiteral("pTop"), [this](platform::ValueReader &r) { SetTop(double(r.readInteger())); },
        [this](platform::ValueWriter &w) { w.writeInteger(roundHalfEven(Top())); }, true);
}

// --- TrpDataSet

const platform::ClassInfo &TrpDataSet::staticClass()
{
    using T = TrpDataSet;
    // The defaults given here equal the member initializers in the header. OnOpen and OnClose are
    // registered only by TrpCustomDBDataSet, not here.
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpDataSet", &TrpDialogComponent::staticClass(), nullptr, [](platform::PropertyTable &t) {
            platform::PropertyBuilder<T> b(t);
            b.boolean("Enabled", &T::Enabled, &T::SetEnabled, true);
            b.enumeration("RangeBegin", rangeBeginEnum(), &T::RangeBegin, &T::SetRangeBegin, rbFirst);
            b.enumeration("RangeEnd", rangeEndEnum(), &T::RangeEnd, &T::SetRangeEnd, reLast);
            b.integer("RangeEndCount", &T::RangeEndCount, &T::SetRangeEndCount, 0);
            b.string("UserName", &T::UserName, &T::SetUserName);
            b.method("OnCheckEOF");
            b.method("OnFirst");
            b.method("OnNext");
            b.method("OnPrior");
        });
    return info;
}

TrpGlobalDataSetList &TrpGlobalDataSetList::instance()
{
    // A function-local static is built on first use; its initialization is thread-safe in C++11
    // and later.
    static TrpGlobalDataSetList list;
    return list;
}

TrpDataSet::TrpDataSet(platform::Component *owner) : TrpDialogComponent(owner)
{
    TrpGlobalDataSetList &list = TrpGlobalDataSetList::instance();
    // Every constructor appends under the lock, so the list keeps creation order even with several
    // threads.
    QMutexLocker lock(&list.m_lock);
    list.m_list.append(this);
}

TrpDataSet::~TrpDataSet()
{
    TrpGlobalDataSetList &list = TrpGlobalDataSetList::instance();
    QMutexLocker lock(&list.m_lock);
    // removeAll drops every entry for this pointer, so no dangling dataset stays behind for
    // FindGlobalDataSet to return.
    list.m_list.removeAll(this);
}

void TrpDataSet::SetUserName(const QString &value)
{
    // Only the trimmed copy is tested: "  " throws, while " Orders " is accepted and stored with
    // its blanks.
    if (value.trimmed().isEmpty())
        throw ReportError(GetResources().Get(QStringLiteral("prInvProp")));
    m_userName = value;
}

void TrpDataSet::setName(const QString &name)
{
    // The old name has to be read before the base call replaces it. Example: name and UserName
    // "DataSet1", setName("Orders") gives UserName "Orders"; a UserName of "Customers" would stay.
    const QString old = this->name();
    // A refused name (duplicate, invalid) must not move UserName.
    TrpDialogComponent::setName(name);
    // The empty-name guard also keeps SetUserName from being called with a blank value, which
    // would throw.
    if (!name.isEmpty() && (m_userName.isEmpty() || m_userName == old))
        SetUserName(name);
}

QString TrpDataSet::DisplayText(const QString &)
{
    return QString();
}

int TrpDataSet::DisplayWidth(const QString &)
{
    return 10;
}

TrpFieldType TrpDataSet::FieldType(const QString &)
{
    return fftNumeric;
}

platform::Variant TrpDataSet::Value(const QString &)
{
    return platform::Variant::null();
}

void TrpDataSet::Open()
{
    if (OnOpen)
        OnOpen(this);
}

void TrpDataSet::Close()
{
    if (OnClose)
        OnClose(this);
}

void TrpDataSet::First()
{
    // Clearing the past-end mark lets a walk restart after a reCount walk has ended.
    m_recNo = 0;
    m_pastEnd = false;
    if (OnFirst)
        OnFirst(this);
}

void TrpDataSet::Next()
{
    m_pastEnd = false;
    ++m_recNo;
    // Only reCount bounds the step; with other RangeEnd values RecNo just grows and OnNext fires.
    // Example N = 3: Next takes RecNo from 2 to 3, which is reset to 2 with past-end set, so Eof
    // is true.
    if (m_rangeEnd == reCount && m_recNo >= m_rangeEndCount) {
        m_recNo = m_rangeEndCount - 1;
        m_pastEnd = true;
        return;
    }
    if (OnNext)
        OnNext(this);
}

void TrpDataSet::Prior()
{
    // The past-end mark is left as it is, so after a reCount walk has ended Eof stays true until
    // First or Next clears it.
    --m_recNo;
    if (OnPrior)
        OnPrior(this);
}

bool TrpDataSet::Eof()
{
    bool eof = true;
    if (m_rangeEnd == reCount)
        eof = m_recNo >= m_rangeEndCount || m_pastEnd;
    else
        eof = !OnCheckEOF; // only the handler can bound such a walk
    // The handler gets the computed answer by reference and may replace it. With reLast it starts
    // at false and the handler sets true when its rows run out.
    if (OnCheckEOF)
        OnCheckEOF(this, eof);
    return eof;
}

int TrpDataSet::RecordCount()
{
    // 0 stands for every other combination, for example rbCurrent with reCount, or any reLast
    // range.
    return m_rangeBegin == rbFirst && m_rangeEnd == reCount ? m_rangeEndCount : 0;
}

void TrpDataSet::GetFieldList(platform::StringList &list)
{
    // The base knows no fields, so whatever the caller's list held is dropped.
    list.clear();
}

bool TrpDataSet::HasField(const QString &fieldName)
{
    platform::StringList list;
    // Case-insensitivity is set before the virtual GetFieldList fills the list, so indexOf ignores
    // case for any descendant's fields.
    list.setCaseSensitive(false);
    GetFieldList(list);
    return list.indexOf(fieldName) >= 0;
}

// --- TrpUserDataSet

const platform::ClassInfo &TrpUserDataSet::staticClass()
{
    using T = TrpUserDataSet;
    // Unlike TrpDataSet and TrpCustomDBDataSet, this class info carries a factory, so instances
    // can be created by class name.
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpUserDataSet", &TrpDataSet::staticClass(), [](platform::Component *o) { return new T(o); },
        [](platform::PropertyTable &t) {
            platform::PropertyBuilder<T> b(t);
            b.object<platform::StringList>("Fields", &T::Fields, &T::SetFields);
            b.method("OnGetValue");
        });
    return info;
}

// Fields is allocated here and never replaced, so Fields() is non-null for the object's whole
// life.
TrpUserDataSet::TrpUserDataSet(platform::Component *owner)
    : TrpDataSet(owner), m_fields(std::make_unique<platform::StringList>())
{
}

TrpUserDataSet::~TrpUserDataSet() = default;

void TrpUserDataSet::SetFields(const platform::StringList *v)
{
    // A null source is ignored, and assigning the list to itself is skipped.
    if (v && v != m_fields.get())
        m_fields->assign(*v);
}

platform::Variant TrpUserDataSet::Value(const QString &fieldName)
{
    platform::Variant value = platform::Variant::null();
    // The handler fills the value by reference; without a handler the value stays Null.
    if (OnGetValue)
        OnGetValue(fieldName, value);
    return value;
}

QString TrpUserDataSet::DisplayText(const QString &fieldName)
{
    if (!OnGetValue)
        return QString();
    platform::Variant value = platform::Variant::null();
    // The handler runs again for each call and is not cached, so DisplayText always reflects the
    // handler's current answer.
    OnGetValue(fieldName, value);
    return value.toString();
}

void TrpUserDataSet::GetFieldList(platform::StringList &list)
{
    // The Fields lines replace whatever List held.
    list.assign(*m_fields);
}

// --- TrpCustomDBDataSet

const platform::ClassInfo &TrpCustomDBDataSet::staticClass()
{
    using T = TrpCustomDBDataSet;
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpCustomDBDataSet", &TrpDataSet::staticClass(), nullptr, [](platform::PropertyTable &t) {
            platform::PropertyBuilder<T> b(t);
            b.boolean("CloseDataSource", &T::CloseDataSource, &T::SetCloseDataSource, false);
            b.object<platform::StringList>("FieldAliases", &T::FieldAliases, &T::SetFieldAliases);
            b.boolean("OpenDataSource", &T::OpenDataSource, &T::SetOpenDataSource, true);
            b.method("OnClose");
            b.method("OnOpen");
        });
    return info;
}

TrpCustomDBDataSet::TrpCustomDBDataSet(platform::Component *owner)
    : TrpDataSet(owner), m_fieldAliases(std::make_unique<platform::StringList>())
{
    // The list is kept sorted and a duplicate add is dropped, so adding "ID" twice leaves one
    // entry.
    m_fieldList.setSorted(true);
    m_fieldList.setDuplicates(platform::StringList::Duplicates::Ignore);
}

TrpCustomDBDataSet::~TrpCustomDBDataSet() = default;

void TrpCustomDBDataSet::SetFieldAliases(const platform::StringList *v)
{
    if (v && v != m_fieldAliases.get())
        m_fieldAliases->assign(*v);
}

int TrpCustomDBDataSet::FieldsCount()
{
    platform::StringList list;
    // This counts through the virtual GetFieldList; with the base version, which clears the list,
    // the count is 0.
    GetFieldList(list);
    return list.count();
}

QString TrpCustomDBDataSet::AliasToFieldName(const QString &alias) const
{
    for (int i = 0; i < m_fieldAliases->count(); ++i) {
        const QString &line = m_fieldAliases->at(i);
        // Only the first '=' splits a line, and lines without one are skipped. Example:
        // "CUST_NAME=Customer" with alias "customer" gives "CUST_NAME".
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && SameNameText(line.mid(eq + 1), alias))
            return line.left(eq);
    }
    return alias;
}

QString TrpCustomDBDataSet::FieldNameToAlias(const QString &fieldName) const
{
    for (int i = 0; i < m_fieldAliases->count(); ++i) {
        const QString &line = m_fieldAliases->at(i);
        const qsizetype eq = line.indexOf(u'=');
        // This mirrors AliasToFieldName, matching the part before the first '=';
        // "CUST_NAME=Customer" with "cust_name" gives "Customer".
        if (eq >= 0 && SameNameText(line.left(eq), fieldName))
            return line.mid(eq + 1);
    }
    return fieldName;
}

// --- TrpCustomDatabase

const platform::ClassInfo &TrpCustomDatabase::staticClass()
{
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpCustomDatabase", &TrpDialogComponent::staticClass(), nullptr, [](platform::PropertyTable &) {});
    return info;
}

void TrpCustomDatabase::DoBeforeConnect(bool &connected)
{
    // Report() walks up the tree here. The handler gets the connected flag by reference and may
    // change it before the caller connects.
    TrpReport *report = Report();
    if (report && report->OnBeforeConnect)
        report->OnBeforeConnect(this, connected);
}

// --- global list

QList<TrpDataSet *> globalDataSets()
{
    TrpGlobalDataSetList &list = TrpGlobalDataSetList::instance();
    // The copy is made under the lock, so callers can iterate it without holding the lock while
    // datasets are created or destroyed elsewhere.
    list.Lock();
    const QList<TrpDataSet *> copy = list.List();
    list.Unlock();
    return copy;
}

TrpDataSet *FindGlobalDataSet(TrpDataSet *current, const QString &name, const platform::Component *owner)
{
    if (name.isEmpty())
        return nullptr;
    if (!owner)
        return current;
    // An owner that is not a report turns off the per-report filter, so datasets of every report
    // can match.
    const auto *ownerReport = dynamic_cast<const TrpReport *>(owner);
    TrpGlobalDataSetList &list = TrpGlobalDataSetList::instance();
    list.Lock();
    // Starting from current means a name no dataset has keeps the existing link.
    TrpDataSet *found = current;
    for (TrpDataSet *ds : list.List()) {
        if (!SameNameText(ds->UserName(), name))
            continue;
        // A dataset a report owns is invisible to other reports.
        const auto *dsReport = dynamic_cast<const TrpReport *>(ds->owner());
        // A dataset owned by something other than a report passes this test for every report.
        if (ownerReport && dsReport && dsReport != ownerReport)
            continue;
        found = ds;
        break;
    }
    list.Unlock();
    return found;
}

// --- TrpDataSetItem

const platform::ClassInfo &TrpDataSetItem::staticClass()
{
    using T = TrpDataSetItem;
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpDataSetItem", &platform::CollectionItem::staticClass(), [](platform::Component *) { return new T; },
        [](platform::PropertyTable &t) {
            platform::PropertyBuilder<T> b(t);
            b.reference<TrpDataSet>("DataSet", &T::DataSet, &T::SetDataSet);
            b.string("DataSetName", &T::DataSetName, &T::SetDataSetName);
        });
    return info;
}

void TrpDataSetItem::SetDataSet(TrpDataSet *ds)
{
    // The report hears of the dataset's end wherever the dataset lives.
    auto *sets = dynamic_cast<TrpReportDataSets *>(collection());
    if (ds && sets && sets->Report())
        sets->Report()->freeNotification(ds);
    m_dataSet = ds;
    // The name is stored as it is at link time; DataSetName prefers the live UserName while the
    // link exists.
    m_dataSetName = ds ? ds->UserName() : QString();
}

QString TrpDataSetItem::DataSetName() const
{
    return m_dataSet ? m_dataSet->UserName() : m_dataSetName;
}

void TrpDataSetItem::SetDataSetName(const QString &name)
{
    m_dataSetName = name;
    auto *sets = dynamic_cast<TrpReportDataSets *>(collection());
    // The current link is passed in, so an unknown name keeps it, and an empty name clears it.
    // Outside a TrpReportDataSets there is no owner, so the link is left as it was.
    m_dataSet = FindGlobalDataSet(m_dataSet, name, sets ? sets->Report() : nullptr);
    if (m_dataSet && sets && sets->Report())
        sets->Report()->freeNotification(m_dataSet);
}

void TrpDataSetItem::assign(const platform::Persistent &source)
{
    const auto *s = dynamic_cast<const TrpDataSetItem *>(&source);
    if (!s) {
        platform::Persistent::assign(source);
        return;
    }
    // The link and the name are copied as they are, without the lookup that SetDataSetName does.
    m_dataSet = s->m_dataSet;
    m_dataSetName = s->m_dataSetName;
}

// --- TrpReportDataSets

const platform::ClassInfo &TrpReportDataSets::staticClass()
{
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpReportDataSets", &platform::Collection::staticClass(), nullptr, [](platform::PropertyTable &) {});
    return info;
}

// The item factory makes every add() return a TrpDataSetItem, which is what the static_casts in
// Add and Items rely on.
TrpReportDataSets::TrpReportDataSets(TrpReport *report)
    : platform::Collection([](platform::Collection *c) { return new TrpDataSetItem(c); }), m_report(report)
{
}

TrpDataSetItem *TrpReportDataSets::Add(TrpDataSet *ds)
{
    auto *item = static_cast<TrpDataSetItem *>(add());
    // The item must already be in this collection, because SetDataSet looks up collection() to
    // find the report to notify.
    item->SetDataSet(ds);
    return item;
}

TrpDataSetItem *TrpReportDataSets::Find(const TrpDataSet *ds) const
{
    for (int i = 0; i < count(); ++i) {
        // A null ds matches the first item that has no dataset.
        if (Items(i)->DataSet() == ds)
            return Items(i);
    }
    return nullptr;
}

TrpDataSetItem *TrpReportDataSets::FindByName(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        // Items whose name never resolved to a dataset are skipped, even when their stored name
        // matches.
        if (Items(i)->DataSet() && SameNameText(Items(i)->DataSet()->UserName(), name))
            return Items(i);
    }
    return nullptr;
}

void TrpReportDataSets::Initialize()
{
    for (int i = 0; i < count(); ++i) {
        if (TrpDataSet *ds = Items(i)->DataSet()) {
            // The report is set before Initialize, so the dataset's Report() already answers with
            // the using report during its own start-up.
            ds->SetReport(m_report);
            ds->Initialize();
        }
    }
}

void TrpReportDataSets::Finalize()
{
    // The report link set by Initialize is left in place.
    for (int i = 0; i < count(); ++i) {
        if (TrpDataSet *ds = Items(i)->DataSet())
            ds->Finalize();
    }
}

void SetLinkedDataSet(platform::Component &owner, TrpDataSet *&link, QString &name, TrpDataSet *v)
{
    // A repeated set returns early, so the same dataset is never watched twice.
    if (link == v)
        return;
    // The old dataset stops watching the owner before the link moves, so its removal no longer
    // reaches an owner that has let it go.
    if (link)
        link->removeFreeNotification(&owner);
    link = v;
    if (link)
        link->freeNotification(&owner);
    name = v ? v->UserName() : QString();
}

void SetLinkedDataSetName(platform::Component &owner, TrpDataSet *&link, QString &name,
                          const QString &v, const platform::Component *report)
{
    // The typed name is stored first. When the lookup returns the existing link, for example for a
    // name no dataset has, the link stays and only the typed name changes.
    name = v;
    TrpDataSet *found = FindGlobalDataSet(link, v, report);
    if (found == link)
        return;
    SetLinkedDataSet(owner, link, name, found);
    if (!found)
        name = v;
}

} // namespace bralvo::report
