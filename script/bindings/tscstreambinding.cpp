// TStream, TFileStream and TMemoryStream for scripts. A script's text
// buffer holds one byte per character (Latin-1); a text with characters
// beyond U+00FF is written as UTF-8.
#include "script/bindings/tscclassesmodule.h"
#include "platform/durablesavefile.h"
#include "script/tscclassvariable.h"
#include "script/tscscript.h"

#include <algorithm>

namespace bralvo::script {

namespace {

// Gives scripts TStream, TFileStream and TMemoryStream over platform streams. Each script object
// is a TscStream, and streamOf reaches its platform::Stream for every member. Read, Write and
// CopyFrom clamp their counts against the stream's size and position, while Seek and Position
// never go below 0. The TMemoryStream members also require that stream to be a MemoryStream, which
// memoryOf checks. registerStreamClasses registers the classes, and the TFileStream constructor
// maps the script's mode word to a FileStream mode before handing the new object to adopt.
platform::Stream &streamOf(platform::HandleTarget *obj)
{
    return self<TscStream>(obj).Stream();
}

QByteArray bytesOf(const QString &text)
{
    // For example, café gives 4 bytes, but café € is all UTF-8, so its é takes 2 bytes and the
    // whole text takes 9.
    const bool narrow = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    return narrow ? text.toLatin1() : text.toUtf8();
}

qint64 remaining(const platform::Stream &stream)
{
    // A position past the end gives 0 rather than a negative count.
    return std::max<qint64>(0, stream.size() - stream.position());
}

// Count clamped to 0 .. what is left: a negative or huge count never
// allocates or reads past the end.
qint64 clampedCount(const platform::Stream &stream, const Variant &count)
{
    return std::clamp<qint64>(count.toInt64(), 0, remaining(stream));
}

void registerStreamMembers(TscClassVariable &cls)
{
    cls.AddMethod(QStringLiteral("function Read(var Buffer: string; Count: Longint): Longint"),
                  member([](auto *obj, TscMethodHelper &h) {
                      platform::Stream &stream = streamOf(obj);
                      // For example, with size 10, position 8 and Count 5, this reads 2 bytes and
                      // returns 2. The bytes go back into the var Buffer as Latin-1, one character
                      // per byte.
                      const QByteArray bytes = stream.readBytes(clampedCount(stream, arg(h, 1)));
                      h.SetParamValue(0, Variant(QString::fromLatin1(bytes)));
                      return Variant(int(bytes.size()));
                  }));
    cls.AddMethod(QStringLiteral("function Write(Buffer: string; Count: Longint): Longint"),
                  member([](auto *obj, TscMethodHelper &h) {
                      const QByteArray bytes = bytesOf(textArg(h, 0));
                      // Count counts bytes of the encoded buffer and is cut to its length, so
                      // Write('abc', 10) writes 3 and returns 3.
                      const qint64 count = std::clamp<qint64>(arg(h, 1).toInt64(), 0, bytes.size());
                      streamOf(obj).write(bytes.constData(), count);
                      return Variant(int(count));
                  }));
    cls.AddMethod(QStringLiteral("function Seek(Offset: Longint; Origin: Word): Longint"),
                  member([](auto *obj, TscMethodHelper &h) {
                      platform::Stream &stream = streamOf(obj);
                      // Origin 1 counts from the current position, 2 from the size, and anything
                      // else from 0. With size 100, Seek(-10, 2) lands at 90; a target below 0 is
                      // raised to 0.
                      const qint64 base = intArg(h, 1) == 1 ? stream.position() : intArg(h, 1) == 2 ? stream.size() : 0;
                      stream.seek(std::max<qint64>(0, base + arg(h, 0).toInt64()));
                      return Variant(stream.position());
                  }));
    cls.AddMethod(QStringLiteral("function CopyFrom(Source: TStream; Count: Longint): Longint"),
                  member([](auto *obj, TscMethodHelper &h) {
                      platform::Stream &source = streamArg(arg(h, 0));
                      const qint64 count = arg(h, 1).toInt64();
                      // A negative count copies nothing and returns 0 without touching either
                      // stream.
                      if (count < 0)
                          return Variant(qint64(0));
                      if (count == 0)
                          return Variant(streamOf(obj).copyFrom(source, 0));
                      return Variant(streamOf(obj).copyFrom(source, std::min(count, remaining(source))));
                  }));
    cls.AddProperty(QStringLiteral("Position"), QStringLiteral("Longint"),
                    getter([](auto *obj) { return Variant(streamOf(obj).position()); }),
                    setter([](auto *obj, const Variant &v) { streamOf(obj).seek(std::max<qint64>(0, v.toInt64())); }));
    cls.AddProperty(QStringLiteral("Size"), QStringLiteral("Longint"),
                    getter([](auto *obj) { return Variant(streamOf(obj).size()); }));
}

platform::FileStream::Mode fileMode(int mode)
{
    // If the low 16 bits are all set, the mode is Create. Otherwise the two lowest bits decide: 0
    // gives Read, and 1, 2 or 3 give ReadWrite. For example, 0xFFFF gives Create, 0 gives Read and
    // 2 gives ReadWrite.
    if ((mode & 0xFFFF) == 0xFFFF)
        return platform::FileStream::Mode::Create;
    return (mode & 3) == 0 ? platform::FileStream::Mode::Read : platform::FileStream::Mode::ReadWrite;
}

platform::MemoryStream &memoryOf(platform::HandleTarget *obj)
{
    // A TscStream that wraps any other kind of stream, such as a FileStream, throws
    // InvalidHandleError here.
    auto *memory = dynamic_cast<platform::MemoryStream *>(&streamOf(obj));
    if (!memory)
        throw platform::InvalidHandleError();
    return *memory;
}

void registerMemoryMembers(TscClassVariable &cls)
{
    cls.AddMethod(QStringLiteral("procedure Clear"), member([](auto *obj, TscMethodHelper &) {
        memoryOf(obj).clear();
        return Variant::null();
    }));
    cls.AddMethod(QStringLiteral("procedure LoadFromStream(Stream: TStream)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      platform::Stream &source = streamArg(arg(h, 0));
                      // The source is rewound so all of it is copied. The memory stream is cleared
                      // before the copy and rewound after it, so it is left at its first byte,
                      // ready for reading.
                      source.seek(0);
                      platform::MemoryStream &memory = memoryOf(obj);
                      memory.clear();
                      memory.write(source.readAll());
                      memory.seek(0);
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("procedure LoadFromFile(Filename: String)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      // The file is opened read-only and read whole into the cleared memory
                      // stream, which is then rewound.
                      platform::FileStream file(textArg(h, 0), platform::FileStream::Mode::Read);
                      platform::MemoryStream &memory = memoryOf(obj);
                      memory.clear();
                      memory.write(file.readAll());
                      memory.seek(0);
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("procedure SaveToStream(Stream: TStream)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      // All of the memory's data is written at the target's position, whatever the
                      // memory stream's own position is.
                      streamArg(arg(h, 0)).write(memoryOf(obj).data());
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("procedure SaveToFile(Filename: String)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      platform::DurableSaveFile file(textArg(h, 0));
                      // A failure at open, write or commit throws StreamError naming the file.
                      if (!file.open(QIODevice::WriteOnly) || file.write(memoryOf(obj).data()) < 0 || !file.commit())
                          throw platform::StreamError(QStringLiteral("Cannot create file \"%1\"").arg(textArg(h, 0)));
                      return Variant::null();
                  }));
}

} // namespace

void registerStreamClasses(TscScript &script,
                           const std::function<qint64(std::unique_ptr<platform::HandleTarget>)> &adopt)
{
    if (TscClassVariable *cls = script.AddClass(QStringLiteral("TStream"), QStringLiteral("TObject")))
        registerStreamMembers(*cls);
    if (TscClassVariable *cls = script.AddClass(QStringLiteral("TFileStream"), QStringLiteral("TStream"))) {
        cls->AddConstructor(QStringLiteral("constructor Create(Filename: String; Mode: Word)"),
                            member([adopt](auto *, TscMethodHelper &h) {
                                // fileMode picks the FileStream mode from arg 1. The stream is
                                // wrapped in a TscStream named TFileStream, and adopt gives back
                                // the handle the script receives.
                                auto file = std::make_unique<platform::FileStream>(textArg(h, 0), fileMode(intArg(h, 1)));
                                return Variant(adopt(std::make_unique<TscStream>(QStringLiteral("TFileStream"),
                                                                                 std::move(file))));
                            }));
    }
    if (TscClassVariable *cls = script.AddClass(QStringLiteral("TMemoryStream"), QStringLiteral("TStream")))
        registerMemoryMembers(*cls);
}

} // namespace bralvo::script
