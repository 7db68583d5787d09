#pragma once
// The content pack tool's short text (docs/content-pack-tool.md): options,
// the content key, the manifest's namespace tree, the namespaces'
// documents, the file reference table and the map metadata, read into the
// builder's source.
//
//   # comment
//   options enciphered mangled
//   key <64 hex digits>
//   namespace <Domain> <full name> [under <parent full name>]
//   document <full name>
//   <the namespace's XML document>
//   end
//   file <reference text>
//   map <map id> <map type>

#include "Apps/ContentPack/ContentPackBuilder.h"

#include <string>

enum : unsigned {
    CONTENT_PACK_TEXT_KEY_BYTES = 32,
    CONTENT_PACK_TEXT_NAME_CHARS = 511,  // of a namespace's full name
};

// Reads the text into *source. source->key may already hold a key given
// beside the text (the tool's --key-file); a key line then fails. With
// "mangled" every namespace name (manifest, records, document roots) and
// every definition's Name is written as its mangled token; references inside
// the documents stay as written. False with "line <n>: <reason>" in *error,
// *source then as it was.
bool ContentPackTextRead(const std::string& text, ContentPackSource* source, std::string* error);

// The 32 key bytes of 64 hex digits (spaces and line ends around them do not
// count), as the content key file holds them; false for any other text.
bool ContentPackTextKey(const std::string& text, std::vector<uint8_t>* key);
