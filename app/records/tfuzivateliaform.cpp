// The users and firm window's fields as one user: filled from a stored
// user, cleared for a new one (the firm staying), and checked and saved.
#include "app/records/tfuzivatelia.h"

#include "app/printing/documentfields.h"
#include "app/printing/printedboxes.h"
#include "db/currentuser.h"
#include "db/lookups.h"
#include "db/rights.h"
#include "db/users.h"
#include "platform/formatstring.h"
#include "platform/regionalsettings.h"
#include "services/backup.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace bralvo::app {

// --- filling and clearing

void TfUzivatelia::fillForm(const db::UserFormContents &contents)
{
    const db::UserFormValues &v = contents.values;
    eNazov->setText(v.company.name);
    chbPlatca->setChecked(v.company.vatPayer);
    eICO->setText(v.company.ico);
    eDIC->setText(v.company.dic);
    eICDPH->setText(v.company.icdph);
    eUlica->setText(v.company.street);
    ePSC->setText(v.company.zip);
    eMesto->setText(v.company.city);
    eStat->setText(v.company.country);
    eLogo->setText(v.company.logo);
    eMeno->setText(v.name);
    eMobil->setText(v.phone);
    eFax->setText(v.fax);
    eMail->setText(v.email);
    eLogin->setText(v.login);
    // A stored password never comes back into the fields; both stay empty until typed.
    ePassword1->clear();
    ePassword2->clear();
    ePodpisText->setText(v.signatureText);
    ePodpisPeciatka->setText(v.signatureImage);
    // The order matters: emptying first keeps the refill from carrying over the previous user's
    // name. The refill then loads the current names, and findText selects the stored one. A stored
    // name no longer listed gives -1 and an empty combo.
    cbHlavnyUcet->setCurrentIndex(-1);
    cbHlavnaPoznamka->setCurrentIndex(-1);
    cbHlavnyUcetEnter();
    cbHlavnaPoznamkaEnter();
    cbHlavnyUcet->setCurrentIndex(cbHlavnyUcet->findText(v.mainAccount, Qt::MatchExactly));
    cbHlavnaPoznamka->setCurrentIndex(cbHlavnaPoznamka->findText(v.mainNote, Qt::MatchExactly));
    mInternaPoznamka->setPlainText(v.internalNote);
    const db::UserRights &r = contents.rights;
    chbPravoMenitPolozky->setChecked(r.changeItems);
    chbPravoMenitFaktury->setChecked(r.changeBills);
    chbPravoMazatFaktury->setChecked(r.deleteBills);
    chbPravoMenitUzivatelov->setChecked(r.changeUsers);
    chbPravoMazatUzivatelov->setChecked(r.deleteUsers);
    chbPravoMenitNastavenia->setChecked(r.changeSettings);
    chbPravoPridelovatPrava->setChecked(r.assignRights);
}

// The firm block is left untouched, so a new user starts with the firm still filled in.
void TfUzivatelia::clearUserFields()
{
    for (QLineEdit *edit : {eMeno, eMobil, eFax, eMail, eLogin, ePassword1, ePassword2, ePodpisText,
                            ePodpisPeciatka})
        edit->clear();
    cbHlavnyUcet->setCurrentIndex(-1);
    cbHlavnaPoznamka->setCurrentIndex(-1);
    mInternaPoznamka->clear();
    for (QCheckBox *box : {chbPravoMenitFaktury, chbPravoMazatFaktury, chbPravoMenitUzivatelov,
                           chbPravoMazatUzivatelov, chbPravoMenitNastavenia, chbPravoPridelovatPrava,
                           chbPravoMenitPolozky})
        box->setChecked(false);
}

// With an admin, the admin's stored form fills every field, and clearUserFields then wipes the
// user part, leaving the firm. Without one, the firm is emptied and VAT payer checked. If
// LoadUserForm gives nothing, the firm fields keep what they held.
void TfUzivatelia::bitClearValuesClick()
{
    if (db::AdminUserExists()) {
        if (const auto admin = db::LoadUserForm(db::GetAdminUserName()))
            fillForm(*admin);
    } else {
        for (QLineEdit *edit : {eNazov, eICO, eDIC, eICDPH, eUlica, ePSC, eMesto, eStat, eLogo})
            edit->clear();
        chbPlatca->setChecked(true);
    }
    clearUserFields();
    // The block is open to a user with the settings right, or while at most one user exists. The
    // focus then goes to an empty firm name first, otherwise to eMeno.
    if (db::CanChangeSettings(db::CurrentUserName()) || db::CountUsers() <= 1) {
        lockCompanyBlock(false);
        (eNazov->text().isEmpty() ? eNazov : eMeno)->setFocus();
    } else {
        eMeno->setFocus();
        lockCompanyBlock(true);
    }
}

// --- saving

// The firm's and the user's texts print on every bill (on the layout in
// use; turning to the other one measures them then), on its receipts,
// and on the lists (the firm, and the user's name in their filters): one
// a document cannot show whole would be cut there. A locked block is not
// the user's to change.
bool TfUzivatelia::printedTextsFit()
{
    // Pairs of a printed field key and its edit. Example: with the block locked, only the five
    // user texts are measured.
    HeldFields fields;
    if (gbFirma->isEnabled())
        fields = {{QStringLiteral("firma_nazov"), eNazov}, {QStringLiteral("firma_ico"), eICO},
                  {QStringLiteral("firma_dic"), eDIC},     {QStringLiteral("firma_icdph"), eICDPH},
                  {QStringLiteral("firma_ulica"), eUlica}, {QStringLiteral("firma_psc"), ePSC},
                  {QStringLiteral("firma_mesto"), eMesto}, {QStringLiteral("firma_stat"), eStat}};
    fields += {{QStringLiteral("uzivatel"), eMeno},
               {QStringLiteral("telefon"), eMobil},
               {QStringLiteral("fax"), eFax},
               {QStringLiteral("email"), eMail},
               {QStringLiteral("uzivatel_textpodpis"), ePodpisText}};
    // false stops the save before anything is stored.
    return CheckHeldFields(fields, BillLayoutInUse());
}

void TfUzivatelia::bitAddUserClick()
{
    // A user who may not save is told so before any text is measured.
    if (!db::MayChangeUsers(*this) || !printedTextsFit())
        return;
    // Runs before the memo's text is taken into the form, so the stored note is the trimmed one.
    services::TrimMemoTail(*mInternaPoznamka);
    const QString name = eMeno->text();
    // Read before saving, because afterwards the name exists either way; it picks UI text 145 for
    // a known name, 144 for a new one.
    const bool existed = db::UserNameExists(name);
    db::UserFormValues form;
    // The firm is sent even from a locked block; it then holds what fillForm or
    // bitClearValuesClick put there.
    form.company = {eNazov->text(), chbPlatca->isChecked(), eICO->text(), eDIC->text(), eICDPH->text(),
                    eUlica->text(), ePSC->text(), eMesto->text(), eStat->text(), eLogo->text()};
    form.name = name;
    form.phone = eMobil->text();
    form.fax = eFax->text();
    form.email = eMail->text();
    form.login = eLogin->text();
    form.password1 = ePassword1->text();
    form.password2 = ePassword2->text();
    form.signatureImage = ePodpisPeciatka->text();
    form.signatureText = ePodpisText->text();
    form.mainAccount = cbHlavnyUcet->currentText();
    form.mainNote = cbHlavnaPoznamka->currentText();
    form.internalNote = mInternaPoznamka->toPlainText();
    // The window goes in as the db::FormFocus whose focusControl moves the focus to a control by
    // name. On false, the fields stay as typed.
    if (!db::SaveUser(form, *this))
        return;
    // The list is refreshed before the message, and the fields are cleared after it for the next
    // entry.
    RefreshUserList();
    services::ShowMessageBox(platform::Format(services::MessageText(existed ? 145 : 144), {name},
                                              platform::regionalSettings()),
                             services::kMbInformation);
    bitClearValuesClick();
}

} // namespace bralvo::app
