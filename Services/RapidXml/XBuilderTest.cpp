/*
 * Exercises the XML writers by building small documents and comparing the produced bytes with
 * literal text. One group drives CXArrayBuilder directly for layout, escaping, misuse and Clear.
 * Another makes CXBuilderBase spill over its starting memory and joins the pieces again. The last
 * two tests go through CXParser, writing a parsed tree back and reformatting source text,
 * including the error output.
 */
#include "Services/RapidXml/XBuilder.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using RapidXml::CXArrayBuilder;
using RapidXml::CXBuilderBase;
using RapidXml::CXParser;
using RapidXml::IXBuilder;

// Takes exactly Count() bytes, so a terminator stored behind the counted bytes never shows up in a
// comparison.
std::string XBuilderText(const TFArray<uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.Ptr()), bytes.Count());
}

TEST(XBuilder, WritesIndentedElementsByteForByte) {
    TFArray<uint8_t> out;
    CXArrayBuilder builder(&out);
    builder.SetIndent(2);
    builder.BeginElement("Request");
    builder.AttributeInt("id", -12);
    // Of the four special characters only '>' stays as it is inside an attribute value.
    builder.Attribute("q", "a\"&<>", -1, -1);
    builder.BeginElement("Child");
    // The same quote that became &quot; in the attribute above stays raw in content.
    builder.AddText("x \"&< y>");
    builder.EndElement();
    builder.Element("Empty");
    builder.ElementInt("N", 0x7FFFFFFF);
    builder.ElementText("T", "");
    // Explicit lengths cut the text: 3 of the 6 characters are written, giving abc.
    builder.ElementText("U", "abcdef", 1, 3);
    // The eight trailing bytes are split two and six, so 1, 2 make the group 0102 and the rest
    // 03040506FEFF.
    builder.ElementGuid("G", Guid{0x0A0B0C0D, 0x1234, 0xABCD, {1, 2, 3, 4, 5, 6, 0xFE, 0xFF}});
    // Outer holds only an element, so its end tag goes on a line of its own with indentation,
    // while Child above closes directly behind its text.
    builder.BeginElement("Outer");
    builder.BeginElement("Inner");
    builder.EndElement();
    builder.EndElement();
    builder.EndElement();
    EXPECT_EQ(XBuilderText(out),
              "<Request id=\"-12\" q=\"a&quot;&amp;&lt;>\">\n"
              "  <Child>x \"&amp;&lt; y></Child>\n"
              "  <Empty/>\n"
              "  <N>2147483647</N>\n"
              "  <T/>\n"
              "  <U>abc</U>\n"
              "  <G>0A0B0C0D-1234-ABCD-0102-03040506FEFF</G>\n"
              "  <Outer>\n"
              "    <Inner/>\n"
              "  </Outer>\n"
              "</Request>\n");
    EXPECT_EQ(builder.Mode(), IXBuilder::MODE_AFTER_ELEMENT);
}

TEST(XBuilder, MisuseLogsOnceAndStopsTheWriter) {
    using FSteps = std::function<void(IXBuilder&)>;
    // Several cases go on calling after the faulty step, to show that those calls leave no output.
    // In the last one the start tag is never closed, so just "<a" remains.
    const struct {
        const char* message;
        FSteps steps;
        const char* written;
    } cases[] = {
        {"Multiple top level elements", [](IXBuilder& b) { b.Element("a"); b.Element("b"); }, "<a/>\n"},
        {"Unattached text", [](IXBuilder& b) { b.AddText("t"); b.Element("a"); }, ""},
        {"Unmatched element end tag", [](IXBuilder& b) { b.EndElement(); }, ""},
        {"Unmatched element end tag", [](IXBuilder& b) { b.Element("a"); b.EndElement(); }, "<a/>\n"},
        {"Attribute outside of element",
         [](IXBuilder& b) { b.Element("a"); b.BeginAttribute("x"); b.AddText("t"); }, "<a/>\n"},
        {"Unmatched attribute end", [](IXBuilder& b) { b.BeginElement("a"); b.EndAttribute(); b.EndElement(); }, "<a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh catcher for each case keeps the messages of earlier cases out of the comparison
        // below.
        CLogCatcher log;
        TFArray<uint8_t> out;
        CXArrayBuilder builder(&out);
        c.steps(builder);
        EXPECT_EQ(builder.Mode(), IXBuilder::MODE_FAILED);
        // The writer has already failed here; neither call may add a byte or a second log entry.
        builder.Element("later");
        builder.AddText("ignored");
        EXPECT_EQ(XBuilderText(out), c.written);
        // Comparing with a one-entry vector checks the wording and also that the error was logged
        // exactly once.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"RapidXml: " + std::u16string(c.message, c.message + strlen(c.message))});
    }
}

TEST(XBuilder, ClearMakesTheWriterReusable) {
    TFArray<uint8_t> out;
    out.Add(reinterpret_cast<const uint8_t*>("keep"), 4);
    CXArrayBuilder builder(&out);
    builder.EndElement();
    ASSERT_EQ(builder.Mode(), IXBuilder::MODE_FAILED);
    builder.Clear();
    builder.ElementText("a", "b");
    // Eight characters of "<a>b</a>" plus the line feed; the four bytes of "keep" were there
    // before construction and do not count.
    EXPECT_EQ(builder.Bytes(), 9u);
    EXPECT_EQ(XBuilderText(out), "keep<a>b</a>\n");
}

TEST(XBuilder, ChunkedWriterGivesTheSameTextAsPieces) {
    // The expected text has 347 bytes: 18 for the start tag line, 310 for the items and 19 for the
    // end tag line. It therefore cannot fit into these 300 bytes.
    alignas(8) uint8_t memory[300];
    CXBuilderBase builder(sizeof(memory), memory, 64);
    builder.BeginElement("LongElementName");
    for (int i = 0; i < 20; ++i)
        builder.ElementInt("Item", i);
    builder.EndElement();
    std::string expected = "<LongElementName>\n";
    for (int i = 0; i < 20; ++i)
        expected += "<Item>" + std::to_string(i) + "</Item>\n";
    expected += "</LongElementName>\n";
    unsigned count = 0;
    const ChunkedBufferPiece* pieces = builder.GetFirstChunk(&count);
    std::string text;
    for (unsigned i = 0; i < count; ++i)
        text.append(reinterpret_cast<const char*>(pieces[i].data), pieces[i].length);
    // With a single piece the test would not cover text that crosses a chunk boundary.
    EXPECT_GT(count, 1u);
    EXPECT_EQ(text, expected);
    builder.Clear();
    EXPECT_EQ(builder.Mode(), IXBuilder::MODE_START);
    builder.Element("again");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(builder.Data()), builder.Bytes()), "<again/>\n");
}

TEST(XBuilder, WritesParsedElementsBack) {
    // A writable array, because the parser changes the text in place, and the tree refers to it
    // until the end of the test.
    char text[] = "<r a='1' b='&quot;'>top<c>x<![CDATA[y]]></c><d><e/></d></r>";
    CXParser parser(4096, 4096);
    const RapidXml::IXElem* root = parser.Parse(text);
    ASSERT_NE(root, nullptr);
    TFArray<uint8_t> out;
    // A byte already in the array must stay in front and leave the layout of the appended element
    // unchanged.
    out.Add(uint8_t('>'));
    RapidXml::XmlWriteElementText(&out, root);
    EXPECT_EQ(XBuilderText(out),
              "><r a=\"1\" b=\"&quot;\">top\n"
              "  <c>xy</c>\n"
              "  <d>\n"
              "    <e/>\n"
              "  </d>\n"
              "</r>\n");
    EXPECT_EQ(out.Ptr()[out.Count()], 0);  // terminated, not counted
}

TEST(XBuilder, ReformatIndentsOrReportsTheError) {
    // Positions count from 1. In the second text the mismatch is noticed at the final '>', offset
    // 9, hence 10. The third text is 21 characters long and holds no element, so its end is
    // reported, hence 22.
    const struct {
        const char* text;
        bool ok;
        const char* expected;
    } cases[] = {
        {"<a><b>t</b></a>", true, "<a>\n  <b>t</b>\n</a>\n"},
        {"<a><b></a>", false, "Error (char 10): invalid closing tag name"},
        {"<?xml version='1.0'?>", false, "Error (char 22): no data"},
    };
    for (const auto& c : cases) {
        TFArray<uint8_t> out;
        EXPECT_EQ(RapidXml::XmlReformatText(&out, c.text), c.ok) << c.text;
        EXPECT_EQ(XBuilderText(out), c.expected);
        EXPECT_EQ(out.Ptr()[out.Count()], 0);
    }
}

}  // namespace
