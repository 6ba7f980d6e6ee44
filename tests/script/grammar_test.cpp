// The built-in grammar documents: each regenerates its rule notation
// exactly (so the XML is a faithful transcription of script/grammars/*.grammar),
// and the language registry behaves as its contract says.
#include "script/languageregistry.h"
#include "script/scripterror.h"
#include "script/tscxmldocument.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace bralvo::script;

namespace {

// Wraps the value in double quotes without escaping any quotes inside it.
QString quoted(const QString &v) { return QLatin1Char('"') + v + QLatin1Char('"'); }

// Reads name="value" pairs from the item's raw text in the order they are written, with XMLToStr
// undoing XML escapes in each value. Names must be word characters, and a value ends at its first
// double quote.
QList<QPair<QString, QString>> attributes(const TscXMLItem &item)
{
    static const QRegularExpression attr(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    QList<QPair<QString, QString>> out;
    for (auto it = attr.globalMatch(item.Text()); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1), XMLToStr(m.captured(2))});
    }
    return out;
}

// Writes "text" as a bare quoted string, "addtext" as addtext="…", and any other attribute
// unquoted. For example, text="x" followed by skip=1 gives ("x", skip=1). An item with no
// attributes gives an empty string, so there are no empty parentheses.
QString renderAttributes(const TscXMLItem &item)
{
    QStringList args;
    for (const auto &[name, value] : attributes(item)) {
        if (name == QLatin1String("text"))
            args << quoted(value);
        else if (name == QLatin1String("addtext"))
            args << name + QLatin1Char('=') + quoted(value);
        else
            args << name + QLatin1Char('=') + value;
    }
    return args.isEmpty() ? QString() : QLatin1Char('(') + args.join(QLatin1String(", ")) + QLatin1Char(')');
}

// A leaf is its name plus attributes. An item with children gets them in braces, joined by " | "
// for switch and optionalswitch and by spaces otherwise: a switch holding a and b gives switch{ a
// | b }. There is no space before the brace.
QString renderElement(const TscXMLItem &item)
{
    QString s = item.Name() + renderAttributes(item);
    if (item.Count() == 0)
        return s;
    const bool choice = item.Name() == QLatin1String("switch") || item.Name() == QLatin1String("optionalswitch");
    QStringList children;
    for (int i = 0; i < item.Count(); ++i)
        children << renderElement(*item.Items(i));
    return s + QLatin1String("{ ") + children.join(choice ? QLatin1String(" | ") : QLatin1String(" ")) + QLatin1String(" }");
}

// The notation file's lines, regenerated from a grammar document.
QStringList notationOf(const TscXMLItem &language)
{
    // The first line is always the language line, built from the root's text attribute.
    QStringList lines{QStringLiteral("language ") + language.Prop(QStringLiteral("text"))};
    for (int i = 0; i < language.Count(); ++i) {
        const TscXMLItem &e = *language.Items(i);
        // A parser element can produce three kinds of line: one keywords line listing the names of
        // its children, one error line per child of errors, and one parser line for each other
        // child.
        if (e.Name() == QLatin1String("parser")) {
            for (int k = 0; k < e.Count(); ++k) {
                const TscXMLItem &p = *e.Items(k);
                if (p.Name() == QLatin1String("keywords")) {
                    QStringList words;
                    for (int w = 0; w < p.Count(); ++w)
                        words << p.Items(w)->Name();
                    lines << QStringLiteral("keywords ") + words.join(QLatin1Char(' '));
                } else if (p.Name() == QLatin1String("errors")) {
                    for (int w = 0; w < p.Count(); ++w)
                        lines << QStringLiteral("error %1 %2").arg(p.Items(w)->Name(), quoted(p.Items(w)->Prop(QStringLiteral("text"))));
                } else {
                    lines << QStringLiteral("parser %1 %2").arg(p.Name(), quoted(p.Prop(QStringLiteral("text"))));
                }
            }
        } else if (e.Name() == QLatin1String("types")) {
            for (int k = 0; k < e.Count(); ++k)
                lines << QStringLiteral("type %1 %2").arg(e.Items(k)->Name(), e.Items(k)->Prop(QStringLiteral("type")));
        } else {
            // Any other top-level element is a rule. Its attributes are written straight after its
            // name, and a rule with no children prints (nothing), so an empty rule still shows up
            // in the comparison.
            QStringList children;
            for (int k = 0; k < e.Count(); ++k)
                children << renderElement(*e.Items(k));
            lines << QStringLiteral("rule %1%2 := %3")
                         .arg(e.Name(), renderAttributes(e),
                              children.isEmpty() ? QStringLiteral("(nothing)") : children.join(QLatin1Char(' ')));
        }
    }
    return lines;
}

// BRALVO_GRAMMAR_DIR is fixed at build time. If the file cannot be opened, the result is a single
// "cannot read" line, so the comparison fails and names the file instead of matching an empty
// document. Blank lines and lines starting with '#' are dropped.
QStringList notationFile(const QString &file)
{
    QFile f(QStringLiteral(BRALVO_GRAMMAR_DIR "/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + file};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    return lines;
}

} // namespace

TEST(Grammars, EachDocumentRegeneratesItsNotation)
{
    // Expected counts of rule lines, keywords and error lines for each language.
    struct Case { const char *language, *file; int rules, keywords, errors; };
    const Case cases[] = {
        {"PascalScript", "pascalscript.grammar", 48, 40, 20},
        {"C++Script", "cppscript.grammar", 47, 19, 18},
        {"JScript", "jscript.grammar", 42, 22, 17},
        {"BasicScript", "basicscript.grammar", 47, 40, 28},
    };
    // SCOPED_TRACE names the language in any failure raised inside this iteration.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        TscXMLDocument doc;
        doc.LoadFromText(GetScriptLanguageGrammar(QString::fromLatin1(c.language)));
        const QStringList regenerated = notationOf(*doc.Root());
        const QStringList expected = notationFile(QString::fromLatin1(c.file));
        // The lines are joined into one string so a mismatch prints as one readable block.
        EXPECT_EQ(regenerated.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(regenerated.filter(QRegularExpression(QStringLiteral("^rule "))).size(), c.rules);
        EXPECT_EQ(regenerated.filter(QRegularExpression(QStringLiteral("^error "))).size(), c.errors);
        const QString keywords = regenerated.filter(QRegularExpression(QStringLiteral("^keywords "))).value(0);
        // The split includes the leading word "keywords" itself, hence the minus one.
        EXPECT_EQ(keywords.split(QLatin1Char(' ')).size() - 1, c.keywords);
        // Registered as one line of XML.
        EXPECT_FALSE(GetScriptLanguageGrammar(QString::fromLatin1(c.language)).contains(QLatin1Char('\n')));
    }
}

// The first four names come in a fixed order, and a lookup ignores the case of the name.
TEST(LanguageRegistry, BuiltInOrderAndLookup)
{
    const QStringList names = GetScriptLanguageNames();
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.mid(0, 4), (QStringList{"JScript", "BasicScript", "C++Script", "PascalScript"}));
    EXPECT_EQ(GetScriptLanguageGrammar(QStringLiteral("pascalscript")),
              GetScriptLanguageGrammar(QStringLiteral("PascalScript")));
    try {
        GetScriptLanguageGrammar(QStringLiteral("Cobol"));
        // Reached only if the unknown name did not throw.
        FAIL() << "no error";
    } catch (const ScriptError &e) {
        // Any other exception type would escape and fail the test.
        EXPECT_EQ(e.userText(), "Language 'Cobol' not found");
    }
}

// Registering the same name in different case replaces the entry: one name is listed and the later
// text wins. A name starting with '@' is left out of the names list but can still be looked up,
// again ignoring case. These registrations are global and stay in place for the rest of the
// process.
TEST(LanguageRegistry, ReplacingAndHiddenLanguages)
{
    RegisterScriptLanguage(QStringLiteral("TestLang"), QStringLiteral("<?xml?><language text=\"v1\"/>"));
    RegisterScriptLanguage(QStringLiteral("TESTLANG"), QStringLiteral("<?xml?><language text=\"v2\"/>"));
    RegisterScriptLanguage(QStringLiteral("@Hidden"), QStringLiteral("<?xml?><language/>"));
    const QStringList names = GetScriptLanguageNames();
    EXPECT_EQ(names.filter(QStringLiteral("testlang"), Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(GetScriptLanguageGrammar(QStringLiteral("testlang")), "<?xml?><language text=\"v2\"/>");
    EXPECT_FALSE(names.contains(QStringLiteral("@Hidden")));
    EXPECT_EQ(GetScriptLanguageGrammar(QStringLiteral("@hidden")), "<?xml?><language/>");
}

// Built-in grammars are read when first asked for: one replaced before that
// stays replaced, and one read is the file's text.
TEST(LanguageRegistry, ABuiltInReplacedBeforeItsFirstUseStaysReplaced)
{
    // Returns the file's trimmed text, or an empty string if the file cannot be opened.
    const auto fileText = [](const char *file) {
        QFile f(QStringLiteral(BRALVO_GRAMMAR_DIR "/") + QLatin1String(file));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    };
    const QString replacement = QStringLiteral("<?xml?><language text=\"mine\"/>");
    // Registering in a different case replaces the built-in before it is read, and the list shows
    // the registered spelling in the built-in's slot.
    RegisterScriptLanguage(QStringLiteral("c++script"), replacement);
    EXPECT_EQ(GetScriptLanguageGrammar(QStringLiteral("C++Script")), replacement);
    EXPECT_EQ(GetScriptLanguageNames().mid(0, 4), (QStringList{"JScript", "BasicScript", "c++script", "PascalScript"}));
    // Puts the file's text back under C++Script, so later users of the registry see the built-in
    // content again.
    RegisterScriptLanguage(QStringLiteral("C++Script"), fileText("cppscript.xml"));
    EXPECT_EQ(GetScriptLanguageGrammar(QStringLiteral("C++Script")), fileText("cppscript.xml"));
    EXPECT_EQ(GetScriptLanguageGrammar(QStringLiteral("BasicScript")), fileText("basicscript.xml"));
    // Guards against both sides of the comparison above being empty because the file was missing.
    EXPECT_FALSE(fileText("basicscript.xml").isEmpty());
}
