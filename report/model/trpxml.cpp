// Report XML elements, documents, reader, writer and escaping.
#include "report/model/trpxml.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/conversionerror.h"
#include "platform/stream.h"
#include "platform/textcodec.h"
#include "platform/variant.h"
#include "report/model/trputils.h"
#include "report/model/trpxmlpool.h"

#include <QFile>

namespace bralvo::report {

namespace {

// Deeper nesting than any report needs; guards the recursive reader.
constexpr int kMaxDepth = 256;

// Reads tags through a 4096-byte buffer; gives unread bytes back to the
// stream when destroyed.
class TrpXMLReader {
public:
    explicit TrpXMLReader(platform::Stream &stream)
        : m_stream(stream), m_position(stream.position()), m_size(stream.size())
    {
    }
    ~TrpXMLReader()
    {
        // Seeking back to the count of bytes actually handed out leaves the stream just after the
        // last consumed byte, even though the buffer read ahead. Errors are swallowed because this
        // runs in a destructor.
        try {
            m_stream.seek(m_position);
        } catch (...) {
        }
    }

    qint64 position() const { return m_position; }
    void setPosition(qint64 pos)
    {
        // Seeking discards the buffered bytes, so the next call to next() refills from Pos.
        m_stream.seek(pos);
        m_position = pos;
        m_fill = m_index = 0;
    }

    // False at the end of the stream.
    bool next(char &c)
    {
        if (m_index >= m_fill) {
            // A read result of zero or less means the end of the stream. The fill count is reset
            // so that later calls keep reporting the end.
            m_fill = int(m_stream.read(m_buffer, sizeof m_buffer));
            m_index = 0;
            if (m_fill <= 0) {
                m_fill = 0;
                return false;
            }
        }
        c = m_buffer[m_index++];
        // m_position counts the bytes consumed by the reader, not the bytes fetched from the
        // stream.
        ++m_position;
        return true;
    }

    // An empty name at the end of the stream outside a tag.
    void readTag(QString &name, QString &text)
    {
        QByteArray tag;
        for (;;) {
            char c;
            // Characters outside tags are skipped up to the next '<'.
            do {
                if (!next(c)) {
                    name.clear();
                    text.clear();
                    return;
                }
            } while (c != '<');
            tag.clear();
            if (collectTag(tag))
                break;
        }
        // The name runs up to the first blank and the rest is the attribute text. For example,
        // `<item n="1"/>` gives the name `item` and the text `n="1"/`.
        if (tag.endsWith(' '))
            tag.chop(1);
        const QString s = platform::decodeText(tag);
        const qsizetype blank = s.indexOf(u' ');
        name = blank < 0 ? s : s.left(blank);
        text = blank < 0 ? QString() : s.mid(blank + 1);
    }

private:
    // Collects up to ">"; false when the tag was a comment (skipped).
    bool collectTag(QByteArray &tag)
    {
        char c;
        for (;;) {
            if (!next(c))
                throw TrpInvalidXMLException();
            if (c == '>')
                return true;
            // A '<' inside a tag makes the document invalid. This is why StrToXML escapes '<' in
            // attribute values.
            if (c == '<')
                throw TrpInvalidXMLException();
            tag.append(c);
            // The check is made only at exactly three characters, so only a tag that starts with
            // "!--" is treated as a comment.
            if (tag.size() == 3 && tag == "!--") {
                skipComment();
                return false;
            }
        }
    }

    // Up to two dashes directly followed by ">".
    void skipComment()
    {
        int dashes = 0;
        char c;
        while (next(c)) {
            // Counts consecutive dashes. After two dashes, only a '>' ends the comment; any other
            // character starts the count again.
            if (dashes == 2) {
                if (c == '>')
                    return;
                dashes = 0;
                continue;
            }
            dashes = c == '-' ? dashes + 1 : 0;
        }
        // Reaching the end of the stream inside a comment makes the document invalid.
        throw TrpInvalidXMLException();
    }

    platform::Stream &m_stream;
    qint64 m_position;
    qint64 m_size;
    char m_buffer[4096];
    int m_fill = 0;
    int m_index = 0;
};

// Closing leaves the closing tag's name, with its '/', in the item so the caller can match it.
// ClosingAtEnd means the stream ended.
enum class ReadResult { Element, Closing, ClosingAtEnd };

// Reads one element into Item; see the document's reading rules.
ReadResult readItem(TrpXMLReader &reader, TrpXMLItem *item, bool readAll, int depth, bool &truncated)
{
    // The nesting limit bounds the recursion on deeply nested or hostile input.
    if (depth > kMaxDepth)
        throw TrpInvalidXMLException();
    // The position before the opening tag is kept so that an unloaded element can later be read
    // again from its start.
    const qint64 start = reader.position();
    QString text;
    reader.readTag(item->Name, text);
    if (item->Name.isEmpty())
        return ReadResult::ClosingAtEnd;
    if (item->Name.startsWith(u'/'))
        return ReadResult::Closing;
    // `<name/>` with no attributes has its slash attached to the name. With attributes, the slash
    // ends the text instead and is handled below.
    if (item->Name.endsWith(u'/')) {
        item->Name.chop(1);
        return ReadResult::Element;
    }
    const bool empty = text.endsWith(u'/');
    if (empty)
        text.chop(1);
    item->Text = text;
    if (empty)
        return ReadResult::Element;
    // Children are read until a tag that is not an element appears. The child that returned it is
    // freed when its unique_ptr leaves scope. A closing tag must match this element's name,
    // ignoring case, and the end of the stream marks the document truncated while keeping what was
    // read.
    for (;;) {
        auto child = std::make_unique<TrpXMLItem>();
        const ReadResult r = readItem(reader, child.get(), readAll, depth + 1, truncated);
        if (r == ReadResult::Element) {
            item->AddItem(child.release());
            continue;
        }
        if (r == ReadResult::ClosingAtEnd)
            truncated = true;
        else if (child->Name.mid(1).compare(item->Name, Qt::CaseInsensitive) != 0)
            throw TrpInvalidXMLException();
        break;
    }
    // The marker may be the only attribute, with no blank before it.
    QString padded = u' ' + text;
    // The marker is matched ignoring case, and its 7 characters are removed. For example, the text
    // `ld="0"` is padded to ` ld="0"`, found at 0, and the element's Text becomes empty.
    const qsizetype marker = padded.toLower().indexOf(QStringLiteral(" ld=\"0\""));
    if (marker >= 0) {
        padded.remove(marker, 7);
        item->Text = padded.mid(1);
        // Read whole, it stays unloadable, so saving it again keeps the marker.
        item->Unloadable = true;
        // With partial loading, the children were parsed only to find where the element ends. They
        // are dropped, and Loaded is set to false so that LoadItem can read them again from
        // StreamOffset.
        if (!readAll) {
            while (item->Count() > 0)
                delete item->Items(item->Count() - 1);
            item->StreamOffset = start;
            item->Loaded = false;
        }
    }
    return ReadResult::Element;
}

class TrpXMLWriter {
public:
    // Doc is passed when saving, so that unloaded elements can be read back in for output.
    // UnloadItem passes null, so no loading is triggered while writing.
    TrpXMLWriter(platform::Stream &stream, bool autoIndent, TrpXMLDocument *doc)
        : m_stream(stream), m_autoIndent(autoIndent), m_doc(doc)
    {
    }
    // The destructor swallows write errors. Callers flush explicitly first so that any error
    // reaches them.
    ~TrpXMLWriter() { flushQuietly(); }

    void writeLine(const QString &line)
    {
        m_buffer += line;
        if (m_autoIndent)
            m_buffer += QStringLiteral("\r\n");
        // The text is written as UTF-8 whenever the buffer passes 4096 characters.
        if (m_buffer.size() > 4096)
            flush();
    }

    void flush()
    {
        if (!m_buffer.isEmpty())
            m_stream.write(m_buffer.toUtf8());
        m_buffer.clear();
    }

    void writeItem(TrpXMLItem *item, int level)
    {
        // An unloaded element is loaded only for writing. It is cleared again at the end, so
        // saving does not leave its children in memory.
        const bool reload = m_doc && item->Unloadable && !item->Loaded;
        if (reload)
            m_doc->LoadItem(item);
        const QString indent = m_autoIndent ? QString(level, u' ') : QString();
        QString attrs = item->Text;
        if (!attrs.isEmpty() && !attrs.startsWith(u' '))
            attrs.prepend(u' ');
        // The marker is appended on every write, so reading the output back recognises the element
        // as unloadable again.
        if (item->Unloadable)
            attrs += QStringLiteral(" ld=\"0\"");
        // An element is written in one of three forms: with its children, with its Value between
        // the tags, or as an empty tag.
        if (item->Count() > 0) {
            writeLine(indent + u'<' + item->Name + attrs + u'>');
            for (int i = 0; i < item->Count(); ++i)
                writeItem(item->Items(i), level + 2);
            writeLine(indent + QStringLiteral("</") + item->Name + u'>');
        } else if (!item->Value.isEmpty()) {
            writeLine(indent + u'<' + item->Name + attrs + u'>' + item->Value.toString() + QStringLiteral("</")
                      + item->Name + u'>');
        } else {
            writeLine(indent + u'<' + item->Name + attrs + QStringLiteral("/>"));
        }
        if (reload)
            item->Clear();
    }

private:
    void flushQuietly()
    {
        try {
            flush();
        } catch (...) {
        }
    }

    platform::Stream &m_stream;
    bool m_autoIndent;
    TrpXMLDocument *m_doc;
    QString m_buffer;
};

// Position of the attribute Name in Text: index of the blank before it
// in " " + Text, or -1.
qsizetype findAttribute(const QString &text, const QString &name)
{
    // Both strings are uppercased, and the leading blank stops `B` from matching inside `AB`. For
    // example, with Text `a="1" b="2"` and the name "b", the needle ` B="` is found at 6.
    const QString hay = (u' ' + text).toUpper();
    const QString needle = u' ' + name.toUpper() + QStringLiteral("=\"");
    return hay.indexOf(needle);
}

} // namespace

// --- TrpXMLItem

void *TrpXMLItem::operator new(std::size_t size)
{
    // Elements are allocated from the element pool instead of the general heap.
    return TrpXMLItemPool::Allocate(size);
}

void TrpXMLItem::operator delete(void *block) noexcept
{
    TrpXMLItemPool::Free(block);
}

namespace {

// Prepared pages hold millions of elements: a field more is memory the
// kernel must hand out and clear for every page.
static_assert(sizeof(void *) != 8 || sizeof(TrpXMLItem) == 96, "an element grew");

// Children a list held in one pool block can take, beside its capacity.
constexpr int kPooledChildren = int(sizeof(TrpXMLItem) / sizeof(TrpXMLItem *)) - 1;

} // namespace

TrpXMLItem::~TrpXMLItem()
{
    // Children are deleted first, then the element is detached from its parent, then the list
    // storage is freed.
    Clear();
    if (m_parent)
        m_parent->removeChild(this);
    freeChildList();
}

void TrpXMLItem::Clear()
{
    while (m_count > 0) {
        TrpXMLItem *child = m_items[--m_count];
        // The parent pointer is cleared first, so the child's destructor does not search and shift
        // this list while it is being emptied from the end.
        child->m_parent = nullptr;
        delete child;
    }
    // Clearing an unloadable element marks it as not loaded, which lets LoadItem and writeItem
    // read it back.
    if (Unloadable)
        Loaded = false;
}

int TrpXMLItem::IndexOf(const TrpXMLItem *item) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_items[i] == item)
            return i;
    }
    return -1;
}

int TrpXMLItem::capacity() const
{
    // The capacity is stored as an integer in the slot just before the first child pointer.
    return m_items ? int(reinterpret_cast<std::uintptr_t>(m_items[-1])) : 0;
}

void TrpXMLItem::Reserve(int count)
{
    if (count <= capacity())
        return;
    // Lists of up to kPooledChildren take a pool block. Larger lists use malloc with one extra
    // slot. AddItem's growth goes 0, 11, 22, 44 on 64-bit builds.
    const int room = count <= kPooledChildren ? kPooledChildren : count;
    auto **block = static_cast<TrpXMLItem **>(room == kPooledChildren
                                                  ? TrpXMLItemPool::Allocate(sizeof(TrpXMLItem))
                                                  : std::malloc(sizeof(TrpXMLItem *) * (size_t(room) + 1)));
    if (!block)
        throw std::bad_alloc();
    block[0] = reinterpret_cast<TrpXMLItem *>(std::uintptr_t(room));
    if (m_count > 0)
        std::memcpy(block + 1, m_items, sizeof(TrpXMLItem *) * size_t(m_count));
    freeChildList();
    m_items = block + 1;
}

void TrpXMLItem::freeChildList() noexcept
{
    if (!m_items)
        return;
    TrpXMLItem **block = m_items - 1;
    // Blocks with a capacity of exactly kPooledChildren came from the pool. Malloc blocks are
    // always larger, so the capacity alone identifies the allocator.
    if (capacity() == kPooledChildren)
        TrpXMLItemPool::Free(block);
    else
        std::free(block);
    m_items = nullptr;
}

void TrpXMLItem::removeChild(const TrpXMLItem *item)
{
    const int at = IndexOf(item);
    if (at < 0)
        return;
    // Only the pointer is removed. The caller resets the child's parent.
    std::memmove(m_items + at, m_items + at + 1, sizeof(TrpXMLItem *) * size_t(m_count - at - 1));
    --m_count;
}

TrpXMLItem *TrpXMLItem::Add()
{
    // The unique_ptr frees the element if growing the list throws before the element is adopted.
    auto item = std::make_unique<TrpXMLItem>();
    AddItem(item.get());
    return item.release();
}

void TrpXMLItem::AddItem(TrpXMLItem *item)
{
    // Room is reserved first. An element that already has a parent is taken out of that parent's
    // list, so an element already in this list moves to the end.
    if (const int room = capacity(); m_count == room)
        Reserve(room < kPooledChildren ? kPooledChildren : 2 * room);
    if (item->m_parent)
        item->m_parent->removeChild(item);
    m_items[m_count++] = item;
    item->m_parent = this;
}

void TrpXMLItem::InsertItem(int index, TrpXMLItem *item)
{
    AddItem(item);
    // The element is appended, then shifted into place, with the index clamped to 0 .. Count - 1.
    // For example, with 3 children and index 1, the count becomes 4, slots 1 and 2 move to 2 and
    // 3, and the element goes into slot 1.
    const int to = qBound(0, index, m_count - 1);
    std::memmove(m_items + to + 1, m_items + to, sizeof(TrpXMLItem *) * size_t(m_count - 1 - to));
    m_items[to] = item;
}

int TrpXMLItem::Find(const QString &name) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_items[i]->Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TrpXMLItem *TrpXMLItem::FindItem(const QString &name)
{
    const int i = Find(name);
    if (i >= 0)
        return m_items[i];
    // An absent name adds a new empty element, so FindItem always returns an element.
    TrpXMLItem *item = Add();
    item->Name = name;
    return item;
}

QString TrpXMLItem::Prop(const QString &name) const
{
    const QString text = Text;
    const qsizetype at = findAttribute(text, name);
    if (at < 0)
        return QString();
    // at is the blank's index in " " + Text, so the value starts here:
    const qsizetype valueStart = at + name.size() + 2;
    // The value runs to the next quote, or to the end of Text when there is none. For example,
    // with `w="5"` and the name "w", at is 0 and the value starts at 3.
    const qsizetype end = text.indexOf(u'"', valueStart);
    return XMLToStr(end < 0 ? text.mid(valueStart) : text.mid(valueStart, end - valueStart));
}

bool TrpXMLItem::PropExists(const QString &name) const
{
    return findAttribute(Text, name) >= 0;
}

void TrpXMLItem::SetProp(const QString &name, const QString &value)
{
    QString text = Text;
    qsizetype at = findAttribute(text, name);
    if (at >= 0) {
        const qsizetype valueStart = at + name.size() + 2;
        const qsizetype end = text.indexOf(u'"', valueStart);
        // An existing attribute is removed along with its closing quote, and the new one goes into
        // the same place. Otherwise it is appended. For example, `a="1"` with SetProp("b", "x")
        // gives `a="1" b="x"`.
        text.remove(at, (end < 0 ? text.size() : end + 1) - at);
    } else {
        at = text.size();
    }
    QString attr = name + QStringLiteral("=\"") + StrToXML(value) + u'"';
    if (at > 0 && text[at - 1] != u' ')
        attr.prepend(u' ');
    text.insert(at, attr);
    Text = text;
}

// --- TrpXMLText

TrpXMLText &TrpXMLText::operator=(const TrpXMLText &other)
{
    if (this != &other) {
        // Inline text is copied byte by byte. Text stored on the heap is assigned through the
        // QString overload.
        if (other.m_inline) {
            clear();
            std::memcpy(m_bytes, other.m_bytes, other.m_size);
            m_size = other.m_size;
        } else {
            *this = other.heap();
        }
    }
    return *this;
}

bool TrpXMLText::fitsInline(QStringView text) const
{
    // Text is stored inline, one byte per character, only when it has at most kInlineChars
    // characters and every character is within 0..255.
    if (text.size() > kInlineChars)
        return false;
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

TrpXMLText &TrpXMLText::operator=(QStringView text)
{
    if (!fitsInline(text))
        return *this = text.toString();
    // Narrowed first: Text may view the characters this text holds.
    unsigned char narrowed[kInlineChars];
    for (qsizetype i = 0; i < text.size(); ++i)
        narrowed[i] = static_cast<unsigned char>(text[i].unicode());
    clear();
    std::memcpy(m_bytes, narrowed, size_t(text.size()));
    m_size = static_cast<unsigned char>(text.size());
    return *this;
}

TrpXMLText &TrpXMLText::operator=(const QString &text)
{
    if (fitsInline(text))
        return *this = QStringView(text);
    if (m_inline) {
        // The inline bytes become the storage of a QString from here on, until clear() destroys
        // it.
        new (m_bytes) QString(text); // shares Text's characters
        m_inline = false;
    } else {
        heap() = text;
    }
    return *this;
}

QString TrpXMLText::toString() const
{
    if (!m_inline)
        return heap();
    return QString::fromLatin1(reinterpret_cast<const char *>(m_bytes), m_size);
}

void TrpXMLText::clear()
{
    if (!m_inline) {
        // The QString was constructed in place, so it must be destroyed explicitly before the
        // bytes are used inline again.
        heap().~QString();
        m_inline = true;
    }
    m_size = 0;
}

bool TrpXMLText::equals(QStringView other) const
{
    if (!m_inline)
        return heap() == other;
    // Inline bytes are compared as Latin-1, which matches how fitsInline stored them.
    return QLatin1StringView(reinterpret_cast<const char *>(m_bytes), m_size) == other;
}

// --- TrpXMLDocument

TrpXMLDocument::TrpXMLDocument() : m_root(std::make_unique<TrpXMLItem>()) {}

TrpXMLDocument::~TrpXMLDocument()
{
    FreeTempStream();
}

void TrpXMLDocument::Clear()
{
    m_root->Clear();
    FreeTempStream();
}

void TrpXMLDocument::FreeTempStream()
{
    // The owned stream is closed before its file is removed. A stream passed to LoadFromStream is
    // only forgotten, not closed.
    m_ownedTemp.reset();
    m_tempStream = nullptr;
    if (m_tempCreated)
        QFile::remove(m_tempFileName);
    m_tempCreated = false;
    m_tempFileName.clear();
}

void TrpXMLDocument::CreateTempFile()
{
    // An existing stream is reused, whether it was created here or loaded from.
    if (m_tempStream)
        return;
    m_tempFileName = MakeTempFileNameIn(TempDir);
    m_tempCreated = true;
    m_ownedTemp = std::make_unique<platform::FileStream>(m_tempFileName, platform::FileStream::Mode::ReadWrite);
    m_tempStream = m_ownedTemp.get();
}

void TrpXMLDocument::LoadFromStream(platform::Stream &stream, bool allowPartialLoading)
{
    FreeTempStream();
    m_truncated = false;
    m_root->Clear();
    // The root is always fully loaded. Only elements below it can be unloadable.
    m_root->Loaded = true;
    m_root->Unloadable = false;
    m_root->StreamOffset = 0;
    {
        TrpXMLReader reader(stream);
        QString name, text;
        reader.readTag(name, text);
        // The first tag must be the ?xml declaration that SaveToStream writes.
        if (!name.startsWith(QStringLiteral("?xml")))
            throw TrpInvalidXMLException();
        // A top-level closing tag, or the end of the stream instead of the root element, marks the
        // document truncated.
        if (readItem(reader, m_root.get(), !allowPartialLoading, 0, m_truncated) != ReadResult::Element)
            m_truncated = true;
    }
    // The stream is kept so that LoadItem can read unloaded elements again. It must outlive those
    // elements being loaded.
    if (allowPartialLoading)
        m_tempStream = &stream;
}

void TrpXMLDocument::LoadFromFile(const QString &fileName)
{
    auto file = std::make_unique<platform::FileStream>(fileName, platform::FileStream::Mode::Read);
    LoadFromStream(*file, true);
    // Ownership is taken after loading, because LoadFromStream starts by resetting m_ownedTemp.
    // m_tempCreated stays false, so the file is not deleted on free.
    m_ownedTemp = std::move(file);
}

void TrpXMLDocument::LoadItem(TrpXMLItem *item)
{
    if (!m_tempStream || !item->Unloadable || item->Loaded)
        return;
    TrpXMLReader reader(*m_tempStream);
    reader.setPosition(item->StreamOffset);
    TrpXMLItem fresh;
    bool truncated = false;
    // The element is read again in full from its opening tag. AddItem takes each child out of
    // `fresh`, so the loop ends. The item keeps its own Text.
    readItem(reader, &fresh, true, 0, truncated);
    while (fresh.Count() > 0)
        item->AddItem(fresh.Items(0));
    item->Loaded = true;
}

void TrpXMLDocument::UnloadItem(TrpXMLItem *item)
{
    if (!item->Loaded || !item->Unloadable)
        return;
    // The element is written at the end of the temporary stream together with its marker, so
    // LoadItem later sees the same shape. Clear then sets Loaded to false.
    CreateTempFile();
    const qint64 end = m_tempStream->size();
    m_tempStream->seek(end);
    item->StreamOffset = end;
    {
        TrpXMLWriter writer(*m_tempStream, false, nullptr);
        writer.writeItem(item, 0);
        writer.flush();
    }
    item->Clear();
}

void TrpXMLDocument::SaveToStream(platform::Stream &stream)
{
    TrpXMLWriter writer(stream, AutoIndent, this);
    writer.writeLine(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    writer.writeItem(m_root.get(), 0);
    writer.flush();
}

// --- escaping

QString StrToXML(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 10:
        case 13:
        case 34:
        case 38:
        case 60:
        case 62:
            // Line feed, carriage return, quote, ampersand, '<' and '>' become decimal references.
            // For example, `a<b` becomes `a&#60;b`.
            out += QStringLiteral("&#") + QString::number(c.unicode()) + u';';
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString XMLToStr(const QString &text)
{
    // Text with no '&' is returned unchanged, without copying.
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'&') {
            out += c;
        } else if (i + 1 < n && text[i + 1] == u'#') {
            const qsizetype semi = text.indexOf(u';', i + 2);
            if (semi < 0) {
                // An '&#' with no following ';' is kept literally, along with the rest of the
                // text.
                out += text.mid(i);
                break;
            }
            // Decimal digits only, as an unsigned 32-bit number.
            const QStringView digits = QStringView(text).mid(i + 2, semi - i - 2);
            bool ok = !digits.isEmpty();
            quint64 code = 0;
            for (const QChar d : digits) {
                // The bound is checked before each multiplication, so the 64-bit accumulator
                // cannot overflow.
                ok = ok && d >= u'0' && d <= u'9' && code <= 0xFFFFFFFFu;
                code = code * 10 + (d.unicode() - u'0');
            }
            if (!ok || code > 0xFFFFFFFFu)
                throw platform::ConversionError(
                    QStringLiteral("'%1' is not a valid integer value").arg(digits.toString()));
            // Zero, code points beyond Unicode, and surrogate values are kept exactly as they were
            // written.
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                out += QStringView(text).mid(i, semi - i + 1); // no character: keep the reference
            } else if (QChar::requiresSurrogates(char32_t(code))) {
                out += QChar(QChar::highSurrogate(char32_t(code)));
                out += QChar(QChar::lowSurrogate(char32_t(code)));
            } else {
                out += QChar(char16_t(code));
            }
            i = semi;
        } else if (text.mid(i, 6) == QStringLiteral("&quot;")) {
            out += u'"';
            i += 5;
        } else {
            out += c;
        }
    }
    return out;
}

QString ValueToXML(const platform::Variant &value)
{
    using namespace platform;
    // Integers are written as decimals, floating values and dates as FloatToFileStr numbers,
    // strings escaped, and booleans as 1 or 0. Any other kind gives an empty string.
    switch (value.kind()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return QString::number(value.toInt64());
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
        return FloatToFileStr(value.toDouble());
    case varString:
    case varOleStr:
        return StrToXML(value.toString());
    case varBoolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

} // namespace bralvo::report
