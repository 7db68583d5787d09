#pragma once
// Test support for the "env" layouts: their type tables checked against
// the record sizes they name.

#include "Services/Packfile/PackDef.h"

#include <gtest/gtest.h>

#include <set>

// Each definition reachable from def: its fields add up to the size its
// terminator names (the record's sizeof).
inline void EnvFormatTestSizes(const NPackFile::PackTypeDef* def, std::set<const void*>* seen) {
    if (!seen->insert(def).second)
        return;
    const NPackFile::PackTypeDef* field = def;
    for (; PACK_DEF_TYPE(field->type) != NPackFile::PACK_TYPE_TERMINATOR; ++field) {
        switch (PACK_DEF_TYPE(field->type)) {
        case NPackFile::PACK_TYPE_ARRAY:
        case NPackFile::PACK_TYPE_POINTER_ARRAY:
        case NPackFile::PACK_TYPE_POINTER:
        case NPackFile::PACK_TYPE_STRUCT:
            EnvFormatTestSizes(NPackFile::PackDefReference(field), seen);
            break;
        default:
            break;
        }
    }
    // Built-in element definitions name no size of their own.
    if (field->arrayCount) {
        EXPECT_EQ(NPackFile::PackDefSize(def), field->arrayCount) << field->name;
    }
}
