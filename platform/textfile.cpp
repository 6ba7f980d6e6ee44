// Whole-file text reading (UTF-8 or Windows-1250) and durable atomic writing.
#include "platform/textfile.h"

#include "platform/durablefile.h"
#include "platform/textcodec.h"

#include <QFile>
#include <QFileInfo>

namespace bralvo::platform {

std::optional<QString> readTextFile(const QString &path)
{
    try {
        return readTextFileOrThrow(path);
    } catch (const FileError &) {
        return std::nullopt;
    }
}

std::optional<QString> readTextFileOrThrow(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read the file \"%1\".").arg(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read the file \"%1\".").arg(path));
    return decodeText(bytes);
}

bool writeTextFileAtomic(const QString &path, const QString &text)
{
    return writeFileAtomic(path, text.toUtf8());
}

bool writeFileAtomic(const QString &path, const QByteArray &bytes)
{
    // QSaveFile would happily rename over a read-only file; a read-only
    // file means "do not change me". The owner's write bit is the
    // read-only attribute, which holds even for root.
    const QFileInfo info(path);
    const bool readOnly =
        info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
    if (path.isEmpty() || info.isDir() || readOnly)
        return false;
    // A crash, a power cut or a full disk must never leave half a file.
    return replaceFileDurably(path, bytes);
}

} // namespace bralvo::platform
