// A document's text into a pool of the fixture schema: the run must end in a
// pool whose walked definitions are found again by name and Uid, once as
// the common pool and once as a map pool over it. The same text then goes
// through the schema's own specs, and the skills read walk their abilities,
// buffs and facts.
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentFuzzUtil.h"
#include "Game/Content/ContentParserFixture.h"

#include <algorithm>
#include <cstdlib>

using namespace Content;
using namespace ContentFixture;
using namespace ContentFuzz;

namespace {

const uint32_t s_fuzzTypes[] = {FIXTURE_ALL,   FIXTURE_SKILL, FIXTURE_PALETTE, FIXTURE_DATA,
                                FIXTURE_COLOR, FIXTURE_VARIANT, FIXTURE_QUEST, FIXTURE_GADGET,
                                FIXTURE_VALUE, FIXTURE_TREE,  FIXTURE_REGION};

// The skill, trait and profession types of the schema.
const uint32_t s_schemaTypes[] = {30, 31, 37, 49, 55, 90, 104, 113};

void ContentParserFuzzDescription(const ISkillDescription* description) {
    for (uint32_t at = 0; description && at < description->GetFactCount(); ++at) {
        const ISkillDescriptionFact* fact = description->GetFact(at);
        if (fact->GetDataType() > 9 || (fact->GetDataType() == 5) != (fact->GetSkillDescriptionFactDataNumber() != nullptr))
            abort();
    }
}

void ContentParserFuzzSkills(const CPool& pool) {
    uint32_t slot = 0;
    while (const IContentDef* def = pool.GetNext(30, &slot)) {
        const auto* skill = static_cast<const ISkillDef*>(def);
        if (const ISkillAbility* ability = skill->GetAbility()) {
            ContentParserFuzzDescription(ability->GetDescription());
            if (ability->GetTargetPreference() > 6)
                abort();
        }
        if (const ISkillBuff* buff = skill->GetBuff()) {
            ContentParserFuzzDescription(buff->GetDescriptionFull());
            for (uint32_t at = 0; at < buff->GetModifierCount(); ++at) {
                if (!buff->GetModifier(at))
                    abort();
            }
        }
        skill->GetEffect(0, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CContentFuzzSetup s_setup;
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
    ContentFuzzCheckPool(*common, s_fuzzTypes);
    // The same documents once more as a map pool over the first.
    std::unique_ptr<CPool> map = FixtureParse(documents, common.get(), common->UidCounters());
    ContentFuzzCheckPool(*map, s_fuzzTypes);
    // And under the schema's own specs.
    ContentParseInput input = documents.Input();
    input.specs = nullptr;
    input.conditionSpec = nullptr;
    std::unique_ptr<CPool> schema(ContentParseRun(input));
    ContentFuzzCheckPool(*schema, s_schemaTypes);
    ContentParserFuzzSkills(*schema);
    return 0;
}
