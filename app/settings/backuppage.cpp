// The settings window's "Zálohy" page: how many backups are kept, the
// interval and closing backups, and the folders backups go to; saving
// asks before a setting that keeps less than an hour of backups and then
// starts, retimes or stops the automatic backup.
#include "app/settings/tfnastavenia.h"

#include "app/fields/numberfields.h"
#include "app/settings/backupfolderlist.h"
#include "app/settings/settingspages.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/messageboxseam.h"
#include "services/backup.h"
#include "services/databaselist.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

namespace bralvo::app {

using namespace settingspages;

QWidget *TfNastavenia::buildBackupPage()
{
    // Builds the page's widgets and their form layout. Each button and the list click are routed
    // through guarded to their handlers.
    auto *page = named(new QWidget, "tsZalohy");
    eNumberBackups = named(new QLineEdit(page), "eNumberBackups");
    eBackupInterval = named(new QLineEdit(page), "eBackupInterval");
    chbBackupInInterval = named(new QCheckBox(page), "chbBackupInInterval",
                                QString::fromUtf8("Zálohovať v pravidelnom intervale"));
    chbBackupBeforeClose = named(new QCheckBox(page), "chbBackupBeforeClose",
                                 QString::fromUtf8("Zálohovať pred zatvorením programu"));
    AcceptOnlyNumbers(*eNumberBackups, true);
    AcceptOnlyNumbers(*eBackupInterval);
    eBackupDir = named(new QLineEdit(page), "eBackupDir");
    BitBtn1 = named(new QPushButton(page), "BitBtn1", QStringLiteral("..."));
    bitAddDir = named(new QPushButton(page), "bitAddDir", QString::fromUtf8("Pridať"));
    bitDeleteDir = named(new QPushButton(page), "bitDeleteDir", QString::fromUtf8("Odobrať"));
    lbBackupDirs = named(new QListWidget(page), "lbBackupDirs");

    auto *form = new QFormLayout(page);
    form->addRow(label(page, "lblNumberBackups", "Počet uchovávaných záloh:"), eNumberBackups);
    form->addRow(label(page, "lblBackupInterval", "Interval zálohovania (minúty):"), eBackupInterval);
    form->addRow(chbBackupInInterval);
    form->addRow(chbBackupBeforeClose);
    auto *dirRow = new QHBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{eBackupDir, BitBtn1, bitAddDir, bitDeleteDir})
        dirRow->addWidget(widget);
    form->addRow(label(page, "lblBackupDirs", "Adresáre pre zálohy:"), dirRow);
    form->addRow(lbBackupDirs);

    connect(bitAddDir, &QPushButton::clicked, this, guarded(&TfNastavenia::bitAddDirClick));
    connect(bitDeleteDir, &QPushButton::clicked, this, guarded(&TfNastavenia::bitDeleteDirClick));
    connect(BitBtn1, &QPushButton::clicked, this, guarded(&TfNastavenia::BitBtn1Click));
    connect(lbBackupDirs, &QListWidget::itemClicked, this, guarded(&TfNastavenia::lbBackupDirsClick));
    return page;
}

void TfNastavenia::loadBackupPage(const platform::IniFile &settings)
{
    // The typed-folder field is cleared, so text typed before the load does not stay.
    eBackupDir->clear();
    // Missing keys give the defaults: 10 backups kept, a 60-minute interval, and both backup check
    // boxes on.
    eNumberBackups->setText(settings.readString(kBackups, "NumberBackups", "10"));
    chbBackupInInterval->setChecked(settings.readBool(kBackups, "BackupInInterval", true));
    eBackupInterval->setText(settings.readString(kBackups, "BackupInterval", "60"));
    chbBackupBeforeClose->setChecked(settings.readBool(kBackups, "BackupBeforeClose", true));
    lbBackupDirs->clear();
    // The folders arrive sorted and with trailing slashes, which is the form that bitAddDirClick's
    // duplicate test expects.
    lbBackupDirs->addItems(StoredBackupFolders(settings));
}

void TfNastavenia::saveBackupPage(platform::IniFile &settings) const
{
    settings.writeString(kBackups, "NumberBackups", eNumberBackups->text());
    settings.writeBool(kBackups, "BackupInInterval", chbBackupInInterval->isChecked());
    settings.writeString(kBackups, "BackupInterval", eBackupInterval->text());
    settings.writeBool(kBackups, "BackupBeforeClose", chbBackupBeforeClose->isChecked());
    QStringList folders;
    // The folders are saved in the order the list shows them. StoreBackupFolders numbers them from
    // 0 and stops at kMaxBackupDirs.
    for (int i = 0; i < lbBackupDirs->count(); ++i)
        folders << lbBackupDirs->item(i)->text();
    StoreBackupFolders(settings, folders);
}

// --- saving

bool TfNastavenia::backupNumbersValid()
{
    // The count may be 0 to 999 and the interval 1 to 99999 minutes. Because of the &&, the
    // interval is checked only after the count passes.
    return NumberFieldInRange(*eNumberBackups, QString(), 0, 999)
        && NumberFieldInRange(*eBackupInterval, QString(), 1, 99999);
}

bool TfNastavenia::confirmWeakBackups()
{
    // With interval backups off, nothing is asked.
    if (!chbBackupInInterval->isChecked())
        return true;
    // An interval of 0 (or one that reads as no number) is the weakest
    // setting of all: ask instead of failing on the division.
    double perHour = 0;
    try {
        const double interval = services::ParseNumber(eBackupInterval->text());
        // Backups made per hour come from the interval: 15 minutes gives 4 per hour, and 120
        // minutes gives 0.5.
        perHour = interval > 0 ? 60.0 / interval : INFINITY;
    } catch (const Error &) {
        perHour = INFINITY;
    }
    double kept = 0;
    try {
        kept = services::ParseNumber(eNumberBackups->text());
    } catch (const Error &) {
        // An unreadable count is treated as 0 kept. With a positive per-hour rate this always
        // leads to the question.
        kept = 0;
    }
    // The user is asked only when fewer backups are kept than one hour produces. With a 15-minute
    // interval, keeping 3 asks and keeping 4 passes. With 120 minutes, keeping 1 passes but
    // keeping 0 asks.
    if (kept >= perHour)
        return true;
    const QString text = services::MessageText(238) + QLatin1Char(' ') + services::MessageText(239);
    return services::ShowMessageBox(text, services::kMbQuestionYesNo) == platform::kIdYes;
}

void TfNastavenia::adjustAutoBackup(bool intervalBefore)
{
    // Compares the interval setting before the save, passed in by the caller, with the check box
    // now.
    const bool intervalNow = chbBackupInInterval->isChecked();
    // Turning interval backups on starts the automatic backup. This branch does not look at
    // AutoBackup first.
    if (!intervalBefore && intervalNow) {
        services::StartAutoBackup();
    } else if (intervalBefore && services::AutoBackup) {
        if (intervalNow) {
            int minutes = 60;
            try {
                // An unreadable interval keeps the fallback of 60 minutes. For example, 45 minutes
                // becomes 45 * 60 = 2700 seconds.
                minutes = services::ParseNumberCeil(eBackupInterval->text());
            } catch (const Error &) {
            }
            services::AutoBackup->SetIntervalSeconds(quint32(minutes) * 60u);
        } else {
            // Turning the setting off destroys the running AutoBackup.
            services::AutoBackup.reset();
        }
    }
}

// --- backup folders

void TfNastavenia::bitAddDirClick()
{
    // The folder list is rebuilt from the widget, because the widget holds the only copy of
    // unsaved edits.
    QStringList folders;
    for (int i = 0; i < lbBackupDirs->count(); ++i)
        folders << lbBackupDirs->item(i)->text();
    // Duplicates are skipped and the list is re-sorted. The typed field is cleared and focused
    // again either way.
    AddBackupFolder(folders, eBackupDir->text(), services::DataRoot);
    lbBackupDirs->clear();
    lbBackupDirs->addItems(folders);
    eBackupDir->clear();
    eBackupDir->setFocus();
}

void TfNastavenia::bitDeleteDirClick()
{
    const int row = lbBackupDirs->currentRow();
    // A row below 0 means there is no current item, so currentItem() is not null when the second
    // test runs.
    if (row < 0 || !lbBackupDirs->currentItem()->isSelected())
        return;
    const QString text = services::MessageText(312) + QStringLiteral("\r\r\"") +
                         lbBackupDirs->currentItem()->text() + QLatin1Char('"');
    if (services::ShowMessageBox(text, services::kMbQuestionYesNo) != platform::kIdYes)
        return;
    // takeItem hands the item back and the list no longer owns it, hence the delete.
    delete lbBackupDirs->takeItem(row);
    // The selection stays on the same row, or moves to the new last row when the removed row was
    // the last one. Removing row 2 of 3 selects row 1.
    if (lbBackupDirs->count() > 0)
        lbBackupDirs->setCurrentRow(qMin(row, lbBackupDirs->count() - 1));
}

void TfNastavenia::BitBtn1Click()
{
    // The folder dialog opens at the typed folder, or at the data root's Backups folder when the
    // field is empty.
    const QString start = eBackupDir->text().isEmpty() ? services::DataRoot + QStringLiteral("Backups/")
                                                       : eBackupDir->text();
    const std::optional<QString> chosen =
        platform::messageBoxSeam().existingFolder(services::MessageText(227), start);
    // A cancelled dialog leaves the field unchanged.
    if (chosen)
        eBackupDir->setText(services::EnsureFolderSlash(*chosen));
}

void TfNastavenia::lbBackupDirsClick()
{
    // A clicked entry is copied into the field, where it can be edited and added again.
    if (const QListWidgetItem *item = lbBackupDirs->currentItem())
        eBackupDir->setText(item->text());
}

} // namespace bralvo::app
