// The login decision of the start-up sequence.
#include "app/start/logindecision.h"

#include "db/currentuser.h"
#include "db/lookups.h"
#include "services/messages.h"
#include "services/uitexts.h"

namespace bralvo::app {

namespace {

constexpr char kDemoLogin[] = "demo";

} // namespace

LoginDecision DecideLogin()
{
    LoginDecision decision;
    // Without an administrator the login window is never requested: the demo user is logged in if
    // present (otherwise nobody is), and the users window is asked for.
    if (!db::AdminUserExists()) {
        if (db::DemoUserExists())
            db::SetCurrentUser(QLatin1String(kDemoLogin));
        services::ShowMessageBox(services::MessageText(106), services::kMbInformation);
        decision.openUserManagement = true;
        return decision;
    }
    const int users = db::CountUsers();
    // Two users count as alone only when one of them is the demo user; two without a demo user
    // lead to the login window.
    const bool alone = users == 1 || (users == 2 && db::DemoUserExists());
    if (alone && !db::AdminHasPassword())
        db::SetCurrentUser(db::GetAdminLogin());
    else
        decision.showLogin = true;
    return decision;
}

} // namespace bralvo::app
