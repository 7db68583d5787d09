// The manifest tree: its documents accepted and refused, the lookup by
// name, the namespace lists of the loads, and the map-metadata table.

#include "Game/Content/ContentManifest.h"

#include "Game/Content/ContentLoadTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace Content;

namespace {

bool ManifestTestRead(CManifest* manifest, const std::string& text) {
    // The size leaves out the terminator, so an empty text reaches Read as zero bytes.
    return manifest->Read(uint32_t(text.size()), text.data());
}

std::vector<std::u16string> ManifestTestNames(const TFArray<const CManifestNode*>& nodes) {
    std::vector<std::u16string> names;
    // Takes named nodes only: the root's null name could not become a string.
    for (const CManifestNode* node : nodes)
        names.push_back(node->name.GetStr());
    return names;
}

// Nests depth namespaces N0, N1 and so on around one Map leaf, so the nesting is depth + 1. A
// depth of 2 gives N0, N1, TheMap.
std::string ManifestTestChain(unsigned depth, const char* domain) {
    std::string text = "<Manifest>";
    for (unsigned i = 0; i < depth; ++i)
        text += std::string("<Namespace Domain='") + domain + "' Name='N" + std::to_string(i) + "'>";
    text += "<Namespace Domain='Map' Name='TheMap'/>";
    for (unsigned i = 0; i < depth; ++i)
        text += "</Namespace>";
    return text + "</Manifest>";
}

}  // namespace

TEST(ContentManifest, ReadsTheTreeWithDomainsIgnoringCase) {
    CManifest manifest;
    ASSERT_TRUE(ManifestTestRead(&manifest, s_contentTestManifest));
    const CManifestNode* root = manifest.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->domain, CONTENT_DOMAIN_NONE);
    // The root stands for the Manifest element, which carries neither name nor domain.
    EXPECT_EQ(root->name.GetStr(), nullptr);
    EXPECT_EQ(root->childCount, 5u);
    const CManifestNode* sub = manifest.Find(u"Kx2.Common.Sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->domain, CONTENT_DOMAIN_COMMON);  // written "common"
    ASSERT_NE(sub->parent, nullptr);
    EXPECT_EQ(std::u16string(sub->parent->name.GetStr()), u"Kx2.Common");
    EXPECT_EQ(sub->name.GetHash(), CStrPtr::Hash(u"Kx2.Common.Sub"));
    EXPECT_EQ(manifest.Find(u"Kx2.Nowhere"), nullptr);
    EXPECT_EQ(manifest.Find(nullptr), nullptr);
}

TEST(ContentManifest, RefusesDocumentsItCannotRead) {
    // One fault each: the root name in the wrong case, another root name, no Domain, an unknown
    // Domain, no Name, a nested node without a Name, a text cut short, and no bytes at all.
    const char* const refused[] = {
        "<manifest/>",
        "<Root/>",
        "<Manifest><Namespace Name='A'/></Manifest>",
        "<Manifest><Namespace Domain='Planet' Name='A'/></Manifest>",
        "<Manifest><Namespace Domain='System'/></Manifest>",
        "<Manifest><Namespace Domain='System' Name='A'><Namespace Domain='Map'/></Namespace></Manifest>",
        "<Manifest><Namespace",
        "",
    };
    for (const char* text : refused) {
        CManifest manifest;
        EXPECT_FALSE(ManifestTestRead(&manifest, text)) << text;
        // The sixth text holds a complete node A before its fault, so these checks also prove that
        // a half-built tree is cleared.
        EXPECT_EQ(manifest.GetRoot(), nullptr) << text;
        EXPECT_EQ(manifest.Find(u"A"), nullptr) << text;
    }
    // Other elements are ignored, and a repeated name finds the later node.
    CManifest manifest;
    // The second A has another domain, which shows below which of the two the lookup returns.
    ASSERT_TRUE(ManifestTestRead(&manifest,
                                 "<Manifest><Other/><Namespace Domain='System' Name='A'/>"
                                 "<Namespace Domain='Region' Name='A'/></Manifest>"));
    ASSERT_NE(manifest.Find(u"A"), nullptr);
    EXPECT_EQ(manifest.Find(u"A")->domain, CONTENT_DOMAIN_REGION);
}

TEST(ContentManifest, CapsTheNesting) {
    CManifest manifest;
    // 63 regions and the map make 64 levels, the most allowed. One region more puts a parent at
    // depth 64, and its child is refused.
    EXPECT_TRUE(ManifestTestRead(&manifest, ManifestTestChain(MANIFEST_DEPTH_MAX - 1, "Region")));
    EXPECT_FALSE(ManifestTestRead(&manifest, ManifestTestChain(MANIFEST_DEPTH_MAX, "Region")));
}

TEST(ContentManifest, CollectsDomainsInPreOrder) {
    CManifest manifest;
    ASSERT_TRUE(ManifestTestRead(&manifest,
                                 "<Manifest><Namespace Domain='Common' Name='A'>"
                                 "<Namespace Domain='Common' Name='A.1'><Namespace Domain='Common' Name='A.1.x'/>"
                                 "</Namespace><Namespace Domain='Game' Name='A.2'>"
                                 "<Namespace Domain='Common' Name='A.2.x'/></Namespace></Namespace>"
                                 "<Namespace Domain='Common' Name='B'/></Manifest>"));
    TFArray<const CManifestNode*> nodes;
    manifest.CollectDomain(CONTENT_DOMAIN_COMMON, &nodes);
    // A.2 is missing as its domain is Game, but its Common child A.2.x is listed, after everything
    // below A.1 and before B.
    const std::vector<std::u16string> expected = {u"A", u"A.1", u"A.1.x", u"A.2.x", u"B"};
    EXPECT_EQ(ManifestTestNames(nodes), expected);
}

TEST(ContentManifest, CollectsAMapBranch) {
    CManifest manifest;
    ASSERT_TRUE(ManifestTestRead(&manifest, s_contentTestManifest));
    TFArray<const CManifestNode*> nodes;
    // The walk up stops at the World ancestor, and the map's two children follow the map itself.
    manifest.CollectMap(u"Kx2.World.Mainland.Lowlands.Map15", &nodes);
    const std::vector<std::u16string> branch = {u"Kx2.World", u"Kx2.World.Mainland", u"Kx2.World.Mainland.Lowlands",
 u"Kx2.World.Mainland.Lowlands.Map15",
                                                u"Kx2.World.Mainland.Lowlands.Map15.North",
                                                u"Kx2.World.Mainland.Lowlands.Map15.South"};
    EXPECT_EQ(ManifestTestNames(nodes), branch);
    // Without a World ancestor: at most 15 parents, never the root.
    for (unsigned depth : {3u, 15u, 20u}) {
        // The same manifest is read again each time, so each chain replaces the one before.
        ASSERT_TRUE(ManifestTestRead(&manifest, ManifestTestChain(depth, "Region")));
        TFArray<const CManifestNode*> chain;
        manifest.CollectMap(u"TheMap", &chain);
        // Depth 3 takes all 3 parents and starts at N0; depth 20 takes the nearest 15 and starts
        // at N5.
        const unsigned parents = std::min(depth, unsigned(MANIFEST_MAP_PARENTS_MAX));
        ASSERT_EQ(chain.Count(), parents + 1) << depth;
        const std::string top = "N" + std::to_string(depth - parents);
        EXPECT_EQ(std::u16string(chain[0]->name.GetStr()), std::u16string(top.begin(), top.end())) << depth;
    }
    // Names of no Map node collect nothing.
    TFArray<const CManifestNode*> none;
    // N0 exists in the last chain but is a Region, while Missing fails in the lookup; both leave
    // the list empty.
    manifest.CollectMap(u"N0", &none);
    manifest.CollectMap(u"Missing", &none);
    EXPECT_EQ(none.Count(), 0u);
}

TEST(ContentMapMetadata, LooksMapTypesUpAndRetriesWhileThePackIsMissing) {
    CContentTestPacks packs;
    EXPECT_EQ(ContentMapGetType(0), 1u);
    // The failed load is not remembered: the same id answers 2 once the pack is written.
    EXPECT_EQ(ContentMapGetType(15), 13u);  // no pack yet
    packs.Write(ContentTestSource());
    // 900 + 65536 has the low 16 bits of 900, so it would answer 5 if the id were cut to the width
    // of a record's id. Ids 17 and 1 are simply not in the table.
    const struct {
        uint32_t mapId;
        uint32_t type;
    } cases[] = {{0, 1}, {15, 2}, {16, 4}, {900, 5}, {17, 13}, {1, 13}, {900 + 65536, 13}, {0xFFFFFFFF, 13}};
    for (const auto& c : cases)
        EXPECT_EQ(ContentMapGetType(c.mapId), c.type) << c.mapId;
    // Loaded once: the table stays when the pack goes.
    std::filesystem::remove(packs.PackPath(CONTENT_MAP_METADATA_FILE_ID));
    EXPECT_EQ(ContentMapGetType(16), 4u);
}
