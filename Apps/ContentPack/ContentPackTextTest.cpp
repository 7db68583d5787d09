// The content pack tool's short text: what it reads into the builder's
// source, the line and reason of each bad input, the mangled names, and the
// packs it makes read back through the pack-file reader as the chunk
// records of the content packs, plain, enciphered and mangled; the tool and
// the demonstration set's packs that the build wrote.

#include "Apps/ContentPack/ContentPackText.h"

#include "Apps/ToolFiles.h"
#include "Game/Char/ConstChar.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/Content.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Content/ContentMapMetadata.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Content/ContentParser.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentValue.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Xml/Xml.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace Content {
namespace {

// The content type of ConfigurationDef.
constexpr uint32_t CONTENT_PACK_TEST_CONFIGURATION = 59;

// Byte i of this key has the value i, which makes single bytes easy to check: the last one, index
// 31, is 0x1F.
const char CONTENT_PACK_TEST_KEY[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// A small text: a tree of four namespaces, three documents, a file
// reference and two maps.
std::string ContentPackTestText(const std::string& options) {
    // With a one-line options argument the text has 24 lines, and a test below relies on that
    // count. Its details are deliberate: "common" in lower case tries the case-blind domain,
    // Kx2.Common has no document, the documents come in another order than the namespaces, both
    // Name forms occur, and map 15 stands before map 2.
    return "# a comment\n" + options +
           "\n"
           "namespace System Kx2.System\n"
           "namespace common Kx2.Common\n"
           "namespace Common Kx2.Common.Configuration under Kx2.Common\n"
           "namespace Map Kx2.World.Mainland.Lowlands.Map15\n"
           "document Kx2.Common.Configuration\n"
           "<Content Name=\"Kx2.Common.Configuration\">\n"
           "  <ConfigurationDef Name=\"Endurance Cost For Dodge\" Type=\"Integer\" Value=\"50\"/>\n"
           "  <ConfigurationDef Type=\"String\" Value=\"Kx2.Common.Configuration.Endurance Cost For Dodge\">\n"
           "    <Name>Dodge Name</Name>\n"
           "  </ConfigurationDef>\n"
           "  <Other Name=\"Not A Definition\"/>\n"
           "</Content>\n"
           "end\n"
           "document Kx2.System\n"
           "<Content Name=\"Kx2.System\"/>\n"
           "end\n"
           "document Kx2.World.Mainland.Lowlands.Map15\n"
           "<Content><Name>Kx2.World.Mainland.Lowlands.Map15</Name></Content>\n"
           "end\n"
           "file 12345\n"
           "map 15 5\n"
           "map 2 4\n";
}

// Makes the expected token by calling ContentNameToken directly, so the tests do not take their
// expectation from the reader they check.
std::u16string ContentPackTestToken(const char16_t* text) {
    char16_t token[MANGLE_TOKEN_CHARS + 1] = {};
    ContentNameToken(text, token, MANGLE_TOKEN_CHARS + 1);
    return token;
}

struct ContentPackTestXmlFree {
    // Trees from the XML loader are given back through XmlFree, not through delete.
    void operator()(IXmlNode* root) const { XmlFree(root); }
};
using ContentPackTestXmlPtr = std::unique_ptr<IXmlNode, ContentPackTestXmlFree>;

ContentPackTestXmlPtr ContentPackTestXml(const std::string& bytes) {
    return ContentPackTestXmlPtr(XmlLoadMemory(uint32_t(bytes.size()), bytes.data()));
}

// Reads the Name from the attribute or else from a child element, the same two forms and the same
// precedence as the mangling. An element with neither gives an empty string.
std::u16string ContentPackTestName(const IXmlNode* node) {
    if (const char16_t* value = node->GetAttributeValue(u"Name", nullptr))
        return value;
    int32_t index = -1;
    const IXmlNode* child = node->FindChild(u"Name", &index);
    return child && child->GetText() ? child->GetText() : u"";
}

// What the packs hold, read back through the pack-file reader.
struct ContentPackTestRead {
    uint32_t flags = 0;
    std::string manifest;
    std::vector<ContentPackNamespaceSource> namespaces;  // in pack order
    std::vector<std::u16string> fileRefs;
    std::vector<std::pair<uint16_t, uint8_t>> maps;
};

struct ContentPackTestPackRelease {
    // Only releases the file. Whoever locked a chunk unlocks it before the pointer goes out of
    // scope.
    void operator()(IPackFile* file) const { file->Release(); }
};
using ContentPackTestPackPtr = std::unique_ptr<IPackFile, ContentPackTestPackRelease>;

// A wide text of the image, unaligned: copied unit by unit.
std::u16string ContentPackTestWide(const char16_t* text) {
    std::u16string wide;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    for (char16_t unit = 0;; bytes += 2) {
        // Reading a char16_t through a pointer to an odd address is undefined behaviour, while
        // memcpy has no alignment rule. The loop ends at the first zero unit, so the text must be
        // terminated inside the image.
        memcpy(&unit, bytes, 2);
        if (!unit)
            return wide;
        wide += unit;
    }
}

std::string ContentPackTestBytes(const NPackFile::TPackArray<uint8_t>& data, const std::vector<uint8_t>& key,
                                 bool enciphered) {
    std::string bytes(reinterpret_cast<const char*>(data.Data()), data.Count());
    // Every data block is deciphered by a call of its own from the start of the key, so blocks can
    // be read in any order. An empty block is returned without a call.
    if (enciphered && !bytes.empty()) {
        std::string plain(bytes.size(), '\0');
        ContentDecipher(key.data(), unsigned(key.size()), reinterpret_cast<const uint8_t*>(bytes.data()),
                        unsigned(bytes.size()), reinterpret_cast<uint8_t*>(plain.data()));
        return plain;
    }
    return bytes;
}

// [marker][S][c1..cn]: every ci equal to S stands for 0; the 2n bytes
// decipher to the name.
std::u16string ContentPackTestName(const std::u16string& stored, const std::vector<uint8_t>& key) {
    // Without the marker the text is taken as a plain name and returned unchanged.
    if (stored.empty() || stored[0] != CONTENT_ENCIPHERED_NAME_MARKER)
        return stored;
    // Marker, substitute and two cipher units are the least the builder writes. This is an EXPECT
    // because a function with a result cannot use the fatal form.
    EXPECT_GE(stored.size(), 4u);
    std::vector<uint8_t> cipher;
    for (size_t i = 2; i < stored.size(); ++i) {
        // With S = 0041, the stored units [1FEE][0041][9C02][0041] give the cipher units 9C02 and
        // 0000, so the bytes 02 9C 00 00 go to the decipherer.
        const char16_t unit = stored[i] == stored[1] ? 0 : stored[i];
        cipher.push_back(uint8_t(unit));
        cipher.push_back(uint8_t(unit >> 8));
    }
    std::vector<uint8_t> plain(cipher.size());
    ContentDecipher(key.data(), unsigned(key.size()), cipher.data(), unsigned(cipher.size()), plain.data());
    std::u16string name;
    for (size_t i = 0; i + 1 < plain.size(); i += 2)
        name += char16_t(plain[i] | plain[i + 1] << 8);
    return name;
}

::testing::AssertionResult ContentPackTestReadBack(const ContentPackFiles& files, const std::vector<uint8_t>& key,
                                                   ContentPackTestRead* read) {
    // Copies everything out of the images into *read. Pack 0 has to come first: its flags decide
    // how the namespaces of all eight packs are deciphered. The flags of the later packs are not
    // looked at.
    for (uint32_t i = 0; i < CONTENT_PACK_COUNT; ++i) {
        ContentPackTestPackPtr file(PackFileCreateDefault(0, uint32_t(files.packs[i].size()), files.packs[i].data()));
        const auto* root = static_cast<const PackContent*>(
            PackFileLockChunkChecked(file.get(), CONTENT_PACK_FOURCC, CONTENT_PACK_VERSION, g_packContentDef));
        // The failure returns with the pack's number, which tells the caller more than a failed
        // expectation in here would. Nothing was locked, so nothing has to be unlocked.
        if (!root)
            return ::testing::AssertionFailure() << "pack " << i << " has no readable chunk Main";
        if (i == 0) {
            read->flags = root->flags;
            read->manifest = ContentPackTestBytes(root->manifest.data, key, root->flags & CONTENT_PACK_FLAG_ENCIPHERED);
            // File references are read as they stand even when the flag is set: the builder
            // enciphers names, manifest and documents, but not this table.
            for (uint32_t r = 0; r < root->fileRefs.Count(); ++r)
                read->fileRefs.push_back(ContentPackTestWide(root->fileRefs.Data()[r].Get()));
        }
        const bool enciphered = read->flags & CONTENT_PACK_FLAG_ENCIPHERED;
        for (uint32_t n = 0; n < root->namespaces.Count(); ++n) {
            const PackContentNamespace& record = root->namespaces.Data()[n];
            const std::u16string stored = ContentPackTestWide(record.name.Get());
            // The domain is stored plain in either case. Name and document are deciphered
            // separately, each with the whole key.
            read->namespaces.push_back({enciphered ? ContentPackTestName(stored, key) : stored, record.domain,
                                        ContentPackTestBytes(record.data, key, enciphered)});
        }
        // Texts and bytes have been copied into *read by now, so nothing points into the chunk
        // after the unlock.
        file->UnlockChunk(CONTENT_PACK_FOURCC);
    }
    // The map metadata is a pack of its own with another chunk layout, and no key is applied to
    // it.
    ContentPackTestPackPtr file(PackFileCreateDefault(0, uint32_t(files.mapMetadata.size()), files.mapMetadata.data()));
    const auto* maps = static_cast<const PackMapMetadata*>(
        PackFileLockChunkChecked(file.get(), CONTENT_PACK_FOURCC, CONTENT_PACK_VERSION, g_packMapMetadataDef));
    if (!maps)
        return ::testing::AssertionFailure() << "the map-metadata pack has no readable chunk Main";
    for (uint32_t m = 0; m < maps->maps.Count(); ++m) {
        // Packed fields are copied, never bound to a reference.
        const uint16_t mapId = maps->maps.Data()[m].mapId;
        const uint8_t mapType = maps->maps.Data()[m].mapType;
        read->maps.emplace_back(mapId, mapType);
    }
    file->UnlockChunk(CONTENT_PACK_FOURCC);
    return ::testing::AssertionSuccess();
}

bool ContentPackTestHolds(const std::vector<uint8_t>& bytes, const std::u16string& text) {
    const auto* units = reinterpret_cast<const uint8_t*>(text.data());
    // Searches byte by byte, so the text is found at odd offsets too. The terminator is left out,
    // which means a longer name that begins with the text also counts as a find.
    return std::search(bytes.begin(), bytes.end(), units, units + 2 * text.size()) != bytes.end();
}

}  // namespace

TEST(ContentPackTextTest, ReadsTheTreeDocumentsFilesAndMaps) {
    ContentPackSource source;
    std::string error;
    // "options" without any word is a valid line that switches nothing on.
    ASSERT_TRUE(ContentPackTextRead(ContentPackTestText("options"), &source, &error)) << error;
    EXPECT_FALSE(source.enciphered);
    EXPECT_FALSE(source.namesMangled);
    // One record per document, in the text's order, with the domain of its
    // namespace line (tokens ignore case).
    ASSERT_EQ(source.namespaces.size(), 3u);
    EXPECT_EQ(source.namespaces[0].name, u"Kx2.Common.Configuration");
    EXPECT_EQ(source.namespaces[0].domain, CONTENT_DOMAIN_COMMON);
    EXPECT_EQ(source.namespaces[1].name, u"Kx2.System");
    EXPECT_EQ(source.namespaces[1].domain, CONTENT_DOMAIN_SYSTEM);
    EXPECT_EQ(source.namespaces[2].domain, CONTENT_DOMAIN_MAP);
    EXPECT_NE(source.namespaces[0].document.find("Endurance Cost For Dodge"), std::string::npos);
    EXPECT_EQ(source.fileRefs, std::vector<std::u16string>{u"12345"});
    EXPECT_EQ(source.maps, (std::vector<std::pair<uint16_t, uint8_t>>{{15, 5}, {2, 4}}));

    // The manifest nests the namespaces as their "under" words say; a
    // namespace without a document stands in it too.
    const ContentPackTestXmlPtr manifest = ContentPackTestXml(source.manifest);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(std::u16string(manifest->GetName()), u"Manifest");
    // Four namespaces but three children at the top, because Kx2.Common.Configuration hangs below
    // Kx2.Common. The map's namespace has no "under" and so stands at the top, whatever its dotted
    // name suggests.
    ASSERT_EQ(manifest->GetChildCount(), 3u);
    const IXmlNode* common = manifest->GetChild(1);
    EXPECT_EQ(ContentPackTestName(common), u"Kx2.Common");
    // The text says "common" here. The manifest gets the table's own spelling, since the domain is
    // kept as a number and turned back into a word.
    EXPECT_EQ(std::u16string(common->GetAttributeValue(u"Domain", u"")), u"Common");
    ASSERT_EQ(common->GetChildCount(), 1u);
    EXPECT_EQ(ContentPackTestName(common->GetChild(0)), u"Kx2.Common.Configuration");
    EXPECT_EQ(std::u16string(manifest->GetChild(2)->GetAttributeValue(u"Domain", u"")), u"Map");
}

TEST(ContentPackTextTest, TheOptionsAndTheKey) {
    const std::string key = std::string("key ") + CONTENT_PACK_TEST_KEY + "\n";
    // An empty text is accepted as an empty source. The last case spreads the options over two
    // lines, which must have the same effect as one line with both words.
    const struct {
        std::string text;
        bool enciphered, mangled;
    } cases[] = {
        {"", false, false},
        {"options enciphered\n" + key, true, false},
        {"options mangled\n", false, true},
        {"options mangled\noptions enciphered\n" + key, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ContentPackSource source;
        std::string error;
        ASSERT_TRUE(ContentPackTextRead(c.text, &source, &error)) << error;
        EXPECT_EQ(source.enciphered, c.enciphered);
        EXPECT_EQ(source.namesMangled, c.mangled);
        // Without a key line, and without a key from the caller, the key stays empty.
        EXPECT_EQ(source.key.size(), c.enciphered ? 32u : 0u);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ContentPackTextKey(std::string(CONTENT_PACK_TEST_KEY) + "\n", &bytes));
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[31], 0x1F);
    // In order: 63 digits, 66 digits, 64 characters that begin with "0x", 64 letters that are no
    // hex digits, and nothing at all. The third and fourth have the right length, so only the
    // digit check can refuse them.
    for (const std::string& bad : {std::string(CONTENT_PACK_TEST_KEY).substr(1), std::string(CONTENT_PACK_TEST_KEY) + "00",
                                  "0x" + std::string(CONTENT_PACK_TEST_KEY).substr(2), std::string(64, 'g'),
                                  std::string()})
        EXPECT_FALSE(ContentPackTextKey(bad, &bytes)) << bad;

    // A key given beside the text (the tool's --key-file) serves the
    // enciphered packs; a key line then is one too many.
    ContentPackSource source;
    std::string error;
    ASSERT_TRUE(ContentPackTextKey(CONTENT_PACK_TEST_KEY, &source.key));
    EXPECT_TRUE(ContentPackTextRead("options enciphered\n", &source, &error)) << error;
    // The successful read before this one left the key in the source, so the reader starts with a
    // key and refuses the key line.
    EXPECT_FALSE(ContentPackTextRead(key, &source, &error));
    EXPECT_EQ(error, "line 1: the content key is given twice");
}

TEST(ContentPackTextTest, ABadLineIsNamedWithItsNumberAndNothingIsTaken) {
    const std::string declared = "namespace Common Kx2.A\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"# fine\npack everything\n", "line 2: unknown line \"pack\""},
        {"options enciphered fast\n", "line 1: unknown option \"fast\""},
        {"key 0102\n", "line 1: a key is 64 hex digits"},
        {"namespace Planet Kx2.A\n", "line 1: \"Planet\" is no domain"},
        {"namespace Common\n", "line 1: a full name is missing"},
        {"namespace Common Kx2.\xff\n", "line 1: a name is no whole UTF-8"},
        {"namespace Common Kx2." + std::string(600, 'n') + "\n", "line 1: a full name is longer than 511"},
        {"namespace Common Kx2.A under Kx2.B\n", "line 1: the parent namespace is not declared above"},
        {declared + "namespace System Kx2.A\n", "line 2: the namespace is declared twice"},
        {"document Kx2.A\n", "line 1: the document's namespace is not declared above"},
        {declared + "\ndocument Kx2.A\n<Content Name=\"Kx2.A\">\n", "line 3: the document has no line \"end\""},
        {declared + "document Kx2.A\n<Content Name=\"Kx2.A\">\n<Open>\nend\n", "line 2: the document is no readable XML"},
        {declared + "document Kx2.A\n<Content/>\nend\ndocument Kx2.A\n<Content/>\nend\n",
         "line 5: the namespace has a document already"},
        {"file\n", "line 1: a file reference is a text"},
        {"map 70000 5\n", "line 1: a map line is"},
        {"map 15 256\n", "line 1: a map line is"},
        {"map 15\n", "line 1: a map line is"},
        {"map 15 5\nmap 15 4\n", "line 2: map 15 is given twice"},
        {"options enciphered\n\n", "line 2: enciphered packs need a key line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        ContentPackSource source;
        // Something already in the source, to show that a failed read neither clears nor extends
        // it.
        source.fileRefs.push_back(u"kept");
        std::string error;
        EXPECT_FALSE(ContentPackTextRead(c.text, &source, &error));
        // rfind with position 0 tests for a prefix, so the table can give just the beginning of
        // the longer messages.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(source.fileRefs, std::vector<std::u16string>{u"kept"}) << "the source is left as it was";
    }
}

TEST(ContentPackTextTest, MangledNamesAreTokensAndReferencesStayAsWritten) {
    ContentPackSource source;
    std::string error;
    ASSERT_TRUE(ContentPackTextRead(ContentPackTestText("options mangled"), &source, &error)) << error;
    EXPECT_TRUE(source.namesMangled);
    const std::u16string configuration = ContentPackTestToken(u"Kx2.Common.Configuration");
    // A token has the same length for any name, here the full MANGLE_TOKEN_CHARS with no zero
    // before the end.
    ASSERT_EQ(configuration.size(), size_t(MANGLE_TOKEN_CHARS));
    ASSERT_EQ(source.namespaces.size(), 3u);
    EXPECT_EQ(source.namespaces[0].name, configuration);
    EXPECT_EQ(source.namespaces[2].name, ContentPackTestToken(u"Kx2.World.Mainland.Lowlands.Map15"));

    // The document's root and every definition: the attribute form and the
    // child element form; an element that is no definition keeps its name,
    // and the reference in a value is as written.
    const ContentPackTestXmlPtr document = ContentPackTestXml(source.namespaces[0].document);
    ASSERT_TRUE(document);
    EXPECT_EQ(ContentPackTestName(document.get()), configuration);
    // All three children survive the rewriting. Mangling changes names and drops no element.
    ASSERT_EQ(document->GetChildCount(), 3u);
    EXPECT_EQ(ContentPackTestName(document->GetChild(0)), ContentPackTestToken(u"Endurance Cost For Dodge"));
    EXPECT_EQ(ContentPackTestName(document->GetChild(1)), ContentPackTestToken(u"Dodge Name"));
    EXPECT_EQ(std::u16string(document->GetChild(1)->GetAttributeValue(u"Value", u"")),
              u"Kx2.Common.Configuration.Endurance Cost For Dodge");
    EXPECT_EQ(ContentPackTestName(document->GetChild(2)), u"Not A Definition");
    const ContentPackTestXmlPtr map = ContentPackTestXml(source.namespaces[2].document);
    ASSERT_TRUE(map);
    EXPECT_EQ(ContentPackTestName(map.get()), ContentPackTestToken(u"Kx2.World.Mainland.Lowlands.Map15"));

    // A lookup mangles the full name it is given: namespace token, a dot,
    // short-name token — the names the document now holds.
    char16_t mangled[MANGLE_FULL_NAME_BUFFER_SIZE] = {};
    // Builds the full mangled name the way a lookup does. The namespace and the short name are
    // mangled separately, so the result must be the two tokens found above with a dot between
    // them.
    ContentMangleName(u"Kx2.Common.Configuration.Endurance Cost For Dodge", mangled, MANGLE_FULL_NAME_BUFFER_SIZE);
    EXPECT_EQ(std::u16string(mangled), configuration + u"." + ContentPackTestToken(u"Endurance Cost For Dodge"));

    // The manifest names the tokens in its tree.
    const ContentPackTestXmlPtr manifest = ContentPackTestXml(source.manifest);
    ASSERT_TRUE(manifest);
    // Child 1 of the root is Kx2.Common, and its only child is the configuration namespace, so the
    // tree keeps its shape under mangled names.
    EXPECT_EQ(ContentPackTestName(manifest->GetChild(1)->GetChild(0)), configuration);
}

// The documents the text writes parse into definitions that a lookup
// finds by the full name as written: plain, or mangled as the context
// mangles it.
TEST(ContentPackTextTest, TheDocumentsParseIntoDefinitionsFoundByTheirFullNames) {
    const std::u16string fullName = u"Kx2.Common.Configuration.Endurance Cost For Dodge";
    for (const bool mangled : {false, true}) {
        SCOPED_TRACE(mangled ? "mangled" : "plain");
        ContentPackSource source;
        std::string error;
        ASSERT_TRUE(ContentPackTextRead(ContentPackTestText(mangled ? "options mangled" : "options"), &source, &error))
            << error;
        std::vector<ContentPackNamespaceSource> sorted = source.namespaces;
        // The reader keeps the order of the documents, while the builder sorts by name. Sorting
        // here hands the parser the order it would get from real packs. In the mangled round the
        // tokens are compared, so the order can differ from that of the plain names.
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        std::vector<ContentNamespaceRecord> records;
        std::vector<const char16_t*> names;
        for (const ContentPackNamespaceSource& record : sorted) {
            // The records and names hold bare pointers into sorted. That vector must not change
            // from here on and must outlive the parse and the pool.
            records.push_back({record.name.c_str(), uint32_t(record.document.size()),
                               reinterpret_cast<const uint8_t*>(record.document.data())});
            names.push_back(record.name.c_str());
        }
        // Value-initialised, so the members that are not set below are zero.
        ContentParseInput input{};
        input.namespaces = names.data();
        input.namespaceCount = unsigned(names.size());
        input.records = records.data();
        input.recordCount = unsigned(records.size());
        // The caller owns the pool that the parse returns, and the unique_ptr frees it at the end
        // of each round.
        const std::unique_ptr<CPool> pool(ContentParseRun(input));
        char16_t stored[MANGLE_FULL_NAME_BUFFER_SIZE] = {};
        ContentMangleName(fullName.c_str(), stored, MANGLE_FULL_NAME_BUFFER_SIZE);
        char16_t buffer[128];
        CStrPtr nameSpace, shortName;
        // The name is split the way a lookup needs it, into namespace and short name. The short
        // name "Endurance Cost For Dodge" contains spaces but no dot, so the last dot of the full
        // name is the border.
        ASSERT_TRUE(ContentSplitName(mangled ? stored : fullName.c_str(), buffer, 128, &nameSpace, &shortName));
        EXPECT_NE(pool->FindTyped(CONTENT_PACK_TEST_CONFIGURATION, nameSpace, shortName), nullptr);
        // Two ConfigurationDef elements stand in the text. The element Other adds nothing to this
        // type.
        EXPECT_EQ(pool->GetCount(CONTENT_PACK_TEST_CONFIGURATION), 2u);
    }
}

TEST(ContentPackTextTest, PacksReadBackAsTheirChunkRecordsPlainEncipheredAndMangled) {
    // No newline at the end, because the test text puts one after its options.
    const std::string key = std::string("key ") + CONTENT_PACK_TEST_KEY;
    const struct {
        const char* name;
        std::string options;
        uint32_t flags;
    } cases[] = {
        {"plain", "options", 0},
        {"enciphered", "options enciphered\n" + key, CONTENT_PACK_FLAG_ENCIPHERED},
        {"mangled", "options mangled", CONTENT_PACK_FLAG_NAMES_MANGLED},
        {"enciphered and mangled", "options enciphered mangled\n" + key,
         CONTENT_PACK_FLAG_ENCIPHERED | CONTENT_PACK_FLAG_NAMES_MANGLED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPackSource source;
        ContentPackFiles files;
        std::string error;
        ASSERT_TRUE(ContentPackTextRead(ContentPackTestText(c.options), &source, &error)) << error;
        ASSERT_TRUE(ContentPackBuild(source, &files, &error)) << error;
        ContentPackTestRead read;
        // For the unenciphered cases source.key is empty. That does no harm, since the read-back
        // uses the key only when pack 0 carries the flag.
        ASSERT_TRUE(ContentPackTestReadBack(files, source.key, &read));
        EXPECT_EQ(read.flags, c.flags);
        EXPECT_EQ(read.manifest, source.manifest);
        EXPECT_EQ(read.fileRefs, source.fileRefs);
        // The text gives map 15 first. The builder sorts the list, so the expected order is not
        // that of source.maps.
        EXPECT_EQ(read.maps, (std::vector<std::pair<uint16_t, uint8_t>>{{2, 4}, {15, 5}})) << "sorted by map id";
        // Across the packs the records are one list sorted by name.
        std::vector<ContentPackNamespaceSource> expected = source.namespaces;
        // The sort uses the names before enciphering. The packs keep that order, so a reader
        // cannot expect the stored units to be ascending in enciphered packs.
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        ASSERT_EQ(read.namespaces.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(read.namespaces[i].name, expected[i].name) << i;
            EXPECT_EQ(read.namespaces[i].domain, expected[i].domain) << i;
            // Byte for byte, so any mark or rewritten layout has to survive the packs as well.
            EXPECT_EQ(read.namespaces[i].document, expected[i].document) << i;
        }
        // Enciphered packs hold neither a plain name nor a document's text.
        if (c.flags & CONTENT_PACK_FLAG_ENCIPHERED) {
            // Every pack is searched for every name, not just the pack that holds the record. When
            // the names are mangled too, the text searched for is the token.
            for (const std::vector<uint8_t>& pack : files.packs) {
                for (const ContentPackNamespaceSource& record : expected)
                    EXPECT_FALSE(ContentPackTestHolds(pack, record.name));
                EXPECT_EQ(std::search(pack.begin(), pack.end(), std::begin("<Content"), std::end("<Content") - 1),
                          pack.end());
            }
        }
    }
}

TEST(ContentPackTextTest, TheToolWritesTheNinePacksAndNamesABadLine) {
    CTestFolder folder("ContentPackTool");
    ASSERT_TRUE(folder.Valid());
    // The stream is a temporary, so the file is closed and complete at the end of the statement,
    // before the tool is started.
    std::ofstream(folder.Path("good.txt")) << ContentPackTestText("options enciphered");
    std::ofstream(folder.Path("key.txt")) << CONTENT_PACK_TEST_KEY << "\n";
    // The build defines the macro as the tool's path, so this test runs the program itself and not
    // only the functions behind it.
    const std::string tool = KX_CONTENT_PACK;
    const std::string good = tool + " --key-file " + folder.Path("key.txt") + " " + folder.Path("good.txt") + " " +
                             folder.Path("") + " >/dev/null";
    // The shell runs the command, and its standard output is thrown away. Zero means that the tool
    // both ran and reported success.
    ASSERT_EQ(std::system(good.c_str()), 0);
    std::string bytes, error;
    EXPECT_TRUE(ToolReadText(folder.Path("198302.pack").c_str(), &bytes, &error)) << error;
    // Ids 198304 to 198311, eight packs, which together with 198302 make the nine files. Only
    // their presence is tested here; other tests read the contents.
    for (uint32_t id = CONTENT_PACK_FILE_ID_FIRST; id < CONTENT_PACK_FILE_ID_FIRST + CONTENT_PACK_COUNT; ++id)
        EXPECT_TRUE(ToolReadText(folder.Path(std::to_string(id) + ".pack").c_str(), &bytes, &error)) << error;

    // Without the key file the enciphered text fails on its last line.
    const std::string bad = tool + " " + folder.Path("good.txt") + " " + folder.Path("") + " 2>" +
                            folder.Path("errors.txt");
    // std::system returns a wait status and not the exit code itself, so WEXITSTATUS has to
    // extract the 2.
    EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
    ASSERT_TRUE(ToolReadText(folder.Path("errors.txt").c_str(), &bytes, &error));
    EXPECT_NE(bytes.find("good.txt: line 24: enciphered packs need a key line"), std::string::npos) << bytes;
}

// The demo key as the build and the demo servers read it.
std::vector<uint8_t> ContentPackTestDemoKey() {
    std::string text, error;
    std::vector<uint8_t> key;
    // Non-fatal, as the function returns a value. After a failure the key comes back empty, which
    // is why callers first assert its size of 32.
    EXPECT_TRUE(ToolReadText((std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt").c_str(), &text,
                             &error))
        << error;
    EXPECT_TRUE(ContentPackTextKey(text, &key));
    return key;
}

TEST(ContentPackTextTest, TheDemonstrationPacksHoldTheCommonContentAndTheMapsUnderTheDemoKey) {
    std::string text, error;
    const std::vector<uint8_t> key = ContentPackTestDemoKey();
    ASSERT_EQ(key.size(), 32u);
    ContentPackFiles files;
    const std::string folder = KX_CONTENT_PACK_DEMO_DIR;
    ASSERT_TRUE(ToolReadText((folder + "/198302.pack").c_str(), &text, &error)) << error;
    // The tool's reader returns a std::string, which serves as a plain byte container here. The
    // iterator copy keeps zero bytes.
    files.mapMetadata.assign(text.begin(), text.end());
    for (uint32_t i = 0; i < CONTENT_PACK_COUNT; ++i) {
        // The index in files.packs and the file id run together: packs[0] is 198304 and packs[7]
        // is 198311.
        ASSERT_TRUE(ToolReadText((folder + "/" + std::to_string(CONTENT_PACK_FILE_ID_FIRST + i) + ".pack").c_str(),
                                 &text, &error))
            << error;
        files.packs[i].assign(text.begin(), text.end());
    }
    ContentPackTestRead read;
    ASSERT_TRUE(ContentPackTestReadBack(files, key, &read));
    // Enciphered and nothing else: the demonstration names are not mangled, so the list below can
    // hold them as plain text.
    EXPECT_EQ(read.flags, uint32_t(CONTENT_PACK_FLAG_ENCIPHERED));
    // Map 15 is public, the hollow (16) an instance.
    EXPECT_EQ(read.maps, (std::vector<std::pair<uint16_t, uint8_t>>{{15, 5}, {16, 4}}));
    ASSERT_TRUE(ContentPackTestXml(read.manifest)) << "the manifest deciphers under the demo key";
    std::vector<std::pair<std::u16string, uint32_t>> names;
    for (size_t i = 0; i < read.namespaces.size(); ++i) {
        names.emplace_back(read.namespaces[i].name, read.namespaces[i].domain);
        // A wrong key would give bytes that do not parse, so loading each document as XML also
        // tests the deciphering.
        EXPECT_TRUE(ContentPackTestXml(read.namespaces[i].document)) << "record " << i;
    }
    // Sorted by 16-bit units across all packs. A parent is a prefix of its children and comes
    // before them. The dot (0x2E) sorts before letters, so Achievement.Daily and
    // Achievement.Monthly come before AchievementCategory. A new namespace has to be put in at its
    // sorted place.
    const std::vector<std::pair<std::u16string, uint32_t>> expected = {
        {u"Kx2.Common", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Achievement", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Achievement.Daily", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Achievement.Monthly", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.AchievementCategory", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.CharCreateConfig", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.CharLoadout", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Chatter", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Cinematic", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Color", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Configuration", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Configuration.Alerts", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Configuration.Profession", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Configuration.Trait", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Creature", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Effect", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.EmblemImageList", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Event", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Guild", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Hint", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Item", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.MadLib", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Map", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Marker", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Profession", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Race", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Shard", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Skill", CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Trait", CONTENT_DOMAIN_COMMON},
        {u"Kx2.System", CONTENT_DOMAIN_SYSTEM},
        {u"Kx2.World", CONTENT_DOMAIN_WORLD},
        {u"Kx2.World.Mainland", CONTENT_DOMAIN_CONTINENT},
        {u"Kx2.World.Mainland.Lowlands", CONTENT_DOMAIN_REGION},
        {u"Kx2.World.Mainland.Lowlands.Map15", CONTENT_DOMAIN_MAP},
        {u"Kx2.World.Mainland.Map16", CONTENT_DOMAIN_MAP},
    };
    EXPECT_EQ(names, expected);
    // Index 10 is Kx2.Common.Configuration in the list above, counted from 0. A new name that
    // sorts before it moves this index.
    EXPECT_NE(read.namespaces[10].document.find("Endurance Cost For Dodge"), std::string::npos);
}

namespace {

// Every character the demo can create meets one biography question on
// each of the five pages, with answers of its own; answer ids are distinct
// (a creation request carries them as bytes).
void ContentPackTestBiography(const CContext& context) {
    constexpr uint32_t madLibType = 82;
    // There must be exactly one such definition, since only the first one that GetNext returns is
    // examined.
    ASSERT_EQ(context.GetCount(madLibType), 1u);
    uint32_t cursor = 0;
    const auto* madLib = static_cast<const IMadLibDef*>(context.GetNext(madLibType, &cursor));
    ASSERT_NE(madLib, nullptr);
    // Ids from all questions go into one list, so an id used by two different questions counts as
    // a repeat as well.
    std::vector<int32_t> answerIds;
    for (uint32_t q = 0; q < madLib->GetQuestionCount(); ++q) {
        for (uint32_t a = 0; a < madLib->GetQuestion(q)->GetAnswerCount(); ++a)
            answerIds.push_back(madLib->GetQuestion(q)->GetAnswer(a)->GetId());
    }
    std::sort(answerIds.begin(), answerIds.end());
    EXPECT_EQ(std::adjacent_find(answerIds.begin(), answerIds.end()), answerIds.end());
    // After the sort the last id is the greatest, and 255 is the greatest value a byte holds.
    EXPECT_LE(answerIds.back(), 255);
    // Tries every race with professions 1 to 8 on pages 0 to 4. The page and the flags are both
    // tested, so a question for another page or another character does not count.
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        for (uint32_t profession = 1; profession <= 8; ++profession) {
            for (int32_t page = 0; page < 5; ++page) {
                uint32_t questions = 0, answers = 0;
                for (uint32_t q = 0; q < madLib->GetQuestionCount(); ++q) {
                    const IMadLibQuestion* question = madLib->GetQuestion(q);
                    if (question->GetQuestionIndex() != page ||
                        CharShowFlagsExcludes(question->GetFlags(), race, profession))
                        continue;
                    ++questions;
                    // The negated result is a bool and adds 0 or 1. An answer can be excluded by
                    // its own flags even when its question is shown.
                    for (uint32_t a = 0; a < question->GetAnswerCount(); ++a)
                        answers += !CharShowFlagsExcludes(question->GetAnswer(a)->GetFlags(), race, profession);
                }
                // Exactly one question: none would leave the page empty, and two would compete for
                // it. The message names the combination, since the loops run through many.
                EXPECT_EQ(questions, 1u) << "race " << race << " profession " << profession << " page " << page;
                EXPECT_GE(answers, 2u) << "race " << race << " profession " << profession << " page " << page;
            }
        }
    }
}

}  // namespace

// The loader reads the demonstration packs under the demo key: the
// configuration values in the common pool, the world branch of map 15 in
// the map pool, and the map's type.
TEST(ContentPackTextTest, TheDemonstrationPacksLoadUnderTheDemoKey) {
    const std::vector<uint8_t> key = ContentPackTestDemoKey();
    ASSERT_EQ(key.size(), 32u);
    const std::string folder = KX_CONTENT_PACK_DEMO_DIR;
    // Widens char by char, which is right for a folder path in plain ASCII.
    const std::u16string wideFolder(folder.begin(), folder.end());
    // Declared before the first load, so it is still alive when the content is released at the end
    // of the test.
    CContentTestThreadContext thread;
    // Clears what an earlier test in the same process may have left, so the results below can come
    // only from the demonstration packs. The folder must be set before the load that reads from
    // it.
    ContentDataRelease();
    ContentMapMetadataReset();
    ContentPackSetFolder(wideFolder.c_str());
    ASSERT_TRUE(ContentLoadContent(uint32_t(key.size()), key.data()));
    const CContext* context = CnContextGet();
    const IContentDef* dodge =
        context->FindTyped(CONTENT_PACK_TEST_CONFIGURATION,
                           CStrPtr::Make(u"Kx2.Common.Configuration.Endurance Cost For Dodge"));
    ASSERT_NE(dodge, nullptr);
    EXPECT_TRUE(context->IsCommon(dodge));
    // The values a tracking missile asks at every step are the content's,
    // never a default reported as missing.
    struct ConfigCase {
        uint32_t config;
        float value;
    };
    const ConfigCase configs[] = {{144, 0.8f}, {145, 0.825f}};
    for (const ConfigCase& c : configs) {
        // A new catcher for each value, made before the value is read, so an error in it belongs
        // to this value alone.
        CLogCatcher log;
        // 0.8 and 0.825 have no exact binary form, so the comparison allows the usual few units in
        // the last place.
        EXPECT_FLOAT_EQ(ContentValueGetNumber(*CfgTableGetValue(c.config, CONTENT_TYPE_NUMBER)), c.value)
            << c.config;
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty()) << c.config;
    }
    // The pool does not follow the packs' name order: Kx2.System comes first, although it sorts
    // after every Kx2.Common name. The Kx2.World namespaces are absent, because no map has been
    // loaded yet.
    EXPECT_EQ(ContentTestNamespaces(context->GetCommonPool()),
              (std::vector<std::u16string>{u"Kx2.System", u"Kx2.Common", u"Kx2.Common.Configuration",
                                           u"Kx2.Common.Configuration.Profession", u"Kx2.Common.Configuration.Trait",
                                           u"Kx2.Common.Configuration.Alerts", u"Kx2.Common.Shard", u"Kx2.Common.Skill", u"Kx2.Common.Trait",
                                           u"Kx2.Common.Profession", u"Kx2.Common.Map",
                                           u"Kx2.Common.Color", u"Kx2.Common.Race",
                                           u"Kx2.Common.CharCreateConfig", u"Kx2.Common.Item",
                                           u"Kx2.Common.CharLoadout", u"Kx2.Common.MadLib", u"Kx2.Common.Effect",
                                           u"Kx2.Common.Creature", u"Kx2.Common.Event", u"Kx2.Common.Marker",
                                           u"Kx2.Common.Achievement", u"Kx2.Common.Achievement.Daily",
                                           u"Kx2.Common.Achievement.Monthly", u"Kx2.Common.Guild",
                                           u"Kx2.Common.EmblemImageList", u"Kx2.Common.Cinematic",
                                           u"Kx2.Common.Chatter", u"Kx2.Common.Hint",
                                           u"Kx2.Common.AchievementCategory"}));
    // Each profession with its own skill last of the skills it offers (the
    // warrior's eight bar skills before it) and its trait line of three
    // minor and six major traits, whose buff is a buff skill.
    for (const char16_t* name : {u"Vizudovo", u"Warrior", u"Engineer", u"Ranger", u"Thief", u"Virozuzorida",
                                 u"Vemmaro", u"Necromancer"}) {
        const auto* profession = static_cast<const IProfessionDef*>(
            context->FindTyped(90, CStrPtr::Make((std::u16string(u"Kx2.Common.Profession.") + name).c_str())));
        ASSERT_NE(profession, nullptr);
        // The warrior offers nine skills, its eight bar skills and its own; the others offer their
        // own skill only. The count is asserted first, because the next line takes the index count
        // - 1.
        ASSERT_EQ(profession->GetSkillCount(), std::u16string(name) == u"Warrior" ? 9u : 1u);
        const IUnlockableSkill* own = profession->GetSkill(profession->GetSkillCount() - 1);
        ASSERT_NE(own->GetName(), nullptr);
        EXPECT_NE(own->GetName()->GetAbility(), nullptr);
        // These are fatal assertions, because the lines after them reach into the trait line and
        // its buff skill and would otherwise follow a missing object.
        ASSERT_EQ(profession->GetTraitLineCount(), 1u);
        ASSERT_EQ(profession->GetTraitLine(0)->GetMinorTraitCount(), 3u);
        ASSERT_EQ(profession->GetTraitLine(0)->GetMajorTraitCount(), 6u);
        EXPECT_NE(profession->GetTraitLine(0)->GetMinorTrait(0), nullptr);
        ASSERT_NE(profession->GetTraitLine(0)->GetBuffSkill(), nullptr);
        EXPECT_NE(profession->GetTraitLine(0)->GetBuffSkill()->GetBuff(), nullptr);
    }
    // Eight names are looked up above and eight definitions exist, so there is no further
    // profession that the loop missed.
    EXPECT_EQ(context->GetCount(90), 8u);
    // A fatal assertion in the helper ends only the helper, and this test goes on after it.
    ContentPackTestBiography(*context);
    // Map 15's definition is common content and names the map's namespace.
    const IMapDef* map = context->GetMap(15);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(context->IsCommon(map));
    EXPECT_EQ(map->GetMapType(), uint32_t(MAP_TYPE_PUBLIC));
    // Each link is asserted before the next one is followed: region, then continent, then world.
    ASSERT_NE(map->GetRegion(), nullptr);
    ASSERT_NE(map->GetRegion()->GetContinent(), nullptr);
    EXPECT_NE(map->GetRegion()->GetContinent()->GetWorld(), nullptr);
    ASSERT_TRUE(ContentServicesGet()->LoadMapContent(15));
    // Only the branch that leads to map 15 is in the pool, each parent before its child.
    // Kx2.World.Mainland.Map16 stands in the packs too but belongs to another map.
    EXPECT_EQ(ContentTestNamespaces(context->GetMapPool()),
              (std::vector<std::u16string>{u"Kx2.World", u"Kx2.World.Mainland", u"Kx2.World.Mainland.Lowlands",
                                           u"Kx2.World.Mainland.Lowlands.Map15"}));
    // This definition sits in the map's own namespace, so finding it shows that the lookup reaches
    // the map pool as well as the common one.
    EXPECT_NE(context->FindTyped(CONTENT_PACK_TEST_CONFIGURATION,
                                 CStrPtr::Make(u"Kx2.World.Mainland.Lowlands.Map15.Map Demo Value")),
              nullptr);
    // The type comes from pack 198302, where map 15 is listed with 5, and not from the map's
    // definition.
    EXPECT_EQ(ContentMapGetType(15), 5u);
    // The loaded content, the map types and the folder are not owned by any object in this test,
    // so they are reset by hand for the tests that follow.
    ContentDataRelease();
    ContentMapMetadataReset();
    ContentPackSetFolder(nullptr);
}

}  // namespace Content
