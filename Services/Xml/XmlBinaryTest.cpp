/*
 * Checks the binary XML reader and writer against images whose bytes are known. Images are put
 * together by hand in either byte order, and matching trees are built through IXmlNode, so a test
 * can compare bytes in one direction and trees in the other. Trees sit in owning pointers that
 * give the whole document back, while child nodes are plain pointers that live as long as their
 * document. Other tests damage an image, follow which nodes still borrow their arrays from the
 * scratch heap, or count the memory in use before and after. Catchers for log messages and
 * assertions tell silent, logged and asserted failures apart.
 */
#include "Services/Xml/Xml.h"
#include "Services/Xml/XmlInt.h"

#include "Core/Platform/Common/File.h"
#include "Core/Platform/Posix/PosixFileTestSupport.h"
#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Only a root belongs in this pointer, because XmlFree takes the whole document. A failed load
// leaves the pointer empty, and unique_ptr then does not call the deleter.
struct XmlBinTestFree {
    void operator()(IXmlNode* root) const { XmlFree(root); }
};
using XmlBinTestTree = std::unique_ptr<IXmlNode, XmlBinTestFree>;

using XmlBinTestBytes = std::vector<uint8_t>;

XmlBinTestTree XmlBinTestLoad(const XmlBinTestBytes& image) {
    return XmlBinTestTree(XmlLoadMemory(uint32_t(image.size()), image.data()));
}

// Copies the image into a std::vector so that EXPECT_EQ can compare it with an expected one.
XmlBinTestBytes XmlBinTestWrite(const IXmlNode* node) {
    TFArray<uint8_t> image;
    node->WriteBinary(image);
    return XmlBinTestBytes(image.begin(), image.end());
}

// An image put together descriptor by descriptor, in either byte order.
class CXmlBinTestImage {
public:
    explicit CXmlBinTestImage(bool otherOrder = false) : m_otherOrder(otherOrder) {}

    // Short form: the low six bits of flags are the attribute count and 0x40 announces a text;
    // children is a single byte. The references follow in the order name, text if there is one,
    // then a name and a value for each attribute. Flags 0x02 therefore call for 1 + 2 * 2 = 5
    // references. Nothing here checks that refs has that length, which lets the tests for
    // malformed input use the same builder.
    CXmlBinTestImage& Short(uint8_t flags, uint8_t children, const std::vector<uint32_t>& refs) {
        m_nodes.push_back(flags);
        m_nodes.push_back(children);
        return References(refs);
    }
    // Long form: one flag byte, where 0x80 marks the form and 0x40 a text, then two 32-bit counts.
    // That makes 9 bytes before the references, against 2 in the short form.
    CXmlBinTestImage& Long(bool text, uint32_t attributes, uint32_t children,
                           const std::vector<uint32_t>& refs) {
        m_nodes.push_back(text ? 0xC0 : 0x80);
        Put32(m_nodes, attributes);
        Put32(m_nodes, children);
        return References(refs);
    }
    CXmlBinTestImage& Raw(const XmlBinTestBytes& bytes) {
        m_nodes.insert(m_nodes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Header of 10 bytes: signature, two reserved zero bytes and the position of the string area
    // counted from the start of the image. One short descriptor with one reference takes 6 bytes,
    // so its strings begin at 16.
    XmlBinTestBytes Build(const std::string& strings) const {
        const char* signature = m_otherOrder ? "2mxb" : "bxm2";
        XmlBinTestBytes image(signature, signature + 4);
        image.push_back(0);
        image.push_back(0);
        Put32(image, uint32_t(10 + m_nodes.size()));
        image.insert(image.end(), m_nodes.begin(), m_nodes.end());
        image.insert(image.end(), strings.begin(), strings.end());
        return image;
    }

private:
    CXmlBinTestImage& References(const std::vector<uint32_t>& refs) {
        for (const uint32_t ref : refs)
            Put32(m_nodes, ref);
        return *this;
    }
    // Writes the lowest byte first, or the highest first for the other order: 16 becomes 10 00 00
    // 00 or 00 00 00 10 in hex.
    void Put32(XmlBinTestBytes& out, uint32_t value) const {
        for (unsigned i = 0; i < 4; ++i)
            out.push_back(uint8_t(value >> (8 * (m_otherOrder ? 3 - i : i))));
    }

    bool m_otherOrder;
    XmlBinTestBytes m_nodes;
};

// The length is given because the literal holds zeros, at which the string would otherwise end.
// The strings start at offsets 0, 2, 4, 6 and 8, the last one being empty, so the references to
// them are 0, 4, 8, 12 and 16.
const std::string kSharedStrings("a\0x\0y\0b\0\0", 9);

// Root "a" with x="a" y="b", then two children "b": one with the text "a",
// one with an empty text. Names and values share the strings.
XmlBinTestBytes XmlBinTestShared(bool otherOrder) {
    // The root's references read name "a", then x = "a", then y = "b". In the children the second
    // reference is the text: 0 is "a" and 16 is the empty string.
    return CXmlBinTestImage(otherOrder)
        .Short(0x02, 2, {0, 4, 0, 8, 12})
        .Short(0x40, 0, {12, 0})
        .Short(0x40, 0, {12, 16})
        .Build(kSharedStrings);
}

// The same tree through the interface. Attributes and children are added in the order of the
// image, since the written bytes are compared too. An index of UINT_MAX lies past the count and so
// appends.
XmlBinTestTree XmlBinTestSharedTree() {
    XmlBinTestTree root(XmlCreate());
    root->SetName(u"a");
    root->SetAttribute(u"x", u"a");
    root->SetAttribute(u"y", u"b");
    root->InsertChild(u"b", UINT_MAX)->SetText(u"a");
    root->InsertChild(u"b", UINT_MAX)->SetText(u"");
    return root;
}

Xml::CXmlNode* XmlBinTestImpl(IXmlNode* node) {
    return static_cast<Xml::CXmlNode*>(node);
}

// Tests the flag and not the arrays: the two children of the shared image have no attributes or
// children of their own, yet they carry the flag after a read.
bool XmlBinTestInTempHeap(IXmlNode* node) {
    return XmlBinTestImpl(node)->GetFlags() & Xml::NODE_FLAG_USING_TEMP_HEAP;
}

}  // namespace

// A fresh tree is expected to have the name "nil", no text, no attributes and no children, so its
// descriptor is two zero bytes and a reference to offset 0.
TEST(XmlBinary, OneElement) {
    const XmlBinTestBytes image = {'b', 'x', 'm', '2', 0, 0, 16, 0, 0, 0,  // header
                                   0x00, 0x00, 0, 0, 0, 0,                 // descriptor
                                   'n', 'i', 'l', 0};                      // strings
    XmlBinTestTree created(XmlCreate());
    EXPECT_EQ(image, XmlBinTestWrite(created.get()));
    XmlBinTestTree read = XmlBinTestLoad(image);
    ASSERT_TRUE(read);
    EXPECT_TRUE(Xml::XmlSameTree(created.get(), read.get()));
    EXPECT_EQ(image, XmlBinTestWrite(read.get()));
}

TEST(XmlBinary, SharedStrings) {
    const XmlBinTestBytes image = XmlBinTestShared(false);
    // Header 10, root 2 + 5 * 4 = 22, two children of 2 + 2 * 4 = 10 each, strings 9: 61 bytes in
    // all.
    ASSERT_EQ(61u, image.size());
    XmlBinTestTree tree = XmlBinTestSharedTree();
    EXPECT_EQ(image, XmlBinTestWrite(tree.get()));
    XmlBinTestTree read = XmlBinTestLoad(image);
    ASSERT_TRUE(read);
    EXPECT_TRUE(Xml::XmlSameTree(tree.get(), read.get()));
    // Without the 0x40 flag the text is absent and reads as null; a reference to an empty string
    // gives a text that is present but empty.
    EXPECT_EQ(nullptr, read->GetText());
    EXPECT_EQ(std::u16string(u"a"), read->GetChild(0)->GetText());
    EXPECT_EQ(std::u16string(), read->GetChild(1)->GetText());
}

// The writer appends the image to what the array holds.
TEST(XmlBinary, WriteAppends) {
    XmlBinTestTree tree = XmlBinTestSharedTree();
    TFArray<uint8_t> image;
    image.Add(uint8_t(0xAA));
    tree->WriteBinary(image);
    // The expected bytes behind the 0xAA are unchanged, so the string position in the header
    // counts from the start of the image and not from the start of the array.
    XmlBinTestBytes expected = XmlBinTestShared(false);
    expected.insert(expected.begin(), 0xAA);
    EXPECT_EQ(expected, XmlBinTestBytes(image.begin(), image.end()));
}

TEST(XmlBinary, OtherByteOrder) {
    const XmlBinTestBytes native = XmlBinTestShared(false);
    const XmlBinTestBytes swapped = XmlBinTestShared(true);
    XmlBinTestTree read = XmlBinTestLoad(swapped);
    ASSERT_TRUE(read);
    XmlBinTestTree tree = XmlBinTestSharedTree();
    EXPECT_TRUE(Xml::XmlSameTree(tree.get(), read.get()));
    EXPECT_EQ(XmlBinTestShared(true), swapped);  // the caller's data stays as it was

    // The swap turns the image into the native one, long forms included.
    XmlBinTestBytes copy = swapped;
    Xml::XmlBinarySwap(copy.data(), uint32_t(copy.size()));
    EXPECT_EQ(native, copy);
    // The native order goes through the same checks without a swap, which tests the long form by
    // itself. Reference 4 serves both as the root's text and as the child's name "c".
    for (const bool otherOrder : {false, true}) {
        const XmlBinTestBytes image = CXmlBinTestImage(otherOrder)
                                          .Long(true, 1, 1, {0, 4, 8, 12})
                                          .Short(0, 0, {4})
                                          .Build(std::string("r\0c\0k\0v\0", 8));
        copy = image;
        if (otherOrder)
            Xml::XmlBinarySwap(copy.data(), uint32_t(copy.size()));
        EXPECT_EQ(CXmlBinTestImage().Long(true, 1, 1, {0, 4, 8, 12}).Short(0, 0, {4}).Build(
                      std::string("r\0c\0k\0v\0", 8)),
                  copy);
        XmlBinTestTree longForm = XmlBinTestLoad(image);
        ASSERT_TRUE(longForm);
        EXPECT_EQ(std::u16string(u"c"), longForm->GetText());
        EXPECT_EQ(std::u16string(u"v"), longForm->GetAttributeValue(u"k", nullptr));
        EXPECT_EQ(std::u16string(u"c"), longForm->GetChild(0)->GetName());
    }
}

TEST(XmlBinary, ShortAndLongForms) {
    struct Case {
        unsigned attributes;
        unsigned children;
        bool text;
        bool longForm;
    };
    // The limits of the short form: 63 is the largest count that fits in six bits and 255 the
    // largest in a byte. One more of either, 64 attributes or 256 children, moves the whole
    // descriptor to the long form.
    const Case cases[] = {
        {63, 255, false, false}, {63, 255, true, false}, {64, 0, false, true},
        {0, 256, false, true},   {64, 256, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.attributes << " " << test.children);
        XmlBinTestTree tree(XmlCreate());
        // Each name is one underscore longer than the one before, so no two attributes share a
        // name and the count comes out as asked.
        for (unsigned i = 0; i < test.attributes; ++i)
            tree->SetAttribute((u"a" + std::u16string(i + 1, u'_')).c_str(), u"%u", i);
        for (unsigned i = 0; i < test.children; ++i)
            tree->InsertChild(u"c", UINT_MAX);
        if (test.text)
            tree->SetText(u"t");
        const XmlBinTestBytes image = XmlBinTestWrite(tree.get());
        const uint8_t textFlag = test.text ? 0x40 : 0;
        if (test.longForm) {
            EXPECT_EQ(0x80 | textFlag, image[10]);
            // Both counts with the low byte first; 256 children give 0, 1, 0, 0. They start at 11,
            // right behind the 10 header bytes and the flag byte.
            const XmlBinTestBytes counts = {uint8_t(test.attributes), uint8_t(test.attributes >> 8),
                                            0, 0, uint8_t(test.children),
                                            uint8_t(test.children >> 8), 0, 0};
            EXPECT_EQ(counts, XmlBinTestBytes(image.begin() + 11, image.begin() + 19));
        } else {
            EXPECT_EQ(textFlag | test.attributes, image[10]);
            EXPECT_EQ(test.children, image[11]);
        }
        XmlBinTestTree read = XmlBinTestLoad(image);
        ASSERT_TRUE(read);
        EXPECT_TRUE(Xml::XmlSameTree(tree.get(), read.get()));
    }
}

// Only the low byte of each character is kept, up to the first one that is
// 0; bytes read back as the characters U+0000 to U+00FF.
TEST(XmlBinary, CharactersBeyondAscii) {
    XmlBinTestTree tree(XmlCreate());
    tree->SetName(u"\u00E9t\u00E9");
    // U+0141 keeps its low byte 0x41, which is "A". In the text on the next line U+0100 has the
    // low byte 0, so the text ends after "a" and the "b" is lost.
    tree->SetAttribute(u"k", u"%s", u"\u0141\u00FF");
    tree->SetText(u"a\u0100b");
    const XmlBinTestBytes image = XmlBinTestWrite(tree.get());
    // One descriptor with four references takes 2 + 4 * 4 = 18 bytes, which puts the strings at
    // 28. They come out in the order of the references: name, text, attribute name, attribute
    // value.
    const std::string strings(image.begin() + 28, image.end());  // after 18 bytes of nodes
    EXPECT_EQ(std::string("\xE9t\xE9\0a\0k\0A\xFF\0", 11), strings);
    XmlBinTestTree read = XmlBinTestLoad(image);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::u16string(u"\u00E9t\u00E9"), read->GetName());
    EXPECT_EQ(std::u16string(u"A\u00FF"), read->GetAttributeValue(u"k", nullptr));
    EXPECT_EQ(std::u16string(u"a"), read->GetText());
}

// References are twice the offset (the low bit is ignored) and may point
// into the middle of a string.
TEST(XmlBinary, References) {
    // Reference 1 halves to offset 0 and gives "name"; reference 5 halves to offset 2 and gives
    // "me".
    XmlBinTestTree read =
        XmlBinTestLoad(CXmlBinTestImage().Short(0x40, 0, {1, 5}).Build(std::string("name\0", 5)));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::u16string(u"name"), read->GetName());
    EXPECT_EQ(std::u16string(u"me"), read->GetText());
}

// The string area is widened once: 15,001 references to one string of
// 30,000 characters cost no copy each (that would be some 900 MB).
TEST(XmlBinary, ManyReferencesToOneLongString) {
    const unsigned attributes = 7500;
    // All references are 0, so the element name and each attribute's name and value are the same
    // string.
    const std::vector<uint32_t> refs(1 + 2 * attributes, 0);
    const XmlBinTestBytes image = CXmlBinTestImage()
                                      .Long(false, attributes, 0, refs)
                                      .Build(std::string(30000, 'x') + std::string(1, '\0'));
    unsigned count, maxCount, before, maxBytes, after;
    MemArenaGetStats(MEM_ARENA_DEFAULT, &count, &maxCount, &before, &maxBytes);
    XmlBinTestTree read = XmlBinTestLoad(image);
    MemArenaGetStats(MEM_ARENA_DEFAULT, &count, &maxCount, &after, &maxBytes);
    ASSERT_TRUE(read);
    // The tree is still alive here, so the difference is what it occupies. The widened string
    // takes about 60,000 bytes, which leaves most of the 1 MiB for the attribute array and the
    // node.
    EXPECT_LT(after - before, 1u << 20);
    ASSERT_EQ(attributes, read->GetAttributeCount());
    const char16_t *name, *value;
    read->GetAttribute(attributes - 1, &name, &value);
    EXPECT_EQ(std::u16string(30000, u'x'), value);
}

// A short image, a reserved field that is not 0 or a missing final 0: no
// tree and no message.
TEST(XmlBinary, UnreadableImages) {
    const std::string nil("nil\0", 4);
    // This image has 10 + 6 + 4 = 20 bytes, so a string position of 21 lies beyond it. It is
    // loaded unchanged at the end to show that the damage alone causes the failures.
    const XmlBinTestBytes good = CXmlBinTestImage().Short(0, 0, {0}).Build(nil);
    XmlBinTestBytes truncated(good.begin(), good.end() - 1);
    XmlBinTestBytes reserved = good;
    reserved[5] = 1;
    XmlBinTestBytes shortImage = good;
    shortImage[6] = 21;  // the string area past the end
    XmlBinTestBytes swappedTruncated = CXmlBinTestImage(true).Short(0, 0, {0}).Build(nil);
    swappedTruncated.pop_back();
    // Ten bytes are just enough to count as binary XML, but the string area at 10 is empty and so
    // has no final 0.
    const XmlBinTestBytes headerOnly = {'2', 'm', 'x', 'b', 0, 0, 0, 0, 0, 10};
    for (const XmlBinTestBytes& image :
         {truncated, reserved, shortImage, swappedTruncated, headerOnly}) {
        CLogCatcher log;
        CAssertCatcher catcher;
        EXPECT_FALSE(XmlBinTestLoad(image));
        EXPECT_EQ(0u, log.Count());
        EXPECT_EQ(0u, catcher.Count());
    }
    EXPECT_TRUE(XmlBinTestLoad(good));
}

// Descriptors or references beyond the node area, strings outside the
// image and counts larger than the image can hold: logged, no tree.
TEST(XmlBinary, MalformedImages) {
    const std::string strings("a\0", 2);
    // The string area is 2 bytes long, so reference 4, which is offset 2, is the first one outside
    // it. The huge counts probe the arithmetic: with a text, 0x7FFFFFFF attributes need 2 + 2 *
    // 0x7FFFFFFF references, which is 0 in 32 bits and would look as if it fitted.
    const XmlBinTestBytes images[] = {
        CXmlBinTestImage().Build(strings),                           // no root descriptor
        CXmlBinTestImage().Raw({0x00}).Build(strings),               // half a descriptor
        CXmlBinTestImage().Raw({0x80, 0, 0, 0, 0, 0}).Build(strings),  // half a long one
        CXmlBinTestImage().Short(0, 0, {4}).Build(strings),          // string past the end
        CXmlBinTestImage().Short(0, 0, {0xFFFFFFFF}).Build(strings),
        CXmlBinTestImage().Short(0x40, 0, {0}).Build(strings),       // no text reference
        CXmlBinTestImage().Short(0x02, 0, {0, 0, 0, 0}).Build(strings),
        CXmlBinTestImage().Short(0, 3, {0}).Short(0, 0, {0}).Build(strings),  // missing children
        CXmlBinTestImage().Long(false, 0, 0xFFFFFFFF, {0}).Build(strings),
        CXmlBinTestImage().Long(false, 0xFFFFFFFF, 0, {0, 0, 0}).Build(strings),
        CXmlBinTestImage().Long(true, 0x7FFFFFFF, 0xFFFFFFFF, {0}).Build(strings),
        CXmlBinTestImage().Short(0, 1, {0}).Short(0, 1, {0}).Build(strings),  // child past the area
    };
    for (const XmlBinTestBytes& image : images) {
        SCOPED_TRACE(testing::Message() << "image of " << image.size() << " bytes");
        CLogCatcher log;
        EXPECT_FALSE(XmlBinTestLoad(image));
        // Exactly one error is expected for each image, however many things are wrong with it.
        EXPECT_EQ((std::vector<std::u16string>{u"Xml: binary parse error"}),
                  log.Texts(LOG_SEVERITY_ERROR));
    }
}

// Nodes read keep their arrays in the scratch heap until they change.
TEST(XmlBinary, ChangesCopyArraysOutOfTheScratchHeap) {
    XmlBinTestTree read = XmlBinTestLoad(XmlBinTestShared(false));
    ASSERT_TRUE(read);
    IXmlNode* first = read->GetChild(0);
    IXmlNode* second = read->GetChild(1);
    EXPECT_TRUE(XmlBinTestInTempHeap(read.get()));
    // Name and text are not part of the arrays, so setting them leaves the node on borrowed
    // storage. The first attribute change is what makes it copy.
    read->SetText(u"text");
    read->SetName(u"root");
    EXPECT_TRUE(XmlBinTestInTempHeap(read.get()));
    read->SetAttribute(u"z", u"c");
    EXPECT_FALSE(XmlBinTestInTempHeap(read.get()));
    EXPECT_EQ(3u, read->GetAttributeCount());
    EXPECT_EQ(std::u16string(u"b"), read->GetAttributeValue(u"y", nullptr));
    // The copy moves the array of child pointers, not the nodes, so pointers to children obtained
    // earlier stay valid.
    EXPECT_EQ(first, read->GetChild(0));

    EXPECT_TRUE(XmlBinTestInTempHeap(first));
    EXPECT_TRUE(XmlBinTestInTempHeap(second));
    // Makes second a child of first. The child array of first changes and is copied out; second
    // only gets a new parent and keeps its borrowed arrays.
    read->MoveChild(1, first, 0);
    EXPECT_FALSE(XmlBinTestInTempHeap(first));
    EXPECT_TRUE(XmlBinTestInTempHeap(second));
    // The copy is made even though there is no attribute of that name to remove.
    second->RemoveAttribute(u"none");
    EXPECT_FALSE(XmlBinTestInTempHeap(second));

    XmlBinTestTree other = XmlBinTestLoad(XmlBinTestShared(false));
    ASSERT_TRUE(other);
    IXmlNode* kept = other->GetChild(1);
    other->GetChild(0)->InsertChild(u"new", 0);
    EXPECT_FALSE(XmlBinTestInTempHeap(other->GetChild(0)));
    EXPECT_TRUE(XmlBinTestInTempHeap(other.get()));
    // Both children are called "b"; the first one goes, and kept moves from index 1 to 0 with its
    // own arrays untouched.
    other->RemoveChild(u"b");
    EXPECT_FALSE(XmlBinTestInTempHeap(other.get()));
    ASSERT_EQ(1u, other->GetChildCount());
    EXPECT_EQ(kept, other->GetChild(0));
    EXPECT_TRUE(XmlBinTestInTempHeap(kept));

    XmlBinTestTree third = XmlBinTestLoad(XmlBinTestShared(false));
    ASSERT_TRUE(third);
    third->RemoveChildAt(0);
    EXPECT_FALSE(XmlBinTestInTempHeap(third.get()));
    EXPECT_EQ(std::u16string(), third->GetChild(0)->GetText());
}

// The document takes every block of its nodes, arrays and strings with it.
TEST(XmlBinary, FreeReturnsEveryBlock) {
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    XmlBinTestTree read = XmlBinTestLoad(XmlBinTestShared(false));
    ASSERT_TRUE(read);
    // Gives the child arrays of its own. The 300 insertions below make the root's child array
    // outgrow its block, and the removal destroys a single node early, so the release has to cope
    // with all three.
    read->GetChild(0)->SetAttribute(u"n", u"%u", 1u);
    for (unsigned i = 0; i < 300; ++i)
        read->InsertChild(u"more", i)->SetText(u"text");
    read->RemoveChildAt(3);
    // The tree has to go before the blocks are counted, or its own would be included.
    read.reset();
    // At most as many as before: a thread an earlier test left winding
    // down (a timer's worker) may free a block of its own meanwhile.
    EXPECT_LE(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
}

// Breadth-first reading and freeing need no recursion.
TEST(XmlBinary, DeepChain) {
    CXmlBinTestImage chain;
    // With the last element this makes 100,000 nested nodes, far beyond the 256 levels the text
    // parser accepts. One call per level could exhaust the stack, also when the tree is freed at
    // the end of the test.
    for (unsigned i = 0; i < 99999; ++i)
        chain.Short(0, 1, {0});
    chain.Short(0, 0, {0});
    const XmlBinTestBytes image = chain.Build(std::string("e\0", 2));
    XmlBinTestTree read = XmlBinTestLoad(image);
    ASSERT_TRUE(read);
    EXPECT_EQ(image, XmlBinTestWrite(read.get()));
}

TEST(XmlBinary, SaveAndLoadFiles) {
    CFileTestFolder folder;
    XmlBinTestTree tree = XmlBinTestSharedTree();
    // The old content is longer than the 61 bytes of the image, so a save that did not shorten the
    // file would leave "#" behind and fail the comparison below. The file is read directly only
    // after the load, which has waited for the write.
    folder.Write("tree.bxm", std::string(200, '#'));
    EXPECT_TRUE(tree->SaveBinary(folder.Wide("tree.bxm").c_str()));
    XmlBinTestTree loaded(XmlLoadFile(folder.Wide("tree.bxm").c_str()));  // waits for the write
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(Xml::XmlSameTree(tree.get(), loaded.get()));
    const XmlBinTestBytes image = XmlBinTestShared(false);
    EXPECT_EQ(std::string(image.begin(), image.end()), folder.Read("tree.bxm"));

    const XmlBinTestBytes swapped = XmlBinTestShared(true);
    folder.Write("swapped.bxm", std::string(swapped.begin(), swapped.end()));
    XmlBinTestTree fromSwapped(XmlLoadFile(folder.Wide("swapped.bxm").c_str()));
    ASSERT_TRUE(fromSwapped);
    EXPECT_TRUE(Xml::XmlSameTree(tree.get(), fromSwapped.get()));
}

TEST(XmlBinary, SwapMisuseIsAnAssertion) {
    const XmlBinTestBytes swapped = XmlBinTestShared(true);
    XmlBinTestBytes image = swapped;
    CAssertCatcher catcher;
    // A length of 10 is the header alone and the check asks for more. Each of the three calls
    // breaks one condition and is expected to assert once.
    Xml::XmlBinarySwap(image.data(), 10);
    Xml::XmlBinarySwap(nullptr, 61);
    image[0] = 'x';
    Xml::XmlBinarySwap(image.data(), uint32_t(image.size()));
    EXPECT_EQ((std::vector<std::string>{"length > sizeof(BinaryFileHeader)", "fileImage",
                                        "fileHeader->signature == BXML2_SIGNATURE"}),
              catcher.Texts());
    // With the signature restored the image must equal the original, so the rejected calls changed
    // no byte.
    image[0] = '2';
    EXPECT_EQ(swapped, image);
}
