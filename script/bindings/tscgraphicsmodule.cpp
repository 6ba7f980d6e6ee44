// The graphics module.
#include "script/bindings/tscgraphicsmodule.h"

#include "platform/widgets/systemcolor.h"
#include "script/tscclassvariable.h"
#include "script/tscscript.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace bralvo::script {

namespace {

// A script colour constant: its name and the raw value registered for it.
struct NamedColor {
    const char *name;
    quint32 value;
};

// The platform's colour table, in its order.
const NamedColor kColors[] = {
    {"clBlack", 0x000000},           {"clMaroon", 0x000080},          {"clGreen", 0x008000},
    {"clOlive", 0x008080},           {"clNavy", 0x800000},            {"clPurple", 0x800080},
    {"clTeal", 0x808000},            {"clGray", 0x808080},            {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},             {"clLime", 0x00FF00},            {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},            {"clFuchsia", 0xFF00FF},         {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},           {"clMoneyGreen", 0xC0DCC0},      {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},           {"clMedGray", 0xA4A0A0},         {"clActiveBorder", 0xFF00000A},
    {"clActiveCaption", 0xFF000002}, {"clAppWorkSpace", 0xFF00000C},  {"clBackground", 0xFF000001},
    {"clBtnFace", 0xFF00000F},       {"clBtnHighlight", 0xFF000014},  {"clBtnShadow", 0xFF000010},
    {"clBtnText", 0xFF000012},       {"clCaptionText", 0xFF000009},   {"clDefault", 0x20000000},
    {"clGradientActiveCaption", 0xFF00001B},                          {"clGradientInactiveCaption", 0xFF00001C},
    {"clGrayText", 0xFF000011},      {"clHighlight", 0xFF00000D},     {"clHighlightText", 0xFF00000E},
    {"clHotLight", 0xFF00001A},      {"clInactiveBorder", 0xFF00000B}, {"clInactiveCaption", 0xFF000003},
    {"clInactiveCaptionText", 0xFF000013},                            {"clInfoBk", 0xFF000018},
    {"clInfoText", 0xFF000017},      {"clMenu", 0xFF000004},          {"clMenuBar", 0xFF00001E},
    {"clMenuHighlight", 0xFF00001D}, {"clMenuText", 0xFF000007},      {"clNone", 0x1FFFFFFF},
    {"clScrollBar", 0xFF000000},     {"cl3DDkShadow", 0xFF000015},    {"cl3DLight", 0xFF000016},
    {"clWindow", 0xFF000005},        {"clWindowFrame", 0xFF000006},   {"clWindowText", 0xFF000008},
};

TscFontObject &fontOf(platform::HandleTarget *obj)
{
    return self<TscFontObject>(obj);
}
TscCanvasObject &canvasOf(platform::HandleTarget *obj)
{
    return self<TscCanvasObject>(obj);
}

QFont qtFont(const TscFontObject &font)
{
    QFont f(font.Name);
    f.setPointSize(std::max(1, font.Size));
    f.setBold(font.Style & 1);
    f.setItalic(font.Style & 2);
    f.setUnderline(font.Style & 4);
    f.setStrikeOut(font.Style & 8);
    return f;
}

// Sets up a painter on the canvas's image with its pen, brush and font.
void prepare(QPainter &painter, TscCanvasObject &canvas)
{
    // Pen style 5 is psClear in the TPenStyle enum registered below; every other style draws a
    // solid line.
    QPen pen(colorFromScript(canvas.Pen.Color), canvas.Pen.Width);
    if (canvas.Pen.Style == 5)
        pen.setStyle(Qt::NoPen);
    painter.setPen(pen);
    // Brush style 1 is bsClear; every other style fills with a solid brush of the brush colour.
    painter.setBrush(canvas.Brush.Style == 1 ? QBrush(Qt::NoBrush) : QBrush(colorFromScript(canvas.Brush.Color)));
    painter.setFont(qtFont(canvas.Font));
}

template <class Draw>
Variant paint(platform::HandleTarget *obj, Draw draw)
{
    TscCanvasObject &canvas = canvasOf(obj);
    if (canvas.Image().isNull())
        return Variant::null();
    QPainter painter(&canvas.Image());
    prepare(painter, canvas);
    draw(painter, canvas);
    return Variant::null();
}

void addIntProperty(TscClassVariable &cls, const char *name, std::function<int &(platform::HandleTarget *)> field)
{
    cls.AddProperty(QString::fromLatin1(name), QStringLiteral("Integer"),
                    getter([field](auto *obj) { return Variant(field(obj)); }),
                    setter([field](auto *obj, const Variant &v) { field(obj) = v.toInt(); }));
}

} // namespace

QColor colorFromScript(qint64 value)
{
    // The qint64 is cut to 32 bits, so colour constants registered as negative qint32 values turn
    // back into their full 32-bit pattern here.
    const quint32 v = quint32(value);
    // These two values are clNone and clDefault in kColors and are drawn as fully transparent.
    if (v == 0x1FFFFFFF || v == 0x20000000)
        return QColor(Qt::transparent);
    // A top byte of 0xFF marks a system colour, looked up by the low byte through the platform's
    // system colour table.
    if ((v & 0xFF000000u) == 0xFF000000u)
        return platform::systemColor(int(v & 0xFF));
    // Plain colours keep red in the low byte, then green, then blue: 0x123456 gives red 0x56,
    // green 0x34, blue 0x12.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int colorToScript(const QColor &color)
{
    // Inverse of the plain case in colorFromScript; alpha is dropped, so transparent or system
    // colours come back as plain RGB values.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// With no image given, the canvas draws on its own m_own image.
TscCanvasObject::TscCanvasObject(QImage *image) : TscHostObject(QStringLiteral("TCanvas")), m_image(image ? image : &m_own)
{
}

TscCanvasObject::TscCanvasObject(qint64 graphicHandle)
    : TscHostObject(QStringLiteral("TCanvas")), m_image(&m_own), m_graphicHandle(graphicHandle)
{
}

QImage &TscCanvasObject::Image()
{
    // The graphic is looked up by handle on each call, so the canvas follows the graphic's current
    // Image; if the lookup gives null, drawing falls back to the canvas's own image.
    if (m_graphicHandle != 0) {
        auto *graphic = platform::HandleRegistry::objectAs<TscGraphicObject>(m_graphicHandle);
        if (graphic)
            return graphic->Image;
    }
    return *m_image;
}

// Canvas is built on this object's Image, so drawing on a bitmap's Canvas changes the bitmap
// itself.
TscGraphicObject::TscGraphicObject(const QString &className) : TscHostObject(className), Canvas(&Image)
{
}

QSize TscGraphicObject::Size() const
{
    // While the image is null, the size last asked for is reported, so a side set alone is not
    // lost.
    return Image.isNull() ? m_size : Image.size();
}

// An empty side keeps the other: a bitmap sized one side at a time gets
// its picture once both are set, white as a new bitmap is.
void TscGraphicObject::SetSize(const QSize &size)
{
    m_size = size;
    // A size with either side at or below zero drops the picture but keeps m_size. Example: Width
    // 100 on a new bitmap leaves a null image sized 100x0; Height 50 then makes a white 100x50
    // image.
    if (size.isEmpty()) {
        Image = QImage();
        return;
    }
    QImage grown(size, QImage::Format_ARGB32);
    grown.fill(Qt::white);
    // The old picture is copied at the origin, so shrinking crops its right and bottom and growing
    // pads them with white.
    QPainter(&grown).drawImage(0, 0, Image);
    Image = grown;
}

TscGraphicsModule::TscGraphicsModule(TscScript &script) : TscBindingModule(script)
{
    // Classes are registered before the classes that use them as parent or property type: font,
    // pen and brush before the canvas, the canvas before the graphics.
    registerConstants();
    registerTools();
    registerCanvas();
    registerGraphics();
}

void TscGraphicsModule::registerConstants()
{
    TscScript &s = TargetScript;
    for (const NamedColor &c : kColors)
        s.AddConst(QString::fromLatin1(c.name), QStringLiteral("Integer"), Variant(qint32(c.value)));
    s.AddEnumSet(QStringLiteral("TFontStyles"), QStringLiteral("fsBold, fsItalic, fsUnderline, fsStrikeout"));
    s.AddEnum(QStringLiteral("TFontPitch"), QStringLiteral("fpDefault, fpVariable, fpFixed"));
    s.AddEnum(QStringLiteral("TPenStyle"),
              QStringLiteral("psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame"));
    s.AddEnum(QStringLiteral("TPenMode"),
              QStringLiteral("pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
                             "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor"));
    s.AddEnum(QStringLiteral("TBrushStyle"), QStringLiteral("bsSolid, bsClear, bsHorizontal, bsVertical, "
                                                            "bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross"));
}

void TscGraphicsModule::registerTools()
{
    TscScript &s = TargetScript;
    // When AddClass gives null, that class's members are not added.
    if (TscClassVariable *cls = s.AddClass(QStringLiteral("TFont"), QStringLiteral("TPersistent"))) {
        cls->AddConstructor(QStringLiteral("constructor Create"), member([this](auto *, TscMethodHelper &) {
                                return Variant(adopt(std::make_unique<TscFontObject>()));
                            }));
        cls->AddProperty(QStringLiteral("Name"), QStringLiteral("String"),
                         getter([](auto *obj) { return Variant(fontOf(obj).Name); }),
                         setter([](auto *obj, const Variant &v) { fontOf(obj).Name = v.toString(); }));
        addIntProperty(*cls, "Size", [](auto *obj) -> int & { return fontOf(obj).Size; });
        addIntProperty(*cls, "Color", [](auto *obj) -> int & { return fontOf(obj).Color; });
        cls->AddProperty(QStringLiteral("Style"), QStringLiteral("TFontStyles"),
                         getter([](auto *obj) { return Variant(fontOf(obj).Style); }),
                         setter([](auto *obj, const Variant &v) { fontOf(obj).Style = v.toInt(); }));
    }
    if (TscClassVariable *cls = s.AddClass(QStringLiteral("TPen"), QStringLiteral("TPersistent"))) {
        cls->AddConstructor(QStringLiteral("constructor Create"), member([this](auto *, TscMethodHelper &) {
                                return Variant(adopt(std::make_unique<TscPenObject>()));
                            }));
        addIntProperty(*cls, "Color", [](auto *obj) -> int & { return self<TscPenObject>(obj).Color; });
        addIntProperty(*cls, "Width", [](auto *obj) -> int & { return self<TscPenObject>(obj).Width; });
        addIntProperty(*cls, "Style", [](auto *obj) -> int & { return self<TscPenObject>(obj).Style; });
    }
    if (TscClassVariable *cls = s.AddClass(QStringLiteral("TBrush"), QStringLiteral("TPersistent"))) {
        cls->AddConstructor(QStringLiteral("constructor Create"), member([this](auto *, TscMethodHelper &) {
                                return Variant(adopt(std::make_unique<TscBrushObject>()));
                            }));
        addIntProperty(*cls, "Color", [](auto *obj) -> int & { return self<TscBrushObject>(obj).Color; });
        addIntProperty(*cls, "Style", [](auto *obj) -> int & { return self<TscBrushObject>(obj).Style; });
    }
}

void TscGraphicsModule::registerCanvas()
{
    TscClassVariable *cls = TargetScript.AddClass(QStringLiteral("TCanvas"), QStringLiteral("TPersistent"));
    if (!cls)
        return;
    cls->AddConstructor(QStringLiteral("constructor Create"), member([this](auto *, TscMethodHelper &) {
                            return Variant(adopt(std::make_unique<TscCanvasObject>()));
                        }));
    cls->AddMethod(QStringLiteral("procedure Draw(X, Y: Integer; Graphic: TGraphic)"),
                   member([](auto *obj, TscMethodHelper &h) {
                       // A missing or non-graphic argument draws nothing, though the painter is
                       // still set up.
                       auto *graphic = objectArg<TscGraphicObject>(arg(h, 2));
                       return paint(obj, [&](QPainter &p, auto &) {
                           if (graphic)
                               p.drawImage(QPoint(intArg(h, 0), intArg(h, 1)), graphic->Image);
                       });
                   }));
    cls->AddMethod(QStringLiteral("procedure Ellipse(X1, Y1, X2, Y2: Integer)"), member([](auto *obj, TscMethodHelper &h) {
        return paint(obj, [&](QPainter &p, auto &) {
            // The script's X2 and Y2 are exclusive, while a QRect made from two points includes
            // its bottom-right corner, hence the minus one: Ellipse(0, 0, 10, 10) fits a 10x10
            // box.
            p.drawEllipse(QRect(QPoint(intArg(h, 0), intArg(h, 1)), QPoint(intArg(h, 2) - 1, intArg(h, 3) - 1)));
        });
    }));
    cls->AddMethod(QStringLiteral("procedure LineTo(X, Y: Integer)"), member([](auto *obj, TscMethodHelper &h) {
        return paint(obj, [&](QPainter &p, TscCanvasObject &c) {
            const QPoint to(intArg(h, 0), intArg(h, 1));
            // Draws from the current pen position and then moves it to the end point; on a canvas
            // with a null image the position does not move.
            p.drawLine(c.PenPos, to);
            c.PenPos = to;
        });
    }));
    cls->AddMethod(QStringLiteral("procedure MoveTo(X, Y: Integer)"), member([](auto *obj, TscMethodHelper &h) {
        // MoveTo only updates the pen position and works even without an image.
        canvasOf(obj).PenPos = QPoint(intArg(h, 0), intArg(h, 1));
        return Variant::null();
    }));
    cls->AddMethod(QStringLiteral("procedure Rectangle(X1, Y1, X2, Y2: Integer)"),
                   member([](auto *obj, TscMethodHelper &h) {
                       return paint(obj, [&](QPainter &p, auto &) {
                           p.drawRect(QRect(QPoint(intArg(h, 0), intArg(h, 1)),
                                            QPoint(intArg(h, 2) - 1, intArg(h, 3) - 1)));
                       });
                   }));
    cls->AddMethod(QStringLiteral("procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)"),
                   member([](auto *obj, TscMethodHelper &h) {
                       return paint(obj, [&](QPainter &p, auto &) {
                           // X3 and Y3 are the corner ellipse's width and height, so they are
                           // halved into Qt's corner radii.
                           p.drawRoundedRect(QRect(QPoint(intArg(h, 0), intArg(h, 1)),
                                                   QPoint(intArg(h, 2) - 1, intArg(h, 3) - 1)),
                                             intArg(h, 4) / 2.0, intArg(h, 5) / 2.0);
                       });
                   }));
    cls->AddMethod(QStringLiteral("procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)"),
                   member([](auto *obj, TscMethodHelper &h) {
                       auto *graphic = objectArg<TscGraphicObject>(arg(h, 4));
                       return paint(obj, [&](QPainter &p, auto &) {
                           // The graphic is scaled to fill the rectangle, whose X2 and Y2 are
                           // exclusive as in Rectangle.
                           if (graphic)
                               p.drawImage(QRect(QPoint(intArg(h, 0), intArg(h, 1)),
                                                 QPoint(intArg(h, 2) - 1, intArg(h, 3) - 1)),
                                           graphic->Image);
                       });
                   }));
    cls->AddMethod(QStringLiteral("function TextHeight(const Text: string): Integer"),
                   member([](auto *obj, TscMethodHelper &) {
                       // The Text argument is not read; the result is the font's line height.
                       return Variant(QFontMetrics(qtFont(canvasOf(obj).Font)).height());
                   }));
    cls->AddMethod(QStringLiteral("procedure TextOut(X, Y: Integer; const Text: string)"),
                   member([](auto *obj, TscMethodHelper &h) {
                       return paint(obj, [&](QPainter &p, TscCanvasObject &c) {
                           // Text is drawn in the font colour, not the pen colour.
                           p.setPen(colorFromScript(c.Font.Color));
                           const QFontMetrics metrics(p.font());
                           // The script's Y is the top of the text, but Qt draws at the baseline,
                           // so the font's ascent is added.
                           p.drawText(QPoint(intArg(h, 0), intArg(h, 1) + metrics.ascent()), textArg(h, 2));
                       });
                   }));
    cls->AddMethod(QStringLiteral("function TextWidth(const Text: string): Integer"),
                   member([](auto *obj, TscMethodHelper &h) {
                       return Variant(QFontMetrics(qtFont(canvasOf(obj).Font)).horizontalAdvance(textArg(h, 0)));
                   }));
    cls->AddIndexProperty(
        QStringLiteral("Pixels"), QStringLiteral("Integer, Integer"), QStringLiteral("TColor"),
        indexed(
            [](auto *obj, TscMethodHelper &h) {
                const QImage &image = canvasOf(obj).Image();
                const QPoint at(intArg(h, 0), intArg(h, 1));
                // Reading outside the image, or from a null image, gives -1; system colours cannot
                // come back, only plain RGB.
                return Variant(image.valid(at) ? colorToScript(image.pixelColor(at)) : -1);
            },
            [](auto *obj, TscMethodHelper &h) {
                QImage &image = canvasOf(obj).Image();
                const QPoint at(intArg(h, 0), intArg(h, 1));
                // Writing outside the image is ignored.
                if (image.valid(at))
                    image.setPixelColor(at, colorFromScript(arg(h, 2).toInt64()));
            }));
    // These properties are read-only and give handles to the canvas's own font, pen and brush, so
    // changing Canvas.Font.Size changes what the canvas draws.
    cls->AddProperty(QStringLiteral("Font"), QStringLiteral("TFont"),
                     getter([](auto *obj) { return handleValue(&canvasOf(obj).Font); }));
    cls->AddProperty(QStringLiteral("Pen"), QStringLiteral("TPen"),
                     getter([](auto *obj) { return handleValue(&canvasOf(obj).Pen); }));
    cls->AddProperty(QStringLiteral("Brush"), QStringLiteral("TBrush"),
                     getter([](auto *obj) { return handleValue(&canvasOf(obj).Brush); }));
}

void TscGraphicsModule::registerGraphics()
{
    TscScript &s = TargetScript;
    const auto image = [](platform::HandleTarget *obj) -> QImage & { return self<TscGraphicObject>(obj).Image; };
    const auto size = [](bool width) {
        return getter([width](auto *obj) {
            const QSize s = self<TscGraphicObject>(obj).Size();
            return Variant(width ? s.width() : s.height());
        });
    };
    const auto resize = [](bool width) {
        return setter([width](auto *obj, const Variant &v) {
            TscGraphicObject &graphic = self<TscGraphicObject>(obj);
            QSize target = graphic.Size();
            (width ? target.rwidth() : target.rheight()) = std::max(0, v.toInt());
            graphic.SetSize(target);
        });
    };
    const auto load = member([image](auto *obj, TscMethodHelper &h) {
        QImage loaded;
        if (!loaded.load(textArg(h, 0)))
            throw platform::StreamError(QStringLiteral("Cannot open file \"%1\"").arg(textArg(h, 0)));
        // Loaded pictures are converted to ARGB32, the same format SetSize makes, and replace the
        // image outright.
        image(obj) = loaded.convertToFormat(QImage::Format_ARGB32);
        return Variant::null();
    });
    const auto save = member([image](auto *obj, TscMethodHelper &h) {
        // Qt picks the file format from the file name's extension.
        if (!image(obj).save(textArg(h, 0)))
            throw platform::StreamError(QStringLiteral("Cannot create file \"%1\"").arg(textArg(h, 0)));
        return Variant::null();
    });
    for (const char *name : {"TGraphic", "TPicture"}) {
        // The second letter tells TGraphic from TPicture; only TGraphic gets a constructor and
        // writable Width and Height.
        const bool graphic = name[1] == 'G';
        TscClassVariable *cls = s.AddClass(QString::fromLatin1(name), QStringLiteral("TPersistent"));
        if (!cls)
            continue;
        if (graphic)
            cls->AddConstructor(QStringLiteral("constructor Create"), member([this](auto *, TscMethodHelper &h) {
                                    // The object gets the class name given by constructedClass,
                                    // with TGraphic as the default.
                                    return Variant(adopt(std::make_unique<TscGraphicObject>(
                                        constructedClass(h, QStringLiteral("TGraphic")))));
                                }));
        cls->AddMethod(QStringLiteral("procedure LoadFromFile(const Filename: string)"), load);
        cls->AddMethod(QStringLiteral("procedure SaveToFile(const Filename: string)"), save);
        cls->AddProperty(QStringLiteral("Height"), QStringLiteral("Integer"), size(false),
                         graphic ? resize(false) : TscSetterCallback());
        cls->AddProperty(QStringLiteral("Width"), QStringLiteral("Integer"), size(true),
                         graphic ? resize(true) : TscSetterCallback());
    }
    s.AddClass(QStringLiteral("TMetafile"), QStringLiteral("TGraphic"));
    if (TscClassVariable *cls = s.AddClass(QStringLiteral("TMetafileCanvas"), QStringLiteral("TCanvas")))
        cls->AddConstructor(QStringLiteral("constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)"),
                            member([this](auto *, TscMethodHelper &h) {
                                // ReferenceDevice is not read. Without a metafile the canvas draws
                                // on its own image; with one it follows the metafile's image by
                                // handle.
                                auto *metafile = objectArg<TscGraphicObject>(arg(h, 0));
                                if (!metafile)
                                    return Variant(adopt(std::make_unique<TscCanvasObject>()));
                                return Variant(adopt(std::make_unique<TscCanvasObject>(metafile->handle())));
                            }));
    if (TscClassVariable *cls = s.AddClass(QStringLiteral("TBitmap"), QStringLiteral("TGraphic")))
        cls->AddProperty(QStringLiteral("Canvas"), QStringLiteral("TCanvas"),
                         getter([](auto *obj) { return handleValue(&self<TscGraphicObject>(obj).Canvas); }));
}

} // namespace bralvo::script
