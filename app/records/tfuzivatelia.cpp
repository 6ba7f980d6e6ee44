// The users and firm window: opening it, putting its blocks together,
// its keys, and closing it. The blocks of fields are laid out in
// tfuzivateliablocks.cpp, a user is loaded, cleared and saved in
// tfuzivateliaform.cpp, the list with the rights in tfuzivatelialist.cpp
// and the pictures in tfuzivateliapictures.cpp.
#include "app/records/tfuzivatelia.h"

#include "app/fields/fieldkeys.h"
#include "app/records/listloading.h"
#include "app/records/recordkeys.h"
#include "app/records/tfpoznamky.h"
#include "app/records/tfucty.h"
#include "app/shell/guardedcall.h"
#include "app/shell/tfmain.h"
#include "db/accountscope.h"
#include "platform/widgets/keypreview.h"
#include "platform/widgets/mdihost.h"
#include "platform/widgets/named.h"
#include "services/languagefiles.h"
#include "services/shellopen.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace bralvo::app {

using platform::named;

namespace {

constexpr int kColorSlot = 2;

} // namespace

// --- opening

void InstallUsersWindow(TfMain &main)
{
    new TfUcty(&main);
    new TfPoznamky(&main);
    main.setWindowOpener(QStringLiteral("menuSpravaUzivatelov"), [&main] { OpenUsersWindow(main); });
    main.setWindowOpener(QStringLiteral("menuSpravaUctov"), [&main] {
        if (TfUcty *accounts = AccountsWindowOf(main))
            accounts->OpenModal();
    });
    main.setWindowOpener(QStringLiteral("menuSpravaPoznamok"), [&main] {
        if (TfPoznamky *notes = NotesWindowOf(main))
            notes->OpenModal();
    });
}

TfUzivatelia &OpenUsersWindow(TfMain &main)
{
    auto *window = new TfUzivatelia(main);
    platform::MdiHost(*main.mdiArea()).openMaximized(window);
    if (QWidget *frame = window->parentWidget()) {
        // No border, as the start menu.
        frame->setWindowFlags(frame->windowFlags() | Qt::FramelessWindowHint);
        frame->showMaximized();
    }
    services::LocalizeForm(window);
    db::SetOwnAccountScope();
    window->setWindowTitle(services::MessageText(105));
    window->RefreshUserList();
    window->bitClearValuesClick();
    return *window;
}

// --- the window

TfUzivatelia::TfUzivatelia(TfMain &main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("fUzivatelia"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    pnlMain = named(new QWidget(this), "pnlMain");
    pnlMain->resize(984, 600);
    buildCompany();
    buildUser();
    buildSettings();
    buildList();
    connectHandlers();
    connectKeys();
}

// --- wiring

void TfUzivatelia::connectHandlers()
{
    const auto bind = [this](QPushButton *button, void (TfUzivatelia::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    bind(bitAddUser, &TfUzivatelia::bitAddUserClick);
    bind(bitClearValues, &TfUzivatelia::bitClearValuesClick);
    bind(bitDeleteUser, &TfUzivatelia::bitDeleteUserClick);
    bind(bitSetRights, &TfUzivatelia::bitSetRightsClick);
    bind(bitSetAdmin, &TfUzivatelia::bitSetAdminClick);
    bind(bitOpenLogo, &TfUzivatelia::bitOpenLogoClick);
    bind(bitOpenPodpis, &TfUzivatelia::bitOpenPodpisClick);
    bind(bitSpravaUctov, &TfUzivatelia::bitSpravaUctovClick);
    bind(bitSpravaPoznamok, &TfUzivatelia::bitSpravaPoznamokClick);
    bind(btnBack, &TfUzivatelia::btnBackClick);
    LoadOnSelection(*lbUzivatelia, [this] { RunGuarded([this] { lbUzivateliaClick(); }); });
    // eLogoChange, ePodpisPeciatkaChange: also when code sets the path.
    connect(eLogo, &QLineEdit::textChanged, this, [this](const QString &path) { ShowPicture(*imgLogo, path); });
    connect(ePodpisPeciatka, &QLineEdit::textChanged, this,
            [this](const QString &path) { ShowPicture(*imgPodpis, path); });
    cbHlavnyUcet->installEventFilter(this);
    cbHlavnaPoznamka->installEventFilter(this);
}

void TfUzivatelia::connectKeys()
{
    auto *keys = new platform::KeyPreview(this);
    keys->setEscapeHandler([this] { closeWindow(); });
    keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("sprava_pouzivatelov")); });
    auto *fields = new FieldKeys(*this, kColorSlot);
    QList<QWidget *> moving = {eNazov, chbPlatca, eICO, eDIC, eICDPH, eUlica, ePSC, eMesto, eStat, eLogo,
                               eMeno, eMobil, eFax, eMail, eLogin, ePassword1, ePassword2,
                               ePodpisPeciatka, ePodpisText,
                               chbPravoMenitFaktury, chbPravoMazatFaktury, chbPravoMenitUzivatelov,
                               chbPravoMazatUzivatelov, chbPravoMenitNastavenia, chbPravoPridelovatPrava,
                               chbPravoMenitPolozky,
                               bitAddUser, bitDeleteUser, bitClearValues, bitSetRights, bitSetAdmin,
                               bitSpravaUctov, bitSpravaPoznamok};
    for (QWidget *control : moving) {
        fields->highlight(control);
        fields->moveOnKeys(control);
    }
    fields->highlight(mInternaPoznamka);
    fields->memoKeys(mInternaPoznamka);
    fields->highlight(lbUzivatelia);
}

bool TfUzivatelia::eventFilter(QObject *watched, QEvent *event)
{
    // The drop-down closing or a message box handing the focus back is no
    // entry: a refill then would drop the choice just made.
    if (auto *control = qobject_cast<QWidget *>(watched);
        control && event->type() == QEvent::FocusIn && IsOwnFocusMove(*control, *event)) {
        if (watched == cbHlavnyUcet)
            RunGuarded([this] { cbHlavnyUcetEnter(); });
        else if (watched == cbHlavnaPoznamka)
            RunGuarded([this] { cbHlavnaPoznamkaEnter(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TfUzivatelia::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    services::CenterPanels(*this);
}

void TfUzivatelia::closeEvent(QCloseEvent *event)
{
    m_main.setUpdatesEnabled(false);
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    event->accept();
    services::MaximizeOtherMdiChildren(objectName());
    // Decided once the close has run its course: when another working
    // window replaces this one (the menu closes every child first), no
    // start menu may appear beside it.
    TfMain *main = &m_main;
    QTimer::singleShot(0, main, [main] {
        for (const QMdiSubWindow *frame : main->mdiArea()->subWindowList())
            if (!frame->isHidden())  // closed frames are hidden until freed
                return;
        main->OpenStartMenuIfClosed();
    });
    m_main.setUpdatesEnabled(true);
}

void TfUzivatelia::closeWindow()
{
    // The MDI frame closes (and frees) the window; closing only the inner
    // widget would leave an empty frame behind.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TfUzivatelia::btnBackClick()
{
    closeWindow();
}

void TfUzivatelia::focusControl(const QString &controlName)
{
    if (auto *control = findChild<QWidget *>(controlName))
        control->setFocus();
}

} // namespace bralvo::app
