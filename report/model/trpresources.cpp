// The library's keyed text table, help topics and preview button images.
#include "report/model/trpresources.h"

#include "platform/folders.h"
#include "platform/stream.h"
#include "platform/textcodec.h"
#include "report/model/trputils.h"
#include "services/shellopen.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#ifdef BRALVO_REPORT_WITH_SCRIPT
#include "script/scriptmessages.h"
#endif

// A static library's resources are registered by hand.
static void initPreviewButtonResources()
{
    Q_INIT_RESOURCE(previewbuttons);
}

namespace bralvo::report {

namespace {

#include "report/model/englishtexts.inc"

// Pairs a window class name with the file name of its help page under the program's help folder;
// HelpTopic compares the class name ignoring case.
struct HelpEntry {
    const char *windowClass;
    const char *topic;
};

const HelpEntry kHelpTopics[] = {
    {"TrpDesignerForm", "Designer.htm"},
    {"TrpOptionsEditor", "Designer_options.htm"},
    {"TrpReportEditorForm", "Report_options.htm"},
    {"TrpPageEditorForm", "Page_options.htm"},
    {"TrpCrossEditorForm", "Cross_tab_reports.htm"},
    {"TrpChartEditorForm", "Diagrams.htm"},
    {"TrpSyntaxMemo", "Script.htm"},
    {"TrpDialogPage", "Dialogue_forms.htm"},
    {"TrpDialogComponent", "Data_access_components.htm"},
    {"TrpVarEditorForm", "Variables.htm"},
    {"TrpHighlightEditorForm", "Conditional_highlighting.htm"},
    {"TrpSysMemoEditorForm", "Inserting_aggregate_function.htm"},
    {"TrpFormatEditorForm", "Values_formatting.htm"},
    {"TrpGroupEditorForm", "Report_with_groups.htm"},
    {"TrpPictureEditorForm", "Picture_object.htm"},
    {"TrpMemoEditorForm", "Text_object.htm"},
    {"TrpSQLEditorForm", "TrpADOQuery.htm"},
};

} // namespace

// Holds only the main English table; the supplement that LoadEnglish also adds is not part of this
// text.
QString englishResourceText()
{
    return QString::fromUtf8(kEnglishTable);
}

TrpResources::TrpResources()
{
    // With duplicates ignored, a key already in the list is not stored twice; Add also checks
    // indexOf first, so each key keeps a single slot in m_texts.
    m_keys.setSorted(true);
    m_keys.setDuplicates(platform::StringList::Duplicates::Ignore);
    LoadEnglish();
}

void TrpResources::LoadEnglish()
{
    // Clearing first drops every loaded translation, so switching language never keeps texts from
    // a previous file.
    Clear();
    AddStrings(QString::fromUtf8(kEnglishTable));
    // The supplement is added after the table, so a key present in both ends up with the
    // supplement's text.
    AddStrings(QString::fromUtf8(kEnglishSupplement));
}

QString TrpResources::Get(const QString &key) const
{
    const int i = m_keys.indexOf(key);
    // The key's object slot holds an index into m_texts, stored as a pointer-sized integer by Add.
    // For example, the first key ever added gets object 0, so Get reads m_texts[0].
    QString text = i >= 0 ? m_texts[int(reinterpret_cast<quintptr>(m_keys.object(i)))] : key;
    if (text.startsWith(u'!'))
        text.remove(0, 1);
    return text;
}

void TrpResources::Add(const QString &key, const QString &text)
{
    // An existing key keeps its slot and only its text changes. A new key appends its text and
    // records the new last index, size - 1, as the key's object.
    const int i = m_keys.indexOf(key);
    if (i >= 0) {
        m_texts[int(reinterpret_cast<quintptr>(m_keys.object(i)))] = text;
        return;
    }
    m_texts.append(text);
    m_keys.add(key, reinterpret_cast<void *>(quintptr(m_texts.size() - 1)));
}

void TrpResources::AddStrings(const QString &text)
{
    platform::StringList lines;
    lines.setText(text);
    for (int i = 0; i < lines.count(); ++i) {
        const QString &line = lines[i];
        const qsizetype eq = line.indexOf(u'=');
        // Skips a line with no "=" (index -1), a "=" at the start (empty key) or a "=" at the end
        // (empty text). For example, "a=b=c" gives key "a" and text "b=c", while "1=" is skipped.
        if (eq <= 0 || eq == line.size() - 1)
            continue;
        Add(line.left(eq), line.mid(eq + 1));
    }
}

void TrpResources::Clear()
{
    m_keys.clear();
    m_texts.clear();
}

QStringList TrpResources::Keys() const
{
    QStringList keys;
    for (int i = 0; i < m_keys.count(); ++i)
        keys.append(m_keys[i]);
    return keys;
}

void TrpResources::LoadFromFile(const QString &fileName)
{
    // A missing file returns before LoadEnglish runs, so the texts loaded so far stay in place.
    if (!QFile::exists(fileName))
        return;
    platform::FileStream stream(fileName, platform::FileStream::Mode::Read);
    LoadFromStream(stream);
}

void TrpResources::LoadFromStream(platform::Stream &stream)
{
    // The stream is read and decoded before the table is reset.
    const QString text = platform::decodeText(stream.readAll());
    LoadEnglish();
    // The file's lines override the English texts key by key, and keys the file lacks keep their
    // English text.
    AddStrings(text);
    // Script messages are copied again so that they follow the language just loaded.
    UpdateScriptMessages();
}

void TrpResources::UpdateScriptMessages() const
{
#ifdef BRALVO_REPORT_WITH_SCRIPT
    // A key absent from the table gives no value, unlike Get, which would return the key itself as
    // the text.
    script::replaceScriptMessages([this](const QString &key) -> std::optional<QString> {
        const int i = m_keys.indexOf(key);
        if (i < 0)
            return std::nullopt;
        return Get(key);
    });
#endif
}

QString TrpResources::HelpTopic(const QString &windowClass)
{
    QString topic;
    // The loop runs over all entries without stopping, so a later matching entry overrides an
    // earlier one.
    for (const HelpEntry &e : kHelpTopics) {
        if (windowClass.compare(QLatin1String(e.windowClass), Qt::CaseInsensitive) == 0)
            topic = QLatin1String(e.topic);
    }
    return topic;
}

QString TrpResources::HelpPath(const QString &windowClass) const
{
    const QString topic = HelpTopic(windowClass);
    // An unknown window class falls back to the help folder's index page.
    return platform::programFolder() + QStringLiteral("help/")
        + (topic.isEmpty() ? QStringLiteral("index.htm") : topic);
}

void TrpResources::ShowHelp(const QString &windowClass) const
{
    // The program's own way to help: the desktop's opener, and its help
    // window where nothing on the desktop opens the page.
    const QString path = HelpPath(windowClass);
    if (QFile::exists(path))
        services::ShowHelpPage(path);
}

QStringList TrpResources::Languages()
{
    QStringList out;
    const QDir dir(platform::programFolder());
    // For example, "GERMAN.frc" becomes "german.frc", then "german", then "German".
    for (QString name : dir.entryList({QStringLiteral("*.frc")}, QDir::Files)) {
        name = name.toLower();
        name.replace(QStringLiteral(".frc"), QString());
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        out << name;
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

const QList<QImage> &TrpResources::GetPreviewButtonImages()
{
    // The flag is set before loading, so a resource that fails to open is not tried again and the
    // list stays empty.
    if (!m_previewLoaded) {
        m_previewLoaded = true;
        initPreviewButtonResources();
        QFile res(QStringLiteral(":/report/PreviewButtons.gz"));
        if (res.open(QIODevice::ReadOnly)) {
            QString fileName;
            // The name written into fileName is not used here; only the unpacked bytes are decoded
            // as an image.
            const QByteArray bitmap = ReadGzipResource(res.readAll(), fileName);
            // The bitmap is cut into 16 by 16 pixel tiles, one QImage per button.
            m_previewImages = SplitBitmapIntoImages(QImage::fromData(bitmap), 16, 16, nullptr);
        }
    }
    return m_previewImages;
}

TrpResources &GetResources()
{
    static TrpResources resources;
    // The script engine's messages follow the library's texts from the start.
    static const bool messagesCopied = (resources.UpdateScriptMessages(), true);
    Q_UNUSED(messagesCopied);
    return resources;
}

} // namespace bralvo::report
