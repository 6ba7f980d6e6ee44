// Language files applied to real Qt windows found by objectName, the
// choice of the language, and the translator's template.
#include "languagefixture.h"

#include "platform/inifile.h"
#include "platform/textfile.h"
#include "services/formcomponents.h"
#include "services/languagefiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringEncoder>
#include <QTabWidget>
#include <QToolButton>

using namespace bralvo::services;
using bralvo::test::fileContent;
using bralvo::test::writeFileContent;
using bralvo::platform::IniFile;

namespace {

template <typename T>
T *named(QWidget *parent, const char *name, const QString &text = QString())
{
    // Creates the object as a child of parent, so the parent's destruction also deletes it, and
    // names it so the lookups by objectName can reach it.
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    // Checked at compile time: types with a setText taking a QString, such as the buttons, labels
    // and line edit, get the text, while the group box, tab widget, menu, status bar and file
    // dialog are only named, and their captions are set by the caller.
    if constexpr (requires { widget->setText(text); })
        widget->setText(text);
    return widget;
}

// The main window with two MDI working windows and a dialog it parents,
// holding one component of each text class.
struct Windows {
    // A member object, so every widget built below under it (the MDI area, both working windows
    // once added as subwindows, the dialog and its children) is deleted when a Windows goes out of
    // scope; the pointer fields own nothing.
    QMainWindow main;
    QMdiArea *area = nullptr;
    QWidget *ucty = nullptr, *notes = nullptr;
    QDialog *login = nullptr;
    QStatusBar *bar = nullptr;
    QTabWidget *tabs = nullptr;
    QFileDialog *dialog = nullptr;

    // FormsAndComponentsAreFoundByName expects applicationForms to return the forms built here in
    // the order fMain, fUcty, fPoznamky, fLogin, and the template tests expect the same order for
    // its sections.
    Windows()
    {
        main.setObjectName(QStringLiteral("fMain"));
        area = new QMdiArea(&main);
        main.setCentralWidget(area);
        // The action inside the menu bar carries the name menuAbout, which the tests reach as a
        // component of fMain.
        QMenu *help = main.menuBar()->addMenu(QStringLiteral("&Help"));
        help->addAction(QStringLiteral("About"))->setObjectName(QStringLiteral("menuAbout"));

        ucty = new QWidget;
        ucty->setObjectName(QStringLiteral("fUcty"));
        named<QPushButton>(ucty, "bitAddAccount", QStringLiteral("Add"));
        named<QLabel>(ucty, "lblName", QStringLiteral("Name:"));
        named<QCheckBox>(ucty, "chbActive", QStringLiteral("Active"));
        named<QLineEdit>(ucty, "eName", QStringLiteral("typed"));
        named<QPushButton>(ucty, "btnBack", QStringLiteral("Back"));
        bar = named<QStatusBar>(ucty, "sbMain");
        // Eleven unnamed panels, p0 to p10, so the bar has a two-digit index (10) for the
        // status-bar key tests, and an index like 25 lies past the end.
        for (int i = 0; i < 11; ++i)
            bar->addWidget(new QLabel(QStringLiteral("p%1").arg(i)));
        area->addSubWindow(ucty);

        notes = new QWidget;
        notes->setObjectName(QStringLiteral("fPoznamky"));
        // The same name as the back button in fUcty, so LocalizeForm can be checked against both
        // forms at once.
        named<QPushButton>(notes, "btnBack", QStringLiteral("Back"));
        named<QLabel>(notes, "lblNote", QStringLiteral("Note"));
        area->addSubWindow(notes);

        login = new QDialog(&main);
        login->setObjectName(QStringLiteral("fLogin"));
        auto *group = named<QGroupBox>(login, "gbUser");
        group->setTitle(QStringLiteral("User"));
        named<QRadioButton>(group, "rbAdmin", QStringLiteral("Admin"));
        named<QToolButton>(login, "tbTool", QStringLiteral("Tool"));
        // The page's caption lives in the tab widget, not in the page, so
        // ApplyLanguageFileSetsEveryTextClassByExactName also checks tabText directly.
        tabs = named<QTabWidget>(login, "PgCtrl");
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("tsJazyk"));
        tabs->addTab(page, QStringLiteral("Jazyk"));
        auto *menu = named<QMenu>(login, "menuFile");
        menu->setTitle(QStringLiteral("File"));
        menu->addAction(QStringLiteral("End"))->setObjectName(QStringLiteral("menuEnd"));
        dialog = named<QFileDialog>(login, "dlgOpen");
        // Makes QFileDialog use Qt's own widget dialog rather than the platform's, so it stays a
        // child widget of the login dialog.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setWindowTitle(QStringLiteral("Open"));
    }

    // Looks for the form with the exact objectName among applicationForms, then for the first
    // component of that form with the exact name; returns nullptr if either is absent.
    QObject *find(const char *form, const char *name) const
    {
        // applicationForms takes a non-const pointer, and main is const inside this const member,
        // hence the cast.
        for (QWidget *w : applicationForms(const_cast<QMainWindow *>(&main)))
            if (w->objectName() == QLatin1String(form))
                for (QObject *c : formComponents(w))
                    if (c->objectName() == QLatin1String(name))
                        return c;
        return nullptr;
    }
    // Returns "<missing>" or "<no text>" in place of a text, so a failed EXPECT_EQ shows whether
    // the component could not be found or had no caption.
    QString text(const char *form, const char *name) const
    {
        QObject *component = find(form, name);
        if (!component)
            return QStringLiteral("<missing>");
        return componentText(component).value_or(QStringLiteral("<no text>"));
    }
    // value rather than at, so an index past the last panel gives an empty string instead of
    // failing.
    QString panel(int i) const { return statusPanelTexts(bar).value(i); }
};

// One expected caption: the form's objectName, the component's objectName and the UTF-8 text it
// should show.
struct TextCase {
    const char *form, *name, *text;
};

void expectTexts(const Windows &w, std::initializer_list<TextCase> cases)
{
    for (const TextCase &c : cases) {
        // Labels each failure with form/name, since one call checks many components.
        SCOPED_TRACE(std::string(c.form) + "/" + c.name);
        EXPECT_EQ(w.text(c.form, c.name), QString::fromUtf8(c.text));
    }
}

class LanguageFiles : public bralvo::test::LanguageFixture {};

} // namespace

// Status-bar panels and nameless children are left out of formComponents, while the bar itself,
// named sbMain, is kept.
TEST_F(LanguageFiles, FormsAndComponentsAreFoundByName)
{
    Windows w;
    QStringList forms;
    for (QWidget *form : applicationForms(&w.main))
        forms.append(form->objectName());
    EXPECT_EQ(forms, (QStringList{"fMain", "fUcty", "fPoznamky", "fLogin"}));
    QStringList names;
    for (QObject *c : formComponents(w.ucty))
        names.append(c->objectName());
    // Status-bar panels and nameless objects are no components.
    EXPECT_EQ(names, (QStringList{"bitAddAccount", "lblName", "chbActive", "eName", "btnBack",
                                  "sbMain"}));
}

// The values are wrapped in % marks, which are removed while spaces inside are kept (" Name: "). A
// key with nothing after = sets an empty caption. tbTool has only a closing mark and still yields
// "Tool box". LBLNAME differs from lblName only in case, and a section naming no form changes
// nothing.
TEST_F(LanguageFiles, ApplyLanguageFileSetsEveryTextClassByExactName)
{
    Windows w;
    writeLanguage(QStringLiteral("en.lng"), QString::fromUtf8(
        "[fUcty]\n"
        "bitAddAccount=%Add account%\n"
        "lblName=% Name: %\n"
        "chbActive=\n"
        "eName=%not a caption%\n"
        "LBLNAME=%wrong case%\n"
        "[fLogin]\n"
        "gbUser=%Používateľ%\n"
        "rbAdmin=%Administrator%\n"
        "tbTool=Tool box%\n"
        "tsJazyk=%Language%\n"
        "menuFile=%&File%\n"
        "menuEnd=%End%\n"
        "dlgOpen=%Open backup%\n"
        "[fMain]\n"
        "menuAbout=%About Bralvo%\n"
        "[fNowhere]\n"
        "bitAddAccount=%never%\n"));
    // programLanguages() is joined to the name without a separator, so it ends with one.
    ApplyLanguageFile(programLanguages() + QStringLiteral("en.lng"), &w.main);
    expectTexts(w, {
        {"fUcty", "bitAddAccount", "Add account"},
        {"fUcty", "lblName", " Name: "},
        {"fUcty", "chbActive", ""},  // present and empty: an empty caption
        {"fUcty", "btnBack", "Back"},
        {"fLogin", "gbUser", "Používateľ"},
        {"fLogin", "rbAdmin", "Administrator"},
        {"fLogin", "tbTool", "Tool box"},
        {"fLogin", "tsJazyk", "Language"},
        {"fLogin", "menuFile", "&File"},
        {"fLogin", "menuEnd", "End"},
        {"fLogin", "dlgOpen", "Open backup"},
        {"fMain", "menuAbout", "About Bralvo"},
        {"fPoznamky", "lblNote", "Note"},
    });
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("Language"));
    // A line edit's text is what the user typed, not a caption: eName=... in the file must leave
    // "typed" in place.
    EXPECT_EQ(qobject_cast<QLineEdit *>(w.find("fUcty", "eName"))->text(), QStringLiteral("typed"));
}

// ApplyLanguageFile matches section names with their case; ApplyLanguageToForm below does not.
TEST_F(LanguageFiles, SectionInOtherLetterCaseChangesNothing)
{
    Windows w;
    writeLanguage(QStringLiteral("en.lng"), QStringLiteral("[FUCTY]\nbitAddAccount=%Add account%\n"));
    ApplyLanguageFile(programLanguages() + QStringLiteral("en.lng"), &w.main);
    EXPECT_EQ(w.text("fUcty", "bitAddAccount"), QStringLiteral("Add"));
}

TEST_F(LanguageFiles, StatusBarPanelsByIndex)
{
    Windows w;
    // Panel keys take the index in brackets, and a bare "sbMain" sets panel 0. The order of keys
    // in the file does not matter. "sbOther" names no bar of the form, and a value without marks
    // is used as it stands.
    writeLanguage(QStringLiteral("en.lng"), QStringLiteral(
        "[fUcty]\n"
        "sbMain.Panels[1]=%one%\n"
        "sbMain=%zero%\n"
        "sbOther.Panels[2]=%other bar%\n"
        "sbMain.Panels[3]=no marks\n"));
    ApplyLanguageFile(programLanguages() + QStringLiteral("en.lng"), &w.main);
    // Traced: panel 0 from sbMain=%zero%, 1 from Panels[1], 2 untouched, 3 from the unmarked "no
    // marks", 4 untouched.
    const QStringList expected{"zero", "one", "p2", "no marks", "p4"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(w.panel(i), expected.at(i)) << i;
}

TEST_F(LanguageFiles, MalformedStatusBarKeyIsSkippedAndTheLoadGoesOn)
{
    Windows w;
    // A letter, an empty index, an index past the eleven panels and one too long for an int are
    // each skipped, while the keys after them and the later -msg- section are still read.
    writeLanguage(QStringLiteral("en.lng"), QStringLiteral(
        "[fUcty]\n"
        "sbMain.Panels[x]=%letter%\n"
        "sbMain.Panels[]=%nothing%\n"
        "sbMain.Panels[25]=%beyond the panels%\n"
        "sbMain.Panels[99999999999]=%too long%\n"
        "sbMain.Panels[2]=%two%\n"
        "bitAddAccount=%after the bad keys%\n"
        "[-msg-]\n"
        "103=%still read%\n"));
    ApplyLanguageFile(programLanguages() + QStringLiteral("en.lng"), &w.main);
    // Panel 0 unchanged shows a bad index does not fall back to 0; panel 10 unchanged shows the
    // overflowing number does not land on a real panel.
    EXPECT_EQ(w.panel(0), QStringLiteral("p0"));
    EXPECT_EQ(w.panel(2), QStringLiteral("two"));
    EXPECT_EQ(w.panel(10), QStringLiteral("p10"));
    EXPECT_EQ(w.text("fUcty", "bitAddAccount"), QStringLiteral("after the bad keys"));
    EXPECT_EQ(MessageText(103), QStringLiteral("still read"));
}

// The template writes "Panels[10]": reading it back must reach panel 10,
// not panel 1 (the first digit only).
TEST_F(LanguageFiles, StatusBarKeyWithTwoDigitIndexNamesThatPanel)
{
    Windows w;
    writeLanguage(QStringLiteral("en.lng"),
                  QStringLiteral("[fUcty]\nsbMain.Panels[10]=%ten%\n"));
    ApplyLanguageFile(programLanguages() + QStringLiteral("en.lng"), &w.main);
    EXPECT_EQ(w.panel(10), QStringLiteral("ten"));
    // Panel 1 keeps p1, so only the whole number 10 was used, not its first digit.
    EXPECT_EQ(w.panel(1), QStringLiteral("p1"));
}

TEST_F(LanguageFiles, MessageSectionFillsTheTableWithMarks)
{
    // The table keeps the value as written, marks included, and MessageText strips them. "007"
    // does not reach message 7, which keeps its default Slovak text. The size check at the end
    // shows that 400 and -1 add no entries.
    writeLanguage(QStringLiteral("en.lng"), QStringLiteral(
        "[-msg-]\n"
        "103=%Exit now?%\n"
        "007=%seven%\n"
        "400=%far away%\n"
        "-1=%negative%\n"
        "50=plain\n"
        "315=%last%\n"));
    // No window: only the message section has anything to apply to.
    ApplyLanguageFile(programLanguages() + QStringLiteral("en.lng"), nullptr);
    EXPECT_EQ(UiTextTable().at(103), QStringLiteral("%Exit now?%"));
    EXPECT_EQ(MessageText(103), QStringLiteral("Exit now?"));
    EXPECT_EQ(MessageText(7), QString::fromUtf8("Prosím skúste to neskôr a ubezpečte sa, že ste "
                                                "pripojený na internet."));
    EXPECT_EQ(MessageText(50), QStringLiteral("plain"));
    EXPECT_EQ(MessageText(315), QStringLiteral("last"));
    EXPECT_EQ(UiTextTable().size(), UiTextCount);
}

// The program's own texts beyond the table translate by number too; a
// number the program has no text for stays out.
TEST_F(LanguageFiles, TextsBeyondTheTableTranslateByNumber)
{
    // Numbers of the program's own texts that lie outside UiTextTable.
    const QList<int> extra = ExtraUiTextNumbers();
    ASSERT_FALSE(extra.isEmpty());
    const int number = extra.first();
    const QString ownText = MessageText(number);
    EXPECT_FALSE(ownText.isEmpty());
    // arg replaces only %1; the other % marks are followed by letters and stay as they are.
    writeLanguage(QStringLiteral("en.lng"), QStringLiteral("[-msg-]\n%1=%Translated%\n599=%none%\n").arg(number));
    ApplyLanguageFile(programLanguages() + QStringLiteral("en.lng"), nullptr);
    EXPECT_EQ(MessageText(number), QStringLiteral("Translated"));
    EXPECT_FALSE(ExtraUiTexts().contains(599));
    // LoadDefaultTexts puts the program's own text back, so a translation only overlays it.
    LoadDefaultTexts();
    EXPECT_EQ(MessageText(number), ownText);
}

TEST_F(LanguageFiles, SwitchingLanguagesKeepsTextsTheNewFileLacks)
{
    // Applying de after en does not reset 103 first: a text the later file lacks keeps the earlier
    // file's value.
    writeLanguage(QStringLiteral("en.lng"), QStringLiteral("[-msg-]\n103=%Exit?%\n105=%Users%\n"));
    writeLanguage(QStringLiteral("de.lng"), QStringLiteral("[-msg-]\n105=%Benutzer%\n"));
    ApplyLanguageFile(programLanguages() + QStringLiteral("en.lng"), nullptr);
    ApplyLanguageFile(programLanguages() + QStringLiteral("de.lng"), nullptr);
    EXPECT_EQ(MessageText(103), QStringLiteral("Exit?"));
    EXPECT_EQ(MessageText(105), QStringLiteral("Benutzer"));
}

TEST_F(LanguageFiles, MissingFileChangesNothing)
{
    Windows w;
    // A missing file throws nothing and leaves both the captions and the messages as they were.
    ApplyLanguageFile(programLanguages() + QStringLiteral("none.lng"), &w.main);
    EXPECT_EQ(w.text("fUcty", "bitAddAccount"), QStringLiteral("Add"));
    EXPECT_EQ(MessageText(103), QStringLiteral("Do you really want to exit?"));
}

TEST_F(LanguageFiles, WindowsCodePageFileStillReads)
{
    // The bytes are windows-1250, not UTF-8, and are written raw, so the reader has to decode that
    // code page to get č and ť right.
    QStringEncoder encoder("windows-1250");
    const QByteArray bytes = encoder.encode(QString::fromUtf8("[-msg-]\n103=%Naozaj skončiť?%\n"));
    writeFileContent(programLanguages() + QStringLiteral("Bralvo - SK.lng"), bytes);
    // With "SK" passed, the file read is "Bralvo - SK.lng" from the program's language folder.
    LoadLanguage(QStringLiteral("SK"), nullptr);
    EXPECT_EQ(MessageText(103), QString::fromUtf8("Naozaj skončiť?"));
}

TEST_F(LanguageFiles, LoadLanguageChoosesTheTag)
{
    struct Case {
        const char *settings;
        const char *expectedTag;
        const char *expectedText;
    };
    // The [Language] section and tag key are found in either letter case. A tag with no file (DE),
    // an empty tag or no settings all fall back to the SK passed in, and CurrentLanguageTag then
    // reads SK.
    const Case cases[] = {
        {"[Language]\ntag=EN\n", "EN", "Exit (EN)?"},
        {"[language]\nTAG=EN\n", "EN", "Exit (EN)?"},
        {"[Language]\ntag=DE\n", "SK", "Exit (SK)?"},  // no DE file: the default
        {"[Language]\ntag=\n", "SK", "Exit (SK)?"},
        {"", "SK", "Exit (SK)?"},
    };
    writeLanguage(QStringLiteral("Bralvo - EN.lng"), QStringLiteral("[-msg-]\n103=%Exit (EN)?%\n"));
    writeLanguage(QStringLiteral("Bralvo - SK.lng"), QStringLiteral("[-msg-]\n103=%Exit (SK)?%\n"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        // Without this reset a case could pass on a text left over from the case before, since
        // loading a file only overlays texts.
        LoadDefaultTexts();
        writeSettings(QString::fromUtf8(c.settings));
        LoadLanguage(QStringLiteral("SK"), nullptr);
        EXPECT_EQ(CurrentLanguageTag(), QString::fromUtf8(c.expectedTag));
        EXPECT_EQ(MessageText(103), QString::fromUtf8(c.expectedText));
    }
}

// The same file name in the user's folder is read in place of the program's copy. FindLanguageFile
// returns the full path it would read, or an empty string when neither folder has the file.
TEST_F(LanguageFiles, DataRootLanguageComesBeforeTheProgramFolder)
{
    writeLanguage(QStringLiteral("Bralvo - EN.lng"), QStringLiteral("[-msg-]\n103=%program%\n"));
    writeFileContent(userLanguages() + QStringLiteral("Bralvo - EN.lng"), "[-msg-]\n103=%user%\n");
    writeSettings(QStringLiteral("[Language]\ntag=EN\n"));
    LoadLanguage(QStringLiteral("SK"), nullptr);
    EXPECT_EQ(MessageText(103), QStringLiteral("user"));
    EXPECT_EQ(FindLanguageFile(QStringLiteral("Bralvo - EN.lng")),
              userLanguages() + QStringLiteral("Bralvo - EN.lng"));
    EXPECT_EQ(FindLanguageFile(QStringLiteral("Bralvo - XX.lng")), QString());
}

TEST_F(LanguageFiles, ApplyLanguageToFormIgnoresLetterCaseAndLeavesMessages)
{
    Windows w;
    // Section and key names here differ in case from the form and components and are still
    // applied. Neither panel key sets panel 0, and the -msg- section is not read.
    writeLanguage(QStringLiteral("Bralvo - EN.lng"), QStringLiteral(
        "[FUCTY]\n"
        "BITADDACCOUNT=%Add account%\n"
        "lblname=%Name%\n"
        "sbMain.Panels[0]=%status%\n"
        "sbMain=%status%\n"
        "[-msg-]\n"
        "103=%Exit?%\n"));
    writeSettings(QStringLiteral("[Language]\ntag=EN\n"));
    // XX is only the fallback; the settings' EN has a file, so EN is used and becomes the current
    // tag.
    ApplyLanguageToForm(QStringLiteral("XX"), w.ucty);
    EXPECT_EQ(CurrentLanguageTag(), QStringLiteral("EN"));
    expectTexts(w, {{"fUcty", "bitAddAccount", "Add account"}, {"fUcty", "lblName", "Name"}});
    EXPECT_EQ(w.panel(0), QStringLiteral("p0"));
    EXPECT_EQ(MessageText(103), QStringLiteral("Do you really want to exit?"));
}

TEST_F(LanguageFiles, ApplyLanguageToFormFallsBackToSlovak)
{
    Windows w;
    writeLanguage(QStringLiteral("Bralvo - SK.lng"), QStringLiteral("[fUcty]\nbitAddAccount=%Pridať%\n"));
    // With the tag FR, which has no file, and with no settings at all, the form is translated from
    // the SK file: no EN file is written here, so the EN passed in is not used either.
    for (const char *settings : {"[Language]\ntag=FR\n", ""}) {
        SCOPED_TRACE(settings);
        // CurrentLanguageTag returns a reference; setting it to EN first shows the call really
        // writes SK back.
        CurrentLanguageTag() = QStringLiteral("EN");
        writeSettings(QString::fromUtf8(settings));
        ApplyLanguageToForm(QStringLiteral("EN"), w.ucty);
        EXPECT_EQ(CurrentLanguageTag(), QStringLiteral("SK"));
        EXPECT_EQ(w.text("fUcty", "bitAddAccount"), QString::fromUtf8("Pridať"));
    }
}

TEST_F(LanguageFiles, LocalizeFormSetsEveryBackButton)
{
    Windows w;
    // Message 264 is stored with its marks, as a file would give it, and the buttons must show it
    // without them.
    UiTextTable()[264] = QStringLiteral("%Back (ESC)%");
    writeLanguage(QStringLiteral("Bralvo - SK.lng"), QStringLiteral("[fPoznamky]\nlblNote=%Poznámka%\n"));
    // Only the notes form is passed, yet the back button of fUcty is expected to change too; the
    // SK file supplies fPoznamky's label.
    LocalizeForm(w.notes);
    expectTexts(w, {{"fUcty", "btnBack", "Back (ESC)"},
                    {"fPoznamky", "btnBack", "Back (ESC)"},
                    {"fPoznamky", "lblNote", "Poznámka"}});
}

TEST_F(LanguageFiles, TemplateOfAFreshFile)
{
    Windows w;
    const QString path = userLanguages() + QStringLiteral("new.lng");
    // The template gets one section per form in form order, then -msg-. Each caption is wrapped in
    // % marks, and each status panel gets its own indexed key. Message values are copied as the
    // table holds them, so 168 keeps a lone closing mark, 268 "-" and 50 stays empty.
    WriteLanguageTemplate(path, &w.main);
    const IniFile ini(path);
    EXPECT_EQ(ini.sections(), (QStringList{"fMain", "fUcty", "fPoznamky", "fLogin", "-msg-"}));
    struct Case {
        const char *section, *key, *value;
    };
    const Case cases[] = {
        {"fMain", "menuAbout", "%About%"},
        {"fUcty", "bitAddAccount", "%Add%"},
        {"fUcty", "lblName", "%Name:%"},
        {"fUcty", "sbMain.Panels[0]", "%p0%"},
        {"fUcty", "sbMain.Panels[10]", "%p10%"},
        {"fLogin", "gbUser", "%User%"},
        {"fLogin", "tsJazyk", "%Jazyk%"},
        {"fLogin", "menuFile", "%File%"},
        {"fLogin", "dlgOpen", "%Open%"},
        {"-msg-", "103", "%Do you really want to exit?%"},
        {"-msg-", "168", "Cannot delete category because category is in use.%"},
        {"-msg-", "268", "-"},
        {"-msg-", "50", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.value(QLatin1String(c.section), QLatin1String(c.key)),
                  std::optional<QString>(QString::fromUtf8(c.value)));
    }
    // Neither the line edit nor the bar's bare name is written, as neither has a caption of its
    // own to translate.
    EXPECT_FALSE(ini.valueExists(QStringLiteral("fUcty"), QStringLiteral("eName")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("fUcty"), QStringLiteral("sbMain")));
    // Every numbered text of the table, and the program's own beyond it.
    EXPECT_EQ(ini.keys(QStringLiteral("-msg-")).size(), UiTextCount + ExtraUiTextNumbers().size());
}

TEST_F(LanguageFiles, TemplateKeepsTranslationsAndAddsNothingTheSecondTime)
{
    Windows w;
    const QString path = userLanguages() + QStringLiteral("new.lng");
    // An existing file: one translation to keep, one empty value, and sections that are no forms
    // (-main-, -report-).
    writeFileContent(path, QByteArray(
        "[-main-]\ntag=EN\nname=English\n"
        "[fUcty]\nbitAddAccount=%Add account%\nlblName=\n"
        "[-report-]\n1=%INVOICE%\n"
        "[-msg-]\n103=%Exit?%\n"));
    // Running the template twice must leave the same bytes, so the first run must already add
    // every missing key.
    WriteLanguageTemplate(path, &w.main);
    const QByteArray first = fileContent(path);
    WriteLanguageTemplate(path, &w.main);
    EXPECT_EQ(fileContent(path), first);

    const IniFile ini(path);
    EXPECT_EQ(ini.sections(), (QStringList{"-main-", "fUcty", "-report-", "-msg-", "fMain",
                                           "fPoznamky", "fLogin"}));
    // A translated value is kept while an empty one is filled from the caption ("Name:" becomes
    // "%Name:%"); keys keep their order and new form sections go after the existing ones.
    EXPECT_EQ(ini.readString("fUcty", "bitAddAccount", {}), QStringLiteral("%Add account%"));
    EXPECT_EQ(ini.readString("fUcty", "lblName", {}), QStringLiteral("%Name:%"));
    EXPECT_EQ(ini.keys("fUcty").first(), QStringLiteral("bitAddAccount"));
    EXPECT_EQ(ini.readString("-msg-", "103", {}), QStringLiteral("%Exit?%"));
    EXPECT_EQ(ini.keys("-main-"), (QStringList{"tag", "name"}));
    EXPECT_EQ(ini.keys("-report-"), QStringList{"1"});
}

TEST_F(LanguageFiles, TemplateThatCannotBeWrittenThrows)
{
    Windows w;
    // A folder where the file should be: neither readable nor writable as a file.
    const QString path = userLanguages() + QStringLiteral("taken.lng");
    // mkpath makes a folder at the very path the file should take.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_THROW(WriteLanguageTemplate(path, &w.main), bralvo::platform::FileError);
    // A parent that is a file.
    writeFileContent(userLanguages() + QStringLiteral("plain"), "x");
    EXPECT_THROW(WriteLanguageTemplate(userLanguages() + QStringLiteral("plain/new.lng"), &w.main),
                 bralvo::platform::FileError);
}

TEST_F(LanguageFiles, TemplateFolderIsCreated)
{
    Windows w;
    QDir(userLanguages()).removeRecursively();
    // The template's default path lies in the user's language folder, which was just removed, so
    // the write must create the folder first.
    WriteLanguageTemplate(LanguageTemplatePath(), &w.main);
    EXPECT_TRUE(QFile::exists(userLanguages() + QStringLiteral("new.lng")));
}

TEST_F(LanguageFiles, TemplateReadsBackAsALanguageFile)
{
    Windows w;
    const QString path = userLanguages() + QStringLiteral("new.lng");
    WriteLanguageTemplate(path, &w.main);
    Windows fresh;  // the same windows, captions changed before the file is applied
    // Every component and panel of the second set of windows gets "changed", so any caption the
    // file fails to restore stays visibly wrong.
    for (QWidget *form : applicationForms(&fresh.main))
        for (QObject *component : formComponents(form))
            setComponentText(component, QStringLiteral("changed"));
    for (int i = 0; i < 11; ++i)
        setStatusPanelText(fresh.bar, i, QStringLiteral("changed"));
    // The message is also spoiled, in the marked form the table holds, so the template's -msg-
    // section must set it back.
    UiTextTable()[103] = QStringLiteral("%changed%");

    ApplyLanguageFile(path, &fresh.main);
    // The loop runs over the first windows' components, so each one must also be found by the same
    // names in the second set.
    for (QWidget *form : applicationForms(&w.main)) {
        for (QObject *component : formComponents(form)) {
            const QString name = form->objectName() + QLatin1Char('/') + component->objectName();
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(fresh.text(form->objectName().toLatin1().constData(),
                                 component->objectName().toLatin1().constData()),
                      componentText(component).value_or(QStringLiteral("<no text>")));
        }
    }
    EXPECT_EQ(statusPanelTexts(fresh.bar), statusPanelTexts(w.bar));
    // The template wrote 103 from the default table, so reading it back restores that default
    // text.
    EXPECT_EQ(MessageText(103), QStringLiteral("Do you really want to exit?"));
}
