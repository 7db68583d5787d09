// The per-thread cache of configuration definitions and the two readers of
// the configuration table.

#include "Game/Config/Cfg.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"

using namespace Content;

namespace {

enum : unsigned {
    // The first limit goes with the value faults and the configuration type mismatch, the second
    // with the "in content" message and the size of the buffer itself.
    CFG_VALUE_MESSAGE_CHARS = 128,
    CFG_DEF_MESSAGE_BYTES = 256,
};

// The integer 0 that an entry number out of the table reads as.
const ContentValue s_cfgOutOfTable = {CONTENT_TYPE_INTEGER, {}};

void* CfgContextCreate() {
    // The braces clear all the pointers, and null is what CfgContextGetDef takes as not found yet.
    return new CfgContext{};
}

void CfgContextDestroy(void* value) {
    // Frees the cache alone; the definitions it points to belong to the content.
    delete static_cast<CfgContext*>(value);
}

// Before a map pool goes: the calling thread's cache forgets what it held
// of it, so no entry points into a pool that is freed.
void CfgForgetMapDefinitions(const CContext* content) {
    CfgContext* const context = CfgContextGet();
    // Nothing to forget on a thread without a cache, and without a content context there is no way
    // to tell common definitions from the map's.
    if (!context || !content)
        return;
    // The loop variable is a reference to the pointer, so that setting it to null changes the
    // cache and not a copy.
    for (const IContentDef*& def : context->m_cachedConfigs) {
        // Common definitions stay, since they don't go with the map. A cleared entry is looked up
        // by name at its next use and may then find the new map's definition.
        if (def && !content->IsCommon(def))
            def = nullptr;
    }
}

// The constructor of the one static object does the registration at start-up, so the slot's
// procedures and the map change listener are in place without a call from elsewhere.
struct CfgSlotSetup {
    CfgSlotSetup() {
        PropRegisterCreateProc(PROP_SLOT_CFG, CfgContextCreate);
        PropRegisterDestroyProc(PROP_SLOT_CFG, CfgContextDestroy);
        ContentSetMapChangeListener(CfgForgetMapDefinitions);
    }
} s_cfgSlotSetup;

// The entry of config after the two assertions; null out of the table.
const CfgTableEntry* CfgTableGetEntry(uint32_t config, uint32_t contentType) {
    ASSERTMSG(config < CFG_TABLE_ENTRIES, "config < CFG_TABLE_ENTRIES");
    // Tested again after the assertion, so that a run which continues past it still doesn't read
    // outside the table.
    if (config >= CFG_TABLE_ENTRIES)
        return nullptr;
    const CfgTableEntry& configMapping = g_cfgTable[config];
    // A row's own number must equal its position, because the cache is indexed by that number and
    // the table by position. A row inserted without renumbering those after it trips this.
    ASSERT(configMapping.config == config);
    // The caller's type has to be the declared one. The entry is returned either way, and the
    // readers go on with the caller's type.
    ASSERT(configMapping.contentType == contentType);
    return &configMapping;
}

// A message with the entry's full name. What the content holds is outside
// data: a missing or mistyped value is an error line, never an assertion,
// and the caller goes on with the default.
void CfgReportContentFault(const char16_t* format, const CfgTableEntry& entry, unsigned chars) {
    char16_t message[CFG_DEF_MESSAGE_BYTES];
    // The limit is clamped to the buffer, so a larger value from a caller can't make the print run
    // past it.
    StrPrintf(message, chars < CFG_DEF_MESSAGE_BYTES ? chars : CFG_DEF_MESSAGE_BYTES, format, entry.name);
    // The finished message is an argument, not the format, so a percent sign in a name is printed
    // as it stands.
    LogMsg(LOG_SEVERITY_ERROR, u"%s", message);
}

}  // namespace

CfgContext* CfgContextGet() {
    PropContext* const context = PropContextGet();
    // A null result is a normal case: the readers then work without a cache and search the content
    // on each call.
    return context ? static_cast<CfgContext*>(context->slots[PROP_SLOT_CFG]) : nullptr;
}

const IContentDef* CfgContextGetDef(CfgContext* context, const CfgTableEntry& configMapping) {
    ASSERTMSG(configMapping.config < CFG_TABLE_ENTRIES, "configMapping.config < arrsize(m_cachedConfigs)");
    if (configMapping.config >= CFG_TABLE_ENTRIES)
        return nullptr;
    // Only a found definition counts as a hit. A null slot may mean never asked or not found, and
    // both lead to a new search.
    if (context && context->m_cachedConfigs[configMapping.config])
        return context->m_cachedConfigs[configMapping.config];
    const CContext* content = CnContextGet();
    // The search key is the full name together with its hash. A thread without a content context
    // finds nothing, which the callers treat like a missing definition.
    const IContentDef* def =
        content ? content->Find({configMapping.name, CStrPtr::Hash(configMapping.name)}) : nullptr;
    // Storing a miss is harmless, as null is the slot's empty state, so content loaded later is
    // still found.
    if (context)
        context->m_cachedConfigs[configMapping.config] = def;
    return def;
}

// Gives a non-null pointer on every path. The checks run in a fixed order: entry number,
// definition present, definition is a configuration, value present and of the right type. The
// first failure ends in a default.
const ContentValue* CfgTableGetValue(uint32_t config, uint32_t contentType) {
    const CfgTableEntry* entry = CfgTableGetEntry(config, contentType);
    if (!entry)
        return &s_cfgOutOfTable;
    const IContentDef* def = CfgContextGetDef(CfgContextGet(), *entry);
    if (!def) {
        CfgReportContentFault(u"CfgTable: Unable to find %s, using default value.", *entry, CFG_VALUE_MESSAGE_CHARS);
        return &entry->defaultValue;
    }
    // Must come before the cast below, which is valid only for a configuration definition.
    if (def->GetContentType() != CONTENT_TYPE_CONFIGURATION) {
        CfgReportContentFault(u"CfgTable: %s is not of type configuration, using default value.", *entry, CFG_VALUE_MESSAGE_CHARS);
        return &entry->defaultValue;
    }
    const auto* configuration = static_cast<const IConfigurationDef*>(def);
    const ContentValue* value = configuration->GetValue();
    // If entry 79, an Integer, were stored in the content as a Number, the caller would get the
    // default Integer 60 and a line in the log, not a value with a type it doesn't expect.
    if (configuration->GetType() != contentType || !value) {
        CfgReportContentFault(u"CfgTable: Configuration %s has type mismatch, using default value.", *entry, CFG_VALUE_MESSAGE_CHARS);
        return &entry->defaultValue;
    }
    return value;
}

const IContentDef* CfgTableGetDef(uint32_t config, uint32_t contentType, uint32_t* isConfiguration) {
    // Cleared before the first return, so the flag is 0 on each path that gives null. Callers who
    // don't need it may pass null.
    if (isConfiguration)
        *isConfiguration = 0;
    const CfgTableEntry* entry = CfgTableGetEntry(config, contentType);
    if (!entry)
        return nullptr;
    const IContentDef* def = CfgContextGetDef(CfgContextGet(), *entry);
    // The 0 merely stands for no definition; the null test on the next line comes first, so it
    // isn't compared as a type.
    const uint32_t type = def ? def->GetContentType() : 0;
    // One message covers two cases. An absent definition then gives null, while one of an
    // unexpected type is reported and still returned, with the flag at 0.
    if (!def || (type != contentType && type != CONTENT_TYPE_CONFIGURATION))
        CfgReportContentFault(u"CfgTable: Unable to find %s in content.", *entry, CFG_DEF_MESSAGE_BYTES);
    if (!def)
        return nullptr;
    const bool configuration = type == CONTENT_TYPE_CONFIGURATION;
    if (isConfiguration)
        *isConfiguration = configuration ? 1 : 0;
    if (configuration) {
        const auto* configurationDef = static_cast<const IConfigurationDef*>(def);
        // Reported but not refused: the definition is returned with the flag at 1, and whoever
        // reads its value has to check the type.
        if (configurationDef->GetType() != contentType)
            CfgReportContentFault(u"CfgTable: Configuration %s has type mismatch.", *entry, CFG_VALUE_MESSAGE_CHARS);
    }
    return def;
}

// Takes an entry to the definition it means in one step or two. For entry 20, of type 30, a
// definition of type 30 is returned as it is, while a configuration is followed to the type 30
// definition its value names.
const void* CfgTableGetTargetDef(uint32_t config, uint32_t contentType) {
    uint32_t isConfiguration = 0;
    const IContentDef* def = CfgTableGetDef(config, contentType, &isConfiguration);
    // Covers both a missing definition, passed on as null, and one that is already the target.
    if (!def || !isConfiguration)
        return def;
    // The flag guarantees a configuration here, which is what makes the cast valid.
    const ContentValue* value = static_cast<const IConfigurationDef*>(def)->GetValue();
    return value ? ContentValueGetDef(*value, contentType) : nullptr;
}
