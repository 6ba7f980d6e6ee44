// Wide string list: lines, text splitting, streams and form streaming.
#include "report/model/twidestrings.h"

#include "platform/durablesavefile.h"
#include "platform/savetarget.h"
#include "platform/stream.h"
#include "platform/stringlist.h"
#include "platform/textcodec.h"
#include "platform/valuecodec.h"
#include "report/model/reporterror.h"


namespace bralvo::report {

// Built once on first call: registers the name, Persistent as the parent class, a factory that
// makes an empty list, and no published properties.
const platform::ClassInfo &TWideStrings::staticClass()
{
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TWideStrings", &platform::Persistent::staticClass(), [](platform::Component *) { return new TWideStrings; },
        [](platform::PropertyTable &) {});
    return info;
}

// Out of range gives an empty string rather than an error.
QString TWideStrings::Strings(int index) const
{
    return index >= 0 && index < m_lines.size() ? m_lines[index].text : QString();
}

// An index equal to Count appends, so writing one past the end grows the list by one line; any
// other index outside the list throws.
void TWideStrings::SetStrings(int index, const QString &text)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].text = text;
    else if (index == m_lines.size())
        Add(text);
    else
        throw ReportError(QStringLiteral("Wide String Out of Bounds"));
}

void *TWideStrings::Objects(int index) const
{
    return index >= 0 && index < m_lines.size() ? m_lines[index].object : nullptr;
}

// An index outside the list is ignored without error.
void TWideStrings::SetObjects(int index, void *object)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].object = object;
}

int TWideStrings::Add(const QString &text)
{
    m_lines.append(Line{text, nullptr});
    // Index of the new line, which is the old count.
    return int(m_lines.size()) - 1;
}

int TWideStrings::AddObject(const QString &text, void *object)
{
    // Add returns the new line's index, so SetObjects always lands inside the list here.
    const int i = Add(text);
    SetObjects(i, object);
    return i;
}

void TWideStrings::Insert(int index, const QString &text)
{
    // Count itself is allowed and makes Insert an append.
    if (index < 0 || index > Count())
        throw platform::ListIndexError(QStringLiteral("List index out of bounds (%1)").arg(index));
    Line line;
    line.text = text;
    m_lines.insert(index, line);
}

void TWideStrings::AddStrings(const TWideStrings &source)
{
    const QList<Line> lines = source.m_lines; // source may be this list
    m_lines.append(lines);
}

void TWideStrings::Delete(int index)
{
    if (index < 0 || index >= m_lines.size())
        throw platform::ListIndexError(QStringLiteral("List index out of bounds (%1)").arg(index));
    m_lines.removeAt(index);
}

// Exact, case-sensitive comparison; the first match wins.
int TWideStrings::IndexOf(const QString &text) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].text == text)
            return i;
    }
    return -1;
}

QString TWideStrings::Text() const
{
    // Every line, the last included, ends with CR LF: ["a","b"] gives "a\r\nb\r\n", and an empty
    // list gives "".
    QString out;
    for (const Line &l : m_lines)
        out += l.text + QStringLiteral("\r\n");
    return out;
}

// Text after the first NUL is ignored. A line ends at CR, LF or U+2028, and one CR, LF, U+2028 run
// counts as one break. A final break adds no empty line: "a\r\nb\r\n" gives ["a","b"], "a\n\nb"
// gives ["a","","b"], and "\r\r" gives two empty lines.
void TWideStrings::SetText(const QString &text)
{
    Clear();
    const QChar ls(0x2028);
    qsizetype n = text.indexOf(QChar(0));
    if (n < 0)
        n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && text[i] != u'\r' && text[i] != u'\n' && text[i] != ls)
            ++i;
        Add(text.mid(start, i - start));
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
        if (i < n && text[i] == ls)
            ++i;
    }
}

namespace {

QString fromUtf16Le(const QByteArray &bytes)
{
    // An odd trailing byte is dropped.
    const qsizetype n = bytes.size() / 2;
    QString text(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        text[i] = QChar(ushort(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
    return text;
}

QByteArray toUtf16Le(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2 + 2);
    // Each UTF-16 code unit, low byte first; no byte-order mark is written here.
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// A byte-order mark that survived decoding is no part of the text.
QString withoutMark(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

void TWideStrings::LoadFromStream(platform::Stream &stream)
{
    // Reading starts at the stream's current position, not at its start.
    const qint64 n = stream.size() - stream.position();
    // Two bytes FF FE are what SaveToStream writes for an empty list.
    if (n >= 2) {
        const QByteArray mark = stream.readBytes(2);
        if (quint8(mark[0]) == 0xFF && quint8(mark[1]) == 0xFE) {
            SetText(fromUtf16Le(stream.readAll()));
            return;
        }
        // Without the mark the two bytes are put back, so the decoder sees the whole content.
        stream.seek(stream.position() - 2);
    }
    // decodeText picks the encoding; a leading U+FEFF left by it is removed.
    SetText(withoutMark(platform::decodeText(stream.readAll())));
}

void TWideStrings::LoadFromWideStream(platform::Stream &stream)
{
    // Takes the bytes as UTF-16LE without checking for a mark; a decoded leading U+FEFF is
    // dropped.
    SetText(withoutMark(fromUtf16Le(stream.readAll())));
}

void TWideStrings::SaveToStream(platform::Stream &stream) const
{
    // The mark FF FE, then Text in UTF-16LE, which LoadFromStream reads back line for line.
    stream.write(QByteArray("\xFF\xFE", 2) + toUtf16Le(Text()));
}

void TWideStrings::LoadFromFile(const QString &fileName)
{
    platform::FileStream stream(fileName, platform::FileStream::Mode::Read);
    LoadFromStream(stream);
}

void TWideStrings::SaveToFile(const QString &fileName) const
{
    platform::checkSaveTarget(fileName);
    // The whole content is built in memory before the target file is opened.
    platform::MemoryStream bytes;
    SaveToStream(bytes);
    platform::DurableSaveFile file(fileName);
    // Failure to open, a short write or a failed commit all throw StreamError with the file's
    // error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data()) != bytes.size() || !file.commit())
        throw platform::StreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void TWideStrings::assign(const platform::Persistent &source)
{
    if (const auto *w = dynamic_cast<const TWideStrings *>(&source)) {
        // Without this, Clear would empty the source before it is copied.
        if (w == this)
            return;
        Clear();
        AddStrings(*w);
        return;
    }
    if (const auto *s = dynamic_cast<const platform::StringList *>(&source)) {
        // Texts and their objects are copied pair by pair.
        Clear();
        for (int i = 0; i < s->count(); ++i)
            AddObject(s->at(i), s->object(i));
        return;
    }
    platform::Persistent::assign(source);
}

void TWideStrings::assignTo(platform::Persistent &dest) const
{
    if (auto *s = dynamic_cast<platform::StringList *>(&dest)) {
        // The destination's previous contents are replaced.
        s->clear();
        for (const Line &l : m_lines)
            s->add(l.text, l.object);
        return;
    }
    platform::Persistent::assignTo(dest);
}

void TWideStrings::defineProperties(platform::PropertyFiler &filer)
{
    // Read-only: older data stored under "Strings" is accepted, but never written back.
    filer.defineProperty(
        QStringLiteral("Strings"),
        [this](platform::ValueReader &r) {
            Clear();
            r.readListBegin();
            while (!r.endOfList())
                Add(r.readString());
            r.readListEnd();
        },
        nullptr, false);
    filer.defineProperty(
        QStringLiteral("UTF8"),
        [this](platform::ValueReader &r) {
            Clear();
            r.readListBegin();
            while (!r.endOfList()) {
                const platform::ValueType t = r.nextValue();
                // 8-bit string values are taken as UTF-8 bytes; any other string kind is read as
                // text.
                if (t == platform::ValueType::String || t == platform::ValueType::LString)
                    Add(QString::fromUtf8(r.readString8Bytes()));
                else
                    Add(r.readString());
            }
            r.readListEnd();
        },
        [this](platform::ValueWriter &w) {
            w.writeListBegin();
            for (const Line &l : m_lines)
                w.writeString8(l.text.toUtf8());
            w.writeListEnd();
        },
        Count() > 0);
}

} // namespace bralvo::report
