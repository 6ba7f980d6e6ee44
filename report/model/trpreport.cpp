// The report object: definition, options, loading and saving, preparing
// and showing, progress.
#include "report/model/trpreport.h"

#include "platform/classregistry.h"
#include "platform/durablesavefile.h"
#include "platform/propertytable.h"
#include "platform/registryini.h"
#include "platform/savetarget.h"
#include "platform/stream.h"
#include "platform/valuecodec.h"
#include "report/model/trpband.h"
#include "report/model/trpdataset.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"
#include "report/model/trpdialogcontrols.h"
#include "report/model/trpdialogpage.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trplineview.h"
#include "report/model/trppage.h"
#include "report/model/trppictureview.h"
#include "report/model/trpshapeview.h"
#include "report/model/trpresources.h"
#include "report/model/trpscriptclasses.h"
#include "report/model/trpserializer.h"
#include "report/model/trpstyles.h"
#include "report/model/trputils.h"
#include "report/model/trpvariables.h"
#include "report/model/trpview.h"
#include "report/model/trpwindows.h"
#include "report/model/trpxml.h"
#include "report/registry/trpobjectregistry.h"
#include "script/tscscript.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <new>

namespace bralvo::report {

namespace {

// Function-local static, so the machinery exists on first use whatever the order of static
// initialisation; setReportMachinery overwrites it, and each report constructor reads it once.
TrpReportMachinery &machinery()
{
    static TrpReportMachinery m;
    return m;
}

// Joins the translated error heading to the error list text in both error reports below.
const QString kCrLf = QStringLiteral("\r\n");

// Process-wide progress-window factory holder; BeginProgress reads it at each call, so a change
// applies to the next progress window.
TrpReportWindows &windows()
{
    static TrpReportWindows w;
    return w;
}

} // namespace

// Copies the whole set; reports already showing a progress window keep the one they made.
void setReportWindows(const TrpReportWindows &w)
{
    windows() = w;
}

const TrpReportWindows &reportWindows()
{
    return windows();
}

// Only reports constructed after this call get the new script, engine and prepared-pages
// factories; createPreviewWindow is read on every ShowPreparedPages call.
void setReportMachinery(const TrpReportMachinery &m)
{
    machinery() = m;
}

const TrpReportMachinery &reportMachinery()
{
    return machinery();
}

// Recursive, so a thread that already holds it can take it again in nested reads without
// deadlocking.
QRecursiveMutex &reportUnitLock()
{
    static QRecursiveMutex m;
    return m;
}

namespace {

// The dot-matrix objects go into the object registry (which names them
// to the class library as well), with their palette images.
void registerDMPObjects()
{
    TrpObjectCollection &objects = GetObjectRegistry();
    objects.RegisterObject(&TrpDMPMemoView::staticClass(), nullptr, QString(), QString(), 0, 2, ocDMP);
    objects.RegisterObject(&TrpDMPLineView::staticClass(), nullptr, QString(), QString(), 0, 5, ocDMP);
    objects.RegisterObject(&TrpDMPCommand::staticClass(), nullptr, QString(), QString(), 0, 21, ocDMP);
}

} // namespace

void registerReportClasses()
{
    // The lambda runs once per process, on the first call; C++ makes that initialisation
    // thread-safe. Each report constructor calls this, so later calls cost only the check.
    static const bool done = [] {
        for (const platform::ClassInfo *c :
             {&TrpReport::staticClass(), &TrpReportPage::staticClass(), &TrpDataPage::staticClass(),
              &TrpDialogPage::staticClass(), &TrpMasterData::staticClass(), &TrpCustomMemoView::staticClass(),
              &TrpMemoView::staticClass(), &TrpFrame::staticClass(), &TrpStyleItem::staticClass(),
              &TrpLineView::staticClass(), &TrpPictureView::staticClass(), &TrpShapeView::staticClass(),
              &TrpSubreport::staticClass(), &TrpDMPPage::staticClass(), &TrpSysMemoView::staticClass(),
              &TrpHighlight::staticClass(), &TrpCustomLineView::staticClass(), &TrpUserDataSet::staticClass()})
            platform::registerClass(*c);
        // Band classes come from their own list, registered after the fixed set above.
        for (const platform::ClassInfo *c : bandClasses())
            platform::registerClass(*c);
        registerDMPObjects();
        registerDialogControlClasses();
        registerReportScriptModule();
        return true;
    }();
    // The flag exists only to run the lambda; this silences the unused-variable warning.
    Q_UNUSED(done);
}

const platform::ClassInfo &TrpReport::staticClass()
{
    using T = TrpReport;
    // Built once on first use; the table lists the properties and method names the class library
    // knows for a TrpReport, with defaults where given.
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpReport", &TrpComponent::staticClass(), [](platform::Component *o) { return new T(o); },
        [](platform::PropertyTable &t) {
            platform::PropertyBuilder<T> b(t);
            b.string("Version", &T::Version, &T::SetVersion);
            b.string("ParentReport", &T::ParentReport, &T::SetParentReport);
            b.reference<TrpDataSet>("DataSet", &T::DataSet, &T::SetDataSet);
            b.string("DataSetName", &T::DataSetName, &T::SetDataSetName);
            b.boolean("DotMatrixReport", &T::DotMatrixReport, &T::SetDotMatrixReport);
            b.object<TrpEngineOptions>("EngineOptions", &T::EngineOptions, &T::SetEngineOptions);
            b.string("IniFile", &T::IniFile, &T::SetIniFile);
            // The defaults given here (false, and true for ShowProgress and StoreInDFM) match the
            // member initialisers.
            b.boolean("OldStyleProgress", &T::OldStyleProgress, &T::SetOldStyleProgress, false);
            b.method("Preview");
            b.object<TrpPreviewOptions>("PreviewOptions", &T::PreviewOptions, &T::SetPreviewOptions);
            b.object<TrpPrintOptions>("PrintOptions", &T::PrintOptions, &T::SetPrintOptions);
            b.object<TrpReportOptions>("ReportOptions", &T::ReportOptions, &T::SetReportOptions);
            b.string("ScriptLanguage", &T::ScriptLanguage, &T::SetScriptLanguage);
            b.object<platform::StringList>("ScriptText", &T::ScriptText, &T::SetScriptText);
            b.boolean("ShowProgress", &T::ShowProgress, &T::SetShowProgress, true);
            b.boolean("StoreInDFM", &T::StoreInDFM, &T::SetStoreInDFM, true);
            // Host call-backs are registered by name alone, with no getter or setter; the three
            // script-event strings below are real stored text properties.
            for (const char *event : {"OnAfterPrint", "OnBeforeConnect", "OnBeforePrint", "OnBeginDoc",
                                      "OnClickObject", "OnEndDoc", "OnGetValue", "OnManualBuild",
                                      "OnMouseOverObject", "OnPreview", "OnPrintPage", "OnPrintReport",
                                      "OnAfterPrintReport", "OnProgressStart", "OnProgress", "OnProgressStop"})
                b.method(QString::fromLatin1(event));
            b.string("OnRunDialogs", &T::OnRunDialogs, &T::SetOnRunDialogs);
            b.string("OnStartReport", &T::OnStartReport, &T::SetOnStartReport);
            b.string("OnStopReport", &T::OnStopReport, &T::SetOnStopReport);
            b.method("OnUserFunction");
            b.method("OnLoadTemplate");
            b.method("OnClosePreview");
        });
    return info;
}

// The datasets the host linked to the report, its DataSets items and its
// objects before a run. The saved definition holds their names only, and
// a reload resolves a name through the process's list, where another
// window's dataset of the same name may stand first: the reload after a
// run links the host's own again. Datasets the report owns are left to
// the reload, which makes them anew.
struct TrpReport::HostDataSets {
    // The host dataset that was the report's own DataSet, or nullptr when none or report-owned.
    TrpDataSet *report = nullptr;
    // Parallel to DataSets by index at capture time; a nullptr marks an item with no host dataset,
    // so indices still line up on restore.
    QList<TrpDataSet *> items;
    // The lower-case key lets restore match object names without regard to case.
    QHash<QString, TrpDataSet *> objects;  // by lower-case object name

    // Only a DataSet property that is a reference with both a getter and a setter counts, because
    // restore must read it and write it; objects without one are skipped.
    static const platform::PropInfo *linkOf(const TrpComponent &c)
    {
        const platform::PropInfo *p = platform::findProperty(c, QStringLiteral("DataSet"));
        return p && p->kind == platform::PropKind::Reference && p->getObject && p->setObject ? p : nullptr;
    }

    explicit HostDataSets(TrpReport &r)
    {
        // Keeps a dataset only when it exists and the report does not own it. Example: a dataset
        // created as a child of the report maps to nullptr.
        const auto hosts = [&r](TrpDataSet *ds) { return ds && ds->owner() != &r ? ds : nullptr; };
        report = hosts(r.m_dataSet);
        for (int i = 0; i < r.m_dataSets->count(); ++i)
            items.append(hosts(r.m_dataSets->Items(i)->DataSet()));
        for (TrpComponent *c : r.AllObjects()) {
            if (const platform::PropInfo *p = linkOf(*c)) {
                // The dynamic_cast drops links to objects that are not TrpDataSet.
                if (TrpDataSet *ds = hosts(dynamic_cast<TrpDataSet *>(p->getObject(*c))))
                    objects.insert(c->name().toLower(), ds);
            }
        }
        // A dataset freed meanwhile is dropped (notification below).
        for (TrpDataSet *ds : all())
            r.freeNotification(ds);
    }

    // All captured datasets in one list with the nullptrs removed; the same dataset may appear
    // more than once.
    QList<TrpDataSet *> all() const
    {
        QList<TrpDataSet *> list = items;
        list.append(report);
        list.append(objects.values());
        list.removeAll(nullptr);
        return list;
    }

    // Called from notification on removal; compares addresses only, so a half-destroyed component
    // is never dereferenced.
    void forget(const platform::Component *gone)
    {
        if (static_cast<const platform::Component *>(report) == gone)
            report = nullptr;
        for (TrpDataSet *&ds : items) {
            if (static_cast<const platform::Component *>(ds) == gone)
                ds = nullptr;
        }
        // erase returns the next iterator, so entries are removed while walking the hash.
        for (auto it = objects.begin(); it != objects.end();) {
            if (static_cast<const platform::Component *>(it.value()) == gone)
                it = objects.erase(it);
            else
                ++it;
        }
    }

    // Links the reloaded definition as the host had linked it.
    void restore(TrpReport &r) const
    {
        // Only captured links are written back; a nullptr leaves whatever the reload produced, so
        // report-owned datasets stay as recreated.
        if (report)
            r.SetDataSet(report);
        // Bounded by both counts. Example: 3 items captured, 2 after the reload: items 0 and 1 are
        // relinked, the third is ignored.
        for (int i = 0; i < std::min(int(items.size()), r.m_dataSets->count()); ++i) {
            if (items[i])
                r.m_dataSets->Items(i)->SetDataSet(items[i]);
        }
        for (TrpComponent *c : r.AllObjects()) {
            TrpDataSet *ds = objects.value(c->name().toLower());
            const platform::PropInfo *p = ds ? linkOf(*c) : nullptr;
            // Writes only where the link differs, leaving already correct links alone.
            if (p && p->getObject(*c) != ds)
                p->setObject(*c, ds);
        }
    }
};

TrpReport::TrpReport(platform::Component *owner)
    : TrpComponent(owner), m_engineOptions(std::make_unique<TrpEngineOptions>()),
      m_previewOptions(std::make_unique<TrpPreviewOptions>()), m_printOptions(std::make_unique<TrpPrintOptions>()),
      m_reportOptions(std::make_unique<TrpReportOptions>(this)),
      m_scriptText(std::make_unique<platform::StringList>()), m_dataSets(std::make_unique<TrpReportDataSets>(this)),
      m_variables(std::make_unique<TrpVariables>()), m_styles(std::make_unique<TrpStyles>(this))
{
    // Registration comes first so the class lookups a load or the script makes can find every
    // report class.
    registerReportClasses();
    m_tscScript = std::make_unique<script::TscScript>();
    m_tscScript->HighCharIdents = true;
    m_tscScript->AddRTTI();
    // The script polls this while running; see scriptStopRequested.
    m_tscScript->OnStopCheck = [this] { return scriptStopRequested(); };
    // Sorted with duplicates ignored: adding the same error text twice keeps a single line.
    m_errorList.setSorted(true);
    m_errorList.setDuplicates(platform::StringList::Duplicates::Ignore);
    // One shot after 50 ms: ShowReport starts it in the new progress style, and its timeout
    // prepares without clearing pages, since ShowReport already did.
    m_prepareTimer.setInterval(50);
    m_prepareTimer.setSingleShot(true);
    QObject::connect(&m_prepareTimer, &QTimer::timeout, [this] {
        m_prepareTimer.stop();
        PrepareReport(false);
    });
    // Each factory may be absent; the matching member then stays nullptr and runPreparation
    // reports the engine as unavailable.
    const TrpReportMachinery &m = reportMachinery();
    if (m.createScript)
        m_script = m.createScript(*this);
    if (m.createEngine)
        m_engine = m.createEngine(*this);
    if (m.createPreviewPages)
        m_preparedPages = m.createPreviewPages(*this);
    // Engine and prepared pages are cross-linked only when both exist.
    if (m_engine && m_preparedPages) {
        m_engine->SetPreparedPages(m_preparedPages.get());
        m_preparedPages->SetEngine(m_engine.get());
    }
    // Puts every definition field to its default, including the starter script text.
    Clear();
}

TrpReport::~TrpReport()
{
    // The object tree goes first, while the report is still whole.
    setState(Destroying, true);
    // The parent copy is a whole report of its own; it goes before the children are freed.
    m_parentReportCopy.reset();
    TrpComponent::Clear();
    // Re-reads Objects() each pass and frees from the end until the list is empty.
    while (!Objects().isEmpty())
        platform::Component::free(Objects().last());
    // Detaches the preview control from the report and drops its free notification.
    SetPreview(nullptr);
    m_prepareTimer.stop();
    m_progressWindow.reset();
}

// --- definition

void TrpReport::Clear()
{
    TrpComponent::Clear();
    m_dataSets->clear();
    m_variables->clear();
    m_engineOptions->Clear();
    m_previewOptions->Clear();
    m_printOptions->Clear();
    m_reportOptions->Clear();
    m_styles->clear();
    m_dataSet = nullptr;
    m_dataSetName.clear();
    m_dotMatrixReport = false;
    // Through the setter, so the parent copy is dropped and every inherited flag cleared as well.
    SetParentReport(QString());
    m_scriptLanguage = QStringLiteral("PascalScript");
    // An empty program whose lines end in CR LF.
    m_scriptText->setText(QStringLiteral("begin\r\n\r\nend."));
    // The names accepted as system variables after a Clear.
    m_sysVariables = {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Page"),
                      QStringLiteral("Page#"), QStringLiteral("TotalPages"), QStringLiteral("TotalPages#"),
                      QStringLiteral("Line"), QStringLiteral("Line#"), QStringLiteral("CopyName#")};
    m_onRunDialogs.clear();
    m_onStartReport.clear();
    m_onStopReport.clear();
}

QString TrpReport::GetDescription() const
{
    // Translated text looked up by resource key.
    return GetResources().Get(QStringLiteral("obReport"));
}

void TrpReport::SetDataSet(TrpDataSet *ds)
{
    // The old dataset's notification goes first, so it can no longer reach this report once
    // unlinked.
    if (m_dataSet)
        removeFreeNotification(m_dataSet);
    m_dataSet = ds;
    if (ds)
        freeNotification(ds);
    // The stored name follows the dataset's UserName; nullptr clears it.
    m_dataSetName = ds ? ds->UserName() : QString();
}

QString TrpReport::DataSetName() const
{
    // A linked dataset's current UserName wins; the stored name shows only while no dataset is
    // resolved.
    return m_dataSet ? m_dataSet->UserName() : m_dataSetName;
}

void TrpReport::SetDataSetName(const QString &name)
{
    m_dataSetName = name;
    // Resolves the name against the current dataset, the name and this report.
    TrpDataSet *ds = FindGlobalDataSet(m_dataSet, name, this);
    if (ds != m_dataSet) {
        // SetDataSet would overwrite the name with the found dataset's UserName or blank it.
        // Example: "Orders" resolves to nullptr, SetDataSet clears the name, and it is put back as
        // "Orders" so DataSetName still returns it.
        const QString keep = m_dataSetName;
        SetDataSet(ds);
        m_dataSetName = keep;
    }
}

void TrpReport::SetEngineOptions(const TrpEngineOptions *v)
{
    // Values are copied into the owned object; a nullptr is ignored, so the object behind
    // EngineOptions never changes. The same holds for the three setters below.
    if (v)
        m_engineOptions->assign(*v);
}

void TrpReport::SetPreviewOptions(const TrpPreviewOptions *v)
{
    if (v)
        m_previewOptions->assign(*v);
}

void TrpReport::SetPrintOptions(const TrpPrintOptions *v)
{
    if (v)
        m_printOptions->assign(*v);
}

void TrpReport::SetReportOptions(const TrpReportOptions *v)
{
    if (v)
        m_reportOptions->assign(*v);
}

void TrpReport::SetScriptText(const platform::StringList *v)
{
    // Also skips assigning the list to itself.
    if (v && v != m_scriptText.get())
        m_scriptText->assign(*v);
}

void TrpReport::SetTerminated(bool v)
{
    // Only true reaches the script objects; false just clears the flag for the next run.
    m_terminated = v;
    if (v && m_script)
        m_script->Terminate();
    if (v && m_tscScript)
        m_tscScript->Terminate();
}

void TrpReport::SetPreview(TrpCustomPreview *preview)
{
    // Only when the preview is removed without a replacement is the old control told to drop its
    // report, and the preview window forgotten with it.
    if (m_preview && !preview) {
        m_preview->SetReport(nullptr, nullptr);
        m_previewWindow = nullptr;
    }
    if (m_preview)
        removeFreeNotification(m_preview);
    m_preview = preview;
    if (m_preview) {
        freeNotification(m_preview);
        // The new control gets the report and its prepared pages, then initialises.
        m_preview->SetReport(this, m_preparedPages.get());
        m_preview->Init();
    }
}

void TrpReport::notification(platform::Component *component, platform::Operation operation)
{
    TrpComponent::notification(component, operation);
    // Only removals matter here.
    if (operation != platform::Operation::Remove)
        return;
    // Pointer comparison only: the component may be half destroyed.
    for (int i = m_dataSets->count() - 1; i >= 0; --i) {
        if (static_cast<platform::Component *>(m_dataSets->Items(i)->DataSet()) == component)
            m_dataSets->remove(i);
    }
    if (static_cast<platform::Component *>(m_dataSet) == component)
        m_dataSet = nullptr;
    if (m_hostDataSets)
        m_hostDataSets->forget(component);
    if (static_cast<platform::Component *>(m_preview) == component) {
        m_preview = nullptr;
        m_previewWindow = nullptr;
    }
}

// --- inheritance

void TrpReport::setAncestorFlags(bool on)
{
    // The report and every object in its tree get the same flag.
    SetAncestorFlag(on);
    for (TrpComponent *c : AllObjects())
        c->SetAncestorFlag(on);
}

void TrpReport::SetParentReport(const QString &name)
{
    m_parentReport = name;
    m_parentReportCopy.reset();
    // Empty name: no inheritance, so no object stays marked as inherited.
    if (name.isEmpty()) {
        setAncestorFlags(false);
        return;
    }
    // A file being loaded as the parent that names a parent itself sets the name here and returns,
    // instead of recursing.
    if (m_loadingParent)
        return; // a parent that names itself again: loaded once
    m_loadingParent = true;
    // The load below resets the file name and may change the active serializer; both are saved to
    // be put back.
    const QString keepFile = m_reportFileName;
    TrpXMLSerializer *keepSerializer = m_activeSerializer;
    try {
        if (OnLoadTemplate)
            OnLoadTemplate(this, name);
        else
            LoadFromFile(name.startsWith(u'/') ? name : GetAppFolder() + name);
    } catch (...) {
        m_loadingParent = false;
        m_activeSerializer = keepSerializer;
        throw;
    }
    m_loadingParent = false;
    // The load set the file name to the parent's file.
    m_reportFileName = keepFile;
    m_parentReportCopy = std::make_unique<TrpReport>(nullptr);
    // The report now holds the parent's definition; the copy is the reference an inherited report
    // is compared with.
    m_parentReportCopy->AssignAll(*this);
    setAncestorFlags(true);
    // Set again because the load's Clear emptied it.
    m_parentReport = name;
    m_activeSerializer = keepSerializer;
}

TrpComponent *TrpReport::AncestorLookup(const QString &name) const
{
    // Without a parent copy nothing is inherited.
    if (!m_parentReportCopy)
        return nullptr;
    // The report's own name maps to the copy itself, other names to the copy's object of that
    // name.
    if (name.compare(this->name(), Qt::CaseInsensitive) == 0)
        return m_parentReportCopy.get();
    return m_parentReportCopy->FindObject(name);
}

// --- passwords

QString TrpReport::ScramblePassword(const QString &password)
{
    QString out = password;
    // Codes 256 and above stay as they are in both directions, so Unscramble(Scramble(x)) gives x
    // back. Example: 'A' (65) becomes (65 + 246) & 0xFF = 55, and 55 + 10 gives 65 again.
    for (QChar &c : out) {
        if (c.unicode() < 256)
            c = QChar(ushort((c.unicode() + 256 - 10) & 0xFF));
    }
    return out;
}

QString TrpReport::UnscramblePassword(const QString &stored)
{
    QString out = stored;
    for (QChar &c : out) {
        // Wraps within one byte. Example: stored code 251 becomes (251 + 10) & 0xFF = 5.
        if (c.unicode() < 256)
            c = QChar(ushort((c.unicode() + 10) & 0xFF));
    }
    return out;
}

// --- loading and saving

void TrpReport::showErrors()
{
    // Nothing is shown for an empty list.
    if (m_errorList.count() > 0)
        HandleReportError(this, GetResources().Get(QStringLiteral("clErrors")) + kCrLf + m_errorList.text());
}

// Reads the tree; false when the content did not load cleanly.
bool TrpReport::loadDefinition(platform::Stream &stream)
{
    try {
        // Children may add errors without throwing, so success also requires an empty list.
        TrpComponent::LoadFromStream(stream);
        return m_errorList.count() == 0;
    } catch (const TrpInvalidXMLException &e) {
        m_errorList.add(e.userText());
    } catch (const platform::ClassLibError &e) {
        m_errorList.add(e.userText());
    } catch (const bralvo::Error &e) {
        m_errorList.add(e.userText());
    }
    return false;
}

void TrpReport::ensureDataPage()
{
    // Only direct children are checked; any top-level data page is enough.
    for (TrpComponent *c : Objects()) {
        if (dynamic_cast<TrpDataPage *>(c))
            return;
    }
    // Collected before the page exists, from the whole tree, to be moved onto it below.
    QList<TrpDialogComponent *> dialogComponents;
    for (TrpComponent *c : AllObjects()) {
        if (auto *d = dynamic_cast<TrpDialogComponent *>(c))
            dialogComponents.append(d);
    }
    auto *page = new TrpDataPage(this);
    // "Data" when free, otherwise a generated unique name.
    if (FindObject(QStringLiteral("Data")))
        page->CreateUniqueName();
    else
        page->setName(QStringLiteral("Data"));
    // First place among the children.
    QList<TrpComponent *> rest = Objects();
    // The new page is left out so it is not moved behind the others.
    rest.removeAll(page);
    for (TrpComponent *c : rest) {
        c->SetParent(nullptr);
        c->SetParent(this);
    }
    // Dialog components are lined up on the page at top 20, from left 60 in steps of 64: 60, 124,
    // 188, ...
    int left = 60;
    for (TrpDialogComponent *d : dialogComponents) {
        d->SetParent(page);
        d->SetLeft(left);
        d->SetTop(20);
        left += 64;
    }
}

// What a load must not take from the file: the host's settings and all
// options but a few.
struct TrpReport::HostSettings {
    TrpEngineOptions engine;
    TrpPreviewOptions preview;
    QString iniFile;
    TrpCustomPreview *previewControl = nullptr;
    bool oldStyleProgress = false, showProgress = true, storeInDFM = true;

    // A snapshot taken before the load overwrites these values.
    explicit HostSettings(const TrpReport &r)
        : iniFile(r.m_iniFile), previewControl(r.m_preview), oldStyleProgress(r.m_oldStyleProgress),
          showProgress(r.m_showProgress), storeInDFM(r.m_storeInDFM)
    {
        engine.assign(*r.m_engineOptions);
        preview.assign(*r.m_previewOptions);
    }

    // Only ConvertNulls, DoublePass and the outline and cache settings
    // of the preview come from the file.
    void restore(TrpReport &r)
    {
        // The file's two values go into the kept copy, then the whole copy is assigned back, so
        // every other engine option reverts to the host's.
        engine.SetConvertNulls(r.m_engineOptions->ConvertNulls());
        engine.SetDoublePass(r.m_engineOptions->DoublePass());
        r.m_engineOptions->assign(engine);
        const TrpPreviewOptions &loaded = *r.m_previewOptions;
        preview.SetOutlineVisible(loaded.OutlineVisible());
        preview.SetOutlineWidth(loaded.OutlineWidth());
        preview.SetOutlineExpand(loaded.OutlineExpand());
        preview.SetPagesInCache(loaded.PagesInCache());
        r.m_previewOptions->assign(preview);
        r.m_iniFile = iniFile;
        // Put back directly, not through SetPreview, so the control is neither notified nor
        // initialised again.
        r.m_preview = previewControl;
        r.m_oldStyleProgress = oldStyleProgress;
        r.m_showProgress = showProgress;
        r.m_storeInDFM = storeInDFM;
    }
};

void TrpReport::LoadFromStream(platform::Stream &stream)
{
    // Errors of this load only.
    m_errorList.clear();
    m_passwordRefused = false;
    HostSettings kept(*this);
    loadDefinition(stream);
    // Runs before the host settings are restored, so even a definition without a data page gets
    // one.
    ensureDataPage();
    kept.restore(*this);
    // Stored scrambled; from here on the password is held in plain text.
    m_reportOptions->SetPassword(UnscramblePassword(m_reportOptions->Password()));

    // No password check on the reload after a run, in ThreadSafeMode, or when CheckPassword
    // accepts; only then are the errors shown.
    if (m_reloading || m_engineOptions->ThreadSafeMode() || m_reportOptions->CheckPassword()) {
        showErrors();
        return;
    }
    // A refused password drops the definition without a message.
    Clear();
    // The report is left empty, with the flag and error text set and no message shown.
    m_passwordRefused = true;
    m_errorList.add(QStringLiteral("Invalid password"));
}

void TrpReport::SaveToStream(platform::Stream &stream, bool saveChildren, bool saveDefaultValues)
{
    const QString password = m_reportOptions->Password();
    // The plain password is set as accepted before it is scrambled for writing.
    m_reportOptions->SetAcceptedPassword(password);
    m_reportOptions->SetPassword(ScramblePassword(password));
    // The preview pointer is nulled for the duration of the write.
    TrpCustomPreview *preview = m_preview;
    m_preview = nullptr;
    // The destructor puts back the preview and the plain password even when the write throws.
    struct Restore {
        TrpReport *r;
        TrpCustomPreview *preview;
        QString password;
        ~Restore()
        {
            r->m_preview = preview;
            r->m_reportOptions->SetPassword(password);
        }
    } restore{this, preview, password};
    TrpComponent::SaveToStream(stream, saveChildren, saveDefaultValues);
}

bool TrpReport::LoadFromFile(const QString &fileName, bool exceptionIfNotFound)
{
    // Cleared first, so a missing file or failed load leaves an empty report with no file name.
    Clear();
    m_reportFileName.clear();
    // Only regular files: a device or a folder is no definition.
    const QFileInfo info(fileName);
    // A missing file or a non-regular one returns false unless exceptionIfNotFound; with it,
    // opening the stream is left to fail.
    if (!(info.exists() && info.isFile()) && !exceptionIfNotFound)
        return false;
    platform::FileStream file(fileName, platform::FileStream::Mode::Read);
    LoadFromStream(file);
    // Set only after LoadFromStream returns; a refused password still counts as loaded and returns
    // true.
    m_reportFileName = fileName;
    return true;
}

void TrpReport::SaveToFile(const QString &fileName)
{
    // The target is checked before anything is written.
    platform::checkSaveTarget(fileName);
    platform::MemoryStream bytes;
    // The whole definition is built in memory first, so nothing is opened while the tree is being
    // written.
    SaveToStream(bytes, true, false);
    platform::DurableSaveFile file(fileName);
    // Any failing step throws with the file's error text; the checks short-circuit in order, open,
    // full write, commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data()) != bytes.size() || !file.commit())
        throw platform::StreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void TrpReport::defineProperties(platform::PropertyFiler &filer)
{
    // With StoreInDFM off nothing is written, but reading still defines the collections, so stored
    // ones load.
    if (filer.isWriting() && !m_storeInDFM)
        return;
    struct Entry {
        const char *name;
        platform::Collection *collection;
    };
    // Each collection gets its own reader and writer under a fixed property name.
    for (const Entry &e : {Entry{"Datasets", m_dataSets.get()}, Entry{"Variables", m_variables.get()},
                           Entry{"Style", m_styles.get()}}) {
        platform::Collection *c = e.collection;
        filer.defineProperty(
            QString::fromLatin1(e.name), [this, c](platform::ValueReader &r) { ReadReportCollection(*c, r, this); },
            [this, c](platform::ValueWriter &w) { WriteReportCollection(*c, w, this); }, true);
    }
}

// --- preparing and showing

// Script and engine inside the protected block; errors land in ErrorList.
bool TrpReport::runPreparation()
{
    // Sets m_preparing for the stop check and clears it on every return or exception.
    struct Preparing {
        bool &flag;
        explicit Preparing(bool &f) : flag(f) { flag = true; }
        ~Preparing() { flag = false; }
    } preparing(m_preparing);
    // The stop check measures its 50 ms from here.
    m_stopCheckClock.start();
    try {
        if (OnBeginDoc)
            OnBeginDoc(this);
        // With no engine or script factory installed the run fails with a plain error.
        if (!m_engine || !m_script) {
            m_errorList.add(QStringLiteral("The report engine is not available"));
            return false;
        }
        if (!m_script->PrepareReportScript())
            return false;
        m_script->RunMainBlock();
        // A failed run closes a preview window already open.
        if (m_engine->Run()) {
            if (OnEndDoc)
                OnEndDoc(this);
            return true;
        }
        if (m_previewWindow)
            m_previewWindow->Close();
    } catch (const bralvo::Error &e) {
        m_errorList.add(e.userText());
    } catch (const std::bad_alloc &) {
        m_errorList.add(QStringLiteral("Out of memory"));
    }
    return false;
}

bool TrpReport::scriptStopRequested()
{
    // Outside preparation the script is never stopped from here.
    if (!m_preparing)
        return false;
    // Events pass at most once per interval. Example: checks at 0, 30 and 60 ms process events
    // only at the 60 ms check, which restarts the clock.
    if (m_stopCheckClock.hasExpired(50)) {
        QCoreApplication::processEvents();
        m_stopCheckClock.start();
    }
    return m_terminated;
}

bool TrpReport::PrepareReport(bool clearLastReport)
{
    // The run appends to the prepared pages unless they are cleared here.
    if (clearLastReport && m_preparedPages)
        m_preparedPages->Clear();
    m_errorList.clear();
    m_terminated = false;
    bool result = false;
    // Every DataSets item whose dataset is not found adds its name with "%s" replaced; any such
    // error skips the run.
    for (int i = 0; i < m_dataSets->count(); ++i) {
        if (!m_dataSets->Items(i)->DataSet()) {
            QString text = GetResources().Get(QStringLiteral("clDSNotExist"));
            m_errorList.add(text.replace(QStringLiteral("%s"), m_dataSets->Items(i)->DataSetName()));
        }
    }
    if (m_errorList.count() == 0) {
        const QString password = m_reportOptions->Password();
        const bool reload = m_engineOptions->ReloadAfterRun();
        platform::MemoryStream saved;
        if (reload) {
            // Blanked so the saved copy carries no password; the reload skips the check through
            // m_reloading, and the real password returns at the end.
            m_reportOptions->SetPassword(QString());
            SaveToStream(saved, true, false);
            // Captured after saving and before the run, while the host's links are still in place.
            m_hostDataSets = std::make_unique<HostDataSets>(*this);
        }
        result = runPreparation();
        if (reload) {
            // Objects the script or dialogs changed return to their definition.
            // The errors are kept whole: split into lines and sorted, a
            // driver's message came out with its hint before its error.
            const QStringList errors = m_errorList.toStringList();
            saved.seek(0);
            m_reloading = true;
            try {
                LoadFromStream(saved);
                m_hostDataSets->restore(*this);
            } catch (const bralvo::Error &) {
            }
            m_reloading = false;
            m_hostDataSets.reset();
            m_errorList.clear();
            m_errorList.addStrings(errors);
        }
        // Always put back, whether or not a reload happened.
        m_reportOptions->SetPassword(password);
    }
    if (m_errorList.count() > 0) {
        // Errors turn even a successful run into false and show the list once.
        result = false;
        HandleReportError(this, GetResources().Get(QStringLiteral("clErrors")) + kCrLf + m_errorList.text());
    }
    return result;
}

void TrpReport::ShowReport(bool clearLastReport)
{
    if (clearLastReport && m_preparedPages)
        m_preparedPages->Clear();
    // New style: the timer prepares 50 ms later and the preview opens at once, showing progress
    // itself; old style prepares now, and a failed run shows nothing.
    if (!m_oldStyleProgress) {
        m_prepareTimer.start();
    } else if (!PrepareReport(false)) {
        return;
    }
    ShowPreparedPages();
}

void TrpReport::ShowPreparedPages()
{
    m_previewWindow = nullptr;
    // A host-supplied preview control takes precedence; no window is created.
    if (m_preview) {
        m_preview->SetReport(this, m_preparedPages.get());
        m_preview->Init();
        return;
    }
    // Without a window factory, or with one that returns nothing, no preview is shown.
    if (!reportMachinery().createPreviewWindow)
        return;
    std::unique_ptr<TrpPreviewWindow> window = reportMachinery().createPreviewWindow(*this);
    if (!window)
        return;
    m_previewWindow = window.get();
    TrpCustomPreview *control = window->Preview();
    if (control)
        control->SetReport(this, m_preparedPages.get());
    m_preview = control;
    // A window that frees itself on close takes its control along; the
    // removal notice then drops Preview and PreviewWindow.
    if (control)
        freeNotification(control);
    window->Init();
    if (OnPreview)
        OnPreview(this);
    const bool modal = m_previewOptions->Modal();
    // Modal: the unique_ptr frees the window at the end of this function, so both links to it are
    // cleared first.
    if (modal) {
        window->Show(true, m_previewOptions->Maximized());
        if (m_preview)
            removeFreeNotification(m_preview);
        m_preview = nullptr;
        m_previewWindow = nullptr;
    } else {
        window->Show(false, m_previewOptions->Maximized());
        // Non-modal: ownership is given up and the window stays open after this returns.
        window.release(); // frees itself on close
    }
}

std::unique_ptr<platform::SettingsStore> TrpReport::GetIniFile() const
{
    return platform::openSettingsStore(m_iniFile);
}

// --- progress

bool TrpReport::progressWindowWanted(TrpProgressType type) const
{
    // ptRunning wants a window only in the old progress style; exporting and printing always do;
    // nothing does without ShowProgress. Example: new style, ptPrinting, ShowProgress on: true.
    return (m_oldStyleProgress || type != ptRunning) && m_showProgress;
}

void TrpReport::BeginProgress(TrpProgressType type)
{
    // ThreadSafeMode skips events, windows and event processing entirely; the same holds for the
    // other progress calls.
    if (m_engineOptions->ThreadSafeMode())
        return;
    if (OnProgressStart)
        OnProgressStart(this, type, 0);
    if (progressWindowWanted(type)) {
        m_progressShown = true;
        m_progressMessage.clear();
        // Any earlier window goes before a new one is made.
        m_progressWindow.reset();
        if (windows().createProgressWindow) {
            m_progressWindow = windows().createProgressWindow(*this);
            if (m_progressWindow)
                m_progressWindow->Execute(0, QString(), false, true);
        }
    }
    // The preview hears of running progress whether or not a window shows.
    if (m_preview && type == ptRunning)
        m_preview->PrepareStarted();
    QCoreApplication::processEvents();
}

void TrpReport::StepProgress(TrpProgressType type, int progress)
{
    if (m_engineOptions->ThreadSafeMode())
        return;
    if (OnProgress)
        OnProgress(this, type, progress);
    if (progressWindowWanted(type)) {
        QString key = QStringLiteral("prPrinting");
        // While the engine is not on its final pass, running uses the first-pass text.
        if (type == ptRunning)
            key = (m_engine && !m_engine->FinalPass()) ? QStringLiteral("prRunningFirst") : QStringLiteral("prRunning");
        else if (type == ptExporting)
            key = QStringLiteral("prExporting");
        // A translated text is a format string; a malformed one must not
        // break preparation, so only "%d" is filled.
        QString text = GetResources().Get(key);
        // Only "%d" is filled in; any other placeholder stays literal.
        text.replace(QStringLiteral("%d"), QString::number(progress));
        m_progressMessage = text;
        if (m_progressWindow) {
            m_progressWindow->SetMessage(text);
            // A Cancel in the window becomes SetTerminated(true), which also stops a running
            // script.
            if (m_progressWindow->Terminated())
                SetTerminated(true);
        }
    }
    if (m_preview && type == ptRunning)
        m_preview->StepPrepare(progress - 1);
    QCoreApplication::processEvents();
}

void TrpReport::EndProgress(TrpProgressType type)
{
    if (m_engineOptions->ThreadSafeMode())
        return;
    if (OnProgressStop)
        OnProgressStop(this, type, 0);
    // The same test as BeginProgress, so the window opened for a type closes at the matching
    // EndProgress.
    if (progressWindowWanted(type)) {
        m_progressShown = false;
        m_progressMessage.clear();
        m_progressWindow.reset();
    }
    if (m_preview && type == ptRunning)
        m_preview->PrepareStopped();
    QCoreApplication::processEvents();
}

void TrpReport::SetProgressMessage(const QString &text)
{
    if (m_engineOptions->ThreadSafeMode())
        return;
    // The window text changes only in the old style while the engine runs with ShowProgress on; a
    // preview window's status text always changes.
    if (m_oldStyleProgress && m_engine && m_engine->IsRunning() && m_showProgress) {
        m_progressMessage = text;
        if (m_progressWindow)
            m_progressWindow->SetMessage(text);
    }
    if (m_previewWindow)
        m_previewWindow->SetStatusText(text);
    QCoreApplication::processEvents();
}

} // namespace bralvo::report
