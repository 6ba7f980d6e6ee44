// Menu item pictures from the bundled resources.
#include "app/shell/menuicons.h"

#include <QFile>
#include <QHash>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this helper sits at file level. It
// registers the bundle compiled from the "icons" resource file.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace bralvo::app {

namespace {

struct ItemPicture {
    const char *item;
    const char *picture;
};

// Exact item names with their bundle pictures; any other name gets a null icon from MenuItemIcon.
constexpr ItemPicture kPictures[] = {
        {"menuSpravaUzivatelov", "system-users"},
        {"menuSwitchUser", "system-log-out"},
        {"menuDBmanager", "drive-harddisk"},
        {"menuNastavenia", "preferences-system"},
        {"menuZistitAktualizaciu", "software-update-available"},
        {"menuJazyk", "preferences-desktop-locale"},
        {"menuKoniec", "system-shutdown"},
        {"menuSpravaFaktur", "x-office-document"},
        {"menuSpravaOdberatelov", "x-office-address-book"},
        {"menuSpravaPoloziek", "package-x-generic"},
        {"menuSpravaUctov", "x-office-spreadsheet"},
        {"menuSpravaPoznamok", "text-x-generic"},
        {"menuPrezrietTabulky", "x-office-calendar"},
        {"menuPrezrietGrafy", "x-office-presentation"},
        {"menuZalohovatDatabazu", "document-save"},
        {"menuZalohovatDatabazuDoSuboru", "document-save-as"},
        {"menuObnovitDatabazu", "document-open"},
        {"menuNapoveda", "help-browser"},
        {"menuHomePage", "internet-web-browser"},
        {"menuAbout", "dialog-information"},
};

QIcon resourceIcon(const char *picture)
{
    return IconPicture(QLatin1String(picture));
}

} // namespace

// A linear search by exact, case-sensitive name over the table.
QIcon MenuItemIcon(const QString &itemName)
{
    for (const ItemPicture &entry : kPictures) {
        if (itemName == QLatin1String(entry.item))
            return resourceIcon(entry.picture);
    }
    return QIcon();
}

QIcon IconPicture(const QString &picture)
{
    // The static initialiser registers the resources exactly once, before the first lookup, and
    // C++ makes that one-time run thread-safe.
    static const bool loaded = (initIconResources(), true);
    (void)loaded;
    const QString path = QStringLiteral(":/icons/") + picture + QStringLiteral(".png");
    // The existence check lets a missing picture come back as a null icon, which callers test with
    // isNull.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon ProgramIcon()
{
    // The same bundle picture as the invoice manager's menu item.
    return resourceIcon("x-office-document");
}

} // namespace bralvo::app
