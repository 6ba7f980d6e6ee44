// The preview's search dialog.
#include "report/preview/trpsearchdialog.h"

#include "report/model/trpresources.h"
#include "report/preview/mirroredgeometry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bralvo::report {

// A function-local static, made on first use and shared by every search dialog in the process, so
// a new dialog starts with the text last confirmed in any of them.
QString &LastSearchText()
{
    static QString text;
    return text;
}

namespace {

// Creates a child of parent, gives it the object name and places it with placeMirrored.
template <typename T>
T *make(QWidget *parent, const char *name, const QRect &geometry)
{
    T *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    placeMirrored(w, geometry);
    return w;
}

} // namespace

TrpSearchDialog::TrpSearchDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TrpSearchDialog"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(340, 150);
    TrpResources &res = GetResources();
    setWindowTitle(res.Get(QStringLiteral("300")));
    // The replace row is built but hidden with zero size; Panel2 (52 high) and Panel3 (98 high)
    // together fill the 150-high window.
    ReplacePanel = make<QWidget>(this, "ReplacePanel", QRect(0, 0, 0, 0));
    ReplacePanel->hide();
    ReplaceL = make<QLabel>(ReplacePanel, "ReplaceL", QRect(8, 4, 200, 16));
    ReplaceL->setText(res.Get(QStringLiteral("303")));
    ReplaceE = make<QLineEdit>(ReplacePanel, "ReplaceE", QRect(8, 20, 320, 21));
    Panel2 = make<QWidget>(this, "Panel2", QRect(0, 0, 340, 52));
    TextL = make<QLabel>(Panel2, "TextL", QRect(8, 8, 320, 16));
    TextL->setText(res.Get(QStringLiteral("301")));
    TextE = make<QLineEdit>(Panel2, "TextE", QRect(8, 26, 324, 21));
    Panel3 = make<QWidget>(this, "Panel3", QRect(0, 52, 340, 98));
    SearchL = make<QGroupBox>(Panel3, "SearchL", QRect(8, 4, 230, 84));
    SearchL->setTitle(res.Get(QStringLiteral("302")));
    TopCB = make<QCheckBox>(SearchL, "TopCB", QRect(8, 20, 214, 20));
    TopCB->setText(res.Get(QStringLiteral("304")));
    CaseCB = make<QCheckBox>(SearchL, "CaseCB", QRect(8, 46, 214, 20));
    CaseCB->setText(res.Get(QStringLiteral("305")));
    OkB = make<QPushButton>(Panel3, "OkB", QRect(252, 10, 80, 25));
    OkB->setText(res.Get(QStringLiteral("1")));
    // As the default button, OK is pressed by Enter in TextE.
    OkB->setDefault(true);
    CancelB = make<QPushButton>(Panel3, "CancelB", QRect(252, 42, 80, 25));
    CancelB->setText(res.Get(QStringLiteral("2")));
    connect(OkB, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);
}

void TrpSearchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show that counts as a new opening for m_opening reloads the text; other show events
    // leave the user's edits alone.
    if (!m_opening.opens(*event))
        return;
    TextE->setText(LastSearchText());
    TextE->setFocus();
    // Selected, so that typing replaces the last search text at once.
    TextE->selectAll();
}

void TrpSearchDialog::done(int result)
{
    // done() handles both accept and reject, so OK and Enter store the text, while Cancel and
    // Escape leave the last text unchanged.
    if (result == QDialog::Accepted)
        LastSearchText() = TextE->text();
    QDialog::done(result);
}

void TrpSearchDialog::keyPressEvent(QKeyEvent *event)
{
    // F1 opens this dialog's help and is not passed on to QDialog.
    if (event->key() == Qt::Key_F1) {
        GetResources().ShowHelp(QStringLiteral("TrpSearchDialog"));
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace bralvo::report
