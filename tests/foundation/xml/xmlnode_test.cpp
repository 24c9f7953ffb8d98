/*
 * Tests TXmlNode parsing, lookup and writing, along with XmlEscape and XmlUnescape. The helpers
 * wrap the iteration protocol: reset an iterator, then call NextChild or NextAttribute until it
 * returns false. The parser is lenient. Text blanks collapse, bare attribute values are kept,
 * closing tags are not matched by name, declarations and comments become pseudo-elements, UTF-8
 * sequences are read whole, and nesting is capped, with IsWhole reporting whether the input ended
 * cleanly. Compressed input built by MakeZxml is read only when its length is given. The file
 * tests load from a TempFolder through a "::"-prefixed path.
 */
#include "foundation/xml/xmlnode.h"

#include "foundation/xml/xmlescape.h"
#include "tests/foundation/xml/zxmldata.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Parses a document and returns its first top-level element.
TXmlNode* First(TXmlNode& document, const std::string& text)
{
    // NextChild fills the name and node and returns false when no child is left, so a document
    // without an element gives nullptr.
    document.ParseString(text.c_str());
    TString name;
    TXmlNode* node = nullptr;
    document.ResetChildIterator();
    return document.NextChild(name, node) ? node : nullptr;
}

std::vector<std::string> ChildNames(TXmlNode& node)
{
    std::vector<std::string> names;
    TString name;
    TXmlNode* child = nullptr;
    node.ResetChildIterator();
    while (node.NextChild(name, child)) {
        // The name is copied into a std::string so the vectors compare by text.
        names.push_back(name.c_str());
    }
    return names;
}

std::string Written(TXmlNode& node)
{
    TString out;
    node.WriteToString(out);
    return out.c_str();
}

TEST(XmlNodeTest, TextWhitespaceIsNormalised)
{
    TXmlNode document;
    TXmlNode* a = First(document, "<a>  a   b\n c </a>");
    ASSERT_NE(a, nullptr);
    // Runs of blanks and the newline collapse to single blanks, and both ends are trimmed.
    EXPECT_STREQ(a->GetText().c_str(), "a b c");

    TXmlNode other;
    // Quotes in text are dropped, and "=" is a token of its own.
    EXPECT_STREQ(First(other, "<a>x=y  \"q  r\"</a>")->GetText().c_str(), "x = y q  r");
}

TEST(XmlNodeTest, QuotedAndBareAttributesRoundTrip)
{
    TXmlNode document;
    TXmlNode* a = First(document, "<a x=1 y=\"2 3\" z/>");
    ASSERT_NE(a, nullptr);
    bool quoted = true;
    // The out parameter reports false for the bare value 1 and true for the quoted "2 3", which
    // keeps its inner blank.
    EXPECT_STREQ(a->GetAttribute("x", &quoted).c_str(), "1");
    EXPECT_FALSE(quoted);
    EXPECT_STREQ(a->GetAttribute("y", &quoted).c_str(), "2 3");
    EXPECT_TRUE(quoted);
    // An attribute without "=" is dropped.
    TString name;
    TString value;
    a->ResetAttributeIterator();
    ASSERT_TRUE(a->NextAttribute(name, value));
    ASSERT_TRUE(a->NextAttribute(name, value));
    EXPECT_FALSE(a->NextAttribute(name, value));
    // A missing attribute reads as empty text and reports quoted as false.
    EXPECT_STREQ(a->GetAttribute("z", &quoted).c_str(), "");
    EXPECT_FALSE(quoted);
    EXPECT_FALSE(a->HasChildren());

    // Each attribute is written on its own line, indented four spaces, with the quoting it was
    // parsed with. The dropped z is not written, and an element without children still gets an
    // open and a close tag.
    EXPECT_EQ(Written(*a), "<a\n    x=1\n    y=\"2 3\">\n</a>\n");
}

TEST(XmlNodeTest, RepeatedAttributesAndSetAttribute)
{
    TXmlNode document;
    TXmlNode* a = First(document, "<a k=first k=second></a>");
    ASSERT_NE(a, nullptr);
    // With a repeated name, GetAttribute returns the first one. SetAttribute changes that first
    // one in place and marks it quoted, while a new name such as n is appended last.
    EXPECT_STREQ(a->GetAttribute("k").c_str(), "first");
    a->SetAttribute("k", "changed");
    a->SetAttributeInt("n", -42);
    bool quoted = false;
    EXPECT_STREQ(a->GetAttribute("k", &quoted).c_str(), "changed");
    EXPECT_TRUE(quoted);

    TString name;
    TString value;
    std::vector<std::string> pairs;
    a->ResetAttributeIterator();
    while (a->NextAttribute(name, value)) {
        pairs.push_back(std::string(name.c_str()) + "=" + value.c_str());
    }
    // The second k keeps its position between the changed first k and the new n.
    EXPECT_EQ(pairs, (std::vector<std::string>{"k=changed", "k=second", "n=-42"}));
}

// The attributes of a node in order, as "name=value".
std::vector<std::string> AttributePairs(TXmlNode& node)
{
    std::vector<std::string> pairs;
    TString name;
    TString value;
    node.ResetAttributeIterator();
    while (node.NextAttribute(name, value)) {
        pairs.push_back(std::string(name.c_str()) + "=" + value.c_str());
    }
    return pairs;
}

// The texts of a node's name and attributes, in order: name, then each
// attribute's name and value.
std::vector<TString> NodeTexts(TXmlNode& parent, TXmlNode*& node)
{
    TString name;
    std::vector<TString> texts;
    // The parent's iterator is not reset here, so consecutive calls walk successive children, and
    // the node reference leaves the caller on the child just read.
    if (!parent.NextChild(name, node)) {
        return texts;
    }
    texts.push_back(name);
    TString value;
    node->ResetAttributeIterator();
    while (node->NextAttribute(name, value)) {
        texts.push_back(name);
        texts.push_back(value);
    }
    return texts;
}

const void* BufferOf(const TString& text)
{
    // The buffer address is compared so that buffer identity is checked, not equal text.
    return text.c_str();
}

// A name or value spelled again through a document shares the buffer of its
// first spelling, so a large data file holds it once.
TEST(XmlNodeTest, RepeatedTextsShareOneBuffer)
{
    TXmlNode document;
    document.ParseString("<point name=\"a\" x=1/><point name=\"b\" x=1/>");
    TXmlNode* node = nullptr;
    document.ResetChildIterator();
    const std::vector<TString> first = NodeTexts(document, node);
    const std::vector<TString> second = NodeTexts(document, node);
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(AttributePairs(*node), (std::vector<std::string>{"name=b", "x=1"}));
    // Indexes 0, 1, 3 and 4 hold "point", "name", "x" and "1", which repeat across both elements.
    // Index 2 holds the values "a" and "b", which differ.
    for (size_t i : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(BufferOf(first[i]), BufferOf(second[i])) << first[i].c_str();
    }
    EXPECT_STREQ(first[2].c_str(), "a");
    EXPECT_STREQ(second[2].c_str(), "b");
}

// However many texts a document holds, each reads back as it was written,
// long ones and those holding entities too.
TEST(XmlNodeTest, ManyDistinctTextsEachReadBackAsWritten)
{
    std::string text;
    std::vector<std::vector<std::string>> expected;
    // That makes 40 × 25 = 1000 attributes. For element 0, attribute 0: number 0 is a multiple of
    // 9, so the value is 40 'a's then "0", and as a multiple of 5 it is written with a leading
    // "&amp;". Its name is "n0".
    for (int element = 0; element < 40; ++element) {
        text += "<e";
        expected.emplace_back();
        for (int attribute = 0; attribute < 25; ++attribute) {
            // Names repeat across elements, values differ; some are long or escaped.
            const int number = (element * 7 + attribute) % 300;
            // 13 shares no factor with 50, so the 25 names within one element are all different.
            std::string name = "n" + std::to_string(attribute * 13 % 50);
            std::string value = number % 9 == 0 ? std::string(40, char('a' + number % 26)) + std::to_string(number)
                                                : "v" + std::to_string(number);
            std::string written = number % 5 == 0 ? "&amp;" + value : value;
            text += " " + name + "=\"" + written + "\"";
            // The expectation holds the unescaped "&" that "&amp;" must read back as.
            expected.back().push_back(name + "=" + (number % 5 == 0 ? "&" + value : value));
        }
        text += "/>";
    }
    TXmlNode document;
    document.ParseString(text.c_str());
    TString name;
    TXmlNode* child = nullptr;
    size_t index = 0;
    // The index counts elements, so that both a missing element and an extra one fail.
    for (document.ResetChildIterator(); document.NextChild(name, child); ++index) {
        ASSERT_LT(index, expected.size());
        EXPECT_EQ(AttributePairs(*child), expected[index]) << "element " << index;
    }
    EXPECT_EQ(index, expected.size());
}

TEST(XmlNodeTest, EmptyElementsAndUnmatchedClosingTags)
{
    TXmlNode document;
    // "</wrong>" closes d despite the different name, "<br/>" is empty without a closing tag, and
    // the texts "text" and "two" both go to r.
    TXmlNode* r = First(document, "<r><a/><b /><c x=1/><br/>text<d>one</wrong>two</r>");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ChildNames(*r), (std::vector<std::string>{"a", "b", "c", "br", "d"}));
    for (const char* name : {"a", "b", "c", "br"}) {
        EXPECT_FALSE(r->FindChild(name)->HasChildren()) << name;
        EXPECT_STREQ(r->FindChild(name)->GetText().c_str(), "") << name;
    }
    EXPECT_STREQ(r->FindChild("c")->GetAttribute("x").c_str(), "1");
    // Closing tags are not matched against the open element.
    EXPECT_STREQ(r->FindChild("d")->GetText().c_str(), "one");
    EXPECT_STREQ(r->GetText().c_str(), "text two");
    // Lookup by name is case-sensitive.
    EXPECT_EQ(r->FindChild("A"), nullptr);
}

TEST(XmlNodeTest, DeclarationsAndCommentsArePseudoElements)
{
    TXmlNode document;
    document.ParseString("<?xml version=\"1.0\"?><!DOCTYPE doc><!-- a > b --><r/>");
    // Pseudo-element names keep their leading marker characters.
    EXPECT_EQ(ChildNames(document), (std::vector<std::string>{"?xml", "!DOCTYPE", "!--", "r"}));
    // A declaration's attributes are parsed like an element's.
    EXPECT_STREQ(document.FindChild("?xml")->GetAttribute("version").c_str(), "1.0");
    // A ">" inside a comment ends it; the rest is text of the container.
    EXPECT_STREQ(document.GetText().c_str(), "b -- >");
}

TEST(XmlNodeTest, EntityTable)
{
    // Decimal references decode, while unknown names and an entity without ";" stay literal. The
    // escaped "<" and the byte from the oversized number are ordinary text, so no row may produce
    // a child.
    const struct
    {
        const char* document;
        const char* text;
    } cases[] = {
        {"<a>&#65;</a>", "A"},
        {"<a>B&#x41;C</a>", "B"}, // hexadecimal is not supported: the byte 0 ends the text
        {"<a>&nbsp;x</a>", "&nbsp;x"},
        {"<a>&amp;&quot;&apos;&gt;</a>", "&\"'>"},
        {"<a>&lt;b&gt; &#60;c></a>", "<b> <c >"}, // escaped "<" stays text, never a tag
        {"<a>&amp</a>", "&amp"},
        {"<a>&#99999999999999999999;</a>", "\xFF"},
    };
    for (const auto& c : cases) {
        TXmlNode document;
        TXmlNode* a = First(document, c.document);
        ASSERT_NE(a, nullptr) << c.document;
        EXPECT_STREQ(a->GetText().c_str(), c.text) << c.document;
        EXPECT_FALSE(a->HasChildren()) << c.document;
    }
}

TEST(XmlNodeTest, EscapeForms)
{
    // A newline and each byte above 0x7F become decimal references, so 0xC3 and 0xA9 become 195
    // and 169, besides the five named entities.
    EXPECT_STREQ(XmlEscape("a\n\xC3\xA9<&>\"'").c_str(), "a&#10;&#195;&#169;&lt;&amp;&gt;&quot;&apos;");
    bool leading = false;
    // The third argument reports whether the text began with an entity. An unknown entity is left
    // as written and reports false.
    EXPECT_STREQ(XmlUnescape("&lt;x", 5, &leading).c_str(), "<x");
    EXPECT_TRUE(leading);
    EXPECT_STREQ(XmlUnescape("x&lt;", 5, &leading).c_str(), "x<");
    EXPECT_FALSE(leading);
    EXPECT_STREQ(XmlUnescape("&bogus;", 7, &leading).c_str(), "&bogus;");
    EXPECT_FALSE(leading);
}

TEST(XmlNodeTest, EveryByteSurvivesWriteThenParse)
{
    std::string all;
    // Byte 0 is left out because it would end the C string passed to SetAttribute and AddText.
    for (int b = 1; b < 256; ++b) {
        all += char(b);
    }
    TXmlNode root("r");
    TXmlNode* e = root.AddChild("e");
    e->SetAttribute("v", all.c_str());
    e->AddText(all.c_str());
    const std::string written = Written(root);

    TXmlNode document;
    TXmlNode* r = First(document, written);
    ASSERT_NE(r, nullptr);
    TXmlNode* back = r->FindChild("e");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetAttribute("v").c_str(), all);
    // In text, the one blank separates tokens and "=" comes back between blanks.
    std::string text = all;
    // The string holds exactly one '=', so only that byte needs the spacing.
    text.replace(text.find('='), 1, " = ");
    EXPECT_EQ(back->GetText().c_str(), text);
}

TEST(XmlNodeTest, Utf8SequencesAreReadAsOneCharacter)
{
    TXmlNode document;
    // The bare value v takes its two-byte sequence whole.
    TXmlNode* r = First(document, "<r v=\xC3\xA9>\xE2<b>c</r>");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->GetAttribute("v").c_str(), "\xC3\xA9");
    // The lead byte E2 takes "<b" with it, so no tag starts there.
    EXPECT_FALSE(r->HasChildren());
    EXPECT_STREQ(r->GetText().c_str(), "\xE2<b > c");

    // Continuation bytes past the end read as 0xFF.
    TXmlNode truncated;
    // The array has no terminator and is passed with its size. The four-byte lead 0xF0 needs three
    // more bytes that are not there.
    const char bytes[] = {'<', 'a', '>', 'x', '\xF0'};
    truncated.ParseString(bytes, sizeof(bytes));
    EXPECT_STREQ(truncated.FindChild("a")->GetText().c_str(), "x\xF0\xFF\xFF\xFF");
}

TEST(XmlNodeTest, DocumentContainerRoundTrip)
{
    TXmlNode container;
    container.AddChild("data1")->SetAttribute("data", "abc");
    container.AddChild("data2")->SetAttributeInt("data", 17);
    const std::string written = Written(container);
    // The container has no name, so it is written as an empty tag "<>".
    EXPECT_EQ(written.substr(0, 3), "<>\n");

    TXmlNode document;
    document.ParseString(written.c_str());
    EXPECT_EQ(ChildNames(document), (std::vector<std::string>{"data1", "data2"}));
    EXPECT_STREQ(document.FindChild("data2")->GetAttribute("data").c_str(), "17");
}

TEST(XmlNodeTest, InputEndingInsideATagKeepsWhatWasBuilt)
{
    TXmlNode document;
    // The input ends inside a quoted value. The elements, attributes and text built so far stay in
    // place.
    TXmlNode* r = First(document, "<r>t<a x=\"1\" y=\"unterminated");
    ASSERT_NE(r, nullptr);
    TXmlNode* a = r->FindChild("a");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetAttribute("x").c_str(), "1");
    EXPECT_STREQ(a->GetAttribute("y").c_str(), "unterminated");
    EXPECT_STREQ(r->GetText().c_str(), "t");
}

int Depth(TXmlNode& node)
{
    TString name;
    TXmlNode* child = nullptr;
    node.ResetChildIterator();
    // Only the first child is followed at each level.
    return node.NextChild(name, child) ? 1 + Depth(*child) : 0;
}

std::string Nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += "<n>";
    }
    text += "core";
    for (int i = 0; i < levels; ++i) {
        text += "</n>";
    }
    // "<after/>" follows the nest so the test can see whether parsing got past it.
    return text + "<after/>";
}

TEST(XmlNodeTest, NestingDepthIsCapped)
{
    TXmlNode shallow;
    shallow.ParseString(Nested(200).c_str());
    // 200 levels fit under the cap, so the whole input is read, including "<after/>".
    EXPECT_EQ(Depth(shallow), 200);
    EXPECT_NE(shallow.FindChild("after"), nullptr);

    TXmlNode deep;
    deep.ParseString(Nested(100000).c_str());
    EXPECT_EQ(Depth(deep), 257); // the container's child plus 256 nested levels
    EXPECT_EQ(deep.FindChild("after"), nullptr); // the parse stopped
}

TEST(XmlNodeTest, ADocumentCutShortOrStoppedEarlyIsNotWhole)
{
    // Empty input and a closing tag with the wrong name count as whole. Ending inside text or a
    // tag, leaving an element open, closing with nothing open, or nesting past the cap does not.
    const struct
    {
        std::string text;
        bool whole;
    } cases[] = {
        {"<?xml version=\"1.0\"?><!-- note --><r><a x=1/>t<b>one</b></r>", true},
        {"<r><d>one</wrong>two</r>", true},
        {"", true},
        {"<r><c><t>sai", false},                     // inside an element's text
        {"<r><c><t>sailor</t></c>", false},          // the outer element never closed
        {"<r><c x=\"1", false},                       // inside a tag
        {"<r/></r><more/>", false},                  // a closing tag with nothing open
        {Nested(300), false},                        // nested too deep
    };
    for (const auto& c : cases) {
        TXmlNode document;
        document.ParseString(c.text.c_str());
        EXPECT_EQ(document.IsWhole(), c.whole) << c.text.substr(0, 60);
    }

    // A later whole parse of the same node is whole again.
    TXmlNode reused;
    reused.ParseString("<r>");
    reused.ParseString("<r/>");
    EXPECT_TRUE(reused.IsWhole());
}

TEST(XmlNodeTest, ClearEmptiesTheNode)
{
    TXmlNode document;
    TXmlNode* a = First(document, "<a x=1>t<b/></a>");
    // Clear also removes the name, which is why the node is written as "<>" and "</>".
    a->Clear();
    EXPECT_FALSE(a->HasChildren());
    EXPECT_STREQ(a->GetText().c_str(), "");
    EXPECT_STREQ(a->GetAttribute("x").c_str(), "");
    EXPECT_EQ(Written(*a), "<>\n</>\n");
}

TEST(XmlNodeTest, CompressedDocuments)
{
    const std::string plain = "<settings><vsync>1</vsync></settings>";
    TXmlNode valid;
    const std::string good = MakeZxml(plain);
    // Given with its size, the packed buffer is read as compressed and yields the plain document.
    valid.ParseString(good.data(), int(good.size()));
    ASSERT_NE(valid.FindChild("settings"), nullptr);
    EXPECT_STREQ(valid.FindChild("settings")->FindChild("vsync")->GetText().c_str(), "1");

    std::string corrupt = good;
    // These two single-byte changes produce the "corrupt stream" and "bad stream header" rows
    // below.
    corrupt[14] = char(corrupt[14] ^ 0x55);
    std::string badMagicStream = good;
    badMagicStream[12] = 0;
    const struct
    {
        const char* what;
        std::string data;
    } broken[] = {
        {"plain length 0", MakeZxml(plain, 0)},
        {"corrupt stream", corrupt},
        {"bad stream header", badMagicStream},
        {"truncated", good.substr(0, good.size() - 5)},
        {"header only", good.substr(0, 12)},
        {"short header", good.substr(0, 9)},
        {"plain length too small", MakeZxml(plain, 5)},
        {"plain length beyond the cap", MakeZxml(plain, 0x7FFFFFFF)},
        {"plain length beyond what the data can hold", MakeZxml(plain, 1 << 20)},
        {"packed length beyond the data", MakeZxml(plain, -1, 0xFFFFFF)},
        {"packed length wraps", MakeZxml(plain, -1, 0xFFFFFFFE)},
    };
    // Every broken buffer must leave the document with neither children nor text.
    for (const auto& c : broken) {
        TXmlNode document;
        document.ParseString(c.data.data(), int(c.data.size()));
        EXPECT_FALSE(document.HasChildren()) << c.what;
        EXPECT_STREQ(document.GetText().c_str(), "") << c.what;
        // Only one that says it holds nothing is whole: empty.
        EXPECT_EQ(document.IsWhole(), std::string(c.what) == "plain length 0") << c.what;
    }

    // Without its length a compressed buffer is not read at all.
    TXmlNode noLength;
    noLength.ParseString(good.c_str());
    EXPECT_FALSE(noLength.HasChildren());
}

class XmlFileTest : public ::testing::Test
{
protected:
    // An empty path means the temporary folder could not be made, so the test stops before writing
    // files.
    void SetUp() override { ASSERT_FALSE(mFolder.Path().empty()); }

    TString Write(const std::string& name, const std::string& content)
    {
        mFolder.Write(name, content);
        // The returned path carries the "::" prefix that every LoadFile call in these tests is
        // given.
        return ("::" + (mFolder / name)).c_str();
    }

    TempFolder mFolder;
};

TEST_F(XmlFileTest, LoadsPlainAndCompressedFiles)
{
    TXmlNode plain;
    // "x=1/>" steps back over two bytes of the file.
    EXPECT_TRUE(plain.LoadFile(Write("plain.xml", "<a>text<e x=1/><f/>more</a>")));
    TXmlNode* a = plain.FindChild("a");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetText().c_str(), "text more");
    EXPECT_EQ(ChildNames(*a), (std::vector<std::string>{"e", "f"}));
    EXPECT_STREQ(a->FindChild("e")->GetAttribute("x").c_str(), "1");

    TXmlNode packed;
    EXPECT_TRUE(packed.LoadFile(Write("packed.xml", MakeZxml("<b v=2/>"))));
    EXPECT_STREQ(packed.FindChild("b")->GetAttribute("v").c_str(), "2");

    TXmlNode tiny;
    // A file holding only "<c" still loads and yields element c.
    EXPECT_TRUE(tiny.LoadFile(Write("tiny.xml", "<c")));
    EXPECT_NE(tiny.FindChild("c"), nullptr);

    TXmlNode broken;
    // A compressed file cut to 14 bytes still loads, but yields no children. LoadFile's result
    // follows whether the file was read, not what it contained.
    EXPECT_TRUE(broken.LoadFile(Write("broken.xml", MakeZxml("<b/>").substr(0, 14))));
    EXPECT_FALSE(broken.HasChildren());

    TXmlNode missing;
    // A file that does not exist makes LoadFile return false and leaves the node empty.
    EXPECT_FALSE(missing.LoadFile(("::" + (mFolder / "absent.xml")).c_str()));
    EXPECT_FALSE(missing.HasChildren());
}

} // namespace
