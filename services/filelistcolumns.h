// The columns of the program's file dialogs in the program's language and
// marks, whatever the desktop's locale: sizes with the program's decimal
// mark ("9,26 KiB", "512 B"), file types named in the interface language
// ("Dokument PDF"), dates in the program's form ("16.12.2026 3:42:41").
// It sits between a QFileSystemModel and the dialog's views
// (QFileDialog::setProxyModel); every other column and role passes
// through unchanged.
#pragma once

#include <QHash>
#include <QIdentityProxyModel>
#include <QMimeDatabase>

class QFileInfo;

namespace bralvo::services {

// A size in bytes as the file dialogs show it: below 1024 "<n> B", else
// two decimals with the program's decimal mark and a binary unit (KiB,
// MiB, GiB, TiB).
QString FileSizeText(qint64 bytes);

// The type's name in the language with the tag given ("SK", "CS", ...)
// as the shared MIME database holds it; its English name when the
// database has none in that language (and always for "EN").
QString MimeTypeName(const QMimeType &type, const QString &languageTag);

class FileListColumns : public QIdentityProxyModel {
public:
    enum Column { Name, Size, Type, Date };

    // The types are named in the language CurrentLanguageTag() names
    // when they are first shown.
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override;

private:
    QString typeName(const QFileInfo &file) const;

    QMimeDatabase m_types;
    mutable QHash<QString, QString> m_typeNames;  // by path and change time
};

} // namespace bralvo::services
