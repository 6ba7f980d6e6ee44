// Variant: storage, conversions and the arithmetic and comparison rules.
// The rules themselves are listed in variant.h and docs/design/platform.md.
#include "platform/variant.h"
#include "platform/collation.h"
#include "platform/varianttext.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace bralvo::platform {

namespace {

// Every failure in this file, from overflow and bad conversions to array misuse, leaves through
// here as a VariantError, so callers catch one exception type.
[[noreturn]] void raise(const QString &text) { throw VariantError(text); }

// The message names both kinds through kindName, for instance "(Array) into type (Int64)" when an
// array is read as an integer.
[[noreturn]] void raiseConvert(VarType from, VarType to)
{
    raise(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
              .arg(Variant::kindName(from), Variant::kindName(to)));
}

[[noreturn]] void raiseOverflow() { raise(QStringLiteral("Variant overflow")); }
[[noreturn]] void raiseInvalidOp() { raise(QStringLiteral("Invalid variant operation")); }
[[noreturn]] void raiseZeroDivide() { raise(QStringLiteral("Division by zero")); }

// Kinds stored as integers of at most 32 bits, Error codes included; Int64 and Dispatch are not
// among them, so callers that accept those test for them separately.
bool isSmallIntKind(VarType k)
{
    switch (k) {
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varError:
        return true;
    default:
        return false;
    }
}

// Halves go to the even neighbour; out-of-range values overflow.
qint64 roundHalfEven(double value)
{
    // The upper limit is 2^63, which qint64 cannot hold, hence >=; -2^63 itself fits, hence the
    // strict <. NaN and infinities overflow too. Traced: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        raiseOverflow();
    return static_cast<qint64>(std::nearbyint(value)); // default mode: to nearest, ties to even
}

// Integer result of 32-bit operands: stays Integer when it fits.
Variant intResult(qint64 value, bool wide)
{
    // Two Integers whose sum is 2147483648 thus give Int64 2147483648 instead of an overflow; once
    // either operand is Int64 or Dispatch the result stays 64-bit even when small.
    if (!wide && value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        return Variant(int(value));
    return Variant(value);
}

// Error shares Integer's 32-bit range; Int64 and every kind not listed always fit, since the value
// is already a qint64.
bool rangeFits(qint64 v, VarType kind)
{
    switch (kind) {
    case varSmallint: return v >= -32768 && v <= 32767;
    case varShortInt: return v >= -128 && v <= 127;
    case varByte: return v >= 0 && v <= 255;
    case varWord: return v >= 0 && v <= 65535;
    case varLongWord: return v >= 0 && v <= 4294967295LL;
    case varInteger: case varError: return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    default: return true;
    }
}

// The family a value falls in picks the rule each operator below applies.
enum class Domain { Null, Text, Integer, Float, Boolean };

// Arrays are rejected before any other test. Empty and Dispatch count as integers, so Empty + 5 is
// Integer 5; a kind in no domain, such as Unknown, raises an invalid operation.
Domain domainOf(const Variant &v)
{
    if (v.isArray())
        raiseInvalidOp();
    if (v.isNull())
        return Domain::Null;
    if (v.isString())
        return Domain::Text;
    if (v.isBoolean())
        return Domain::Boolean;
    if (v.isFloat())
        return Domain::Float;
    if (v.isIntegral() || v.isEmpty() || v.kind() == varDispatch)
        return Domain::Integer;
    raiseInvalidOp();
}

// Dispatch handles count as wide, so arithmetic involving one yields a 64-bit result.
bool isWideInt(const Variant &v) { return v.kind() == varInt64 || v.kind() == varDispatch; }

enum class ArithOp { Add, Sub, Mul };

// Integer arithmetic with the promotion rule: 32-bit kinds widen, Int64 raises.
Variant integerArith(const Variant &l, const Variant &r, ArithOp op)
{
    // Both operands are read as qint64, so 32-bit operands can never overflow here; the checks
    // below only fire when the 64-bit result itself does, as with Int64 maximum + 1.
    const qint64 a = l.toInt64();
    const qint64 b = r.toInt64();
    qint64 out = 0;
    bool overflow = false;
    switch (op) {
    case ArithOp::Add: overflow = __builtin_add_overflow(a, b, &out); break;
    case ArithOp::Sub: overflow = __builtin_sub_overflow(a, b, &out); break;
    case ArithOp::Mul: overflow = __builtin_mul_overflow(a, b, &out); break;
    }
    if (overflow)
        raiseOverflow();
    return intResult(out, isWideInt(l) || isWideInt(r));
}

double floatArith(double a, double b, ArithOp op)
{
    switch (op) {
    case ArithOp::Add: return a + b;
    case ArithOp::Sub: return a - b;
    case ArithOp::Mul: return a * b;
    }
    return 0;
}

// Kind of a float result: Currency and Date survive where it makes sense.
Variant floatResult(double value, const Variant &l, const Variant &r, ArithOp op)
{
    const bool lDate = l.kind() == varDate, rDate = r.kind() == varDate;
    // Date plus or minus a non-Date stays a Date (Date 45000 + 1.5 gives Date 45001.5); a non-Date
    // minus a Date, Date minus Date and any product come out as other kinds.
    if (op != ArithOp::Mul && (lDate != rDate) && (op == ArithOp::Add || lDate))
        return Variant::fromDate(value);
    const bool lCur = l.kind() == varCurrency, rCur = r.kind() == varCurrency;
    // Currency survives only when its partner is Currency or an integral kind: Currency * 3 stays
    // Currency, while Currency + 1.5 becomes a Double. Dates are tested first, so Date + Currency
    // is a Date.
    if ((lCur || rCur) && (lCur || l.isIntegral()) && (rCur || r.isIntegral()))
        return Variant::fromCurrency(value);
    return Variant(value);
}

Variant arith(const Variant &l, const Variant &r, ArithOp op)
{
    const Domain dl = domainOf(l), dr = domainOf(r);
    // Null wins before any other rule: Null + "x" is Null, not text.
    if (dl == Domain::Null || dr == Domain::Null)
        return Variant::null();
    // Concatenation needs Add with two texts, or text and Empty: "1" + "2" gives "12", while "1" +
    // 2 takes the float path below and gives Double 3.
    if (op == ArithOp::Add && ((dl == Domain::Text && (dr == Domain::Text || r.isEmpty()))
                               || (dr == Domain::Text && l.isEmpty())))
        return Variant(l.toString() + r.toString());
    if (dl == Domain::Float || dr == Domain::Float || dl == Domain::Text || dr == Domain::Text)
        return floatResult(floatArith(l.toDouble(), r.toDouble(), op), l, r, op);
    // Only integers, Empty, Dispatch and Booleans reach here; a Boolean reads as -1 when true, so
    // True + True is Integer -2.
    return integerArith(l, r, op);
}

// Integral operand of div, mod, shifts and bitwise operators.
qint64 integralOperand(const Variant &v)
{
    // True gives -1, all bits set, so True And 6 is 6. Text and floats round half to even first:
    // 2.5 gives 2, "3.5" gives 4.
    if (v.isBoolean())
        return v.toBool() ? -1 : 0;
    if (v.isString() || v.isFloat())
        return roundHalfEven(v.toDouble());
    return v.toInt64();
}

enum class BitOp { And, Or, Xor };

Variant bitwise(const Variant &l, const Variant &r, BitOp op)
{
    const Domain dl = domainOf(l), dr = domainOf(r);
    if (dl == Domain::Null || dr == Domain::Null)
        return Variant::null();
    // Two Booleans give a Boolean; a Boolean with any number takes the integer path with True as
    // -1.
    if (dl == Domain::Boolean && dr == Domain::Boolean) {
        const bool a = l.toBool(), b = r.toBool();
        return Variant(op == BitOp::And ? (a && b) : op == BitOp::Or ? (a || b) : (a != b));
    }
    const qint64 a = integralOperand(l), b = integralOperand(r);
    const qint64 out = op == BitOp::And ? (a & b) : op == BitOp::Or ? (a | b) : (a ^ b);
    return intResult(out, isWideInt(l) || isWideInt(r));
}

// A NaN difference gives 0, as both comparisons are false, so compareOrdered counts it as equal.
int sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

} // namespace

Variant::Variant(const char *value) : Variant(QString::fromUtf8(value)) {}

Variant Variant::null()
{
    Variant v;
    // Null is its own kind, apart from the default-constructed Empty that zeroOf and asType use
    // for varEmpty.
    v.m_kind = varNull;
    return v;
}

Variant Variant::fromCurrency(double value)
{
    Variant v;
    // Traced: 1.23456 becomes 12345.6, rounds to 12346 and is stored as 1.2346.
    v.m_kind = varCurrency;
    // Currency keeps four decimals; ties away from zero like a money amount.
    v.m_double = std::round(value * 10000.0) / 10000.0;
    return v;
}

Variant Variant::fromDate(double dayCount)
{
    // fromDate, fromDispatch and fromError build through the plain double, qint64 or int
    // constructor and then only retag the kind.
    Variant v(dayCount);
    v.m_kind = varDate;
    return v;
}

Variant Variant::fromDispatch(qint64 handle)
{
    Variant v(handle);
    v.m_kind = varDispatch;
    return v;
}

Variant Variant::fromError(int code)
{
    Variant v(code);
    v.m_kind = varError;
    return v;
}

Variant Variant::fromInteger(qint64 value, VarType kind)
{
    // Only small integer kinds and Int64 are accepted; the range check then rejects, for example,
    // 300 as a Byte or -1 as a Word with an overflow.
    if (!isSmallIntKind(kind) && kind != varInt64)
        raiseInvalidOp();
    if (!rangeFits(value, kind))
        raiseOverflow();
    Variant v(value);
    v.m_kind = kind;
    return v;
}

Variant Variant::fromSingle(float value)
{
    // The float is widened to double for storage, so the value carries single precision only.
    Variant v{double(value)};
    v.m_kind = varSingle;
    return v;
}

int Variant::varType() const
{
    // An array reports the varArray flag combined with its element type, e.g. varArray | varDouble
    // for an array of Double; a scalar reports its kind.
    return m_array ? int(varArray | m_array->elementType) : int(m_kind);
}

bool Variant::isIntegral() const
{
    // An array's m_kind holds its element type, so the array test keeps an Integer array from
    // counting as integral.
    return !m_array && (isSmallIntKind(m_kind) || m_kind == varInt64);
}

qint64 Variant::toInt64Slow() const
{
    if (m_array)
        raiseConvert(VarType(varArray), varInt64);
    switch (m_kind) {
    case varEmpty: return 0;
    // True converts to -1, all bits set, which the bitwise operators rely on.
    case varBoolean: return m_bool ? -1 : 0;
    case varSingle: case varDouble: case varCurrency: case varDate:
        return roundHalfEven(m_double);
    case varString: case varOleStr: {
        // Integer text is tried first so it is taken exactly rather than through a double; float
        // text then rounds half to even, "2.5" giving 2, and other text raises.
        if (const auto i = textToInteger(m_text))
            return *i;
        if (const auto d = textToFloat(m_text))
            return roundHalfEven(*d);
        raiseConvert(m_kind, varInt64);
    }
    default:
        // Integral kinds and Dispatch return their stored value; Null, Unknown and any other kind
        // raise.
        if (isSmallIntKind(m_kind) || m_kind == varInt64 || m_kind == varDispatch)
            return m_int;
        raiseConvert(m_kind, varInt64);
    }
}

int Variant::toInt() const
{
    const qint64 v = toInt64();
    // Int64 values outside 32 bits raise rather than being truncated.
    if (!rangeFits(v, varInteger))
        raiseOverflow();
    return int(v);
}

double Variant::toDoubleSlow() const
{
    if (m_array)
        raiseConvert(VarType(varArray), varDouble);
    if (isFloat())
        return m_double;
    if (isString()) {
        if (const auto d = textToFloat(m_text))
            return *d;
        raiseConvert(m_kind, varDouble);
    }
    // Null and Unknown raise; every other kind left goes through toInt64, so Empty gives 0.0, True
    // -1.0 and a Dispatch handle its number.
    if (m_kind == varNull || m_kind == varUnknown)
        raiseConvert(m_kind, varDouble);
    return double(toInt64());
}

bool Variant::toBoolSlow() const
{
    // The array test matters because an array's m_kind is its element type: a Boolean array must
    // not return m_bool.
    if (m_kind == varBoolean && !m_array)
        return m_bool;
    if (isString()) {
        // Text is trimmed and compared ignoring case, so " TRUE " is true; numeric text is true
        // when not zero ("0.0" false, "2" true); other text raises.
        const QString t = m_text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        if (const auto d = textToFloat(t))
            return *d != 0;
        raiseConvert(m_kind, varBoolean);
    }
    if (m_kind == varNull || m_array || m_kind == varUnknown)
        raiseConvert(m_array ? VarType(varArray) : m_kind, varBoolean);
    // Empty reads as 0 and so gives false.
    return isFloat() ? m_double != 0 : toInt64() != 0;
}

QString Variant::toString() const
{
    if (m_array)
        raiseConvert(VarType(varArray), varString);
    switch (m_kind) {
    // Empty and Null both give an empty string; this is how equalsSlow finds Empty equal to "".
    case varEmpty: case varNull: return QString();
    case varString: case varOleStr: return m_text;
    case varBoolean: return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    case varDate: return dateToText(m_double);
    case varSingle: case varDouble: case varCurrency: return floatToText(m_double);
    case varUnknown: raiseConvert(m_kind, varString);
    // Integer kinds, Error and Dispatch print their number.
    default: return QString::number(toInt64());
    }
}

Variant Variant::asType(VarType kind) const
{
    // Each conversion goes through the matching reader and raises where it does; Empty and Null
    // targets discard the value, Variant returns a copy unchanged, and small integer targets are
    // range-checked, so Integer 300 as Byte overflows.
    switch (kind) {
    case varEmpty: return Variant();
    case varNull: return null();
    case varString: return Variant(toString());
    case varOleStr: { Variant v(toString()); v.m_kind = varOleStr; return v; }
    case varBoolean: return Variant(toBool());
    case varDouble: return Variant(toDouble());
    case varSingle: return fromSingle(float(toDouble()));
    case varCurrency: return fromCurrency(toDouble());
    case varDate: return fromDate(toDouble());
    case varVariant: return *this;
    case varInt64: return Variant(toInt64());
    case varDispatch: return fromDispatch(toInt64());
    default:
        if (isSmallIntKind(kind))
            return fromInteger(toInt64(), kind);
        // Unknown, Array and any other target raise a conversion error.
        raiseConvert(m_kind, kind);
    }
}

// Add, subtract and multiply share arith; division and the integral operators below apply their
// own rules.
Variant Variant::addSlow(const Variant &r) const { return arith(*this, r, ArithOp::Add); }
Variant Variant::subtractSlow(const Variant &r) const { return arith(*this, r, ArithOp::Sub); }
Variant Variant::multiplySlow(const Variant &r) const { return arith(*this, r, ArithOp::Mul); }

Variant Variant::divide(const Variant &r) const
{
    // Null wins before the divisor is looked at, so Null / 0 is Null.
    if (domainOf(*this) == Domain::Null || domainOf(r) == Domain::Null)
        return null();
    const double divisor = r.toDouble();
    // A zero divisor raises even for floats, instead of giving an infinity.
    if (divisor == 0)
        raiseZeroDivide();
    // The quotient is always a Double: Integer 6 / 3 gives 2.0.
    return Variant(toDouble() / divisor);
}

Variant Variant::intDivide(const Variant &r) const
{
    if (domainOf(*this) == Domain::Null || domainOf(r) == Domain::Null)
        return null();
    const qint64 a = integralOperand(*this), b = integralOperand(r);
    if (b == 0)
        raiseZeroDivide();
    // The single quotient qint64 cannot hold: its minimum divided by -1.
    if (a == std::numeric_limits<qint64>::min() && b == -1)
        raiseOverflow();
    return intResult(a / b, isWideInt(*this) || isWideInt(r));
}

Variant Variant::modulo(const Variant &r) const
{
    if (domainOf(*this) == Domain::Null || domainOf(r) == Domain::Null)
        return null();
    const qint64 a = integralOperand(*this), b = integralOperand(r);
    if (b == 0)
        raiseZeroDivide();
    // The remainder takes the dividend's sign: -7 mod 3 is -1. Any x mod -1 is 0, answered
    // directly because the minimum % -1 is undefined behaviour in C++.
    return intResult(b == -1 ? 0 : a % b, isWideInt(*this) || isWideInt(r));
}

Variant Variant::logicalAnd(const Variant &r) const { return bitwise(*this, r, BitOp::And); }
Variant Variant::logicalOr(const Variant &r) const { return bitwise(*this, r, BitOp::Or); }
Variant Variant::logicalXor(const Variant &r) const { return bitwise(*this, r, BitOp::Xor); }

Variant Variant::shiftLeft(const Variant &r) const
{
    if (domainOf(*this) == Domain::Null || domainOf(r) == Domain::Null)
        return null();
    const qint64 a = integralOperand(*this), n = integralOperand(r);
    // The count is masked, to 63 for wide values and to 31 otherwise, so an Integer shifted by 33
    // moves by 1; shifting the unsigned pattern lets bits fall off the top, and Integer 1 shifted
    // by 31 reads back as -2147483648.
    if (isWideInt(*this))
        return Variant(qint64(quint64(a) << (n & 63)));
    // Non-wide results stay 32-bit and never widen: bits shifted past bit 31 are lost.
    return Variant(qint32(quint32(a) << (n & 31)));
}

Variant Variant::shiftRight(const Variant &r) const
{
    if (domainOf(*this) == Domain::Null || domainOf(r) == Domain::Null)
        return null();
    const qint64 a = integralOperand(*this), n = integralOperand(r);
    if (isWideInt(*this))
        return Variant(qint64(quint64(a) >> (n & 63)));
    // The shift is logical, filling with zeros: Integer -1 shifted right by 28 gives 15.
    return Variant(qint32(quint32(a) >> (n & 31)));
}

Variant Variant::negate() const
{
    switch (domainOf(*this)) {
    case Domain::Null: return null();
    // Text negates as a Double: -"3" gives -3.0.
    case Domain::Text: return Variant(-toDouble());
    case Domain::Float: {
        // Copying keeps the float kind, so a negated Currency stays Currency and a Date stays a
        // Date.
        Variant v = *this;
        v.m_double = -m_double;
        return v;
    }
    default: {
        // Booleans come here too: True reads as -1 and negates to Integer 1. Integer -2147483648
        // negates to Int64 2147483648 through intResult; only the qint64 minimum raises.
        const qint64 a = toInt64();
        if (a == std::numeric_limits<qint64>::min())
            raiseOverflow();
        return intResult(-a, isWideInt(*this));
    }
    }
}

Variant Variant::logicalNot() const
{
    switch (domainOf(*this)) {
    case Domain::Null: return null();
    // Boolean stays Boolean; everything else takes the bitwise complement, floats rounding first:
    // Not 0 is -1, Not 5 is -6, Not 2.5 is -3.
    case Domain::Boolean: return Variant(!m_bool);
    default: return intResult(~integralOperand(*this), isWideInt(*this));
    }
}

bool Variant::equalsSlow(const Variant &r) const
{
    const Domain dl = domainOf(*this), dr = domainOf(r);
    // Null equals only Null here, though in arithmetic it propagates: Null = Null is true, Null =
    // 0 false.
    if (dl == Domain::Null || dr == Domain::Null)
        return dl == dr;
    // Texts and Empty compare as exact strings, so Empty equals ""; text against a number goes to
    // compareOrdered and is compared numerically, so "1" equals 1.
    if ((dl == Domain::Text || isEmpty()) && (dr == Domain::Text || r.isEmpty()))
        return toString() == r.toString();
    return compareOrdered(r) == 0;
}


int Variant::compareOrdered(const Variant &r) const
{
    const Domain dl = domainOf(*this), dr = domainOf(r);
    // Texts order through collateTotally, unlike the exact match in equalsSlow.
    if ((dl == Domain::Text || isEmpty()) && (dr == Domain::Text || r.isEmpty())) {
        return collateTotally(toString(), r.toString());
    }
    if (dl == Domain::Boolean && dr == Domain::Boolean)
        return int(toBool() ? 1 : 0) - int(r.toBool() ? 1 : 0);
    // Text against a number compares numerically, so "10" is greater than 9; text that does not
    // parse raises.
    if (dl == Domain::Float || dr == Domain::Float || dl == Domain::Text || dr == Domain::Text)
        return sign(toDouble() - r.toDouble());
    // Null falls through to here or to the float path above, where converting it raises.
    const qint64 a = toInt64(), b = r.toInt64();
    return a < b ? -1 : a > b ? 1 : 0;
}

QString Variant::kindName(VarType kind)
{
    // Switching on int lets values outside the enum, such as array flags combined with a type,
    // reach the default.
    switch (int(kind)) {
    case varEmpty: return QStringLiteral("Empty");
    case varNull: return QStringLiteral("Null");
    case varSmallint: return QStringLiteral("Smallint");
    case varInteger: return QStringLiteral("Integer");
    case varSingle: return QStringLiteral("Single");
    case varDouble: return QStringLiteral("Double");
    case varCurrency: return QStringLiteral("Currency");
    case varDate: return QStringLiteral("Date");
    case varOleStr: return QStringLiteral("OleStr");
    case varDispatch: return QStringLiteral("Dispatch");
    case varError: return QStringLiteral("Error");
    case varBoolean: return QStringLiteral("Boolean");
    case varVariant: return QStringLiteral("Variant");
    case varUnknown: return QStringLiteral("Unknown");
    case varShortInt: return QStringLiteral("ShortInt");
    case varByte: return QStringLiteral("Byte");
    case varWord: return QStringLiteral("Word");
    case varLongWord: return QStringLiteral("LongWord");
    case varInt64: return QStringLiteral("Int64");
    case varString: return QStringLiteral("String");
    case varArray: return QStringLiteral("Array");
    default: return QStringLiteral("Unknown");
    }
}

// ---- arrays

namespace {

// Arrays of Variant start Empty, string arrays with empty text, Booleans false, other kinds with 0
// converted to the kind, so a Date array holds Date 0.
Variant zeroOf(VarType kind)
{
    switch (kind) {
    case varVariant: case varEmpty: return Variant();
    case varNull: return Variant::null();
    case varString: case varOleStr: return Variant(QString()).asType(kind);
    case varBoolean: return Variant(false);
    default: return Variant(0).asType(kind);
    }
}

bool validElementType(VarType kind)
{
    // Empty, Null and Unknown are not element types; Error passes as a small integer kind.
    return kind == varVariant || kind == varString || kind == varOleStr || kind == varBoolean
        || kind == varDouble || kind == varSingle || kind == varCurrency || kind == varDate
        || kind == varInt64 || kind == varDispatch || isSmallIntKind(kind);
}

// Element count for the bounds; wide bounds must not overflow, and the
// element storage is capped so a script cannot ask for gigabytes.
qint64 checkedElementCount(const QList<VarArrayBound> &bounds)
{
    // 256 MiB of Variant slots; with a 32-byte Variant that is 8388608 elements across all
    // dimensions together.
    constexpr qint64 maxStorageBytes = qint64(256) * 1024 * 1024;
    constexpr qint64 maxCount = maxStorageBytes / qint64(sizeof(Variant));
    qint64 count = 1;
    for (const VarArrayBound &b : bounds) {
        qint64 len = 0;
        // Each length is high - low + 1; high = low - 1 gives an empty dimension, anything lower
        // raises. Bounds [1..10] and [0..4] give 10 * 5 = 50.
        if (__builtin_sub_overflow(b.high, b.low, &len) || __builtin_add_overflow(len, 1, &len)
            || len < 0 || __builtin_mul_overflow(count, len, &count) || count > maxCount)
            raise(QStringLiteral("Error creating variant or safe array"));
    }
    return count;
}

} // namespace

Variant Variant::createArray(const QList<VarArrayBound> &bounds, VarType elementType)
{
    // An empty bound list or an element type validElementType refuses raises before anything is
    // allocated.
    if (bounds.isEmpty() || !validElementType(elementType))
        raise(QStringLiteral("Error creating variant or safe array"));
    const qint64 count = checkedElementCount(bounds);
    Variant v;
    // m_kind also holds the element type, which is why the scalar readers above test m_array
    // first.
    v.m_kind = elementType;
    v.m_array = new VariantArrayData;
    v.m_array->bounds = bounds;
    v.m_array->elementType = elementType;
    v.m_array->elements = QList<Variant>(count, zeroOf(elementType));
    return v;
}

int Variant::dimCount() const { return m_array ? int(m_array->bounds.size()) : 0; }

qint64 Variant::lowBound(int dim) const
{
    // Dimensions count from 1; a scalar has none, so every dim raises.
    if (dim < 1 || dim > dimCount())
        raise(QStringLiteral("Variant array index out of bounds"));
    return m_array->bounds[dim - 1].low;
}

qint64 Variant::highBound(int dim) const
{
    if (dim < 1 || dim > dimCount())
        raise(QStringLiteral("Variant array index out of bounds"));
    return m_array->bounds[dim - 1].high;
}

// The first dimension's length; on a scalar highBound raises.
qint64 Variant::arrayLength() const { return highBound(1) - lowBound(1) + 1; }

VarType Variant::arrayElementType() const
{
    return m_array ? m_array->elementType : varEmpty;
}

namespace {

// Row-major with the last dimension varying fastest. Bounds [1..2] and [0..2], index (2, 1): flat
// is 0 * 2 + 1 = 1, then 1 * 3 + 1 = 4. The index must name every dimension.
qint64 flatIndex(const VariantArrayData &data, const QList<qint64> &index)
{
    if (index.size() != data.bounds.size())
        raise(QStringLiteral("Variant array index out of bounds"));
    qint64 flat = 0;
    for (int i = 0; i < index.size(); ++i) {
        const VarArrayBound &b = data.bounds[i];
        if (index[i] < b.low || index[i] > b.high)
            raise(QStringLiteral("Variant array index out of bounds"));
        flat = flat * (b.high - b.low + 1) + (index[i] - b.low);
    }
    return flat;
}

} // namespace

Variant Variant::element(const QList<qint64> &index) const
{
    if (!m_array)
        raise(QStringLiteral("Variant is not an array"));
    return m_array->elements[flatIndex(*m_array, index)];
}

void Variant::setElement(const QList<qint64> &index, const Variant &value)
{
    if (!m_array)
        raise(QStringLiteral("Variant is not an array"));
    const qint64 flat = flatIndex(*m_array, index);
    const VarType t = m_array->elementType;
    // The index is checked and the value converted before detaching, so a failing conversion, such
    // as "abc" into an Integer array, raises with the array unchanged; Variant arrays store the
    // value as given.
    Variant stored = t == varVariant ? value : value.asType(t);
    // Other variants sharing this data keep the old contents; only this one gets its own copy.
    m_array.detach();
    m_array->elements[flat] = std::move(stored);
}

void Variant::redim(qint64 high)
{
    if (!m_array)
        raise(QStringLiteral("Variant is not an array"));
    // Only the last dimension's high bound changes; its low bound and all other dimensions stay.
    VarArrayBound last = m_array->bounds.last();
    const qint64 oldLen = last.high - last.low + 1;
    QList<VarArrayBound> wanted = m_array->bounds;
    wanted.last().high = high;
    // The new size is checked before detaching, so a bound below low - 1 or a too large one raises
    // with the array untouched.
    const qint64 total = checkedElementCount(wanted);
    const qint64 newLen = high - last.low + 1;
    // total / newLen recovers the product of the other dimensions; the guard avoids dividing by a
    // zero newLen, which leaves no elements.
    const qint64 outer = newLen == 0 ? 0 : total / newLen;
    m_array.detach();
    QList<Variant> grown;
    grown.reserve(outer * newLen);
    const Variant zero = zeroOf(m_array->elementType);
    // Each outer block keeps its first min(oldLen, newLen) elements and pads with zeros. Two rows
    // of [0..2] resized to high 4: row o copies elements o * 3 to o * 3 + 2, then adds two zeros.
    for (qint64 o = 0; o < outer; ++o)
        for (qint64 i = 0; i < newLen; ++i)
            grown.append(i < oldLen ? m_array->elements[o * oldLen + i] : zero);
    m_array->elements = std::move(grown);
    m_array->bounds.last().high = high;
}

bool Variant::sharesArrayWith(const Variant &other) const
{
    // Scalars never share, not even with each other.
    return m_array && m_array.constData() == other.m_array.constData();
}

} // namespace bralvo::platform
