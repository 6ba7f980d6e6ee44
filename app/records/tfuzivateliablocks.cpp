// The users and firm window's blocks of fields: the firm ("Firma /
// Osoba", locked for a user who may not change it), the user with the
// login and password ("Užívateľ", "Prístupové údaje"), and the user's
// settings (note, signature, main account and main note, each with its
// management window).
#include "app/records/tfuzivatelia.h"

#include "app/records/tfpoznamky.h"
#include "app/records/tfucty.h"
#include "app/shell/tfmain.h"
#include "db/currentuser.h"
#include "db/namelists.h"
#include "db/rights.h"
#include "platform/widgets/named.h"
#include "services/gridhelpers.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bralvo::app {

using platform::named;

// --- layout

void TfUzivatelia::buildCompany()
{
    gbFirma = named(new QGroupBox(QStringLiteral("Firma / Osoba (pre zmenu potrebujete oprávnenie)"), pnlMain),
                    "gbFirma");
    gbFirma->setGeometry(0, 0, 320, 386);
    // The row helper puts a label at x 10, 92 wide, and an edit at x 104, 200 wide, on one top,
    // both inside the given parent, so tops count from that parent's own edge.
    const auto row = [](QWidget *parent, QLabel *&label, const char *labelName, const char *caption,
                        QLineEdit *&edit, const char *editName, int top) {
        // fromUtf8 decodes the UTF-8 captions, so the accented ones such as "Názov *" or "IČO"
        // keep their diacritics.
        label = named(new QLabel(QString::fromUtf8(caption), parent), labelName);
        label->setGeometry(10, top, 92, 21);
        edit = named(new QLineEdit(parent), editName);
        edit->setGeometry(104, top, 200, 21);
        label->setBuddy(edit);
    };
    row(gbFirma, Label1, "Label1", "Názov *", eNazov, "eNazov", 20);
    // Registered names run longer than 70 characters; the bill prints them.
    eNazov->setMaxLength(200);
    chbPlatca = named(new QCheckBox(QStringLiteral("Platca DPH"), gbFirma), "chbPlatca");
    chbPlatca->setGeometry(104, 46, 200, 19);
    row(gbFirma, Label2, "Label2", "IČO", eICO, "eICO", 70);
    row(gbFirma, Label3, "Label3", "DIČ", eDIC, "eDIC", 96);
    row(gbFirma, Label4, "Label4", "IČ DPH", eICDPH, "eICDPH", 122);
    // Adresa is nested in gbFirma, so its rows' tops of 18 to 96 are relative to it: placed at y
    // 150, its first row lies at y 168 of the firm block. Being a child of gbFirma, it is disabled
    // with it.
    GroupBox2 = named(new QGroupBox(QStringLiteral("Adresa"), gbFirma), "GroupBox2");
    GroupBox2->setGeometry(6, 150, 308, 124);
    row(GroupBox2, Label5, "Label5", "Ulica", eUlica, "eUlica", 18);
    row(GroupBox2, Label6, "Label6", "PSČ", ePSC, "ePSC", 44);
    row(GroupBox2, Label7, "Label7", "Mesto", eMesto, "eMesto", 70);
    row(GroupBox2, Label8, "Label8", "Štát", eStat, "eStat", 96);
    row(gbFirma, Label9, "Label9", "Logo firmy", eLogo, "eLogo", 282);
    // The row gave eLogo the full 200 pixels; narrowed to 172 (104 + 172 = 276), it leaves room
    // for the 26-wide "..." button at x 280, which ends at 306, inside the 320-wide block.
    eLogo->setGeometry(104, 282, 172, 21);
    bitOpenLogo = named(new QPushButton(QStringLiteral("..."), gbFirma), "bitOpenLogo");
    bitOpenLogo->setGeometry(280, 281, 26, 23);
    // The label starts with no size under the logo field; it is the label ShowPicture fills
    // whenever eLogo's text changes.
    imgLogo = named(new QLabel(gbFirma), "imgLogo");
    imgLogo->setGeometry(104, 308, 0, 0);
}

void TfUzivatelia::buildUser()
{
    // User rows have wider labels (110) and a narrower edit at x 122 (122 + 182 = 304 of 320), so
    // captions such as "Heslo pre overenie" fit.
    const auto row = [](QWidget *parent, QLabel *&label, const char *labelName, const char *caption,
                        QLineEdit *&edit, const char *editName, int top) {
        label = named(new QLabel(QString::fromUtf8(caption), parent), labelName);
        label->setGeometry(10, top, 110, 21);
        edit = named(new QLineEdit(parent), editName);
        edit->setGeometry(122, top, 182, 21);
        label->setBuddy(edit);  // refusals name the field by it
    };
    GroupBox3 = named(new QGroupBox(QStringLiteral("Užívateľ"), pnlMain), "GroupBox3");
    GroupBox3->setGeometry(330, 0, 320, 236);
    row(GroupBox3, Label10, "Label10", "Meno *", eMeno, "eMeno", 20);
    row(GroupBox3, Label11, "Label11", "Telefón / mobil", eMobil, "eMobil", 46);
    row(GroupBox3, Label12, "Label12", "Fax", eFax, "eFax", 72);
    row(GroupBox3, Label13, "Label13", "E-mail", eMail, "eMail", 98);
    // Nested in the user block at y 126, so the login and password rows count from there.
    GroupBox4 = named(new QGroupBox(QStringLiteral("Prístupové údaje"), GroupBox3), "GroupBox4");
    GroupBox4->setGeometry(6, 126, 308, 102);
    row(GroupBox4, Label14, "Label14", "Login *", eLogin, "eLogin", 18);
    row(GroupBox4, Label15, "Label15", "Heslo", ePassword1, "ePassword1", 44);
    row(GroupBox4, Label16, "Label16", "Heslo pre overenie", ePassword2, "ePassword2", 70);
    // Both fields stay masked; fillForm clears them rather than showing anything stored, and
    // saving passes both texts to SaveUser as password1 and password2.
    for (QLineEdit *password : {ePassword1, ePassword2}) {
        password->setEchoMode(QLineEdit::Password);
        password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    }
}

void TfUzivatelia::buildSettings()
{
    // Placed just below the user block, whose height 236 plus an 8-pixel gap gives y 244.
    GroupBox5 = named(new QGroupBox(QStringLiteral("Užívateľské údaje a nastavenia"), pnlMain), "GroupBox5");
    GroupBox5->setGeometry(330, 244, 320, 352);
    Label17 = named(new QLabel(QStringLiteral("Interná poznámka"), GroupBox5), "Label17");
    Label17->setGeometry(10, 20, 110, 16);
    mInternaPoznamka = named(new QPlainTextEdit(GroupBox5), "mInternaPoznamka");
    mInternaPoznamka->setGeometry(122, 20, 182, 48);
    // Explains the memo's keys; connectKeys binds FieldKeys::memoKeys to mInternaPoznamka.
    Label18 = named(new QLabel(QStringLiteral("(CTRL+ENTER = ďaľší riadok v poznámke)"), GroupBox5), "Label18");
    Label18->setGeometry(10, 69, 294, 14);
    Label18->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GroupBox6 = named(new QGroupBox(QStringLiteral("Podpis"), GroupBox5), "GroupBox6");
    GroupBox6->setGeometry(6, 86, 308, 146);
    Label19 = named(new QLabel(QStringLiteral("Podpis / pečiatka"), GroupBox6), "Label19");
    Label19->setGeometry(10, 18, 110, 21);
    // Holds the picture path; its textChanged drives ShowPicture into imgPodpis below, which sits
    // zero-sized between y 44 and the text row at 118.
    ePodpisPeciatka = named(new QLineEdit(GroupBox6), "ePodpisPeciatka");
    ePodpisPeciatka->setGeometry(116, 18, 152, 21);
    bitOpenPodpis = named(new QPushButton(QStringLiteral("..."), GroupBox6), "bitOpenPodpis");
    bitOpenPodpis->setGeometry(272, 17, 26, 23);
    imgPodpis = named(new QLabel(GroupBox6), "imgPodpis");
    imgPodpis->setGeometry(116, 44, 0, 0);
    Label20 = named(new QLabel(QStringLiteral("Text v podpise"), GroupBox6), "Label20");
    Label20->setGeometry(10, 118, 104, 21);
    ePodpisText = named(new QLineEdit(GroupBox6), "ePodpisText");
    ePodpisText->setGeometry(116, 118, 182, 21);
    Label20->setBuddy(ePodpisText);
    GroupBox7 = named(new QGroupBox(QStringLiteral("Účty"), GroupBox5), "GroupBox7");
    GroupBox7->setGeometry(6, 238, 308, 52);
    // The list is refilled whenever the focus really enters it (the window's event filter) and
    // after the accounts window closes; saving takes its current text as the main account.
    cbHlavnyUcet = named(new QComboBox(GroupBox7), "cbHlavnyUcet");
    cbHlavnyUcet->setGeometry(10, 20, 126, 22);
    bitSpravaUctov = named(new QPushButton(QStringLiteral("Správa účtov užívateľa"), GroupBox7), "bitSpravaUctov");
    bitSpravaUctov->setGeometry(140, 18, 162, 26);
    GroupBox8 = named(new QGroupBox(QStringLiteral("Poznámky"), GroupBox5), "GroupBox8");
    GroupBox8->setGeometry(6, 294, 308, 52);
    cbHlavnaPoznamka = named(new QComboBox(GroupBox8), "cbHlavnaPoznamka");
    cbHlavnaPoznamka->setGeometry(10, 20, 140, 22);
    bitSpravaPoznamok = named(new QPushButton(QStringLiteral("Správa poznámok"), GroupBox8), "bitSpravaPoznamok");
    bitSpravaPoznamok->setGeometry(156, 18, 144, 26);
}

// --- the firm block

void TfUzivatelia::lockCompanyBlock(bool locked)
{
    // Disabling the group also disables every child of it: chbPlatca, the address group and the
    // logo button.
    gbFirma->setEnabled(!locked);
    // A locked block paints its edits in the group's colour, so it reads
    // as locked.
    const QColor colour = locked ? gbFirma->palette().color(QPalette::Window)
                                 : palette().color(QPalette::Base);
    // Only the nine edits are repainted; unlocked they take the window's Base colour back, so a
    // block unlocked after a lock looks normal again.
    for (QLineEdit *edit : {eNazov, eICO, eDIC, eICDPH, eUlica, ePSC, eMesto, eStat, eLogo}) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, colour);
        edit->setPalette(p);
    }
}

// --- main account and main note

void TfUzivatelia::cbHlavnyUcetEnter()
{
    QStringList names;
    // RefillComboKeepingText keeps the name shown if the fresh list still has it; a name no longer
    // listed leaves the combo empty.
    db::FillAccountNameList(names);
    services::RefillComboKeepingText(*cbHlavnyUcet, names);
    services::SetComboDropDownWidth(*cbHlavnyUcet);
}

void TfUzivatelia::cbHlavnaPoznamkaEnter()
{
    QStringList names;
    db::FillNoteNameList(names);
    services::RefillComboKeepingText(*cbHlavnaPoznamka, names);
    services::SetComboDropDownWidth(*cbHlavnaPoznamka);
}

void TfUzivatelia::bitSpravaUctovClick()
{
    // Without the settings right, the warning with UI text 133 is shown and neither the window nor
    // the refill runs.
    if (!db::CanChangeSettings(db::CurrentUserName())) {
        services::ShowMessageBox(services::MessageText(133), services::kMbWarning);
        return;
    }
    // AccountsWindowOf gives nullptr before InstallUsersWindow created the window; then only the
    // refill runs. OpenModal returns once the dialog closes, so the refill below already sees
    // accounts added or deleted there.
    if (TfUcty *accounts = AccountsWindowOf(m_main))
        accounts->OpenModal();
    cbHlavnyUcetEnter();
}

void TfUzivatelia::bitSpravaPoznamokClick()
{
    if (!db::CanChangeSettings(db::CurrentUserName())) {
        services::ShowMessageBox(services::MessageText(133), services::kMbWarning);
        return;
    }
    // Same as for accounts: the notes dialog runs modally, then the note list is refilled from the
    // stored names.
    if (TfPoznamky *notes = NotesWindowOf(m_main))
        notes->OpenModal();
    cbHlavnaPoznamkaEnter();
}

} // namespace bralvo::app
