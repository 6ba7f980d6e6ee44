// Expression trees: building by precedence, type checking, evaluation.
#include "script/expressions.h"
#include "script/shorttexts.h"

#include "platform/handleregistry.h"
#include "script/designators.h"
#include "script/runtimeerror.h"
#include "script/scriptmessages.h"
#include "script/tschelpers.h"
#include "script/tscscript.h"
#include "script/typerules.h"

#include <iterator>
#include <type_traits>

namespace bralvo::script {

namespace {

using namespace Qt::StringLiterals;

// Up to seven ASCII characters as one number, a byte each: every operator
// of a program is looked up in the table, one number compared per entry.
constexpr quint64 packedText(QLatin1String text)
{
    // Packs from the last character down, so the first character lands in the lowest byte: "or"
    // gives 'r' shifted up one byte, then 'o' in the low byte, 0x726F.
    quint64 value = 0;
    for (qsizetype i = text.size(); i-- > 0;)
        value = value << 8 | quint8(text.data()[i]);
    return value;
}

// One operator the parser knows: its text, its code, its priority (a lower number binds tighter)
// and the text packed once at compile time for the look-up.
struct OpInfo {
    constexpr OpInfo(QLatin1String text, TscOp op, int priority)
        : text(text), op(op), priority(priority), packed(packedText(text))
    {
    }
    QLatin1String text;
    TscOp op;
    int priority;
    quint64 packed;
};

// Priorities as addBinary uses them: 1 for the unary operators, 2 for multiplying ones, 3 for
// adding ones, 4 for comparisons, in and is; 5 and 6 put ")" and "(" above every other operator.
constexpr OpInfo opTable[] = {
    {">"_L1, TscOp::Great, 4},     {"<"_L1, TscOp::Less, 4},        {"<="_L1, TscOp::LessEq, 4},
    {">="_L1, TscOp::GreatEq, 4},  {"<>"_L1, TscOp::NonEq, 4},      {"="_L1, TscOp::Eq, 4},
    {"+"_L1, TscOp::Plus, 3},      {"strcat"_L1, TscOp::StrCat, 3}, {"-"_L1, TscOp::Minus, 3},
    {"or"_L1, TscOp::Or, 3},       {"xor"_L1, TscOp::Xor, 3},       {"*"_L1, TscOp::Mul, 2},
    {"/"_L1, TscOp::DivFloat, 2},  {"div"_L1, TscOp::DivInt, 2},    {"mod"_L1, TscOp::Mod, 2},
    {"and"_L1, TscOp::And, 2},     {"shl"_L1, TscOp::Shl, 2},       {"shr"_L1, TscOp::Shr, 2},
    {"("_L1, TscOp::LeftBracket, 6}, {")"_L1, TscOp::RightBracket, 5}, {"not"_L1, TscOp::Not, 1},
    {"unminus"_L1, TscOp::UnMinus, 1}, {"in"_L1, TscOp::In, 4},     {"is"_L1, TscOp::Is, 4},
};

bool isComparison(TscOp op)
{
    return op == TscOp::Great || op == TscOp::Less || op == TscOp::LessEq || op == TscOp::GreatEq
        || op == TscOp::NonEq || op == TscOp::Eq;
}

bool isOperator(const TscExpressionNode *node, TscOp op)
{
    const TscOperatorNode *opNode = node ? node->AsOperator() : nullptr;
    return opNode && opNode->OpCode == op;
}

// Whether an operator may take a left operand of this type at all.
bool operatorAllowed(TscOp op, int leftCode)
{
    // The check goes by the left operand's type alone: text - text is refused, boolean + boolean
    // is refused, and any type not listed here takes every operator.
    switch (leftCode) {
    case tcBoolean:
        return op == TscOp::NonEq || op == TscOp::Eq || op == TscOp::Or || op == TscOp::Xor || op == TscOp::And
            || op == TscOp::Not;
    case tcChar:
    case tcString:
        return isComparison(op) || op == TscOp::Plus || op == TscOp::StrCat || op == TscOp::In;
    case tcClass:
    case tcArray:
        return op == TscOp::NonEq || op == TscOp::Eq;
    default:
        return true;
    }
}

// A right operand that is no array is compared as one value; in an array, a null element between
// two others marks a range.
bool arrayContains(const Variant &array, const Variant &value)
{
    if (!array.isArray())
        return value.equals(array);
    const qint64 low = array.lowBound(1);
    const qint64 high = array.highBound(1);
    for (qint64 i = low; i <= high; ++i) {
        const Variant element = array.element(i);
        // With [1, null, 5, 7] and value 3: at i = 0 the null at i + 1 makes 1..5 a range, 3 lies
        // in it and true is returned; value 7 skips past the range (i becomes 3) and matches the
        // last element.
        if (i + 2 <= high && array.element(i + 1).isNull()) {
            if (value.greaterOrEqual(element) && value.lessOrEqual(array.element(i + 2)))
                return true;
            i += 2;
        } else if (value.equals(element)) {
            return true;
        }
    }
    return false;
}

// The is operator: the left value is a handle number, the right must be a designator whose first
// link names the class; a missing link, a null or empty handle or an unknown handle all give false
// rather than an error.
Variant evalIs(const Variant &left, TscExpressionNode *right, TscScript *script)
{
    auto *dnode = dynamic_cast<TscDesignatorNode *>(right);
    TscCustomVariable *first = dnode ? dnode->FirstTarget() : nullptr;
    if (!first)
        return Variant(false);
    platform::HandleTarget *obj = left.isNull() || left.isEmpty() ? nullptr
                                                                  : platform::HandleRegistry::lookup(left.toInt64());
    if (!obj)
        return Variant(false);
    // The class name is the first link's Name, not its value, so is C never reads C.
    const QString className = first->Name;
    return Variant(ClassInheritsFrom(className, obj->scriptClassName(), script));
}

} // namespace

TscExpressionNode::~TscExpressionNode() = default;

namespace {

// Decides the static type of a literal: boolean, the three floating kinds, text, and integer for
// every other kind.
int constantTypeCode(const Variant &value)
{
    if (value.isBoolean())
        return tcBoolean;
    if (value.kind() == platform::varSingle || value.kind() == platform::varDouble
        || value.kind() == platform::varCurrency)
        return tcFloat;
    return value.isString() ? tcString : tcInteger;
}

} // namespace

// A program holds thousands of nodes: the small fields of each class share
// the word after the base's own.
static_assert(sizeof(TscDesignatorNode) <= 64 && sizeof(TscOperatorNode) <= 48);

TscConstNode::TscConstNode(const Variant &value) : Value(value)
{
    TypeCode = quint8(constantTypeCode(value));
}

// An operand node has two TypeCode fields, one from each base, and both must agree for the type
// check and the variable side.
TscOperandNode::TscOperandNode(const Variant &value)
{
    Value = value;
    TscExpressionNode::TypeCode = quint8(constantTypeCode(value));
    TscCustomVariable::TypeCode = TscExpressionNode::TypeCode;
}

// Returned by reference, so a static empty text keeps the reference valid for callers that hold on
// to it.
const QString &TscExpressionNode::LeafTypeName() const
{
    static const QString none;
    return none;
}

// The node's static type and read-only state come from the designator, which must have been
// finished before this runs.
TscDesignatorNode::TscDesignatorNode(std::unique_ptr<TscDesignator> designator)
    : Designator(std::move(designator))
{
    TypeCode = Designator->TypeCode;
    TargetReadOnly = Designator->ReadOnly;
    // A plain variable built at once is read straight through its linked item, skipping the
    // designator's virtual call; one still waiting to build is read through itself so that
    // GetValue can build it first.
    Item = Designator->Shape == TscDesignatorShape::Variable && !Designator->LateSource
               ? Designator->LinkedItem
               : static_cast<TscCustomVariable *>(Designator.get());
}

TscDesignatorNode::TscDesignatorNode(TscCustomVariable &variable)
{
    TypeCode = variable.TypeCode;
    TargetReadOnly = variable.ReadOnly;
    Item = &variable;
}

// For a node built on a bare variable the variable itself is the first target; a designator with
// no links gives nullptr, which evalIs turns into false.
TscCustomVariable *TscDesignatorNode::FirstTarget() const
{
    if (!Designator)
        return Item;
    return Designator->ItemCount() > 0 ? Designator->Item(0)->Target : nullptr;
}

TscDesignatorNode::~TscDesignatorNode() = default;

const QString &TscDesignatorNode::LeafTypeName() const
{
    return Designator ? Designator->TypeName : Item->TypeName;
}

TscSetNode::TscSetNode(std::unique_ptr<TscSetExpression> set) : Set(std::move(set))
{
    TypeCode = tcVariant;
}

TscSetNode::~TscSetNode() = default;

Variant TscSetNode::GetValue()
{
    return Set->GetValue();
}

// strcat reports itself as Plus, so code that asks for the operator code treats both alike.
int TscOperatorNode::Code() const
{
    return OpCode == TscOp::StrCat ? int(TscOp::Plus) : int(OpCode);
}

namespace {

// The operator nodes' evaluation: one flat switch, operands left first.
class EvalNode : public TscOperatorNode {
public:
    EvalNode(TscOp op, int priority, TscScript *script) : TscOperatorNode(op, priority), m_script(script) {}

    // Unary operators read Left only; Or and And go through shortCircuit, In and Is through
    // membership, and every other operator reads both operands through withOperands.
    Variant GetValue() override
    {
        switch (OpCode) {
        case TscOp::Not: return Left->GetValue().logicalNot();
        case TscOp::UnMinus: return Left->GetValue().negate();
        case TscOp::None: return Left->GetValue();
        case TscOp::Or: return shortCircuit(false);
        case TscOp::And: return shortCircuit(true);
        default: break;
        }
        if (OpCode == TscOp::In || OpCode == TscOp::Is)
            return membership();
        return withOperands([this](const Variant &left, const Variant &right) { return binary(left, right); });
    }

    // A comparison is answered without building a boolean Variant; any other operator falls back
    // to the value's truth.
    bool IsTrue() override
    {
        if (!isComparison(OpCode))
            return GetValue().toBool();
        return withOperands([this](const Variant &left, const Variant &right) { return compare(left, right); });
    }

    // Only +, - and * write into the target's storage in place; every other operator builds a new
    // value and assigns it.
    void GetValueInto(Variant &target) override
    {
        switch (OpCode) {
        case TscOp::Plus:
            return withOperands([&](const Variant &left, const Variant &right) { left.addTo(right, target); });
        case TscOp::Minus:
            return withOperands([&](const Variant &left, const Variant &right) { left.subtractTo(right, target); });
        case TscOp::Mul:
            return withOperands([&](const Variant &left, const Variant &right) { left.multiplyTo(right, target); });
        default: target = GetValue(); return;
        }
    }

private:
    // The left operand is read before the right one, as elsewhere; a set on the right is asked
    // directly, without building its value.
    Variant membership()
    {
        const Variant left = Left->GetValue();
        if (OpCode == TscOp::In) {
            if (auto *set = dynamic_cast<TscSetNode *>(Right.get()))
                return Variant(set->Set->Contains(left));
            return Variant(arrayContains(Right->GetValue(), left));
        }
        return evalIs(left, Right.get(), m_script);
    }

    // The value an operand node reads without side effects and without a
    // copy (a constant, a plain variable), else nullptr.
    static const Variant *slotOf(TscExpressionNode *node)
    {
        if (!node)
            return nullptr;
        // Only an exact constant or designator node is taken: a derived node class may compute its
        // value, and a pointer to its Value could be stale.
        if (IsExactly<TscConstNode>(*node))
            return &static_cast<TscConstNode *>(node)->Value;
        if (!IsExactly<TscDesignatorNode>(*node))
            return nullptr;
        TscCustomVariable *item = static_cast<TscDesignatorNode *>(node)->Item;
        return HoldsPlainValue(*item) ? &item->Value : nullptr;
    }

    // What a designator operand reads: its item, without the node between;
    // nullptr for any other node.
    static TscCustomVariable *itemOf(TscExpressionNode *node)
    {
        return IsExactly<TscDesignatorNode>(*node) ? static_cast<TscDesignatorNode *>(node)->Item : nullptr;
    }

    // Bound on the first evaluation, when the tree is complete.
    void bindSlots()
    {
        m_leftSlot = slotOf(Left.get());
        m_rightSlot = slotOf(Right.get());
        m_leftItem = itemOf(Left.get());
        m_rightItem = itemOf(Right.get());
        m_slotsBound = true;
    }

    // Reading through the item skips the designator node's own virtual GetValue; without one, the
    // node is read normally.
    Variant leftValue() { return m_leftItem ? m_leftItem->GetValue() : Left->GetValue(); }
    Variant rightValue() { return m_rightItem ? m_rightItem->GetValue() : Right->GetValue(); }

    // Reads both operands of a binary operator, left first, and hands them
    // to apply. Reading the right side cannot change a left one read in
    // place; any other left operand is copied before the right is read.
    template <class Apply>
    std::invoke_result_t<Apply, const Variant &, const Variant &> withOperands(Apply apply)
    {
        // Binding waits for the first evaluation because building still replaces and re-parents
        // nodes (closeBracket deletes "(" nodes, addBinary moves subtrees), which would leave
        // stored pointers dangling.
        if (!m_slotsBound)
            bindSlots();
        if (m_rightSlot) {
            if (m_leftSlot)
                return apply(*m_leftSlot, *m_rightSlot);
            const Variant left = leftValue();
            return apply(left, *m_rightSlot);
        }
        const Variant left = leftValue();
        return apply(left, rightValue());
    }

    bool compare(const Variant &left, const Variant &right) const
    {
        switch (OpCode) {
        case TscOp::Great: return left.greater(right);
        case TscOp::Less: return left.less(right);
        case TscOp::LessEq: return left.lessOrEqual(right);
        case TscOp::GreatEq: return left.greaterOrEqual(right);
        case TscOp::NonEq: return left.notEquals(right);
        default: return left.equals(right);
        }
    }

    // IsBoolean is set by check only when both operands are boolean; then the right side is read
    // only when needed: false and X gives the left value, true or X gives the left value, and
    // otherwise X's value.
    Variant shortCircuit(bool isAnd)
    {
        const Variant left = Left->GetValue();
        // Mixed or non-boolean operands (integers, for example) read both sides and combine them
        // with the variant's own and/or.
        if (!IsBoolean)
            return isAnd ? left.logicalAnd(Right->GetValue()) : left.logicalOr(Right->GetValue());
        return left.toBool() == isAnd ? Right->GetValue() : left;
    }

    Variant binary(const Variant &left, const Variant &right) const
    {
        switch (OpCode) {
        case TscOp::Great:
        case TscOp::Less:
        case TscOp::LessEq:
        case TscOp::GreatEq:
        case TscOp::NonEq:
        case TscOp::Eq: return Variant(compare(left, right));
        case TscOp::Plus: return left.add(right);
        case TscOp::StrCat:
            // Text on the left concatenates, a null right adding nothing: 'a' strcat null gives
            // 'a'; a non-text left falls back to +.
            if (left.isString())
                return Variant(left.toString() + (right.isNull() ? QString() : right.toString()));
            return left.add(right);
        case TscOp::Minus: return left.subtract(right);
        case TscOp::Xor: return left.logicalXor(right);
        case TscOp::Mul: return left.multiply(right);
        case TscOp::DivFloat: return left.divide(right);
        case TscOp::DivInt: return left.intDivide(right);
        case TscOp::Mod: return left.modulo(right);
        case TscOp::Shl: return left.shiftLeft(right);
        case TscOp::Shr: return left.shiftRight(right);
        // Operators that reach here without a case, such as a bare "(", give null.
        default: return Variant::null();
        }
    }

    // First, so that it shares the word of the node's own small fields.
    bool m_slotsBound = false;
    TscScript *m_script;
    const Variant *m_leftSlot = nullptr;
    const Variant *m_rightSlot = nullptr;
    TscCustomVariable *m_leftItem = nullptr;
    TscCustomVariable *m_rightItem = nullptr;
};
// Keeps the extra pointers of the evaluating node within the size budget set for operator nodes.
static_assert(sizeof(EvalNode) <= 88);

} // namespace

// Current starts at top, so the first node attached becomes top's Left.
TscExpression::TscExpression(TscScript *script, TscOperatorNode &top)
    : Current(&top), Script(script), m_top(&top)
{
}

TscExpression::~TscExpression() = default;

// Each node takes the expression's current source position, fills Current's Left first and then
// its Right, and becomes Current, so the next node attaches beneath it.
void TscExpression::attach(std::unique_ptr<TscExpressionNode> node)
{
    node->SourcePos = SourcePos;
    node->Parent = Current;
    TscExpressionNode *raw = node.get();
    if (!Current->Left)
        Current->Left = std::move(node);
    else
        Current->Right = std::move(node);
    Current = raw;
}

void TscExpression::AddConst(const Variant &value)
{
    attach(std::make_unique<TscConstNode>(value));
}

void TscExpression::AddDesignator(std::unique_ptr<TscDesignator> designator)
{
    attach(std::make_unique<TscDesignatorNode>(std::move(designator)));
}

void TscExpression::AddVariable(TscCustomVariable &variable)
{
    attach(std::make_unique<TscDesignatorNode>(variable));
}

void TscExpression::AddSet(std::unique_ptr<TscSetExpression> set)
{
    attach(std::make_unique<TscSetNode>(std::move(set)));
}

namespace {

// text lower-cased and packed as packedText packs the table's texts; 0
// when it is no such text (empty, longer, or not plain ASCII).
quint64 packedLowerText(QStringView text)
{
    // Seven characters fit seven bytes and leave the top byte zero; anything longer cannot be a
    // packed operator.
    if (text.size() > 7)
        return 0;
    quint64 value = 0;
    for (qsizetype i = text.size(); i-- > 0;) {
        char16_t c = text[i].unicode();
        if (c == 0 || c >= 0x80)
            return 0;
        // Operators are matched case-insensitively: "DIV" packs as "div" does.
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c - 'A' + 'a');
        value = value << 8 | c;
    }
    return value;
}

// For each ASCII character, the index in opTable of the one-character
// operator it is, or -1: most operators are one character, and a table
// look-up spares the walk through the list.
struct SingleCharOps {
    signed char index[128];
    // The array is zeroed first because a constexpr constructor must leave no element
    // uninitialised, and is then set to -1 before the table fills it.
    constexpr SingleCharOps() : index{}
    {
        for (signed char &slot : index)
            slot = -1;
        for (int i = 0; i < int(std::size(opTable)); ++i)
            if (opTable[i].text.size() == 1)
                index[quint8(opTable[i].text.data()[0])] = static_cast<signed char>(i);
    }
};
constexpr SingleCharOps singleCharOps;

const OpInfo *findOperator(QStringView text)
{
    // Characters outside ASCII have no entry in the 128-slot table and fall through to the other
    // searches.
    if (text.size() == 1 && text[0].unicode() < 0x80) {
        const int index = singleCharOps.index[text[0].unicode()];
        return index < 0 ? nullptr : &opTable[index];
    }
    // A zero result (empty, too long or non-ASCII) skips the packed search and falls back to
    // comparing the texts one by one.
    if (const quint64 packed = packedLowerText(text)) {
        for (const OpInfo &info : opTable)
            if (info.packed == packed)
                return &info;
        return nullptr;
    }
    for (const OpInfo &info : opTable)
        if (lowersTo(text, info.text))
            return &info;
    return nullptr;
}

} // namespace

// ")" reshapes the tree at once; "(", not and unminus go below the current node to take the next
// operand as their Left; every other operator is placed by priority.
void TscExpression::AddOperator(QStringView text)
{
    if (const OpInfo *found = findOperator(text)) {
        const OpInfo &info = *found;
        if (info.op == TscOp::RightBracket)
            return closeBracket();
        auto node = std::make_unique<EvalNode>(info.op, info.priority, Script);
        if (info.op == TscOp::LeftBracket || info.op == TscOp::Not || info.op == TscOp::UnMinus)
            return attach(std::move(node));
        return addBinary(std::move(node));
    }
    // The message shows the operator lower-cased, as the table holds it.
    throw ScriptBuildError(QStringLiteral("Unknown operator '%1'").arg(text.toString().toLower()));
}

// Removes the nearest open "(" and puts its content in its place, so brackets leave no node behind
// once closed.
void TscExpression::closeBracket()
{
    TscExpressionNode *node = Current;
    // Climbs from the current node past every node of priority 5 or below, which the table gives
    // to every operator but "(", and stops at the open bracket.
    while (node && node->Priority() <= 5)
        node = node->Parent;
    // An unmatched ")" or an empty "()" raises a build error rather than leaving a bracket node in
    // the tree.
    if (!node || !isOperator(node, TscOp::LeftBracket) || !node->Left)
        throw ScriptBuildError(scriptMessage(ScriptMessage::IncompatibleTypes));
    TscExpressionNode *parent = node->Parent;
    std::unique_ptr<TscExpressionNode> inner = std::move(node->Left);
    inner->Parent = parent;
    TscExpressionNode *raw = inner.get();
    // The "(" node dies when its slot in the parent is overwritten.
    if (parent->Left.get() == node)
        parent->Left = std::move(inner);
    else
        parent->Right = std::move(inner);
    Current = raw;
}

// Places a binary operator so that tighter operators sit lower and equal ones associate to the
// left.
void TscExpression::addBinary(std::unique_ptr<TscOperatorNode> op)
{
    op->SourcePos = SourcePos;
    // At the top, the operator goes into top's first free slot.
    if (Current == m_top) {
        op->Parent = Current;
        TscOperatorNode *raw = op.get();
        (Current->Left ? Current->Right : Current->Left) = std::move(op);
        Current = raw;
        return;
    }
    TscExpressionNode *a = Current;
    TscExpressionNode *t = nullptr;
    // Right after "(" there is no operand to take: the operator goes straight below the bracket.
    if (!isOperator(Current, TscOp::LeftBracket)) {
        t = Current;
        a = t->Parent;
        // Climbs while the ancestor binds as tightly or tighter. In a * b + c, with Current at b,
        // the climb passes * (2 <= 3) and stops above it, so + takes a * b as its Left; in a + b *
        // c it stops at + (3 > 2), so * takes only b.
        while (a->Priority() <= op->Priority()) {
            t = a;
            a = a->Parent;
        }
    }
    TscOperatorNode *raw = op.get();
    op->Parent = a;
    if (t) {
        // The subtree t is cut out of its parent's slot, becomes the new operator's Left, and the
        // operator takes the slot, keeping the rest of the tree in place.
        std::unique_ptr<TscExpressionNode> &slot = a->Left.get() == t ? a->Left : a->Right;
        std::unique_ptr<TscExpressionNode> detached = std::move(slot);
        detached->Parent = raw;
        op->Left = std::move(detached);
        slot = std::move(op);
    } else {
        (a->Left ? a->Right : a->Left) = std::move(op);
    }
    Current = raw;
}

// Checks the tree bottom-up, sets each operator's static type and IsBoolean, and returns the
// position of the first misfit, left side before right; typeName points at the leftmost leaf's
// type name.
TscSourcePos TscExpression::check(TscExpressionNode *node, const QString *&typeName)
{
    auto *op = node->AsOperator();
    if (!op) {
        typeName = &node->LeafTypeName();
        return TscSourcePos();
    }
    // Read in place: every operator of every expression passes here.
    static const QString noName;
    const QString *leftNameOf = &noName;
    const QString *rightNameOf = &noName;
    TscSourcePos error = node->Left ? check(node->Left.get(), leftNameOf) : TscSourcePos();
    const TscSourcePos rightError = node->Right ? check(node->Right.get(), rightNameOf) : TscSourcePos();
    if (error.isEmpty())
        error = rightError;
    typeName = leftNameOf;
    const int left = node->Left ? int(node->Left->TypeCode) : int(tcVariant);
    const int right = node->Right ? int(node->Right->TypeCode) : int(tcVariant);
    const QString &leftName = *leftNameOf;
    const QString &rightName = *rightNameOf;
    // IsBoolean decides in shortCircuit between skipping the right side and combining both values.
    op->IsBoolean = left == tcBoolean && right == tcBoolean;
    // Every operator needs its operands; a tree without them never runs.
    const bool unary = op->OpCode == TscOp::Not || op->OpCode == TscOp::UnMinus;
    // A bracket left open, or an operator missing an operand, marks the node as an error.
    const bool complete = node->Left && (unary || node->Right) && op->OpCode != TscOp::LeftBracket;
    const bool fits = complete
        && ((op->OpCode == TscOp::Is && left == tcClass && right == tcClass)
            || (TypesCompatible(left, leftName, right, rightName, Script) && operatorAllowed(op->OpCode, left)));
    // Only the first error is kept; a node without a position reports 0, 0 so that the error is
    // not empty.
    if (!fits && error.isEmpty())
        error = node->SourcePos.isEmpty() ? TscSourcePos::numbers(0, 0) : node->SourcePos;
    node->TypeCode = quint8(left);
    // Integer mixed with float gives float, and integer / integer gives float: 7 / 2 types as
    // tcFloat, while 7 div 2 stays integer.
    if ((left == tcInteger && right == tcFloat) || (left == tcFloat && right == tcInteger)
        || (left == tcInteger && right == tcInteger && op->OpCode == TscOp::DivFloat))
        node->TypeCode = tcFloat;
    if (isComparison(op->OpCode) || op->OpCode == TscOp::In || op->OpCode == TscOp::Is)
        node->TypeCode = tcBoolean;
    return error;
}

// Drops the top node, types the tree and returns the first error position; it must run before
// evaluation, since check sets the IsBoolean that shortCircuit reads.
TscSourcePos TscExpression::Finalize()
{
    // Without a top node, Finalize has already run and Root is finalized again.
    std::unique_ptr<TscExpressionNode> inner = m_top ? std::move(m_top->Left) : std::move(Root);
    m_top = nullptr;
    // An empty expression evaluates to a null constant instead of leaving Root empty.
    if (!inner)
        inner = std::make_unique<TscConstNode>(Variant::null());
    inner->Parent = nullptr;
    Root = std::move(inner);
    Current = Root.get();
    const QString *typeName = nullptr;
    const TscSourcePos error = check(Root.get(), typeName);
    TypeCode = Root->TypeCode;
    TypeName = *typeName;
    auto *dnode = Root->AsDesignatorNode();
    // Only an expression that is a single writable designator can be assigned; every operator
    // result is read-only.
    ReadOnly = !(dnode && !dnode->TargetReadOnly);
    return error;
}

void TscExpression::SetValue(const Variant &value)
{
    // Assigning to a read-only expression does nothing and raises nothing.
    if (ReadOnly)
        return;
    // A plain variable assigns as its variable designator would.
    if (auto *dnode = dynamic_cast<TscDesignatorNode *>(Root.get()))
        dnode->Designator ? dnode->Designator->SetValue(value) : dnode->Item->SetValue(value);
}

QString TscExpression::Source() const
{
    return m_source ? m_source->text.mid(m_source->start, m_source->length) : QString();
}

void TscExpression::SetSource(const QString &text, qsizetype start, qsizetype length)
{
    if (!m_source)
        m_source = std::make_unique<SourceSpan>();
    // Raw data (a parser's own copy of the source) lasts no longer than the
    // parser: the span is copied out of it.
    const bool shared = text.isNull() || text.data_ptr().isMutable();
    // When copied, the text holds only the span, so the start becomes 0.
    m_source->text = shared ? text : QString(text.constData() + start, length);
    m_source->start = shared ? start : 0;
    m_source->length = length;
}

// The item a lone designator node reads, or nullptr when the root is an operator or a constant.
TscCustomVariable *TscExpression::SingleItemOf(TscExpressionNode *root)
{
    if (!root)
        return nullptr;
    if (auto *dnode = root->AsDesignatorNode())
        return dnode->Item;
    return nullptr;
}

// Only an exact constant node counts; a derived node class is not taken as a constant.
const Variant *TscExpression::ConstantOf(TscExpressionNode *root)
{
    return root && IsExactly<TscConstNode>(*root) ? &static_cast<TscConstNode *>(root)->Value : nullptr;
}

namespace {

// A designator counts as the target only in the plain-variable shape built at once, the same case
// in which the designator node reads its linked item directly.
bool isSameVariable(const TscExpressionNode *node, const TscCustomVariable &target)
{
    const TscDesignatorNode *dnode = node ? node->AsDesignatorNode() : nullptr;
    if (!dnode)
        return false;
    if (!dnode->Designator)
        return dnode->Item == &target;
    return dnode->Designator->Shape == TscDesignatorShape::Variable && !dnode->Designator->LateSource
        && dnode->Designator->LinkedItem == &target;
}

} // namespace

// Turns x := x op e into a compound assignment: it returns "+", "-", "*" or "/" and leaves only e
// as Root, or returns " " and changes nothing.
QString TscExpression::OptimizeAssignment(const TscCustomVariable &target)
{
    // A root that is no operator (a constant, a designator) cannot be folded.
    auto *op = Root ? Root->AsOperator() : nullptr;
    if (!op)
        return QStringLiteral(" ");
    // "strcat" must stay: s := s & 1 concatenates text, an add-assign would add.
    QString modifier;
    switch (op->OpCode) {
    case TscOp::Plus: modifier = QStringLiteral("+"); break;
    case TscOp::Minus: modifier = QStringLiteral("-"); break;
    case TscOp::Mul: modifier = QStringLiteral("*"); break;
    case TscOp::DivFloat: modifier = QStringLiteral("/"); break;
    default: return QStringLiteral(" ");
    }
    // The target's type decides whether the operands may be swapped.
    const int varType = target.TypeCode;
    // x := x - 1 returns "-" with Root the constant 1; the moved-out subtree is held in a local
    // first because assigning Root destroys the operator node that owned it.
    if (isSameVariable(op->Left.get(), target)) {
        std::unique_ptr<TscExpressionNode> rest = std::move(op->Right);
        Root = std::move(rest);
    } else if (isSameVariable(op->Right.get(), target) && (modifier == QLatin1String("+") || modifier == QLatin1String("*"))
               && varType != tcString && varType != tcVariant) {
        // x := 2 * x also folds, to "*" with Root 2, but only for + and *, whose order does not
        // matter, and not for text or variant targets, where + may concatenate and 'a' + s is not
        // s + 'a'.
        std::unique_ptr<TscExpressionNode> rest = std::move(op->Left);
        Root = std::move(rest);
    } else {
        return QStringLiteral(" ");
    }
    // The operand is now the whole tree and must not point at the destroyed operator.
    Root->Parent = nullptr;
    return modifier;
}

} // namespace bralvo::script
