// The INI-file module.
#include "script/bindings/tscinimodule.h"

#include "platform/daycount.h"
#include "platform/durablesavefile.h"
#include "platform/floattext.h"
#include "platform/formatdatetime.h"
#include "platform/parsedatetime.h"
#include "platform/regionalsettings.h"
#include "platform/textcodec.h"
#include "script/tscclassvariable.h"
#include "script/tscscript.h"

#include <QFileInfo>

namespace bralvo::script {

namespace {

using platform::regionalSettings;

// Binds INI files to scripts as TCustomIniFile, TMemIniFile and TIniFile. Each script object is a
// TscIniFile that holds a platform IniFile, its file name and whether it lives only in memory.
// Every bound member reaches that object through iniOf and reads or changes the held IniFile;
// after a change it calls Changed, which saves to disk at once unless the object is in memory.
// Typed values pass through text: dates, times and floats by the regional settings, booleans as 1
// or 0, and binary data as hex digits. The module constructor registers the three classes and
// picks which groups of members each one gets.
TscIniFile &iniOf(platform::HandleTarget *obj)
{
    return self<TscIniFile>(obj);
}

QString readText(platform::HandleTarget *obj, TscMethodHelper &h)
{
    // Reads the raw text for Section (arg 0) and Name (arg 1) with an empty default. The typed
    // readers parse it and fall back to their own Default when parsing fails.
    return iniOf(obj).Ini().readString(textArg(h, 0), textArg(h, 1), QString());
}

void writeText(platform::HandleTarget *obj, TscMethodHelper &h, const QString &value)
{
    iniOf(obj).Ini().writeString(textArg(h, 0), textArg(h, 1), value);
    // Changed must follow the write. For a file-backed object it saves the whole file now and
    // throws StreamError if that fails, so a failed save reaches the script as an error instead of
    // passing silently.
    iniOf(obj).Changed();
}

// A date, time or date-and-time member: the text by the regional
// settings; a text that does not read gives the default.
template <class Parse>
Variant readDayCount(platform::HandleTarget *obj, TscMethodHelper &h, Parse parse)
{
    const std::optional<double> value = parse(readText(obj, h));
    // Both branches wrap a day count with Variant::fromDate, so the script gets a TDateTime
    // whether the value came from the file or from Default.
    return value ? Variant::fromDate(*value) : Variant::fromDate(arg(h, 2).toDouble());
}

void registerDates(TscClassVariable &cls)
{
    // Each of these parsers turns the stored text into a day count or nullopt, and readDayCount
    // uses that to choose between the file's value and the default.
    const auto date = [](const QString &t) -> std::optional<double> {
        const auto d = platform::TryStrToDate(t, regionalSettings());
        return d ? std::optional<double>(platform::dayCountFromDate(*d)) : std::nullopt;
    };
    const auto dateTime = [](const QString &t) -> std::optional<double> {
        const auto d = platform::TryStrToDateTime(t, regionalSettings());
        return d ? std::optional<double>(platform::dayCountFromDateTime(*d)) : std::nullopt;
    };
    const auto time = [](const QString &t) -> std::optional<double> {
        const auto d = platform::TryStrToTime(t, regionalSettings());
        // A time alone is just the fraction of a day: 12:00 is 43200000 ms, and dividing by
        // 86400000 gives 0.5.
        return d ? std::optional<double>(d->msecsSinceStartOfDay() / 86400000.0) : std::nullopt;
    };
    // Shared by the three writers, this turns arg 2 (the Value day count) into a date-time.
    // WriteDate keeps only its date and WriteTime only its time.
    const auto at = [](TscMethodHelper &h) { return platform::dateTimeFromDayCount(arg(h, 2).toDouble()); };
    cls.AddMethod(QStringLiteral("function ReadDate(const Section, Name: String; Default: TDateTime): TDateTime"),
                  member([date](auto *obj, TscMethodHelper &h) { return readDayCount(obj, h, date); }));
    cls.AddMethod(QStringLiteral("procedure WriteDate(const Section, Name: String; Value: TDateTime)"),
                  member([at](auto *obj, TscMethodHelper &h) {
                      writeText(obj, h, platform::DateToStr(at(h).date(), regionalSettings()));
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("function ReadDateTime(const Section, Name: String; Default: TDateTime): TDateTime"),
                  member([dateTime](auto *obj, TscMethodHelper &h) { return readDayCount(obj, h, dateTime); }));
    cls.AddMethod(QStringLiteral("procedure WriteDateTime(const Section, Name: String; Value: TDateTime)"),
                  member([at](auto *obj, TscMethodHelper &h) {
                      writeText(obj, h, platform::DateTimeToStr(at(h), regionalSettings()));
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("function ReadTime(const Section, Name: String; Default: TDateTime): TDateTime"),
                  member([time](auto *obj, TscMethodHelper &h) { return readDayCount(obj, h, time); }));
    cls.AddMethod(QStringLiteral("procedure WriteTime(const Section, Name: String; Value: TDateTime);"),
                  member([at](auto *obj, TscMethodHelper &h) {
                      writeText(obj, h, platform::TimeToStr(at(h).time(), regionalSettings()));
                      return Variant::null();
                  }));
}

void registerNumbers(TscClassVariable &cls)
{
    cls.AddMethod(QStringLiteral("function ReadInteger(const Section, Ident: String; Default: LongInt): LongInt"),
                  member([](auto *obj, TscMethodHelper &h) {
                      // Parsing the integer and applying the default are both left to
                      // IniFile::readInteger.
                      return Variant(iniOf(obj).Ini().readInteger(textArg(h, 0), textArg(h, 1), intArg(h, 2)));
                  }));
    cls.AddMethod(QStringLiteral("procedure WriteInteger(const Section, Ident: String; Value: LongInt)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      writeText(obj, h, QString::number(intArg(h, 2)));
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("function ReadBool(const Section, Ident: String; Default: Boolean): Boolean"),
                  member([](auto *obj, TscMethodHelper &h) {
                      return Variant(iniOf(obj).Ini().readBool(textArg(h, 0), textArg(h, 1), arg(h, 2).toBool()));
                  }));
    cls.AddMethod(QStringLiteral("procedure WriteBool(const Section, Ident: String; Value: Boolean)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      // Booleans are stored as the text 1 or 0.
                      writeText(obj, h, arg(h, 2).toBool() ? QStringLiteral("1") : QStringLiteral("0"));
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("function ReadFloat(const Section, Name: String; Default: Double): Double"),
                  member([](auto *obj, TscMethodHelper &h) {
                      // Unlike ReadInteger, the float is parsed here by TryStrToFloat with the
                      // regional settings, which WriteFloat also uses to format. Text that does
                      // not parse gives arg 2.
                      const auto value = platform::TryStrToFloat(readText(obj, h), regionalSettings());
                      return Variant(value ? *value : arg(h, 2).toDouble());
                  }));
    cls.AddMethod(QStringLiteral("procedure WriteFloat(const Section, Name: String; Value: Double)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      writeText(obj, h, platform::FloatToStr(arg(h, 2).toDouble(), regionalSettings()));
                      return Variant::null();
                  }));
}

// Binary values are written as hexadecimal digits, two per byte.
void registerBinary(TscClassVariable &cls)
{
    cls.AddMethod(QStringLiteral("function ReadBinaryStream(const Section, Name: String; Value: TStream): Integer"),
                  member([](auto *obj, TscMethodHelper &h) {
                      // fromHex turns the stored text into bytes, so 0AFF becomes 0x0A 0xFF. The
                      // bytes are written at the stream's current position, and their count is the
                      // result.
                      const QByteArray bytes = QByteArray::fromHex(readText(obj, h).toLatin1());
                      streamArg(arg(h, 2)).write(bytes);
                      return Variant(int(bytes.size()));
                  }));
    cls.AddMethod(QStringLiteral("procedure WriteBinaryStream(const Section, Name: String; Value: TStream)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      platform::Stream &stream = streamArg(arg(h, 2));
                      // Rewinding first means readAll starts at the first byte, whatever position
                      // the script had left. Bytes 0x0A 0xFF become the text 0AFF, upper case from
                      // toUpper.
                      stream.seek(0);
                      writeText(obj, h, QString::fromLatin1(stream.readAll().toHex().toUpper()));
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("function SectionExists(const Section: String): Boolean"),
                  member([](auto *obj, TscMethodHelper &h) {
                      return Variant(iniOf(obj).Ini().sectionExists(textArg(h, 0)));
                  }));
    cls.AddMethod(QStringLiteral("function ValueExists(const Section, Ident: String): Boolean"),
                  member([](auto *obj, TscMethodHelper &h) {
                      return Variant(iniOf(obj).Ini().valueExists(textArg(h, 0), textArg(h, 1)));
                  }));
    // FileName has only a getter. It gives the name passed at construction, for in-memory objects
    // too.
    cls.AddProperty(QStringLiteral("FileName"), QStringLiteral("String"),
                    getter([](auto *obj) { return Variant(iniOf(obj).FileName()); }));
}

void fill(platform::StringList *list, const QStringList &lines)
{
    // A list argument that resolves to no list raises InvalidHandleError before anything is
    // changed.
    if (!list)
        throw platform::InvalidHandleError();
    // The list is cleared first, so its old lines are replaced rather than appended to.
    list->clear();
    list->addStrings(lines);
}

void registerSectionMembers(TscClassVariable &cls)
{
    cls.AddMethod(QStringLiteral("procedure WriteString(const Section, Ident, Value: String)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      writeText(obj, h, textArg(h, 2));
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("function ReadString(const Section, Ident, Default: String): String;"),
                  member([](auto *obj, TscMethodHelper &h) {
                      return Variant(iniOf(obj).Ini().readString(textArg(h, 0), textArg(h, 1), textArg(h, 2)));
                  }));
    cls.AddMethod(QStringLiteral("procedure ReadSectionValuesEx(const Section: String; Strings: TStrings)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      QStringList values;
                      // This keeps the text after the first '=' of each line, so a=b=c gives b=c.
                      // A line with no '=' gives an empty string.
                      for (const QString &line : iniOf(obj).Ini().sectionLines(textArg(h, 0)))
                          values.append(line.section(u'=', 1));
                      fill(stringsArg(arg(h, 1)), values);
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("procedure DeleteKey(const Section, Ident: String)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      iniOf(obj).Ini().deleteKey(textArg(h, 0), textArg(h, 1));
                      // As with writeText, a file-backed object is saved right after the removal.
                      iniOf(obj).Changed();
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("procedure ReadSection(const Section: String; Strings: TStrings)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      fill(stringsArg(arg(h, 1)), iniOf(obj).Ini().keys(textArg(h, 0)));
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("procedure ReadSections(Strings: TStrings)"), member([](auto *obj, TscMethodHelper &h) {
        fill(stringsArg(arg(h, 0)), iniOf(obj).Ini().sections());
        return Variant::null();
    }));
    cls.AddMethod(QStringLiteral("procedure ReadSectionValues(const Section: String; Strings: TStrings)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      // Unlike ReadSectionValuesEx, this keeps the lines whole as Name=Value.
                      fill(stringsArg(arg(h, 1)), iniOf(obj).Ini().sectionLines(textArg(h, 0)));
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("procedure EraseSection(const Section: String)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      iniOf(obj).Ini().eraseSection(textArg(h, 0));
                      iniOf(obj).Changed();
                      return Variant::null();
                  }));
}

// SaveIniFileToStream / LoadIniFileFromStream: the whole INI text as lines.
void registerStreamMembers(TscClassVariable &cls)
{
    cls.AddMethod(QStringLiteral("procedure SaveIniFileToStream(oStream: TStream)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      // Returns without writing when there is no object, or when the stream
                      // argument is null or the handle 0.
                      if (!obj || arg(h, 0).isNull() || arg(h, 0).toInt64() == 0)
                          return Variant::null();
                      TscIniFile &ini = iniOf(obj);
                      // An in-memory object writes its own contents. A file-backed one re-reads
                      // its file through a fresh IniFile, so the stream gets what is on disk.
                      const QString text = ini.InMemory() ? ini.Ini().toText()
                                                          : platform::IniFile(ini.FileName()).toText();
                      // The text goes out as UTF-8 at the stream's current position.
                      streamArg(arg(h, 0)).write(text.toUtf8());
                      return Variant::null();
                  }));
    cls.AddMethod(QStringLiteral("procedure LoadIniFileFromStream(oStream: TStream)"),
                  member([](auto *obj, TscMethodHelper &h) {
                      if (!obj || arg(h, 0).isNull() || arg(h, 0).toInt64() == 0)
                          return Variant::null();
                      // The bytes read from the stream become the new contents. LoadFromBytes
                      // decides how that works for in-memory and for file-backed objects.
                      iniOf(obj).LoadFromBytes(streamArg(arg(h, 0)).readAll());
                      return Variant::null();
                  }));
}

// These members are for TMemIniFile only. They clear or replace the held IniFile directly and none
// of them calls Changed, so none of them writes a file.
void registerMemoryOnly(TscClassVariable &cls)
{
    cls.AddMethod(QStringLiteral("procedure Clear"), member([](auto *obj, TscMethodHelper &) {
        iniOf(obj).Ini().clear();
        return Variant::null();
    }));
    cls.AddMethod(QStringLiteral("procedure GetStrings(List: TStrings)"), member([](auto *obj, TscMethodHelper &h) {
        platform::StringList *list = stringsArg(arg(h, 0));
        if (!list)
            throw platform::InvalidHandleError();
        // The list's lines are replaced by the whole INI text.
        list->setText(iniOf(obj).Ini().toText());
        return Variant::null();
    }));
    cls.AddMethod(QStringLiteral("procedure SetStrings(List: TStrings)"), member([](auto *obj, TscMethodHelper &h) {
        platform::StringList *list = stringsArg(arg(h, 0));
        if (!list)
            throw platform::InvalidHandleError();
        // The list's text is parsed into a new IniFile, which replaces the held one as a whole.
        iniOf(obj).Ini() = platform::IniFile::fromText(list->text());
        return Variant::null();
    }));
}

} // namespace

// The held IniFile is built from fileName in both modes. inMemory only decides whether Changed
// saves and which path LoadFromBytes takes.
TscIniFile::TscIniFile(const QString &className, const QString &fileName, bool inMemory)
    : TscHostObject(className), m_ini(fileName), m_fileName(fileName), m_inMemory(inMemory)
{
}

void TscIniFile::LoadFromBytes(const QByteArray &bytes)
{
    if (m_inMemory) {
        // The bytes are decoded and parsed, then copied key by key into the cleared m_ini rather
        // than assigned. This way m_ini stays the object that was constructed on m_fileName.
        platform::IniFile loaded = platform::IniFile::fromText(platform::decodeText(bytes));
        m_ini.clear();
        for (const QString &section : loaded.sections())
            for (const QString &key : loaded.keys(section))
                m_ini.writeString(section, key, loaded.readString(section, key, QString()));
        return;
    }
    // The file takes the lines exactly as the stream holds them.
    platform::DurableSaveFile file(m_fileName);
    // Each step must succeed: a failed open, a short write or a failed commit throws StreamError.
    // m_ini is reloaded only after a committed file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw platform::StreamError(QStringLiteral("Cannot create file \"%1\"").arg(m_fileName));
    // m_ini is rebuilt from the file just written, so later reads see the loaded contents.
    m_ini = platform::IniFile(m_fileName);
}

void TscIniFile::Changed()
{
    // In-memory objects never save here. A file-backed object saves the whole IniFile and throws
    // if that fails.
    if (!m_inMemory && !m_ini.save())
        throw platform::StreamError(QStringLiteral("Cannot create file \"%1\"").arg(m_fileName));
}

TscIniModule::TscIniModule(TscScript &script) : TscBindingModule(script)
{
    // Each class is filled only when AddClass returns it. TCustomIniFile gets the number, date and
    // binary members.
    if (TscClassVariable *cls = script.AddClass(QStringLiteral("TCustomIniFile"), QStringLiteral("TObject"))) {
        cls->AddConstructor(QStringLiteral("constructor Create(const FileName: String)"),
                            member([this](auto *, TscMethodHelper &h) {
                                // The new object's class name is the one constructedClass reports.
                                // Memory mode is chosen only when that name is TMemIniFile,
                                // compared case-insensitively; any other name gives a file-backed
                                // object.
                                const QString name = constructedClass(h, QStringLiteral("TCustomIniFile"));
                                const bool memory = name.compare(QLatin1String("TMemIniFile"), Qt::CaseInsensitive) == 0;
                                // adopt takes ownership of the new TscIniFile, and what it returns
                                // is the value the script receives.
                                return Variant(adopt(std::make_unique<TscIniFile>(name, textArg(h, 0), memory)));
                            }));
        registerNumbers(*cls);
        registerDates(*cls);
        registerBinary(*cls);
    }
    if (TscClassVariable *cls = script.AddClass(QStringLiteral("TMemIniFile"), QStringLiteral("TCustomIniFile"))) {
        cls->AddConstructor(QStringLiteral("constructor Create(const FileName: String)"),
                            member([this](auto *, TscMethodHelper &h) {
                                // TMemIniFile.Create always builds an in-memory object.
                                return Variant(adopt(
                                    std::make_unique<TscIniFile>(QStringLiteral("TMemIniFile"), textArg(h, 0), true)));
                            }));
        registerSectionMembers(*cls);
        registerMemoryOnly(*cls);
        registerStreamMembers(*cls);
    }
    // TIniFile adds the section and stream members but not Clear, GetStrings or SetStrings.
    if (TscClassVariable *cls = script.AddClass(QStringLiteral("TIniFile"), QStringLiteral("TCustomIniFile"))) {
        registerSectionMembers(*cls);
        registerStreamMembers(*cls);
    }
}

} // namespace bralvo::script
