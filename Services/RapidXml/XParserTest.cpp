/*
 * Feeds small XML texts to a parser and checks the tree, the wrapper calls and the error reports
 * that come back. The fixture keeps the parsed text in a member beside the parser, because parsing
 * works in place and the nodes go on pointing into that text. Trees built by hand use a second
 * parser, and the pool is tested apart from the fixture over a block on the stack.
 */
#include "Services/RapidXml/XParser.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using RapidXml::CXParser;
using RapidXml::IXAttr;
using RapidXml::IXElem;

class XParserTest : public ::testing::Test {
protected:
    // Parses a copy of text that lives as long as the fixture.
    IXElem* Parse(const std::string& text) {
        // The literal is copied because Parse writes into its text. The next call overwrites this
        // copy, so elements from an earlier Parse must not be read after it.
        m_text = text;
        return m_parser.Parse(m_text.data());
    }
    // Counts from 1 and only makes sense after a failed parse, since GetErrorPos is null
    // otherwise. For "<a b></a>" the position is index 4, the first '>', which gives 5.
    unsigned ErrorChar() const { return unsigned(m_parser.GetErrorPos() - m_text.data()) + 1; }

    CXParser m_parser{4096, 4096};
    std::string m_text;
};

TEST_F(XParserTest, TranslatesEntitiesAndNumericReferences) {
    IXElem* root = Parse("<a t='&lt;&amp;&quot;&apos;&gt;'>&#65;&#x42;&#xE9;&#x20AC;&#x1F600;</a>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->AttributeValue("t"), "<&\"'>");
    // The four references become one, two, three and four UTF-8 bytes after the plain "A": B is 1
    // byte, U+00E9 is 2, U+20AC is 3 and U+1F600 is 4.
    EXPECT_STREQ(root->Value(), "AB\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST_F(XParserTest, JoinsTextAndCdataIntoTheValue) {
    IXElem* root = Parse("\xEF\xBB\xBF <![CDATA[top]]><?xml version='1.0'?><!DOCTYPE r [<!ENTITY x 'y'>]>"
                         "<!-- note --><r>one<![CDATA[ <two> ]]>three<c>in</c>four<?pi x?></r>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "r");
    EXPECT_STREQ(root->Value(), "one <two> threefour");
    // The pieces are "one" (3), " <two> " (7, blanks kept), "three" (5) and "four" (4), 19 bytes
    // in all; the text of the child c is not among them.
    EXPECT_EQ(root->ValueLength(), 19u);
    IXElem* child = root->FirstChild();
    ASSERT_NE(child, nullptr);
    EXPECT_STREQ(child->Value(), "in");
    EXPECT_EQ(child->NextSibling(), nullptr);  // the text pieces left the tree
    EXPECT_EQ(child->PreviousSibling(), nullptr);
}

TEST_F(XParserTest, ErrorsCarryMessageAndPosition) {
    const struct {
        const char* text;
        const char* message;
        // Counted from 1, so an error at the terminator gives the text length plus 1: "<a>" fails
        // at 4. A wrong closing name is reported just behind the name, a bad character reference
        // at its '&', and a missing ';' where it was due.
        unsigned charNumber;
    } cases[] = {
        {"<?xml version='1.0'?>  ", "no data", 24},
        {"", "no data", 1},
        {"<![CDATA[<a/>]]>", "no data", 17},
        {"<a></b>", "invalid closing tag name", 7},
        {"<a>", "unexpected end of data", 4},
        {"x<a/>", "expected <", 1},
        {"<a b></a>", "expected =", 5},
        {"<a b=c/>", "expected ' or \"", 6},
        {"<a>&#x110000;</a>", "invalid numeric character entity", 4},
        {"<a>&#65</a>", "expected ;", 8},
        {"<a><![CDATA[x</a>", "unexpected end of data", 18},
        {"<a/ >", "expected >", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.text), nullptr) << c.text;
        EXPECT_STREQ(m_parser.GetErrorText(), c.message) << c.text;
        EXPECT_EQ(ErrorChar(), c.charNumber) << c.text;
    }
    // A good parse after the failures must clear the message and the position they left behind.
    ASSERT_NE(Parse("<ok/>"), nullptr);
    EXPECT_STREQ(m_parser.GetErrorText(), "");
    EXPECT_EQ(m_parser.GetErrorPos(), nullptr);
}

TEST_F(XParserTest, NestingIsCappedBeforeParsing) {
    auto nested = [](unsigned depth) {
        std::string text;
        for (unsigned i = 0; i < depth; ++i)
            text += "<e a='>'><!-- <x> --><![CDATA[<y>]]><z/>";
        for (unsigned i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    EXPECT_NE(Parse(nested(CXParser::MAX_DEPTH)), nullptr);
    EXPECT_EQ(Parse(nested(CXParser::MAX_DEPTH + 1)), nullptr);
    EXPECT_STREQ(m_parser.GetErrorText(), "elements nested too deeply");
    // The search starts at 256 * 40 = 10240, the start of level 257, so the error must point at
    // the first tag beyond the limit.
    EXPECT_EQ(m_parser.GetErrorPos(), m_text.data() + m_text.find("<e", CXParser::MAX_DEPTH * 40));
    EXPECT_EQ(Parse(std::string(100000, '<')), nullptr);  // no stack overflow
}

TEST_F(XParserTest, BaseSlotsReadAndWriteNodes) {
    IXElem* root = Parse("<r n='0x10' o='010' m='-7'><c>123</c><c>4294967296</c></r>");
    ASSERT_NE(root, nullptr);
    // The default 5 differs from all three stored values, so a lookup that wrongly falls back to
    // it shows up.
    EXPECT_EQ(root->AttributeInt("n", 5), 16);
    EXPECT_EQ(root->AttributeInt("o", 5), 8);
    EXPECT_EQ(root->AttributeInt("m", 5), -7);
    EXPECT_EQ(root->AttributeInt("missing", 5), 5);
    EXPECT_EQ(root->ChildInt("c", 9), 123);
    EXPECT_EQ(root->ChildInt("none", 9), 9);
    // 4294967296 is 2^32, one more than 32 bits can hold.
    EXPECT_EQ(root->LastChild("c")->ValueInt64(), 4294967296ll);
    EXPECT_EQ(root->ChildInt64("none", -2ll), -2ll);
    unsigned length = 0;
    EXPECT_STREQ(root->ChildValue("c", -1, &length), "123");
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(root->ChildValue("none"), nullptr);

    IXAttr* first = root->FirstAttribute();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), root);
    EXPECT_EQ(first->NextAttribute()->NextAttribute(), root->LastAttribute());
    EXPECT_EQ(root->LastAttribute()->PreviousAttribute()->PreviousAttribute(), first);
    first->SetName("nn");
    first->SetValueInt(-42);
    EXPECT_EQ(root->AttributeInt("nn", 0), -42);
    EXPECT_EQ(root->FirstAttribute(), first);  // one wrapper per node
    first->Remove();
    EXPECT_EQ(root->AttributeValue("nn"), nullptr);

    IXElem* child = root->FirstChild();
    EXPECT_EQ(child->Parent(), root);
    EXPECT_EQ(root->Parent(), nullptr);
    // The node points at the literal itself, so nothing terminates the value after "xy"; only
    // ValueLength tells where it ends.
    child->SetValue("xyz", 2);
    EXPECT_EQ(child->ValueLength(), 2u);
    child->Remove();
    EXPECT_EQ(root->FirstChild()->ValueInt64(), 4294967296ll);
    EXPECT_EQ(child->NextSibling(), nullptr);
}

TEST_F(XParserTest, ChildrenMatchByNameOrAny) {
    IXElem* root = Parse("<r><a>1</a><b>2</b><a>3</a><ab>4</ab></r>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->FirstChild()->Value(), "1");
    EXPECT_STREQ(root->FirstChild("b")->Value(), "2");
    // Only the first two characters count, so this looks for "ab" and must not stop at either "a".
    EXPECT_STREQ(root->FirstChild("abc", 2)->Value(), "4");
    EXPECT_STREQ(root->LastChild("a")->Value(), "3");
    EXPECT_STREQ(root->LastChild(nullptr, 0)->Value(), "4");
    EXPECT_EQ(root->FirstChild("A"), nullptr);  // case matters
    EXPECT_STREQ(root->FirstChild("a")->NextSibling("a")->Value(), "3");
    EXPECT_STREQ(root->LastChild("a")->PreviousSibling("a")->Value(), "1");
    EXPECT_EQ(RapidXml::XFirstChild(nullptr, "a"), nullptr);
    EXPECT_STREQ(RapidXml::XChildValue(nullptr, "a", "def"), "def");
    EXPECT_STREQ(RapidXml::XChildValue(root, "b", "def"), "2");
    EXPECT_STREQ(RapidXml::XChildValue(root, "z", "def"), "def");
}

TEST_F(XParserTest, BuildsAndCopiesTrees) {
    IXElem* source = Parse("<s k='v'>text<i x='1'>deep</i><j/></s>");
    ASSERT_NE(source, nullptr);
    // The copy shares its strings with the source, which lie in m_text. This local parser is
    // destroyed before the fixture, so the strings outlive its tree.
    CXParser other(1024, 1024);
    IXElem* root = other.NewRoot("Root");
    EXPECT_STREQ(root->Name(), "Root");
    root->SetAttribute("a", "1");
    root->SetAttribute("a", "2");
    root->SetAttributeInt("b", -3);
    EXPECT_STREQ(root->AttributeValue("a"), "2");
    EXPECT_EQ(root->AttributeInt("b", 0), -3);
    // Setting "a" twice leaves one attribute, so the list is just "a" and "b".
    EXPECT_EQ(root->FirstAttribute()->NextAttribute()->NextAttribute(), nullptr);
    root->AddChildInt("n", 77);
    root->AddChild("empty");
    IXElem* copy = root->AppendCopy(source);
    EXPECT_STREQ(root->ChildValue("n"), "77");
    EXPECT_STREQ(root->ChildValue("empty"), "");
    EXPECT_STREQ(copy->Value(), "text");
    EXPECT_STREQ(copy->AttributeValue("k"), "v");
    EXPECT_STREQ(copy->FirstChild("i")->Value(), "deep");
    EXPECT_EQ(copy->FirstChild("i")->AttributeInt("x", 0), 1);
    EXPECT_NE(copy->FirstChild("j"), nullptr);
}

TEST_F(XParserTest, ChildBase64DecodesOrEmpties) {
    IXElem* root = Parse("<r><d>aGVsbG8=</d><e/></r>");
    ASSERT_NE(root, nullptr);
    TFArray<uint8_t> bytes;
    root->ChildBase64("d", -1, &bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Ptr()), bytes.Count()), "hello");
    root->ChildBase64("e", -1, &bytes);
    EXPECT_EQ(bytes.Count(), 0u);
    // The array was already empty, so a byte is added to prove that a missing child clears it.
    bytes.Add(uint8_t(1));
    root->ChildBase64("missing", -1, &bytes);
    EXPECT_EQ(bytes.Count(), 0u);
}

TEST(XParser, PoolServesAlignedAndZeroedMemoryFromCallerBlock) {
    // The pool gets 256 bytes here. That holds the first two requests even with up to 63 bytes of
    // padding for the alignment, but not the 5000 bytes that follow.
    alignas(16) uint8_t block[CXParser::DOCUMENT_BYTES + 256];
    {
        CXParser parser(block, sizeof(block), 1000);
        auto* first = static_cast<uint8_t*>(parser.Alloc(10, false, 1));
        EXPECT_TRUE(first >= block && first < block + sizeof(block));
        auto* aligned = static_cast<uint8_t*>(parser.Alloc(64, true, 64));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
        for (unsigned i = 0; i < 64; ++i)
            EXPECT_EQ(aligned[i], 0);
        auto* big = static_cast<uint8_t*>(parser.Alloc(5000, false, 8));
        EXPECT_TRUE(big < block || big >= block + sizeof(block));
        MemSet(big, 1, 5000);
        parser.Reset();
        // Reset rewinds the first block, so the same request made first again gets the same
        // address.
        EXPECT_EQ(parser.Alloc(10, false, 1), first);
        char text[] = "<a><b/></a>";
        EXPECT_NE(parser.Parse(text), nullptr);
    }
    CAssertCatcher asserts;
    // A block of exactly the document's size leaves no byte for the pool, which the constructor
    // must report.
    alignas(16) uint8_t small[CXParser::DOCUMENT_BYTES];
    { CXParser tooSmall(small, sizeof(small), 1000); }
    EXPECT_TRUE(asserts.Saw("initChunk > sizeof(*doc)"));
}

}  // namespace
