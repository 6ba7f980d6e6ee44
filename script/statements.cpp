// Statement execution on the program's control flags.
#include "script/statements.h"

#include "script/designators.h"
#include "script/expressions.h"
#include "script/runtimeerror.h"
#include "script/tschelpers.h"
#include "script/tscscript.h"

#include <typeinfo>

namespace bralvo::script {

TscStatement::TscStatement(TscScript *prog, TscSourcePos sourcePos, TscUnitRef unitName)
    : ProgScript(prog), SourcePos(sourcePos), UnitName(unitName)
{
}

TscStatement::~TscStatement() = default;

void TscStatement::Add(std::unique_ptr<TscStatement> statement)
{
    m_list.push_back(std::move(statement));
}

void TscStatement::Execute()
{
    // A plain block runs its list and nothing else: unlike the statement classes, it calls no
    // StartStep, so it reports no line of its own.
    ExecuteBlock();
}

void TscStatement::ExecuteBlock()
{
    TscScript &prog = *ProgScript;
    // TerminateFlag is tested before each statement, but the other three flags only after one.
    // They stay set on return, so the enclosing loop, try or caller sees them and clears them.
    for (const auto &statement : m_list) {
        if (prog.TerminateFlag)
            return;
        statement->Execute();
        if (prog.BreakFlag || prog.ContinueFlag || prog.ExitFlag)
            return;
    }
}

void TscStatement::RunLine()
{
    // Walks from this statement's script up through ParentScript and reports to the nearest script
    // that has an OnRunLine hook, and to that one only.
    for (TscScript *script = ProgScript; script; script = script->ParentScript) {
        if (script->OnRunLine)
            return reportLine(*script);
    }
}

bool TscStatement::StartStep()
{
    // RunLine inlined: most programs have no line hook at all.
    for (TscScript *script = ProgScript; script; script = script->ParentScript) {
        if (script->OnRunLine) {
            reportLine(*script);
            break;
        }
    }
    // Read after the hook has run, so a hook that terminates the program stops this statement
    // before it does anything.
    return ProgScript->TerminateFlag;
}

// Apart from the loops above: only a hook needs the texts made.
Q_NEVER_INLINE void TscStatement::reportLine(TscScript &hooked)
{
    hooked.OnRunLine(ProgScript, UnitName.text(), SourcePos.text());
}

namespace {

// After one round of a loop body: true when the loop must end.
bool endOfRound(TscScript &prog)
{
    // A continue has done its work once the round is over, so it is cleared here and the next
    // round runs. BreakFlag stays set for the loop to clear after it leaves, and ExitFlag stays
    // set for the enclosing blocks.
    if (prog.BreakFlag || prog.ExitFlag)
        return true;
    prog.ContinueFlag = false;
    return false;
}

bool isTrue(const TscExpressionTree &test)
{
    return test.IsTrue();
}

} // namespace

TscAssignmentStmt::~TscAssignmentStmt() = default;

void TscAssignmentStmt::Optimize()
{
    // A plain variable with no LateSource is bound to its linked item, and any other designator
    // serves as the variable itself. Without a Subject, TargetVar must already be set, since it is
    // dereferenced below.
    if (Subject)
        TargetVar = Subject->Shape == TscDesignatorShape::Variable && !Subject->LateSource
                        ? Subject->LinkedItem
                        : static_cast<TscCustomVariable *>(Subject.get());
    TscCustomVariable *single = TscExpression::SingleItemOf(ValueExpr.get());
    SourceExpr = single;
    m_targetSlot = HoldsPlainValue(*TargetVar) ? &TargetVar->Value : nullptr;
    // With a single item, its own Value is used if it is plain, else no slot. Without one, the
    // slot is ValueExpr's constant, or nullptr when it has none.
    m_sourceSlot = single ? (HoldsPlainValue(*single) ? &single->Value : nullptr)
                          : TscExpression::ConstantOf(ValueExpr.get());
    m_sourceOperator = !single && ValueExpr ? ValueExpr->AsOperator() : nullptr;
}

void TscAssignmentStmt::Execute()
{
    if (StartStep())
        return;
    // The direct paths write into Value itself. A read-only or non-plain target goes through
    // SetValue, so its own write logic still runs.
    if (m_targetSlot && !TargetVar->ReadOnly) {
        if (m_sourceOperator)
            m_sourceOperator->GetValueInto(*m_targetSlot);
        else
            *m_targetSlot = sourceValue();
    } else
        TargetVar->SetValue(sourceValue());
}

void TscAssignOpStmt::Execute()
{
    if (StartStep())
        return;
    // The target is both the left operand and the result. Any operator other than '+', '-' or '*'
    // divides.
    if (m_targetSlot && m_sourceSlot && !TargetVar->ReadOnly) {
        // Reading the operand has no side effect: no copy of either side.
        switch (m_op.unicode()) {
        case '+': m_targetSlot->addTo(*m_sourceSlot, *m_targetSlot); return;
        case '-': m_targetSlot->subtractTo(*m_sourceSlot, *m_targetSlot); return;
        case '*': m_targetSlot->multiplyTo(*m_sourceSlot, *m_targetSlot); return;
        default: *m_targetSlot = m_targetSlot->divide(*m_sourceSlot); return;
        }
    }
    // Only a TscStringVariable of exactly that type is appended to in place. A subclass takes the
    // general path, so its SetValue is not bypassed.
    if (m_op == QLatin1Char('+') && m_sourceSlot && m_sourceSlot->isString()
        && IsExactly<TscStringVariable>(*TargetVar)) {
        // Text + text appends: grow the variable's own text in place instead
        // of copying it whole for every append.
        static_cast<TscStringVariable *>(TargetVar)->Text += m_sourceSlot->toString();
        return;
    }
    // The target is read before the operand is evaluated, so the old value is kept even if
    // evaluating the operand changes the target.
    const Variant current = m_targetSlot ? *m_targetSlot : TargetVar->GetValue();
    const Variant operand = sourceValue();
    if (m_targetSlot && !TargetVar->ReadOnly) {
        // Straight into the variable's value: no temporary for numbers.
        switch (m_op.unicode()) {
        case '+': current.addTo(operand, *m_targetSlot); return;
        case '-': current.subtractTo(operand, *m_targetSlot); return;
        case '*': current.multiplyTo(operand, *m_targetSlot); return;
        default: *m_targetSlot = current.divide(operand); return;
        }
    }
    switch (m_op.unicode()) {
    case '+': TargetVar->SetValue(current.add(operand)); break;
    case '-': TargetVar->SetValue(current.subtract(operand)); break;
    case '*': TargetVar->SetValue(current.multiply(operand)); break;
    default: TargetVar->SetValue(current.divide(operand)); break;
    }
}

TscCallStmt::~TscCallStmt() = default;

void TscCallStmt::Execute()
{
    if (StartStep())
        return;
    // With no StepSign, the call runs for its effect and its result is not wanted. With a
    // StepSign, the value is read, stepped and written back: for a value of 5, "+" writes 6, and
    // any sign other than "+" writes 4.
    if (StepSign.isEmpty()) {
        Subject->ResultWanted = false;
        Subject->GetValue();
    } else {
        const Variant value = Subject->GetValue();
        Subject->SetValue(StepSign == QLatin1String("+") ? value.add(Variant(1)) : value.subtract(Variant(1)));
    }
}

TscIfStmt::TscIfStmt(TscScript *prog, TscSourcePos sourcePos, TscUnitRef unitName)
    : TscStatement(prog, sourcePos, unitName), ElseBlock(prog, sourcePos, unitName)
{
}

TscIfStmt::~TscIfStmt() = default;

void TscIfStmt::Execute()
{
    if (StartStep())
        return;
    if (isTrue(Test))
        ExecuteBlock();
    else
        ElseBlock.Execute();
}

TscCaseSelector::~TscCaseSelector() = default;

TscCaseStmt::TscCaseStmt(TscScript *prog, TscSourcePos sourcePos, TscUnitRef unitName)
    : TscStatement(prog, sourcePos, unitName), ElseBlock(prog, sourcePos, unitName)
{
}

TscCaseStmt::~TscCaseStmt() = default;

void TscCaseStmt::AddSelector(std::unique_ptr<TscCaseSelector> selector)
{
    m_selectors.push_back(std::move(selector));
}

void TscCaseStmt::Execute()
{
    // The test value is read before StartStep. Only the first selector whose set contains the
    // value runs; when none does, the else part runs.
    const Variant value = Test->GetValue();
    if (StartStep())
        return;
    for (const auto &selector : m_selectors) {
        if (selector->MatchSet->Contains(value)) {
            selector->Execute();
            return;
        }
    }
    ElseBlock.Execute();
}

TscRepeatStmt::~TscRepeatStmt() = default;

void TscRepeatStmt::Execute()
{
    if (StartStep())
        return;
    TscScript &prog = *ProgScript;
    // The body runs at least once and the test comes after it. With StopOnFalse the loop ends on a
    // false test, otherwise on a true one.
    for (;;) {
        ExecuteBlock();
        if (endOfRound(prog) || prog.TerminateFlag || prog.PollStop())
            break;
        const bool value = isTrue(Test);
        if (StopOnFalse ? !value : value)
            break;
    }
    // Only this loop's break is consumed, so an enclosing loop goes on.
    prog.BreakFlag = false;
}

TscWhileStmt::~TscWhileStmt() = default;

void TscWhileStmt::Execute()
{
    if (StartStep())
        return;
    TscScript &prog = *ProgScript;
    while (!prog.TerminateFlag && isTrue(Test)) {
        ExecuteBlock();
        if (endOfRound(prog) || prog.TerminateFlag || prog.PollStop())
            break;
    }
    prog.BreakFlag = false;
}

TscForStmt::~TscForStmt() = default;

void TscForStmt::Execute()
{
    // 64-bit bounds and count: "to MaxInt" ends instead of wrapping around.
    const qint64 from = FromExpr->GetValue().toInt64();
    const qint64 to = ToExpr->GetValue().toInt64();
    if (StartStep())
        return;
    TscScript &prog = *ProgScript;
    if (Downward ? from < to : to < from)
        return;
    // This is the number of steps, one less than the number of rounds. From 1 to 3 it is 2, giving
    // rounds 0, 1 and 2. Unsigned subtraction also spans signs: from -5 to 3 gives 8.
    const quint64 rounds = Downward ? quint64(from) - quint64(to) : quint64(to) - quint64(from);
    qint64 current = from;
    for (quint64 round = 0;; ++round) {
        // The loop variable holds an int whenever the value fits in 32 bits, and a 64-bit value
        // otherwise.
        LoopVar->Value = current >= INT_MIN && current <= INT_MAX ? Variant(int(current)) : Variant(current);
        ExecuteBlock();
        // The round count is checked before current is stepped, so current never moves past the
        // bound and cannot overflow.
        if (endOfRound(prog) || prog.TerminateFlag || prog.PollStop() || round == rounds)
            break;
        current += Downward ? -1 : 1;
    }
    prog.BreakFlag = false;
}

TscVbForStmt::~TscVbForStmt() = default;

void TscVbForStmt::Execute()
{
    Variant current = FromExpr->GetValue();
    const Variant to = ToExpr->GetValue();
    const Variant step = StepExpr ? StepExpr->GetValue() : Variant(1);
    if (StartStep())
        return;
    TscScript &prog = *ProgScript;
    // The direction is fixed once by the sign of step. For example, from 10 to 1 with step -3
    // visits 10, 7, 4 and 1.
    const bool down = step.less(Variant(0));
    while (!prog.TerminateFlag && (down ? current.greaterOrEqual(to) : current.lessOrEqual(to))) {
        LoopVar->Value = current;
        ExecuteBlock();
        if (endOfRound(prog) || prog.TerminateFlag || prog.PollStop())
            break;
        current = current.add(step);
    }
    prog.BreakFlag = false;
}

TscCppForStmt::TscCppForStmt(TscScript *prog, TscSourcePos sourcePos, TscUnitRef unitName)
    : TscStatement(prog, sourcePos, unitName),
      InitBlock(prog, sourcePos, unitName),
      StepBlock(prog, sourcePos, unitName)
{
}

TscCppForStmt::~TscCppForStmt() = default;

void TscCppForStmt::Execute()
{
    if (StartStep())
        return;
    TscScript &prog = *ProgScript;
    // The init part runs once, after the line is reported. The step part runs after every round
    // that did not end the loop, including one cut short by continue.
    InitBlock.Execute();
    while (!prog.TerminateFlag && isTrue(Test)) {
        ExecuteBlock();
        if (endOfRound(prog) || prog.TerminateFlag || prog.PollStop())
            break;
        StepBlock.Execute();
    }
    prog.BreakFlag = false;
}

TscTryStmt::TscTryStmt(TscScript *prog, TscSourcePos sourcePos, TscUnitRef unitName)
    : TscStatement(prog, sourcePos, unitName),
      HandlerBlock(prog, sourcePos, unitName)
{
}

TscTryStmt::~TscTryStmt() = default;

void TscTryStmt::runFinally()
{
    TscScript &prog = *ProgScript;
    const bool savedBreak = prog.BreakFlag;
    const bool savedContinue = prog.ContinueFlag;
    const bool savedExit = prog.ExitFlag;
    prog.BreakFlag = prog.ContinueFlag = prog.ExitFlag = false;
    HandlerBlock.Execute();
    // The finally part's own break/continue/exit must not outlive it.
    prog.BreakFlag = savedBreak;
    prog.ContinueFlag = savedContinue;
    // A break or continue set in the finally part is dropped, but an exit set there is kept.
    prog.ExitFlag = savedExit || prog.ExitFlag;
}

void TscTryStmt::Execute()
{
    if (StartStep())
        return;
    if (!CatchMode) {
        // For try..finally, the finally part runs both when the block throws, after which the
        // exception goes on up unchanged, and when it completes.
        try {
            ExecuteBlock();
        } catch (...) {
            runFinally();
            throw;
        }
        runFinally();
        return;
    }
    try {
        ExecuteBlock();
    } catch (const bralvo::Error &error) {
        ProgScript->SetVariable(QStringLiteral("ExceptionClassName"), Variant(exceptionClassName(error)));
        ProgScript->SetVariable(QStringLiteral("ExceptionMessage"), Variant(exceptionMessage(error)));
        HandlerBlock.Execute();
    }
}

void TscBreakStmt::Execute()
{
    // Break does not report a line, and the flag only takes effect when the enclosing blocks
    // return to their loop.
    ProgScript->BreakFlag = true;
}

void TscContinueStmt::Execute()
{
    ProgScript->ContinueFlag = true;
}

void TscExitStmt::Execute()
{
    // Exit reports its line but does not stop for TerminateFlag.
    RunLine();
    ProgScript->ExitFlag = true;
}

TscWithStmt::~TscWithStmt() = default;

void TscWithStmt::Execute()
{
    ExecuteBlock();
    // The block runs first, and only afterwards does WithVar take Subject's value.
    WithVar->Value = Subject->GetValue();
}

} // namespace bralvo::script
