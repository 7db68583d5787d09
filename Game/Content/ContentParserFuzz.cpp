// A document's text into a pool of the fixture schema: the run must end in a
// pool whose walked definitions are found again by name and Uid, once as
// the common pool and once as a map pool over it.
#include "Core/Platform/Common/Error.h"
#include "Game/Content/ContentParserFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace Content;
using namespace ContentFixture;

namespace {

// Two definitions of one name assert while loading and the later one wins;
// the data may do that.
void ContentParserFuzzAssert(const char* expression, const char*, unsigned) {
    if (strcmp(expression, "!m_nameTable.Contains(name)"))
        abort();
}

struct CContentParserFuzzSetup {
    CContentParserFuzzSetup() { ErrorSetAssertRecorder(ContentParserFuzzAssert); }
};

const uint32_t s_fuzzTypes[] = {FIXTURE_ALL,   FIXTURE_SKILL, FIXTURE_PALETTE, FIXTURE_DATA,
                                FIXTURE_COLOR, FIXTURE_VARIANT, FIXTURE_QUEST, FIXTURE_GADGET,
                                FIXTURE_VALUE, FIXTURE_TREE,  FIXTURE_REGION};

void ContentParserFuzzCheck(const CPool& pool) {
    for (uint32_t type : s_fuzzTypes) {
        uint32_t slot = 0;
        while (const IContentDef* def = pool.GetNext(type, &slot)) {
            const ContentDefHeader* header = ContentDefHeaderOf(def);
            if (header->m_contentType != type || !pool.FindByUid(type, header->m_uid))
                abort();  // a Uid written twice keeps the later definition: both are found
            const ContentName& name = header->m_name;
            if (!name.m_short.m_str || pool.FindTyped(type, name.m_namespace, name.m_short) != def)
                abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CContentParserFuzzSetup s_setup;
    if (size > (1u << 16))
        return 0;
    CDocuments documents;
    documents.fileRefs = {u"a.dat", u"", u"c.dat"};
    // The first byte splits the input into two documents of one run.
    const size_t split = size ? std::min<size_t>(data[0] * 64u, size - 1) + 1 : 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    documents.Add(u"Fuzz.A", size ? text.substr(1, split - 1) : text);
    documents.Add(u"Fuzz.B", text.substr(split));
    std::unique_ptr<CPool> common = FixtureParse(documents);
    ContentParserFuzzCheck(*common);
    // The same documents once more as a map pool over the first.
    std::unique_ptr<CPool> map = FixtureParse(documents, common.get(), common->UidCounters());
    ContentParserFuzzCheck(*map);
    return 0;
}
