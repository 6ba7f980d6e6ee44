// The cursor and field reads of the database-bound report dataset.
#include "platform/stream.h"
#include "report/data/trpdbdataset.h"
#include "report/model/reporterror.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"
#include "report/model/twidestrings.h"

namespace bralvo::report {

using platform::Variant;

// Runs the dataset from the start of a walk: with rbCurrent it goes to the saved bookmark, but
// only when one is stored and the dataset still accepts it; otherwise it goes to the first record.
void TrpDBDataset::First()
{
    Open();
    if (!m_effective)
        return;
    if (RangeBegin() == rbCurrent && m_bookmark && m_effective->BookmarkValid(m_bookmark))
        m_effective->GotoBookmark(m_bookmark);
    else
        m_effective->First();
    // Clears the end flag that Next sets at the saved record, so a walk that ended with reCurrent
    // does not make the next walk end at once.
    m_rangeEnded = false;
    TrpCustomDBDataSet::First();
}

// With reCurrent the walk ends once the saved record has been shown:
// from the first record the dataset moves on until it reaches it.
void TrpDBDataset::Next()
{
    Open();
    // Reset on each step, so only the step that finds the saved record ends the walk; that step
    // neither moves the dataset nor calls the base Next.
    m_rangeEnded = false;
    if (!m_effective)
        return;
    if (RangeEnd() == reCurrent && m_effective->GetBookmark() == m_bookmark) {
        m_rangeEnded = true;
        return;
    }
    m_effective->Next();
    TrpCustomDBDataSet::Next();
}

void TrpDBDataset::Prior()
{
    // Steps the dataset back when there is one, and calls the base Prior either way.
    Open();
    if (m_effective)
        m_effective->Prior();
    TrpCustomDBDataSet::Prior();
}

bool TrpDBDataset::Eof()
{
    Open();
    // The base's own answer counts for reCount and OnCheckEOF; on its own
    // it would end every other walk at once.
    bool eof = false;
    if (RangeEnd() == reCount)
        eof = TrpCustomDBDataSet::Eof();
    else if (OnCheckEOF)
        OnCheckEOF(this, eof);
    // Ends the walk when any of these holds: the base or OnCheckEOF answer, no dataset, an
    // inactive dataset, the dataset's own end, or the reCurrent flag set by Next.
    return eof || !m_effective || !m_effective->Active() || m_effective->Eof() || m_rangeEnded;
}

int TrpDBDataset::RecordCount()
{
    // Gives 0 with no dataset or an inactive one, and never calls Open.
    return m_effective && m_effective->Active() ? m_effective->RecordCount() : 0;
}

QString TrpDBDataset::quotedName(const QString &fieldName) const
{
    // For example, UserName "Orders" and field "Total" give Orders."Total".
    return UserName() + QStringLiteral(".\"") + fieldName + u'"';
}

void TrpDBDataset::addNotFound(const QString &fieldName)
{
    // An entry is added only when the dataset belongs to a report, prefixed with the report's
    // current object name when that name is not empty.
    const QString text = GetResources().Get(QStringLiteral("dbFldNotFound")) + u' ' + quotedName(fieldName);
    if (TrpReport *report = Report()) {
        const QString who = report->CurrentObjectName();
        report->ErrorList().add(who.isEmpty() ? text : who + QStringLiteral(": ") + text);
    }
}

// The lookup ignores case and switches the list itself to case-insensitive. listed tells a name
// absent from the list apart from a listed name with no field object, which returns nullptr.
data::TField *TrpDBDataset::listedField(const QString &fieldName, bool &listed)
{
    platform::StringList &list = FieldList();
    list.setCaseSensitive(false);
    const int i = list.indexOf(fieldName);
    listed = i >= 0;
    return listed ? static_cast<data::TField *>(list.object(i)) : nullptr;
}

QString TrpDBDataset::DisplayText(const QString &fieldName)
{
    Open();
    // An inactive dataset shows the quoted name in place of a value.
    if (!m_effective || !m_effective->Active())
        return quotedName(fieldName);
    // With no field list, the name goes straight to the dataset's FieldByName, with no alias
    // lookup.
    if (FieldList().isEmpty())
        return m_effective->FieldByName(fieldName)->DisplayText();
    bool listed = false;
    data::TField *field = listedField(fieldName, listed);
    if (!listed) {
        addNotFound(fieldName);
        // The error is logged and the same message is shown as the field's text.
        return GetResources().Get(QStringLiteral("dbFldNotFound")) + u' ' + quotedName(fieldName);
    }
    // An alias of a field the dataset does not have reads as empty.
    return field ? field->DisplayText() : QString();
}

// Unlike DisplayText, there is no fallback for an empty field list: every name is then unlisted
// and reads as null, with an error logged.
Variant TrpDBDataset::Value(const QString &fieldName)
{
    Open();
    bool listed = false;
    data::TField *field = listedField(fieldName, listed);
    if (!listed) {
        addNotFound(fieldName);
        return Variant::null();
    }
    if (!field || field->IsNull())
        return Variant::null();
    // FMTBcd values come back as currency variants, built through AsFloat.
    if (field->DataType() == data::ftFMTBcd)
        return Variant::fromCurrency(field->AsFloat());
    return field->Value();
}

// Never opens the dataset. It uses the live field's width first, then the field definition: string
// kinds give their Size, dates 20, Largeint 15, anything else 10.
int TrpDBDataset::DisplayWidth(const QString &fieldName)
{
    if (!m_effective)
        return 10;
    const QString name = AliasToFieldName(fieldName);
    if (data::TField *field = m_effective->FindField(name))
        return field->DisplayWidth();
    try {
        data::TFieldDefs *defs = m_effective->FieldDefs();
        if (!defs->Updated())
            defs->Update();
        const int i = defs->IndexOf(name);
        if (i < 0)
            return 10;
        const data::TFieldDef *def = defs->Items(i);
        if (def->DataType == data::ftString || def->DataType == data::ftWideString)
            return def->Size;
        if (data::isDateType(def->DataType))
            return 20;
        return def->DataType == data::ftLargeint ? 15 : 10;
    } catch (const bralvo::Error &) {
        // If updating or reading the definitions throws, the default width of 10 is used.
        return 10;
    }
}

// Text columns are text whatever their kind (memos included).
TrpFieldType TrpDBDataset::FieldType(const QString &fieldName)
{
    // Works in the same order as DisplayWidth: the live field first, then its definition.
    data::TField *field = m_effective ? m_effective->FindField(AliasToFieldName(fieldName)) : nullptr;
    if (!field && m_effective) {
        try {
            data::TFieldDefs *defs = m_effective->FieldDefs();
            if (!defs->Updated())
                defs->Update();
            const int i = defs->IndexOf(AliasToFieldName(fieldName));
            if (i >= 0)
                return data::isTextType(defs->Items(i)->DataType) ? fftString
                       : defs->Items(i)->DataType == data::ftBoolean ? fftBoolean : fftNumeric;
        } catch (const bralvo::Error &) {
        }
        // A name that is not defined, or definitions that fail to update, count as numeric.
        return fftNumeric;
    }
    if (!field)
        return fftNumeric;
    if (data::isTextType(field->DataType()))
        return fftString;
    return field->DataType() == data::ftBoolean ? fftBoolean : fftNumeric;
}

namespace {

// Blobs and memos, and binary columns: drivers of typeless databases
// (SQLite through ODBC) report a BLOB column as plain binary data.
bool holdsLargeData(const data::TField &field)
{
    return field.IsBlob() || field.DataType() == data::ftBytes || field.DataType() == data::ftVarBytes;
}

} // namespace

bool TrpDBDataset::IsBlobField(const QString &fieldName)
{
    // An unlisted name, or a listed one with no field, gives false and logs no error.
    Open();
    bool listed = false;
    data::TField *field = listedField(fieldName, listed);
    return field && holdsLargeData(*field);
}

namespace {

// The blob field of that name; a missing name raises the list's index error.
data::TField *blobField(platform::StringList &list, const QString &fieldName)
{
    list.setCaseSensitive(false);
    const int i = list.indexOf(fieldName);
    auto *field = static_cast<data::TField *>(list.object(i));
    // A field that is not large data gives nullptr, and both CopyBlobTo overloads then do nothing.
    return field && holdsLargeData(*field) ? field : nullptr;
}

} // namespace

void TrpDBDataset::CopyBlobTo(const QString &fieldName, platform::Persistent *target)
{
    Open();
    data::TField *field = blobField(FieldList(), fieldName);
    if (!field)
        return;
    // Only TWideStrings targets are filled. Text kinds are copied through AsString and other kinds
    // are decoded from their bytes as UTF-8.
    if (auto *lines = dynamic_cast<TWideStrings *>(target))
        lines->SetText(data::isTextType(field->DataType()) ? field->AsString() : QString::fromUtf8(field->AsBytes()));
}

void TrpDBDataset::CopyBlobTo(const QString &fieldName, platform::Stream &target)
{
    Open();
    if (data::TField *field = blobField(FieldList(), fieldName)) {
        field->SaveToStream(target);
        // Moves the stream back to position 0 so the caller reads from its start.
        target.seek(0);
    }
}

void TrpDBDataset::GetFieldList(platform::StringList &list)
{
    // When aliases exist they alone make up the list. An alias line "CustNo=Customer" adds
    // "Customer", a line without '=' adds the whole line, and one whose field part starts with '-'
    // is left out.
    list.clear();
    platform::StringList *aliases = FieldAliases();
    if (aliases->count() > 0) {
        for (int i = 0; i < aliases->count(); ++i) {
            const QString &line = aliases->at(i);
            const qsizetype eq = line.indexOf(u'=');
            const QString fieldPart = eq < 0 ? line : line.left(eq);
            if (!fieldPart.startsWith(u'-'))
                list.add(eq < 0 ? line : line.mid(eq + 1));
        }
        return;
    }
    if (!m_effective)
        return;
    try {
        // Errors from reading the dataset's field names are swallowed, and the list keeps whatever
        // it holds.
        m_effective->GetFieldNames(list);
    } catch (const bralvo::Error &) {
    }
}

} // namespace bralvo::report
