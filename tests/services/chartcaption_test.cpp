// A chart's title as a translatable caption: only its first line.
#include "languagefixture.h"

#include "platform/inifile.h"
#include "services/languagefiles.h"

#include <QWidget>

using namespace bralvo::services;

namespace {

class ChartCaption : public bralvo::test::LanguageFixture {};

// A chart as the program draws them: a widget with a title.
class TitledChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    using QWidget::QWidget;
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

private:
    QString m_title;
};

// The form is declared before the chart, so it exists when the chart is made its child; Qt then
// deletes the chart along with the form.
struct ChartWindow {
    QWidget form;
    TitledChart *chart = new TitledChart(&form);
    ChartWindow()
    {
        // The form's and the chart's object names become the language file's section and key,
        // [fPrehlady] and chtPrehlad.
        form.setObjectName(QStringLiteral("fPrehlady"));
        chart->setObjectName(QStringLiteral("chtPrehlad"));
        // Two lines, so the tests can tell that only "Faktúry" acts as the caption and "za
        // obdobie" is kept.
        chart->setTitle(QStringLiteral("Faktúry\nza obdobie"));
    }
};

} // namespace

TEST_F(ChartCaption, LanguageFileReplacesTheFirstTitleLine)
{
    ChartWindow w;
    // "%Bills%" replaces the first line only, so "Faktúry\nza obdobie" becomes "Bills\nza
    // obdobie".
    writeLanguage(QStringLiteral("en.lng"), QStringLiteral("[fPrehlady]\nchtPrehlad=%Bills%\n"));
    ApplyLanguageFile(programLanguages() + QStringLiteral("en.lng"), &w.form);
    EXPECT_EQ(w.chart->title(), QStringLiteral("Bills\nza obdobie"));
}

TEST_F(ChartCaption, TemplateWritesTheFirstTitleLine)
{
    ChartWindow w;
    const QString path = userLanguages() + QStringLiteral("new.lng");
    // The template stores the first title line between percent signs, the same form the language
    // file reads back.
    WriteLanguageTemplate(path, &w.form);
    EXPECT_EQ(bralvo::platform::IniFile(path).readString("fPrehlady", "chtPrehlad", {}),
              QString::fromUtf8("%Faktúry%"));
}

#include "chartcaption_test.moc"
