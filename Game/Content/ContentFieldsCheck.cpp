// The check of the field-spec table, run before the content data exists.

#include "Game/Content/ContentFields.h"

#include "Core/Common/Assert.h"

namespace Content {

bool ContentFieldSpecCheck(const FieldSpec* const* table, uint32_t count) {
    for (uint32_t type = 0; type < count; ++type) {
        const FieldSpec* spec = table[type];
        ASSERTMSG(spec, "fieldSpec");
        if (!spec)
            return false;
        if (spec->type != type) {
            // The type name, narrowed into 128 bytes.
            char name[128] = {};
            for (uint32_t at = 0; spec->typeName && spec->typeName[at] && at + 1 < sizeof(name); ++at)
                name[at] = spec->typeName[at] < 0x80 ? char(spec->typeName[at]) : '?';
            ErrorAssert(name, __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

namespace {

// Before the content data's and the content module's other statics, after
// the error reporter and the memory system.
struct SContentFieldSpecCheck {
    SContentFieldSpecCheck() { ContentFieldSpecCheck(s_fieldSpec, CONTENT_TYPES_BASIC); }
};
__attribute__((init_priority(110))) SContentFieldSpecCheck s_fieldSpecCheck;

}  // namespace

}  // namespace Content
