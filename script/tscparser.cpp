// TscParser: white space and comments, the token readers and positions.
#include "script/tscparser.h"
#include "script/shorttexts.h"
#include "platform/conversionerror.h"

#include <algorithm>
#include <cstring>

namespace bralvo::script {

namespace {

// The largest Unicode scalar value. Character codes above it are rejected, and hex and decimal
// accumulation stop growing once past it, so the running value cannot overflow.
constexpr char32_t kMaxCode = 0x10FFFF;

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, which
// ends a digit run.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Raised with the digits as the script wrote them (hex ones with a leading "$"), so the message
// shows the source text rather than a value.
[[noreturn]] void invalidCode(const QString &digits)
{
    throw platform::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
}

// A character from a code: Unicode scalar values only; surrogate halves and
// values past the range are conversion errors, never silently cut down.
QString characterOf(qint64 code, const QString &digits)
{
    // A code above 0xFFFF comes back as two UTF-16 units in the returned QString. Codes 0xD800 to
    // 0xDFFF, negative codes and codes above 0x10FFFF throw.
    if (code < 0 || code > kMaxCode || (code >= 0xD800 && code <= 0xDFFF))
        invalidCode(digits);
    const char32_t c = char32_t(code);
    return QString::fromUcs4(&c, 1);
}

// "line:column" appended, written directly: the parser asks for one per
// element.
void appendLineColumn(QString &out, int line, int column)
{
    char16_t buffer[32];
    int end = 32;
    const auto prepend = [&buffer, &end](qint64 n) {
        const bool negative = n < 0;
        quint64 u = negative ? quint64(-n) : quint64(n);
        do {
            buffer[--end] = char16_t('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative)
            buffer[--end] = u'-';
    };
    prepend(column);
    buffer[--end] = u':';
    prepend(line);
    out.append(reinterpret_cast<const QChar *>(buffer + end), 32 - end);
}

} // namespace

TscParser::TscParser()
{
    SetDefaults();
}

void TscParser::SetDefaults()
{
    // Restores the built-in lexer setup, and empties all four keyword collections, so a grammar
    // starts from no keywords. CommentLine2, CaseSensitive and TrackLines are not touched here.
    m_keywords.clear();
    m_keywordsLower.clear();
    m_keywordSet.clear();
    m_keywordLowerSet.clear();
    CommentLine1 = QStringLiteral("//");
    SetCommentBlock1(QStringLiteral("{,}"));
    SetCommentBlock2(QStringLiteral("(*,*)"));
    HexSequence = QStringLiteral("$");
    SetIdentifierCharset(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_"));
    SkipChar.clear();
    SkipEOL = true;
    StringQuotes = QStringLiteral("'");
    SkipSpace = true;
}

void TscParser::AddKeyword(const QString &word)
{
    // m_keywords stays sorted case-insensitively. upper_bound puts a word after any equal ones, so
    // a duplicate is kept twice. The lowered list only grows in call order; it serves the
    // non-ASCII lookup in IsKeyword.
    const auto at = std::upper_bound(m_keywords.begin(), m_keywords.end(), word, [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    m_keywords.insert(at, word);
    m_keywordsLower.append(word.toLower());
    m_keywordSet.add(word);
    m_keywordLowerSet.add(m_keywordsLower.last());
}

void TscParser::SetKeywordsFrom(const TscParser &other)
{
    // Copies only the keywords; comment markers, charsets and the other settings stay as they
    // were.
    m_keywords = other.m_keywords;
    m_keywordsLower = other.m_keywordsLower;
    m_keywordSet = other.m_keywordSet;
    m_keywordLowerSet = other.m_keywordLowerSet;
}

bool TscParser::IsKeyword(QStringView word) const
{
    // Asked for every identifier read: hashed, lowering ASCII letters on the
    // fly; other letters lower as QString does.
    if (CaseSensitive)
        return m_keywordSet.find(word, false) >= 0;
    if (!isAsciiText(word))
        return m_keywordsLower.contains(word.toString().toLower());
    return m_keywordLowerSet.find(word, true) >= 0;
}

void TscParser::setBlock(Block &block, const QString &pair)
{
    block.pair = pair;
    // A pair "{,}" gives open "{" and close "}". Text without a comma leaves close empty.
    const QStringList parts = pair.split(QLatin1Char(','));
    block.open = parts.value(0);
    block.close = parts.value(1);
}

void TscParser::SetCommentBlock1(const QString &pair) { setBlock(m_block[0], pair); }
void TscParser::SetCommentBlock2(const QString &pair) { setBlock(m_block[1], pair); }

void TscParser::SetIdentifierCharset(const QString &chars)
{
    // Only codes below 256 fit the table, so others in chars are dropped. Resetting also clears
    // 128 to 255, which is why the high-character setting is applied again afterwards.
    m_identChars.reset();
    for (QChar c : chars)
        if (c.unicode() < 256)
            m_identChars.set(c.unicode());
    if (m_highCharIdents)
        SetHighCharIdents(true);
}

void TscParser::SetHighCharIdents(bool on)
{
    m_highCharIdents = on;
    // Switching on marks every code from 128 to 255. Switching off leaves each of those bits as it
    // already is.
    for (int c = 128; c < 256; ++c)
        m_identChars.set(c, on || m_identChars.test(c));
}

void TscParser::SetText(const QString &source)
{
    // Positions are 1-based: findLineStarts puts the reader at 1, and reading at Size()+1 sees the
    // terminator, which several readers rely on instead of a bounds test.
    m_source = source;
    // NUL-terminated; copied only when source refers to raw data.
    m_chars = reinterpret_cast<const char16_t *>(m_source.utf16());
    findLineStarts();
}

void TscParser::SetTerminatedText(const QString &source, std::vector<int> lineStarts)
{
    m_source = source;
    // constData promises no terminator, so the caller passes text that is already terminated,
    // along with its line starts. These are kept only while TrackLines is set.
    m_chars = reinterpret_cast<const char16_t *>(m_source.constData());
    m_position = m_tokenStart = 1;
    m_lineStarts.clear();
    m_lastLine = 0;
    if (TrackLines)
        m_lineStarts = std::move(lineStarts);
}

void TscParser::findLineStarts()
{
    m_position = m_tokenStart = 1;
    m_lineStarts.clear();
    m_lastLine = 0;
    if (!TrackLines)
        return;
    // Counted first, so that the list is made once at its size: growing it
    // would leave a trail of blocks on fresh pages behind.
    // std::count is a plain vector loop.
    m_lineStarts.reserve(size_t(std::count(m_chars, m_chars + Size(), u'\n')) + 1);
    m_lineStarts.push_back(0);
    const int size = Size();
    // Four characters at a time are tested for an LF among them (a lane
    // that XORs to zero); line ends lie dozens of characters apart.
    constexpr quint64 kLanes = 0x0001000100010001ull;
    constexpr quint64 kLaneTops = 0x8000800080008000ull;
    int i = 0;
    for (; size - i >= 4; i += 4) {
        quint64 four;
        std::memcpy(&four, m_chars + i, sizeof four);
        // XOR zeroes the lanes that hold an LF. (x - lanes) & ~x & tops is nonzero exactly when
        // some lane is zero, so blocks without an LF are skipped and the rare hit is rescanned one
        // character at a time.
        const quint64 x = four ^ (kLanes * u'\n');
        if (((x - kLanes) & ~x & kLaneTops) == 0)
            continue;
        for (int k = i; k < i + 4; ++k)
            if (m_chars[k] == u'\n')
                m_lineStarts.push_back(k + 1);
    }
    // The last zero to three characters are checked one at a time.
    for (; i < size; ++i)
        if (m_chars[i] == u'\n')
            m_lineStarts.push_back(i + 1);
}

void TscParser::skipComment(const Block &block)
{
    m_position += int(block.open.size());
    // Scans for the closer; nested openers are not counted, so the first closer ends the comment.
    while (m_position <= Size() && !startsWithAt(m_position, block.close))
        ++m_position;
    // An unclosed comment runs to the end of the text, and the clamp keeps the position at
    // Size()+1 at most.
    m_position = std::min(m_position + int(block.close.size()), Size() + 1);
}

void TscParser::skipBlanks()
{
    const int size = Size();
    for (;;) {
        // Each pass skips spaces, then at most one continuation, line comment or block comment,
        // and loops again. Mixed runs such as spaces, a comment and more spaces are consumed in
        // one call.
        int position = m_position;
        while (position <= size && isSpace(at(position)))
            ++position;
        m_position = position;
        // Nothing else to skip here: the tests below would all fail.
        if (!mayStartBlank(m_chars[m_position - 1]))
            break;
        // The first character of SkipChar is skipped together with any line end after it, joining
        // the next line to this one.
        if (m_position <= Size() && !SkipChar.isEmpty() && at(m_position) == SkipChar[0]) {
            ++m_position;
            GetEOL();
            continue;
        }
        if (m_position >= Size())
            break;
        if (startsWithAt(m_position, CommentLine1) || startsWithAt(m_position, CommentLine2)) {
            // Where line ends matter, the comment stops before the line end
            // so that the line still ends there.
            while (m_position <= Size() && at(m_position) != QLatin1Char('\n')
                   && (SkipEOL || at(m_position) != QLatin1Char('\r')))
                ++m_position;
            continue;
        }
        if (startsWithAt(m_position, m_block[0].open)) {
            skipComment(m_block[0]);
            continue;
        }
        if (startsWithAt(m_position, m_block[1].open)) {
            skipComment(m_block[1]);
            continue;
        }
        break;
    }
    // The next token starts after all blanks; NumberView reads its text from here.
    m_tokenStart = m_position;
}

TscParser::BlankStarts TscParser::BlankStartsNow() const
{
    // As mayStartBlank decides, from the markers rather than per character.
    BlankStarts starts;
    // Codes 0 to 32 are always listed as possible blank starts. The spaces mask records which of
    // codes 1 to 32 isSpace accepts.
    for (char16_t c = 0; c <= 32; ++c) {
        starts.add(c);
        if (c != 0 && isSpace(QChar(c)))
            starts.spaces |= quint64(1) << c;
    }
    // The first character of each non-empty marker is added too, but only when it is ASCII.
    for (const QString *marker : {&SkipChar, &CommentLine1, &CommentLine2, &m_block[0].open, &m_block[1].open})
        if (!marker->isEmpty() && marker->at(0).unicode() < 128)
            starts.add(marker->at(0).unicode());
    return starts;
}

bool TscParser::GetEOL()
{
    // An unbroken run of CR and LF characters, such as several empty lines, counts as one line
    // end. Without one the result is false and the position stays after the blanks.
    SkipSpaces();
    const auto isEol = [this](int p) {
        return p <= Size() && (at(p) == QLatin1Char('\r') || at(p) == QLatin1Char('\n'));
    };
    if (!isEol(m_position))
        return false;
    while (isEol(m_position))
        ++m_position;
    return true;
}

QStringView TscParser::WordView()
{
    if (SkipSpace)
        SkipSpaces();
    return WordViewHere();
}

QStringView TscParser::IdentView()
{
    // The word is read even when it is a keyword. The empty view then says "no identifier", while
    // the position has already moved past the word.
    const QStringView word = WordView();
    return IsKeyword(word) ? QStringView() : word;
}

QString TscParser::GetWord() { return WordView().toString(); }
QString TscParser::GetIdent() { return IdentView().toString(); }
QString TscParser::GetChar() { return CharView().toString(); }

bool TscParser::readHexDigits(qint64 &value, QString &digits)
{
    value = 0;
    digits.clear();
    // Digits are still consumed after the value passes kMaxCode, so the whole digit text reaches
    // the error. The value itself stays below 0x10FFFF * 16 + 16.
    while (m_position <= Size() && hexValue(at(m_position)) >= 0) {
        digits += at(m_position);
        // Stop accumulating once out of range; the caller raises.
        if (value <= kMaxCode)
            value = value * 16 + hexValue(at(m_position));
        ++m_position;
    }
    return !digits.isEmpty();
}

bool TscParser::readQuotedPart(QString &value)
{
    // The quote is the first character of StringQuotes, a single quote by default. Only a
    // double-quote string knows backslash escapes; any other quote is written doubled, so 'it''s'
    // reads as it's.
    const QChar quote = StringQuotes.isEmpty() ? QLatin1Char('\'') : StringQuotes[0];
    if (m_position > Size() || at(m_position) != quote)
        return false;
    const bool escapes = quote == QLatin1Char('"');
    const int start = m_position++;
    QString part;
    for (;;) {
        const QChar c = at(m_position);
        // At Size()+1 the read sees the terminator, which is also below 32. An unterminated or
        // line-crossing string therefore returns false with the position back on the opening
        // quote.
        if (m_position > Size() || (c.unicode() < 32 && c != QLatin1Char('\t'))) {
            m_position = start; // strings do not span lines
            return false;
        }
        ++m_position;
        if (c == quote) {
            if (!escapes && at(m_position) == quote) {
                part += quote;
                ++m_position;
                continue;
            }
            break;
        }
        if (escapes && c == QLatin1Char('\\')) {
            const QChar e = at(m_position);
            // A backslash as the last character is kept, and the next pass then fails at the text
            // end.
            if (m_position > Size()) {
                part += c;
                continue;
            }
            ++m_position;
            if (e == QLatin1Char('n') || e == QLatin1Char('N')) {
                part += QLatin1Char('\n');
            } else if (e == QLatin1Char('r') || e == QLatin1Char('R')) {
                part += QLatin1Char('\r');
            } else if (e == QLatin1Char('x') || e == QLatin1Char('X')) {
                qint64 code = 0;
                QString digits;
                if (readHexDigits(code, digits))
                    part += characterOf(code, QStringLiteral("$") + digits);
            } else {
                part += e;
            }
            continue;
        }
        part += c;
    }
    value += part;
    return true;
}

bool TscParser::readCharCode(QString &value)
{
    if (m_position > Size() || at(m_position) != QLatin1Char('#'))
        return false;
    // After '#', HexSequence followed by hex digits gives a hexadecimal code. Without digits the
    // reader returns to just after '#' and tries decimal; with no decimal digits either, it
    // returns false with the position back on the '#'.
    const int start = m_position++;
    qint64 code = 0;
    QString digits;
    if (startsWithAt(m_position, HexSequence)) {
        m_position += int(HexSequence.size());
        if (readHexDigits(code, digits)) {
            value += characterOf(code, QStringLiteral("$") + digits);
            return true;
        }
        m_position = start + 1;
    }
    while (m_position <= Size() && isDigit(at(m_position))) {
        digits += at(m_position);
        if (code <= kMaxCode)
            code = code * 10 + (at(m_position).unicode() - '0');
        ++m_position;
    }
    if (digits.isEmpty()) {
        m_position = start;
        return false;
    }
    value += characterOf(code, digits);
    return true;
}

QString TscParser::GetString()
{
    if (SkipSpace)
        SkipSpaces();
    QString value;
    bool any = false;
    // Quoted parts and character codes written side by side form one string: 'ab'#13'cd' is read
    // as one string with the code-13 character between ab and cd.
    while (readQuotedPart(value) || readCharCode(value))
        any = true;
    // The result is always wrapped in single quotes, whatever the quote character. It is null when
    // no part was read, which callers can tell apart from '' (an empty literal), which yields two
    // quotes.
    return any ? QLatin1Char('\'') + value + QLatin1Char('\'') : QString();
}

QString TscParser::GetNumber()
{
    QString storage;
    const QStringView number = NumberView(storage);
    // When NumberView had to rewrite the text, it already lives in storage and is returned as it
    // is; otherwise the view into the source is copied.
    return number.data() == storage.constData() ? storage : number.toString();
}

QStringView TscParser::NumberView(QString &storage)
{
    if (SkipSpace)
        SkipSpaces();
    const int start = m_position;
    const auto digitsRun = [this](bool hex) {
        const int from = m_position;
        while (m_position <= Size() && (hex ? hexValue(at(m_position)) >= 0 : isDigit(at(m_position))))
            ++m_position;
        return m_position > from;
    };
    bool ok = false;
    // A HexSequence without hex digits is undone and the text is read as a decimal number instead.
    // With no digits at all, nothing is consumed and the view is empty.
    if (startsWithAt(m_position, HexSequence)) {
        m_position += int(HexSequence.size());
        ok = digitsRun(true);
        if (!ok)
            m_position = start;
    }
    if (!ok && !digitsRun(false)) {
        m_position = start;
        return QStringView();
    }
    // A fraction needs a digit after the dot, so in "1..5" only 1 is read. An e with no digits
    // after its optional sign is given back, so "2e+" reads as 2.
    if (at(m_position) == QLatin1Char('.') && isDigit(at(m_position + 1))) {
        ++m_position;
        digitsRun(false);
        const int beforeExponent = m_position;
        if (at(m_position) == QLatin1Char('e') || at(m_position) == QLatin1Char('E')) {
            ++m_position;
            if (at(m_position) == QLatin1Char('+') || at(m_position) == QLatin1Char('-'))
                ++m_position;
            if (!digitsRun(false))
                m_position = beforeExponent;
        }
    } else if (at(m_position) == QLatin1Char('e') || at(m_position) == QLatin1Char('E')) {
        const int beforeExponent = m_position++;
        if (at(m_position) == QLatin1Char('+') || at(m_position) == QLatin1Char('-'))
            ++m_position;
        if (!digitsRun(false))
            m_position = beforeExponent;
    }
    // The view spans from the token start that skipBlanks set; positions are 1-based, hence the
    // -1.
    const QStringView number(m_chars + m_tokenStart - 1, m_position - m_tokenStart);
    // Other hex prefixes are rewritten to "$": with HexSequence "0x", "0x1F" is returned as "$1F"
    // from storage.
    if (HexSequence == QLatin1String("$") || HexSequence.isEmpty() || !number.contains(HexSequence))
        return number;
    storage = number.toString().replace(HexSequence, QStringLiteral("$"));
    return storage;
}

QString TscParser::GetReportReference()
{
    // Reads up to the bracket that closes one already consumed. '<' and '[' open and '>' and ']'
    // close interchangeably, and brackets inside single or double quotes are ignored. The closer
    // is excluded and the position is left on it; without one, the rest of the text is returned.
    const int start = m_position;
    int depth = 1;
    bool inDouble = false, inSingle = false;
    while (m_position <= Size()) {
        const QChar c = at(m_position);
        if (c == QLatin1Char('"') && !inSingle) {
            inDouble = !inDouble;
        } else if (c == QLatin1Char('\'') && !inDouble) {
            inSingle = !inSingle;
        } else if (!inDouble && !inSingle) {
            if (c == QLatin1Char('<') || c == QLatin1Char('['))
                ++depth;
            else if ((c == QLatin1Char('>') || c == QLatin1Char(']')) && --depth == 0)
                break;
        }
        ++m_position;
    }
    // mid takes a 0-based index, while positions are 1-based.
    return m_source.mid(start - 1, m_position - start);
}

QString TscParser::LineColumnOf(int position) const
{
    QString text;
    AppendLineColumnOf(position, text);
    return text;
}

void TscParser::AppendLineColumnOf(int position, QString &out) const
{
    int line = 0, column = 0;
    LineColumnNumbersOf(position, line, column);
    appendLineColumn(out, line, column);
}

void TscParser::lineColumnNumbersSearched(int position, int &line, int &column) const
{
    if (m_lineStarts.empty()) {
        line = 1;
        column = position;
        return;
    }
    // Line starts lower than the position: an LF itself belongs to its line.
    // Positions asked for mostly lie on the line asked for last or the next
    // one; the start of an element's first token often a line up.
    const size_t lines = m_lineStarts.size();
    const auto onLine = [this, lines, position](size_t line) {
        return line >= 1 && line <= lines && m_lineStarts[line - 1] < position
            && (line == lines || m_lineStarts[line] >= position);
    };
    // The search tries the cached line, then the next one (moving the cache there), then the
    // previous one (cache kept). When the cache is 0, found - 1 wraps to a huge value that onLine
    // rejects.
    size_t found = m_lastLine;
    if (!onLine(found)) {
        if (onLine(found + 1))
            m_lastLine = ++found;
        else if (onLine(found - 1))
            --found;
        else {
            // lower_bound finds the first start not below the position. Its index is the line
            // number, since that line's own start is below the position and the following start is
            // not.
            found = size_t(std::lower_bound(m_lineStarts.begin(), m_lineStarts.end(), position) - m_lineStarts.begin());
            // A look far back (the start of an element some lines up)
            // leaves the line that reading goes on from.
            if (found > m_lastLine)
                m_lastLine = found;
        }
    }
    line = int(found);
    // Columns are 1-based: the first character after a line start is column 1.
    column = position - m_lineStarts[size_t(line - 1)];
}

QString TscParser::GetLineColumn() const
{
    return LineColumnOf(m_position);
}

int TscParser::GetPositionOf(int column, int line) const
{
    // This is the inverse of the lookup: the line's start plus the column. A line outside the
    // tracked ones, or any line when none are tracked, gives -1. The column is not checked against
    // the line's length.
    if (line < 1 || line > int(m_lineStarts.size()))
        return -1;
    return column + m_lineStarts[size_t(line - 1)];
}

} // namespace bralvo::script
