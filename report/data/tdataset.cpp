/*
 * Keeps a read-only dataset over rows fetched by RunCommand or walked through a cursor from
 * OpenCursor, with fields built from the rows' columns. Without a cursor, m_order lists the
 * indices of the rows that passed the filter, in sorted order, and m_pos is a position in that
 * list. With a cursor, the current record is read from row 0 of m_rows. Every move goes through
 * moveTo, which sets the current row and its cells, between BeforeScroll, AfterScroll and a notice
 * to the observers. Every editing call throws.
 */
#include "report/data/tdataset.h"

#include "report/data/dataerror.h"
#include "report/data/tdatasetevents.h"

namespace bralvo::data {

const platform::ClassInfo &TDataSet::staticClass()
{
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TDataSet", &platform::Component::staticClass(), nullptr, [](platform::PropertyTable &) {});
    return info;
}

TDataSet::TDataSet(platform::Component *owner)
    : platform::Component(owner), m_fields(std::make_unique<TFields>()),
      m_fieldDefs(std::make_unique<TFieldDefs>(this))
{
}

TDataSet::~TDataSet()
{
    m_fields->clear();
}

void TDataSet::SetScriptEvent(const QString &eventName, script::TscCustomEvent *adapter)
{
    script::TscEventHost::SetScriptEvent(eventName, adapter);
    const QString name = eventName;
    // OnFilterRecord has its own handler signature, so it is handled apart from the notify events.
    if (name.compare(QLatin1String("OnFilterRecord"), Qt::CaseInsensitive) == 0) {
        // The handler looks the script event up by name each time it fires; a null adapter clears
        // the handler.
        OnFilterRecord = adapter ? FilterRecordEvent([this, name](TDataSet *ds, bool &accept) {
            if (auto *e = ScriptEventAs<TscFilterRecordEvent>(name))
                e->Call(ds, accept);
        }) : nullptr;
        return;
    }
    const QList<QPair<const char *, NotifyEvent TDataSet::*>> events = {
        {"BeforeOpen", &TDataSet::BeforeOpen},     {"AfterOpen", &TDataSet::AfterOpen},
        {"BeforeClose", &TDataSet::BeforeClose},   {"AfterClose", &TDataSet::AfterClose},
        {"BeforeInsert", &TDataSet::BeforeInsert}, {"AfterInsert", &TDataSet::AfterInsert},
        {"BeforeEdit", &TDataSet::BeforeEdit},     {"AfterEdit", &TDataSet::AfterEdit},
        {"BeforePost", &TDataSet::BeforePost},     {"AfterPost", &TDataSet::AfterPost},
        {"BeforeCancel", &TDataSet::BeforeCancel}, {"AfterCancel", &TDataSet::AfterCancel},
        {"BeforeDelete", &TDataSet::BeforeDelete}, {"AfterDelete", &TDataSet::AfterDelete},
        {"BeforeScroll", &TDataSet::BeforeScroll}, {"AfterScroll", &TDataSet::AfterScroll},
        {"OnCalcFields", &TDataSet::OnCalcFields}, {"OnNewRecord", &TDataSet::OnNewRecord}};
    for (const auto &e : events) {
        if (name.compare(QLatin1String(e.first), Qt::CaseInsensitive) != 0)
            continue;
        // Every event whose name matches gets a handler that finds the script event by that name
        // at call time; a null adapter clears the handler.
        this->*(e.second) = adapter ? NotifyEvent([this, name](TDataSet *ds) {
            if (auto *a = ScriptEventAs<TscDatasetNotifyEvent>(name))
                a->Call(ds);
        }) : nullptr;
    }
}

void TDataSet::Open()
{
    if (m_active)
        return;
    CheckCanOpen();
    if (BeforeOpen)
        BeforeOpen(this);
    std::unique_ptr<RowCursor> cursor = OpenCursor();
    // When a cursor is given, it is started instead of fetching every row.
    m_rows = cursor ? startCursor(std::move(cursor)) : RunCommand();
    m_active = true;
    buildFields();
    try {
        // Filtering and sorting need all the rows, so they run only without a cursor.
        if (!m_cursor) {
            applyLocalFilter();
            applySort();
        }
    } catch (...) {
        // A throwing filter handler or sort undoes the open, leaving the dataset closed with no
        // fields, rows or order.
        m_active = false;
        m_fields->clear();
        m_cursor.reset();
        moveTo(-1);
        m_rows.reset();
        m_order.clear();
        throw;
    }
    // With a cursor, the dataset is empty when no first row was fetched; without one, when no row
    // passed the filter.
    const bool empty = m_cursor ? m_rows->rowCount() == 0 : m_order.empty();
    moveTo(empty ? -1 : 0);
    m_bof = true;
    m_eof = empty;
    if (AfterOpen)
        AfterOpen(this);
    notifyObservers(DataChange::Opened);
}

void TDataSet::Close()
{
    if (!m_active)
        return;
    if (BeforeClose)
        BeforeClose(this);
    // State is cleared before AfterClose, so that handler sees a closed dataset.
    m_active = false;
    m_fields->clear();
    m_cursor.reset();
    m_rows.reset();
    m_order.clear();
    moveTo(-1);
    m_eof = m_bof = true;
    if (AfterClose)
        AfterClose(this);
    notifyObservers(DataChange::Closed);
}

void TDataSet::Requery()
{
    Close();
    Open();
}

void TDataSet::reopenIfActive()
{
    if (m_active)
        Requery();
}

void TDataSet::buildFields()
{
    m_fields->clear();
    m_fieldDefs->Clear();
    // Fields are rebuilt in column order, so field c reads column c.
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        const ColumnInfo &info = m_rows->columns().at(c);
        m_fields->add(createField(this, c, info.name, info.type, info.size));
        m_fieldDefs->Add(info.name, info.type, info.size, info.required);
    }
    m_fieldDefs->SetUpdated(true);
}

// OnFilterRecord sees each fetched row as the current record.
void TDataSet::applyLocalFilter()
{
    m_order.clear();
    m_order.reserve(size_t(m_rows->rowCount()));
    // Unless Filtered is on and a handler is set, every row is kept in fetch order.
    const bool useHandler = m_filtered && OnFilterRecord;
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        m_order.push_back(r);
        if (!useHandler)
            continue;
        // The row is pushed first and made current so the handler reads it through the fields; a
        // rejected row is popped again. With rows 0 to 4 and rows 1 and 3 rejected, m_order ends
        // as 0, 2, 4.
        moveTo(int(m_order.size()) - 1);
        bool accept = true;
        OnFilterRecord(this, accept);
        if (!accept)
            m_order.pop_back();
    }
    // No record is current after filtering; the caller positions the dataset.
    moveTo(-1);
}

void TDataSet::moveTo(int position)
{
    m_pos = position;
    if (position < 0)
        m_currentRow = -1;
    else
        m_currentRow = m_cursor ? 0 : m_order[size_t(position)];
    m_currentCells = m_currentRow < 0 ? nullptr : m_rows->row(m_currentRow);
}

void TDataSet::First()
{
    if (!m_active)
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (BeforeScroll)
        BeforeScroll(this);
    if (m_cursor)
        restartCursor();
    else
        moveTo(m_order.empty() ? -1 : 0);
    m_bof = true;
    // On an empty dataset Eof is set at once, together with Bof.
    m_eof = IsEmpty();
    if (AfterScroll)
        AfterScroll(this);
    notifyObservers(DataChange::Scrolled);
}

void TDataSet::Last()
{
    if (!m_active)
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    KeepRows();
    if (BeforeScroll)
        BeforeScroll(this);
    moveTo(int(m_order.size()) - 1);
    m_eof = true;
    m_bof = m_order.empty();
    if (AfterScroll)
        AfterScroll(this);
    notifyObservers(DataChange::Scrolled);
}

int TDataSet::MoveBy(int distance)
{
    if (!m_active)
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Under a cursor, forward moves read on through moveForward, while backward moves call
    // KeepRows and then use m_order.
    if (m_cursor && distance > 0)
        return moveForward(distance);
    if (distance < 0)
        KeepRows();
    // On an empty dataset or a zero distance nothing moves and no scroll event fires.
    if (m_order.empty() || distance == 0)
        return 0;
    if (BeforeScroll)
        BeforeScroll(this);
    const int last = int(m_order.size()) - 1;
    // The target is clamped to the rows. With 5 rows at position 3, MoveBy(4) goes to position 4,
    // returns 1 and sets Eof, because 7 passes the last position 4. MoveBy(-1) at position 0
    // returns 0 and sets Bof.
    const int target = std::clamp(m_pos + distance, 0, last);
    const int moved = target - m_pos;
    m_eof = distance > 0 && m_pos + distance > last;
    m_bof = distance < 0 && m_pos + distance < 0;
    moveTo(target);
    // A move stopped at the edge has already fired BeforeScroll, but AfterScroll and the observers
    // are not told.
    if (moved != 0) {
        if (AfterScroll)
            AfterScroll(this);
        notifyObservers(DataChange::Scrolled);
    }
    return moved;
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

bool TDataSet::FindFirst()
{
    First();
    return !IsEmpty();
}

bool TDataSet::FindLast()
{
    Last();
    return !IsEmpty();
}

bool TDataSet::FindNext()
{
    // True only when the record changed, so it is false at the last record.
    return MoveBy(1) != 0;
}

bool TDataSet::FindPrior()
{
    return MoveBy(-1) != 0;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    if (TField *f = m_fields->FindField(name))
        return f;
    // The dataset's name, when it has one, prefixes the message.
    const QString prefix = this->name().isEmpty() ? QString() : this->name() + QStringLiteral(": ");
    throw DataError(prefix + QStringLiteral("Field '%1' not found").arg(name));
}

void TDataSet::GetFieldNames(platform::StringList &list)
{
    list.clear();
    if (m_active) {
        for (int i = 0; i < m_fields->Count(); ++i)
            list.add(m_fields->Fields(i)->FieldName());
        return;
    }
    // A closed dataset lists its field definitions, updating them first if they are out of date.
    if (!m_fieldDefs->Updated())
        m_fieldDefs->Update();
    for (int i = 0; i < m_fieldDefs->Count(); ++i)
        list.add(m_fieldDefs->Items(i)->Name);
}

TDataSet::TBookmark TDataSet::GetBookmark() const
{
    // A bookmark is the position (with a cursor) or the row index (without) plus one, and 0 means
    // no record: row 4 gives bookmark 5.
    if (m_cursor)
        return m_pos < 0 ? 0 : TBookmark(m_pos) + 1;
    const int row = CurrentRowIndex();
    return row < 0 ? 0 : TBookmark(row) + 1;
}

void TDataSet::GotoBookmark(TBookmark bookmark)
{
    // A record ahead is reached by reading on; one behind needs the rows.
    if (m_cursor && bookmark > 0 && bookmark <= m_reached && bookmark - 1 >= m_pos) {
        if (BeforeScroll)
            BeforeScroll(this);
        // Only a bookmark from 1 to m_reached, at or after the current position, is reached this
        // way.
        skipTo(int(bookmark - 1));
        m_eof = m_bof = false;
        if (AfterScroll)
            AfterScroll(this);
        notifyObservers(DataChange::Scrolled);
        return;
    }
    KeepRows();
    const auto it = std::find(m_order.begin(), m_order.end(), int(bookmark - 1));
    // Bookmark 0, or one whose row was filtered out, throws.
    if (bookmark <= 0 || it == m_order.end())
        throw DataError(QStringLiteral("Record not found"));
    if (BeforeScroll)
        BeforeScroll(this);
    moveTo(int(it - m_order.begin()));
    m_eof = m_bof = false;
    if (AfterScroll)
        AfterScroll(this);
    notifyObservers(DataChange::Scrolled);
}

bool TDataSet::BookmarkValid(TBookmark bookmark)
{
    if (m_cursor && bookmark > 0 && bookmark <= m_reached)
        return true;
    if (bookmark > 0)
        KeepRows(); // a row not reached yet may exist
    return bookmark > 0 && std::find(m_order.begin(), m_order.end(), int(bookmark - 1)) != m_order.end();
}

int TDataSet::CompareBookmarks(TBookmark a, TBookmark b) const
{
    if (a == b)
        return 0;
    // An empty bookmark sorts before any record.
    if (a <= 0 || b <= 0)
        return a <= 0 ? -1 : 1;
    if (m_cursor)
        return a < b ? -1 : 1;
    // Without a cursor the order is the position in m_order, so after a descending sort bookmark 5
    // can come before bookmark 2.
    const auto pa = std::find(m_order.begin(), m_order.end(), int(a - 1));
    const auto pb = std::find(m_order.begin(), m_order.end(), int(b - 1));
    return pa < pb ? -1 : 1;
}

void TDataSet::SetFilter(const QString &text)
{
    if (text == m_filter)
        return;
    m_filter = text;
    // A new filter text reopens the dataset only while Filtered is on.
    if (m_filtered)
        reopenIfActive();
}

void TDataSet::SetFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    reopenIfActive();
}

void TDataSet::SetSort(const QString &text)
{
    m_sort = text;
    if (!m_active)
        return;
    // The current row is remembered by its index and found again in the new order; if it was
    // filtered out, the first record becomes current.
    KeepRows();
    const int row = CurrentRowIndex();
    applyLocalFilter();
    applySort();
    const auto it = std::find(m_order.begin(), m_order.end(), row);
    moveTo(it == m_order.end() ? (m_order.empty() ? -1 : 0) : int(it - m_order.begin()));
    // Observers get Opened, because the whole order may have changed.
    notifyObservers(DataChange::Opened);
}

namespace {
[[noreturn]] void readOnly()
{
    throw DataError(QStringLiteral("dataset is read-only"));
}
} // namespace

void TDataSet::Edit() { readOnly(); }
void TDataSet::Insert() { readOnly(); }
void TDataSet::Append() { readOnly(); }
void TDataSet::Post() { readOnly(); }
void TDataSet::Delete() { readOnly(); }

void TDataSet::EnableControls()
{
    // Only the call that brings the count back to zero sends a Scrolled notice, which stands for
    // the moves made while the controls were disabled.
    if (m_disabled > 0 && --m_disabled == 0 && m_active)
        notifyObservers(DataChange::Scrolled);
}

void TDataSet::addObserver(DataSetObserver *observer)
{
    if (!m_observers.contains(observer))
        m_observers.append(observer);
}

void TDataSet::removeObserver(DataSetObserver *observer)
{
    m_observers.removeAll(observer);
}

void TDataSet::notifyObservers(DataChange change)
{
    // While controls are disabled, only Scrolled notices are held back; Opened and Closed still go
    // out.
    if (m_disabled > 0 && change == DataChange::Scrolled)
        return;
    // A copy is walked and each observer is checked again, so one removed by an earlier observer's
    // callback is not called.
    const QList<DataSetObserver *> observers = m_observers;
    for (DataSetObserver *o : observers)
        if (m_observers.contains(o))
            o->dataSetChanged(this, change);
}

} // namespace bralvo::data
