// A group other than the test account's own (primary) group, to which the
// account may give its files: for rights that a group shares on purpose.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace bralvo::test {

// The account's own group as the account database names it.
inline gid_t OwnPrimaryGroup()
{
    const struct passwd *entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_gid : ::getegid();
}

// A supplementary group of the account, or, for root, any group of the
// system other than its own; none when the account has no such group.
inline std::optional<gid_t> GroupOtherThanOwn()
{
    const gid_t own = OwnPrimaryGroup();
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? std::size_t(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count) {
        for (gid_t group : groups) {
            if (group != own)
                return group;
        }
    }
    if (::geteuid() != 0)
        return std::nullopt;
    std::optional<gid_t> found;
    ::setgrent();
    for (const struct group *entry = ::getgrent(); entry && !found; entry = ::getgrent()) {
        if (entry->gr_gid != own)
            found = entry->gr_gid;
    }
    ::endgrent();
    return found;
}

// Gives the file (not a link's target) the group; true when it has it.
inline bool GiveGroup(const QString &path, gid_t group)
{
    return ::lchown(QFile::encodeName(path).constData(), uid_t(-1), group) == 0;
}

} // namespace bralvo::test
