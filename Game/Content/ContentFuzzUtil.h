#pragma once
// What the content fuzz programs share: bad data is logged, never asserted,
// so an assertion ends the program as a finding; and a pool's definitions
// must be found again by their name and Uid.

#include "Core/Platform/Common/Error.h"
#include "Game/Content/ContentPool.h"

#include <cstdlib>

namespace ContentFuzz {

inline void ContentFuzzAssert(const char*, const char*, unsigned) {
    abort();
}

// Declared static in the fuzz entry: sets the recorder once.
struct CContentFuzzSetup {
    CContentFuzzSetup() { ErrorSetAssertRecorder(ContentFuzzAssert); }
};

// Every definition of the types is of its type and found again by its Uid
// (a Uid written twice keeps the later definition: both are found) and by
// its name.
template <class Types>
void ContentFuzzCheckPool(const Content::CPool& pool, const Types& types) {
    for (uint32_t type : types) {
        uint32_t slot = 0;
        while (const Content::IContentDef* def = pool.GetNext(type, &slot)) {
            const Content::ContentDefHeader* header = Content::ContentDefHeaderOf(def);
            if (header->m_contentType != type || !pool.FindByUid(type, header->m_uid))
                abort();
            const Content::ContentName& name = header->m_name;
            if (!name.m_short.m_str || pool.FindTyped(type, name.m_namespace, name.m_short) != def)
                abort();
        }
    }
}

}  // namespace ContentFuzz
