// TscILParser: the grammar interpreter that writes the intermediate program.
// Output is collected as a flat list of elements under m_out: a failed rule
// drops what it wrote by cutting the list back, and a rule's node wraps what
// it wrote (the tail of the list) into a new element once it succeeds.
#include "script/tscilparser.h"
#include "script/shorttexts.h"
#include "script/grammarrules.h"
#include "script/languageregistry.h"
#include "script/scripterror.h"
#include "script/scriptmessages.h"
#include "script/sharedtextchunks.h"
#include "platform/textfile.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace bralvo::script {

namespace {

// The first CR or LF in [p, end), or end. Runs over every source compiled,
// where line ends lie dozens of characters apart: several characters are
// tested at once, eight with SSE2, else four for one below 14 (CR is 13,
// LF 10), and only such a group is looked at closer.
const char16_t *findLineEnd(const char16_t *p, const char16_t *const end)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; end - p >= 8; p += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(eight, cr), _mm_cmpeq_epi16(eight, lf)));
        if (found != 0)
            return p + std::countr_zero(unsigned(found)) / 2;
    }
    for (; p < end; ++p)
        if (*p == u'\r' || *p == u'\n')
            return p;
    return end;
#else
    constexpr quint64 kLanes = 0x0001000100010001ull;
    constexpr quint64 kLaneTops = 0x8000800080008000ull;
    for (;;) {
        for (; end - p >= 4; p += 4) {
            quint64 four;
            std::memcpy(&four, p, sizeof four);
            if (((four - kLanes * 14) & ~four & kLaneTops) != 0)
                break;
        }
        for (const char16_t *const stop = std::min(p + 4, end); p < stop; ++p)
            if (*p == u'\r' || *p == u'\n')
                return p;
        if (p == end)
            return end;
    }
#endif
}

// Where a text first needs its line ends mended, and the mending itself,
// written to any sink: one that counts, then one that copies.
class LineEndMender {
public:
    explicit LineEndMender(const QString &text)
        : m_begin(reinterpret_cast<const char16_t *>(text.utf16())), m_end(m_begin + text.size())
    {
        // Text already written with CR LF throughout is kept as it is.
        m_lineStart = m_begin;
        m_lineEnd = findLineEnd(m_begin, m_end);
        while (m_end - m_lineEnd >= 2 && m_lineEnd[0] == u'\r' && m_lineEnd[1] == u'\n') {
            ++m_keptLineEnds;
            m_lineStart = m_lineEnd + 2;
            m_lineEnd = findLineEnd(m_lineStart, m_end);
        }
    }
    bool needed() const { return m_lineStart != m_end; }
    // The mended text's length: each line end but CR LF gains a character,
    // and a last line without an end gains two. lineEnds, when given, is
    // set to the number of line ends the mended text has.
    qsizetype length(qsizetype *lineEnds = nullptr) const
    {
        qsizetype added = 0, mended = 0;
        const char16_t *lineStart = m_lineStart;
        for (const char16_t *lineEnd = m_lineEnd; lineEnd != m_end; lineEnd = findLineEnd(lineStart, m_end)) {
            const bool pair = lineEnd[0] == u'\r' && m_end - lineEnd >= 2 && lineEnd[1] == u'\n';
            added += pair ? 0 : 1;
            ++mended;
            lineStart = lineEnd + (pair ? 2 : 1);
        }
        if (lineEnds)
            *lineEnds = m_keptLineEnds + mended + (lineStart != m_end ? 1 : 0);
        return (m_end - m_begin) + added + (lineStart != m_end ? 2 : 0);
    }
    // From the first line that needs mending on, a line at a time: the
    // sink takes runs of text and line ends.
    template <typename Sink>
    void write(Sink &out) const
    {
        out.append(m_begin, m_lineStart - m_begin);
        const char16_t *lineStart = m_lineStart;
        for (const char16_t *lineEnd = m_lineEnd; lineEnd != m_end; lineEnd = findLineEnd(lineStart, m_end)) {
            out.append(lineStart, lineEnd - lineStart);
            out.endLine();
            lineStart = lineEnd + (lineEnd[0] == u'\r' && m_end - lineEnd >= 2 && lineEnd[1] == u'\n' ? 2 : 1);
        }
        if (lineStart != m_end) {
            out.append(lineStart, m_end - lineStart);
            out.endLine();
        }
    }
    // Writes the mended text to chars, which has room for length(). With
    // lineStarts, also the index of each line's first character in it, 0
    // first, as the lexer finds them (TscParser::LineStarts()): the copy
    // knows where every line ends, so the text is not scanned for them again.
    void writeTo(char16_t *chars, std::vector<int> *lineStarts = nullptr) const
    {
        struct Copier {
            char16_t *const begin;
            char16_t *at;
            std::vector<int> *lineStarts;
            void append(const char16_t *from, qsizetype n)
            {
                std::memcpy(at, from, size_t(n) * sizeof(char16_t));
                at += n;
            }
            void endLine()
            {
                *at++ = u'\r';
                *at++ = u'\n';
                if (lineStarts)
                    lineStarts->push_back(int(at - begin));
            }
        } copier{chars, chars, lineStarts};
        if (lineStarts) {
            lineStarts->push_back(0);
            // The lines kept as they are end in CR LF already.
            for (const char16_t *p = findLineEnd(m_begin, m_lineStart); p != m_lineStart;
                 p = findLineEnd(p + 2, m_lineStart))
                lineStarts->push_back(int(p + 2 - m_begin));
        }
        write(copier);
    }

private:
    const char16_t *m_begin, *m_end;
    const char16_t *m_lineStart, *m_lineEnd;
    qsizetype m_keptLineEnds = 0; // before m_lineStart
};

} // namespace

QString NormalizeScriptText(const QString &text)
{
    const LineEndMender mender(text);
    if (!mender.needed())
        return text;
    QString mended(mender.length(), Qt::Uninitialized);
    mender.writeTo(reinterpret_cast<char16_t *>(mended.data()));
    return mended;
}

namespace {

// Thrown inside the interpreter when the nesting limit is reached.
struct NestingTooDeep {
    QString position;
};

// A grammar document with its compiled rules. Compiling is the costly part
// of selecting a language, and report expressions select one per compile,
// so compiled grammars are shared, keyed by the grammar text itself: a
// re-registered grammar is a different key.
struct CompiledGrammar {
    explicit CompiledGrammar(const QString &text)
    {
        document.LoadFromText(text);
        rules = GrammarRules(*document.Root());
        for (const QString &word : rules.settings().keywords)
            keywords.AddKeyword(word);
    }
    TscXMLDocument document;
    GrammarRules rules; // points into document
    TscParser keywords; // holds the grammar's reserved words, ready to share
};

std::shared_ptr<const CompiledGrammar> compiledGrammar(const QString &text)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const CompiledGrammar>> cache;
    QMutexLocker guard(&lock);
    if (const auto found = cache.value(text))
        return found;
    if (cache.size() >= 16)
        cache.clear(); // holders keep their own reference
    auto compiled = std::make_shared<const CompiledGrammar>(text);
    cache.insert(text, compiled);
    return compiled;
}

// Elements hold their attributes as text; before anything went straight into
// the tree, every such text passed through UTF-8 once, which turns a lone
// surrogate into a replacement character. Keep doing so.
QString asStoredText(const QString &text)
{
    for (const QChar c : text)
        if (c.isSurrogate())
            return QString::fromUtf8(text.toUtf8());
    return text;
}

// True when text is stored unchanged: no surrogates for asStoredText to
// mend and nothing for StrToXML to escape. Every token written passes here,
// so it is one pass over the text; the characters StrToXML escapes all lie
// below 64 and are looked up as bits.
constexpr char16_t kEscapedByStrToXML[] = {u'\n', u'\r', u'"', u'&', u'<', u'>'};

bool storedAsIs(QStringView text)
{
    constexpr quint64 kEscaped = [] {
        quint64 bits = 0;
        for (const char16_t c : kEscapedByStrToXML)
            bits |= 1ull << c;
        return bits;
    }();
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        if (c < 64 ? (kEscaped >> c) & 1 : QChar::isSurrogate(c))
            return false;
    }
    return true;
}

// storedTokenText for a token that needs escaping or mending. Out of line:
// its buffer and calls would cost every token written registers to save.
[[gnu::noinline]] QString escapedTokenText(QStringView token, SharedTextChunks &texts)
{
    if (std::any_of(token.cbegin(), token.cend(), [](QChar c) { return c.isSurrogate(); }))
        return StrToXML(asStoredText(token.toString()));
    XMLEscapeBuffer escaped;
    AppendStrToXML(token, escaped);
    return texts.copy(QStringView(escaped.constData(), escaped.size()));
}

// A token's text as an element stores it (see asStoredText and StrToXML):
// nearly every token as it stands, as a view of the source (which the
// parser keeps as long as its tree), and escaped ones without a QString of
// their own unless they hold surrogates.
// asIs: the token is known to be stored unchanged.
[[gnu::always_inline]] inline QString storedTokenText(QStringView token, const QString &source, SharedTextChunks &texts,
                                                      bool asIs)
{
    if (!asIs && !storedAsIs(token))
        return escapedTokenText(token, texts);
    const char16_t *const chars = reinterpret_cast<const char16_t *>(source.constData());
    if (token.utf16() >= chars && token.utf16() + token.size() <= chars + source.size())
        return QString(QString::DataPointer(nullptr, const_cast<char16_t *>(token.utf16()), token.size()));
    return texts.copy(token);
}

// A new last child of parent.
TscXMLItem *addElement(TscXMLItem &parent, const QString &name)
{
    TscXMLItem *item = parent.Add();
    item->SetName(name);
    return item;
}

TscXMLItem *addElement(TscXMLItem &parent, const QString &name, QString text)
{
    TscXMLItem *item = addElement(parent, name);
    item->SetText(std::move(text));
    return item;
}

// name="value" (value already escaped) alone.
QString attribute(const char *name, const QString &value)
{
    return QLatin1String(name) + QLatin1String("=\"") + value + QLatin1Char('"');
}

// A token against a grammar text (lower case). Tokens and texts are nearly
// always ASCII, compared here directly; anything else as QString compares.
bool sameToken(QStringView token, const QString &text, bool caseSensitive)
{
    if (caseSensitive)
        return token == text;
    const auto lower = [](char16_t u) { return u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u; };
    if (token.size() == text.size()) {
        qsizetype i = 0;
        for (; i < token.size(); ++i) {
            const char16_t a = token[i].unicode(), b = text[i].unicode();
            if (a >= 128 || b >= 128)
                break;
            if (lower(a) != lower(b))
                return false;
        }
        if (i == token.size())
            return true;
    } else if (isAsciiText(token) && isAsciiText(text)) {
        return false;
    }
    return token.compare(text, Qt::CaseInsensitive) == 0;
}

// sameToken(token, separator, false) for punctuation read as a loop's
// separator: a single ASCII character is compared as it stands, as
// punctuation has no case.
bool isSeparator(QStringView punctuation, const QString &separator)
{
    if (separator.size() == 1 && separator[0].unicode() < 128)
        return punctuation.size() == 1 && punctuation[0] == separator[0];
    return sameToken(punctuation, separator, false);
}

const TscXMLDocument &emptyDocument()
{
    static const TscXMLDocument empty;
    return empty;
}

} // namespace

class TscILParser::Impl {
public:
    Impl(TscILParser &owner, ILParserOptions options) : m_owner(owner), m_options(std::move(options)) {}
    ~Impl()
    {
        // The written elements go with their arena, not one by one.
        m_out.ClearBeforeArenaEnds();
        m_il.Root()->ClearBeforeArenaEnds();
    }

    void loadLanguage(const QString &name);
    // terminated: text is raw data over a buffer of m_arena with a NUL after
    // it, and lineStarts are its line starts as the lexer would find them.
    bool build(const QString &text, bool terminated = false, std::vector<int> lineStarts = {});
    bool buildFromScriptText(const QString &text);

    TscILParser &m_owner;
    ILParserOptions m_options;
    std::shared_ptr<const CompiledGrammar> m_compiled;
    // The written elements' blocks: the whole tree goes at once, and its
    // memory back to the system with it. Declared before every tree.
    blockpool::Arena m_arena;
    TscXMLDocument m_il;
    TscParser m_lexer;
    const GrammarRules *m_rules = nullptr; // in m_compiled
    QString m_langName;
    bool m_needDeclareVars = true;
    int m_baseDepth = 0; // nesting already used by the parsers of enclosing units
    int m_depthLimit = kMaxDepth; // kMaxDepth - m_baseDepth, for m_depth
    // m_depthLimit where the first-token tests hold (the lexer skips
    // blanks), else below any depth: set per build.
    int m_startTestLimit = kMaxDepth;

    // Working state of one build.
    SharedTextChunks m_texts; // holds the written tokens' texts not in a source
    // The sources whose characters the tree's tokens view (this parser's
    // and its units'), kept as long as the tree; and those of the build
    // under way, for the elements it writes.
    QList<QString> m_treeSources, m_buildSources;
    TscXMLItem m_out;         // the elements written so far, not yet in m_il
    QString m_errorText, m_errorPos, m_errorUnit;
    // Where a recorded grammar error lies, made m_errorPos only when the
    // build fails: most such errors are dropped later. -1 for none.
    int m_errorPosAt = -1;
    bool m_terminal = false;
    int m_depth = 0;
    // The word last read and where it starts: backtracking reads the same
    // word at the same place again and again, and the settings stay put
    // during a build.
    struct Word {
        int start = -1, end = 0;
        bool keyword = false;
        int id = -1; // GrammarRules::wordId()
    } m_word;
    // The lexer holds the grammar's reserved words, so that the grammar can
    // classify a word alone.
    bool m_grammarKnowsKeywords = false;
    // The first-token mask of what the text at recent positions reads as:
    // backtracking asks again at a position a few tokens back.
    struct Ahead {
        int from = -1;
        StartMask mask;
    };
    std::array<Ahead, 32> m_ahead;
    Ahead m_aheadHere; // the entry asked for last
    // What starts a number or a string besides digits and '#', set per
    // build; -1 for no hexadecimal prefix.
    int m_hexStart = -1, m_quote = '\'';
    // aheadMask() in parts, looked up instead of worked out per position:
    // that of a character below 128 at the position itself (raw) and after
    // blanks (next, with the kinds of token it starts), and that of a word
    // by its id (kUnknownWord first). The mask is a union of these parts.
    // Made again only for another grammar or another number or string start.
    struct AheadTables {
        const GrammarRules *rules = nullptr;
        int hexStart = -1, quote = 0;
        std::array<StartMask, 128> raw, next;
        std::array<StartMask, FirstTokens::kMaxWords + 2> words;
    };
    std::unique_ptr<AheadTables> m_aheadTables;
    void prepareAheadTables();
    unsigned kindsStartedBy(char16_t next) const;
    // No character a word may hold is one storedAsIs() rejects, so words
    // are stored as they stand without a look at each; set per build.
    bool m_wordsStoredAsIs = false;
    // Where tokens read from recent positions start (past blanks and
    // comments): elements ask for the start of their first token.
    struct TokenStart {
        int from = -1, start = 0;
    };
    std::array<TokenStart, 64> m_tokenStarts;
    TscParser::BlankStarts m_blankStarts; // of the lexer's settings, set per build

private:
    // Asked before most nodes, mostly where the text ahead is known already.
    // Most tests in a row are asked at one position: that one is kept apart.
    const StartMask &aheadMask()
    {
        const int pos = m_lexer.Position();
        if (m_aheadHere.from == pos)
            return m_aheadHere.mask;
        const Ahead &known = m_ahead[size_t(pos) % m_ahead.size()];
        m_aheadHere = known.from == pos ? known : Ahead{pos, readAhead()};
        return m_aheadHere.mask;
    }
    const StartMask &readAhead();
    // True when e would end at once without any effect (see
    // GrammarNode::first) and stay within the nesting limit on the way.
    bool cannotStart(const GrammarNode &e)
    {
        return m_depth + e.startTestDepth <= m_startTestLimit && !e.startMask.intersects(aheadMask());
    }
    class Nesting;
    // Each kind of node in a frame of its own: most are tokens or choices.
    bool interpret(const GrammarNode &e)
    {
        if (e.step <= GrammarNode::TextToken)
            return e.step == GrammarNode::TextTokenAlone ? interpretTextTokenAlone(e) : interpretTextToken(e);
        switch (e.step) {
        case GrammarNode::OtherToken: return interpretToken(e);
        case GrammarNode::SwitchStep: return evalSwitch(e);
        case GrammarNode::LoopStep: return evalLoop(e);
        case GrammarNode::BareStep: return interpretBare(e);
        case GrammarNode::ReferenceStep: return interpretReference(e);
        default: return interpretStructure(e);
        }
    }
    bool interpretStructure(const GrammarNode &e);
    bool interpretReference(const GrammarNode &e);
    bool interpretRule(const GrammarNode &rule, int entryPos, int entryLines);
    bool interpretBareRule(const GrammarNode &rule, int entryPos);
    bool interpretBare(const GrammarNode &e);
    bool interpretTextToken(const GrammarNode &e);
    bool interpretTextTokenAlone(const GrammarNode &e);
    bool interpretToken(const GrammarNode &e);
    bool finish(const GrammarNode &e, bool ok, int entryPos, int entryLines, QStringView token);
    bool sequence(const std::vector<GrammarNode> &children);
    bool readTextToken(const GrammarNode &e, QStringView &token);
    bool readToken(const GrammarNode &e, QString &storage, QStringView &token);
    bool tokenMatches(const GrammarNode &e, QStringView token) const;
    QStringView readWord(bool identOnly);
    void readNewWord(int start);
    void classifyWord(QStringView word);
    bool evalSwitch(const GrammarNode &e);
    bool evalLoop(const GrammarNode &e);
    void applyNode(const GrammarNode &e, bool ok, int entryPos, int entryLines);
    void writeAdd(const GrammarNode &e, QStringView token);
    void recordError(const QString &err, bool terminal, int entryPos);
    QString positionAt(int pos);
    // Mostly known: asked for at the start of an element just read.
    int tokenStartAt(int pos)
    {
        const TokenStart &known = m_tokenStarts[size_t(pos) % m_tokenStarts.size()];
        return known.from == pos ? known.start : tokenStartSkipping(pos);
    }
    int tokenStartSkipping(int pos);
    // The lexer's SkipSpaces, remembered per position: tokens of several
    // kinds are tried at the same place.
    void skipBlanks()
    {
        const int pos = m_lexer.Position();
        TokenStart &known = m_tokenStarts[size_t(pos) % m_tokenStarts.size()];
        if (known.from == pos) {
            m_lexer.ReturnTo(known.start); // as SkipSpaces leaves it
            return;
        }
        m_lexer.SkipSpaces(m_blankStarts);
        known = {pos, m_lexer.Position()};
    }
    TscXMLItem *write(const QString &name, QString text);
    void includeUnits(int entryLines);
    void includeUnit(const QString &name, TscXMLItem &uses);
    bool checkRestOfText();
};

// ---- language selection

void TscILParser::Impl::loadLanguage(const QString &name)
{
    // A switch must not inherit anything from the previous language.
    m_lexer.SetDefaults();
    m_lexer.CaseSensitive = false;
    m_lexer.CommentLine2.clear();
    m_needDeclareVars = true;
    m_langName = name;
    m_compiled = compiledGrammar(GetScriptLanguageGrammar(name));
    m_rules = &m_compiled->rules;
    const LexerSettings &s = m_rules->settings();
    m_lexer.SetKeywordsFrom(m_compiled->keywords);
    if (s.identChars)
        m_lexer.SetIdentifierCharset(*s.identChars);
    if (s.commentLine1) m_lexer.CommentLine1 = *s.commentLine1;
    if (s.commentLine2) m_lexer.CommentLine2 = *s.commentLine2;
    if (s.commentBlock1) m_lexer.SetCommentBlock1(*s.commentBlock1);
    if (s.commentBlock2) m_lexer.SetCommentBlock2(*s.commentBlock2);
    if (s.stringQuotes) m_lexer.StringQuotes = *s.stringQuotes;
    if (s.hexSequence) m_lexer.HexSequence = *s.hexSequence;
    if (s.skipChar) m_lexer.SkipChar = *s.skipChar;
    if (s.lineEndsSignificant) m_lexer.SkipEOL = false;
    if (s.caseSensitive) m_lexer.CaseSensitive = true;
    if (s.undeclaredAllowed) m_needDeclareVars = false;
    m_lexer.SetHighCharIdents(m_options.highCharIdents);
}

// ---- the interpreter

// Levels of nesting (one by default) while it lives; past the limit a syntax error
// at the current position.
class TscILParser::Impl::Nesting {
public:
    // levels > 1: levels entered one after another without reading, at
    // once; past the limit the same error at the same position as one by one.
    explicit Nesting(Impl &parser, int levels = 1) : m_depth(parser.m_depth), m_levels(levels)
    {
        m_depth += levels;
        if (m_depth > parser.m_depthLimit) {
            m_depth -= levels;
            throw NestingTooDeep{parser.positionAt(parser.m_lexer.Position())};
        }
    }
    ~Nesting() { m_depth -= m_levels; }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;

private:
    int &m_depth;
    const int m_levels;
};

// Where a token read from pos would start: past blanks and comments.
int TscILParser::Impl::tokenStartSkipping(int pos)
{
    const int saved = m_lexer.Position();
    m_lexer.ReturnTo(pos);
    skipBlanks();
    const int start = m_lexer.Position();
    m_lexer.ReturnTo(saved);
    return start;
}

QString TscILParser::Impl::positionAt(int pos)
{
    return m_lexer.LineColumnOf(tokenStartAt(pos));
}

void TscILParser::Impl::recordError(const QString &err, bool terminal, int entryPos)
{
    if (err.isEmpty() || !m_errorText.isEmpty())
        return;
    m_errorText = m_rules->errorText(err);
    m_errorPos.clear();
    m_errorPosAt = m_errorText.isEmpty() ? -1 : entryPos;
    m_terminal = terminal;
}

// The kinds of token whose first character (after blanks) is next.
unsigned TscILParser::Impl::kindsStartedBy(char16_t next) const
{
    unsigned kinds = 0;
    if ((next >= '0' && next <= '9') || next == m_hexStart)
        kinds |= kNumberToken;
    if (next == '#' || next == m_quote)
        kinds |= kStringToken;
    if (next == '\r' || next == '\n')
        kinds |= kEolToken;
    return kinds;
}

void TscILParser::Impl::prepareAheadTables()
{
    if (!m_aheadTables)
        m_aheadTables = std::make_unique<AheadTables>();
    AheadTables &tables = *m_aheadTables;
    if (tables.rules == m_rules && tables.hexStart == m_hexStart && tables.quote == m_quote)
        return;
    tables.rules = m_rules;
    tables.hexStart = m_hexStart;
    tables.quote = m_quote;
    // A character from 128 up adds nothing where it stands in TokenAhead.
    constexpr char16_t kNone = 0xFFFF;
    for (char16_t c = 0; c < 128; ++c) {
        TokenAhead raw;
        raw.raw = c;
        raw.next = kNone;
        tables.raw[c] = m_rules->aheadMask(raw);
        TokenAhead next;
        next.raw = kNone;
        next.next = c;
        next.kinds = kindsStartedBy(c);
        tables.next[c] = m_rules->aheadMask(next);
    }
    for (size_t i = 0; i < tables.words.size(); ++i) {
        TokenAhead word;
        word.raw = word.next = kNone;
        word.word = true;
        word.wordId = int(i) + TokenAhead::kUnknownWord;
        tables.words[i] = m_rules->aheadMask(word);
    }
}

const StartMask &TscILParser::Impl::readAhead()
{
    const int from = m_lexer.Position();
    const char16_t raw = m_lexer.CharAt(from);
    const QStringView word = readWord(false); // reads blanks and comments first, as every token does
    const char16_t next = m_lexer.CharAt(m_lexer.TokenStart());
    m_lexer.ReturnTo(from);
    const AheadTables &tables = *m_aheadTables;
    StartMask mask;
    if (raw < 128)
        mask = tables.raw[raw];
    if (next < 128)
        mask.add(tables.next[next]);
    else
        mask.bits[0] |= kindsStartedBy(next);
    if (!word.isEmpty()) {
        mask.bits[0] |= m_word.keyword ? kAnyWord : kAnyWord | kIdentWord;
        const size_t index = size_t(m_word.id - TokenAhead::kUnknownWord);
        if (index < tables.words.size())
            mask.add(tables.words[index]);
    }
    Ahead &known = m_ahead[size_t(from) % m_ahead.size()];
    known = {from, mask};
    return known.mask;
}

bool TscILParser::Impl::sequence(const std::vector<GrammarNode> &children)
{
    for (const GrammarNode &child : children) {
        if (cannotStart(child)) {
            if (!child.passesUnstarted)
                return false;
            continue;
        }
        if (!interpret(child))
            return false;
    }
    return true;
}

// Out of line: only words come here, and looking them up takes registers
// the other positions would save and restore for nothing.
void TscILParser::Impl::classifyWord(QStringView word)
{
    const bool caseSensitive = m_lexer.CaseSensitive;
    if (m_grammarKnowsKeywords && m_rules->classifyWord(word, caseSensitive, m_word.id, m_word.keyword))
        return;
    m_word.keyword = m_lexer.IsKeyword(word);
    m_word.id = m_rules->wordId(word, caseSensitive);
}

inline void TscILParser::Impl::readNewWord(int start)
{
    const QStringView word = m_lexer.WordViewHere();
    m_word = {start, m_lexer.Position()};
    if (!word.isEmpty())
        classifyWord(word);
}

// The word last read is asked for again at once, by the token after the
// first-token test: that is answered inline.
inline QStringView TscILParser::Impl::readWord(bool identOnly)
{
    if (m_lexer.SkipSpace)
        skipBlanks();
    const int start = m_lexer.Position();
    if (start != m_word.start)
        readNewWord(start);
    else
        m_lexer.ReturnToSpan(start, m_word.end);
    if (identOnly && m_word.keyword)
        return QStringView();
    return QStringView(m_lexer.Text().constData() + start - 1, m_word.end - start);
}

// Tokens are views into the text where they can be: backtracking reads the
// same token many times over. Words and punctuation are read inline.
inline bool TscILParser::Impl::readTextToken(const GrammarNode &e, QStringView &token)
{
    switch (e.kind) {
    case GrammarNode::Char:
        if (!e.keepsBlanks)
            skipBlanks();
        token = m_lexer.CharView();
        break;
    case GrammarNode::Keyword: token = readWord(false); break;
    default: token = readWord(true); break;
    }
    return tokenMatches(e, token);
}

// Numbers, strings and report references.
bool TscILParser::Impl::readToken(const GrammarNode &e, QString &storage, QStringView &token)
{
    switch (e.kind) {
    case GrammarNode::Number: token = m_lexer.NumberView(storage); break;
    case GrammarNode::String:
        storage = m_lexer.GetString();
        token = storage;
        break;
    case GrammarNode::FrString: {
        // A report reference reads as a call of Get with the text.
        storage = m_lexer.GetReportReference();
        token = storage;
        const QString pos = attribute("pos", m_lexer.GetLineColumn());
        TscXMLItem *dsgn = write(QStringLiteral("dsgn"), pos);
        addElement(*dsgn, QStringLiteral("node"), QStringLiteral("text=\"Get\" ") + pos);
        TscXMLItem *expr = addElement(*dsgn, QStringLiteral("expr"), pos);
        addElement(*expr, QStringLiteral("string"),
                   attribute("text", QLatin1Char('\'') + StrToXML(asStoredText(storage)) + QLatin1Char('\''))
                       + QLatin1Char(' ') + pos);
        break;
    }
    default:
        return false;
    }
    return tokenMatches(e, token);
}

// A token read against the node's text, if it has one.
inline bool TscILParser::Impl::tokenMatches(const GrammarNode &e, QStringView token) const
{
    if (token.isEmpty())
        return false;
    if (e.text.isEmpty())
        return true;
    // The word's id and a punctuation character settle most comparisons.
    if (e.kind == GrammarNode::Keyword && e.textWordId >= 0 && m_word.id != TokenAhead::kUnknownWord)
        return m_word.id == e.textWordId;
    if (e.kind == GrammarNode::Char && e.text.size() == 1)
        return token[0] == e.text[0];
    return sameToken(token, e.text, m_lexer.CaseSensitive);
}

TscXMLItem *TscILParser::Impl::write(const QString &name, QString text)
{
    return addElement(m_out, name, std::move(text));
}

void TscILParser::Impl::writeAdd(const GrammarNode &e, QStringView token)
{
    int line = 0, column = 0;
    m_lexer.LineColumnNumbersOf(m_lexer.Position(), line, column);
    const bool word = e.kind == GrammarNode::Keyword || e.kind == GrammarNode::Ident;
    m_out.AddToken(*e.addName,
                   e.hasAddText ? e.storedAddText
                                : storedTokenText(token, m_lexer.Text(), m_texts, word && m_wordsStoredAsIs),
                   line, column);
}

void TscILParser::Impl::applyNode(const GrammarNode &e, bool ok, int entryPos, int entryLines)
{
    if (e.nodeIsUses) {
        includeUnits(entryLines);
        return;
    }
    if (!ok) {
        m_out.DeleteChildrenFrom(entryLines);
        return;
    }
    int line = 0, column = 0;
    m_lexer.LineColumnNumbersOf(tokenStartAt(entryPos), line, column);
    if (e.nodeIsExpr) {
        int endLine = 0, endColumn = 0;
        m_lexer.LineColumnNumbersOf(m_lexer.Position(), endLine, endColumn);
        m_out.WrapChildrenFrom(entryLines, *e.nodeName, line, column, endLine, endColumn);
    } else {
        m_out.WrapChildrenFrom(entryLines, *e.nodeName, line, column);
    }
}

bool TscILParser::Impl::evalSwitch(const GrammarNode &e)
{
    const Nesting nesting(*this);
    const int entryPos = m_lexer.Position();
    for (const GrammarNode &child : e.children) {
        if (cannotStart(child)) {
            if (child.passesUnstarted)
                return true;
            continue;
        }
        if (interpret(child))
            return true;
        m_lexer.ReturnTo(entryPos);
    }
    if (e.kind == GrammarNode::OptionalSwitch)
        return true;
    recordError(e.err, e.term, entryPos);
    return false;
}

// loop/optionalloop: rounds of the children, with an optional separator.
bool TscILParser::Impl::evalLoop(const GrammarNode &e)
{
    const Nesting nesting(*this);
    const int entryPos = m_lexer.Position();
    int rounds = 0;
    int lastEnd = entryPos;
    bool lastOk = true;
    for (;;) {
        const int start = m_lexer.Position();
        ++rounds;
        if (!sequence(e.children)) {
            // The failed round restored its start: a separator the previous
            // round read stays read (so "1: a; else" stops before "else").
            lastOk = false;
            lastEnd = start;
            break;
        }
        lastEnd = m_lexer.Position();
        if (!e.text.isEmpty()) {
            skipBlanks();
            if (!isSeparator(m_lexer.CharView(), e.text)) {
                m_lexer.ReturnTo(lastEnd);
                break;
            }
        }
        if (m_lexer.Position() == start)
            break;
    }
    if (rounds > 1) {
        if (e.dropsErrors || m_terminal) {
            m_errorText.clear();
            m_errorPos.clear();
            m_errorPosAt = -1;
            m_terminal = false;
        }
        m_lexer.ReturnTo(lastEnd);
        return true;
    }
    if (!lastOk)
        m_lexer.ReturnTo(entryPos);
    return lastOk || e.kind == GrammarNode::OptionalLoop;
}

// A rule's body, one level deeper than what refers to it.
inline bool TscILParser::Impl::interpretRule(const GrammarNode &rule, int entryPos, int entryLines)
{
    const Nesting nesting(*this);
    const bool ok = sequence(rule.children);
    if (rule.hasNode)
        applyNode(rule, ok, entryPos, entryLines);
    if (!ok)
        m_lexer.ReturnTo(entryPos);
    return ok;
}

// interpretRule for a rule without a node, nothing written around it. Most
// such rules are one switch or reference: that child is asked for directly.
inline bool TscILParser::Impl::interpretBareRule(const GrammarNode &rule, int entryPos)
{
    const Nesting nesting(*this);
    bool ok;
    if (rule.children.size() == 1) {
        const GrammarNode &only = rule.children.front();
        ok = cannotStart(only) ? only.passesUnstarted : interpret(only);
    } else {
        ok = sequence(rule.children);
    }
    if (!ok)
        m_lexer.ReturnTo(entryPos);
    return ok;
}

// A bare reference as the chain of bare rules it leads through comes down
// to (GrammarNode::bodyRule): their levels at once, their body alone.
bool TscILParser::Impl::interpretBare(const GrammarNode &e)
{
    const int entryPos = m_lexer.Position();
    const Nesting levels(*this, e.bodyLevels);
    const GrammarNode &rule = m_rules->bodyRule(e);
    bool ok;
    if (e.bodyWhole) {
        ok = sequence(rule.children);
    } else {
        const GrammarNode &only = rule.children.front();
        ok = cannotStart(only) ? only.passesUnstarted : interpret(only);
    }
    if (!ok)
        m_lexer.ReturnTo(entryPos);
    return ok;
}

// What follows a node's own part: its node and add written and its children
// read when it passed, its error recorded when anything failed.
inline bool TscILParser::Impl::finish(const GrammarNode &e, bool ok, int entryPos, int entryLines, QStringView token)
{
    if (ok) {
        if (!e.hasTail)
            return true;
        if (e.hasNode)
            applyNode(e, true, entryPos, entryLines);
        if (e.hasAdd)
            writeAdd(e, token);
        ok = e.children.empty() || sequence(e.children);
        if (ok)
            return true;
    }
    recordError(e.err, e.term, entryPos);
    m_lexer.ReturnTo(entryPos);
    return false;
}

// Sequences, optionals and line ends.
bool TscILParser::Impl::interpretStructure(const GrammarNode &e)
{
    const Nesting nesting(*this);
    const int entryPos = m_lexer.Position();
    const int entryLines = m_out.Count();
    bool ok = false;
    switch (e.kind) {
    case GrammarNode::Eol: ok = m_lexer.GetEOL(); break;
    case GrammarNode::Sequence: ok = true; break;
    case GrammarNode::Optional:
        if (!sequence(e.children))
            m_lexer.ReturnTo(entryPos);
        return true;
    default: break; // the others have frames of their own
    }
    return finish(e, ok, entryPos, entryLines, QStringView());
}

bool TscILParser::Impl::interpretReference(const GrammarNode &e)
{
    const Nesting nesting(*this);
    const int entryPos = m_lexer.Position();
    const GrammarNode &rule = m_rules->rule(e);
    if (e.bareReference)
        return interpretBareRule(rule, entryPos);
    const int entryLines = m_out.Count();
    const bool ok = interpretRule(rule, entryPos, entryLines);
    return finish(e, ok, entryPos, entryLines, QStringView());
}

// Words and punctuation, most nodes: views into the text, without room
// for a token text of their own.
bool TscILParser::Impl::interpretTextToken(const GrammarNode &e)
{
    const Nesting nesting(*this);
    const int entryPos = m_lexer.Position();
    const int entryLines = m_out.Count();
    QStringView token;
    const bool ok = readTextToken(e, token);
    return finish(e, ok, entryPos, entryLines, token);
}

// interpretTextToken for a node with nothing after its token (no tail):
// finish without the element count it would not use.
bool TscILParser::Impl::interpretTextTokenAlone(const GrammarNode &e)
{
    const Nesting nesting(*this);
    const int entryPos = m_lexer.Position();
    QStringView token;
    if (readTextToken(e, token))
        return true;
    recordError(e.err, e.term, entryPos);
    m_lexer.ReturnTo(entryPos);
    return false;
}

// Numbers, strings and report references.
bool TscILParser::Impl::interpretToken(const GrammarNode &e)
{
    const Nesting nesting(*this);
    const int entryPos = m_lexer.Position();
    const int entryLines = m_out.Count();
    QString storage; // for tokens that are not views into the text
    QStringView token;
    const bool ok = readToken(e, storage, token);
    return finish(e, ok, entryPos, entryLines, token);
}

// ---- units

namespace {

// The `text` of every element the clause wrote, in writing order; an element
// that wrapped others counts once more after them, with no text.
void collectFileNames(const TscXMLItem &item, QStringList &names)
{
    names << item.Prop(QStringLiteral("text"));
    for (int i = 0; i < item.Count(); ++i)
        collectFileNames(*item.Items(i), names);
    if (item.Count() > 0)
        names << QString();
}

} // namespace

// The clause's own elements give way to one `uses` element per unit not
// included yet, taken last to first.
void TscILParser::Impl::includeUnits(int entryLines)
{
    TscXMLItem written;
    m_out.MoveChildrenTo(entryLines, written);
    QStringList files;
    for (int i = 0; i < written.Count(); ++i)
        collectFileNames(*written.Items(i), files);
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        QString name = *it;
        if (name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        if (m_owner.UsesList.contains(name))
            continue;
        m_owner.UsesList.append(name);
        TscXMLItem *uses = write(QStringLiteral("uses"), attribute("unit", StrToXML(asStoredText(name))));
        includeUnit(name, *uses);
    }
}

void TscILParser::Impl::includeUnit(const QString &name, TscXMLItem &uses)
{
    // The unit's source may come from anywhere and the unit's parser has
    // an arena of its own, adopted with its tree.
    const TscXMLItem::ArenaScope outside(nullptr);
    std::optional<QString> text = m_options.unitSource ? m_options.unitSource(name) : std::nullopt;
    if (!text) {
        text = platform::readTextFile(name);
        if (!text)
            throw ScriptError(QStringLiteral("Cannot open file \"%1\"").arg(name));
    }
    const QString source = NormalizeScriptText(*text);
    if (source.isEmpty())
        return;
    TscILParser unit(m_options);
    unit.UnitName = name;
    unit.m_impl->m_baseDepth = m_baseDepth + m_depth;
    unit.LoadLanguageGrammar(m_langName);
    unit.UsesList = m_owner.UsesList;
    if (unit.BuildIntermediateProgram(source)) {
        m_owner.UsesList = unit.UsesList;
        TscXMLItem &program = *unit.m_impl->m_il.Root();
        program.MoveChildrenTo(0, *addElement(uses, program.Name(), program.Text()));
        m_arena.adopt(unit.m_impl->m_arena);
        m_buildSources += unit.m_impl->m_treeSources;
        return;
    }
    m_errorText = unit.ErrorText();
    m_errorPos = unit.ErrorPosition();
    m_errorPosAt = -1;
    m_terminal = false;
    m_errorUnit = unit.ErrorUnitName().isEmpty() ? name : unit.ErrorUnitName();
}

// ---- one build

// When the program is a run of statements that may stop anywhere, text left
// over is a statement nothing could start: report it instead of dropping it.
bool TscILParser::Impl::checkRestOfText()
{
    if (!m_rules->programIsOpenEnded())
        return true;
    m_lexer.SkipSpaces();
    while (m_lexer.GetEOL())
        ;
    if (m_lexer.Position() > m_lexer.Size())
        return true;
    m_errorText = m_rules->errorText(QStringLiteral("err3"));
    m_errorPos = m_lexer.GetLineColumn();
    m_errorPosAt = -1;
    return false;
}

// The normalized copy goes to the arena, into the huge-page memory the
// elements are written to next: a large text would touch as many fresh
// small pages of the heap.
bool TscILParser::Impl::buildFromScriptText(const QString &text)
{
    const LineEndMender mender(text);
    if (!mender.needed())
        return build(text);
    qsizetype lineEnds = 0;
    const qsizetype length = mender.length(&lineEnds);
    auto *chars = static_cast<char16_t *>(m_arena.takeBuffer(size_t(length + 1) * sizeof(char16_t)));
    std::vector<int> lineStarts;
    if (m_lexer.TrackLines)
        lineStarts.reserve(size_t(lineEnds) + 1); // made once at its size, as the lexer would
    mender.writeTo(chars, m_lexer.TrackLines ? &lineStarts : nullptr);
    chars[length] = 0;
    return build(QString(QString::DataPointer(nullptr, chars, length)), true, std::move(lineStarts));
}

bool TscILParser::Impl::build(const QString &text, bool terminated, std::vector<int> lineStarts)
{
    m_out.Clear();
    m_errorText.clear();
    m_errorPos.clear();
    m_errorPosAt = -1;
    m_errorUnit.clear();
    m_terminal = false;
    m_depth = 0;
    m_depthLimit = kMaxDepth - m_baseDepth;
    int start = 1;
    if (text.startsWith(QLatin1Char('#')) && text.mid(1, 8).compare(QLatin1String("language"), Qt::CaseInsensitive) == 0) {
        int end = 9;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        loadLanguage(text.mid(9, end - 9).trimmed());
        start = end + 1 + (text.mid(end, 2) == QLatin1String("\r\n") ? 2 : 1);
    }
    if (m_langName.isEmpty())
        loadLanguage(QStringLiteral("PascalScript"));
    if (terminated)
        m_lexer.SetTerminatedText(text, std::move(lineStarts));
    else
        m_lexer.SetText(text);
    m_lexer.SetPosition(start);
    m_buildSources = {m_lexer.Text()};
    m_word = Word();
    m_grammarKnowsKeywords = m_lexer.Keywords() == m_compiled->keywords.Keywords();
    m_ahead.fill(Ahead());
    m_aheadHere = Ahead();
    const QString &hex = m_lexer.HexSequence;
    m_hexStart = hex.isEmpty() ? -1 : hex[0].unicode();
    const QString &quotes = m_lexer.StringQuotes;
    m_quote = quotes.isEmpty() ? u'\'' : quotes[0].unicode();
    m_tokenStarts.fill(TokenStart());
    m_blankStarts = m_lexer.BlankStartsNow();
    prepareAheadTables();
    // Characters from 256 up share one answer, surrogates included.
    m_wordsStoredAsIs = std::none_of(std::begin(kEscapedByStrToXML), std::end(kEscapedByStrToXML),
                                     [this](char16_t c) { return m_lexer.IsIdentChar(QChar(c)); })
        && !m_lexer.IsIdentChar(QChar(0xD800));
    m_startTestLimit = m_lexer.SkipSpace ? m_depthLimit : -GrammarNode::kNeverSkipped;
    const TscXMLItem::ArenaScope written(&m_arena);
    bool ok = false;
    try {
        ok = interpretRule(m_rules->programRule(), m_lexer.Position(), m_out.Count());
        if (ok && m_errorText.isEmpty())
            ok = checkRestOfText();
    } catch (const NestingTooDeep &deep) {
        ok = false;
        m_errorText = scriptMessage(ScriptMessage::NestingTooDeep);
        m_errorPos = deep.position;
        m_errorPosAt = -1;
        m_errorUnit.clear();
    }
    ok = ok && m_errorText.isEmpty();
    if (!ok) {
        if (m_errorText.isEmpty())
            m_errorPos.clear();
        else if (m_errorPosAt >= 0)
            m_errorPos = positionAt(m_errorPosAt);
        m_errorPosAt = -1;
        return false;
    }
    TscXMLItem &root = *m_il.Root();
    root.Clear();
    root.SetName(QStringLiteral("program"));
    root.SetText(QString());
    m_out.MoveChildrenTo(0, root);
    m_treeSources.swap(m_buildSources);
    m_buildSources.clear();
    if (const TscXMLItem *types = m_rules->types())
        root.Add()->Assign(types);
    return true;
}

// ---- TscILParser

TscILParser::TscILParser(ILParserOptions options) : m_impl(std::make_unique<Impl>(*this, std::move(options))) {}
TscILParser::~TscILParser() = default;

void TscILParser::LoadLanguageGrammar(const QString &name) { m_impl->loadLanguage(name); }
bool TscILParser::BuildIntermediateProgram(const QString &text) { return m_impl->build(text); }

bool TscILParser::BuildFromScriptText(const QString &text) { return m_impl->buildFromScriptText(text); }
const TscXMLDocument &TscILParser::ILScript() const { return m_impl->m_il; }
const TscXMLDocument &TscILParser::Grammar() const
{
    return m_impl->m_compiled ? m_impl->m_compiled->document : emptyDocument();
}
TscParser &TscILParser::Lexer() { return m_impl->m_lexer; }
const QString &TscILParser::LangName() const { return m_impl->m_langName; }
bool TscILParser::NeedDeclareVars() const { return m_impl->m_needDeclareVars; }
const QString &TscILParser::ErrorText() const { return m_impl->m_errorText; }
const QString &TscILParser::ErrorPosition() const { return m_impl->m_errorPos; }
const QString &TscILParser::ErrorUnitName() const { return m_impl->m_errorUnit; }

} // namespace bralvo::script
