// The three text tables, loaded once per process under one lock and kept
// for its life. The voices tables are copied into native records once, so
// every thread installs the same arrays.

#include "Engine/Text/Text.h"
#include "Engine/Text/TextContext.h"
#include "Engine/Text/TextFile.h"
#include "Engine/Text/TextParse.h"
#include "Engine/Text/TextVoice.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <vector>

namespace {

// One table and the pack file it came from. A non-null data marks the table as loaded; file is set
// only along with it and is kept, because data points into its locked chunk.
struct CTextTable {
    uint32_t fileType;
    uint32_t chunk;
    const NPackFile::PackTypeDef* def;
    IPackFile* file = nullptr;
    const void* data = nullptr;
};

// The process-wide state, used by TextInit under lock. The vectors are filled once and must not
// change afterwards, since TextInit hands out pointers to their elements.
struct CTextTables {
    CCritSect lock;
    CTextTable manifest{TEXT_MANIFEST_FILE_TYPE, TEXT_MANIFEST_CHUNK, TextPackManifestDef};
    CTextTable voices{TEXT_VOICES_FILE_TYPE, TEXT_VOICES_CHUNK, TextPackVoicesDef};
    CTextTable variants{TEXT_VARIANTS_FILE_TYPE, TEXT_VARIANTS_CHUNK, TextPackVariantsDef};
    std::vector<TextVoiceEntry> voiceEntries;
    std::vector<TextVariantEntry> variantEntries;
    // The ids of all variants in one array; each element of variantEntries points at its own
    // stretch of it.
    std::vector<uint32_t> variantIds;
};

// A function-local static is constructed on first use, and the language makes that safe when
// several threads arrive together.
CTextTables& TextTables() {
    static CTextTables s_tables;
    return s_tables;
}

// Loads the table's file unless its chunk is loaded; a null name is skipped.
bool TextTableLoad(CTextTable* table, const char16_t* name) {
    // A table that is already loaded stays as it is, even when another name is given.
    if (!name || table->data)
        return true;
    IPackFile* file = PackFileLoad(name, 0, MEM_ARENA_DEFAULT, TEXT_MEM_CATEGORY, nullptr);
    if (!file)
        return false;
    table->data = TextTableLock(file, table->fileType, table->chunk, table->def);
    // On failure the file is released and the table stays unloaded, so a later call can try again.
    if (!table->data) {
        char16_t text[260];
        ArchiveFileIdPathToText(name, text, sizeof(text) / sizeof(text[0]));
        LogMsg(LOG_SEVERITY_ERROR, u"Text table %s holds no table of its kind.", text);
        file->Release();
        return false;
    }
    table->file = file;
    return true;
}

void TextTablesCopyVoices(CTextTables* tables) {
    const auto* voices = static_cast<const TextPackVoices*>(tables->voices.data);
    for (uint32_t i = 0; i < voices->voices.Count(); ++i) {
        const TextPackVoice& voice = voices->voices.Data()[i];
        tables->voiceEntries.push_back({voice.textId, voice.voiceId});
    }
}

// Works in two passes because variantIds may move while it grows: all ids are gathered first, and
// only then are pointers into the array taken. Variants with 2 and 3 ids share an array of 5 and
// start at elements 0 and 2.
void TextTablesCopyVariants(CTextTables* tables) {
    const auto* variants = static_cast<const TextPackVariants*>(tables->variants.data);
    const uint32_t count = variants->variants.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const TextPackVariant& variant = variants->variants.Data()[i];
        // The ids are read through a byte pointer, so their alignment in the file does not matter.
        const uint8_t* ids = reinterpret_cast<const uint8_t*>(variant.variantTextIds.Data());
        for (uint32_t k = 0; k < variant.variantTextIds.Count(); ++k)
            tables->variantIds.push_back(NPackFile::PackReadU32(ids + 4 * k));
    }
    const uint32_t* next = tables->variantIds.data();
    for (uint32_t i = 0; i < count; ++i) {
        const TextPackVariant& variant = variants->variants.Data()[i];
        const uint32_t idCount = variant.variantTextIds.Count();
        tables->variantEntries.push_back({variant.textId, idCount, next});
        next += idCount;
    }
}

bool TextTablesLoad(CTextTables* tables, const char16_t* manifestFile, const char16_t* voicesFile,
                    const char16_t* variantsFile) {
    // Remembered before loading, so that the records are copied only by the call that loads the
    // table. A second copy would append duplicates and could move arrays already handed out.
    const bool hadVoices = tables->voices.data;
    const bool hadVariants = tables->variants.data;
    // All three loads run before their answers are combined, so one failing table does not keep
    // the others from loading.
    const bool manifestLoaded = TextTableLoad(&tables->manifest, manifestFile);
    const bool voicesLoaded = TextTableLoad(&tables->voices, voicesFile);
    const bool variantsLoaded = TextTableLoad(&tables->variants, variantsFile);
    if (!hadVoices && tables->voices.data)
        TextTablesCopyVoices(tables);
    if (!hadVariants && tables->variants.data)
        TextTablesCopyVariants(tables);
    return manifestLoaded && voicesLoaded && variantsLoaded;
}

// The first text id beyond the last string file of any language.
uint32_t TextManifestIdLimit(const TextPackManifest* manifest) {
    // The product is taken in 64 bits, where two 32-bit factors cannot overflow, and is cut to 32
    // bits at the end. Three files of 1000 strings give a limit of 3000, with 2999 as the last id.
    uint64_t limit = 0;
    for (uint32_t language = 0; language < manifest->languages.Count(); ++language) {
        const uint64_t files = manifest->languages.Data()[language].filenames.Count();
        limit = std::max(limit, files * manifest->stringsPerFile);
    }
    return uint32_t(std::min<uint64_t>(limit, UINT32_MAX));
}

}  // namespace

const void* TextTableLock(IPackFile* file, uint32_t fileType, uint32_t chunk, const NPackFile::PackTypeDef* def) {
    if (file->GetFileType() != fileType)
        return nullptr;
    // One element for each version from 0 through TEXT_TABLE_VERSION; the count in the filter
    // below must match the length of this array.
    const PackFilterVersion versions[] = {{nullptr, nullptr, 0}, {def, nullptr, 0}};
    const PackFilter filter = {chunk, TEXT_TABLE_VERSION + 1, versions};
    file->Filter(1, &filter, nullptr);
    return PackFileLockChunkChecked(file, chunk, TEXT_TABLE_VERSION, def);
}

bool TextInit(const char16_t* manifestFile, const char16_t* voicesFile, const char16_t* variantsFile,
              uint32_t languageMask) {
    CTextTables& tables = TextTables();
    // Held to the end, so loading, copying and the setup of the cache run for one thread at a
    // time.
    CCritSectScope scope(tables.lock);
    CTextContext* context = TextGetContext();
    // The tables are loaded before the context is tested, so they stay loaded for later calls even
    // when this thread has no context.
    if (!TextTablesLoad(&tables, manifestFile, voicesFile, variantsFile) || !context)
        return false;
    TextSetVoiceTables(tables.voices.data ? tables.voiceEntries.data() : nullptr, unsigned(tables.voiceEntries.size()),
                       tables.variantEntries.data(), unsigned(tables.variantEntries.size()));
    const auto* manifest = static_cast<const TextPackManifest*>(tables.manifest.data);
    // Without a manifest the voice tables are still installed and the call succeeds; the id limit
    // and the cache are left alone.
    if (!manifest)
        return true;
    TextSetIdLimit(TextManifestIdLimit(manifest));
    return context->m_cache.Setup(manifest, languageMask);
}
