// The default exception handler of the application object.
#include "services/guardedapplication.h"

#include "platform/error.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <exception>
#include <new>

namespace bralvo::services {

namespace {

constexpr int kOutOfMemoryText = 700;
constexpr int kUnknownErrorText = 701;

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The error box itself may fail (no memory left); nothing may
        // leave notify, or Qt ends the program.
        try {
            ShowEscapedException();
        } catch (...) {
        }
        return false;
    }
}

void ShowEscapedException()
{
    try {
        throw;
    } catch (const Error &e) {
        ShowErrorBox(e.userText());
    } catch (const std::bad_alloc &) {
        ShowErrorBox(MessageText(kOutOfMemoryText));
    } catch (const std::exception &e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(MessageText(kUnknownErrorText));
    }
}

} // namespace bralvo::services
