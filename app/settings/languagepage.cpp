// The language page of the settings window.
#include "app/settings/languagepage.h"

#include "app/shell/menuicons.h"
#include "app/start/reportlibrarytexts.h"

#include "platform/durablefile.h"
#include "platform/inifile.h"
#include "platform/widgets/keypreview.h"
#include "services/databaselist.h"
#include "services/globals.h"
#include "services/gridhelpers.h"
#include "services/languagefiles.h"
#include "services/messages.h"
#include "services/printlanguages.h"
#include "services/settings.h"
#include "services/shellopen.h"
#include "services/uitexts.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace bralvo::app {

namespace {

// The section that holds each language file's own details.
const QString kMain = QStringLiteral("-main-");
// Both the fallback for any absent key and the text shown when the current language file cannot be
// found.
const QString kError = QStringLiteral("error");

QLabel *makeLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// A key absent from the main section yields kError, so a detail label shows "error" rather than
// staying blank.
QString mainValue(const platform::IniFile &file, const QString &key)
{
    return file.readString(kMain, key, kError);
}

// Where the language list puts an item's text and its flag.
constexpr int kTextIndent = 35;
// The flag's gap from the item's left edge. sizeHint also adds it once more as a right margin.
constexpr int kFlagLeft = 5;

// A language without a flag picture of its own.
QPixmap defaultFlag()
{
    // The fallback flag is a themed icon taken at 16×16 pixels.
    return IconPicture(QStringLiteral("preferences-desktop-locale")).pixmap(16, 16);
}

// lbLanguagesDrawItem: the item painted as a left-aligned list item at the
// text indent, then its flag near the left edge, centred in the item.
class LanguageItemPainter : public QStyledItemDelegate {
public:
    // The references must outlive the delegate. Its parent is the list, so it is deleted together
    // with the list.
    LanguageItemPainter(QListWidget &list, QWidget &window)
        : QStyledItemDelegate(&list), m_list(list), m_window(window)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &colors = option.palette;
        painter->save();
        painter->setFont(option.font);
        // The brush and pen set here give DrawListBoxItem its selection colours. save and restore
        // keep them from leaking into the next item.
        painter->setBrush(selected ? colors.highlight() : colors.base());
        painter->setPen(selected ? colors.color(QPalette::HighlightedText) : colors.color(QPalette::Text));
        services::DrawListBoxItem(*painter, m_list, option.rect, QLatin1Char('L'), m_window, index.row(),
                                  kTextIndent);
        const QPixmap flag = index.data(Qt::DecorationRole).value<QPixmap>();
        // The flag is centred vertically. For example, a 20-pixel row with a 16-pixel flag draws
        // it at top + 2.
        if (!flag.isNull())
            painter->drawPixmap(option.rect.left() + kFlagLeft,
                                option.rect.top() + (option.rect.height() - flag.height()) / 2, flag);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QPixmap flag = index.data(Qt::DecorationRole).value<QPixmap>();
        const QFontMetrics metrics(option.font);
        // Width is the indent plus the text plus the flag margin. Height is the taller of the font
        // and the flag, plus 4; for example, a 13-pixel font and a 16-pixel flag give 20.
        return {kTextIndent + metrics.horizontalAdvance(index.data().toString()) + kFlagLeft,
                qMax(metrics.height(), flag.height()) + 4};
    }

private:
    QListWidget &m_list;
    QWidget &m_window;
};

} // namespace

QStringList LanguageFilePaths()
{
    // The map is keyed by file name, and the first folder to supply a name keeps it, so an earlier
    // folder shadows a file of the same name in a later one. values() then comes back in file-name
    // order.
    QMap<QString, QString> byName;  // sorted by file name
    for (const QString &folder : services::LanguageFolders()) {
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
        for (const QString &name : names)
            if (!byName.contains(name))
                byName.insert(name, folder + name);
    }
    return byName.values();
}

// The list takes column 0 across rows 1 to 6, the details fill rows 1 to 5 of columns 1 and 2, and
// the button spans row 7. KeyPreview attaches the help topic to the dialog.
LanguagePage::LanguagePage(QWidget *mainWindow)
    : QDialog(mainWindow), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("fSettings"));
    setWindowTitle(services::ProgramTitle + QStringLiteral(" - Corvane"));
    lbLanguages = new QListWidget(this);
    lbLanguages->setObjectName(QStringLiteral("lbLanguages"));
    lbLanguages->setItemDelegate(new LanguageItemPainter(*lbLanguages, *this));
    bitLoadLng = new QPushButton(QStringLiteral("Načítať označený jazyk"), this);
    bitLoadLng->setObjectName(QStringLiteral("bitLoadLng"));
    bitLoadLng->setAutoDefault(false);
    pSelectedLanguage = makeLabel(QStringLiteral("pSelectedLanguage"), this);
    // A styled frame: the plain sunken panel's lower edge is white on the
    // window's grey and read as a frame cut off at its bottom.
    pSelectedLanguage->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lblName = makeLabel(QStringLiteral("lblName"), this);
    lblTag = makeLabel(QStringLiteral("lblTag"), this);
    lblForVersionOfProgram = makeLabel(QStringLiteral("lblForVersionOfProgram"), this);
    lblTranslateVersion = makeLabel(QStringLiteral("lblTranslateVersion"), this);
    lblAutors = makeLabel(QStringLiteral("lblAutors"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(pSelectedLanguage, 0, 0, 1, 3);
    grid->addWidget(lbLanguages, 1, 0, 6, 1);
    const QList<std::pair<const char *, QLabel *>> details = {
        {"Jazyk:", lblName}, {"Značka:", lblTag}, {"Pre verziu programu:", lblForVersionOfProgram},
        {"Verzia prekladu:", lblTranslateVersion}, {"Autori:", lblAutors}};
    int row = 1;
    for (const auto &[caption, label] : details) {
        // Each caption label is named after its value label's object name with "Title" added.
        QLabel *title = makeLabel(label->objectName() + QStringLiteral("Title"), this);
        title->setText(QString::fromUtf8(caption));
        grid->addWidget(title, row, 1, Qt::AlignTop);
        grid->addWidget(label, row++, 2, Qt::AlignTop);
    }
    // Only the list's column stretches, so spare width goes to the list.
    grid->setColumnStretch(0, 1);
    grid->addWidget(bitLoadLng, 7, 0, 1, 3);
    resize(560, 360);

    connect(lbLanguages, &QListWidget::itemClicked, this, &LanguagePage::lbLanguagesClick);
    // A double-click and the button both pass true, so the restart hint follows either way.
    connect(lbLanguages, &QListWidget::itemDoubleClicked, this, [this] { bitLoadLngClick(true); });
    connect(bitLoadLng, &QPushButton::clicked, this, [this] { bitLoadLngClick(true); });
    auto *keys = new platform::KeyPreview(this);
    keys->setHelpHandler([] { services::ShowHelpTopic(QStringLiteral("nastavenia_jazyk")); });
}

LanguagePage::LanguagePage(QWidget *mainWindow, QWidget *host)
    : LanguagePage(mainWindow)
{
    setObjectName(QStringLiteral("pnlLanguagePage"));
    setWindowTitle(QString());
    // Qt::Widget turns the dialog into a plain child of host.
    setParent(host, Qt::Widget);
    // The host window's key handling covers the page.
    delete findChild<platform::KeyPreview *>(QString(), Qt::FindDirectChildrenOnly);
}

void LanguagePage::Refresh()
{
    // The program folder is read-only; translators put files here.
    platform::makeFoldersDurably(services::DataRoot + QStringLiteral("Languages"));
    const QString current = services::FindLanguageFile(services::LanguageFileName(services::CurrentLanguageTag()));
    // The label is set before FillLanguageList, which selects the list item that matches this
    // text.
    pSelectedLanguage->setText(current.isEmpty() ? kError : mainValue(platform::IniFile(current), QStringLiteral("name")));
    FillLanguageList();
}

void LanguagePage::ShowPage()
{
    Refresh();
    // The page is centred over the main window, with each coordinate clamped at 0. For example, a
    // window at x = 100 that is 800 wide and the 560-wide page give x = 220. exec() then blocks
    // until the dialog closes.
    if (QWidget *main = m_mainWindow) {
        const QRect frame = main->geometry();
        move(qMax(0, frame.left() + (frame.width() - width()) / 2),
             qMax(0, frame.top() + (frame.height() - height()) / 2));
    }
    exec();
}

void LanguagePage::FillLanguageList()
{
    lbLanguages->clear();
    for (const QString &path : LanguageFilePaths()) {
        const platform::IniFile file(path);
        auto *item = new QListWidgetItem(mainValue(file, QStringLiteral("tag")) + QStringLiteral(" - ") +
                                         mainValue(file, QStringLiteral("name")));
        // chopped(4) drops the ".lng" extension, so "sk.lng" looks for "sk.bmp". The picture is
        // used only if that file exists and loads.
        const QString flagFile = path.chopped(4) + QStringLiteral(".bmp");
        const QPixmap flag(flagFile);
        item->setData(Qt::DecorationRole, QFileInfo::exists(flagFile) && !flag.isNull() ? flag : defaultFlag());
        lbLanguages->addItem(item);
    }
    const QString selected = pSelectedLanguage->text();
    for (int i = 0; i < lbLanguages->count(); ++i) {
        // The first item whose text contains the selected name is chosen. This is a substring
        // match, so a shorter name contained in an earlier item's text selects that item.
        if (lbLanguages->item(i)->text().contains(selected)) {
            lbLanguages->setCurrentRow(i);
            // setCurrentRow does not emit itemClicked, so the details are filled by calling the
            // handler directly.
            lbLanguagesClick();
            break;
        }
    }
}

QString LanguagePage::selectedTag() const
{
    const QListWidgetItem *item = lbLanguages->currentItem();
    if (!item)
        return QString();
    const QString text = item->text();
    // The tag is the part of the item text before the first " - ", matching the "tag - name" text
    // built in FillLanguageList. With no selection the result is an empty string.
    const int end = text.indexOf(QStringLiteral(" - "));
    return end < 0 ? text : text.left(end);
}

void LanguagePage::lbLanguagesClick()
{
    const QString path = services::FindLanguageFile(services::LanguageFileName(selectedTag()));
    const platform::IniFile file(path);
    lblName->setText(mainValue(file, QStringLiteral("name")));
    lblTag->setText(mainValue(file, QStringLiteral("tag")));
    lblTranslateVersion->setText(mainValue(file, QStringLiteral("TranslationVersion")));
    lblForVersionOfProgram->setText(mainValue(file, QStringLiteral("ProgramVersion")));
    QStringList authors;
    // Every key of the main section starting with "autor" that has a non-empty value adds one
    // line, in the order keys() returns them.
    for (const QString &key : file.keys(kMain)) {
        const QString value = file.readString(kMain, key, QString());
        if (key.startsWith(QLatin1String("autor")) && !value.isEmpty())
            authors << value;
    }
    lblAutors->setText(authors.join(QLatin1Char('\n')));
}

void LanguagePage::bitLoadLngClick(bool byClick)
{
    // Without a selection nothing is written and only UI text 6 is shown.
    if (!lbLanguages->currentItem()) {
        services::ShowMessageBox(services::MessageText(6), services::kMbInformation);
        return;
    }
    const QString tag = selectedTag();
    const platform::IniFile file(services::FindLanguageFile(services::LanguageFileName(tag)));
    const QString name = mainValue(file, QStringLiteral("name"));
    // The tag and name are written before the report texts are loaded. The copy of the settings in
    // the database folder is saved last, after any hint.
    services::WriteSetting(QStringLiteral("Language"), QStringLiteral("tag"), tag);
    services::WriteSetting(QStringLiteral("Language"), QStringLiteral("name"), name);
    pSelectedLanguage->setText(name);
    services::LoadReportLanguage(m_mainWindow, &reportLibraryTexts());
    if (byClick)
        services::ShowMessageBox(services::MessageText(5), services::kMbInformation);
    services::SaveSettingsToDatabaseFolder();
}

} // namespace bralvo::app
