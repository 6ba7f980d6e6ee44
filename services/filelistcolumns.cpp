// The file dialogs' size, type and date columns in the program's form.
#include "services/filelistcolumns.h"

#include "platform/formatdatetime.h"
#include "platform/regionalsettings.h"
#include "services/uitexts.h"

#include <QFile>
#include <QFileSystemModel>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <array>

namespace bralvo::services {

namespace {

// The comment in the language given, read from the type's own file of
// the shared MIME database ("mime/application/pdf.xml"); empty when none
// holds one.
QString commentIn(const QString &typeName, const QString &language)
{
    // The namespace bound to the "xml" prefix, so value(namespace, "lang") matches a comment's
    // xml:lang attribute.
    static const QString xmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");
    const QString path = QStringLiteral("mime/") + typeName + QStringLiteral(".xml");
    // locateAll gives the matching file from each generic data directory in search order; the
    // first file holding a comment in the language wins, and later files are read only when
    // earlier ones lack it or fail to open.
    for (const QString &fileName : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, path)) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            // Only start elements named comment are looked at; reading goes on past the rest of
            // the document.
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("comment"))
                continue;
            // A comment without a lang attribute yields an empty value, which never equals the
            // non-empty language MimeTypeName passes in.
            if (xml.attributes().value(xmlNamespace, QLatin1String("lang")).compare(language, Qt::CaseInsensitive) == 0)
                return xml.readElementText();
        }
    }
    // Also the result when no file is found or none opens; MimeTypeName then falls back to
    // type.comment().
    return {};
}

} // namespace

QString FileSizeText(qint64 bytes)
{
    static constexpr std::array<const char *, 4> units = {"KiB", "MiB", "GiB", "TiB"};
    // Example: 512 gives "512 B", with no decimals.
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    // Example: 9482 bytes gives 9482 / 1024 = 9.26; that is below 1024, so unit stays 0, and the
    // result is "9,26 KiB" with a comma as decimal separator.
    double value = double(bytes) / 1024;
    size_t unit = 0;
    // The unit + 1 < size test stops at TiB, so larger sizes show as a TiB count above 1024 rather
    // than indexing past the table.
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    // QString::number always writes '.', so it is swapped for the program's decimal separator.
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), platform::regionalSettings().decimalSeparator)
           + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString MimeTypeName(const QMimeType &type, const QString &languageTag)
{
    // A cache shared by all callers for the life of the process; an empty result is stored too, so
    // a language without a translation for a type scans the files only once.
    static QHash<QString, QString> names;  // "sk application/pdf" -> "Dokument PDF"
    const QString language = languageTag.toLower();
    // The tag is lowercased first, so "EN" and "en" both skip the database files.
    if (language.isEmpty() || language == QLatin1String("en"))
        return type.comment();
    const QString key = language + QLatin1Char(' ') + type.name();
    auto found = names.constFind(key);
    if (found == names.constEnd())
        found = names.insert(key, commentIn(type.name(), language));
    // An empty cached comment means no file had one in that language.
    return found->isEmpty() ? type.comment() : *found;
}

QString FileListColumns::typeName(const QFileInfo &file) const
{
    // The key joins language, absolute path and modification time in milliseconds, so a language
    // switch or a changed file gets a fresh lookup; entries for older times stay in m_typeNames.
    const QString key = CurrentLanguageTag() + QLatin1Char(' ') + file.absoluteFilePath() + QLatin1Char(' ')
                        + QString::number(file.lastModified().toMSecsSinceEpoch());
    auto found = m_typeNames.constFind(key);
    if (found == m_typeNames.constEnd())
        found = m_typeNames.insert(key, MimeTypeName(m_types.mimeTypeForFile(file), CurrentLanguageTag()));
    return *found;
}

QVariant FileListColumns::data(const QModelIndex &index, int role) const
{
    // The columns are reformatted only over a QFileSystemModel; with any other source model,
    // another role or an invalid index, the value passes through unchanged.
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    // The QFileSystemModel queries need the source model's index, not the proxy's.
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case Size:
        // Directories keep the source model's own size text; files get FileSizeText of their byte
        // count.
        return files->isDir(source) ? QIdentityProxyModel::data(index, role) : FileSizeText(files->size(source));
    case Type:
        return typeName(files->fileInfo(source));
    case Date:
        return platform::DateTimeToStr(files->lastModified(source), platform::regionalSettings());
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

} // namespace bralvo::services
