// Building a script from its intermediate program: declarations and
// statements. Expressions and designators are built in
// programbuilder_expr.cpp.
#include "script/programbuilder.h"

#include "platform/vectorstate.h"

#include "script/buildertree.h"
#include "script/designators.h"
#include "script/expressions.h"
#include "script/runtimeerror.h"
#include "script/scriptmessages.h"
#include "script/statements.h"
#include "script/tscclassvariable.h"
#include "script/tscilparser.h"
#include "script/tscxmldocument.h"
#include "script/typerules.h"

#include <optional>

namespace bralvo::script {

namespace {

using builder::childNamed;
using builder::attributeText;
using builder::Kind;
using builder::quoted;

// Runs a call when the scope is left, however it is left.
template <class Call>
class OnExit {
public:
    explicit OnExit(Call call) : m_call(std::move(call)) {}
    OnExit(const OnExit &) = delete;
    OnExit &operator=(const OnExit &) = delete;
    // Runs in the destructor, where an exception leaving it would end the program: callers wrap
    // any call that can throw, as BuildProgramItems does with its flush.
    ~OnExit() { m_call(); }

private:
    Call m_call;
};

} // namespace

// Parses the script's lines with the grammar of its SyntaxType, then builds the program from the
// intermediate tree; a failed parse copies the parser's error fields into the script and builds
// nothing.
void compileScript(TscScript &script)
{
    ILParserOptions options;
    options.highCharIdents = script.HighCharIdents;
    if (script.OnGetUnit) {
        // The host's OnGetUnit fills text by reference; the lambda always returns a value, an
        // empty text when the host set none.
        options.unitSource = [&script](const QString &unitName) -> std::optional<QString> {
            QString text;
            script.OnGetUnit(&script, unitName, text);
            return text;
        };
    }
    TscILParser parser(options);
    parser.LoadLanguageGrammar(script.SyntaxType);
    // Finding the grammar, as a host's look-ups before, hashed strings the
    // way that can leave the vector state dirty; parsing and building
    // would pay for it throughout.
    platform::clearUpperVectorState();
    // A program given as one text (the usual case) is not copied to join it.
    const QStringList &lines = script.Lines;
    // Two or more lines are joined with '\n'; an empty list joins to an empty text.
    if (!parser.BuildFromScriptText(lines.size() == 1 ? lines.first() : lines.join(QLatin1Char('\n')))) {
        script.ErrorText = parser.ErrorText();
        script.ErrorPosition = parser.ErrorPosition();
        script.ErrorUnitName = parser.ErrorUnitName();
        // A failed parse must never read as success.
        if (script.ErrorText.isEmpty()) {
            script.ErrorText = QStringLiteral("Syntax error");
            if (script.ErrorPosition.isEmpty())
                script.ErrorPosition = QStringLiteral("1:1");
        }
        return;
    }
    const TscParser &lexer = parser.Lexer();
    // The builder keeps a pointer to the lexer's line starts rather than a copy; parser and
    // builder both end with this function, so that vector outlives the builder.
    ProgramBuilder builder(script, parser.Grammar().Root(), parser.NeedDeclareVars(), lexer.Text(),
                           lexer.LineStarts());
    builder.BuildProgramItems(parser.ILScript().Root());
}

// Without line starts from the lexer they are worked out here: 0 for the first line, then each
// index just after a '\n'. For "a\nbc\n" that gives 0, 2 and 5.
ProgramBuilder::ProgramBuilder(TscScript &program, const TscXMLItem *grammarRoot, bool needDeclareVars,
                               const QString &sourceText, const std::vector<int> &lineStarts)
    : m_program(program), m_grammarRoot(grammarRoot), m_needDeclareVars(needDeclareVars), m_sourceText(sourceText)
{
    m_commonTypeCodes.fill(KeptTypeCode());
    if (!lineStarts.empty()) {
        m_lineStarts = &lineStarts;
        return;
    }
    m_ownLineStarts.push_back(0);
    for (int i = 0; i < sourceText.size(); ++i)
        if (sourceText[i] == QLatin1Char('\n'))
            m_ownLineStarts.push_back(i + 1);
}

// Resets all the state a previous build left, so one builder can build another tree. Success
// clears ErrorPosition; a bralvo::Error instead fills ErrorText, ErrorPosition (the place last
// kept by setErrorPos) and ErrorUnitName. Any other exception passes through after the guard below
// has flushed the lines.
void ProgramBuilder::BuildProgramItems(const TscXMLItem *ilRoot)
{
    m_withList.clear();
    m_errorPosOf = nullptr;
    m_program.ErrorUnitName.clear();
    m_unitName.clear();
    m_unit = TscUnitRef();
    m_ilRoot = ilRoot;
    m_commonTypeCodes.fill(KeptTypeCode()); // the types of another tree may differ
    m_pendingCodeLines.clear();
    // The lines recorded reach CodeLines however building ends.
    const OnExit flush([this] {
        try {
            flushCodeLines();
        } catch (...) {
        }
    });
    try {
        if (ilRoot)
            DoProgram(*ilRoot, m_program);
        flushCodeLines();
        // Forgets the kept element address, as the tree it points into may be freed once building
        // returns.
        settleErrorPos();
        m_program.ErrorPosition.clear();
    } catch (const bralvo::Error &error) {
        flushCodeLines();
        m_program.ErrorText = error.userText();
        if (m_program.ErrorText.isEmpty())
            m_program.ErrorText = QStringLiteral("Error");
        m_program.ErrorPosition = errorPos();
        m_program.ErrorUnitName = m_unitName;
    }
}

void ProgramBuilder::fail(const QString &message) const
{
    throw ScriptError(message, errorPos());
}

// Keeps the element's position and text as the place errors are reported. The cache is by address,
// so asking again for the kept element does nothing. An element with no position leaves the
// previous one in force, and errors then point at the nearest earlier element that had one.
void ProgramBuilder::setErrorPos(const TscXMLItem &element)
{
    // Asked for nearly every element, mostly with the position it has.
    if (&element == m_errorPosOf)
        return;
    // The text is read in the same pass: most elements kept here are
    // asked for it next.
    TscXMLAttributeValues values;
    if (!element.AttributeValues(values))
        return setErrorPosFromText(element);
    // The parser's elements, nearly all: numbers, made into text only when
    // an error is reported.
    m_errorPos = TscSourcePos::numbers(values.line, values.column);
    m_errorPosOf = &element;
    m_errorPosText = values.text;
}

// Kept apart, so that the common case above needs no frame of its own.
Q_NEVER_INLINE void ProgramBuilder::setErrorPosFromText(const TscXMLItem &element)
{
    const builder::RawAttributes attributes = builder::rawAttributes(element);
    const builder::RawPosition raw = attributes.position();
    if (raw.isEmpty())
        return;
    m_errorPos = sourcePosOf(raw);
    m_errorPosOf = &element;
    m_errorPosText = attributes.text;
}

// A position not tied to an element: clearing m_errorPosOf makes positionOf and rawTextOf read
// attributes again instead of using the kept values.
void ProgramBuilder::setErrorPos(TscSourcePos pos)
{
    m_errorPos = pos;
    m_errorPosOf = nullptr;
}

// The text is kept in a member, so the returned reference stays valid until the next call.
const QString &ProgramBuilder::errorPos() const
{
    m_errorPosShown = m_errorPos.text();
    return m_errorPosShown;
}

// Must run before a tree holding the kept element is destroyed: another element allocated at the
// same address would otherwise be taken for it and given its position and text.
void ProgramBuilder::settleErrorPos()
{
    m_errorPosOf = nullptr;
}

// A textual position is unescaped only when it holds an entity, so the common case needs no new
// string.
TscSourcePos ProgramBuilder::sourcePosOf(const builder::RawPosition &raw)
{
    if (raw.isNumbers)
        return TscSourcePos::numbers(raw.line, raw.column);
    // As Prop gives the attribute: unescaped when it holds an entity.
    if (builder::hasEntity(raw.text))
        return TscSourcePos::fromText(builder::unescapedAttribute(raw.text));
    return TscSourcePos::fromText(raw.text);
}

TscSourcePos ProgramBuilder::positionOf(const TscXMLItem &element) const
{
    // Most elements are asked for the position setErrorPos has just kept:
    // their attributes need no second search.
    if (&element == m_errorPosOf)
        return m_errorPos;
    return sourcePosOf(builder::rawAttributes(element).position());
}

TscSourcePos ProgramBuilder::positionOf(const TscXMLItem &element, const builder::RawPosition &rawPos) const
{
    if (&element == m_errorPosOf)
        return m_errorPos;
    return sourcePosOf(rawPos);
}

QStringView ProgramBuilder::rawTextOf(const TscXMLItem &element) const
{
    return &element == m_errorPosOf ? m_errorPosText : builder::rawAttributes(element).text;
}

QString ProgramBuilder::textOf(const TscXMLItem &element) const
{
    return builder::unescapedAttribute(rawTextOf(element));
}

// Empty names and names holding an entity are unescaped every time; all others go through
// m_recentNames, which is handed the raw text as it stands.
QString ProgramBuilder::nameOf(const TscXMLItem &element) const
{
    const QStringView raw = rawTextOf(element);
    if (raw.isEmpty() || builder::hasEntity(raw))
        return builder::unescapedAttribute(raw);
    return m_recentNames.sharedText(raw);
}

// The position is read before Add because the statement is moved into the list. Numeric lines from
// 0 to 999999999 are batched; anything else first flushes the batch, so the program gets its code
// lines in the order the statements were recorded.
void ProgramBuilder::record(TscStatement &list, std::unique_ptr<TscStatement> statement)
{
    const TscSourcePos pos = statement->SourcePos;
    list.Add(std::move(statement));
    if (pos.isEmpty())
        return;
    // Nearly every line is a number: kept, and written with the rest.
    if (pos.isNumbers() && pos.line() >= 0 && pos.line() <= 999999999)
        return m_pendingCodeLines.push_back(pos.line());
    flushCodeLines();
    if (!pos.isNumbers())
        return m_program.AddCodeLine(m_unitName, pos.text());
    // Only read: the digits need no text of their own.
    const builder::PositionDigits digits(pos.line(), pos.column());
    const QStringView view = digits.view();
    m_program.AddCodeLine(m_unitName, QString::fromRawData(reinterpret_cast<const QChar *>(view.utf16()), view.size()));
}

// The batch belongs to m_unitName as it stands now, so it must be written before that name
// changes; doUses does so on entry and on exit.
void ProgramBuilder::flushCodeLines()
{
    if (m_pendingCodeLines.empty())
        return;
    m_program.AddCodeLineNumbers(m_unitName, m_pendingCodeLines.data(), qsizetype(m_pendingCodeLines.size()));
    m_pendingCodeLines.clear();
}

// Only the script's own names count, so a name from an enclosing script can be declared again
// here.
void ProgramBuilder::CheckIdent(TscScript &script, const QString &name)
{
    if (script.FindLocal(name))
        fail(scriptMessage(ScriptMessage::IdRedeclared) + quoted(name));
}

TscClassVariable *ProgramBuilder::FindClassOrError(const QString &name)
{
    TscClassVariable *cls = m_program.FindClass(name);
    if (!cls)
        fail(scriptMessage(ScriptMessage::UnknownType) + quoted(name));
    return cls;
}

void ProgramBuilder::CheckTypes(const TscCustomVariable &variable, const TscCustomVariable &expression)
{
    if (!AssignCompatible(variable, expression, &m_program))
        fail(scriptMessage(ScriptMessage::IncompatibleTypes) + QStringLiteral(": '") + variable.ReportedTypeName()
             + QStringLiteral("', '") + expression.ReportedTypeName() + QLatin1Char('\''));
}

// When declarations are optional, an unknown name becomes a variant variable added to m_program,
// the program being built, whichever script asked for it.
TscCustomVariable *ProgramBuilder::FindVariable(TscScript &script, QStringView name)
{
    if (TscCustomVariable *item = script.Find(name))
        return item;
    if (m_needDeclareVars)
        fail(scriptMessage(ScriptMessage::IdUndeclared) + quoted(name.toString()));
    auto *variable = new TscVariable(name.toString(), tcVariant, QString());
    m_program.Add(variable->Name, variable);
    return variable;
}

// Answers from the three most recent scopes first, then from a hash of every scope asked before. A
// scope with no types child is remembered too, as null, so it is not searched again. A new answer
// goes in front, and the oldest of the three drops out.
const TscXMLItem *ProgramBuilder::typesOf(const TscXMLItem *scope)
{
    if (!scope)
        return nullptr;
    for (const auto &[recentScope, recentTypes] : m_recentTypes)
        if (recentScope == scope)
            return recentTypes;
    // Every declaration asks, and a program has thousands of children.
    const TscXMLItem *types = nullptr;
    const auto known = m_typesElements.constFind(scope);
    if (known != m_typesElements.cend()) {
        types = *known;
    } else {
        types = childNamed(*scope, u"types");
        m_typesElements.insert(scope, types);
    }
    m_recentTypes[2] = m_recentTypes[1];
    m_recentTypes[1] = m_recentTypes[0];
    m_recentTypes[0] = {scope, types};
    return types;
}

// The program's own types are searched every time, since m_progTypes changes with each procedure
// body; then m_ilRoot and m_grammarRoot are tried in that order, and the first match decides. A
// match gives that child's "type" attribute; no match gives typeName unchanged.
QString ProgramBuilder::typeNameOf(const QString &typeName)
{
    // The program being built is asked first: a procedure's body is one.
    if (const TscXMLItem *types = m_progTypes) {
        const int index = builder::indexOfChild(*types, typeName);
        if (index >= 0)
            return attributeText(*types->Items(index), "type");
    }
    // Declarations name the same few types over and over, and the trees
    // searched stay as they are while building: a recent answer holds.
    return m_recentTypeNames.answer(typeName, [this, &typeName] {
        for (const TscXMLItem *scope : {m_ilRoot, m_grammarRoot}) {
            const TscXMLItem *types = typesOf(scope);
            const int index = types ? builder::indexOfChild(*types, typeName) : -1;
            if (index >= 0)
                return attributeText(*types->Items(index), "type");
        }
        return typeName;
    });
}

// Walks from m_program up the ParentScript chain, comparing each script and its Generation with
// the stamp at the same depth and stamping anew where they differ; the chain must also be as long
// as last time. E.g. with two scripts stamped and the program's generation changed since, this
// call returns false and restamps, and the next call with no change returns true. A chain longer
// than kStampedScripts sets m_stampedDepth to -1, which no depth equals, so the next call is false
// as well.
bool ProgramBuilder::searchedScriptsUnchanged()
{
    bool same = true;
    int depth = 0;
    for (const TscScript *script = &m_program; script; script = script->ParentScript, ++depth) {
        if (depth == kStampedScripts) {
            m_stampedDepth = -1; // too long a chain to remember
            return false;
        }
        ScriptStamp &stamp = m_searchedScripts[size_t(depth)];
        if (stamp.script != script || stamp.generation != script->Generation()) {
            stamp = {script, script->Generation()};
            same = false;
        }
    }
    same = same && depth == m_stampedDepth;
    m_stampedDepth = depth;
    return same;
}

// Any change in a searched script drops the kept type items, the common type codes and the names
// sought, since a new item could now answer a name differently.
void ProgramBuilder::settleTypeAnswers()
{
    if (searchedScriptsUnchanged())
        return;
    m_recentTypeItems.clear();
    m_commonTypeCodes.fill(KeptTypeCode());
    m_soughtTypeNames.clear();
}

const TscCustomVariable *ProgramBuilder::findTypeItem(const QString &name)
{
    settleTypeAnswers();
    // Each name the lambda searches for is noted, so that addItem can tell whether a newly added
    // name might change a kept answer.
    return m_recentTypeItems.answer(name, [this, &name] {
        m_soughtTypeNames.note(name);
        return m_program.Find(name);
    });
}

// Keeps the first kKept names; count stops at kKept + 1, which marks that some names were not
// kept.
void ProgramBuilder::SoughtNames::note(const QString &name)
{
    if (count < kKept)
        names[size_t(count)] = name;
    if (count <= kKept)
        ++count;
}

// True whenever a kept answer might be affected: after an overflow, for a non-ASCII name, or when
// a kept name is non-ASCII or equals name ignoring case. E.g. with "TFoo" kept, "tfoo" gives true
// and "Bar" gives false.
bool ProgramBuilder::SoughtNames::mayFind(QStringView name) const
{
    if (count > kKept || !isAsciiText(name))
        return true;
    for (int i = 0; i < count; ++i) {
        const QString &sought = names[size_t(i)];
        if (!isAsciiText(sought) || SameNameIgnoringCase(sought, name))
            return true;
    }
    return false;
}

// After the add, the stamps of script that still hold its old generation move to the new one, so
// searchedScriptsUnchanged keeps the type answers; a stamp that was already out of date stays so
// and still drops them.
void ProgramBuilder::addItem(TscScript &script, const QString &name, TscObject *item)
{
    const quint64 before = script.Generation();
    script.Add(name, item);
    // The type answers stand when no name they were sought by finds the
    // new item: declaring each procedure of a program would else forget
    // them every time.
    if (m_soughtTypeNames.mayFind(name))
        return;
    for (int depth = 0; depth < m_stampedDepth; ++depth) {
        ScriptStamp &stamp = m_searchedScripts[size_t(depth)];
        if (stamp.script == &script && stamp.generation == before)
            stamp.generation = script.Generation();
    }
}

// commonIndex picks a slot of m_commonTypeCodes. A slot answers only when it holds a code other
// than kUnknownCode and was filled under the same m_progTypes. A name that finds no item is taken
// as a class, and FindClassOrError fails when no class has that name either, before anything is
// kept.
int ProgramBuilder::TypeCodeOf(const QString &typeName, int commonIndex)
{
    // A common name means the same while the scripts stay unchanged and
    // the types of the program being built (a procedure's body is one),
    // which could rename it, are the same.
    settleTypeAnswers();
    const TscXMLItem *ownTypes = m_progTypes;
    KeptTypeCode *kept = commonIndex >= 0 ? &m_commonTypeCodes[size_t(commonIndex)] : nullptr;
    if (kept && kept->code != kUnknownCode && kept->ownTypes == ownTypes)
        return kept->code;
    const QString name = typeNameOf(typeName);
    // What TypeCodeOfName answers, the item found remembered.
    const TscCustomVariable *item = findTypeItem(name);
    const int code = item ? int(item->TypeCode) : int(tcClass);
    if (code == tcClass)
        FindClassOrError(name);
    if (kept)
        *kept = {ownTypes, code};
    return code;
}

// Procedures are declared before any statement is built, so a statement can name a procedure
// declared further down. m_progRoot and m_progTypes are restored afterwards, so a unit's program
// does not leave its types in force for the program that used it.
void ProgramBuilder::DoProgram(const TscXMLItem &element, TscScript &script)
{
    const TscXMLItem *savedRoot = m_progRoot;
    const TscXMLItem *savedTypes = m_progTypes;
    m_progRoot = &element;
    m_progTypes = typesOf(&element);
    declareProcedures(element, script);
    for (int i = 0; i < element.Count(); ++i)
        DoStmt(*element.Items(i), script, *script.MainBlock);
    m_progRoot = savedRoot;
    m_progTypes = savedTypes;
}

// Only compound statements are searched further; a procedure inside a procedure, or inside any
// other statement, is not declared here.
void ProgramBuilder::declareProcedures(const TscXMLItem &element, TscScript &script)
{
    for (int i = 0; i < element.Count(); ++i) {
        const TscXMLItem &child = *element.Items(i);
        const Kind kind = kindOf(child);
        if (kind == Kind::Function || kind == Kind::Procedure)
            declareProcedure(child, script, kind == Kind::Function);
        else if (kind == Kind::CompoundStmt)
            declareProcedures(child, script);
    }
}

void ProgramBuilder::DoCompound(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    list.Reserve(element.Count());
    for (int i = 0; i < element.Count(); ++i)
        DoStmt(*element.Items(i), script, list);
}

namespace {

enum class StatementKind {
    Assignment, Call, Delete, If, Case, For, VbFor, CppFor, While, Repeat, Try,
    Break, Continue, Exit, Return, With, Compound, Uses, Var, Const, Procedure, Other
};

StatementKind statementKindOf(Kind kind)
{
    switch (kind) {
    case Kind::AssignStmt: return StatementKind::Assignment;
    case Kind::CallStmt: return StatementKind::Call;
    case Kind::IfStmt: return StatementKind::If;
    case Kind::CompoundStmt: return StatementKind::Compound;
    case Kind::Var: return StatementKind::Var;
    case Kind::ForStmt: return StatementKind::For;
    case Kind::Procedure:
    case Kind::Function: return StatementKind::Procedure;
    case Kind::WhileStmt: return StatementKind::While;
    case Kind::RepeatStmt: return StatementKind::Repeat;
    case Kind::CaseStmt: return StatementKind::Case;
    case Kind::TryStmt: return StatementKind::Try;
    case Kind::Exit: return StatementKind::Exit;
    case Kind::Break: return StatementKind::Break;
    case Kind::Continue: return StatementKind::Continue;
    case Kind::Return: return StatementKind::Return;
    case Kind::With: return StatementKind::With;
    case Kind::Const: return StatementKind::Const;
    case Kind::Uses: return StatementKind::Uses;
    case Kind::Delete: return StatementKind::Delete;
    case Kind::VbForStmt: return StatementKind::VbFor;
    case Kind::CppForStmt: return StatementKind::CppFor;
    default: return StatementKind::Other;
    }
}

} // namespace

// The statement's position is kept first, so an error anywhere inside it is reported there until a
// deeper element keeps its own. Elements of kind Other are skipped.
void ProgramBuilder::DoStmt(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    setErrorPos(element);
    switch (statementKindOf(kindOf(element))) {
    case StatementKind::Assignment:
        if (element.Count() == 1 && is(*element.Items(0), Kind::AssignStmt)) {
            // BasicScript's "Set x = e" wraps the assignment in a second one.
            DoStmt(*element.Items(0), script, list);
        } else {
            // With three or more children, the second is the operator modifier, the first is the
            // target and the last is the value.
            const TscXMLItem *modifier = element.Count() > 2 ? element.Items(1) : nullptr;
            doAssignment(*element.Items(0), modifier, *element.Items(element.Count() - 1), positionOf(element),
                         script, list);
        }
        break;
    case StatementKind::Call: doCall(element, script, list, Mode::Normal); break;
    case StatementKind::Delete: doCall(element, script, list, Mode::Destructor); break;
    case StatementKind::If: doIf(element, script, list); break;
    case StatementKind::Case: doCase(element, script, list); break;
    case StatementKind::For: doFor(element, script, list); break;
    case StatementKind::VbFor: doVbFor(element, script, list); break;
    case StatementKind::CppFor: doCppFor(element, script, list); break;
    case StatementKind::While: doWhile(element, script, list); break;
    case StatementKind::Repeat: doRepeat(element, script, list); break;
    case StatementKind::Try: doTry(element, script, list); break;
    case StatementKind::Break:
        record(list, std::make_unique<TscBreakStmt>(&script, positionOf(element), m_unit));
        break;
    case StatementKind::Continue:
        record(list, std::make_unique<TscContinueStmt>(&script, positionOf(element), m_unit));
        break;
    case StatementKind::Exit:
        record(list, std::make_unique<TscExitStmt>(&script, positionOf(element), m_unit));
        break;
    case StatementKind::Return: doReturn(element, script, list); break;
    case StatementKind::With: doWith(element, script, list); break;
    case StatementKind::Compound: DoCompound(element, script, list); break;
    case StatementKind::Uses: doUses(element, script); break;
    case StatementKind::Var: doVar(element, script, list); break;
    case StatementKind::Const: doConst(element, script); break;
    case StatementKind::Procedure: doProcedureBody(element, script); break;
    case StatementKind::Other: break;
    }
}

// A target that plainVariableOf recognizes is assigned directly. Otherwise a designator is built,
// and if it turns out to be a finished plain variable without LateSource, its linked variable is
// used and the designator is dropped.
void ProgramBuilder::doAssignment(const TscXMLItem &target, const TscXMLItem *modifier, const TscXMLItem &value,
                                  TscSourcePos pos, TscScript &script, TscStatement &list)
{
    // A plain variable needs no designator at all, not even an empty one;
    // anything else is built on the stack first.
    std::optional<TscDesignator> subject;
    TscCustomVariable *variable = plainVariableOf(target, script);
    bool finished = true;
    if (!variable) {
        subject.emplace(&script);
        finished = buildDesignator(target, script, Mode::Normal, *subject);
        if (finished && subject->Shape == TscDesignatorShape::Variable && !subject->LateSource)
            variable = subject->LinkedItem;
    }
    std::unique_ptr<TscExpression> expr = expressionOf(value, script);
    // A variable designator is typed as its variable.
    const TscCustomVariable &assigned = variable ? *variable : *subject;
    if (assigned.ReadOnly)
        fail(scriptMessage(ScriptMessage::LeftCantAssigned));
    CheckTypes(assigned, *expr);
    // The operator comes from the modifier's text, else from OptimizeAssignment for a variable
    // target, else it is a blank. Only a single +, -, * or / gives TscAssignOpStmt: a modifier of
    // text "+" gives one with '+', and any other text, the blank included, gives a plain
    // assignment.
    const QString op = modifier ? builder::textAttribute(*modifier)
                          : variable ? expr->OptimizeAssignment(*variable) : QStringLiteral(" ");
    std::unique_ptr<TscAssignmentStmt> statement;
    const bool arithmetic = op.size() == 1
        && (op[0] == u'+' || op[0] == u'-' || op[0] == u'*' || op[0] == u'/');
    if (arithmetic)
        statement = std::make_unique<TscAssignOpStmt>(&script, pos, m_unit, op[0]);
    else
        statement = std::make_unique<TscAssignmentStmt>(&script, pos, m_unit);
    if (variable)
        statement->TargetVar = variable;
    else
        statement->Subject = keepDesignator(target, *subject, finished);
    statement->ValueExpr = std::move(expr);
    statement->Optimize();
    record(list, std::move(statement));
}

void ProgramBuilder::doCall(const TscXMLItem &element, TscScript &script, TscStatement &list, Mode mode)
{
    auto statement = std::make_unique<TscCallStmt>(&script, positionOf(element), m_unit);
    statement->Subject = MakeDesignator(*element.Items(0), script, mode);
    // A Modificator second child is kept as StepSign and needs a target that can be written.
    if (element.Count() > 1 && is(*element.Items(1), Kind::Modificator)) {
        statement->StepSign = builder::textAttribute(*element.Items(1));
        if (statement->Subject->ReadOnly)
            fail(scriptMessage(ScriptMessage::LeftCantAssigned));
    }
    record(list, std::move(statement));
}

void ProgramBuilder::doIf(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    auto statement = std::make_unique<TscIfStmt>(&script, positionOf(element), m_unit);
    statement->Test = expressionOf(*element.Items(0), script);
    // The then-statements go into the if statement's own list and the else-statements into
    // ElseBlock; a missing part leaves its list empty.
    if (const TscXMLItem *then = childNamed(element, u"thenstmt"))
        DoCompound(*then, script, *statement);
    if (const TscXMLItem *otherwise = childNamed(element, u"elsestmt"))
        DoCompound(*otherwise, script, statement->ElseBlock);
    record(list, std::move(statement));
}

void ProgramBuilder::doCase(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    const TscSourcePos pos = positionOf(element);
    auto statement = std::make_unique<TscCaseStmt>(&script, pos, m_unit);
    statement->Test = expressionOf(*element.Items(0), script);
    // After the test, a selector counts only with exactly two children, its set and its statement;
    // others are skipped. A child that is not a selector is the else branch only when it is the
    // last child, and is ignored anywhere else.
    for (int i = 1; i < element.Count(); ++i) {
        const TscXMLItem &child = *element.Items(i);
        if (!is(child, Kind::CaseSelector)) {
            if (i == element.Count() - 1)
                DoStmt(child, script, statement->ElseBlock);
            continue;
        }
        if (child.Count() != 2)
            continue;
        auto selector = std::make_unique<TscCaseSelector>(&script, positionOf(child), m_unit);
        selector->MatchSet = std::make_unique<TscSetExpression>();
        const TscXMLItem &set = *child.Items(0);
        for (int k = 0; k < set.Count(); ++k) {
            setErrorPos(*set.Items(k));
            // A range adds a null element rather than an expression.
            if (is(*set.Items(k), Kind::Range))
                selector->MatchSet->AddElement(nullptr);
            else
                selector->MatchSet->AddElement(expressionOf(*set.Items(k), script));
        }
        DoStmt(*child.Items(1), script, *selector);
        statement->AddSelector(std::move(selector));
    }
    record(list, std::move(statement));
}

namespace {

bool isNumericLoopVariable(const TscCustomVariable *variable)
{
    return ItemAs<TscVariable>(variable) && !ItemAs<TscStringVariable>(variable)
        && (variable->TypeCode == tcInteger || variable->TypeCode == tcFloat || variable->TypeCode == tcVariant);
}

} // namespace

void ProgramBuilder::doFor(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    auto statement = std::make_unique<TscForStmt>(&script, positionOf(element), m_unit);
    setErrorPos(*element.Items(0));
    statement->LoopVar = FindVariable(script, nameOf(*element.Items(0)));
    if (!isNumericLoopVariable(statement->LoopVar))
        fail(scriptMessage(ScriptMessage::ForError));
    statement->FromExpr = checkedBound(*element.Items(1), script, *statement->LoopVar);
    // The children are the variable, the from bound, an optional Downto, the to bound and an
    // optional body. With Downto, the to bound is child 3 and the body child 4; without it, they
    // are children 2 and 3.
    int next = 2;
    if (next < element.Count() && is(*element.Items(next), Kind::Downto)) {
        statement->Downward = true;
        ++next;
    }
    statement->ToExpr = checkedBound(*element.Items(next++), script, *statement->LoopVar);
    if (next < element.Count())
        DoStmt(*element.Items(next), script, *statement);
    record(list, std::move(statement));
}

std::unique_ptr<TscExpression> ProgramBuilder::checkedBound(const TscXMLItem &element, TscScript &script,
                                                            const TscCustomVariable &loopVariable)
{
    std::unique_ptr<TscExpression> bound = expressionOf(element, script);
    // Each bound must be assignable to the loop variable, the same test an assignment gets.
    CheckTypes(loopVariable, *bound);
    return bound;
}

void ProgramBuilder::doVbFor(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    auto statement = std::make_unique<TscVbForStmt>(&script, positionOf(element), m_unit);
    setErrorPos(*element.Items(0));
    statement->LoopVar = FindVariable(script, nameOf(*element.Items(0)));
    if (!isNumericLoopVariable(statement->LoopVar))
        fail(scriptMessage(ScriptMessage::ForError));
    statement->FromExpr = checkedBound(*element.Items(1), script, *statement->LoopVar);
    statement->ToExpr = checkedBound(*element.Items(2), script, *statement->LoopVar);
    int next = 3;
    // A step is taken only when the fourth child is an Expr; any other fourth child is the body.
    if (next < element.Count() && is(*element.Items(next), Kind::Expr)) {
        statement->StepExpr = checkedBound(*element.Items(next++), script, *statement->LoopVar);
    }
    if (next < element.Count())
        DoStmt(*element.Items(next), script, *statement);
    record(list, std::move(statement));
}

void ProgramBuilder::doCppFor(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    auto statement = std::make_unique<TscCppForStmt>(&script, positionOf(element), m_unit);
    // The children are, in order, the initializer, the test, the step and the body.
    if (element.Count() > 0)
        DoStmt(*element.Items(0), script, statement->InitBlock);
    statement->Test = expressionOf(*element.Items(1), script);
    if (element.Count() > 2)
        DoStmt(*element.Items(2), script, statement->StepBlock);
    if (element.Count() > 3)
        DoStmt(*element.Items(3), script, *statement);
    record(list, std::move(statement));
}

void ProgramBuilder::doWhile(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    auto statement = std::make_unique<TscWhileStmt>(&script, positionOf(element), m_unit);
    statement->Test = expressionOf(*element.Items(0), script);
    if (element.Count() > 1)
        DoStmt(*element.Items(1), script, *statement);
    record(list, std::move(statement));
}

void ProgramBuilder::doRepeat(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    auto statement = std::make_unique<TscRepeatStmt>(&script, positionOf(element), m_unit);
    int last = element.Count() - 1;
    // The test is the last child, or the one before a trailing Inverse, which sets StopOnFalse;
    // every child before the test is the body. E.g. [s1, s2, e, inverse] gives the body s1, s2 and
    // the test e.
    if (last >= 0 && is(*element.Items(last), Kind::Inverse)) {
        statement->StopOnFalse = true;
        --last;
    }
    for (int i = 0; i < last; ++i)
        DoStmt(*element.Items(i), script, *statement);
    statement->Test = expressionOf(*element.Items(last), script);
    record(list, std::move(statement));
}

void ProgramBuilder::doTry(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    auto statement = std::make_unique<TscTryStmt>(&script, positionOf(element), m_unit);
    for (int i = 0; i < element.Count(); ++i) {
        const TscXMLItem &child = *element.Items(i);
        const Kind kind = kindOf(child);
        // Except and finally both fill HandlerBlock, and only except sets CatchMode; every other
        // child is part of the guarded body.
        if (kind == Kind::ExceptStmt) {
            statement->CatchMode = true;
            DoCompound(child, script, statement->HandlerBlock);
        } else if (kind == Kind::FinallyStmt) {
            DoCompound(child, script, statement->HandlerBlock);
        } else {
            DoStmt(child, script, *statement);
        }
    }
    record(list, std::move(statement));
}

void ProgramBuilder::doReturn(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    const TscSourcePos pos = positionOf(element);
    // A returned value becomes an assignment to Result: a dsgn element with one node of text
    // "Result" is built, both carrying the value's position, and it goes through doAssignment like
    // any target. The exit statement follows with or without a value.
    if (element.Count() == 1) {
        const TscXMLItem &value = *element.Items(0);
        TscXMLItem target;
        target.SetName(QStringLiteral("dsgn"));
        target.SetProp(QStringLiteral("pos"), positionOf(value).text());
        TscXMLItem *node = target.Add();
        node->SetName(QStringLiteral("node"));
        node->SetProp(QStringLiteral("text"), QStringLiteral("Result"));
        node->SetProp(QStringLiteral("pos"), positionOf(value).text());
        // Declared after target, so it is destroyed first: the kept element address is forgotten
        // before target's memory is freed.
        const OnExit settle([this] { settleErrorPos(); }); // target dies here
        doAssignment(target, nullptr, value, pos, script, list);
    }
    record(list, std::make_unique<TscExitStmt>(&script, pos, m_unit));
}

void ProgramBuilder::doWith(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    const int pushed = m_withList.size();
    // An empty body writes nothing: then every child is a designator.
    const bool hasBody = element.Count() > 0 && !is(*element.Items(element.Count() - 1), Kind::Dsgn);
    const int designators = hasBody ? element.Count() - 1 : element.Count();
    for (int i = 0; i < designators; ++i) {
        setErrorPos(*element.Items(i));
        std::unique_ptr<TscDesignator> subject = MakeDesignator(*element.Items(i), script, Mode::Normal);
        if (subject->TypeCode != tcClass && subject->TypeCode != tcVariant)
            fail(scriptMessage(ScriptMessage::ClassRequired));
        QString name;
        // Picks the smallest number, as text, that is neither a local name nor held by an
        // enclosing with: an outer with holding "0" makes an inner one take "1".
        for (int n = 0;; ++n) {
            name = QString::number(n);
            bool taken = script.FindLocal(name);
            for (const auto &entry : m_withList)
                taken = taken || entry.first == name;
            if (!taken)
                break;
        }
        auto *withVar = new TscVariable(name, subject->TypeCode, subject->TypeName);
        script.Add(name, withVar);
        auto statement = std::make_unique<TscWithStmt>(&script, positionOf(element), m_unit);
        statement->Subject = std::move(subject);
        statement->WithVar = withVar;
        // The entry marks the name as taken for nested withs. All entries pushed here are removed
        // at the end, so a later with can use the same names again.
        m_withList.append({name, statement.get()});
        record(list, std::move(statement));
    }
    if (hasBody)
        DoStmt(*element.Items(element.Count() - 1), script, list);
    while (m_withList.size() > pushed)
        m_withList.removeLast();
}

void ProgramBuilder::doUses(const TscXMLItem &element, TscScript &script)
{
    flushCodeLines(); // the lines so far belong to the unit being left
    const QString savedUnit = m_unitName;
    const TscUnitRef savedRef = m_unit;
    // Code lines recorded from here on are written under the unit's name until it is restored at
    // the end.
    m_unitName = attributeText(element, "unit");
    m_unit = TscUnitRef(m_unitName);
    QString ilText;
    if (m_program.OnGetILUnit)
        m_program.OnGetILUnit(&m_program, m_unitName, ilText);
    // When the host gives IL text for the unit, that text replaces the element's children: it is
    // parsed into a local document and built in their place.
    if (!ilText.isEmpty()) {
        TscXMLDocument document;
        // Declared after document, so the kept element address is forgotten before the document's
        // elements are freed.
        const OnExit settle([this] { settleErrorPos(); }); // the unit's tree dies here
        document.LoadFromText(ilText);
        if (document.Root())
            DoProgram(*document.Root(), script);
    } else {
        for (int i = 0; i < element.Count(); ++i)
            DoProgram(*element.Items(i), script);
    }
    flushCodeLines();
    m_unitName = savedUnit;
    m_unit = savedRef;
}

void ProgramBuilder::doVar(const TscXMLItem &element, TscScript &script, TscStatement &list)
{
    for (int i = 0; i < element.Count(); ++i) {
        const TscXMLItem &child = *element.Items(i);
        if (!is(child, Kind::Ident))
            continue;
        setErrorPos(child);
        const QString name = nameOf(child);
        CheckIdent(script, name);
        // createVariable is passed the whole var element rather than the name's own child; addItem
        // then keeps the type answers wherever the new name cannot change them.
        TscCustomVariable *variable = createVariable(element, name, script, &list, false);
        addItem(script, name, variable);
    }
}

void ProgramBuilder::doConst(const TscXMLItem &element, TscScript &script)
{
    setErrorPos(*element.Items(0));
    const QString name = nameOf(*element.Items(0));
    CheckIdent(script, name);
    std::unique_ptr<TscExpression> expr = expressionOf(*element.Items(1), script);
    auto constant = std::make_unique<TscVariable>(name, expr->TypeCode, expr->TypeName);
    // The value is computed once, while building; ReadOnly makes any later assignment to the
    // constant fail in doAssignment.
    constant->Value = expr->GetValue();
    constant->ReadOnly = true;
    constant->DeclUnit = m_unit;
    script.Add(name, constant.release());
}

} // namespace bralvo::script
