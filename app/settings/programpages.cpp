// The settings window's pages about the program: "História zmien" (the
// change history and the update check), "Hlásenie chýb" (a problem report
// mailed to the maker), "Licencia" (the licence and the help file) and
// "O programe" (name, version and the maker's addresses).
#include "app/settings/tfnastavenia.h"

#include "app/settings/settingspages.h"
#include "platform/formatstring.h"
#include "platform/regionalsettings.h"
#include "platform/textcodec.h"
#include "services/globals.h"
#include "services/messages.h"
#include "services/processes.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/updatecheck.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace bralvo::app {

using namespace settingspages;

namespace {

// The first file that exists, or empty.
QString firstExisting(const QStringList &files)
{
    // The list order is the priority: callers put the language-tagged file name before the plain
    // one, so a translation's file wins whenever both exist.
    for (const QString &file : files)
        if (QFileInfo::exists(file))
            return file;
    return QString();
}

// Reads the whole file at once and decodes it with platform::decodeText; a file that cannot be
// opened gives an empty string.
QString readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return platform::decodeText(file.readAll());
}

} // namespace

QWidget *TfNastavenia::buildChangelogPage()
{
    // The page is created without a parent; QTabWidget::addTab in the constructor takes it over as
    // a tab.
    auto *page = named(new QWidget, "tsHistoriaZmien");
    mChangelog = named(new QPlainTextEdit(page), "mChangelog");
    mChangelog->setReadOnly(true);
    bitCheckUpdate1 = named(new QPushButton(page), "bitCheckUpdate1", QString::fromUtf8("Zistiť aktualizáciu"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(mChangelog);
    layout->addWidget(bitCheckUpdate1, 0, Qt::AlignRight);
    connect(bitCheckUpdate1, &QPushButton::clicked, this, guarded(&TfNastavenia::bitCheckUpdate1Click));
    return page;
}

QWidget *TfNastavenia::buildReportPage()
{
    auto *page = named(new QWidget, "tsHlasenieChyb");
    eName = named(new QLineEdit(page), "eName");
    eEMail = named(new QLineEdit(page), "eEMail");
    mMessage = named(new QPlainTextEdit(page), "mMessage");
    bitSend = named(new QPushButton(page), "bitSend", QString::fromUtf8("Poslať"));
    // lblKontakt is one of the link labels: buildLinks gives it a pointer cursor and the window's
    // event filter, and showProgramTexts sets its tooltip to the contact page address.
    lblKontakt = label(page, "lblKontakt", "Kontaktný formulár na stránke");
    auto *form = new QFormLayout(page);
    form->addRow(label(page, "lblMenoPrezyvka", "Vaše meno / prezývka:"), eName);
    form->addRow(label(page, "lblVasEMail", "Váš e-mail:"), eEMail);
    // QFormLayout::addRow with a lone widget spans both columns, so the message box takes the full
    // width below the name and e-mail rows.
    form->addRow(mMessage);
    auto *row = new QHBoxLayout;
    row->addWidget(lblKontakt);
    row->addStretch();
    row->addWidget(bitSend);
    // The row layout has no parent of its own; addRow takes ownership of it.
    form->addRow(row);
    connect(bitSend, &QPushButton::clicked, this, guarded(&TfNastavenia::bitSendClick));
    return page;
}

QWidget *TfNastavenia::buildLicensePage()
{
    auto *page = named(new QWidget, "tsLicencia");
    reLicense = named(new QTextEdit(page), "reLicense");
    reLicense->setReadOnly(true);
    bitHelp = named(new QPushButton(page), "bitHelp", QString::fromUtf8("Nápoveda..."));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(reLicense);
    layout->addWidget(bitHelp, 0, Qt::AlignRight);
    connect(bitHelp, &QPushButton::clicked, this, guarded(&TfNastavenia::bitHelpClick));
    return page;
}

QWidget *TfNastavenia::buildAboutPage()
{
    auto *page = named(new QWidget, "tsOPrograme");
    lblNazProg = named(new QLabel(page), "lblNazProg");
    lblEmail = named(new QLabel(page), "lblEmail");
    lblWeb = named(new QLabel(page), "lblWeb");
    bitHomePage = named(new QPushButton(page), "bitHomePage");
    bitCheckUpdate2 = named(new QPushButton(page), "bitCheckUpdate2", QString::fromUtf8("Zistiť aktualizáciu"));
    auto *layout = new QVBoxLayout(page);
    // The list order is the top-to-bottom order on the page; the stretch after it keeps the
    // controls at the top.
    for (QWidget *widget : std::initializer_list<QWidget *>{lblNazProg, lblEmail, lblWeb, bitHomePage, bitCheckUpdate2})
        layout->addWidget(widget);
    layout->addStretch();
    connect(bitHomePage, &QPushButton::clicked, this, guarded(&TfNastavenia::bitHomePageClick));
    // The about page's button reuses bitCheckUpdate1Click, so both update buttons check in the
    // same way.
    connect(bitCheckUpdate2, &QPushButton::clicked, this, guarded(&TfNastavenia::bitCheckUpdate1Click));
    return page;
}

// --- showing

void TfNastavenia::loadTextFiles()
{
    // For a language tag "en" the licence file tried first is prefix + "-en-license.rtf", then
    // prefix + "-license.rtf"; the changelog follows the same pattern.
    const QString prefix = services::ProgramDir + services::ProductFilePrefix;
    const QString tagged = prefix + QLatin1Char('-') + services::CurrentLanguageTag();
    // Built once and shared by both pages: a '\r', then UI text 3 filled with the program title
    // and the maker's web address, appended to UI text 0 or 1 when a file is absent.
    const QString missing = QLatin1Char('\r') +
                            platform::Format(services::MessageText(3), {services::ProgramTitle, MakerWebAddress()},
                                             platform::regionalSettings());
    const QString license = firstExisting({tagged + "-license.rtf", prefix + "-license.rtf"});
    if (license.isEmpty())
        reLicense->setPlainText(services::MessageText(0) + missing);
    else
        reLicense->setPlainText(readWholeFile(license));
    const QString changelog = firstExisting({tagged + "-changelog.txt", prefix + "-changelog.txt"});
    mChangelog->setPlainText(changelog.isEmpty() ? services::MessageText(1) + missing : readWholeFile(changelog));
}

// The program's name and version, the maker's addresses and the links to them.
void TfNastavenia::showProgramTexts()
{
    // The button caption is UI text 4 with the program title filled in.
    bitHomePage->setText(platform::Format(services::MessageText(4), {services::ProgramTitle},
                                          platform::regionalSettings()));
    const QString contact = services::ContactEmailAddress();
    lblEmail->setText(contact);
    // The tooltip holds a mailto link whose subject is "Program " plus the title, with an empty
    // body.
    lblEmail->setToolTip(QStringLiteral("mailto:") + contact + QStringLiteral("?subject=Program ") +
                         services::ProgramTitle + QStringLiteral("&body="));
    lblWeb->setText(MakerWebAddress());
    lblWeb->setToolTip(MakerWebAddress());
    // Shows the title followed by " [v ", the version of the running executable and "]".
    lblNazProg->setText(services::ProgramTitle + QStringLiteral(" [v ") +
                        services::FileVersionString(QCoreApplication::applicationFilePath(), true) +
                        QLatin1Char(']'));
    // Without a program web address the link goes to "kontakt.php" on the maker's site
    // (MakerWebAddress ends in "/"); otherwise to the program's own site, with "%20" as the
    // encoded space in the query's title.
    lblKontakt->setToolTip(services::ProgramWebAddress.isEmpty()
                               ? MakerWebAddress() + QStringLiteral("kontakt.php")
                               : services::ProgramWebAddress + QStringLiteral("index.php?p=contact&title=Program%20") +
                                     services::ProgramTitle);
}

// --- buttons

void TfNastavenia::bitHelpClick()
{
    const QString prefix = services::ProgramDir + services::ProductFilePrefix;
    const QString help = firstExisting({prefix + QLatin1Char('-') + services::CurrentLanguageTag() + "-help.chm",
                                        prefix + "-help.chm"});
    // Returns after opening, so the warning below appears only when neither .chm file exists.
    if (!help.isEmpty()) {
        services::OpenForUser(help);
        return;
    }
    // The warning is built like the missing-file text in loadTextFiles: UI text 2, a '\r', then UI
    // text 3 with title and web address.
    services::MessageBoxWithCaption(
        services::MessageText(2) + QLatin1Char('\r') +
            platform::Format(services::MessageText(3), {services::ProgramTitle, MakerWebAddress()},
                             platform::regionalSettings()),
        services::ProgramTitle, services::kMbWarning);
}

void TfNastavenia::bitHomePageClick()
{
    // Without a program web address this opens "site/" + ProductShortCode + "/popis.php" under the
    // maker's web address.
    services::OpenForUser(services::ProgramWebAddress.isEmpty()
                                  ? MakerWebAddress() + QStringLiteral("site/") + services::ProductShortCode +
                                        QStringLiteral("/popis.php")
                                  : services::ProgramWebAddress);
}

void TfNastavenia::bitCheckUpdate1Click()
{
    services::CheckForUpdate(true, QCoreApplication::applicationFilePath(), services::ExeFileName, this,
                             services::ProgramTitle, services::ProductDownloadName);
}

void TfNastavenia::bitSendClick()
{
    // Checked before the empty-message test, so an offline user gets UI text 11 even with nothing
    // typed.
    if (!services::IsInternetConnected()) {
        services::ErrorBoxWithCaption(services::MessageText(11), services::ProgramTitle);
        return;
    }
    // An empty message returns without any message box; name and e-mail may be empty, and a
    // message of only blanks is not empty and is sent.
    if (mMessage->toPlainText().isEmpty())
        return;
    const ProblemReport report{eName->text(), eEMail->text(), mMessage->toPlainText()};
    // Line breaks in the name or e-mail are refused with UI text 641 before any network use.
    if (!ReportFieldsAreSingleLines(report)) {
        services::ErrorBoxWithCaption(services::MessageText(641), services::ProgramTitle);
        return;
    }
    // SendProblemReport blocks until the delivery ends, so the wait cursor covers the whole
    // exchange and is restored before any box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString serverReply;
    const bool sent = SendProblemReport(report, services::ProgramTitle, m_reportAccount, &serverReply);
    QApplication::restoreOverrideCursor();
    if (!sent) {
        // A server that answered refused the report: its reply says why,
        // which a retry or the connection will not change.
        QString text = services::MessageText(7);
        // An empty reply means the server never answered, and only UI text 7 is shown; otherwise
        // UI text 640 with the reply follows after a blank line.
        if (!serverReply.isEmpty())
            text += QStringLiteral("\n\n") + services::FillPlaceholders(services::MessageText(640), {serverReply});
        services::ErrorBoxWithCaption(text, services::ProgramTitle);
        return;
    }
    // The fields are cleared only after a success, so a failed report can be sent again without
    // retyping.
    mMessage->clear();
    eEMail->clear();
    eName->clear();
    services::MessageBoxWithCaption(services::MessageText(8), services::ProgramTitle, services::kMbInformation);
}

} // namespace bralvo::app
