// The users and firm window's list of users (the administrator in bold)
// with the buttons that act on the selected entry: loading it, deleting
// it, setting its rights and making it the administrator.
#include "app/records/tfuzivatelia.h"

#include "db/currentuser.h"
#include "db/lookups.h"
#include "db/namelists.h"
#include "db/retiring.h"
#include "db/rights.h"
#include "db/users.h"
#include "platform/widgets/named.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <tuple>

namespace bralvo::app {

using platform::named;

namespace {

// The fixed row height that sizeHint reports for every item. Together with setUniformItemSizes on
// the list, every row is drawn 13 pixels tall.
constexpr int kItemHeight = 13;

// lbUzivateliaDrawItem: plain text at x = 2, the administrator bold with
// " (admin)" after the name.
class UserListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the whole row itself and does not call the base class. It fills the row with the
    // highlight or base colour, depending on selection, then draws the text left-aligned 2 pixels
    // in from the row's left edge. The font and pen changes sit between save and restore, so the
    // next row starts from the painter's own state.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        QString text = index.data().toString();
        QFont font = option.font;
        // A row with no text is never marked, whatever db::AdminUserName holds. Only an exact,
        // case-sensitive match gets the bold font and the " (admin)" suffix.
        if (!text.isEmpty() && text == db::AdminUserName) {
            font.setBold(true);
            text += QStringLiteral(" (admin)");
        }
        painter->save();
        painter->setFont(font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics metrics(font);
        const int height = option.rect.height();
        // Rows under 18 pixels, such as the 13-pixel rows that sizeHint asks for, draw from the
        // row's top. Taller rows centre one text line: a 24-pixel row with a 16-pixel font height
        // starts the text (24 - 16) / 2 = 4 pixels down.
        const int top = height < 18 ? option.rect.top()
                                    : option.rect.top() + (height - metrics.height()) / 2;
        painter->drawText(QRect(option.rect.left() + 2, top, option.rect.width() - 2, metrics.height()),
                          Qt::AlignLeft | Qt::AlignTop, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Keeps the width the base class works out and swaps only the height for kItemHeight.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight);
    }
};

} // namespace

// --- layout

void TfUzivatelia::buildList()
{
    Label21 = named(new QLabel(QStringLiteral("Zoznam užívateľov"), pnlMain), "Label21");
    Label21->setGeometry(660, 0, 320, 16);
    lbUzivatelia = named(new QListWidget(pnlMain), "lbUzivatelia");
    lbUzivatelia->setGeometry(660, 18, 320, 170);
    // The delegate is created with the list as its Qt parent, so it is deleted together with the
    // list.
    lbUzivatelia->setItemDelegate(new UserListDelegate(lbUzivatelia));
    lbUzivatelia->setUniformItemSizes(true);
    // The three buttons stack from y = 194 in 32-pixel steps (28 tall, 4 apart), at 194, 226 and
    // 258. The last one ends at 286, above the group box at 294.
    int top = 194;
    for (auto [button, name, caption] : {std::tuple{&bitAddUser, "bitAddUser", "Pridať / uložiť užívateľa"},
                                         std::tuple{&bitDeleteUser, "bitDeleteUser", "Zmazať označeného užívateľa"},
                                         std::tuple{&bitClearValues, "bitClearValues",
                                                    "Vyčistiť políčka pre zadávanie nového užívateľa"}}) {
        *button = named(new QPushButton(QString::fromUtf8(caption), pnlMain), name);
        (*button)->setGeometry(660, top, 320, 28);
        top += 32;
    }
    GroupBox9 = named(new QGroupBox(QStringLiteral("Práva pre označeného užívateľa"), pnlMain), "GroupBox9");
    GroupBox9->setGeometry(660, 294, 320, 240);
    // Inside the group box the seven check boxes start at y = 20 and step by 21. The last one sits
    // at 146 and ends at 165, above bitSetRights at 172.
    top = 20;
    for (auto [box, name, caption] :
         {std::tuple{&chbPravoMenitFaktury, "chbPravoMenitFaktury", "Meniť faktúry"},
          std::tuple{&chbPravoMazatFaktury, "chbPravoMazatFaktury", "Mazať faktúry"},
          std::tuple{&chbPravoMenitUzivatelov, "chbPravoMenitUzivatelov", "Meniť a pridávať užívateľov"},
          std::tuple{&chbPravoMazatUzivatelov, "chbPravoMazatUzivatelov", "Mazať užívateľov"},
          std::tuple{&chbPravoMenitNastavenia, "chbPravoMenitNastavenia", "Meniť nastavenia programu a firmy"},
          std::tuple{&chbPravoPridelovatPrava, "chbPravoPridelovatPrava", "Možnosť prideľovať práva"},
          std::tuple{&chbPravoMenitPolozky, "chbPravoMenitPolozky", "Vytvárať, meniť a mazať položky"}}) {
        *box = named(new QCheckBox(QString::fromUtf8(caption), GroupBox9), name);
        (*box)->setGeometry(10, top, 300, 19);
        top += 21;
    }
    // These two buttons are children of GroupBox9, so their geometry is measured from the box and
    // not from pnlMain.
    bitSetRights = named(new QPushButton(QStringLiteral("Nastaviť práva pre označeného užívateľa"), GroupBox9),
                         "bitSetRights");
    bitSetRights->setGeometry(10, 172, 300, 28);
    bitSetAdmin = named(new QPushButton(QStringLiteral("Zvoliť za administrátorak"), GroupBox9), "bitSetAdmin");
    bitSetAdmin->setGeometry(10, 204, 300, 28);
    btnBack = named(new QPushButton(QStringLiteral("Späť (ESC)"), pnlMain), "btnBack");
    btnBack->setGeometry(660, 562, 320, 32);
}

// --- the list

void TfUzivatelia::RefreshUserList()
{
    QStringList names;
    db::FillUserNameList(names);
    // Clearing the list drops its items together with the current row and selection. Anything that
    // needs the old position must read it before this call.
    lbUzivatelia->clear();
    lbUzivatelia->addItems(names);
}

void TfUzivatelia::lbUzivateliaClick()
{
    // Loads the form only when the current item is also selected. When LoadUserForm returns an
    // empty optional, the form is left as it was.
    QListWidgetItem *item = lbUzivatelia->currentItem();
    if (!item || !item->isSelected())
        return;
    if (const auto contents = db::LoadUserForm(item->text()))
        fillForm(*contents);
}

// --- deleting, rights, the administrator

QString TfUzivatelia::selectedUser()
{
    // Yields the selected entry's name, or shows warning 117 and returns an empty string. Every
    // caller treats the empty result as the signal to stop. A current item without a selection
    // counts as nothing chosen.
    QListWidgetItem *item = lbUzivatelia->currentItem();
    if (item && item->isSelected())
        return item->text();
    services::ShowMessageBox(services::MessageText(117), services::kMbWarning);
    return QString();
}

void TfUzivatelia::bitDeleteUserClick()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return;
    // The right to delete is checked for the logged-in user, not for the entry about to be
    // deleted.
    if (!db::CanDeleteUsers(db::CurrentUserName())) {
        services::ShowMessageBox(services::MessageText(124), services::kMbWarning);
        return;
    }
    // The entry whose name equals db::GetAdminUserName() is refused before any question is asked.
    if (name == db::GetAdminUserName()) {
        services::ShowMessageBox(services::MessageText(125), services::kMbWarning);
        return;
    }
    // The row is read before the question and the delete, because RefreshUserList clears the list
    // and with it the current row.
    const int index = lbUzivatelia->currentRow();
    if (services::ShowMessageBox(services::MessageText(123), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    if (db::DeleteUser(name)) {
        RefreshUserList();
        services::ShowMessageBox(QLatin1Char('"') + name + QStringLiteral("\" ") + services::MessageText(126) +
                                     QLatin1Char('.'),
                                 services::kMbInformation);
    }
    // Runs whether or not DeleteUser succeeded. It hands the remembered row to
    // StepListBoxSelection, so the selection is placed again after the list was rebuilt.
    services::StepListBoxSelection(*lbUzivatelia, index, 0);
}

void TfUzivatelia::bitSetRightsClick()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return;
    // As with deleting, the right checked is the logged-in user's right to assign rights.
    if (!db::CanAssignRights(db::CurrentUserName())) {
        services::ShowMessageBox(services::MessageText(119), services::kMbWarning);
        return;
    }
    // The administrator's own rights are never changed here.
    if (name == db::GetAdminUserName()) {
        services::ShowMessageBox(services::MessageText(118), services::kMbWarning);
        return;
    }
    // The question comes only after both refusals have been passed, so the user is never asked
    // about a change that would then be refused.
    if (services::ShowMessageBox(services::MessageText(123), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    // Each of the seven check boxes maps to one UserRights field. The confirmation is shown only
    // when SaveUserRights reports success.
    db::UserRights rights;
    rights.changeItems = chbPravoMenitPolozky->isChecked();
    rights.changeUsers = chbPravoMenitUzivatelov->isChecked();
    rights.deleteUsers = chbPravoMazatUzivatelov->isChecked();
    rights.changeBills = chbPravoMenitFaktury->isChecked();
    rights.deleteBills = chbPravoMazatFaktury->isChecked();
    rights.changeSettings = chbPravoMenitNastavenia->isChecked();
    rights.assignRights = chbPravoPridelovatPrava->isChecked();
    if (db::SaveUserRights(name, rights))
        services::ShowMessageBox(services::MessageText(120) + QStringLiteral(" \"") + name + QStringLiteral("\"."),
                                 services::kMbInformation);
}

void TfUzivatelia::bitSetAdminClick()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return;
    // The administrator's name is read once and then used both to check the caller and to check
    // the chosen entry.
    const QString admin = db::GetAdminUserName();
    // Only the logged-in administrator may pass the role on. Any other user gets warning 121.
    if (db::CurrentUserName() != admin) {
        services::ShowMessageBox(services::MessageText(121), services::kMbWarning);
        return;
    }
    // Choosing the current administrator again returns quietly, with no question and no message.
    if (name == admin)
        return;
    if (services::ShowMessageBox(services::MessageText(123), services::kMbQuestionYesNo) != services::kIdYes)
        return;
    // The list is refreshed and the message shown only when MakeAdmin succeeds.
    if (db::MakeAdmin(name)) {
        RefreshUserList();
        services::ShowMessageBox(services::MessageText(122) + QStringLiteral(" \"") + name + QStringLiteral("\"."),
                                 services::kMbInformation);
    }
}

} // namespace bralvo::app
