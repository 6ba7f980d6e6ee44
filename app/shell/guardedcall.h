// The boundary where the user acted: an error thrown below (database,
// files) is shown in an error box instead of escaping an event handler.
#pragma once

#include <functional>

namespace bralvo::app {

// Runs action; an exception it lets out is shown in the error box by
// services::ShowEscapedException, as the application's handler shows one
// that leaves any other handler.
void RunGuarded(const std::function<void()> &action);

} // namespace bralvo::app
