// The script object: its item list, lookup, running and registration.
#include "script/tscscript.h"
#include "script/shorttexts.h"

#include "platform/component.h"
#include "platform/handleregistry.h"
#include "platform/persistent.h"
#include "script/buildertree.h"
#include "script/programbuilder.h"
#include "script/runtimeerror.h"
#include "script/scriptmessages.h"
#include "script/statements.h"
#include "script/tscclassvariable.h"
#include "script/tscrttimodule.h"
#include "script/typerules.h"

#include <algorithm>
#include <new>

namespace bralvo::script {

namespace {

// A non-null address that is only compared, never read through. Owned variables added by AddRTTI
// carry it as OwnerTag, so Clear keeps them and ClearRTTI frees them.
const void *const rttiTag = reinterpret_cast<const void *>(1);

// "TForm" for forms, "TDataModule" for data modules, empty otherwise.
QString formAncestor(const platform::Component &component)
{
    // Walks from the component's own class up through its parents, and the first match wins. A
    // class derived from TCustomForm also yields "TForm".
    for (const platform::ClassInfo *info = &component.classInfo(); info; info = info->parent) {
        if (info->name == QLatin1String("TForm") || info->name == QLatin1String("TCustomForm"))
            return QStringLiteral("TForm");
        if (info->name == QLatin1String("TDataModule"))
            return QStringLiteral("TDataModule");
    }
    return QString();
}

// Whether key is keyOf(name) for an ASCII name, compared in place.
bool isAsciiKeyOf(const QString &key, QStringView name)
{
    // Each character of name is upper-cased only in the range a to z, so the result equals
    // keyOf(name) only for ASCII names; callers check isAsciiText first. Example: key "ABC" and
    // name "aBc" match, and key "AB" and name "abc" fail on length.
    if (key.size() != name.size())
        return false;
    const QChar *k = key.constData();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (k[i].unicode() != (u >= 'a' && u <= 'z' ? char16_t(u - 'a' + 'A') : u))
            return false;
    }
    return true;
}

QString keyOf(const QString &name)
{
    // Full Unicode upper-casing, so a non-ASCII name can get a key that the in-place ASCII
    // comparisons above would never produce.
    return name.toUpper();
}

// keyOf for a lookup: ASCII names, nearly all of them, are upper-cased
// into a buffer the thread keeps, so looking a name up allocates nothing.
const QString &lookupKeyOf(QStringView name)
{
    // The returned reference stays valid only until the next lookupKeyOf call on the same thread,
    // so a caller must finish with the key before asking again.
    thread_local QString buffer;
    // The buffer is sized to the name and overwritten in place. The first character from 0x80 up
    // abandons that work and replaces the buffer with the full keyOf.
    if (buffer.size() != name.size())
        buffer.resize(name.size());
    QChar *out = buffer.data();
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            buffer = keyOf(name.toString());
            return buffer;
        }
        *out++ = QChar(u >= 'a' && u <= 'z' ? char16_t(u - 'a' + 'A') : u);
    }
    return buffer;
}

} // namespace

// The main block is created with a pointer back to this script.
TscScript::TscScript() : MainBlock(std::make_unique<TscStatement>(this)) {}

TscScript::~TscScript()
{
    MainBlock.reset();
    // Free newest first: later items may refer to earlier ones.
    while (!m_entries.empty())
        freeEntry(m_entries.size() - 1);
}

// Owned variables take the script's current OwnerTag, which RemoveItems and ClearRTTI later match;
// other items get no tag. Reusing UpperName needs an exact, case-sensitive match of Name and name.
void TscScript::Add(const QString &name, TscObject *item, bool owned)
{
    TscCustomVariable *variable = item ? item->AsVariable() : nullptr;
    if (variable && owned)
        variable->OwnerTag = OwnerTag;
    // An item entered under its own name has its key already.
    const QString key = variable && variable->Name == name ? variable->UpperName : keyOf(name);
    if (m_entries.empty())
        m_entries.reserve(4); // a procedure's locals: fewer steps of growing
    m_entries.push_back({name, key, item, owned, variable != nullptr});
    // Up to kLinearLookupLimit entries are found by scanning. When the count first exceeds it,
    // every existing key is entered in index order, so a key shared by several entries ends up
    // pointing at the newest one. After that, each new entry alone is entered.
    if (m_entries.size() == kLinearLookupLimit + 1) {
        for (size_t i = 0; i < m_entries.size(); ++i)
            enterKey(i);
    } else if (hashed()) {
        enterKey(m_entries.size() - 1);
    }
    // Counts each change to the entry list; takeEntry raises it too.
    ++m_generation;
}

namespace {

// The hash of a key's characters; keyHashOfAsciiName gives the same for
// an ASCII name and its key (the name in upper case).
constexpr quint32 kHashStart = 2166136261u;
constexpr quint32 kHashFactor = 16777619u;

// Folds each UTF-16 unit in with an XOR, then a multiply.
quint32 keyHash(QStringView key)
{
    quint32 hash = kHashStart;
    for (const QChar c : key)
        hash = (hash ^ c.unicode()) * kHashFactor;
    return hash;
}

// Upper-cases a to z while hashing, so keyHashOfAsciiName("abc") equals keyHash("ABC") and a
// hashed lookup needs no key string. This holds only for ASCII names.
quint32 keyHashOfAsciiName(QStringView name)
{
    quint32 hash = kHashStart;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        hash = (hash ^ (u >= 'a' && u <= 'z' ? char16_t(u - 'a' + 'A') : u)) * kHashFactor;
    }
    return hash;
}

} // namespace

template <class Same>
qsizetype TscScript::probeSlots(quint32 hash, Same same) const
{
    // A missing table is a miss. The mask needs a power-of-two size, which growSlots keeps (64,
    // then doubling). Probing is linear from hash & mask, and an empty slot ends it. The loop ends
    // because enterKey keeps the table at most half full.
    if (m_keySlots.empty())
        return -1;
    const size_t mask = m_keySlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const KeySlot &slot = m_keySlots[at];
        if (slot.count == 0)
            return -1;
        // The cheap hash comparison runs before the text comparison.
        if (slot.hash == hash && same(m_entries[slot.index].key))
            return qsizetype(at);
    }
}

TscCustomVariable *TscScript::findInSlots(const QString &key) const
{
    const qsizetype at = probeSlots(keyHash(key), [&key](const QString &k) { return sameText(k, key); });
    return at < 0 ? nullptr : m_entries[m_keySlots[size_t(at)].index].variable();
}

TscCustomVariable *TscScript::findAsciiInSlots(QStringView name) const
{
    const qsizetype at =
        probeSlots(keyHashOfAsciiName(name), [name](const QString &k) { return isAsciiKeyOf(k, name); });
    return at < 0 ? nullptr : m_entries[m_keySlots[size_t(at)].index].variable();
}

void TscScript::growSlots()
{
    // The new table is twice the old size and at least 64. Each occupied slot keeps its hash,
    // index and count and is placed again from its hash under the new mask. Example: hash 197 sits
    // at 5 in 64 slots and at 69 in 128.
    std::vector<KeySlot> old(std::max<size_t>(64, 2 * m_keySlots.size()));
    old.swap(m_keySlots);
    const size_t mask = m_keySlots.size() - 1;
    for (const KeySlot &slot : old) {
        if (slot.count == 0)
            continue;
        size_t at = slot.hash & mask;
        while (m_keySlots[at].count != 0)
            at = (at + 1) & mask;
        m_keySlots[at] = slot;
    }
}

void TscScript::enterKey(size_t index)
{
    const QString &key = m_entries[index].key;
    // An empty key, as from an item added under an empty name, never enters the table. Only a scan
    // finds such an entry.
    if (key.isEmpty())
        return;
    const quint32 hash = keyHash(key);
    qsizetype at = probeSlots(hash, [&key](const QString &k) { return sameText(k, key); });
    if (at < 0) {
        // At most half full, so that a miss ends soon.
        if (2 * (m_keySlotsUsed + 1) > m_keySlots.size())
            growSlots();
        const size_t mask = m_keySlots.size() - 1;
        size_t free = hash & mask;
        while (m_keySlots[free].count != 0)
            free = (free + 1) & mask;
        m_keySlots[free].hash = hash;
        ++m_keySlotsUsed;
        at = qsizetype(free);
    }
    KeySlot &slot = m_keySlots[size_t(at)];
    // Entries are appended, so the entry entered last is the newest, and lookups return the latest
    // of several entries with one key.
    slot.index = quint32(index); // the newest entry of the key
    ++slot.count;
}

// One slot per distinct key, with count holding how many entries share it.
void TscScript::leaveKey(size_t index)
{
    const QString &key = m_entries[index].key;
    if (key.isEmpty())
        return;
    const qsizetype at = probeSlots(keyHash(key), [&key](const QString &k) { return sameText(k, key); });
    if (at < 0)
        return;
    KeySlot &slot = m_keySlots[size_t(at)];
    // The last entry of the key is gone, so the slot is removed.
    if (--slot.count == 0)
        return removeSlot(size_t(at));
    if (slot.index != index)
        return;
    // The newest of a shadowing pair leaves: the one it shadowed is found again.
    for (size_t i = m_entries.size(); i-- > 0;) {
        // Searches from the end for the newest other entry with an equal key.
        if (i != index && m_entries[i].key == key) {
            slot.index = quint32(i);
            return;
        }
    }
}

void TscScript::removeSlot(size_t slot)
{
    // Linear probing: a later slot of the run moves into the hole unless
    // its own start lies between the hole and it.
    const size_t mask = m_keySlots.size() - 1;
    // Backward-shift deletion keeps every probe run unbroken without markers for removed slots.
    m_keySlots[slot] = KeySlot();
    --m_keySlotsUsed;
    for (size_t at = (slot + 1) & mask; m_keySlots[at].count != 0; at = (at + 1) & mask) {
        const size_t home = m_keySlots[at].hash & mask;
        // A slot stays when its home lies cyclically in the range after the hole up to it, since
        // moving it would put it before its home. Example with mask 63: hole 10, slot 12 with home
        // 11 stays, and with home 9 it moves to 10 and 12 becomes the hole. With a wrap, hole 62
        // and slot 1 with home 63 stay.
        const bool stays = slot <= at ? (slot < home && home <= at) : (slot < home || home <= at);
        if (stays)
            continue;
        m_keySlots[slot] = m_keySlots[at];
        m_keySlots[at] = KeySlot();
        slot = at;
    }
}

TscScript::Entry TscScript::takeEntry(size_t index)
{
    // Left while the table can still read the entry's key.
    const bool staysHashed = m_entries.size() - 1 > kLinearLookupLimit;
    if (staysHashed)
        leaveKey(index);
    Entry entry = std::move(m_entries[index]);
    m_entries.erase(m_entries.begin() + qsizetype(index));
    if (m_entries.size() == kLinearLookupLimit) {
        // Swapping with an empty vector releases the table's memory, and lookups scan again.
        std::vector<KeySlot>().swap(m_keySlots);
        m_keySlotsUsed = 0;
    } else if (staysHashed && index < m_entries.size()) {
        // The erase moved later entries down by one, so slot indices above the removed index must
        // follow.
        for (KeySlot &slot : m_keySlots)
            if (slot.count != 0 && slot.index > index)
                --slot.index;
    }
    ++m_generation;
    // The entry is handed back and not deleted; the caller decides.
    return entry;
}

// Only the oldest entry holding the pointer is taken, and the item is not deleted even when owned.
void TscScript::Remove(TscObject *item)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].item == item) {
            takeEntry(i);
            return;
        }
    }
}

void TscScript::freeEntry(size_t index)
{
    // The entry is off the list before its owned item is deleted.
    const Entry entry = takeEntry(index);
    if (entry.owned)
        delete entry.item;
}

void TscScript::Clear()
{
    MainBlock->Clear();
    // Newest first, for the same reason as in the destructor. Unowned items are removed but not
    // deleted.
    for (size_t i = m_entries.size(); i-- > 0;) {
        TscCustomVariable *variable = m_entries[i].variable();
        if (variable && variable->OwnerTag == rttiTag)
            continue;
        // Module objects live until ClearRTTI. A module is never a
        // variable: the cast, dearer than freeing most entries, is only
        // made for the other items.
        if (!variable && dynamic_cast<TscRTTIModule *>(m_entries[i].item))
            continue;
        freeEntry(i);
    }
    CodeLines.clear();
    m_codeLineIndex.clear();
    // It pointed into the map that was just cleared.
    m_lastCodeLineIndex = nullptr;
    ErrorPosition.clear();
    ErrorText.clear();
    ErrorUnitName.clear();
}

// Unlike Clear, keeps the error texts and every item not owned by owner.
void TscScript::ClearItems(const void *owner)
{
    RemoveItems(owner);
    MainBlock->Clear();
    CodeLines.clear();
    m_codeLineIndex.clear();
    m_lastCodeLineIndex = nullptr;
}

// Only owned variables whose tag equals owner are freed; unowned entries and non-variable items
// stay.
void TscScript::RemoveItems(const void *owner)
{
    for (size_t i = m_entries.size(); i-- > 0;) {
        auto *variable = dynamic_cast<TscCustomVariable *>(m_entries[i].item);
        if (variable && m_entries[i].owned && variable->OwnerTag == owner)
            freeEntry(i);
    }
}

TscCustomVariable *TscScript::FindLocal(const QString &name) const
{
    return FindLocal(QStringView(name));
}

// Searches this script only, without parents. An empty name goes through findByKey to scanByKey,
// which matches entries added under an empty name.
TscCustomVariable *TscScript::FindLocal(QStringView name) const
{
    if (!name.isEmpty() && isAsciiText(name))
        return hashed() ? findAsciiInSlots(name) : scanByAsciiName(name);
    return findByKey(lookupKeyOf(name));
}

TscCustomVariable *TscScript::findByKey(const QString &key) const
{
    if (key.isEmpty() || !hashed())
        return scanByKey(key);
    return findInSlots(key);
}

TscCustomVariable *TscScript::scanByKey(const QString &key) const
{
    // Newest first, so the shadowing entry wins, as in the hashed table.
    for (size_t i = m_entries.size(); i-- > 0;)
        if (sameText(m_entries[i].key, key))
            return m_entries[i].variable();
    return nullptr;
}

TscCustomVariable *TscScript::Find(const QString &name) const
{
    return Find(QStringView(name));
}

// Searches this script and then each ParentScript in turn, and the innermost match wins.
TscCustomVariable *TscScript::Find(QStringView name) const
{
    // Most names are found among a procedure's few locals, compared in
    // place; an ASCII name is never made into its key, a hashing script
    // finds it as written.
    const bool ascii = !name.isEmpty() && isAsciiText(name);
    const QString *key = nullptr;
    for (const TscScript *script = this; script; script = script->ParentScript) {
        TscCustomVariable *item = nullptr;
        if (ascii) {
            item = script->hashed() ? script->findAsciiInSlots(name) : script->scanByAsciiName(name);
        } else {
            // The key is built at most once. The buffer behind it is rewritten only by another
            // lookupKeyOf, so the pointer stays valid across the parents.
            if (!key)
                key = &lookupKeyOf(name);
            item = script->findByKey(*key);
        }
        if (item)
            return item;
    }
    return nullptr;
}

TscCustomVariable *TscScript::scanByAsciiName(QStringView name) const
{
    for (size_t i = m_entries.size(); i-- > 0;)
        if (isAsciiKeyOf(m_entries[i].key, name))
            return m_entries[i].variable();
    return nullptr;
}

TscClassVariable *TscScript::FindClass(const QString &name) const
{
    return ItemAs<TscClassVariable>(Find(name));
}

bool TscScript::Compile()
{
    ErrorText.clear();
    compileScript(*this); // syntax and build errors land in ErrorText
    // On failure ErrorPosition keeps what compileScript set.
    if (ErrorText.isEmpty())
        ErrorPosition.clear();
    return ErrorText.isEmpty();
}

namespace {

// A script may ask for more memory than there is (a text doubled in a
// loop): the run ends with an error the host reports, the process goes on.
[[noreturn]] void outOfMemory()
{
    // Turns an allocation failure into a script error named "EOutOfMemory", which a script handler
    // or the host can catch.
    throw ScriptRuntimeError(QStringLiteral("EOutOfMemory"), QStringLiteral("Out of memory"));
}

} // namespace

void TscScript::Execute()
{
    MainProgramMark = true;
    TscRunGuard flags(*this);
    RunningFlag = true;
    // The main block is the outermost run unless a script call hosts it.
    struct EndStop {
        // Runs on each exit, exceptions included. The thread's stop request is cleared only when
        // no procedure call is active, so a main block run inside a call leaves it for the outer
        // frames.
        ~EndStop()
        {
            if (TscProcVariable::CallDepth() == 0)
                EndStopRequest();
        }
    } endStop;
    // RunningFlag is reset on each path out: a normal end, an allocation failure and a rethrown
    // error.
    try {
        MainBlock->Execute();
    } catch (const std::bad_alloc &) {
        RunningFlag = false;
        outOfMemory();
    } catch (...) {
        RunningFlag = false;
        throw;
    }
    RunningFlag = false;
}

Variant TscScript::CallFunction(const QString &name, const Variant &args)
{
    // Copying keeps the caller's array unchanged by the write-back of parameters.
    Variant copy = args;
    return CallFunctionVarParams(name, copy);
}

Variant TscScript::CallFunctionVarParams(const QString &name, Variant &args)
{
    // Looks only in this script, not its parents. A missing name or an item that is not a
    // procedure yields a null Variant.
    auto *proc = ItemAs<TscProcVariable>(FindLocal(name));
    if (!proc)
        return Variant::null();
    // Assumes the array starts at index 0. Example: bounds 0 to 2 give three arguments. A
    // non-array passes none, and fewer arguments than parameters leave the rest as they were.
    const qint64 count = args.isArray() ? args.highBound(1) + 1 : 0;
    if (count > proc->Count())
        throw ScriptError(scriptMessage(ScriptMessage::TooManyParams));
    for (qint64 i = 0; i < count; ++i)
        proc->GetParam(int(i))->SetValue(args.element(i));
    Variant result;
    try {
        result = proc->GetValue();
    } catch (const std::bad_alloc &) {
        outOfMemory();
    }
    // Every passed parameter is copied back, not only var parameters. An exception from the call
    // skips this.
    for (qint64 i = 0; i < count; ++i)
        args.setElement(i, proc->GetParam(int(i))->GetValue());
    return result;
}

void TscScript::SetVariable(const QString &name, const Variant &value)
{
    // Find also searches parents, so an existing parent variable is set; otherwise a Variant
    // variable is added to this script.
    if (TscCustomVariable *item = Find(name))
        item->SetValue(value);
    else
        AddVariable(name, QStringLiteral("Variant"), value);
}

void TscScript::RunLine(const QString &unitName, const QString &sourcePos)
{
    // Only the nearest script with a handler is told, and it receives this script, the innermost
    // one, as sender.
    for (TscScript *script = this; script; script = script->ParentScript) {
        if (script->OnRunLine) {
            script->OnRunLine(this, unitName, sourcePos);
            return;
        }
    }
}

namespace {

// Set when a stop check said stop: the calls and loops still on the stack
// end one by one, each returning procedure clearing only its own flags.
thread_local bool stopRequested = false;

} // namespace

bool TscScript::PollStop()
{
    // Once a stop was requested, each poll on the thread answers true until EndStopRequest.
    if (stopRequested)
        return true;
    thread_local unsigned ticks = 0;
    // The counter is per thread and shared by all scripts, so the handler is asked on every
    // kStopCheckInterval-th poll.
    if (++ticks % kStopCheckInterval != 0)
        return false;
    for (TscScript *script = this; script; script = script->ParentScript) {
        if (script->OnStopCheck) {
            // Only the nearest handler is consulted; when it says go on, no further parents are
            // asked.
            if (!script->OnStopCheck())
                return false;
            stopRequested = true;
            script->Terminate();
            Terminate();
            return true;
        }
    }
    return false;
}

void TscScript::EndStopRequest()
{
    stopRequested = false;
}

void TscScript::AddCodeLine(const QString &unitName, const QString &sourcePos)
{
    // Called for every statement built: the line is compared in place
    // rather than cut out as a new string.
    qsizetype colon = 0;
    while (colon < sourcePos.size() && sourcePos[colon] != QLatin1Char(':'))
        ++colon;
    // The text before the first colon, or all of it without one: "3:15" gives "3". Entries read
    // "unit=3,4,".
    const QStringView line = QStringView(sourcePos).left(colon);
    CodeLineIndex &index = checkedCodeLineIndexOf(unitName);
    if (index.insert(line)) {
        QString &entry = CodeLines[index.row];
        entry += line;
        entry += QLatin1Char(',');
    }
    // The recorded length lets checkedCodeLineIndexOf notice a row changed from outside.
    index.length = CodeLines[index.row].size();
}

void TscScript::AddCodeLineNumbers(const QString &unitName, const int *lines, qsizetype count)
{
    if (count <= 0)
        return;
    CodeLineIndex &index = checkedCodeLineIndexOf(unitName);
    // The new lines are written in place at the entry's end: ten digits
    // and a comma at most per line.
    QString &entry = CodeLines[index.row];
    const qsizetype before = entry.size();
    // Eleven characters per number: up to ten digits and a comma. The entry is cut back to what
    // was written.
    entry.resize(before + count * 11);
    char16_t *const first = reinterpret_cast<char16_t *>(entry.data());
    char16_t *out = first + before;
    for (qsizetype i = 0; i < count; ++i) {
        const int number = lines[i];
        Q_ASSERT(number >= 0 && number <= 999999999);
        if (!index.insertNumber(number))
            continue;
        int digits = 1;
        for (int rest = number; rest >= 10; rest /= 10)
            ++digits;
        // The digits are written backwards, ending at out, so out first moves past them. Example:
        // 305 has three digits.
        out += digits;
        builder::writeDigitsBackwards(out, unsigned(number));
        *out++ = u',';
    }
    entry.truncate(out - first);
    index.length = entry.size();
}

TscScript::CodeLineIndex &TscScript::checkedCodeLineIndexOf(const QString &unitName)
{
    // The entry's head is compared in place rather than cut out.
    const auto hasHead = [&unitName](const QString &entry) {
        // The '=' check keeps "Main" from matching "MainForm=...".
        return entry.size() > unitName.size() && QStringView(entry).first(unitName.size()) == unitName
            && entry[unitName.size()] == QLatin1Char('=');
    };
    CodeLineIndex &index = codeLineIndexOf(unitName);
    // The cached index is trusted only if its row still exists, has the recorded length and starts
    // with "unit=".
    const bool valid = index.row >= 0 && index.row < CodeLines.size() && CodeLines[index.row].size() == index.length
        && hasHead(CodeLines[index.row]);
    if (valid)
        return index;
    index = CodeLineIndex();
    // Stops at the first row with the head, and that row's lines are inserted again.
    for (int row = 0; row < CodeLines.size() && index.row < 0; ++row) {
        if (!hasHead(CodeLines[row]))
            continue;
        index.row = row;
        const QStringList listed =
            CodeLines[row].mid(unitName.size() + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &listedLine : listed)
            index.insert(listedLine);
    }
    // No row for the unit: an empty "unit=" row is appended.
    if (index.row < 0) {
        index.row = int(CodeLines.size());
        CodeLines.append(unitName + QLatin1Char('='));
    }
    return index;
}

TscScript::CodeLineIndex &TscScript::codeLineIndexOf(const QString &unitName)
{
    // Consecutive calls for the same unit skip the map lookup.
    if (!m_lastCodeLineIndex || m_lastCodeUnit != unitName) {
        m_lastCodeLineIndex = &m_codeLineIndex[unitName];
        m_lastCodeUnit = unitName;
    }
    return *m_lastCodeLineIndex;
}

bool TscScript::CodeLineIndex::insert(QStringView line)
{
    // A number only for its one decimal spelling ("7", never "07").
    if (!line.isEmpty() && line.size() <= 9 && (line[0] != QLatin1Char('0') || line.size() == 1)) {
        int number = 0;
        qsizetype digits = 0;
        for (; digits < line.size(); ++digits) {
            const char16_t c = line[digits].unicode();
            if (c < u'0' || c > u'9')
                break;
            number = number * 10 + (c - u'0');
        }
        if (digits == line.size())
            return insertNumber(number);
    }
    const QString text = line.toString();
    if (others.contains(text))
        return false;
    others.insert(text);
    return true;
}

bool TscScript::CodeLineIndex::insertNumber(int number)
{
    // Numbers from kNumberBits upwards go to a set; a true return means a new number.
    if (number >= kNumberBits) {
        const qsizetype before = highNumbers.size();
        highNumbers.insert(number);
        return highNumbers.size() != before;
    }
    const size_t word = size_t(number) / 64;
    if (word >= numberBits.size())
        numberBits.resize(word + 1 + word / 2);
    const quint64 bit = quint64(1) << (number % 64);
    if (numberBits[word] & bit)
        return false;
    numberBits[word] |= bit;
    return true;
}

// Recurses into the local script of each procedure in this script.
void TscScript::Terminate()
{
    ExitFlag = true;
    TerminateFlag = true;
    for (const Entry &entry : m_entries)
        if (auto *proc = ItemAs<TscProcVariable>(entry.variable()))
            proc->LocalScript->Terminate();
}

void TscScript::AddRTTI()
{
    // Loads once until ClearRTTI.
    if (RttiLoaded)
        return;
    const void *saved = OwnerTag;
    OwnerTag = rttiTag;
    try {
        // Modules go in under an empty name, so they never enter the hash table. They are not
        // variables, so they get no tag; Clear keeps them through the type check.
        for (TscRTTIModuleClass moduleClass : RTTIModuleList())
            Add(QString(), moduleClass(*this).release());
    } catch (...) {
        // The previous tag returns on every path.
        OwnerTag = saved;
        throw;
    }
    OwnerTag = saved;
    RttiLoaded = true;
}

void TscScript::ClearRTTI()
{
    if (!RttiLoaded)
        return;
    for (size_t i = m_entries.size(); i-- > 0;) {
        auto *variable = dynamic_cast<TscCustomVariable *>(m_entries[i].item);
        // Each module object is freed regardless of its tag. freeEntry deletes it only when owned.
        if ((variable && m_entries[i].owned && variable->OwnerTag == rttiTag)
            || dynamic_cast<TscRTTIModule *>(m_entries[i].item))
            freeEntry(i);
    }
    RttiLoaded = false;
}

TscClassVariable *TscScript::AddClass(const QString &className, const QString &ancestorName)
{
    // A name visible here or in a parent blocks the class, and null is returned.
    if (Find(className))
        return nullptr;
    auto *cls = new TscClassVariable(className, ancestorName, this);
    // A missing ancestor still lets the class be added, without an inherited DefaultMember.
    if (TscClassVariable *ancestor = FindClass(ancestorName))
        cls->DefaultMember = ancestor->DefaultMember;
    Add(className, cls);
    return cls;
}

TscClassVariable *TscScript::AddClass(const platform::ClassInfo &hostClass, const QString &ancestorName)
{
    TscClassVariable *cls = AddClass(hostClass.name, ancestorName);
    // Properties are added only for a newly made class.
    if (cls)
        cls->AddPublishedProperties(hostClass);
    return cls;
}

void TscScript::AddComponent(platform::Component *form)
{
    if (!form)
        return;
    const QString ancestor = formAncestor(*form);
    if (ancestor.isEmpty())
        return;
    const QString className = form->className();
    TscClassVariable *cls = FindClass(className);
    // A name taken by a non-class leaves cls null, so children are skipped, but the object
    // variable is still added.
    if (!cls && !Find(className))
        cls = AddClass(form->classInfo(), ancestor);
    if (cls)
        for (platform::Component *child : form->components())
            cls->AddComponent(child);
    AddObject(form->name(), dynamic_cast<platform::HandleTarget *>(form), className);
}

TscCustomVariable *TscScript::AddConst(const QString &name, const QString &typeName, const Variant &value)
{
    // An existing item is returned unchanged: its value is not set, and it need not be constant.
    if (TscCustomVariable *known = Find(name))
        return known;
    auto *item = new TscVariable(name, TypeCodeOfName(typeName, this), typeName);
    item->SetValue(value);
    item->ReadOnly = true;
    Add(name, item);
    return item;
}

void TscScript::AddEnum(const QString &typeName, const QString &names)
{
    Add(typeName, new TscVariable(typeName, tcEnum, typeName));
    int ordinal = 0;
    // Names are trimmed and numbered from 0, so "a, b" gives a = 0 and b = 1. A trailing comma
    // adds an item with an empty name.
    for (const QString &name : names.split(QLatin1Char(','))) {
        auto *item = new TscVariable(name.trimmed(), tcEnum, typeName);
        item->Value = Variant(ordinal++);
        item->ReadOnly = true;
        Add(item->Name, item);
    }
}

void TscScript::AddEnumSet(const QString &typeName, const QString &names)
{
    Add(typeName, new TscVariable(typeName, tcEnum, typeName));
    int bit = 0;
    for (const QString &name : names.split(QLatin1Char(','))) {
        auto *item = new TscVariable(name.trimmed(), tcEnum, typeName);
        // Powers of two: 1, 2, 4 and so on. The 32nd name gets bit 31, negative as an int, and the
        // bit index wraps so that the 33rd gets 1 again.
        item->Value = Variant(int(1u << (bit++ & 31)));
        item->ReadOnly = true;
        Add(item->Name, item);
    }
}

TscMethodHelper *TscScript::addMethodEntry(const QString &declaration, const QString &category,
                                           const QString &description)
{
    // The unique_ptr guards the helper while it is being set up.
    auto helper = std::make_unique<TscMethodHelper>(declaration, this);
    helper->Category = category;
    // An empty description falls back to the method's name.
    helper->Description = description.isEmpty() ? helper->Name : description;
    TscMethodHelper *raw = helper.release();
    Add(raw->Name, raw);
    return raw;
}

TscMethodHelper *TscScript::AddMethod(const QString &declaration, const TscDirectCallback &callback,
                                      const QString &category, const QString &description)
{
    TscMethodHelper *method = addMethodEntry(declaration, category, description);
    method->DirectCallback = callback;
    return method;
}

TscMethodHelper *TscScript::AddMethodParamArray(const QString &declaration, const TscArrayCallback &callback,
                                                const QString &category, const QString &description)
{
    TscMethodHelper *method = addMethodEntry(declaration, category, description);
    method->ArrayCallback = callback;
    return method;
}

TscCustomVariable *TscScript::AddObject(const QString &name, const platform::HandleTarget *object,
                                        const QString &className)
{
    // The value holds the registry's handle for object, not the pointer.
    return AddVariable(name, className, Variant(platform::HandleRegistry::handleOf(object)));
}

TscCustomVariable *TscScript::AddVariable(const QString &name, const QString &typeName, const Variant &value)
{
    if (TscCustomVariable *known = Find(name))
        return known;
    const int code = TypeCodeOfName(typeName, this);
    // String and char types get the string variable class; all other types get the plain one.
    TscVariable *item = code == tcString || code == tcChar ? new TscStringVariable(name, code, typeName)
                                                           : new TscVariable(name, code, typeName);
    item->SetValue(value);
    Add(name, item);
    return item;
}

TscCustomVariable *TscScript::AddType(const QString &typeName, int typeCode)
{
    // As with AddVariable, an existing name returns that item untouched.
    if (TscCustomVariable *known = Find(typeName))
        return known;
    auto *item = new TscTypeVariable(typeName, typeCode, QString());
    Add(typeName, item);
    return item;
}

} // namespace bralvo::script
