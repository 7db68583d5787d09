// The builder's packs read back through the pack-file reader: flags, the
// namespace order across the packs, the enciphered names and data, the map
// metadata, and the sources it refuses.

#include "Apps/ContentPack/ContentPackBuilder.h"

#include "Game/Content/ContentPackFormat.h"
#include "Game/Content/ContentParser.h"
#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Content;

namespace {

// Opens one pack image and keeps its chunk locked for the length of a scope. root stays null when
// the image does not open or its chunk fails the check, so each test looks at root before reading
// through it. Build it in place: a copy would unlock and release the same file a second time.
struct CBuilderTestChunk {
    IPackFile* file = nullptr;
    const PackContent* root = nullptr;

    CBuilderTestChunk(const std::vector<uint8_t>& image, const NPackFile::PackTypeDef* def) {
        file = PackFileCreateDefault(PACKFILE_CREATE_READ_ONLY, uint32_t(image.size()), image.data());
        if (file)
            root = static_cast<const PackContent*>(
                file->LockChunkChecked(CONTENT_PACK_FOURCC, CONTENT_PACK_VERSION, def));
    }
    ~CBuilderTestChunk() {
        // The unlock goes through file, so it has to come before the Release, and only a lock that
        // succeeded is undone.
        if (root)
            file->UnlockChunk(CONTENT_PACK_FOURCC);
        if (file)
            file->Release();
    }
};

std::u16string BuilderTestText(const char16_t* stored) {
    std::u16string text;
    // Units are put together from single bytes, low byte first, so the text may start at an odd
    // address. The end is a unit with both bytes zero: 0x0100 is stored as 00 01, and testing the
    // low byte alone would stop there.
    for (const uint8_t* unit = reinterpret_cast<const uint8_t*>(stored); unit[0] | unit[1]; unit += 2)
        text += char16_t(unit[0] | unit[1] << 8);
    return text;
}

ContentPackSource BuilderTestSource() {
    ContentPackSource source;
    source.manifest = "<Manifest/>";
    // Ten names in no order, so that eight packs cannot hold one each. Alpha and alpha differ only
    // in case and must count as two names.
    for (const char16_t* name : {u"Kx2.Zeta", u"Kx2.Alpha", u"Kx2.alpha", u"Kx2.Beta", u"Kx2.Mid",
                                 u"Kx2.Common", u"Kx2.System", u"Kx2.World", u"Kx2.Map", u"Kx2.Bz"})
        source.namespaces.push_back({name, CONTENT_DOMAIN_COMMON, "<Doc Name='x'/>"});
    source.fileRefs = {u"\x0100\x0103", u"textures/a.dds"};
    // Map 15 stands before map 3 so that a builder that kept the source order would be noticed.
    source.maps = {{15, 2}, {3, 7}};
    return source;
}

// The plain names of every pack in pack order.
std::vector<std::u16string> BuilderTestNames(const ContentPackFiles& files) {
    std::vector<std::u16string> names;
    for (const std::vector<uint8_t>& pack : files.packs) {
        CBuilderTestChunk chunk(pack, g_packContentDef);
        EXPECT_NE(chunk.root, nullptr);
        // A pack that cannot be read is skipped after the failed expectation. ASSERT_NE would not
        // compile here, because the function returns a value.
        if (!chunk.root)
            continue;
        const uint32_t count = chunk.root->namespaces.Count();
        for (uint32_t i = 0; i < count; ++i)
            names.push_back(BuilderTestText(chunk.root->namespaces.Data()[i].name.Get()));
    }
    return names;
}

}  // namespace

TEST(ContentPackBuilder, SortsNamespacesAcrossThePacksByUnits) {
    ContentPackFiles files;
    std::string error;
    ASSERT_TRUE(ContentPackBuild(BuilderTestSource(), &files, &error)) << error;
    const std::vector<std::u16string> names = BuilderTestNames(files);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), u"Kx2.Alpha");
    EXPECT_EQ(names.back(), u"Kx2.alpha");  // lower case sorts after every capital
    // The names are joined from all packs, so this covers the order inside each pack as well as
    // the step from one pack to the next.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    CBuilderTestChunk pack0(files.packs[0], g_packContentDef);
    ASSERT_NE(pack0.root, nullptr);
    EXPECT_EQ(pack0.root->flags, 0u);
    // "<Manifest/>" is 11 bytes, so the stored count includes no terminating zero.
    EXPECT_EQ(pack0.root->manifest.data.Count(), 11u);
    ASSERT_EQ(pack0.root->fileRefs.Count(), 2u);
    EXPECT_EQ(BuilderTestText(pack0.root->fileRefs.Data()[1].Get()), u"textures/a.dds");
}

TEST(ContentPackBuilder, EnciphersNamesWithASubstituteNoCipherUnitEquals) {
    ContentPackSource source = BuilderTestSource();
    source.enciphered = true;
    source.namesMangled = true;
    source.key.assign(32, 0x5A);
    ContentPackFiles files;
    std::string error;
    ASSERT_TRUE(ContentPackBuild(source, &files, &error)) << error;
    CBuilderTestChunk pack0(files.packs[0], g_packContentDef);
    ASSERT_NE(pack0.root, nullptr);
    EXPECT_EQ(pack0.root->flags, CONTENT_PACK_FLAG_ENCIPHERED | CONTENT_PACK_FLAG_NAMES_MANGLED);
    // The manifest deciphers from a fresh state.
    const uint32_t bytes = pack0.root->manifest.data.Count();
    std::vector<uint8_t> manifest(bytes);
    ContentDecipher(source.key.data(), 32, pack0.root->manifest.data.Data(), bytes, manifest.data());
    EXPECT_EQ(std::string(manifest.begin(), manifest.end()), source.manifest);
    // Every stored name is [marker][S][c1..cn] and deciphers to a source name.
    for (const std::vector<uint8_t>& pack : files.packs) {
        CBuilderTestChunk chunk(pack, g_packContentDef);
        ASSERT_NE(chunk.root, nullptr);
        for (uint32_t i = 0; i < chunk.root->namespaces.Count(); ++i) {
            const std::u16string stored = BuilderTestText(chunk.root->namespaces.Data()[i].name.Get());
            // Marker, substitute and at least two cipher units, since the builder refuses an
            // enciphered name of one unit.
            ASSERT_GE(stored.size(), 4u);
            EXPECT_EQ(stored[0], CONTENT_ENCIPHERED_NAME_MARKER);
            std::vector<uint8_t> cipher;
            for (size_t u = 2; u < stored.size(); ++u) {
                // A zero cipher unit would end the stored text early, so S stands in its place.
                // Stored [1FEE][S][1234][S] gives the units 1234 and 0000, which are the bytes 34
                // 12 00 00.
                const char16_t unit = stored[u] == stored[1] ? 0 : stored[u];
                cipher.push_back(uint8_t(unit));
                cipher.push_back(uint8_t(unit >> 8));
            }
            // Deciphers in place: the same buffer is source and target.
            ContentDecipher(source.key.data(), 32, cipher.data(), unsigned(cipher.size()), cipher.data());
            std::u16string plain;
            for (size_t b = 0; b < cipher.size(); b += 2)
                plain += char16_t(cipher[b] | cipher[b + 1] << 8);
            // Enciphering the plain name again must give the same units, S included, so the choice
            // of S may depend on nothing but the name and the key.
            EXPECT_EQ(ContentPackEncipherName(plain, source.key), stored);
            EXPECT_EQ(plain.substr(0, 4), u"Kx2.");
        }
    }
}

TEST(ContentPackBuilder, WritesTheMapTypesSortedById) {
    ContentPackFiles files;
    std::string error;
    ASSERT_TRUE(ContentPackBuild(BuilderTestSource(), &files, &error)) << error;
    IPackFile* file = PackFileCreateDefault(PACKFILE_CREATE_READ_ONLY, uint32_t(files.mapMetadata.size()),
                                            files.mapMetadata.data());
    ASSERT_NE(file, nullptr);
    const auto* root = static_cast<const PackMapMetadata*>(
        file->LockChunkChecked(CONTENT_PACK_FOURCC, CONTENT_PACK_VERSION, g_packMapMetadataDef));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->maps.Count(), 2u);
    // Packed fields are copied, never bound to a reference.
    const PackMapMetadataMap first = root->maps.Data()[0];
    const PackMapMetadataMap second = root->maps.Data()[1];
    // The casts make plain int temporaries, so the assertion macros, which take references, never
    // bind to a packed field.
    EXPECT_EQ(int(first.mapId), 3);
    EXPECT_EQ(int(first.mapType), 7);
    EXPECT_EQ(int(second.mapId), 15);
    file->UnlockChunk(CONTENT_PACK_FOURCC);
    file->Release();
}

TEST(ContentPackBuilder, RefusesSourcesThePacksCannotHold) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*edit)(ContentPackSource*);
    };
    const Case cases[] = {
        {"repeated name", [](ContentPackSource* s) { s->namespaces.push_back(s->namespaces[0]); }},
        {"empty name", [](ContentPackSource* s) { s->namespaces[0].name.clear(); }},
        {"enciphered without key", [](ContentPackSource* s) { s->enciphered = true; }},
        {"enciphered one-unit name",
         [](ContentPackSource* s) {
             s->enciphered = true;
             // The key is set so that the one-unit name is the reason for the refusal and not a
             // missing key. Its length does not matter here.
             s->key = {1, 2, 3};
             s->namespaces[0].name = u"K";
         }},
        {"repeated map id", [](ContentPackSource* s) { s->maps.push_back({15, 1}); }},
    };
    for (const Case& c : cases) {
        // Each case edits a fresh source that the other tests show to be accepted, so the refusal
        // comes from that one edit.
        ContentPackSource source = BuilderTestSource();
        c.edit(&source);
        ContentPackFiles files;
        std::string error;
        EXPECT_FALSE(ContentPackBuild(source, &files, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
