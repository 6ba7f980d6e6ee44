// The settings window's "Hlavné" page: where the database lives (with the
// offer to copy it to a newly chosen folder and the database list pointed
// there), the daily update check, safe writing and the customers' order.
#include "app/settings/tfnastavenia.h"

#include "app/settings/settingspages.h"
#include "db/schema.h"
#include "platform/durablefile.h"
#include "platform/inifile.h"
#include "platform/messageboxseam.h"
#include "services/databaselist.h"
#include "services/leftovers.h"
#include "services/messages.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bralvo::app {

using namespace settingspages;

// Builds the page's widgets, gives each its object name through named(), lays them out in a form
// and wires the folder field and its button. The returned page has no parent yet, so the caller
// must give it one.
QWidget *TfNastavenia::buildGeneralPage()
{
    auto *page = named(new QWidget, "tsHlavne");
    eDatabase = named(new QLineEdit(page), "eDatabase");
    bitSaveDatabase = named(new QPushButton(page), "bitSaveDatabase", QStringLiteral("..."));
    chbCheckUpdates = named(new QCheckBox(page), "chbCheckUpdates",
                            QString::fromUtf8("Denne zisťovať aktualizácie programu"));
    chbSafeMode = named(new QCheckBox(page), "chbSafeMode",
                        QString::fromUtf8("Bezpečný zápis do databázy"));
    // The radio buttons of each box are auto-exclusive only among buttons with the same parent, so
    // the two group boxes give two separate choices: the order and its direction.
    auto *order = named(new QGroupBox(page), "gbSortOdb");
    order->setTitle(QString::fromUtf8("Zoradenie odberateľov"));
    rbSortOdbName = named(new QRadioButton(order), "rbSortOdbName", QString::fromUtf8("podľa názvu"));
    rbSortOdbAddOrder = named(new QRadioButton(order), "rbSortOdbAddOrder", QString::fromUtf8("podľa poradia pridania"));
    rbSortOdbMostUsed = named(new QRadioButton(order), "rbSortOdbMostUsed", QString::fromUtf8("podľa počtu faktúr"));
    auto *direction = named(new QGroupBox(page), "gbSortOdbSmer");
    direction->setTitle(QStringLiteral("Smer"));
    rbSortOdbInc = named(new QRadioButton(direction), "rbSortOdbInc", QStringLiteral("vzostupne"));
    rbSortOdbDesc = named(new QRadioButton(direction), "rbSortOdbDesc", QStringLiteral("zostupne"));
    auto *orderLayout = new QVBoxLayout(order);
    for (QRadioButton *button : {rbSortOdbName, rbSortOdbAddOrder, rbSortOdbMostUsed})
        orderLayout->addWidget(button);
    auto *directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(rbSortOdbInc);
    directionLayout->addWidget(rbSortOdbDesc);

    auto *form = new QFormLayout(page);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(eDatabase);
    folderRow->addWidget(bitSaveDatabase);
    form->addRow(label(page, "lblDatabase", "Umiestnenie databázy:"), folderRow);
    form->addRow(chbCheckUpdates);
    form->addRow(chbSafeMode);
    form->addRow(order);
    form->addRow(direction);

    // Every change of the folder text clears m_databaseCopyDone, including the setText in
    // bitSaveDatabaseClick. That setText runs before offerDatabaseCopy, so a copy counts as done
    // only for the folder the field shows at that moment.
    connect(eDatabase, &QLineEdit::textChanged, this, [this] { m_databaseCopyDone = false; });
    connect(bitSaveDatabase, &QPushButton::clicked, this, guarded(&TfNastavenia::bitSaveDatabaseClick));
    return page;
}

void TfNastavenia::loadGeneralPage(const platform::IniFile &settings)
{
    // Both checks default to on when the key is absent.
    chbCheckUpdates->setChecked(settings.readBool(kGeneral, "CheckUpdates", true));
    chbSafeMode->setChecked(settings.readBool(kGeneral, "SafeMode", true));
    const QString folder = settings.readString(kGeneral, "Directory", QString());
    // An empty or absent Directory shows defaultDatabaseFolder(), so the field is never empty
    // after loading. saveGeneralPage then writes that default folder back as Directory.
    eDatabase->setText(folder.isEmpty() ? defaultDatabaseFolder() : folder);
    // The three order flags are read independently. If more than one is true, checking a later one
    // unchecks the earlier ones in the same group, so the last true one wins.
    rbSortOdbName->setChecked(settings.readBool(kGeneral, "SortOdbName", true));
    rbSortOdbAddOrder->setChecked(settings.readBool(kGeneral, "SortOdbAddOrder", false));
    rbSortOdbMostUsed->setChecked(settings.readBool(kGeneral, "SortOdbMostUsed", false));
    // The direction is stored as a single flag, so exactly one of the two direction buttons ends
    // up checked.
    const bool increasing = settings.readBool(kGeneral, "SortOdbInc", true);
    rbSortOdbInc->setChecked(increasing);
    rbSortOdbDesc->setChecked(!increasing);
}

void TfNastavenia::saveGeneralPage(platform::IniFile &settings) const
{
    settings.writeBool(kGeneral, "CheckUpdates", chbCheckUpdates->isChecked());
    settings.writeBool(kGeneral, "SafeMode", chbSafeMode->isChecked());
    // The field text is written as it stands, with no slash added here.
    settings.writeString(kGeneral, "Directory", eDatabase->text());
    settings.writeBool(kGeneral, "SortOdbName", rbSortOdbName->isChecked());
    settings.writeBool(kGeneral, "SortOdbAddOrder", rbSortOdbAddOrder->isChecked());
    settings.writeBool(kGeneral, "SortOdbMostUsed", rbSortOdbMostUsed->isChecked());
    settings.writeBool(kGeneral, "SortOdbInc", rbSortOdbInc->isChecked());
}

// --- database folder

void TfNastavenia::bitSaveDatabaseClick()
{
    // The dialog starts from the folder stored in the settings, not from the field's text, which
    // may already have been edited.
    const QString stored = services::ReadSetting(kGeneral, "Directory", QString());
    const QString current = services::EnsureFolderSlash(stored.isEmpty() ? defaultDatabaseFolder() : stored);
    const std::optional<QString> chosen =
        platform::messageBoxSeam().existingFolder(services::MessageText(226), current);
    // A cancelled dialog leaves the field and the copy flag untouched.
    if (!chosen)
        return;
    const QString folder = services::EnsureFolderSlash(*chosen);
    eDatabase->setText(folder);
    // Both sides pass through EnsureFolderSlash before the comparison. Choosing the same folder
    // again still sets the text, which clears the copy flag, but offers no copy.
    if (folder != current)
        offerDatabaseCopy(current, folder);
}

void TfNastavenia::offerDatabaseCopy(const QString &from, const QString &to)
{
    // from and to end with the folder slash, so the file name is appended directly.
    const QString source = from + QLatin1String(db::DbFileName);
    const QString target = to + QLatin1String(db::DbFileName);
    // The offer is made only when the old folder holds a database and the new one does not. An
    // existing target is never overwritten, and in that case nothing is asked and the flag stays
    // false.
    if (!QFileInfo::exists(source) || QFileInfo::exists(target))
        return;
    // Any answer but Yes leaves the flag false.
    if (services::ShowMessageBox(services::MessageText(213), services::kMbQuestionYesNo) != platform::kIdYes)
        return;
    // A copy that did not happen must not count as done: the database would
    // then open empty in the new folder.
    if (!platform::makeFoldersDurably(to) || !services::CopyDatabaseFile(source, target)) {
        services::ShowErrorBox(services::MessageText(300));
        return;
    }
    m_databaseCopyDone = true;
}

// The databases listed in the old folder move with it: each keeps a copy
// of the settings in its home folder.
void TfNastavenia::repointDatabaseList(const QString &oldFolder)
{
    platform::makeFoldersDurably(services::DatabasesFolder());
    platform::IniFile list(services::DatabaseListFile());
    const QString section = QStringLiteral("Databases");
    // Each key of the list is a database name and its value is that database's folder. Only
    // entries whose folder matches oldFolder under SameFolder are changed; the others keep theirs.
    for (const QString &name : list.keys(section)) {
        if (!services::SameFolder(list.readString(section, name, QString()), oldFolder))
            continue;
        const QString home = services::HomeFolder(name);
        platform::makeFoldersDurably(home);
        // One rename replaces the copy: it is never missing, not even for a moment.
        platform::copyFileDurably(services::SettingsFilePath(), home + QStringLiteral("settings.txs"));
        // The new folder is the field's text as currently shown.
        list.writeString(section, name, eDatabase->text());
    }
    // The list is saved even when no entry matched.
    list.save();
}

} // namespace bralvo::app
