// A document's text into a pool of the content schema, once as the common
// pool and once, under another namespace, as a map pool over it (its
// references and composite names may reach the common pool): every
// definition of every type is found again by name and Uid, and the
// accessors written by hand read what the parse left, however bad.
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentFuzzUtil.h"
#include "Game/Content/ContentParserFixture.h"

#include <iterator>
#include <numeric>

using namespace Content;
using namespace ContentFixture;
using namespace ContentFuzz;

namespace {

void ContentDefFuzzCheck(const CPool& pool) {
    uint32_t types[CONTENT_TYPES_BASIC];
    std::iota(std::begin(types), std::end(types), 0u);
    ContentFuzzCheckPool(pool, types);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CContentFuzzSetup s_setup;
    if (size > (1u << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CDocuments commonDocuments;
    commonDocuments.Add(u"Fuzz.A", text);
    std::unique_ptr<CPool> common = FixtureParseSchema(commonDocuments);
    ContentDefFuzzCheck(*common);
    CDocuments mapDocuments;
    mapDocuments.Add(u"Fuzz.B", text);
    std::unique_ptr<CPool> map = FixtureParseSchema(mapDocuments, common.get(), common->UidCounters());
    ContentDefFuzzCheck(*map);
    return 0;
}
