// A desktop opener of the test's own: a script named xdg-open, first on
// PATH, that writes down what it was asked to open and exits with the
// status given (0 opened; xdg-open's 3 "no tool for it", 4 "the action
// failed"). Restores PATH when it goes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace bralvo::test {

class FakeDesktopOpener {
public:
    // secondsToAnswer: how long it takes before it exits, as a browser
    // kept in the foreground would.
    explicit FakeDesktopOpener(int exitStatus, int secondsToAnswer = 0) : m_savedPath(qgetenv("PATH"))
    {
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + m_folder.filePath("opened").toUtf8() +
                         "\"\nsleep " + QByteArray::number(secondsToAnswer) + "\nexit " +
                         QByteArray::number(exitStatus) + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", m_folder.path().toUtf8() + ':' + m_savedPath);
    }
    ~FakeDesktopOpener() { qputenv("PATH", m_savedPath); }
    FakeDesktopOpener(const FakeDesktopOpener &) = delete;
    FakeDesktopOpener &operator=(const FakeDesktopOpener &) = delete;

    // What the opener was run with, one entry a run.
    QStringList opened() const
    {
        QFile log(m_folder.filePath(QStringLiteral("opened")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_savedPath;
};

} // namespace bralvo::test
