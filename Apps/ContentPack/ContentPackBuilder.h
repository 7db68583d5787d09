#pragma once
// Writes the content packs (archive files 198304 .. 198311) and the
// map-metadata pack (198302) from their sources: the manifest, the
// namespaces' documents, pack 0's file references and the map types
// (docs/content-packs.md).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ContentPackNamespaceSource {  // one namespace record
    std::u16string name;             // plain full name
    uint32_t domain = 0;             // also written in the record
    std::string document;            // the XML bytes (text or binary XML)
};

struct ContentPackSource {
    bool enciphered = false;    // names (all of them), manifest and documents RC4 under key
    bool namesMangled = false;  // flag bit 1 only: the caller mangles the texts
    std::vector<uint8_t> key;   // the content key (32 bytes from the login answer)
    std::string manifest;       // the manifest document bytes
    std::vector<ContentPackNamespaceSource> namespaces;  // any order: the builder sorts them
    std::vector<std::u16string> fileRefs;                // pack 0's file reference table
    std::vector<std::pair<uint16_t, uint8_t>> maps;      // map metadata {map id, map type}
};

enum : unsigned { CONTENT_PACK_FILES = 8 };

struct ContentPackFiles {  // whole pack-file images
    std::vector<uint8_t> packs[CONTENT_PACK_FILES];  // archive files 198304 + i
    std::vector<uint8_t> mapMetadata;                // archive file 198302
};

// Sorts the namespaces by name (unsigned 16-bit units, case significant),
// spreads them over the 8 packs in order, enciphers names as
// [U+1FEE][S][c1..cn] with a substitute unit S that no cipher unit equals,
// and writes each chunk 'Main' v0 through the pack-file writer. False with
// *error for an empty or repeated name, an enciphered source without a key,
// an enciphered name of one unit, or a repeated map id.
bool ContentPackBuild(const ContentPackSource& source, ContentPackFiles* out, std::string* error);

// Writes <folder>/<file id>.pack for the nine files.
bool ContentPackWriteFolder(const ContentPackFiles& files, const char* folder, std::string* error);

// The enciphered form of a name under key: [U+1FEE][S][c1..cn]. Empty for
// an empty name.
std::u16string ContentPackEncipherName(const std::u16string& name, const std::vector<uint8_t>& key);
