// Until the schema's generated tables land: no field specs and no token
// tables.
#include "Game/Content/ContentSpec.h"
#include "Game/Content/ContentTokens.h"

namespace Content {

const FieldSpec* const s_fieldSpec[CONTENT_TYPES_BASIC] = {};
const FieldSpec* const s_conditionSpec = nullptr;

const CTokenTable* ContentTokenTableFind(const char16_t*) {
    return nullptr;
}

}  // namespace Content
