// The settings window: its pages put together, loading and saving every
// page in one pass, showing a page, the help topic and the links.
#include "app/settings/tfnastavenia.h"

#include "app/fields/numberfields.h"
#include "app/settings/currencypage.h"
#include "app/settings/languagepage.h"
#include "app/settings/settingspages.h"
#include "app/shell/guardedcall.h"
#include "platform/durablefile.h"
#include "platform/inifile.h"
#include "platform/widgets/keypreview.h"
#include "services/databaselist.h"
#include "services/languagefiles.h"
#include "services/messages.h"
#include "services/programhost.h"
#include "services/settings.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bralvo::app {

using namespace settingspages;

// The report account starts as the one read from problemreport.ini beside the program;
// setReportAccount can replace it.
TfNastavenia::TfNastavenia(QWidget *mainWindow)
    : QDialog(mainWindow), m_mainWindow(mainWindow), m_reportAccount(MakerReportAccount())
{
    setObjectName(QStringLiteral("fSettings"));
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - Corvane"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    PgCtrlCorvane = named(new QTabWidget(this), "PgCtrlCorvane");
    auto *settingsPage = named(new QWidget, "tsNastavenia");
    // The "Nastavenia" tab holds a tab widget of its own with one save button under all of its
    // sub-pages.
    PgCtrlSettings = named(new QTabWidget(settingsPage), "PgCtrlSettings");
    bitSave = named(new QPushButton(settingsPage), "bitSave", QString::fromUtf8("Uložiť zmeny"));
    auto *settingsLayout = new QVBoxLayout(settingsPage);
    settingsLayout->addWidget(PgCtrlSettings);
    settingsLayout->addWidget(bitSave, 0, Qt::AlignRight);
    PgCtrlCorvane->addTab(settingsPage, QStringLiteral("Nastavenia"));
    // The order of these addTab calls fixes the indices that helpTopic's subPages list relies on,
    // and PreparePage selects "Jazyk" as the last sub-page, so it must stay last.
    PgCtrlSettings->addTab(buildGeneralPage(), QString::fromUtf8("Hlavné"));
    PgCtrlSettings->addTab(buildBackupPage(), QString::fromUtf8("Zálohy"));
    PgCtrlSettings->addTab(buildBillPage(), QString::fromUtf8("Faktúra"));
    PgCtrlSettings->addTab(m_currencyPage = new CurrencyPage, QStringLiteral("Mena"));
    PgCtrlSettings->addTab(buildPrintPage(), QString::fromUtf8("Tlač"));
    auto *languageTab = named(new QWidget, "tsJazyk");
    m_languagePage = new LanguagePage(mainWindow, languageTab);
    (new QVBoxLayout(languageTab))->addWidget(m_languagePage);
    m_languagePage->show();
    PgCtrlSettings->addTab(languageTab, QStringLiteral("Jazyk"));
    // The top-level order matches PreparePage's pages list ("help" selects the licence tab) and
    // helpTopic's case numbers 2 and 3.
    PgCtrlCorvane->addTab(buildChangelogPage(), QString::fromUtf8("História zmien"));
    PgCtrlCorvane->addTab(buildReportPage(), QString::fromUtf8("Hlásenie chýb"));
    PgCtrlCorvane->addTab(buildLicensePage(), QStringLiteral("Licencia"));
    PgCtrlCorvane->addTab(buildAboutPage(), QStringLiteral("O programe"));

    Label1 = label(this, "Label1", "Optimalizované pre rozlíšenie: 1024*768");
    lblTamrexCorvaneVersion = label(this, "lblTamrexCorvaneVersion", "Tamrex Corvane [v 2.00]");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PgCtrlCorvane);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1);
    bottom->addStretch();
    bottom->addWidget(lblTamrexCorvaneVersion);
    layout->addLayout(bottom);
    // Hidden: writes the translators' template of every window.
    auto *Button1 = named(new QPushButton(this), "Button1", QString::fromUtf8("uložiť (neviditeľné)"));
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, [this] {
        RunGuarded([this] { services::WriteLanguageTemplate(services::LanguageTemplatePath(), m_mainWindow); });
    });
    // The size is locked at 640×520 together with the fixed-size hint; PreparePage centres the
    // window with these width() and height() values.
    resize(640, 520);
    setFixedSize(size());
    // Runs after every page is built, since it reads the currency page's links and the labels of
    // the about and report pages.
    buildLinks();

    connect(bitSave, &QPushButton::clicked, this, guarded(&TfNastavenia::bitSaveClick));
    auto *keys = new platform::KeyPreview(this);
    // F1 with an empty topic (the changelog and about pages) opens no help.
    keys->setHelpHandler([this] {
        if (const QString topic = helpTopic(); !topic.isEmpty())
            services::ShowHelpTopic(topic);
    });
}

std::function<void()> TfNastavenia::guarded(void (TfNastavenia::*handler)())
{
    // The outer lambda is what connect keeps; each click runs the member handler inside
    // RunGuarded, which shows errors instead of letting them leave the event loop.
    return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
}

// --- links

void TfNastavenia::buildLinks()
{
    // Links open their hint on a mouse press; hovering changes the style.
    const QList<QLabel *> isoLinks = m_currencyPage->links();
    // Every label in this list opens its link on a mouse press through eventFilter.
    const QList<QLabel *> links = isoLinks + QList<QLabel *>{lblEmail, lblWeb, lblKontakt};
    for (QLabel *link : links) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    const QString iso = QStringLiteral("https://www.iso.org/iso-4217-currency-codes.html");
    for (QLabel *link : isoLinks)
        link->setToolTip(iso);
    QFont underlined = lblKontakt->font();
    underlined.setUnderline(true);
    for (QLabel *link : isoLinks + QList<QLabel *>{lblKontakt})
        link->setFont(underlined);
    QFont bold = lblEmail->font();
    bold.setBold(true);
    bold.setUnderline(true);
    lblEmail->setFont(bold);
    lblWeb->setFont(bold);
}

bool TfNastavenia::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed only on link labels, so other watched objects go on to
    // QDialog::eventFilter.
    auto *link = qobject_cast<QLabel *>(watched);
    if (link && event->type() == QEvent::MouseButtonPress) {
        services::OpenControlLink(*link);
        // Returning true consumes the press, so the label does nothing else with it.
        return true;
    }
    if (link && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont font = link->font();
        const bool enter = event->type() == QEvent::Enter;
        // Hovering removes the underline and leaving puts it back; false lets the label still see
        // Enter and Leave.
        font.setUnderline(!enter);
        link->setFont(font);
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

// --- loading

void TfNastavenia::NacitajNastavenia()
{
    // One read-only settings file is handed to each page in page order; the language page is not
    // loaded here but refreshed in PreparePage.
    const platform::IniFile ini(services::SettingsFilePath());
    loadGeneralPage(ini);
    loadBackupPage(ini);
    loadBillPage(ini);
    m_currencyPage->load(ini);
    loadPrintPage(ini);
}

// --- showing

void TfNastavenia::PreparePage(const QString &pageName)
{
    m_languagePage->Refresh();
    loadTextFiles();
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - Corvane"));
    showProgramTexts();
    if (m_mainWindow) {
        // Example: a main window at left 100 and 1024 wide with this 640-wide dialog gives left
        // 100 + (1024 − 640) / 2 = 292; qMax keeps the position from going negative.
        const QRect frame = m_mainWindow->geometry();
        move(qMax(0, frame.left() + (frame.width() - width()) / 2),
             qMax(0, frame.top() + (frame.height() - height()) / 2));
    }
    static const QStringList pages = {"settings", "changelog", "bug report", "help", "about"};
    const QString name = pageName.toLower();
    // An unknown name, including "settingslng", gives index -1, which qMax turns into 0, the
    // settings tab; only "settingslng" then selects the last sub-page, and every other name the
    // first.
    PgCtrlCorvane->setCurrentIndex(qMax(0, int(pages.indexOf(name))));
    PgCtrlSettings->setCurrentIndex(name == QLatin1String("settingslng") ? PgCtrlSettings->count() - 1 : 0);
}

void TfNastavenia::ShowPage(const QString &pageName)
{
    PreparePage(pageName);
    exec();
}

void TfNastavenia::showEvent(QShowEvent *event)
{
    // opens is true once per opening, so clearing the flag here lets a database copy be offered
    // again in each new opening.
    if (m_opening.opens(*event))
        m_databaseCopyDone = false;
    QDialog::showEvent(event);
}

QString TfNastavenia::helpTopic() const
{
    static const QStringList subPages = {"nastavenia_hlavne", "nastavenia_zalohy", "nastavenia_faktura",
                                         "nastavenia_mena",   "nastavenia_tlac",   "nastavenia_jazyk"};
    switch (PgCtrlCorvane->currentIndex()) {
    case 0:
        // QStringList::value gives an empty topic for an index outside the six sub-pages, such as
        // -1.
        return subPages.value(PgCtrlSettings->currentIndex());
    case 2:
        return QStringLiteral("nastavenia_hlasenie_chyb");
    case 3:
        return QStringLiteral("nastavenia_licencia");
    default:
        return QString();
    }
}

// --- saving

// Letters in a number field used to be dropped or read as 0, and an
// interval of 0 started a backup every second.
bool TfNastavenia::numberFieldsValid()
{
    // The checks run in order and stop at the first failure; the due days in eSplatnost must lie
    // in 0 to 9999.
    return backupNumbersValid() && NumberFieldInRange(*eSplatnost, QString(), 0, 9999)
        && m_currencyPage->rateValid();
}

// Every page's keys in one pass, in the order of the pages.
bool TfNastavenia::writeSettings(QString &languageTag)
{
    platform::IniFile ini(services::SettingsFilePath());
    ini.writeString("Inst", "location", services::EnsureFolderSlash(services::ProgramDir));
    saveGeneralPage(ini);
    saveBackupPage(ini);
    saveBillPage(ini);
    m_currencyPage->save(ini);
    savePrintPage(ini);
    // The language tag is read from the same file after the pages wrote their keys, as no page
    // here writes it.
    languageTag = ini.readString("Language", "tag", QString());
    // The settings file's folder is created before saving; the result is that of ini.save() alone.
    platform::makeFoldersDurably(QFileInfo(ini.path()).absolutePath());
    return ini.save();
}

void TfNastavenia::bitSaveClick()
{
    // Each check shows its own message or question, and any false return leaves before anything is
    // written.
    if (!numberFieldsValid() || !printedTextsFit() || !confirmWeakBackups())
        return;
    const QString stored = services::ReadSetting(kGeneral, "Directory", QString());
    // The old folder comes from the stored setting before it is overwritten; an empty value means
    // the default database folder.
    const QString oldFolder = services::EnsureFolderSlash(stored.isEmpty() ? defaultDatabaseFolder() : stored);
    const bool intervalBefore = services::ReadSettingBool(kBackups, "BackupInInterval", true);
    // The field is normalised before writing: empty becomes the default folder, anything else gets
    // a trailing slash.
    eDatabase->setText(eDatabase->text().isEmpty() ? defaultDatabaseFolder()
                                                   : services::EnsureFolderSlash(eDatabase->text()));
    QString languageTag;
    if (!writeSettings(languageTag)) {
        // Nothing else may follow settings that were not written: the
        // database list would point where the settings do not.
        services::ShowErrorBox(services::MessageText(300));
        return;
    }
    const QString newFolder = eDatabase->text();
    // The copy is offered only when SameFolder sees different folders and no copy was done during
    // this opening.
    if (!services::SameFolder(oldFolder, newFolder) && !m_databaseCopyDone)
        offerDatabaseCopy(oldFolder, newFolder);
    // An empty language tag leads to question 260; a yes loads a language file.
    if (languageTag.isEmpty() &&
        services::ShowMessageBox(services::MessageText(260), services::kMbQuestionYesNo) == platform::kIdYes)
        m_languagePage->bitLoadLngClick(false);
    // The database list is repointed before the database is closed and reopened in the new folder.
    repointDatabaseList(oldFolder);
    services::programHost().closeDatabase();
    services::programHost().openDatabase();
    // Compared as plain strings here, not with SameFolder, so any textual difference in the folder
    // shows the login.
    if (oldFolder != newFolder)
        services::programHost().showLogin();
    adjustAutoBackup(intervalBefore);
    // accept closes the window and ends the exec call in ShowPage.
    accept();
}

} // namespace bralvo::app
