/*
 * Exercises the XML tree, parser, writer and file functions through the public node interface and,
 * where that is not enough, through the Xml namespace directly. Most cases parse a string or build
 * a tree by hand, change or query it, and compare its written form with literal text. Trees are
 * held by an owning pointer to the root, while child pointers are borrowed from it. Expected
 * assertions and log messages are collected by catcher objects, which have to exist before the
 * call they observe. Where a conversion needs an outside opinion, the C library's iconv supplies
 * the expected bytes.
 */
#include "Services/Xml/Xml.h"
#include "Services/Xml/XmlInt.h"

#include "Core/Platform/Common/File.h"
#include "Core/Platform/Posix/PosixFileTestSupport.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Frees a whole document through its root, so an XmlTestTree must hold a root; nodes from GetChild
// or InsertChild stay raw pointers and end with the tree.
struct XmlTestFree {
    void operator()(IXmlNode* root) const { XmlFree(root); }
};
using XmlTestTree = std::unique_ptr<IXmlNode, XmlTestFree>;

// Passes the length without the string's terminator, so the parser cannot count on one in the
// input. The result is empty when parsing fails, which is why callers assert it before use.
XmlTestTree XmlTestParse(const std::string& text) {
    return XmlTestTree(XmlLoadMemory(uint32_t(text.size()), text.data()));
}

// WriteText as a string (the terminator left out).
std::string XmlTestWrite(const IXmlNode* node, unsigned indentStep = 1,
                         uint32_t attributesPerLine = UINT32_MAX, bool spaceBeforeSlash = false) {
    TFArray<char> text;
    node->WriteText(text, indentStep, attributesPerLine, spaceBeforeSlash);
    // The buffer has to end with a terminator that is included in Count; the return below takes
    // one off for it, and an empty buffer gives an empty string instead of wrapping below zero.
    EXPECT_TRUE(text.Count() && !*text.Top());
    return std::string(text.Ptr(), text.Count() ? text.Count() - 1 : 0);
}

// Converts with the C library's iconv.
std::string XmlTestIconv(const char* to, const char* from, const std::string& input) {
    iconv_t conv = iconv_open(to, from);
    EXPECT_NE(conv, reinterpret_cast<iconv_t>(-1));
    // Four times the input is ample: UTF-8 to UTF-16 at most doubles the byte count, and UTF-16 to
    // UTF-8 turns two bytes into at most three. The extra four keep the buffer non-empty for empty
    // input.
    std::string output(input.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(input.data());
    char* out = output.data();
    size_t inLeft = input.size();
    size_t outLeft = output.size();
    EXPECT_NE(iconv(conv, &in, &inLeft, &out, &outLeft), size_t(-1));
    iconv_close(conv);
    // iconv counts outLeft down as it writes, so the difference is the number of bytes produced.
    output.resize(output.size() - outLeft);
    return output;
}

// Hands over the code units as they lie in memory and labels them UTF-16LE, which presumes a
// little-endian machine.
std::string XmlTestUtf8(const std::u16string& text) {
    return XmlTestIconv("UTF-8", "UTF-16LE",
                        std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
}

std::u16string XmlTestValue(const IXmlNode* node, const char16_t* name) {
    const char16_t* value = node->GetAttributeValue(name, nullptr);
    // A missing attribute becomes a visible marker: a string cannot be built from null, and an
    // attribute with an empty value must remain distinguishable from an absent one.
    return value ? value : u"(none)";
}

}  // namespace

// ---------------------------------------------------------------------------
// The tree

TEST(XmlTree, CreateGivesOneElementNamedNil) {
    XmlTestTree root(XmlCreate());
    ASSERT_TRUE(root);
    EXPECT_EQ(std::u16string(u"nil"), root->GetName());
    EXPECT_EQ(nullptr, root->GetText());
    EXPECT_EQ(0u, root->GetAttributeCount());
    EXPECT_EQ(0u, root->GetChildCount());
    // Zero marks a node that did not come from text, since the parser counts lines from 1.
    EXPECT_EQ(0u, root->GetLine());
    // Freeing null must be accepted.
    XmlFree(nullptr);
}

TEST(XmlTree, Attributes) {
    XmlTestTree root(XmlCreate());
    // In these wide format strings %s takes a wide argument and %S a narrow one. The writer's
    // narrow formats use %S the other way round, for wide names.
    root->SetAttribute(u"a", u"%d-%s-%S", 5, u"wide", "narrow");
    root->SetAttribute(u"b", u"two");
    root->SetAttribute(u"a", u"%u", 7u);  // replaces in place
    ASSERT_EQ(2u, root->GetAttributeCount());
    const char16_t *name, *value;
    // Index 0 shows that replacing the value kept the attribute's place ahead of "b".
    root->GetAttribute(0, &name, &value);
    EXPECT_EQ(std::u16string(u"a"), name);
    EXPECT_EQ(std::u16string(u"7"), value);
    EXPECT_EQ(u"two", XmlTestValue(root.get(), u"b"));
    EXPECT_EQ(u"(none)", XmlTestValue(root.get(), u"B"));  // exact names only
    EXPECT_EQ(std::u16string(u"dflt"), root->GetAttributeValue(u"c", u"dflt"));

    root->RemoveAttribute(u"a");
    // Removing a name that is not there leaves the list as it is and raises no error.
    root->RemoveAttribute(u"missing");
    ASSERT_EQ(1u, root->GetAttributeCount());
    root->GetAttribute(0, &name, &value);
    EXPECT_EQ(std::u16string(u"b"), name);

    root->SetAttribute(u"first", u"%s", u"x");
    root->SetAttribute(u"first", u"%s", u"y");  // duplicates are not made
    EXPECT_EQ(2u, root->GetAttributeCount());
    root->SetAttribute(u"i", u"%d", 1);
    root->SetAttribute(u"s", u"%S", "\xC3\xA9");  // UTF-8 argument, decoded
    EXPECT_EQ(u"\u00E9", XmlTestValue(root.get(), u"s"));
}

// The limit belongs to SetAttribute, which formats its value: 2000 characters go in and 1023 come
// out. Parsed values do not take this path; they refer straight into the decoded input.
TEST(XmlTree, AttributeValuesAreCutAt1023Characters) {
    XmlTestTree root(XmlCreate());
    const std::u16string longValue(2000, u'v');
    root->SetAttribute(u"a", u"%s", longValue.c_str());
    EXPECT_EQ(std::u16string(1023, u'v'), XmlTestValue(root.get(), u"a"));
}

TEST(XmlTree, IndexesPastTheCountAreAssertions) {
    XmlTestTree root(XmlCreate());
    root->InsertChild(u"c", 0);
    root->SetAttribute(u"a", u"1");
    CAssertCatcher catcher;
    EXPECT_EQ(nullptr, root->GetChild(1));
    // Both pointers start non-null so that the checks below prove GetAttribute clears them on a
    // bad index.
    const char16_t* name = u"x";
    const char16_t* value = u"y";
    root->GetAttribute(1, &name, &value);
    EXPECT_EQ(nullptr, name);
    EXPECT_EQ(nullptr, value);
    root->RemoveChildAt(5);
    root->MoveChild(3, root.get(), 0);
    // One entry for each of the four bad calls: GetChild, GetAttribute, RemoveChildAt and
    // MoveChild. The counts that follow show that none of them changed the tree.
    EXPECT_EQ((std::vector<std::string>(4, "index < m_count")), catcher.Texts());
    EXPECT_EQ(1u, root->GetChildCount());
    EXPECT_EQ(1u, root->GetAttributeCount());
}

TEST(XmlTree, Children) {
    XmlTestTree root(XmlCreate());
    // An index past the end appends, so UINT_MAX means "last" here.
    root->InsertChild(u"item", UINT_MAX)->SetAttribute(u"n", u"1");
    root->InsertChild(u"other", UINT_MAX);
    root->InsertChild(u"item", UINT_MAX)->SetAttribute(u"n", u"2");
    root->InsertChild(u"first", 0);
    root->InsertChild(u"ITEM", 2)->SetAttribute(u"n", u"3");
    // first, item 1, ITEM 3, other, item 2
    ASSERT_EQ(5u, root->GetChildCount());
    EXPECT_EQ(std::u16string(u"first"), root->GetChild(0)->GetName());

    // Starts at a value no search here can return, so the checks prove that FindChild writes it:
    // the position on success, -1 on failure.
    int32_t index = 99;
    EXPECT_EQ(root->GetChild(1), root->FindChild(u"item", &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(root->GetChild(2), root->FindChild(u"ITEM", &index));
    EXPECT_EQ(nullptr, root->FindChild(u"Item", &index));
    EXPECT_EQ(-1, index);
    // Ignoring case, "iTeM" matches both "item" and "ITEM"; the first in child order wins, which
    // is index 1.
    EXPECT_EQ(root->GetChild(1), root->FindChildNoCase(u"iTeM"));
    EXPECT_EQ(nullptr, root->FindChildNoCase(u"items"));
    // Counting ignores case, unlike FindChild and FindNextChild: "Item" counts item 1, ITEM 3 and
    // item 2.
    EXPECT_EQ(3u, root->CountChildren(u"Item"));

    std::u16string order;
    unsigned next = 0;
    // The search is exact and resumes at next: it finds index 1 and sets next to 2, passes over
    // ITEM and other, finds index 4 and sets next to 5, then fails.
    while (IXmlNode* item = root->FindNextChild(u"item", &next))
        order += XmlTestValue(item, u"n");
    EXPECT_EQ(u"12", order);
    EXPECT_EQ(5u, next);  // unchanged by the last, failed call

    root->RemoveChild(u"ITEM");
    root->RemoveChild(u"none");
    root->RemoveChildAt(0);
    ASSERT_EQ(3u, root->GetChildCount());
    // Five children less ITEM 3 and first leaves item 1, other and item 2, in their old order.
    EXPECT_EQ(u"1", XmlTestValue(root->GetChild(0), u"n"));
    EXPECT_EQ(std::u16string(u"other"), root->GetChild(1)->GetName());
}

TEST(XmlTree, FindNextChildWalksAllMatches) {
    XmlTestTree root(XmlTestParse("<r><item n='1'/><item n='2'/><x/><item n='3'/></r>"));
    ASSERT_TRUE(root);
    unsigned index = 0;
    for (const char16_t* expected : {u"1", u"2", u"3"}) {
        IXmlNode* item = root->FindNextChild(u"item", &index);
        ASSERT_TRUE(item);
        EXPECT_EQ(expected, XmlTestValue(item, u"n"));
    }
    // The last match sat at index 3, behind the skipped x, so the position to resume from is 4.
    EXPECT_EQ(4u, index);
    EXPECT_EQ(nullptr, root->FindNextChild(u"item", &index));
    EXPECT_EQ(4u, index);
}

TEST(XmlTree, MoveChild) {
    XmlTestTree root(XmlTestParse("<r><a><a1/></a><b/><c/></r>"));
    ASSERT_TRUE(root);
    IXmlNode* a = root->GetChild(0);
    root->MoveChild(2, a, 0);  // c to the front of a
    // The first move left a and b under the root, so a is index 0. The target index 5 lies past
    // the end and places it last.
    root->MoveChild(0, root.get(), 5);  // a to the end
    EXPECT_EQ("<r>\n <b/>\n <a>\n  <c/>\n  <a1/>\n </a>\n</r>\n", XmlTestWrite(root.get()));

    // Below itself or into another document: refused.
    XmlTestTree other(XmlCreate());
    // By now the root holds b and a, so child 1 in the four calls below is a: moved under its own
    // child c, under itself, into a foreign document and to a null parent.
    CAssertCatcher catcher;
    root->MoveChild(1, a->GetChild(0), 0);
    root->MoveChild(1, a, 0);
    root->MoveChild(1, other.get(), 0);
    root->MoveChild(1, nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"parent != child && !child->HasDescendant(parent)",
                                        "parent != child && !child->HasDescendant(parent)",
                                        "parent && parent->m_doc == m_doc",
                                        "parent && parent->m_doc == m_doc"}),
              catcher.Texts());
    // The same text as before the refused moves: a refusal must leave both trees untouched.
    EXPECT_EQ("<r>\n <b/>\n <a>\n  <c/>\n  <a1/>\n </a>\n</r>\n", XmlTestWrite(root.get()));
    EXPECT_EQ(0u, other->GetChildCount());
}

TEST(XmlTree, NamesAndTexts) {
    XmlTestTree root(XmlCreate());
    IXmlNode* child = root->InsertChild(u"c", 0);
    EXPECT_EQ(nullptr, child->GetText());
    // Empty text is not the same as no text: the writer gives <c></c> for the first and <c/> for
    // the second, and only null takes the text away again.
    child->SetText(u"");
    EXPECT_EQ(std::u16string(), child->GetText());
    child->SetText(u"words");
    EXPECT_EQ(std::u16string(u"words"), child->GetText());
    child->SetText(nullptr);
    EXPECT_EQ(nullptr, child->GetText());
    root->SetName(u"renamed");
    EXPECT_EQ(std::u16string(u"renamed"), root->GetName());
}

// Strings are references into text buffers that grow and multiply; strings
// taken from the document itself are copied safely while their buffer grows.
TEST(XmlTree, StringsSurviveTheirBuffersGrowing) {
    XmlTestTree root(XmlTestParse("<r a='1'><child/></r>"));
    ASSERT_TRUE(root);
    IXmlNode* child = root->GetChild(0);
    // The argument points into the document's own text storage, which may have to grow to take the
    // copy. The two calls below do the same with a child's name and an attribute's value.
    child->SetName(root->GetName());
    child->SetText(child->GetName());
    root->SetAttribute(child->GetName(), u"%s", root->GetAttributeValue(u"a", nullptr));
    // Names are made unique from a letter and a run of x: 0 gives nAx, 26 gives nAxx and 2999
    // gives nJ with 116 x. A repeated name would replace a value and spoil the count of 3002.
    for (unsigned i = 0; i < 3000; ++i)
        root->SetAttribute((u"n" + std::u16string(1, char16_t(u'A' + i % 26)) +
                            std::u16string(i / 26 + 1, u'x')).c_str(),
                           u"value %u", i);
    EXPECT_EQ(std::u16string(u"r"), child->GetName());
    EXPECT_EQ(std::u16string(u"r"), child->GetText());
    EXPECT_EQ(u"1", XmlTestValue(root.get(), u"r"));
    ASSERT_EQ(3002u, root->GetAttributeCount());
    for (unsigned i = 0; i < 3000; i += 499) {
        const char16_t *name, *value;
        // The offset of 2 skips "a" from the parsed text and "r" set above, so attribute i + 2
        // carries "value i".
        root->GetAttribute(i + 2, &name, &value);
        const std::string number = std::to_string(i);
        EXPECT_EQ(u"value " + std::u16string(number.begin(), number.end()), value);
    }
}

// ---------------------------------------------------------------------------
// The parser

namespace {

struct XmlTestParseCase {
    const char* input;
    unsigned errorLine;    // 0: parses
    // Null in the failing cases, where the loop goes on before reading it.
    const char* written;   // the tree as written back (indent step 1)
};

}  // namespace

TEST(XmlText, ParserCases) {
    // Some accepted forms are deliberate limits of the grammar. Text before the root is skipped
    // and nothing after it is examined, a '<' within text ends it only when '/' follows, and
    // repeated attributes are kept, unlike with SetAttribute. Entities outside the small table
    // fail, even &#x41;. Only the first "<?" must be xml or xml-stylesheet, and text after a child
    // element is an error.
    const XmlTestParseCase cases[] = {
        {"<a>   </a>", 0, "<a/>\n"},
        {"<a>\t\r\n</a>", 0, "<a/>\n"},
        {"<a> x </a>", 0, "<a> x </a>\n"},
        {"<a>1 < 2 <3</a>", 0, "<a>1 &lt; 2 &lt;3</a>\n"},
        {"<a>&lt;&AMP;&Amp;&gt;&quot;&apos;&#xd;&#XA;</a>", 0,
         "<a>&lt;&amp;&amp;&gt;&quot;&apos;&#xD;&#xA;</a>\n"},
        {"<a>&#x41;</a>", 1, nullptr},
        {"<a>\r\n\r\n&#65;</a>", 3, nullptr},
        {"<a>&amp</a>", 1, nullptr},
        {"<a>&lt</a>", 1, nullptr},
        {"<a x='&nbsp;'/>", 1, nullptr},
        {"<?foo?><a/>", 1, nullptr},
        {"<?XML version=\"1.0\"?><a/>", 0, "<a/>\n"},
        {"<?xml-stylesheet type='text/xsl'?>\r\n<?foo?>\r\n<a/>", 0, "<a/>\n"},
        {"junk<a/>trailing <b", 0, "<a/>\n"},
        {"<a>\n<b>\n</a>\n", 1, nullptr},
        {"<a>\r\n<b>\r\n</a>\r\n", 3, nullptr},
        {"<a><b/>x<c/></a>", 1, nullptr},
        {"<a><!-- one --><b/>\r\n<!-- two -->\r\n</a>", 0, "<a>\n <b/>\n</a>\n"},
        {"<a><!-- open", 1, nullptr},
        {"<a x='1' y=\"&lt;2&gt;\" x=\"it&apos;s\"/>", 0,
         "<a x=\"1\" y=\"&lt;2&gt;\" x=\"it&apos;s\"/>\n"},
        {"<a x = \"1\"\t/ >", 0, "<a x=\"1\"/>\n"},
        {"<a x='1/>", 1, nullptr},
        {"<a x='1' y>", 1, nullptr},
        {"<a x=1/>", 1, nullptr},
        {"<a></b>", 1, nullptr},
        {"<a>text", 1, nullptr},
        {"<a>x</ a >", 0, "<a>x</a>\n"},
        {"<a><b></b><c>t</c></a>", 0, "<a>\n <b/>\n <c>t</c>\n</a>\n"},
        {"<a>< b/></a>", 0, "<a>\n <b/>\n</a>\n"},
        {"", 1, nullptr},
        {"no element", 1, nullptr},
        {"<a", 1, nullptr},
    };
    for (const XmlTestParseCase& test : cases) {
        // Adds the input to the failure messages, since the cases share the same checks.
        SCOPED_TRACE(test.input);
        // Created before the parse so that it collects the error message, or shows at the end that
        // good input logs nothing.
        CLogCatcher log;
        XmlTestTree root(XmlTestParse(test.input));
        if (test.errorLine) {
            EXPECT_FALSE(root);
            // The line is appended as a single digit, so errorLine must stay between 1 and 9.
            EXPECT_EQ((std::vector<std::u16string>{
                          u"Xml: parse error line " +
                          std::u16string(1, char16_t(u'0' + test.errorLine))}),
                      log.Texts(LOG_SEVERITY_ERROR));
            continue;
        }
        ASSERT_TRUE(root);
        EXPECT_EQ(test.written, XmlTestWrite(root.get()));
        EXPECT_EQ(0u, log.Count());
    }
}

TEST(XmlText, ElementsRecordTheirLines) {
    XmlTestTree root(XmlTestParse("<?xml version='1.0'?>\r\n<a>\r\n  <b/>\r\n  <c\r\n x='1'>\r\n"
                                  "    <d/>\r\n  </c>\r\n</a>"));
    ASSERT_TRUE(root);
    EXPECT_EQ(2u, root->GetLine());
    EXPECT_EQ(3u, root->GetChild(0)->GetLine());
    EXPECT_EQ(4u, root->GetChild(1)->GetLine());
    EXPECT_EQ(6u, root->GetChild(1)->GetChild(0)->GetLine());
}

// 256 levels parse; one more fails instead of recursing without bound.
TEST(XmlText, NestingIsLimited) {
    for (const unsigned depth : {256u, 257u}) {
        std::string text;
        for (unsigned i = 0; i < depth; ++i)
            text += "<e>\r\n";
        for (unsigned i = 0; i < depth; ++i)
            text += "</e>";
        CLogCatcher log;
        XmlTestTree root(XmlTestParse(text));
        EXPECT_EQ(depth == 256, bool(root));
        if (depth == 257) {
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Xml: parse error line 257"));
        }
    }
}

// Each element keeps its own attributes, however many (more than a block of
// the scratch heap holds), and they change like those of a built tree.
TEST(XmlText, AttributesOfEachElementReadAndChange) {
    // Builds one element with a0='0' up to a299='2093', the value being seven times the number.
    std::string many = "<m";
    for (unsigned i = 0; i < 300; ++i)
        many += " a" + std::to_string(i) + "='" + std::to_string(i * 7) + "'";
    many += "/>";
    // The parser gathers attributes in one list shared by the elements and empties it when handing
    // them over. The bare <e/> behind an element with two attributes would show leftovers.
    XmlTestTree root(XmlTestParse("<r k='root'><e x='1' y='2'/><e/><e z='3'>t</e>" + many + "</r>"));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetChildCount(), 4u);
    EXPECT_EQ(XmlTestValue(root.get(), u"k"), u"root");
    const struct {
        unsigned child;
        unsigned count;
        const char16_t* name;
        const char16_t* value;
    } cases[] = {
        {0, 2, u"x", u"1"}, {0, 2, u"y", u"2"}, {1, 0, u"x", u"(none)"},
        {2, 1, u"z", u"3"}, {3, 300, u"a0", u"0"}, {3, 300, u"a299", u"2093"},
    };
    for (const auto& c : cases) {
        const IXmlNode* child = root->GetChild(c.child);
        EXPECT_EQ(child->GetAttributeCount(), c.count) << c.child;
        EXPECT_EQ(XmlTestValue(child, c.name), c.value) << c.child;
    }
    // Parsed attributes lie in an array lent to the node, so adding, removing and replacing must
    // work from that as well. Here x, y becomes x, y, w, then y, w, and the new y keeps its place.
    IXmlNode* first = root->GetChild(0);
    first->SetAttribute(u"w", u"4");
    first->RemoveAttribute(u"x");
    first->SetAttribute(u"y", u"5");
    root->GetChild(1)->SetAttribute(u"v", u"6");
    // Takes out the element with 300 attributes, which keeps the expected text short.
    root->RemoveChildAt(3);
    EXPECT_EQ(XmlTestWrite(root.get(), 0), "<r k=\"root\">\n<e y=\"5\" w=\"4\"/>\n<e v=\"6\"/>\n<e z=\"3\">t</e>\n</r>\n");
}

// A document is parsed once.
TEST(XmlText, ParsingTwiceIsAnAssertion) {
    // Works on the document directly because XmlLoadMemory offers no way to parse into an existing
    // one. No owning pointer is involved, so the test destroys it itself.
    Xml::CXmlDoc* doc = Xml::CXmlDoc::Create();
    const std::string text = "<a/>";
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_TRUE(Xml::XmlTextParse(doc, uint32_t(text.size()), data));
    {
        CAssertCatcher catcher;
        // The refused parse also logs the usual error message, which is collected here.
        CLogCatcher log;
        EXPECT_FALSE(Xml::XmlTextParse(doc, uint32_t(text.size()), data));
        EXPECT_EQ((std::vector<std::string>{"!m_doc->Root()"}), catcher.Texts());
    }
    Xml::CXmlDoc::Destroy(doc);
}

TEST(XmlText, Encodings) {
    // The bytes C3 A9, E2 82 AC and CE A9 are U+00E9, U+20AC and U+03A9. The plain x at the end is
    // there to survive when the others are dropped.
    const std::string utf8 = "<a v=\"\xC3\xA9\xE2\x82\xAC\">\xCE\xA9x</a>";
    const std::u16string value = u"\u00E9\u20AC";
    const std::u16string text = u"\u03A9x";
    // The same document behind each of the three byte order marks the decoder knows. The marks are
    // put in front by hand, since the LE and BE forms of iconv write none.
    const std::vector<std::string> inputs = {
        "\xFF\xFE" + XmlTestIconv("UTF-16LE", "UTF-8", utf8),
        "\xFE\xFF" + XmlTestIconv("UTF-16BE", "UTF-8", utf8),
        "\xEF\xBB\xBF" + utf8,
    };
    for (const std::string& input : inputs) {
        XmlTestTree root(XmlTestParse(input));
        ASSERT_TRUE(root);
        EXPECT_EQ(value, XmlTestValue(root.get(), u"v"));
        EXPECT_EQ(text, root->GetText());
    }
    // Without a mark the text is ASCII: other bytes are dropped.
    XmlTestTree root(XmlTestParse(utf8));
    ASSERT_TRUE(root);
    // The attribute is still there with an empty value; a missing one would read "(none)".
    EXPECT_EQ(u"", XmlTestValue(root.get(), u"v"));
    EXPECT_EQ(std::u16string(u"x"), root->GetText());
    // An odd last byte of UTF-16 is left out.
    XmlTestTree odd(XmlTestParse(std::string("\xFF\xFE<\0a\0/\0>\0 ", 11)));
    // The explicit length of 11 is needed because the text holds zero bytes. After the two bytes
    // of the mark, 9 remain, which make 4 whole characters, "<a/>".
    EXPECT_TRUE(odd);
}

// ---------------------------------------------------------------------------
// The writer

TEST(XmlTextWriter, Golden) {
    XmlTestTree root(XmlCreate());
    root->SetName(u"doc");
    root->SetAttribute(u"version", u"1");
    IXmlNode* item = root->InsertChild(u"item", UINT_MAX);
    item->SetAttribute(u"name", u"a&b");
    // Line breaks in a value are written as &#xA; and &#xD;, so they cannot be mistaken for the
    // breaks of the layout.
    item->SetAttribute(u"note", u"%s", u"line1\nline2\r'\"<>");
    root->InsertChild(u"entry", UINT_MAX)->SetText(u"x<y");
    root->InsertChild(u"empty", UINT_MAX);
    root->InsertChild(u"blank", UINT_MAX)->SetText(u"");
    EXPECT_EQ("<doc version=\"1\">\n"
              "  <item name=\"a&amp;b\" note=\"line1&#xA;line2&#xD;&apos;&quot;&lt;&gt;\" />\n"
              "  <entry>x&lt;y</entry>\n"
              "  <empty />\n"
              "  <blank></blank>\n"
              "</doc>\n",
              XmlTestWrite(item, 2, UINT32_MAX, true));  // from the root, whatever the node
    // A step of 0 drops the indentation but keeps one element per line.
    EXPECT_EQ("<doc version=\"1\">\n"
              "<item name=\"a&amp;b\" note=\"line1&#xA;line2&#xD;&apos;&quot;&lt;&gt;\"/>\n"
              "<entry>x&lt;y</entry>\n"
              "<empty/>\n"
              "<blank></blank>\n"
              "</doc>\n",
              XmlTestWrite(root.get(), 0, UINT32_MAX, false));
}

TEST(XmlTextWriter, AttributesPerLine) {
    XmlTestTree root(XmlCreate());
    root->SetName(u"item");
    for (const char16_t* name : {u"a", u"b", u"c", u"d"})
        root->SetAttribute(name, u"%s", name);
    // The third attribute exceeds the limit of 2 and starts a new line, where it counts as the
    // first again. These breaks are "\r\n", while tags end with "\n". The five spaces are the
    // indent 0, the four letters of "item" and one for the '<'.
    EXPECT_EQ("<item a=\"a\" b=\"b\"\r\n     c=\"c\" d=\"d\"/>\n", XmlTestWrite(root.get(), 2, 2));
    // With a limit of 0 even the first attribute exceeds it, so every attribute gets a line of its
    // own.
    EXPECT_EQ("<item\r\n     a=\"a\"\r\n     b=\"b\"\r\n     c=\"c\"\r\n     d=\"d\"/>\n",
              XmlTestWrite(root.get(), 2, 0));
    EXPECT_EQ("<item a=\"a\" b=\"b\" c=\"c\" d=\"d\"/>\n", XmlTestWrite(root.get(), 2, UINT32_MAX));
    // Continuation lines line up after the name at the element's indent.
    IXmlNode* child = root->InsertChild(u"x", 0);
    child->SetAttribute(u"p", u"1");
    child->SetAttribute(u"q", u"2");
    EXPECT_EQ("<item a=\"a\" b=\"b\" c=\"c\"\r\n     d=\"d\">\n"
              "   <x p=\"1\" q=\"2\"/>\n"
              "</item>\n",
              XmlTestWrite(root.get(), 3, 3));
    // The continuation lines of x also have five spaces: indent 3, one letter and one for the '<'.
    EXPECT_EQ("<item\r\n     a=\"a\"\r\n     b=\"b\"\r\n     c=\"c\"\r\n     d=\"d\">\n"
              "   <x\r\n     p=\"1\"\r\n     q=\"2\"/>\n"
              "</item>\n",
              XmlTestWrite(root.get(), 3, 0));
}

// Values and texts are UTF-8 (as iconv writes it); the output appends to
// a terminated text.
TEST(XmlTextWriter, Utf8AndAppending) {
    XmlTestTree root(XmlCreate());
    // Two, three and four byte sequences in UTF-8; the last character is a surrogate pair in
    // UTF-16 and has to come out as one sequence.
    const std::u16string value = u"\u00E9\u20AC\U0001F600";
    root->SetAttribute(u"v", u"%s", value.c_str());
    root->SetText(value.c_str());
    TFArray<char> text;
    // Seven characters take in the terminator. The writer drops it before adding its own output;
    // otherwise a zero byte would stay between "prefix" and "<nil".
    text.Add("prefix", 7);
    root->WriteText(text, 1, UINT32_MAX, false);
    const std::string utf8 = XmlTestUtf8(value);
    EXPECT_EQ("prefix<nil v=\"" + utf8 + "\">" + utf8 + "</nil>\n",
              std::string(text.Ptr(), text.Count() - 1));
    EXPECT_EQ('\0', *text.Top());
}

// Names beyond ASCII are written as UTF-8 too; behind the UTF-8 mark they
// read back, lone surrogates included.
TEST(XmlTextWriter, NamesBeyondAscii) {
    XmlTestTree root(XmlCreate());
    const std::u16string element = u"\u00E9l\u00E9ment";
    root->SetName(element.c_str());
    root->SetAttribute(u"\u20AC", u"1");
    EXPECT_EQ("<" + XmlTestUtf8(element) + " " + XmlTestUtf8(u"\u20AC") + "=\"1\"/>\n",
              XmlTestWrite(root.get()));
    // Built from single units because a string literal cannot name a surrogate by itself.
    const std::u16string lone = {u'a', char16_t(0xD800), u'b'};
    root->InsertChild(lone.c_str(), 0)->SetText(lone.c_str());
    // The writer puts out no mark, and without one the parser would take the text as ASCII and
    // drop the bytes of these names.
    XmlTestTree again(XmlTestParse("\xEF\xBB\xBF" + XmlTestWrite(root.get())));
    ASSERT_TRUE(again);
    EXPECT_TRUE(Xml::XmlSameTree(root.get(), again.get()));
}

// Text written back parses to the same tree.
TEST(XmlTextWriter, RoundTrip) {
    const std::string input =
        "\xEF\xBB\xBF<?xml version='1.0'?>\r\n"
        "<root a='&lt;1&gt;' b=\"line&#xA;two\" c=''>\r\n"
        "  <item n='1'> padded text &amp; more </item>\r\n"
        "  <item n='2'><inner x='\xC3\xA9'/><inner/></item>\r\n"
        "  <!-- note -->\r\n"
        "  <cr>a&#xD;b&#xa;c\t</cr>\r\n"
        "</root>";
    XmlTestTree first(XmlTestParse(input));
    ASSERT_TRUE(first);
    // The setting changes only the white space between attributes, which the parser skips, so the
    // three layouts must give equal trees.
    for (const uint32_t perLine : {0u, 1u, UINT32_MAX}) {
        const std::string written = "\xEF\xBB\xBF" + XmlTestWrite(first.get(), 4, perLine, true);
        XmlTestTree second(XmlTestParse(written));
        ASSERT_TRUE(second);
        EXPECT_TRUE(Xml::XmlSameTree(first.get(), second.get()));
    }
    EXPECT_EQ(u"\u00E9", XmlTestValue(first->GetChild(1)->GetChild(0), u"x"));
}

// Deep trees are written without recursion.
TEST(XmlTextWriter, DeepTree) {
    XmlTestTree root(XmlCreate());
    IXmlNode* node = root.get();
    // Built by hand because the parser stops at 256 levels.
    for (unsigned i = 0; i < 100000; ++i)
        node = node->InsertChild(u"e", 0);
    // The step has to be 0: with 1, the indentation of 100000 levels would come to about ten
    // billion spaces.
    const std::string text = XmlTestWrite(root.get(), 0);
    // "<nil>\n", "<e>\n" and "</e>\n" for all but the last "e", "<e/>\n", "</nil>\n"
    EXPECT_EQ(6u + 99999 * (4 + 5) + 5 + 7, text.size());
}

// ---------------------------------------------------------------------------
// Files

namespace {

// Once a save has been written out: the file's contents.
std::string XmlTestSaved(const CFileTestFolder& folder, const std::string& name) {
    IFile* file = nullptr;
    unsigned error;
    EXPECT_TRUE(FileOpenSync(folder.Wide(name).c_str(), FILE_SYNC_LOAD,
                             FILE_MODE_OPEN_EXISTING, &file, &error));
    // The failed open has already been recorded above; the empty result lets the caller's
    // comparison fail without using a null file.
    if (!file)
        return {};
    uint32_t bytes;
    const void* data = file->LockData(&bytes);  // waits for the write
    file->UnlockData(data);
    file->Release();
    return folder.Read(name);
}

}  // namespace

TEST(XmlFiles, LoadAndSaveText) {
    CFileTestFolder folder;
    folder.Write("in.xml", "<?xml version=\"1.0\"?>\n<settings mode=\"fast\"><v>1</v></settings>");
    XmlTestTree root(XmlLoadFile(folder.Wide("in.xml").c_str()));
    ASSERT_TRUE(root);
    EXPECT_EQ(u"fast", XmlTestValue(root.get(), u"mode"));

    // Longer contents first: the save replaces them whole.
    folder.Write("out.xml", std::string(500, '#'));
    EXPECT_TRUE(root->SaveText(folder.Wide("out.xml").c_str(), 2, UINT32_MAX, true));
    // Compares the bytes themselves: the save is 46 bytes long, and any of the 500 '#' left behind
    // it would go unnoticed when loading, since the parser stops after the root element.
    EXPECT_EQ("<settings mode=\"fast\">\n  <v>1</v>\n</settings>\n",
              XmlTestSaved(folder, "out.xml"));
    XmlTestTree again(XmlLoadFile(folder.Wide("out.xml").c_str()));
    ASSERT_TRUE(again);
    EXPECT_TRUE(Xml::XmlSameTree(root.get(), again.get()));
}

TEST(XmlFiles, MissingFilesAndFolders) {
    CFileTestFolder folder;
    EXPECT_EQ(nullptr, XmlLoadFile(folder.Wide("missing.xml").c_str()));
    XmlTestTree root(XmlCreate());
    // SaveText must report a folder that does not exist through its return value, and so must
    // SaveBinary.
    EXPECT_FALSE(root->SaveText(folder.Wide("no/such/folder.xml").c_str(), 1, 1, false));
    EXPECT_FALSE(root->SaveBinary(folder.Wide("no/such/folder.bxm").c_str()));

    CLogCatcher log;
    folder.Write("bad.xml", "<a>\r\n</b>");
    EXPECT_EQ(nullptr, XmlLoadFile(folder.Wide("bad.xml").c_str()));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Xml: parse error line 2"));
}
