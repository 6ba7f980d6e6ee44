// Picture views: property table, loading from files, fields and streams,
// drawing and the prepared pages' picture cache hand-over.
#include "report/model/trppictureview.h"

#include "platform/stream.h"
#include "report/model/trpdataset.h"
#include "report/model/trpenginebases.h"
#include "report/model/trpnumberbounds.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"
#include "report/model/trputils.h"

#include <QFileInfo>
#include <QPainter>
#include <QtEndian>
#include <cmath>

namespace bralvo::report {

namespace {

int roundEven(double v)
{
    return RoundToInt(v);
}

} // namespace

const platform::ClassInfo &TrpPictureView::staticClass()
{
    using T = TrpPictureView;
    // ImageIndex is written only while the picture has changed since the last Diff, and Picture
    // only when m_pictureStored is set.
    static const platform::ClassInfo info = platform::makeClassInfo(
        "TrpPictureView", &TrpView::staticClass(), [](platform::Component *o) { return new T(o); },
        [](platform::PropertyTable &t) {
            platform::PropertyBuilder<T> b(t);
            b.integer("Cursor", &T::Cursor, &T::SetCursor, 0);
            b.boolean("AutoSize", &T::AutoSize, &T::SetAutoSize, false);
            b.boolean("Center", &T::Center, &T::SetCenter, false);
            b.string("DataField", &T::DataField, &T::SetDataField);
            b.reference<TrpDataSet>("DataSet", &T::DataSet, &T::SetDataSet);
            b.string("DataSetName", &T::DataSetName, &T::SetDataSetName);
            b.object<TrpFrame>("Frame", &T::Frame, &T::SetFrame);
            b.string("FileLink", &T::FileLink, &T::SetFileLink);
            b.integer("ImageIndex", &T::ImageIndex, &T::SetImageIndex).storedIf([](const T &v) {
                return v.m_pictureChanged;
            });
            b.boolean("KeepAspectRatio", &T::KeepAspectRatio, &T::SetKeepAspectRatio, true);
            b.object<TrpPicture>("Picture", &T::Picture, &T::SetPicture).storedIf([](const T &v) {
                return v.m_pictureStored;
            });
            b.boolean("Stretched", &T::Stretched, &T::SetStretched, true);
            b.string("TagStr", &T::TagStr, &T::SetTagStr);
            b.string("URL", &T::URL, &T::SetURL);
        });
    return info;
}

TrpPictureView::TrpPictureView(platform::Component *owner)
    : TrpView(owner), m_picture(std::make_unique<TrpPicture>())
{
    SetComponentStyle(ComponentStyle() & ~FullTextDiff);
    SetColor(16777215);
    // Every SetData on the owned picture, including Clear, LoadFromFile and streamed Data, reaches
    // pictureChanged.
    m_picture->OnChange = [this] { pictureChanged(); };
}

QString TrpPictureView::GetDescription() const
{
    return GetResources().Get(QStringLiteral("obPicture"));
}

void TrpPictureView::pictureChanged()
{
    // Re-applying AutoSize resizes the view to the new graphic, and the flag marks the picture for
    // the prepared pages' hand-over in Diff.
    SetAutoSize(m_autoSize);
    m_pictureChanged = true;
}

void TrpPictureView::SetAutoSize(bool v)
{
    m_autoSize = v;
    const QSize size = m_picture->GraphicSize();
    // An empty or undecodable graphic leaves the size as it is, even with AutoSize on; the
    // base-class setters are called directly.
    if (v && !size.isEmpty()) {
        TrpComponent::SetWidth(size.width());
        TrpComponent::SetHeight(size.height());
    }
}

void TrpPictureView::SetPicture(const TrpPicture *value)
{
    // Null clears the picture; passing the view's own picture is skipped, since copying it onto
    // itself would change nothing.
    if (!value)
        m_picture->Clear();
    else if (value != m_picture.get())
        m_picture->assign(*value);
}

int TrpPictureView::LoadPictureFromStream(platform::Stream &stream)
{
    const qint64 size = stream.size();
    // An empty stream counts as success and leaves an empty picture.
    if (size == 0) {
        m_picture->Clear();
        return kPictureLoaded;
    }
    if (size >= 8) {
        const qint64 start = stream.position();
        const QByteArray head = stream.readBytes(8);
        const auto *p = reinterpret_cast<const uchar *>(head.constData());
        // An eight-byte header made of two 16-bit values and a 32-bit length equal to the rest of
        // the stream is skipped. Otherwise reading rewinds to the stream start, so those bytes
        // stay part of the picture. For example, a 108-byte stream whose header length reads 100
        // matches.
        const bool header = head.size() == 8 && qFromLittleEndian<quint16>(p) == 1
                            && qFromLittleEndian<quint16>(p + 2) == 256
                            && qint64(qFromLittleEndian<quint32>(p + 4)) == size - 8;
        if (!header)
            stream.seek(0);
        Q_UNUSED(start);
    }
    const QByteArray bytes = stream.readAll();
    const GraphicKind kind = DetectGraphicKind(bytes);
    // Metafiles are accepted without a decode test because QImage cannot read them here; they are
    // kept, but Image stays null and Draw shows nothing for them.
    const bool metafile = kind == GraphicKind::Metafile || kind == GraphicKind::EnhancedMetafile;
    // Data of a known class that still cannot be decoded is refused too,
    // rather than reported as loaded.
    if (kind == GraphicKind::None || (!metafile && QImage::fromData(bytes).isNull())) {
        m_picture->Clear();
        return kPictureInvalidArg;
    }
    m_picture->SetData(bytes);
    return kPictureLoaded;
}

void TrpPictureView::GetData()
{
    TrpView::GetData();
    // A file link takes precedence over the data field; a link containing "[" is passed through
    // expression expansion first.
    if (!m_fileLink.isEmpty()) {
        const QString path = m_fileLink.contains(u'[') ? ExpandExpressions(m_fileLink) : m_fileLink;
        // A file that is missing or holds no picture must not leave the
        // previous record's picture behind.
        if (!QFileInfo::exists(path) || !m_picture->LoadFromFile(path))
            m_picture->Clear();
        return;
    }
    // Only blob fields are loaded; a refused blob has already cleared the picture inside
    // LoadPictureFromStream.
    if (IsDataField() && DataSet()->IsBlobField(DataField())) {
        platform::MemoryStream stream;
        DataSet()->CopyBlobTo(DataField(), stream);
        LoadPictureFromStream(stream);
    }
}

// Without aspect keeping, or for an empty graphic, the whole rect is used; otherwise the side with
// slack shrinks. Example: a 200 x 100 rect and a 400 x 100 graphic give kx 0.5 and ky 1, so the
// height becomes 50, and centring moves the target down by 25.
QRect TrpPictureView::StretchedTarget(const QRect &rect, QSize g, bool keepAspectRatio, bool center)
{
    QRect r = rect;
    if (!keepAspectRatio || g.isEmpty())
        return r;
    const double kx = double(rect.width()) / g.width();
    const double ky = double(rect.height()) / g.height();
    if (ky > kx)
        r.setHeight(roundEven(g.height() * kx));
    else
        r.setWidth(roundEven(g.width() * ky));
    if (center)
        r.translate((rect.width() - r.width()) / 2, (rect.height() - r.height()) / 2);
    return r;
}

void TrpPictureView::Draw(QPainter &canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawBackground();
    const QImage image = m_picture->Image();
    if (!image.isNull()) {
        const QRect rect(m_x, m_y, m_dx, m_dy);
        if (m_stretched) {
            DrawGraphic(canvas, StretchedTarget(rect, image.size(), m_keepAspectRatio, m_center), image, false);
        } else {
            // Unstretched pictures are clipped to the view's rect, intersected with any clip
            // already set, and the painter's clip state is restored afterwards so later drawing is
            // unaffected.
            const bool hadClip = canvas.hasClipping();
            const QRegion oldClip = canvas.clipRegion();
            canvas.setClipRect(rect, hadClip ? Qt::IntersectClip : Qt::ReplaceClip);
            // The graphic keeps its pixel size times the scale, so a 100-pixel-wide image at
            // scaleX 2 covers 200 pixels, cut off by the clip where it is wider than the view.
            QRect target(m_x, m_y, roundEven(scaleX * image.width()), roundEven(scaleY * image.height()));
            if (m_center)
                target.moveTo(m_x + (m_dx - target.width()) / 2, m_y + (m_dy - target.height()) / 2);
            DrawGraphic(canvas, target, image, false);
            canvas.setClipRegion(oldClip);
            canvas.setClipping(hadClip);
        }
    }
    DrawFrame();
}

QString TrpPictureView::Diff(const TrpComponent &def) const
{
    // The picture is handed to the prepared pages once per change; clearing the flag stops later
    // Diff calls from adding it again and stops ImageIndex from being stored.
    if (m_pictureChanged) {
        TrpReport *report = Report();
        if (report && report->PreparedPages())
            report->PreparedPages()->AddPictureObject(const_cast<TrpPictureView *>(this));
        m_pictureChanged = false;
    }
    // ImageIndex is always appended to the difference text, whether or not the picture changed.
    return TrpView::Diff(def) + QStringLiteral(" ImageIndex=\"") + QString::number(m_imageIndex) + u'"';
}

} // namespace bralvo::report
