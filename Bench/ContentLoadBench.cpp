// The common load of a generated set of 50,000 definitions (six definition
// types written with Name, Guid, Uid and the data id, the one field of
// theirs a document must hold, in 50 Common namespaces of 1,000 each): the builder writes the packs into a folder
// once, then each run is ContentLoadContent through that folder (the packs
// opened, the manifest read, every document parsed into the common pool and
// the passes run); against pugixml reading the same documents from memory
// into plain structs with the same fields (type, name, GUID, Uid). The
// content data is released before each run, untimed. Both sides must read
// every definition before they are timed.

#include "Apps/ContentPack/ContentPackBuilder.h"
#include "Bench/BenchRatioReporter.h"
#include "Core/Basics/GuidText.h"
#include "Core/Common/Guid.h"
#include "Core/Common/Prop.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned BENCH_LOAD_NAMESPACES = 50;
constexpr unsigned BENCH_LOAD_PER_NAMESPACE = 1000;

struct BenchLoadType {
    uint32_t type;
    const char* element;
};
const BenchLoadType BENCH_LOAD_TYPES[] = {
    {1, "AchievementCategoryDef"}, {3, "CollectionDef"}, {8, "DungeonRewardsDef"},
    {11, "CashShopAccountUpgradeDef"}, {33, "SurveyDef"}, {36, "TitleDef"},
};

// The peer's definition.
struct BenchLoadDef {
    uint32_t type;
    std::string name;
    Guid guid;
    uint32_t uid;
};

std::string BenchLoadNamespace(unsigned n) {
    return "Kx2.Common.Bench" + std::to_string(n);
}

// The source: Kx2.Common with the 50 namespaces under it, each with its
// document of 1,000 definitions.
ContentPackSource BenchLoadSource() {
    ContentPackSource source;
    std::string manifest = "<Manifest><Namespace Domain=\"Common\" Name=\"Kx2.Common\">";
    uint32_t index = 0;
    for (unsigned n = 0; n < BENCH_LOAD_NAMESPACES; ++n) {
        const std::string name = BenchLoadNamespace(n);
        manifest += "<Namespace Domain=\"Common\" Name=\"" + name + "\"/>";
        std::string document = "<Content Name=\"" + name + "\">\n";
        for (unsigned d = 0; d < BENCH_LOAD_PER_NAMESPACE; ++d, ++index) {
            const BenchLoadType& kind = BENCH_LOAD_TYPES[index % std::size(BENCH_LOAD_TYPES)];
            Guid guid{};
            guid.data1 = index + 1;
            guid.data2 = uint16_t(n);
            char guidText[40];
            GuidFormat(guidText, sizeof(guidText), guid);
            document += std::string("  <") + kind.element + " Name=\"Definition " + std::to_string(index) +
                        "\" Guid=\"" + guidText + "\" Uid=\"" + std::to_string(index + 1) + "\" DataId=\"" +
                        std::to_string(index + 1) + "\"/>\n";
        }
        document += "</Content>\n";
        source.namespaces.push_back({std::u16string(name.begin(), name.end()), Content::CONTENT_DOMAIN_COMMON,
                                     document});
    }
    source.manifest = manifest + "</Namespace></Manifest>";
    return source;
}

uint32_t BenchLoadTypeOf(const char* element) {
    for (const BenchLoadType& kind : BENCH_LOAD_TYPES) {
        if (std::strcmp(kind.element, element) == 0)
            return kind.type;
    }
    return UINT32_MAX;
}

// pugixml's side: every document into the structs.
size_t BenchLoadPeer(const ContentPackSource& source, std::vector<BenchLoadDef>* defs) {
    defs->clear();
    for (const ContentPackNamespaceSource& record : source.namespaces) {
        pugi::xml_document document;
        if (!document.load_buffer(record.document.data(), record.document.size()))
            return 0;
        for (const pugi::xml_node element : document.first_child().children()) {
            const uint32_t type = BenchLoadTypeOf(element.name());
            if (type == UINT32_MAX)
                continue;
            BenchLoadDef def{type, element.attribute("Name").value(), {}, element.attribute("Uid").as_uint()};
            GuidFromStr(element.attribute("Guid").value(), &def.guid);
            defs->push_back(std::move(def));
        }
    }
    return defs->size();
}

// Definitions of the set's types in the calling thread's common pool.
uint32_t BenchLoadCount() {
    uint32_t count = 0;
    for (const BenchLoadType& kind : BENCH_LOAD_TYPES)
        count += CnContextGet()->GetCount(kind.type);
    return count;
}

void ContentLoadCommon(benchmark::State& state) {
    char folderName[] = "/tmp/kx-content-load.XXXXXX";
    if (!mkdtemp(folderName)) {
        state.SkipWithError("no folder for the packs");
        return;
    }
    const std::string folder = folderName;
    const ContentPackSource source = BenchLoadSource();
    ContentPackFiles files;
    std::string error;
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContext* previous = PropContextGet();
    PropContextSet(context);
    const std::u16string wideFolder(folder.begin(), folder.end());
    Content::ContentPackSetFolder(wideFolder.c_str());
    const uint32_t expected = BENCH_LOAD_NAMESPACES * BENCH_LOAD_PER_NAMESPACE;
    std::vector<BenchLoadDef> peerDefs;
    ContentDataRelease();
    if (!ContentPackBuild(source, &files, &error) || !ContentPackWriteFolder(files, folder.c_str(), &error)) {
        state.SkipWithError(("the packs cannot be written: " + error).c_str());
    } else if (!ContentLoadContent(0, nullptr) || BenchLoadCount() != expected) {
        state.SkipWithError("the common load does not hold the set's definitions");
    } else if (BenchLoadPeer(source, &peerDefs) != expected) {
        state.SkipWithError("pugixml does not read the set's definitions");
    } else {
        bool loaded = true;
        BenchRatioLoop(
            state, [&] { loaded = ContentLoadContent(0, nullptr) && loaded; },
            [&] { benchmark::DoNotOptimize(BenchLoadPeer(source, &peerDefs)); }, [] { ContentDataRelease(); });
        if (!loaded)
            state.SkipWithError("a common load failed");
    }
    ContentDataRelease();
    Content::ContentPackSetFolder(nullptr);
    PropContextDestroy(context);
    PropContextSet(previous);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(ContentLoadCommon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "The common content load against pugixml");
}
