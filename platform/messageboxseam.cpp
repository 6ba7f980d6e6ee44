// The seam's accessor and the headless fallback used until a real one is
// installed.
#include "platform/messageboxseam.h"

#include <QRegularExpression>

#include <cstdio>
#include <utility>

namespace bralvo::platform {

namespace {

// Without a user to ask, take the answer that changes nothing.
class HeadlessMessageBoxes : public MessageBoxSeam {
public:
    // Only the button bits decide the answer: 36 (question, Yes/No) masks to 4 and gives kIdNo, 17
    // masks to 1 and gives kIdCancel, and 16 masks to 0 and gives kIdOk.
    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        const int buttons = flags & kMbButtonMask;
        if (buttons == kMbYesNo)
            return kIdNo;
        return buttons == kMbOkCancel ? kIdCancel : kIdOk;
    }
    std::optional<QString> openFileName(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> saveFileName(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> existingFolder(const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<int> askChoice(const QString &, const QString &, const QStringList &, int) override
    {
        return std::nullopt;
    }
};

// Not owned by this file. Null means messageBoxSeam() hands out the fallback.
MessageBoxSeam *installedSeam = nullptr;

} // namespace

MessageBoxSeam &messageBoxSeam()
{
    // A function-local static, built on the first call that finds no seam installed.
    static HeadlessMessageBoxes fallback;
    return installedSeam ? *installedSeam : fallback;
}

MessageBoxSeam *setMessageBoxSeam(MessageBoxSeam *seam)
{
    // Giving back the previous seam lets a test install its own answerer and put the earlier one
    // back afterwards.
    return std::exchange(installedSeam, seam);
}

QString FileFilter(const QString &name, const QString &pattern)
{
    // Strips one trailing parenthesised group without nested parentheses, with the blanks around
    // it. "Záloha (*.txb)" becomes "Záloha" before the new pattern is appended.
    static const QRegularExpression ownPattern(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    return QString(name).remove(ownPattern) + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

} // namespace bralvo::platform
