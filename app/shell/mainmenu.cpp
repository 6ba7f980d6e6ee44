// The menu definition of the main window.
#include "app/shell/mainmenu.h"

#include "app/shell/menuicons.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace bralvo::app {

namespace {

// One row per menu entry; an item without a name is a separator named
// by its caption.
struct MenuEntry {
    // The action's objectName, or null to mark a separator.
    const char *name;
    // UTF-8 caption text. For a separator this is its objectName ("N1".."N7") and is never shown.
    const char *caption;
    // Key sequence text, or "" for none. It must not be null, since BuildMainMenu reads its first
    // character.
    const char *shortcut;
};

// One menu of the bar: its objectName, its UTF-8 title and its entries in display order.
struct MenuDefinition {
    const char *name;
    const char *caption;
    QList<MenuEntry> entries;
};

// The row order is the order of menus in the bar and of items in each menu. A new list is built on
// every call.
QList<MenuDefinition> menuDefinitions()
{
    return {
        {"Subor1", "Súbor",
         {{"menuSpravaUzivatelov", "Správa užívateľov a firmy", ""},
          {"menuSwitchUser", "Prepnúť užívateľa", ""},
          {nullptr, "N7", ""},
          {"menuDBmanager", "Správa databáz...", "Ctrl+D"},
          {nullptr, "N4", ""},
          {"menuNastavenia", "Nastavenia...", ""},
          {"menuZistitAktualizaciu", "Zistiť aktualizáciu", ""},
          {nullptr, "N5", ""},
          {"menuJazyk", "Jazyk...", ""},
          {nullptr, "N1", ""},
          {"menuKoniec", "Ukončiť program", ""}}},
        {"Zobrazit1", "Zobraziť",
         {{"menuSpravaFaktur", "Správa faktúr", ""},
          {"menuSpravaOdberatelov", "Správa odberateľov", ""},
          {"menuSpravaPoloziek", "Správa položiek", ""},
          {"menuSpravaUctov", "Správa bankových účtov", ""},
          {"menuSpravaPoznamok", "Správa poznámok", ""},
          {nullptr, "N2", ""},
          {"menuPrezrietTabulky", "Prezrieť tabuľkové prehľady", ""},
          {"menuPrezrietGrafy", "Prezrieť grafové prehľady", ""}}},
        {"Editova1", "Nástroje",
         {{"menuZalohovatDatabazu", "Zálohovať databázu (automaticky)", ""},
          {nullptr, "N6", ""},
          {"menuZalohovatDatabazuDoSuboru", "Zálohovať databázu do súboru...", ""},
          {"menuObnovitDatabazu", "Obnoviť zálohu zo súboru...", ""}}},
        {"Pomocnik1", "Nápoveda",
         {{"menuNapoveda", "Nápoveda", ""},
          {"menuHomePage", "Navštívte stránku programu Bralvo", ""},
          {nullptr, "N3", ""},
          {"menuAbout", "O programe...", ""}}},
    };
}

} // namespace

// Menus and actions come from addMenu and addAction, so the bar owns the menus and each menu owns
// its actions. Items without a picture get a null icon from MenuItemIcon. The map is keyed by
// objectName, so a repeated name would replace the earlier action there.
QHash<QString, QAction *> BuildMainMenu(QMenuBar &bar)
{
    QHash<QString, QAction *> actions;
    for (const MenuDefinition &definition : menuDefinitions()) {
        QMenu *menu = bar.addMenu(QString::fromUtf8(definition.caption));
        menu->setObjectName(QLatin1String(definition.name));
        for (const MenuEntry &entry : definition.entries) {
            if (!entry.name) {
                menu->addSeparator()->setObjectName(QLatin1String(entry.caption));
                continue;
            }
            QAction *action = menu->addAction(QString::fromUtf8(entry.caption));
            action->setObjectName(QLatin1String(entry.name));
            action->setIcon(MenuItemIcon(action->objectName()));
            // Only the database manager item has a non-empty shortcut (Ctrl+D); every other entry
            // skips setShortcut.
            if (*entry.shortcut)
                action->setShortcut(QKeySequence(QLatin1String(entry.shortcut)));
            actions.insert(action->objectName(), action);
        }
    }
    return actions;
}

// The list is built once, on the first call, and returned by reference, so callers may keep the
// reference. Its twelve names are all keys of BuildMainMenu's map.
const QStringList &LockedMenuItems()
{
    static const QStringList items = {
        "menuSpravaUzivatelov", "menuSpravaOdberatelov", "menuSpravaFaktur",
        "menuSpravaUctov", "menuSpravaPoznamok", "menuSpravaPoloziek",
        "menuZalohovatDatabazu", "menuZalohovatDatabazuDoSuboru", "menuObnovitDatabazu",
        "menuPrezrietGrafy", "menuPrezrietTabulky", "menuSwitchUser",
    };
    return items;
}

// Built once like LockedMenuItems. It holds ten names, all of them in menuDefinitions.
// menuNastavenia and menuAbout appear here but not among the locked items.
const QStringList &ItemsNeedingWindows()
{
    static const QStringList items = {
        "menuSpravaUzivatelov", "menuSpravaFaktur", "menuSpravaOdberatelov",
        "menuSpravaPoloziek", "menuSpravaUctov", "menuSpravaPoznamok",
        "menuPrezrietTabulky", "menuPrezrietGrafy", "menuNastavenia",
        "menuAbout",
    };
    return items;
}

} // namespace bralvo::app
