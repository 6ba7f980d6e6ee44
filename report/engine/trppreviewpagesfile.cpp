// The prepared report file: the store's document with the report's
// preview settings, the source pages, the dictionary and the picture
// cache added for saving.
#include "report/engine/trppreviewpages.h"

#include "platform/durablesavefile.h"
#include "platform/error.h"
#include "platform/savetarget.h"
#include "platform/stream.h"
#include "report/engine/trpoutline.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "report/model/trpserializer.h"

#include <QFile>

namespace bralvo::report {

namespace {

// Writes straight into the durable writer, so a failed save leaves the old file.
class SaveFileStream : public platform::Stream {
public:
    // Every write that stores fewer bytes than asked throws, so a short write aborts the save
    // before commit and the old file stays.
    explicit SaveFileStream(platform::DurableSaveFile &file) : m_file(file) {}
    // Read-only calls have nothing to return: this stream is only written.
    qint64 read(char *, qint64) override { return 0; }
    void write(const char *data, qint64 count) override
    {
        if (m_file.write(data, count) != count)
            throw platform::StreamError(QStringLiteral("Stream write error"));
    }
    qint64 position() const override { return m_file.pos(); }
    void seek(qint64 position) override { m_file.seek(position); }
    qint64 size() const override { return m_file.size(); }
    // Size changes are ignored; the durable writer's file grows only through write.
    void setSize(qint64) override {}

private:
    platform::DurableSaveFile &m_file;
};

// Flags in the saved report attributes are written as "1" or "0".
QString boolText(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

// What a load builds before it replaces the store's content.
struct LoadedStore {
    // Each field is filled from the stream before the store is touched, so a throw during reading
    // leaves the current pages, dictionary and pictures as they were.
    std::unique_ptr<TrpXMLDocument> document;
    std::vector<std::unique_ptr<TrpReportPage>> sourcePages;
    TrpDictionary dictionary;
    TrpPictureCache pictures;
    QStringList errors;
};

// Each child becomes a TrpDMPPage when its element name is TrpDMPPage (any case), otherwise a
// TrpReportPage, and is read with the page as the serializer's owner. Serializer errors are
// gathered for the report's error list. Every object's base name is then set to its own serialized
// text. The element is emptied at the end, so source pages exist only as objects, matching
// SaveToStream.
void readSourcePages(LoadedStore &loaded, TrpXMLItem &element)
{
    for (int i = 0; i < element.Count(); ++i) {
        TrpXMLItem *child = element.Items(i);
        std::unique_ptr<TrpReportPage> page;
        if (child->Name.compare(QStringLiteral("TrpDMPPage"), Qt::CaseInsensitive) == 0)
            page = std::make_unique<TrpDMPPage>(nullptr);
        else
            page = std::make_unique<TrpReportPage>(nullptr);
        TrpXMLSerializer serializer(nullptr);
        serializer.SetOwner(page.get());
        serializer.ReadComponentTree(page.get(), child);
        for (int e = 0; e < serializer.ErrorTexts().count(); ++e)
            loaded.errors.append(serializer.ErrorTexts()[e]);
        for (TrpComponent *obj : page->AllObjects())
            obj->SetBaseName(serializer.WriteComponentText(obj));
        loaded.sourcePages.push_back(std::move(page));
    }
    element.Clear();
}

// An entry whose object the source page lacks keeps a null object; the
// pages then rebuild without that object.
void readDictionary(LoadedStore &loaded, const TrpXMLItem &element)
{
    // Each child's element name is the alias. The part of its name before the first dot, minus its
    // first four characters, is the source page index. The rest, up to 255 characters, is the
    // object name. For "abcd2.Memo1" the index is 2 and Memo1 is looked up on source page 2. A
    // name without a dot, a non-number or an index outside the loaded pages yields a null object.
    for (int i = 0; i < element.Count(); ++i) {
        const TrpXMLItem *child = element.Items(i);
        const QString sourceName = child->Prop(QStringLiteral("name"));
        const qsizetype dot = sourceName.indexOf(u'.');
        TrpComponent *object = nullptr;
        if (dot >= 0) {
            bool ok = false;
            const int index = sourceName.left(dot).mid(4).toInt(&ok);
            const QString objectName = sourceName.mid(dot + 1, 255);
            if (ok && index >= 0 && index < int(loaded.sourcePages.size()))
                object = loaded.sourcePages[size_t(index)]->FindObject(objectName);
        }
        loaded.dictionary.Add(child->Name, sourceName, object);
    }
}

} // namespace

// Rebuilds the report, sourcepages, dictionary and picturecache children from the live objects
// each time, then writes the whole document.
void TrpPreviewPages::SaveToStream(platform::Stream &stream)
{
    TrpXMLItem *report = rootChild(QStringLiteral("report"));
    report->Clear();
    // One element named by the report's class holds the report's dotmatrix flag, outline
    // visibility and width, and name as attribute text; LoadFromStream applies it back with
    // TextToObject.
    if (TrpReport *r = Report()) {
        TrpXMLItem *item = report->Add();
        item->Name = r->className();
        item->Text = QStringLiteral("DotMatrixReport=\"%1\" PreviewOptions.OutlineVisible=\"%2\" "
                                    "PreviewOptions.OutlineWidth=\"%3\" ReportOptions.Name=\"%4\"")
                         .arg(boolText(r->DotMatrixReport()), boolText(r->PreviewOptions()->OutlineVisible()),
                              QString::number(r->PreviewOptions()->OutlineWidth()),
                              StrToXML(r->ReportOptions()->Name()));
    }
    TrpXMLItem *sources = rootChild(QStringLiteral("sourcepages"));
    sources->Clear();
    for (auto &page : m_sourcePages) {
        TrpXMLSerializer serializer(nullptr);
        serializer.WriteComponentTree(page.get(), true, sources->Add());
    }
    TrpXMLItem *dictionary = rootChild(QStringLiteral("dictionary"));
    dictionary->Clear();
    // Each dictionary entry is an element named by its alias whose text is name="<source name>",
    // the form readDictionary parses.
    for (const QString &alias : m_dictionary.Names()) {
        TrpXMLItem *item = dictionary->Add();
        item->Name = alias;
        item->Text = QStringLiteral("name=\"") + m_dictionary.GetSourceName(alias) + u'"';
    }
    m_pictureCache.SaveToXML(*rootChild(QStringLiteral("picturecache")));
    m_document->SaveToStream(stream);
    // The source pages live as objects only.
    sources->Clear();
}

void TrpPreviewPages::LoadFromStream(platform::Stream &stream, bool allowPartialLoading)
{
    LoadedStore loaded;
    loaded.document = std::make_unique<TrpXMLDocument>();
    // The new document uses the same temporary folder as the current one.
    loaded.document->TempDir = m_document->TempDir;
    loaded.document->LoadFromStream(stream, allowPartialLoading);
    TrpXMLItem *root = loaded.document->Root();
    // A truncated read or a root other than preparedreport (compared ignoring case) throws before
    // anything is replaced.
    if (loaded.document->TruncatedRead() || root->Name.compare(QStringLiteral("preparedreport"), Qt::CaseInsensitive) != 0)
        throw TrpInvalidXMLException();
    root->Name = QStringLiteral("preparedreport");
    readSourcePages(loaded, *root->FindItem(QStringLiteral("sourcepages")));
    readDictionary(loaded, *root->FindItem(QStringLiteral("dictionary")));
    loaded.pictures.LoadFromXML(*root->FindItem(QStringLiteral("picturecache")));

    // The old content is cleared only after the whole stream has been read and parsed.
    Clear();
    m_document = std::move(loaded.document);
    m_sourcePages = std::move(loaded.sourcePages);
    m_dictionary = loaded.dictionary;
    m_pictureCache = loaded.pictures;
    m_allowPartialLoading = allowPartialLoading;
    // With partial loading, later pages are still to be read from the stream.
    m_partiallyLoaded = allowPartialLoading;
    root = m_document->Root();
    TrpXMLItem *report = root->FindItem(QStringLiteral("report"));
    if (Report()) {
        if (report->Count() > 0) {
            TrpXMLSerializer serializer(nullptr);
            // The saved report attributes are applied to the current report, and read errors are
            // added to its error list.
            serializer.TextToObject(report->Items(0)->Text, Report());
        }
        for (const QString &e : loaded.errors)
            Report()->ErrorList().add(e);
    }
    PagesElement();
    SetWritePage(-1);
}

bool TrpPreviewPages::LoadFromFile(const QString &fileName, bool exceptionIfNotFound)
{
    const bool exists = QFile::exists(fileName);
    // A missing file returns false without touching the store unless the caller asked for an
    // exception.
    if (!exists && !exceptionIfNotFound)
        return false;
    platform::FileStream file(fileName, platform::FileStream::Mode::Read);
    // Files are always read whole, never partially.
    LoadFromStream(file, false);
    return exists;
}

void TrpPreviewPages::SaveToFile(const QString &fileName)
{
    // The target is checked first. The durable file only replaces FileName on commit, so an
    // exception from SaveToStream leaves the old file.
    platform::checkSaveTarget(fileName);
    platform::DurableSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::StreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    SaveFileStream stream(file);
    SaveToStream(stream);
    // A commit failure is reported with the file's error text, like an open failure.
    if (!file.commit())
        throw platform::StreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

} // namespace bralvo::report
