// The report XML document: a thin tree of elements (name, one unparsed
// attribute text, children, an optional text value the writer puts
// between the tags), its stream reader and writer, attribute escaping,
// and partial loading: an element marked unloadable is written with
// ` ld="0"`; loading such a file with partial loading keeps only the
// element's stream offset, and LoadItem brings its children back.
//
// Files are UTF-8; a tag whose bytes are not valid UTF-8 is read as
// Windows-1250. Character data between tags is skipped on reading.
#pragma once

#include "report/model/reporterror.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <memory>
#include <new>

namespace bralvo::platform {
class Stream;
class Variant;
} // namespace bralvo::platform

namespace bralvo::report {

// Every structural reading error; the text is always "Invalid file format".
class TrpInvalidXMLException : public ReportError {
public:
    TrpInvalidXMLException() : ReportError(QStringLiteral("Invalid file format")) {}
};

// An element's attribute text. Short Latin-1 texts, most of a prepared
// page's, are kept inside the element: as millions of small heap blocks
// beside the element pool they grew the general heap page by page, and
// its faults made preparing slower per page the larger the report.
// Others are an ordinary QString. Reads as a QString.
class TrpXMLText {
public:
    TrpXMLText() noexcept : m_size(0), m_inline(true) {}
    TrpXMLText(const TrpXMLText &other) : TrpXMLText() { *this = other; }
    TrpXMLText &operator=(const TrpXMLText &other);
    ~TrpXMLText() { clear(); }

    TrpXMLText &operator=(QStringView text);
    TrpXMLText &operator=(const QString &text);
    TrpXMLText &operator=(const char16_t *text) { return *this = QStringView(text); }

    QString toString() const;
    operator QString() const { return toString(); }
    bool isEmpty() const { return size() == 0; }
    qsizetype size() const { return m_inline ? qsizetype(m_size) : heap().size(); }
    void clear();

    friend bool operator==(const TrpXMLText &a, QStringView b) { return a.equals(b); }
    friend bool operator!=(const TrpXMLText &a, QStringView b) { return !a.equals(b); }
    friend bool operator==(const TrpXMLText &a, const QString &b) { return a.equals(b); }
    friend bool operator!=(const TrpXMLText &a, const QString &b) { return !a.equals(b); }

private:
    static constexpr qsizetype kInlineChars = 30;
    static_assert(sizeof(QString) <= kInlineChars && alignof(QString) <= 8);

    bool equals(QStringView other) const;
    bool fitsInline(QStringView text) const;
    QString &heap() { return *std::launder(reinterpret_cast<QString *>(m_bytes)); }
    const QString &heap() const { return *std::launder(reinterpret_cast<const QString *>(m_bytes)); }

    // Latin-1 characters, or the QString when not inline.
    alignas(8) unsigned char m_bytes[kInlineChars];
    unsigned char m_size;
    bool m_inline;
};

// Content an element's writer puts between its tags. Rare, so an
// element keeps only a pointer for it. Reads as a QString.
class TrpXMLValue {
public:
    TrpXMLValue() = default;
    TrpXMLValue &operator=(const QString &text)
    {
        if (text.isEmpty())
            m_text.reset();
        else if (m_text)
            *m_text = text;
        else
            m_text = std::make_unique<QString>(text);
        return *this;
    }
    QString toString() const { return m_text ? *m_text : QString(); }
    operator QString() const { return toString(); }
    bool isEmpty() const { return !m_text; }

private:
    std::unique_ptr<QString> m_text;  // never an empty text
};

class TrpXMLItem {
public:
    TrpXMLItem() = default;
    TrpXMLItem(const TrpXMLItem &) = delete;
    TrpXMLItem &operator=(const TrpXMLItem &) = delete;
    // Destroys the children, then leaves the parent's list.
    ~TrpXMLItem();
    // Elements come from TrpXMLItemPool (prepared pages hold millions).
    static void *operator new(std::size_t size);
    static void operator delete(void *block) noexcept;

    QString Name;
    TrpXMLText Text;       // attributes as they stand after the name
    TrpXMLValue Value;     // content written between the tags (no children)

    // Destroys all children; an unloadable element becomes not loaded.
    void Clear();
    TrpXMLItem *Items(int index) const
    {
        Q_ASSERT(index >= 0 && index < m_count);
        return m_items[index];
    }
    int Count() const { return m_count; }
    int IndexOf(const TrpXMLItem *item) const;
    TrpXMLItem *Parent() const { return m_parent; }
    // Room for that many children without regrowing the list.
    void Reserve(int count);
    // Appends a new empty child, owned by this element.
    TrpXMLItem *Add();
    // Takes Item (from its old parent, if any) and appends it.
    void AddItem(TrpXMLItem *item);
    void InsertItem(int index, TrpXMLItem *item);
    // Index of the first child of that name ignoring case; -1 when none.
    int Find(const QString &name) const;
    // That child, or a new child of that name appended.
    TrpXMLItem *FindItem(const QString &name);

    // The decoded value of the attribute (name ignoring case); "" when
    // absent.
    QString Prop(const QString &name) const;
    // Replaces the attribute in place, or appends it after one blank.
    void SetProp(const QString &name, const QString &value);
    bool PropExists(const QString &name) const;

    // In this order, so that the flags share a word with the child count.
    qint64 StreamOffset = 0;
    bool Loaded = true;
    bool Unloadable = false;

private:
    void removeChild(const TrpXMLItem *item);
    void freeChildList() noexcept;

    int capacity() const;

    // The children. A list of a few (a band's objects) is one block of
    // the element pool: as a small heap block living as long as its page
    // it grew the general heap page by page. Longer lists are on the heap.
    // The slot before the first child holds the list's capacity.
    int m_count = 0;
    TrpXMLItem **m_items = nullptr;
    TrpXMLItem *m_parent = nullptr;
};

class TrpXMLDocument {
public:
    TrpXMLDocument();
    ~TrpXMLDocument();

    bool AutoIndent = false;
    QString TempDir;  // folder of the temporary file; empty: the system's
    TrpXMLItem *Root() const { return m_root.get(); }

    // Root.Clear, then the temporary stream is released (a temporary file
    // the document made is deleted).
    void Clear();
    // Throws TrpInvalidXMLException on malformed input. A stream that ends
    // before every element is closed keeps what was read and sets
    // TruncatedRead (callers record "Invalid file format").
    // With partial loading the document keeps Stream (not owned: it must
    // live until Clear, the next load or the document's end) and reads
    // unloadable elements from it on demand.
    void LoadFromStream(platform::Stream &stream, bool allowPartialLoading = false);
    void SaveToStream(platform::Stream &stream);
    // Loads a file with partial loading; the document owns the file.
    // Throws StreamError when it cannot be opened.
    void LoadFromFile(const QString &fileName);
    void LoadItem(TrpXMLItem *item);
    void UnloadItem(TrpXMLItem *item);
    void CreateTempFile();
    void FreeTempStream();
    // True when the last load ran into the end of the stream before every
    // element was closed (what was read is kept).
    bool TruncatedRead() const { return m_truncated; }

private:
    std::unique_ptr<TrpXMLItem> m_root;
    std::unique_ptr<platform::Stream> m_ownedTemp;
    platform::Stream *m_tempStream = nullptr;
    QString m_tempFileName;
    bool m_tempCreated = false;
    bool m_truncated = false;
};

// Escapes an attribute value: LF, CR, '"', '&', '<', '>' become "&#10;",
// "&#13;", "&#34;", "&#38;", "&#60;", "&#62;"; everything else is kept.
QString StrToXML(const QString &text);
// Decodes "&#N;" (the full code point) and "&quot;"; any other "&"
// stays. A "&#" without a later ";" leaves the rest as it is. Throws
// ConversionError when the characters between "&#" and ";" are not
// decimal digits.
QString XMLToStr(const QString &text);
// A variant as attribute text: integers in decimal, floats shortest with
// ".", dates as their day count, texts escaped, Booleans "1"/"0", other
// kinds "".
QString ValueToXML(const platform::Variant &value);

} // namespace bralvo::report
