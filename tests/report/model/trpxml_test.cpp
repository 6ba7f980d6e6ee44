// The report XML document: escaping, attributes, reading and writing
// forms, partial loading.
#include "report/model/trpxml.h"

#include "platform/conversionerror.h"
#include "platform/stream.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace bralvo::report;
using bralvo::platform::MemoryStream;

namespace {

// Builds a fresh document and loads the bytes through an in-memory stream. `partial` goes straight
// to `LoadFromStream`, and any exception from loading reaches the calling test, which the error
// tests depend on.
std::unique_ptr<TrpXMLDocument> parse(const QByteArray &bytes, bool partial = false)
{
    auto doc = std::make_unique<TrpXMLDocument>();
    MemoryStream s(bytes);
    doc->LoadFromStream(s, partial);
    return doc;
}

// Saves the whole document into an empty memory stream and returns its bytes, so each call gives a
// separate copy of the current output.
QByteArray write(TrpXMLDocument &doc)
{
    MemoryStream s;
    doc.SaveToStream(s);
    return s.data();
}

} // namespace

TEST(TrpXMLEscaping, StrToXMLReplacesTheSixCharacters)
{
    struct Case {
        QString in, out;
    };
    // Each of `&`, `<`, `>`, `"`, CR and LF becomes a decimal character reference. Non-ASCII
    // letters pass unchanged, and a null string stays null.
    const Case cases[] = {
        {QStringLiteral("a<b&\"c\""), QStringLiteral("a&#60;b&#38;&#34;c&#34;")},
        {QStringLiteral("x>y\r\nz"), QStringLiteral("x&#62;y&#13;&#10;z")},
        {QStringLiteral("čšť€ plain"), QStringLiteral("čšť€ plain")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(StrToXML(c.in), c.out);
        // Decoding the escaped form must give back the input, so the two functions undo each other
        // on every case here.
        EXPECT_EQ(XMLToStr(StrToXML(c.in)), c.in);
    }
}

TEST(TrpXMLEscaping, XMLToStrDecodesReferences)
{
    EXPECT_EQ(XMLToStr(QStringLiteral("&#65;&#66;")), QStringLiteral("AB"));
    // `&quot;` is decoded here, while `&amp;` and a bare ampersand on the next line are left
    // exactly as written.
    EXPECT_EQ(XMLToStr(QStringLiteral("&quot;q&quot;")), QStringLiteral("\"q\""));
    EXPECT_EQ(XMLToStr(QStringLiteral("a&b &amp; c")), QStringLiteral("a&b &amp; c"));
    // A reference with no closing semicolon is not a reference and stays as text.
    EXPECT_EQ(XMLToStr(QStringLiteral("x&#65")), QStringLiteral("x&#65"));
    // The hexadecimal form is not accepted and throws instead of passing through.
    EXPECT_THROW(XMLToStr(QStringLiteral("&#x41;")), bralvo::platform::ConversionError);
}

// A reference to no character stays as written; a number past 32 bits is
// no number.
TEST(TrpXMLEscaping, ReferencesOutsideTheCharactersStayOrFail)
{
    // Zero, a lone surrogate value, one past the highest Unicode code point and the largest
    // unsigned 32-bit value all parse as numbers but name no character, so each is kept verbatim.
    for (const char *kept : {"&#0;", "&#55296;", "&#1114112;", "&#4294967295;"})
        EXPECT_EQ(XMLToStr(QString::fromLatin1(kept)), QString::fromLatin1(kept));
    // 4294967296 is 2^32, one past what 32 bits hold, so the number itself fails.
    EXPECT_THROW(XMLToStr(QStringLiteral("&#4294967296;")), bralvo::platform::ConversionError);
    // A reference with no digits throws rather than staying as text.
    EXPECT_THROW(XMLToStr(QStringLiteral("&#;")), bralvo::platform::ConversionError);
}

TEST(TrpXMLEscaping, CharacterReferenceKeepsTheFullCodePoint)
{
    // 128512 lies above U+FFFF, so it must become a surrogate pair in the QString rather than be
    // cut to 16 bits.
    EXPECT_EQ(XMLToStr(QStringLiteral("&#269;&#8364;&#128512;")), QStringLiteral("č€😀"));
}

TEST(TrpXMLEscaping, LiteralQuotEntityTextSurvivesSaveAndLoad)
{
    const QString text = QStringLiteral("say &quot;hi&quot;");
    // Escaping the `&` of the literal `&quot;` keeps the decoder from turning it into a quote, so
    // the text comes back unchanged.
    EXPECT_EQ(XMLToStr(StrToXML(text)), text);
}

TEST(TrpXMLItem, PropReadWrite)
{
    TrpXMLItem item;
    item.SetProp(QStringLiteral("Name"), QStringLiteral("Memo1"));
    item.SetProp(QStringLiteral("Left"), QStringLiteral("10"));
    // New attributes are appended in the order set, as `name="value"` pairs separated by one
    // space.
    EXPECT_EQ(item.Text, QStringLiteral("Name=\"Memo1\" Left=\"10\""));
    // Names match case-insensitively. The existing attribute is replaced in its own position,
    // takes the new spelling `NAME`, and its quote is stored as `&#34;`.
    item.SetProp(QStringLiteral("NAME"), QStringLiteral("a\"b"));
    EXPECT_EQ(item.Text, QStringLiteral("NAME=\"a&#34;b\" Left=\"10\""));
    EXPECT_EQ(item.Prop(QStringLiteral("name")), QStringLiteral("a\"b"));
    EXPECT_TRUE(item.PropExists(QStringLiteral("left")));
    // Only whole names match; a prefix of an existing name does not.
    EXPECT_FALSE(item.PropExists(QStringLiteral("Lef")));
    // An absent attribute reads as an empty string.
    EXPECT_EQ(item.Prop(QStringLiteral("Top")), QString());
}

TEST(TrpXMLItem, TreeOperations)
{
    TrpXMLItem root;
    TrpXMLItem *a = root.Add();
    a->Name = QStringLiteral("a");
    // `FindItem` adds a child with the given name when none matches, so the root now has two
    // children.
    TrpXMLItem *b = root.FindItem(QStringLiteral("B"));
    EXPECT_EQ(root.Count(), 2);
    // `Find` matches case-insensitively and returns the child's index.
    EXPECT_EQ(root.Find(QStringLiteral("b")), 1);
    TrpXMLItem other;
    // Adding an item that already has a parent takes it out of the old parent's list first.
    other.AddItem(b);
    EXPECT_EQ(root.Count(), 1);
    EXPECT_EQ(b->Parent(), &other);
    root.InsertItem(0, b);
    EXPECT_EQ(root.IndexOf(b), 0);
    // Deleting a child removes it from its parent's list.
    delete a;
    EXPECT_EQ(root.Count(), 1);
}

TEST(TrpXMLDocument, ElementFormsWithoutChildren)
{
    // The input has a UTF-8 BOM, leading spaces, CRLF, both empty-element forms, a close tag in
    // another case (`</C>`) and a comment holding dashes and `>`. The comment produces no item,
    // which is why the root has four children.
    auto doc = parse("\xEF\xBB\xBF  <?xml version=\"1.0\"?>\r\n<r><a/><b x=\"1\"/><c></C><!-- a --- b -- >x -->"
                     "<d y=\"2\"></d></r>");
    TrpXMLItem *r = doc->Root();
    EXPECT_EQ(r->Name, QStringLiteral("r"));
    ASSERT_EQ(r->Count(), 4);
    EXPECT_EQ(r->Items(0)->Name, QStringLiteral("a"));
    EXPECT_EQ(r->Items(1)->Text, QStringLiteral("x=\"1\""));
    EXPECT_EQ(r->Items(2)->Count(), 0);
    EXPECT_EQ(r->Items(3)->Prop(QStringLiteral("y")), QStringLiteral("2"));
    // Every open element was closed, so nothing counts as truncated.
    EXPECT_FALSE(doc->TruncatedRead());
}

TEST(TrpXMLDocument, StructuralErrorsRaiseInvalidFileFormat)
{
    // The cases are: no declaration before the root, a mismatched close tag, a `<` inside an
    // attribute value, and input ending inside a tag.
    const char *bad[] = {
        "<r/>",
        "<?xml?><r><a></b></r>",
        "<?xml?><r><a x=\"<\"/></r>",
        "<?xml?><r><a",
    };
    for (const char *b : bad) {
        SCOPED_TRACE(b);
        try {
            parse(b);
            // This is reached only when `parse` did not throw.
            FAIL();
        } catch (const TrpInvalidXMLException &e) {
            EXPECT_EQ(e.userText(), QStringLiteral("Invalid file format"));
        }
    }
}

TEST(TrpXMLDocument, TruncatedFileKeepsWhatWasRead)
{
    // The input stops between tags with elements still open. That is not an error: it is flagged
    // as truncated, and `r` keeps `a` and `b`, with `c` under `b`. Ending inside a tag, in the
    // previous test, throws instead.
    auto doc = parse("<?xml?><r><a/><b><c/>");
    EXPECT_TRUE(doc->TruncatedRead());
    ASSERT_EQ(doc->Root()->Count(), 2);
    EXPECT_EQ(doc->Root()->Items(1)->Count(), 1);
}

TEST(TrpXMLDocument, WritesHeaderIndentAndValues)
{
    TrpXMLDocument doc;
    // With indenting on, each element gets its own line with two spaces per level, lines end in
    // CRLF, and an element with a Value stays on one line.
    doc.AutoIndent = true;
    doc.Root()->Name = QStringLiteral("r");
    TrpXMLItem *a = doc.Root()->Add();
    a->Name = QStringLiteral("a");
    a->Text = QStringLiteral("x=\"1\"");
    TrpXMLItem *v = a->Add();
    v->Name = QStringLiteral("v");
    v->Value = QStringLiteral("text");
    EXPECT_EQ(write(doc), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r>\r\n  <a x=\"1\">\r\n"
                                     "    <v>text</v>\r\n  </a>\r\n</r>\r\n"));
    doc.AutoIndent = false;
    // Without indenting, nothing is written between tags, not even after the header.
    EXPECT_EQ(write(doc), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><r><a x=\"1\"><v>text</v></a></r>"));
}

TEST(TrpXMLDocument, PartialLoadingAndLoadItem)
{
    TrpXMLDocument doc;
    doc.Root()->Name = QStringLiteral("pages");
    TrpXMLItem *page = doc.Root()->Add();
    page->Name = QStringLiteral("page");
    page->Text = QStringLiteral("no=\"1\"");
    // An unloadable item is written with `ld="0"` appended after its own Text.
    page->Unloadable = true;
    page->Add()->Name = QStringLiteral("obj");
    const QByteArray bytes = write(doc);
    // The marker is written after the item's own attributes and before its children.
    EXPECT_TRUE(bytes.contains("<page no=\"1\" ld=\"0\"><obj/></page>"));

    MemoryStream stream(bytes);
    TrpXMLDocument partial;
    // In a partial load an element carrying `ld` is read without its children. `Loaded` stays
    // false and the marker is stripped from Text, as the checks below show.
    partial.LoadFromStream(stream, true);
    TrpXMLItem *p = partial.Root()->Items(0);
    EXPECT_FALSE(p->Loaded);
    EXPECT_TRUE(p->Unloadable);
    EXPECT_EQ(p->Count(), 0);
    EXPECT_EQ(p->Text, QStringLiteral("no=\"1\""));
    // `LoadItem` reads the skipped children in afterwards. The stream the document was loaded from
    // is still alive here.
    partial.LoadItem(p);
    EXPECT_TRUE(p->Loaded);
    ASSERT_EQ(p->Count(), 1);
    EXPECT_EQ(p->Items(0)->Name, QStringLiteral("obj"));
    EXPECT_EQ(p->Text, QStringLiteral("no=\"1\""));
}

TEST(TrpXMLDocument, TemporaryFileInALongTempDirIsNotCutTo64Characters)
{
    QTemporaryDir dir;
    TrpXMLDocument doc;
    // The directory path alone is longer than 64 characters, so the temporary file only lands in
    // it if the full path is used.
    doc.TempDir = dir.path() + QStringLiteral("/a-rather-long-folder-name-that-is-longer-than-sixty-four-characters");
    QDir().mkpath(doc.TempDir);
    doc.Root()->Name = QStringLiteral("r");
    TrpXMLItem *page = doc.Root()->Add();
    page->Name = QStringLiteral("page");
    page->Unloadable = true;
    page->Add()->Name = QStringLiteral("obj");
    // Moves the page's children out into one file in `TempDir` and leaves the page empty.
    doc.UnloadItem(page);
    EXPECT_EQ(page->Count(), 0);
    EXPECT_EQ(QDir(doc.TempDir).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(write(doc).contains("<page ld=\"0\"><obj/></page>"));
    EXPECT_EQ(page->Count(), 0); // written from the file and dropped again
    doc.Clear();
    // Clearing the document deletes the temporary file it made.
    EXPECT_EQ(QDir(doc.TempDir).entryList(QDir::Files).size(), 0);
}

TEST(TrpXMLDocument, DeepNestingIsRefused)
{
    // A thousand nested open elements. Ending between tags would only mark the read as truncated,
    // so the throw comes from the depth itself.
    QByteArray deep = "<?xml?>";
    for (int i = 0; i < 1000; ++i)
        deep += "<a>";
    EXPECT_THROW(parse(deep), TrpInvalidXMLException);
}

TEST(TrpXMLDocument, InvalidUtf8TagReadsAsWindows1250)
{
    // These two bytes are not valid UTF-8, so the tag is read as Windows-1250 and the attribute is
    // expected to come out as `čš`.
    auto doc = parse("<?xml?><r t=\"\xE8\x9A\"/>");
    EXPECT_EQ(doc->Root()->Prop(QStringLiteral("t")), QStringLiteral("čš"));
}

TEST(TrpXMLText, KeepsEveryTextWhetherHeldInsideOrOnTheHeap)
{
    // Each text is assigned over each other one, so every change between
    // the short Latin-1 form and an ordinary string is passed through.
    const QString texts[] = {
        QString(),
        QStringLiteral("u=\"F00\""),
        QString(30, u'x'),                        // the longest kept inside
        QString(31, u'x'),                        // one more
        QStringLiteral("u=\"caf\u00e9 \u00ff\""), // Latin-1 beyond ASCII
        QStringLiteral("u=\"\u010dist\u00fd\""),  // short, not Latin-1
        QString(200, u'y'),
    };
    // Every ordered pair of texts is tried, including each text assigned over itself.
    for (const QString &from : texts) {
        for (const QString &to : texts) {
            TrpXMLItem item;
            item.Text = from;
            const QString before = item.Text;
            EXPECT_EQ(before, from);
            // Assigning from a `QStringView` must store the characters itself, not the view.
            item.Text = QStringView(to);
            EXPECT_EQ(item.Text, to) << from.size() << " to " << to.size();
            EXPECT_EQ(QString(item.Text), to);
            EXPECT_EQ(item.Text.size(), to.size());
            EXPECT_EQ(item.Text.isEmpty(), to.isEmpty());
            EXPECT_EQ(item.Text != from, to != from);
            // Both copy construction and copy assignment are exercised before the original is
            // cleared.
            TrpXMLText copy(item.Text);
            copy = item.Text;
            EXPECT_EQ(copy, to);
            item.Text.clear();
            EXPECT_TRUE(item.Text.isEmpty());
            EXPECT_EQ(copy, to) << "a copy does not follow the original";
        }
    }
}

TEST(TrpXMLText, AttributesReadWriteAndSurviveAFileInBothForms)
{
    // The values are a short ASCII value, 40 Latin-1 letters (past the 30 kept inside), and one
    // short character outside Latin-1.
    for (const QString &value : {QStringLiteral("1"), QString(40, u'\u00e9'), QStringLiteral("\u010d")}) {
        TrpXMLDocument doc;
        doc.Root()->Name = QStringLiteral("r");
        TrpXMLItem *a = doc.Root()->Add();
        a->Name = QStringLiteral("a");
        a->SetProp(QStringLiteral("x"), value);
        a->SetProp(QStringLiteral("y"), QStringLiteral("2"));
        // Rewriting `x` with a longer value must leave `y` intact after it.
        a->SetProp(QStringLiteral("x"), value + u'!');
        EXPECT_EQ(a->Prop(QStringLiteral("x")), value + u'!');
        EXPECT_EQ(a->Prop(QStringLiteral("y")), QStringLiteral("2"));
        // A save and a fresh load must reproduce the attribute text exactly, whatever form it was
        // held in.
        const auto read = parse(write(doc));
        ASSERT_EQ(read->Root()->Count(), 1);
        EXPECT_EQ(read->Root()->Items(0)->Text, a->Text.toString());
        EXPECT_EQ(read->Root()->Items(0)->Prop(QStringLiteral("x")), value + u'!');
    }
}

TEST(TrpXMLItem, ChildListsOfEveryLengthKeepOrderThroughEveryChange)
{
    // Each length around the change from a pooled list to a heap one and
    // around the heap list's growth, then changes checked against a plain
    // list of the same children.
    for (const int length : {0, 1, 15, 16, 17, 31, 32, 33, 100}) {
        TrpXMLItem parent;
        TrpXMLItem other;
        std::vector<const TrpXMLItem *> expected;
        const auto check = [&](const char *step) {
            ASSERT_EQ(parent.Count(), int(expected.size())) << length << ' ' << step;
            for (int i = 0; i < parent.Count(); ++i) {
                EXPECT_EQ(parent.Items(i), expected[size_t(i)]) << length << ' ' << step << ' ' << i;
                EXPECT_EQ(parent.Items(i)->Parent(), &parent);
                EXPECT_EQ(parent.IndexOf(expected[size_t(i)]), i);
            }
        };
        // Odd lengths reserve room up front and even ones grow by `Add` alone, so both paths are
        // covered.
        if (length % 2)
            parent.Reserve(length);
        for (int i = 0; i < length; ++i)
            expected.push_back(parent.Add());
        check("added");
        auto *inserted = new TrpXMLItem;
        parent.InsertItem(0, inserted);
        expected.insert(expected.begin(), inserted);
        auto *middle = new TrpXMLItem;
        const int at = parent.Count() / 2;
        parent.InsertItem(at, middle);
        expected.insert(expected.begin() + at, middle);
        auto *beyond = new TrpXMLItem;
        // An index past the end appends.
        parent.InsertItem(1000, beyond);
        expected.push_back(beyond);
        check("inserted");
        // Re-adding a child to its own parent moves it rather than listing it twice.
        parent.AddItem(inserted); // again: it moves to the end
        expected.erase(std::find(expected.begin(), expected.end(), inserted));
        expected.push_back(inserted);
        check("moved to the end");
        other.AddItem(middle);
        expected.erase(std::find(expected.begin(), expected.end(), middle));
        check("moved away");
        EXPECT_EQ(other.Count(), 1);
        if (length > 0) {
            delete parent.Items(length / 2);
            expected.erase(expected.begin() + length / 2);
            check("one deleted");
        }
        parent.Clear();
        expected.clear();
        check("cleared");
        for (int i = 0; i < length; ++i)
            expected.push_back(parent.Add());
        check("added again");
        // An item that is not a child gives -1.
        EXPECT_EQ(parent.IndexOf(&other), -1);
    }
}

TEST(TrpXMLItem, AValueSetChangedAndClearedIsWrittenAsItStands)
{
    TrpXMLDocument doc;
    doc.Root()->Name = QStringLiteral("r");
    TrpXMLItem *v = doc.Root()->Add();
    v->Name = QStringLiteral("v");
    const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    const struct {
        QString value;
        QString written;
    } steps[] = {
        {QStringLiteral("one"), QStringLiteral("<r><v>one</v></r>")},
        {QStringLiteral("two"), QStringLiteral("<r><v>two</v></r>")},
        {QString(), QStringLiteral("<r><v/></r>")},
        {QStringLiteral("three"), QStringLiteral("<r><v>three</v></r>")},
    };
    for (const auto &step : steps) {
        v->Value = step.value;
        EXPECT_EQ(v->Value.isEmpty(), step.value.isEmpty());
        EXPECT_EQ(QString(v->Value), step.value);
        // With `AutoIndent` left unset there are no line breaks. An empty Value is written as a
        // self-closing element.
        EXPECT_EQ(QString::fromUtf8(write(doc)), header + step.written);
    }
}
