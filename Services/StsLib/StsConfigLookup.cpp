// The qualified lookup of the library's settings: every override key before
// any qualified key, and each key in the sections of this process's network
// and data centre first, then in the wider ones.

#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsServer.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Services/Config/Config.h"

namespace {

enum : unsigned {
    STS_LOOKUP_NAME_CHARS = 32,
    STS_LOOKUP_TEXT_CHARS = 256,
};

const char16_t* const s_stsLookupKeyFormats[] = {u"%s.Override", u"%s.%s", u"%s"};
// Each takes the network, then the data centre.
const char16_t* const s_stsLookupSectionFormats[] = {u"Network.%s.%s", u"Network.%s",
                                                     u"Network.*%.0s.%s", u"Network.*"};

}  // namespace

unsigned StsConfigLookupNumber(const CConfig* config, const char16_t* qualifier,
                               const char16_t* key, unsigned index, unsigned def) {
    char16_t network[STS_LOOKUP_NAME_CHARS];
    char16_t datacenter[STS_LOOKUP_NAME_CHARS];
    StsServerGetOwnLocation(network, arrsize(network), datacenter, arrsize(datacenter));
    for (const char16_t* keyFormat : s_stsLookupKeyFormats) {
        char16_t keyName[STS_LOOKUP_TEXT_CHARS];
        StrPrintf(keyName, arrsize(keyName), keyFormat, key, qualifier);
        for (const char16_t* sectionFormat : s_stsLookupSectionFormats) {
            char16_t section[STS_LOOKUP_TEXT_CHARS];
            StrPrintf(section, arrsize(section), sectionFormat, network, datacenter);
            if (const CConfigLine* line = ConfigFindLine(config, section, keyName, nullptr))
                return ConfigGetValueNumber(line, index, def);
        }
    }
    return def;
}
