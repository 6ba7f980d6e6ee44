// Where Debian's ODBC driver packages put their libraries.
#pragma once

#include <QFile>
#include <QString>

namespace bralvo::test {

// The path of the driver library `file` among the usual folders, or ""
// when its package is not installed.
inline QString odbcDriverLibrary(const char *file)
{
    for (const char *dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc",
                            "/usr/lib64/odbc"}) {
        const QString path = QLatin1String(dir) + u'/' + QLatin1String(file);
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

} // namespace bralvo::test
