// The content packs through the pack-file writer: the records of each
// chunk 'Main' in one record heap, the names sorted and, when enciphered,
// in their marked form.

#include "Apps/ContentPack/ContentPackBuilder.h"

#include "Game/Content/ContentPackFormat.h"
#include "Game/Content/ContentParser.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstdio>

using namespace Content;
using NPackFile::CRecordHeap;

namespace {

// Size given to every record heap here: one heap for each content pack and one for the map
// metadata.
enum : unsigned { CONTENT_PACK_HEAP_BYTES = 512u << 20 };

// The unit written for cipher units 0: the lowest non-zero unit that none
// of them equals (n units leave at least one of the 65,535 free).
char16_t ContentPackSubstitute(const std::vector<char16_t>& units) {
    // One flag for each possible char16_t value, so any unit can be used directly as an index.
    std::vector<bool> used(0x10000, false);
    for (char16_t unit : units)
        used[unit] = true;
    // Starts at 1 because a zero unit would end the stored string. Units 1, 2 and 5 give 3.
    char16_t substitute = 1;
    while (used[substitute])
        ++substitute;
    return substitute;
}

// The bytes under the content key when enciphered, else as they are.
std::vector<uint8_t> ContentPackData(const ContentPackSource& source, const std::string& bytes) {
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    // The cipher runs in place on the copy, so the caller's text stays plain. Empty input skips it
    // and remains empty.
    if (source.enciphered && !data.empty())
        ContentDecipher(source.key.data(), unsigned(source.key.size()), data.data(),
                          unsigned(data.size()), data.data());
    return data;
}

// Copies the bytes into the heap because callers pass temporaries that are gone before the pack is
// saved. Empty input is stored as a null pointer with count 0.
void ContentPackSetBytes(CRecordHeap* heap, const std::vector<uint8_t>& bytes,
                         NPackFile::TPackArray<uint8_t>* field) {
    const void* copy = bytes.empty() ? nullptr : heap->Dup(bytes.data(), unsigned(bytes.size()), 1);
    field->Set(static_cast<const uint8_t*>(copy), uint32_t(bytes.size()));
}

// Serialises the record tree under root into a pack file image. The heap that holds the records
// must outlive this call, since root still points into it when the chunk is written. The file is
// released only after Save has filled the array.
std::vector<uint8_t> ContentPackSave(uint32_t fileType, const NPackFile::PackTypeDef* def,
                                     const void* root) {
    IPackFile* file = PackFileCreateEmpty(fileType);
    file->WriteChunk(CONTENT_PACK_FOURCC, CONTENT_PACK_VERSION, def, root);
    TFArray<uint8_t> saved;
    file->Save(&saved);
    file->Release();
    return std::vector<uint8_t>(saved.begin(), saved.end());
}

// Makes names printable in error messages. Each unit from 0x80 up becomes one question mark, so a
// surrogate pair shows as two.
std::string ContentPackNarrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t unit : text)
        narrow += unit < 0x80 ? char(unit) : '?';
    return narrow;
}

// Checks all input before any pack is built. The list must already be sorted by name, as
// duplicates are looked for only between neighbours.
bool ContentPackCheck(const ContentPackSource& source,
                      const std::vector<const ContentPackNamespaceSource*>& sorted,
                      std::string* error) {
    if (source.enciphered && source.key.empty()) {
        *error = "an enciphered pack needs a content key";
        return false;
    }
    for (size_t i = 0; i < sorted.size(); ++i) {
        const std::u16string& name = sorted[i]->name;
        // Names are stored through c_str(), so a null unit inside one would cut it short.
        if (name.empty() || name.find(char16_t(0)) != std::u16string::npos) {
            *error = "a namespace name is empty or holds a null unit";
            return false;
        }
        // Enciphering puts two units, the marker and the substitute, before the name: one unit
        // would give three, two units give the required four.
        if (source.enciphered && name.size() < 2) {
            *error = "the enciphered name of '" + ContentPackNarrow(name) + "' would be under four units";
            return false;
        }
        if (i && sorted[i - 1]->name == name) {
            *error = "the namespace '" + ContentPackNarrow(name) + "' is given twice";
            return false;
        }
    }
    return true;
}

// The records of pack index of the sorted namespaces [first, last).
PackContent* ContentPackRecords(CRecordHeap* heap, const ContentPackSource& source, unsigned index,
                                const std::vector<const ContentPackNamespaceSource*>& sorted,
                                size_t first, size_t last) {
    auto* root = static_cast<PackContent*>(heap->Alloc(sizeof(PackContent)));
    root->flags = (source.enciphered ? CONTENT_PACK_FLAG_ENCIPHERED : 0u) |
                  (source.namesMangled ? CONTENT_PACK_FLAG_NAMES_MANGLED : 0u);
    PackContentNamespace* records = nullptr;
    // The range can be empty, for instance with fewer namespaces than packs; the array is then
    // null with count 0.
    if (last > first)
        records = static_cast<PackContentNamespace*>(
            heap->Alloc(unsigned((last - first) * sizeof(PackContentNamespace))));
    for (size_t i = first; i < last; ++i) {
        const ContentPackNamespaceSource& ns = *sorted[i];
        PackContentNamespace& record = records[i - first];
        const std::u16string name =
            source.enciphered ? ContentPackEncipherName(ns.name, source.key) : ns.name;
        // StrDup puts the name in the heap, because the local string ends with this pass of the
        // loop.
        record.name.Set(heap->StrDup(name.c_str()));
        record.domain = uint8_t(ns.domain);
        ContentPackSetBytes(heap, ContentPackData(source, ns.document), &record.data);
    }
    root->namespaces.Set(records, uint32_t(last - first));
    // Only pack 0 carries the manifest and the file references; the other packs end with their
    // namespaces.
    if (index)
        return root;
    ContentPackSetBytes(heap, ContentPackData(source, source.manifest), &root->manifest.data);
    // Unlike the manifest and the documents, the references are stored as given even in an
    // enciphered pack.
    if (!source.fileRefs.empty()) {
        auto* refs = static_cast<NPackFile::TPackPtr<char16_t>*>(
            heap->Alloc(unsigned(source.fileRefs.size() * sizeof(NPackFile::TPackPtr<char16_t>))));
        for (size_t i = 0; i < source.fileRefs.size(); ++i)
            refs[i].Set(heap->StrDup(source.fileRefs[i].c_str()));
        root->fileRefs.Set(refs, uint32_t(source.fileRefs.size()));
    }
    return root;
}

bool ContentPackMapMetadata(const ContentPackSource& source, std::vector<uint8_t>* out,
                            std::string* error) {
    // Sorts a copy, as the source is const. Pairs order by id and then type, so equal ids end up
    // adjacent even when their types differ: (5, 1) and (5, 2) are refused.
    std::vector<std::pair<uint16_t, uint8_t>> maps = source.maps;
    std::sort(maps.begin(), maps.end());
    for (size_t i = 1; i < maps.size(); ++i) {
        if (maps[i - 1].first == maps[i].first) {
            *error = "the map id " + std::to_string(maps[i].first) + " is given twice";
            return false;
        }
    }
    CRecordHeap heap(CONTENT_PACK_HEAP_BYTES);
    auto* root = static_cast<PackMapMetadata*>(heap.Alloc(sizeof(PackMapMetadata)));
    PackMapMetadataMap* records = nullptr;
    if (!maps.empty())
        records = static_cast<PackMapMetadataMap*>(
            heap.Alloc(unsigned(maps.size() * sizeof(PackMapMetadataMap))));
    for (size_t i = 0; i < maps.size(); ++i) {
        records[i].mapId = maps[i].first;
        records[i].mapType = maps[i].second;
    }
    root->maps.Set(records, uint32_t(maps.size()));
    *out = ContentPackSave(CONTENT_MAP_METADATA_FILE_TYPE, g_packMapMetadataDef, root);
    return true;
}

}  // namespace

// Enciphers the name's bytes, then replaces zero units so the result can be stored as a
// null-terminated string. Cipher units 0x41, 0, 1 give substitute 2 and the result marker, 2,
// 0x41, 2, 1. No cipher unit equals the substitute, so a reader can turn each one after the prefix
// back into 0. An empty name comes back without a marker.
std::u16string ContentPackEncipherName(const std::u16string& name, const std::vector<uint8_t>& key) {
    if (name.empty())
        return name;
    std::vector<uint8_t> bytes(name.size() * 2);
    for (size_t i = 0; i < name.size(); ++i) {
        // Low byte first, whatever the host's byte order; the units are reassembled the same way
        // after the cipher.
        bytes[2 * i] = uint8_t(name[i]);
        bytes[2 * i + 1] = uint8_t(name[i] >> 8);
    }
    ContentDecipher(key.data(), unsigned(key.size()), bytes.data(), unsigned(bytes.size()),
                      bytes.data());
    std::vector<char16_t> units(name.size());
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    const char16_t substitute = ContentPackSubstitute(units);
    std::u16string enciphered{CONTENT_ENCIPHERED_NAME_MARKER, substitute};
    for (char16_t unit : units)
        enciphered += unit ? unit : substitute;
    return enciphered;
}

// Sorts, checks, then builds each pack from its share of the namespaces, and the map metadata
// last. The result is gathered in a local and moved to out at the end, so a failure leaves out as
// it was.
bool ContentPackBuild(const ContentPackSource& source, ContentPackFiles* out, std::string* error) {
    std::vector<const ContentPackNamespaceSource*> sorted;
    for (const ContentPackNamespaceSource& ns : source.namespaces)
        sorted.push_back(&ns);
    // Orders pointers by plain name, so no document is copied. Enciphering comes later, so
    // enciphered names follow the order of their plain forms, not of their stored units.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ContentPackNamespaceSource* a, const ContentPackNamespaceSource* b) {
                         return a->name < b->name;
                     });
    if (!ContentPackCheck(source, sorted, error))
        return false;
    ContentPackFiles files;
    for (unsigned i = 0; i < CONTENT_PACK_FILES; ++i) {
        // A fresh heap for each pack, alive until ContentPackSave has returned the bytes.
        CRecordHeap heap(CONTENT_PACK_HEAP_BYTES);
        // Multiplying before dividing spreads the remainder and makes each range start where the
        // previous one ended. Ten namespaces over four packs would split as [0, 2), [2, 5), [5, 7)
        // and [7, 10).
        const size_t first = sorted.size() * i / CONTENT_PACK_FILES;
        const size_t last = sorted.size() * (i + 1) / CONTENT_PACK_FILES;
        const PackContent* root = ContentPackRecords(&heap, source, i, sorted, first, last);
        files.packs[i] = ContentPackSave(CONTENT_PACK_FILE_TYPE, g_packContentDef, root);
    }
    if (!ContentPackMapMetadata(source, &files.mapMetadata, error))
        return false;
    *out = std::move(files);
    return true;
}

// Writes each file under its decimal file id; the extra last pass writes the map metadata. Stops
// at the first failure, leaving the files already written in the folder.
bool ContentPackWriteFolder(const ContentPackFiles& files, const char* folder, std::string* error) {
    for (unsigned i = 0; i <= CONTENT_PACK_FILES; ++i) {
        const bool metadata = i == CONTENT_PACK_FILES;
        const uint32_t fileId = metadata ? CONTENT_MAP_METADATA_FILE_ID : CONTENT_PACK_FILE_ID_FIRST + i;
        const std::vector<uint8_t>& bytes = metadata ? files.mapMetadata : files.packs[i];
        const std::string path = std::string(folder) + "/" + std::to_string(fileId) + ".pack";
        FILE* file = fopen(path.c_str(), "wb");
        const bool written = file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // Closes the file even after a short write. A failed close counts as a failed write, since
        // buffered bytes may reach the disk only then.
        const bool closed = file && fclose(file) == 0;
        if (!written || !closed) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}
