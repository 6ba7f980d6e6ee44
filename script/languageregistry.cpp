// The language registry and the four built-in grammars (Qt resources built
// from script/grammars/).
#include "script/languageregistry.h"
#include "script/scripterror.h"
#include "script/scriptmessages.h"

#include <QMutex>
#include <QResource>
#include <vector>

namespace bralvo::script {

namespace {

struct Language {
    QString name;
    QString grammar;
    // Set only for a built-in entry whose grammar has not been read yet; cleared once grammar
    // holds the text, or when a host registers its own grammar under the name.
    const char *builtinFile = nullptr; // its grammar, not read yet
};

// A compile reads only the grammar of its language, so each is read when it
// is first asked for. They are stored uncompressed and read in place.
QString builtinGrammar(const char *file)
{
    const QResource resource(QStringLiteral(":/bralvo/script/grammars/") + QLatin1String(file));
    if (!resource.isValid())
        throw ScriptError(QStringLiteral("Built-in grammar %1 is missing").arg(QLatin1String(file)));
    // An uncompressed resource is wrapped without copying its bytes, and a compressed one is
    // inflated into a new array; either way fromUtf8 below decodes into a QString of its own.
    const QByteArray bytes = resource.compressionAlgorithm() == QResource::NoCompression
        ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
        : resource.uncompressedData();
    return QString::fromUtf8(bytes).trimmed();
}

struct Registry {
    QMutex lock;
    std::vector<Language> languages;

    Registry()
    {
        languages = {
            {QStringLiteral("JScript"), QString(), "jscript.xml"},
            {QStringLiteral("BasicScript"), QString(), "basicscript.xml"},
            {QStringLiteral("C++Script"), QString(), "cppscript.xml"},
            {QStringLiteral("PascalScript"), QString(), "pascalscript.xml"},
        };
    }

    Language *find(const QString &name)
    {
        for (Language &l : languages)
            if (l.name.compare(name, Qt::CaseInsensitive) == 0)
                return &l;
        return nullptr;
    }
};

Registry &registry()
{
    // Built on the first call as a function-local static, which is initialized once even with
    // several threads; every access to languages after that holds lock.
    static Registry r;
    return r;
}

} // namespace

void RegisterScriptLanguage(const QString &name, const QString &grammar)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    if (Language *l = r.find(name)) {
        // find ignores case, so registering again under another spelling keeps the entry's place
        // but takes the new spelling; clearing builtinFile keeps a later look-up from replacing
        // the given grammar with the built-in one.
        l->name = name;
        l->grammar = grammar;
        l->builtinFile = nullptr;
    } else {
        r.languages.push_back({name, grammar});
    }
}

QString GetScriptLanguageGrammar(const QString &name)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    if (Language *l = r.find(name)) {
        // Read on the first request only; if builtinGrammar throws, builtinFile stays set and the
        // next request tries again.
        if (l->builtinFile) {
            l->grammar = builtinGrammar(l->builtinFile);
            l->builtinFile = nullptr;
        }
        return l->grammar;
    }
    throw ScriptError(scriptMessageWith(ScriptMessage::LangNotFound, name));
}

QStringList GetScriptLanguageNames()
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    QStringList names;
    // Names beginning with '@' stay registered and can be looked up, but are left out of this
    // list.
    for (const Language &l : r.languages)
        if (!l.name.startsWith(QLatin1Char('@')))
            names.append(l.name);
    return names;
}

} // namespace bralvo::script
