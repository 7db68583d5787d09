// 1,000,000 lookups of content definitions in a pool of 50,000 (six
// definition types, 50 namespaces, each definition with its own data id):
// by full name (the name split into namespace and short name, as the
// content context's lookups split it, then the type's name table), by Uid
// and by data id; against absl::flat_hash_map holding the same keys (the
// full name as one wide string; type and Uid, type and data id as one
// 64-bit word) with the same definitions. Both sides must find the same
// definition for every key before they are timed.

#include "Bench/BenchRatioReporter.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentPool.h"

#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr unsigned BENCH_CONTENT_DEFINITIONS = 50000;
constexpr unsigned BENCH_CONTENT_NAMESPACES = 50;
constexpr unsigned BENCH_CONTENT_LOOKUPS = 1000000;
constexpr unsigned BENCH_CONTENT_NAME_CHARS = 128;

// Definition types with a data-id table and only the header record.
struct BenchContentType {
    uint32_t type;
    unsigned bytes;
    void (*construct)(void*);
};
const BenchContentType BENCH_CONTENT_TYPES[] = {
    {0, sizeof(Content::CAchievementDef), Content::CAchievementDef::Construct},
    {1, sizeof(Content::CAchievementCategoryDef), Content::CAchievementCategoryDef::Construct},
    {3, sizeof(Content::CCollectionDef), Content::CCollectionDef::Construct},
    {7, sizeof(Content::CCraftingRecipeDef), Content::CCraftingRecipeDef::Construct},
    {8, sizeof(Content::CDungeonRewardsDef), Content::CDungeonRewardsDef::Construct},
    {36, sizeof(Content::CTitleDef), Content::CTitleDef::Construct},
};

struct BenchContentKey {
    std::u16string fullName;
    uint32_t type;
    uint32_t uid;
    uint32_t dataId;
    const Content::IContentDef* def;
};

uint64_t BenchContentWord(uint32_t type, uint32_t value) {
    return uint64_t(type) << 32 | value;
}

// The pool with its definitions registered as the parser registers them,
// and the keys of every definition.
class CBenchContentSet {
public:
    CBenchContentSet() : m_pool(nullptr) {
        std::vector<CStrPtr> namespaces;
        for (unsigned n = 0; n < BENCH_CONTENT_NAMESPACES; ++n) {
            const std::u16string name = u"Kx2.Bench.Set" + Wide(n);
            namespaces.push_back(m_pool.Intern(name.c_str()));
            m_pool.AddNamespace(namespaces.back());
        }
        for (unsigned i = 0; i < BENCH_CONTENT_DEFINITIONS; ++i) {
            const BenchContentType& kind = BENCH_CONTENT_TYPES[i % std::size(BENCH_CONTENT_TYPES)];
            void* object = m_pool.AllocObject(kind.bytes);
            kind.construct(object);
            auto* header = reinterpret_cast<Content::ContentDefHeader*>(static_cast<uint8_t*>(object) +
                                                                        Content::CONTENT_DEF_HEADER_OFFSET);
            const std::u16string shortName = u"Definition " + Wide(i);
            header->m_contentType = kind.type;
            header->m_name = m_pool.MakeName(namespaces[i % BENCH_CONTENT_NAMESPACES], shortName.c_str());
            header->m_guid.data1 = i + 1;
            header->m_uid = m_pool.NextUid(kind.type);
            const auto* def = static_cast<const Content::IContentDef*>(object);
            const uint32_t dataId = i + 1;
            m_pool.Register(kind.type, def, dataId);
            m_keys.push_back({header->m_name.m_full.m_str, kind.type, header->m_uid, dataId, def});
        }
    }

    const Content::CPool& Pool() const { return m_pool; }
    const std::vector<BenchContentKey>& Keys() const { return m_keys; }

private:
    static std::u16string Wide(unsigned value) {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    }

    Content::CPool m_pool;
    std::vector<BenchContentKey> m_keys;
};

CBenchContentSet& BenchContentGetSet() {
    static CBenchContentSet s_set;
    return s_set;
}

// The keys to look up, in a fixed shuffled order.
std::vector<const BenchContentKey*> BenchContentLookupOrder() {
    const std::vector<BenchContentKey>& keys = BenchContentGetSet().Keys();
    std::vector<const BenchContentKey*> order(BENCH_CONTENT_LOOKUPS);
    uint32_t seed = 12345;
    for (const BenchContentKey*& key : order) {
        seed = seed * 1664525u + 1013904223u;
        key = &keys[(seed >> 8) % keys.size()];
    }
    return order;
}

const Content::IContentDef* BenchContentFindByName(const Content::CPool& pool, const BenchContentKey& key) {
    char16_t buffer[BENCH_CONTENT_NAME_CHARS];
    CStrPtr nameSpace, shortName;
    if (!Content::ContentSplitName(key.fullName.c_str(), buffer, BENCH_CONTENT_NAME_CHARS, &nameSpace, &shortName))
        return nullptr;
    return pool.FindTyped(key.type, nameSpace, shortName);
}

// Runs ours and the peer over the order after checking that they find the
// keys' definitions.
template <class TOurs, class TPeer>
void BenchContentRun(benchmark::State& state, TOurs&& ours, TPeer&& peer) {
    const std::vector<const BenchContentKey*> order = BenchContentLookupOrder();
    for (const BenchContentKey* key : order) {
        if (ours(*key) != key->def || peer(*key) != key->def) {
            state.SkipWithError("a lookup did not find its definition");
            return;
        }
    }
    size_t found = 0;
    BenchRatioLoop(
        state,
        [&] {
            for (const BenchContentKey* key : order)
                found += ours(*key) != nullptr;
        },
        [&] {
            for (const BenchContentKey* key : order)
                found += peer(*key) != nullptr;
        });
    benchmark::DoNotOptimize(found);
}

// The wide text's bytes: this Abseil hashes a std::u16string unit by unit,
// a byte string in one pass, so the peer keys the bytes.
absl::string_view BenchContentBytes(const std::u16string& text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

void ContentLookupByFullName(benchmark::State& state) {
    const Content::CPool& pool = BenchContentGetSet().Pool();
    absl::flat_hash_map<std::string, const Content::IContentDef*> peer;
    for (const BenchContentKey& key : BenchContentGetSet().Keys())
        peer[std::string(BenchContentBytes(key.fullName))] = key.def;
    BenchContentRun(
        state, [&](const BenchContentKey& key) { return BenchContentFindByName(pool, key); },
        [&](const BenchContentKey& key) {
            const auto found = peer.find(BenchContentBytes(key.fullName));
            return found == peer.end() ? nullptr : found->second;
        });
}
BENCHMARK(ContentLookupByFullName)->Unit(benchmark::kMillisecond);

void ContentLookupByUid(benchmark::State& state) {
    const Content::CPool& pool = BenchContentGetSet().Pool();
    absl::flat_hash_map<uint64_t, const Content::IContentDef*> peer;
    for (const BenchContentKey& key : BenchContentGetSet().Keys())
        peer[BenchContentWord(key.type, key.uid)] = key.def;
    BenchContentRun(
        state, [&](const BenchContentKey& key) { return pool.FindByUid(key.type, key.uid); },
        [&](const BenchContentKey& key) {
            const auto found = peer.find(BenchContentWord(key.type, key.uid));
            return found == peer.end() ? nullptr : found->second;
        });
}
BENCHMARK(ContentLookupByUid)->Unit(benchmark::kMillisecond);

void ContentLookupByDataId(benchmark::State& state) {
    const Content::CPool& pool = BenchContentGetSet().Pool();
    absl::flat_hash_map<uint64_t, const Content::IContentDef*> peer;
    for (const BenchContentKey& key : BenchContentGetSet().Keys())
        peer[BenchContentWord(key.type, key.dataId)] = key.def;
    BenchContentRun(
        state, [&](const BenchContentKey& key) { return pool.FindByDataId(key.type, key.dataId); },
        [&](const BenchContentKey& key) {
            const auto found = peer.find(BenchContentWord(key.type, key.dataId));
            return found == peer.end() ? nullptr : found->second;
        });
}
BENCHMARK(ContentLookupByDataId)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Content lookups against absl::flat_hash_map");
}
