// The shell's shared flags.
#include "app/shell/appstate.h"

namespace bralvo::app {

bool StartupPending = true;
bool ExitWithoutConfirm = false;
bool MenuHoverFocus = false;
QString HomeCurrencySymbol;
QString HomeCurrencyIso;
bool BillLoading = false;

// Puts every global of this file back to its initial value: the three start-up and login flags,
// both currency strings and the loading flag.
void ResetAppState()
{
    StartupPending = true;
    ExitWithoutConfirm = false;
    MenuHoverFocus = false;
    HomeCurrencySymbol.clear();
    HomeCurrencyIso.clear();
    BillLoading = false;
}

} // namespace bralvo::app
