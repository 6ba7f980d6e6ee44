// Catching errors where the user acted.
#include "app/shell/guardedcall.h"

#include "services/guardedapplication.h"

namespace bralvo::app {

void RunGuarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (...) {
        // The same box as the application's handler shows; should the box
        // itself fail (no memory left), the handler still ends normally.
        try {
            services::ShowEscapedException();
        } catch (...) {
        }
    }
}

} // namespace bralvo::app
