// Type compatibility, method declarations and literal conversions.
#include "script/typerules.h"

#include "script/runtimeerror.h"
#include "script/tscclassvariable.h"
#include "script/tscscript.h"

#include <optional>

namespace bralvo::script {

// Resolves a type name through the script's registry, so a name the script knows takes its
// registered code; any name it does not find, and every name when script is null, counts as a
// class.
int TypeCodeOfName(const QString &typeName, const TscScript *script)
{
    if (const TscCustomVariable *item = script ? script->Find(typeName) : nullptr)
        return item->TypeCode;
    return tcClass;
}

// True when sourceName names targetName's class or one of its ancestors. Both names must resolve
// in script, and each ancestor is looked up in the home script of the class that names it.
bool ClassInheritsFrom(const QString &targetName, const QString &sourceName, const TscScript *script)
{
    if (!script)
        return false;
    const TscClassVariable *target = script->FindClass(targetName);
    const TscClassVariable *source = script->FindClass(sourceName);
    // Walk the source's ancestors; the depth cap guards a cyclic registration.
    for (int depth = 0; target && source && depth < 256; ++depth) {
        if (source == target)
            return true;
        // A class with no home script, or an ancestor name that does not resolve, ends the walk
        // with false.
        source = source->HomeScript ? source->HomeScript->FindClass(source->AncestorName) : nullptr;
    }
    return false;
}

// Whether a value of the source type may go where the target type is expected. A Variant source
// fits every target here, and a Variant target takes every source. Targets outside the listed
// codes accept nothing.
bool TypesCompatible(int targetCode, const QString &targetName, int sourceCode, const QString &sourceName,
                     const TscScript *script)
{
    switch (targetCode) {
    case tcInteger:
        // Integer accepts Float at this level; AssignCompatible is where a Float into an Integer
        // variable is refused.
        return sourceCode == tcInteger || sourceCode == tcFloat || sourceCode == tcVariant || sourceCode == tcEnum;
    case tcBoolean:
        return sourceCode == tcBoolean || sourceCode == tcVariant;
    case tcFloat:
        return sourceCode == tcInteger || sourceCode == tcFloat || sourceCode == tcVariant;
    case tcChar:
    case tcString:
        // Char and String are interchangeable in both directions.
        return sourceCode == tcChar || sourceCode == tcString || sourceCode == tcVariant;
    case tcClass:
        return sourceCode == tcVariant
            || (sourceCode == tcClass && ClassInheritsFrom(targetName, sourceName, script));
    case tcArray:
        return sourceCode == tcArray || sourceCode == tcVariant;
    case tcVariant:
        return true;
    case tcEnum:
        return sourceCode == tcInteger || sourceCode == tcVariant
            || (sourceCode == tcEnum && targetName.compare(sourceName, Qt::CaseInsensitive) == 0);
    default:
        return false;
    }
}

bool AssignCompatible(const TscCustomVariable &variable, const TscCustomVariable &expression,
                      const TscScript *script)
{
    // Narrower than TypesCompatible: assigning a Float expression to an Integer variable is
    // refused, while Integer parameters still accept Float arguments through TypesCompatible.
    if (variable.TypeCode == tcInteger && expression.TypeCode == tcFloat)
        return false;
    return TypesCompatible(variable.TypeCode, variable.TypeName, expression.TypeCode, expression.TypeName, script);
}

namespace {

// The few tokens a declaration holds: words, numbers, quoted texts and
// single punctuation characters.
class DeclReader {
public:
    explicit DeclReader(const QString &text) : m_text(text) {}

    // Returns the next token, or an empty string at the end of the text. Identifiers run over
    // letters, digits and '_'. Numbers start with a digit or '$' and then run over letters, digits
    // and '.', so "$FF" and "1.5" are each one token, while "1e-5" stops at '-'.
    QString next()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return QString();
        const int start = m_pos;
        const QChar c = m_text[m_pos];
        if (c.isLetter() || c == QLatin1Char('_')) {
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
                ++m_pos;
        } else if (c.isDigit() || c == QLatin1Char('$')) {
            ++m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
        } else if (c == QLatin1Char('\'')) {
            return quoted();
        } else {
            ++m_pos;
        }
        return m_text.mid(start, m_pos - start);
    }
    // Reads a token and restores the position, so the following next() returns the same token.
    QString peek()
    {
        const int saved = m_pos;
        const QString token = next();
        m_pos = saved;
        return token;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Reads up to the closing quote, with a doubled quote standing for one; "'it''s'" comes back
    // as "'it's'". An unclosed quote takes the rest of the text. The quotes are put back so
    // ParserStringToVariant can tell a text from a number.
    QString quoted()
    {
        QString value;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c != QLatin1Char('\'')) {
                value += c;
            } else if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\'')) {
                value += c;
                ++m_pos;
            } else {
                break;
            }
        }
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    }

    QString m_text;
    int m_pos = 0;
};

[[noreturn]] void invalidDeclaration(const QString &syntax)
{
    throw ScriptBuildError(QStringLiteral("Invalid declaration: ") + syntax);
}

bool isIdentifier(const QString &token)
{
    return !token.isEmpty() && (token[0].isLetter() || token[0] == QLatin1Char('_'));
}

// A default is a literal, a minus followed by a literal ("- 5" becomes "-5"), or an identifier. An
// identifier takes the current value of the script item it names, and null when none is found or
// script is null.
Variant readDefault(DeclReader &reader, const TscScript *script)
{
    QString token = reader.next();
    if (token == QLatin1String("-"))
        return ParserStringToVariant(QLatin1Char('-') + reader.next());
    if (isIdentifier(token)) {
        const TscCustomVariable *item = script ? script->Find(token) : nullptr;
        return item ? item->Value : Variant::null();
    }
    return ParserStringToVariant(token);
}

// One group: [var|const] names ":" type ["=" default]. Returns false at ")".
bool readGroup(DeclReader &reader, const QString &syntax, const TscScript *script, TscCustomVariable &item)
{
    // "var" marks every name in the group as by reference, while "const" is accepted and ignored.
    bool byRef = false;
    QStringList names;
    QString token = reader.next();
    for (; token != QLatin1String(":"); token = reader.next()) {
        if (token == QLatin1String(")") && names.isEmpty() && !byRef)
            return false; // "()" or a trailing ";" before ")"
        // Running out of text before ':' throws, as does ')' after names, e.g. "(a, b)" with no
        // type.
        if (token.isEmpty() || token == QLatin1String(")"))
            invalidDeclaration(syntax);
        if (token.compare(QLatin1String("var"), Qt::CaseInsensitive) == 0)
            byRef = true;
        else if (token.compare(QLatin1String("const"), Qt::CaseInsensitive) == 0)
            continue;
        else if (isIdentifier(token))
            names.append(token);
        else if (token != QLatin1String(","))
            invalidDeclaration(syntax);
    }
    const QString typeName = reader.next();
    // A group needs at least one name and an identifier as its type, so ": Integer" alone throws.
    if (!isIdentifier(typeName) || names.isEmpty())
        invalidDeclaration(syntax);
    std::optional<Variant> defaultValue;
    if (reader.peek() == QLatin1String("=")) {
        reader.next();
        defaultValue = readDefault(reader, script);
    }
    for (int i = 0; i < names.size(); ++i) {
        auto param = std::make_unique<TscParamItem>(names[i], TypeCodeOfName(typeName, script), typeName);
        param->ByRef = byRef;
        // Only the group's last name takes the default: in "a, b: Integer = 3", b is optional with
        // 3 and a stays required.
        if (defaultValue && i == names.size() - 1) {
            param->Optional = true;
            param->DefaultValue = *defaultValue;
        }
        item.AddParam(std::move(param));
    }
    // ')' ends the list and ';' announces another group; anything else, including the end of text,
    // throws.
    const QString end = reader.next();
    if (end == QLatin1String(")"))
        return false;
    if (end != QLatin1String(";"))
        invalidDeclaration(syntax);
    return true;
}

} // namespace

// Fills item from a method header such as "function Max(a, b: Integer): Integer". It sets the
// name, an upper-case copy of it, the result type and one parameter per declared name. Malformed
// syntax throws ScriptBuildError.
void ParseMethodSyntaxInto(const QString &syntax, const TscScript *script, TscCustomVariable &item)
{
    DeclReader reader(syntax);
    QString kind = reader.next();
    // A "macro" prefix is cut from the kind word, so "macrofunction" is read as "function" and
    // marks the item as taking source text. A bare "macro" leaves an empty kind and throws.
    if (kind.startsWith(QLatin1String("macro"), Qt::CaseInsensitive)) {
        kind = kind.mid(5);
        item.TakesSourceText = true;
    }
    const QString name = reader.next();
    if (!isIdentifier(kind) || !isIdentifier(name))
        invalidDeclaration(syntax);
    QString typeName;
    if (kind.compare(QLatin1String("function"), Qt::CaseInsensitive) == 0) {
        // The result type is read from after the last ':' in the whole text, not through the main
        // reader. For the example above, the tail is " Integer". Other kinds keep an empty type
        // name.
        const int colon = syntax.lastIndexOf(QLatin1Char(':'));
        DeclReader tail(colon < 0 ? QString() : syntax.mid(colon + 1));
        typeName = tail.next();
        if (!isIdentifier(typeName))
            invalidDeclaration(syntax);
    }
    item.Name = name;
    item.UpperName = name.toUpper();
    item.TypeName = typeName;
    item.TypeCode = quint8(TypeCodeOfName(typeName, script));
    // Parameters are read only when '(' follows the name. A header without a list gets no
    // parameters, and nothing after the list is checked.
    if (reader.next() == QLatin1String("(")) {
        while (readGroup(reader, syntax, script, item)) {
        }
    }
}

std::unique_ptr<TscCustomVariable> ParseMethodSyntax(const QString &syntax, const TscScript *script)
{
    // The item starts as a Variant with no name until the parse fills it. A parse error throws
    // before the item is returned.
    auto item = std::make_unique<TscCustomVariable>(QString(), tcVariant, QString());
    ParseMethodSyntaxInto(syntax, script, *item);
    return item;
}

Variant ParserStringToVariant(const QString &text)
{
    // A quoted token keeps only the text between its quotes: "'abc'" gives "abc".
    if (text.startsWith(QLatin1Char('\'')))
        return Variant(text.mid(1, text.size() - 2));
    return ParserStringToVariant(QStringView(text));
}

Variant ParserStringToVariant(QStringView text)
{
    // Rules: empty text gives null. A run of at most nine digits is summed directly, e.g. "123"
    // gives 123. Other text goes through the 64-bit readers, with "$FF" read as hex 255 and "-$10"
    // as -16.
    if (text.isEmpty())
        return Variant::null();
    if (text.startsWith(QLatin1Char('\'')))
        return Variant(text.mid(1, text.size() - 2).toString()); // as QString::mid cuts it
    // Most numbers in a program are a few plain digits: nine of them
    // always fit an Integer, as toLongLong would find.
    if (text.size() <= 9) {
        int small = 0;
        qsizetype digits = 0;
        for (; digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9'; ++digits)
            small = small * 10 + (text[digits].unicode() - u'0');
        if (digits == text.size())
            return Variant(small);
    }
    bool ok = false;
    qint64 number = 0;
    if (text.startsWith(QLatin1Char('$')))
        number = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("-$")))
        number = -text.mid(2).toLongLong(&ok, 16);
    else
        number = text.toLongLong(&ok, 10);
    if (ok) {
        // 0 to 2147483647 stays an int. Anything larger, e.g. "3000000000", becomes a 64-bit
        // Variant.
        if (number >= 0 && number <= 2147483647)
            return Variant(int(number));
        if (number > 2147483647)
            return Variant(number);
        // Negative values keep their low 32 bits as an int: "-5" stays -5, while "-3000000000"
        // yields 1294967296.
        return Variant(int(qint32(quint32(quint64(number) & 0xffffffffu))));
    }
    const double real = text.toDouble(&ok); // "." whatever the locale
    if (!ok)
        throw ScriptBuildError(QStringLiteral("'%1' is not a valid number").arg(text));
    return Variant(real);
}

Variant VarRecToVariant(const VarRec &arg)
{
    switch (arg.tag) {
    // The Integer tag narrows the 64-bit field to int; Int64 keeps it whole.
    case VarRec::Tag::Integer: return Variant(int(arg.integer));
    case VarRec::Tag::Int64: return Variant(arg.integer);
    case VarRec::Tag::Boolean: return Variant(arg.boolean);
    case VarRec::Tag::Extended: return Variant(arg.extended);
    case VarRec::Tag::String: return Variant(arg.string);
    case VarRec::Tag::Variant: return arg.variant;
    }
    // Tags outside the switch give null.
    return Variant::null();
}

namespace {

// Packs one array element into a VarRec. Arrays stay whole under the Variant tag, and other values
// pick a tag by their variant kind.
VarRec toVarRec(const Variant &value)
{
    using platform::VarType;
    VarRec rec;
    if (value.isArray()) {
        rec.tag = VarRec::Tag::Variant;
        rec.variant = value;
        return rec;
    }
    switch (value.kind()) {
    case platform::varSmallint: case platform::varInteger: case platform::varShortInt:
    case platform::varByte: case platform::varWord: case platform::varLongWord:
        // Small integer kinds leave the tag as the record was constructed and store the value in
        // the 64-bit field.
        rec.integer = value.toInt64();
        break;
    // Currency and date values travel as doubles under the Extended tag.
    case platform::varSingle: case platform::varDouble: case platform::varCurrency: case platform::varDate:
        rec.tag = VarRec::Tag::Extended;
        rec.extended = value.toDouble();
        break;
    case platform::varString: case platform::varOleStr:
        rec.tag = VarRec::Tag::String;
        rec.string = value.toString(); // whole text: never cut to 255 characters
        break;
    case platform::varBoolean:
        rec.tag = VarRec::Tag::Boolean;
        rec.boolean = value.toBool();
        break;
    case platform::varInt64:
        rec.tag = VarRec::Tag::Int64;
        rec.integer = value.toInt64();
        break;
    default:
        break; // integer 0
    }
    return rec;
}

} // namespace

// Converts the elements of the array's first dimension, from its low bound to its high bound
// inclusive, in order. A non-array gives an empty result.
VarRecArray VariantToVarRecArray(const Variant &values)
{
    VarRecArray result;
    if (!values.isArray())
        return result;
    for (qint64 i = values.lowBound(1); i <= values.highBound(1); ++i)
        result.append(toVarRec(values.element(i)));
    return result;
}

void ClearVarRecArray(VarRecArray &array)
{
    array.clear();
}

namespace {

// toInt, with plain runs of digits read directly: every expression built
// asks for two positions.
int fieldToInt(QStringView field)
{
    // Empty fields and fields over nine characters go to toInt, which returns 0 when it cannot
    // read one. A field with any non-digit, such as "-3", also falls back to toInt.
    if (field.isEmpty() || field.size() > 9)
        return field.toInt();
    int value = 0;
    for (const QChar c : field) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return field.toInt();
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The first colon's index, or -1: searched by hand, as positions are a
// few characters long.
qsizetype colonIn(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u':')
            return i;
    return -1;
}

} // namespace

QPoint StrToXY(const QString &text)
{
    return StrToXY(QStringView(text));
}

// Reads "row:column" into QPoint(column, row): "5:12" gives (12, 5). Text without a colon gives
// (0, row), e.g. "7" gives (0, 7). Fields after a second colon are ignored, and empty text gives
// (0, 0).
QPoint StrToXY(QStringView view)
{
    if (view.isEmpty())
        return QPoint(0, 0);
    // Fields between colons, read in place: every expression built asks.
    const qsizetype first = colonIn(view);
    if (first < 0)
        return QPoint(0, fieldToInt(view));
    const QStringView rest = view.mid(first + 1);
    const qsizetype second = colonIn(rest);
    return QPoint(fieldToInt(second < 0 ? rest : rest.left(second)), fieldToInt(view.left(first)));
}

} // namespace bralvo::script
