#pragma once
// The configuration table: numbered entries that name well-known
// definitions and the tunable values of the game rules, each with the type
// it must have and, for values, the default used when the content lacks
// it; and the per-thread cache of the definitions found (slot 18).

#include "Game/Content/ContentFields.h"

#include <cstdint>

enum : uint32_t {
    CFG_TABLE_ENTRIES = 224,
    CONTENT_TYPE_CONFIGURATION = 59,
};

struct CfgTableEntry {
    uint32_t config;       // the entry's own index
    uint32_t contentType;  // the definition's content type, or the value type 117 .. 132
    const char16_t* name;  // the definition's full name
    Content::ContentValue defaultValue;  // for values; Integer 0 for the others
};

extern const CfgTableEntry g_cfgTable[CFG_TABLE_ENTRIES];

// Slot 18 of the per-thread context table.
struct CfgContext {
    const Content::IContentDef* m_cachedConfigs[CFG_TABLE_ENTRIES];
};

// The calling thread's cache, or null on a thread without a context table.
CfgContext* CfgContextGet();

// The entry's definition in the calling thread's content context, cached
// once found (a miss is looked up again next time); null when absent.
const Content::IContentDef* CfgContextGetDef(CfgContext* context, const CfgTableEntry& entry);

// The value of configuration entry config of value type contentType: the
// definition's value, or (with an assertion naming the entry) the default.
const Content::ContentValue* CfgTableGetValue(uint32_t config, uint32_t contentType);

// The definition of entry config (of content type contentType, or a
// configuration); *isConfiguration tells which. Null (and 0) when absent.
const Content::IContentDef* CfgTableGetDef(uint32_t config, uint32_t contentType,
                                           uint32_t* isConfiguration);
// The definition entry config names: CfgTableGetDef's, or, when that is a
// configuration, the definition of contentType its value names. Null (with
// CfgTableGetDef's Error line when the entry is absent) when there is none.
const void* CfgTableGetTargetDef(uint32_t config, uint32_t contentType);
