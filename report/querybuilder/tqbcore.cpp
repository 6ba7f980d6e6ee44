// The query builder's core object and its two text forms.
#include "report/querybuilder/tqbcore.h"

#include "platform/durablesavefile.h"
#include "report/querybuilder/eqberror.h"
#include "report/querybuilder/tqbengine.h"

#include <QFile>

namespace bralvo::report {

// One core for the whole process, made on first call.
TqbCore &qbCore()
{
    static TqbCore core;
    return core;
}

TqbEngine &TqbCore::Engine() const
{
    // Loading needs the engine, so SetEngine must be called before LoadFromStrings or
    // LoadFromFile, or they throw EqbError here.
    if (!m_engine)
        throw EqbError(QStringLiteral("qbCore.Engine not assigned"));
    return *m_engine;
}

void TqbCore::SetEngine(TqbEngine *engine) { m_engine = engine; }

void TqbCore::Clear() { m_model.Clear(); }

QString TqbCore::GenerateSQL()
{
    // The generated text becomes the full text that SQL() and SQLSchema() then read.
    m_fullText = bralvo::report::GenerateSQL(m_model);
    return m_fullText;
}

QStringList TqbCore::SaveToStrings() const
{
    return bralvo::report::SaveToStrings(m_model);
}

void TqbCore::SaveToFile(const QString &fileName) const
{
    QString text;
    // Every line, the last one included, ends with CRLF: ["a", "b"] gives "a\r\nb\r\n".
    for (const QString &item : SaveToStrings())
        text += item + QStringLiteral("\r\n");
    // Through the durable writer: a failed write must not leave half a model file.
    platform::DurableSaveFile file(fileName);
    // A failure in open, write or commit throws, with the file's own error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw EqbError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

LoadOutcome TqbCore::LoadFromStrings(const QStringList &list)
{
    QString text;
    for (const QString &item : list)
        text += item + QStringLiteral("\r\n");
    return LoadModel(m_model, Engine(), text);
}

LoadOutcome TqbCore::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EqbError(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    // Read as UTF-8, the encoding SaveToFile writes.
    return LoadModel(m_model, Engine(), QString::fromUtf8(file.readAll()));
}

QString TqbCore::SQL() const
{
    // With the schema kept inside, the full text is returned whole; otherwise the model block is
    // stripped from it.
    return m_schemaInsideSQL ? m_fullText : RemoveModel(m_fullText);
}

QString TqbCore::SQLSchema() const
{
    // Empty when the schema is kept inside the SQL or the text has no model block.
    if (m_schemaInsideSQL || !HasModelBlock(m_fullText))
        return QString();
    return ExtractModel(m_fullText);
}

void TqbCore::SetSQL(const QString &value)
{
    m_sqlPart = RemoveModel(value);
    // Plain SQL carries no model; ExtractModel alone would take it whole.
    m_modelPart = HasModelBlock(value) ? ExtractModel(value) : QString();
    rebuildFullText();
}

void TqbCore::SetSQLSchema(const QString &value)
{
    // Only the model part is replaced; the stored SQL part stays.
    m_modelPart = ExtractModel(value);
    rebuildFullText();
}

void TqbCore::SetSchemaInsideSQL(bool value)
{
    m_schemaInsideSQL = value;
    // Switching on splits the current full text into its parts, so later setters rebuild from
    // them; switching off leaves the parts as they are.
    if (value) {
        m_sqlPart = RemoveModel(m_fullText);
        m_modelPart = HasModelBlock(m_fullText) ? ExtractModel(m_fullText) : QString();
    }
}

void TqbCore::rebuildFullText()
{
    if (m_modelPart.isEmpty()) {
        m_fullText = m_sqlPart;
        return;
    }
    m_fullText = m_sqlPart + QStringLiteral("/*_QBMODEL\r\n") + m_modelPart
                 + QStringLiteral("\r\n_QBEND*/");
}

} // namespace bralvo::report
