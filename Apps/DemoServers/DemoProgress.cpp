#include "Apps/DemoServers/DemoProgress.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Pref/PrefBlob.h"

#include <cstdlib>
#include <sstream>

namespace {

struct DemoProgressField {
    const char* name;
    uint32_t CharClient::ProgressSummary::* value;  // null: the map's percent
    uint32_t most;
};
constexpr DemoProgressField kDemoProgressFields[] = {
    {"achievement", &CharClient::ProgressSummary::achievementValue, UINT32_MAX},
    {"legendary", &CharClient::ProgressSummary::legendaryFlag, 1},
    {"map", nullptr, 100},
    {"glory", &CharClient::ProgressSummary::competitiveGlory, UINT32_MAX},
    {"story", &CharClient::ProgressSummary::storyFlags, 7},
    {"kills", &CharClient::ProgressSummary::wvwKills, UINT32_MAX},
};

bool DemoProgressNumber(const std::string& text, uint32_t most, uint32_t* value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
        return false;
    const unsigned long long number = std::strtoull(text.c_str(), nullptr, 10);
    if (number > most)
        return false;
    *value = uint32_t(number);
    return true;
}

bool DemoProgressTake(const std::string& field, CharClient::ProgressSummary* summary, unsigned* seen,
                      std::string* error) {
    const size_t equals = field.find('=');
    const std::string name = field.substr(0, equals);
    for (unsigned i = 0; i < std::size(kDemoProgressFields); ++i) {
        const DemoProgressField& known = kDemoProgressFields[i];
        if (name != known.name)
            continue;
        uint32_t value = 0;
        if (equals == std::string::npos || (*seen & (1u << i)) ||
            !DemoProgressNumber(field.substr(equals + 1), known.most, &value)) {
            *error = "progress field " + name + " is given twice or is no number from 0 to " + std::to_string(known.most);
            return false;
        }
        *seen |= 1u << i;
        if (known.value)
            summary->*known.value = value;
        else
            summary->mapCompletion = float(value) / 100.0f;
        return true;
    }
    *error = "unknown progress field " + name.substr(0, 32);
    return false;
}

}  // namespace

bool DemoProgressConfig(const std::string& fields, std::vector<uint8_t>* config, std::string* error) {
    std::string spaced = fields;
    for (char& c : spaced)
        c = c == ',' ? ' ' : c;
    std::istringstream words(spaced);
    CharClient::ProgressSummary summary = {};
    unsigned seen = 0;
    for (std::string field; words >> field;) {
        if (!DemoProgressTake(field, &summary, &seen, error))
            return false;
    }
    IPackFile* packFile = PackFileCreateEmpty(PrefBlobGetFileType(PREF_LOCATION_ACCOUNT));
    CharClientWriteProgressSummary(packFile, summary);
    TFArray<uint8_t> bytes;
    const bool converted = PrefBlobPackToBytes(PREF_LOCATION_ACCOUNT, packFile, &bytes);
    packFile->Release();
    if (!converted) {
        *error = "the progress summary did not convert";
        return false;
    }
    config->assign(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    return true;
}
