// The bill editor: its construction, how its controls are wired to the
// handlers (buttons, changes, keys, shortcuts), the focus mark, what
// leaving a field commits, and its showing and closing. The other parts
// of the window are in the tffaktura*.cpp files beside this one.
#include "app/bills/tffaktura.h"

#include "app/fields/numberfields.h"
#include "app/records/recordkeys.h"
#include "app/shell/appstate.h"
#include "app/shell/guardedcall.h"
#include "app/shell/tfmain.h"
#include "db/billhelpers.h"
#include "db/billstate.h"
#include "db/currentuser.h"
#include "platform/conversionerror.h"
#include "platform/widgets/closeupcombobox.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/freearea.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/maskeddateedit.h"
#include "platform/widgets/popups.h"
#include "platform/widgets/stringgrid.h"
#include "services/gridhelpers.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace bralvo::app {

namespace {

constexpr int kColorSlot = 10;

} // namespace

TfFaktura::TfFaktura(TfMain &main) : QDialog(&main), m_main(main)
{
    setObjectName(QStringLiteral("fFaktura"));
    // A dialog's type: the window manager keeps it with the main window.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    new platform::FreeAreaMinimum(*this, QSize(1024, 738));
    resize(1024, 768);
    buildHeader();
    buildCustomer();
    buildCurrency();
    buildLines();
    fillFixedLists();
    connectHandlers();
    connectChanges();
    m_keys = new platform::KeyPreview(this);
    m_keys->setEscapeHandler([this] { reject(); });
    m_keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("vystavovanie_faktur")); });
    installShortcuts();
    // After KeyPreview: the window's own keys come first.
    for (QWidget *control : findChildren<QWidget *>())
        control->installEventFilter(this);
    m_focusFollower = connect(qApp, &QApplication::focusChanged, this, [this] { followFocusMark(); });
}

TfFaktura::~TfFaktura()
{
    // The fields go after this object's own members: their focus leaving
    // must not reach followFocusMark.
    disconnect(m_focusFollower);
}

void TfFaktura::selectIgnoringCase(QComboBox &combo, const QString &text)
{
    combo.setCurrentIndex(text.isEmpty() ? -1 : combo.findText(text, Qt::MatchFixedString));
}

void TfFaktura::setUnderline(QLabel &label, bool underline)
{
    QFont font = label.font();
    font.setUnderline(underline);
    label.setFont(font);
}

void TfFaktura::connectHandlers()
{
    const auto on = [this](QPushButton *push, void (TfFaktura::*handler)()) {
        connect(push, &QPushButton::clicked, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    on(bitVyberOdberatela, &TfFaktura::bitVyberOdberatelaClick);
    on(bitPridatFakturu, &TfFaktura::bitPridatFakturuClick);
    on(bitZmazatFakturu, &TfFaktura::bitZmazatFakturuClick);
    on(bitKurz, &TfFaktura::bitKurzClick);
    on(bitSpravaPoznamok, &TfFaktura::bitSpravaPoznamokClick);
    on(bitSpravaUctovUziv, &TfFaktura::bitSpravaUctovUzivClick);
    on(bitAddItem, &TfFaktura::bitAddItemClick);
    on(bitAddSimpleItem, &TfFaktura::bitAddSimpleItemClick);
    on(bitDeleteItem, &TfFaktura::bitDeleteItemClick);
    on(bitSaveAndPrint, &TfFaktura::bitSaveAndPrintClick);
    on(bitPrint, &TfFaktura::bitPrintClick);
    connect(bitSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { bitSaveClick(true); }); });
    connect(bitZavriet, &QPushButton::clicked, this, [this] { reject(); });
    connect(cbOdberatel, &QComboBox::activated, this, [this] { RunGuarded([this] { cbOdberatelClick(); }); });
    // cbCudziaMenaIsoClick: a code chosen from the list offers its rate.
    connect(cbCudziaMenaIso, &QComboBox::activated, this, [this] { RunGuarded([this] { bitKurzClick(); }); });
    // A customer chosen, or the list closed by key, moves on to the note; a
    // click into another field while the list was open goes to that field.
    auto *customers = static_cast<platform::CloseUpComboBox *>(cbOdberatel);
    connect(customers, &platform::CloseUpComboBox::closeUp, this, [this, customers] {
        if (!customers->closedByClickOutside())
            eInternaPoznamka->setFocus();
    });
    connect(sgPolozky, &platform::StringGrid::cellDoubleClicked, this, [this] { RunGuarded([this] { sgPolozkyDblClick(); }); });
    const auto onToggle = [this](QCheckBox *box, void (TfFaktura::*handler)()) {
        connect(box, &QCheckBox::toggled, this, [this, handler] {
            if (!m_filling)
                RunGuarded([this, handler] { (this->*handler)(); });
        });
    };
    onToggle(chbFakturovatBezDPH, &TfFaktura::chbFakturovatBezDPHClick);
    onToggle(chbFakturovatVCudzejMene, &TfFaktura::chbFakturovatVCudzejMeneClick);
    onToggle(chbFakturovatVDvochMenach, &TfFaktura::chbFakturovatVDvochMenachClick);
    onToggle(chbJeHlavnaCudziaMena, &TfFaktura::chbJeHlavnaCudziaMenaClick);
}

void TfFaktura::connectChanges()
{
    const auto guarded = [this](void (TfFaktura::*handler)()) {
        return [this, handler] {
            if (!m_filling)
                RunGuarded([this, handler] { (this->*handler)(); });
        };
    };
    connect(eCisloFaktury, &QLineEdit::textChanged, this, guarded(&TfFaktura::eCisloFakturyChange));
    // Connected after the handler, which still reads the previous number.
    connect(eCisloFaktury, &QLineEdit::textChanged, this, [this](const QString &number) { m_numberShown = number; });
    connect(eDatumVystavenia, &QDateEdit::dateChanged, this, guarded(&TfFaktura::eDatumVystaveniaChange));
    for (QLineEdit *field : {eCisloObjednavky, eVS, eOpravnenie, eKurz, eSS, eInternaPoznamka,
                             static_cast<QLineEdit *>(eDatumDodania), static_cast<QLineEdit *>(eDatumPlatby)})
        connect(field, &QLineEdit::textChanged, this, guarded(&TfFaktura::fieldChange));
    connect(mOdberatel, &QPlainTextEdit::textChanged, this, guarded(&TfFaktura::fieldChange));
    connect(eDatumSplatnosti, &QDateEdit::dateChanged, this, guarded(&TfFaktura::fieldChange));
    for (QComboBox *combo : {cbFormaUhrady, cbKS})
        connect(combo, &QComboBox::editTextChanged, this, guarded(&TfFaktura::fieldChange));
    connect(cbZaokruhlovanie, &QComboBox::activated, this, guarded(&TfFaktura::fieldChange));
    connect(cbUcet, &QComboBox::activated, this, guarded(&TfFaktura::cbUcetClick));
    connect(cbPoznamka, &QComboBox::activated, this, guarded(&TfFaktura::markChanged));
    connect(cbJazyk, &QComboBox::activated, this, guarded(&TfFaktura::markChanged));
    connect(cbCudziaMenaIso, &QComboBox::editTextChanged, this, guarded(&TfFaktura::cbCudziaMenaIsoChange));
    connect(cbCudziaMenaZobr, &QComboBox::editTextChanged, this, guarded(&TfFaktura::cbCudziaMenaZobrChange));
    connect(eKurzCudzia, &QLineEdit::textChanged, this, guarded(&TfFaktura::eKurzCudziaChange));
    connect(eKurzDomaca, &QLineEdit::textChanged, this, guarded(&TfFaktura::eKurzCudziaChange));
}

void TfFaktura::installShortcuts()
{
    const auto bind = [this](const QKeySequence &keys, std::function<void()> action) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [action] { RunGuarded(action); });
    };
    bind(QKeySequence(Qt::Key_F5), [this] { bitAddItemClick(); });
    bind(QKeySequence(Qt::Key_F6), [this] { bitAddSimpleItemClick(); });
    bind(QKeySequence(Qt::Key_F2), [this] { bitSaveClick(true); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { bitSaveClick(true); });
    bind(QKeySequence(Qt::Key_F11), [this] { bitPrintClick(); });
    bind(QKeySequence(Qt::Key_F12), [this] { bitSaveAndPrintClick(); });
}

bool TfFaktura::eventFilter(QObject *watched, QEvent *event)
{
    // A popup's widgets (a calendar, a list) keep their keys and focus.
    if (!platform::InWindowOf(watched, *this))
        return QDialog::eventFilter(watched, event);
    auto *control = qobject_cast<QWidget *>(watched);
    if (control && event->type() == QEvent::FocusIn && IsOwnFocusMove(*control, *event)) {
        if (control == cbOdberatel)
            RunGuarded([this] { cbOdberatelEnter(); });
        else if (control == cbPoznamka)
            RunGuarded([this] { cbPoznamkaEnter(); });
        else if (control == cbUcet)
            RunGuarded([this] { cbUcetEnter(); });
        if (auto *combo = qobject_cast<QComboBox *>(control);
            combo && (combo == cbFormaUhrady || combo == cbKS || combo == cbJazyk || combo == cbPoznamka || combo == cbUcet))
            services::SetComboDropDownWidth(*combo);
    } else if (control == Label12 && event->type() == QEvent::MouseButtonPress) {
        services::OpenControlLink(*Label12);
    } else if (control == Label12 && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        setUnderline(*Label12, event->type() == QEvent::Leave);
    } else if (control && event->type() == QEvent::FocusOut && IsOwnFocusMove(*control, *event)) {
        RunGuarded([this, control] { commitField(control); });
    } else if (control && control != sgPolozky && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        if (control == eDatumPlatby && enter) {
            cbOdberatel->setFocus();
            if (cbOdberatel->count() > 0 && cbOdberatel->currentIndex() < 0)
                cbOdberatel->setCurrentIndex(0);
            cbOdberatel->showPopup();
            return true;
        }
        // Combo boxes keep their arrows for the list; Enter moves on.
        if (qobject_cast<QAbstractButton *>(control) && enter) {
            // Enter presses the button (KeyPreview).
        } else if (qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractSpinBox *>(control)) {
            if (enter && MoveFocusByKey(*this, *control, key))
                return true;
        } else if (!qobject_cast<QPlainTextEdit *>(control) && !qobject_cast<QListWidget *>(control) &&
                   MoveFocusByKey(*this, *control, key)) {
            return true;
        }
    } else if (control == sgPolozky && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete) {
            RunGuarded([this] { bitDeleteItemClick(); });
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { sgPolozkyDblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfFaktura::followFocusMark()
{
    // A window's focus stays on its control while a message box or a
    // picker is up: the mark stays with it, and goes once the window closes.
    QWidget *focused = isVisible() ? focusWidget() : nullptr;
    // An editable combo box's or a date picker's own line stands for it.
    if (focused && (qobject_cast<QComboBox *>(focused->parentWidget())
                    || qobject_cast<QAbstractSpinBox *>(focused->parentWidget())))
        focused = focused->parentWidget();
    if (focused == m_focusMarked)
        return;
    if (m_focusMarked)
        services::RestoreColorOnExit(*m_focusMarked, kColorSlot);
    m_focusMarked = focused;
    if (focused)
        services::HighlightOnEnter(*focused, 1, kColorSlot);
}

// The rate's parts are named by the rate's caption and their currency:
// "Kurz (€)" and "Kurz (Sk)".
QString TfFaktura::rateCaption(const QLineEdit &field) const
{
    const QString rate = FieldCaption(*eKurz);
    const QLabel *symbol = &field == eKurzCudzia ? lblMena1 : &field == eKurzDomaca ? lblMena2 : nullptr;
    if (!symbol || symbol->text().trimmed().isEmpty())
        return rate;
    return rate + QStringLiteral(" (") + symbol->text().trimmed() + QLatin1Char(')');
}

bool TfFaktura::commitField(QWidget *control)
{
    // A field the user can no longer see or reach (the currency panel
    // hidden) takes no part in what is done now: its text refuses nothing.
    if (!control || !FieldInUse(*control))
        return true;
    const int decimals = control == eKurz ? 8 : (control == eKurzCudzia || control == eKurzDomaca) ? 4 : 0;
    if (decimals > 0) {
        // Read as typed: "1,2,3" is no rate and says so rather than
        // becoming 0.
        auto *field = static_cast<QLineEdit *>(control);
        field->setText(services::FormatNumberDecimals(decimals, FieldNumber(*field, rateCaption(*field))));
    } else if (control == cbCudziaMenaIso || control == cbCudziaMenaZobr) {
        auto *combo = static_cast<QComboBox *>(control);
        services::ShowComboText(*combo, services::StripDigits(combo->currentText()));
        return checkAdvanceCurrencies();
    } else if (auto *date = qobject_cast<platform::DateEdit *>(control)) {
        return date->commitTyping();  // a typed date not yet taken
    } else if (auto *masked = qobject_cast<platform::MaskedDateEdit *>(control)) {
        return masked->finishTyping();
    }
    return true;
}

bool TfFaktura::commitFocusedField()
{
    QWidget *focused = focusWidget();
    if (focused && qobject_cast<QComboBox *>(focused->parentWidget()))
        focused = focused->parentWidget();  // an editable combo's own line edit
    return !focused || commitField(focused);
}

void TfFaktura::markChanged()
{
    m_modified = true;
    bitPrint->setEnabled(false);
}

void TfFaktura::fieldChange()
{
    markChanged();
    PrepocitajFakturu();
}

int TfFaktura::ShowBill()
{
    return exec();
}

void TfFaktura::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown again (restored, back from another desktop) the bill keeps
    // what was typed, its changed mark and its lists' choices.
    if (!m_opening.opens(*event))
        return;
    m_modified = false;
    m_vatRateWarningShown = false;
    fillFixedLists();
    if (services::ScreenWidth <= 1024 || services::ScreenHeight - 20 <= 768)
        setWindowState(windowState() | Qt::WindowMaximized);
    RunGuarded([this] { Timer1Timer(); });
}

void TfFaktura::Timer1Timer()
{
    const bool modified = m_modified;
    QString issuer = db::BillIsNew ? db::CurrentUserId() : db::LoadedUserId;
    if (issuer.isEmpty())
        issuer = db::CurrentUserId();
    if (!issuer.isEmpty())
        chbFakturovatBezDPH->setVisible(!db::BillIsAdvance && db::IsUserCompanyVatPayer(issuer));
    if (!chbFakturovatBezDPH->isVisibleTo(this)) {
        const QSignalBlocker quiet(chbFakturovatBezDPH);
        chbFakturovatBezDPH->setChecked(true);
    }
    m_settling = true;
    chbFakturovatVCudzejMeneClick();
    chbFakturovatVDvochMenachClick();
    m_settling = false;
    m_modified = modified;
    bitPrint->setEnabled(!m_modified && !db::BillIsNew);
    BillLoading = false;
    if (!chbJeHlavnaCudziaMena->isEnabled()) {
        const QSignalBlocker quiet(chbJeHlavnaCudziaMena);
        chbJeHlavnaCudziaMena->setChecked(true);
    }
    m_settledCurrency = currencyState();
}

void TfFaktura::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

void TfFaktura::reject()
{
    if (m_modified && services::ShowMessageBox(services::MessageText(206), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    FormClose();
    QDialog::reject();
}

void TfFaktura::FormClose()
{
    // The next bill starts without the colour of this one's last field.
    if (m_focusMarked)
        services::RestoreColorOnExit(*m_focusMarked, kColorSlot);
    m_focusMarked = nullptr;
    pMena->hide();
    chbJeHlavnaCudziaMena->setEnabled(false);
    db::BillEditorOpen = false;
    m_vatRateWarningShown = false;
    db::LoadedUserId.clear();
    db::LoadedCustomerId.clear();
}

} // namespace bralvo::app
