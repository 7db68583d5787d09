#pragma once
// The manifest of the content packs: the tree of every namespace with its
// domain, read from pack 0's manifest document, and the namespace lists
// that the loads parse (the System and Common domains, a map's branch).

#include "Core/Basics/StrPtr.h"
#include "Core/Collections/Array.h"

#include <cstdint>
#include <memory>

namespace Content {

struct CManifestNode {
    CStrPtr name;  // null for the root
    CManifestNode** children;
    uint32_t childCount;
    CManifestNode* parent;  // null for the root
    uint32_t domain;        // CONTENT_DOMAIN_*
};

class CManifestTables;  // heap and dictionary (ContentManifest.cpp)

enum : unsigned {
    MANIFEST_DEPTH_MAX = 64,       // nesting of "Namespace" elements
    MANIFEST_MAP_PARENTS_MAX = 15,  // parents a map's branch takes
};

class CManifest {
public:
    CManifest();
    ~CManifest();
    CManifest(const CManifest&) = delete;
    CManifest& operator=(const CManifest&) = delete;

    // Reads the (plain) manifest document: root "Manifest", nested
    // "Namespace" elements with "Domain" and "Name". False on any failure;
    // the manifest is then empty.
    bool Read(uint32_t bytes, const void* data);

    const CManifestNode* GetRoot() const;
    // The node of that full name (hash with dots skipped, compared without
    // regard to ASCII case; a repeated name finds the later node), or null.
    const CManifestNode* Find(const char16_t* name) const;
    // The nodes of a domain in depth-first pre-order, appended.
    void CollectDomain(uint32_t domain, TFArray<const CManifestNode*>* out) const;
    // A map's branch, appended: from its World ancestor (or the highest of
    // at most 15 parents below the root) down to the map node, then the
    // map's children. Nothing unless the name is a node of domain Map.
    void CollectMap(const char16_t* mapNamespace, TFArray<const CManifestNode*>* out) const;

private:
    std::unique_ptr<CManifestTables> m_tables;
};

// A domain token (ASCII case ignored): its value, else false.
bool ContentDomainFromText(const char16_t* text, uint32_t* domain);

}  // namespace Content
