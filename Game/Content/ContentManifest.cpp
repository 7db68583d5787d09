// The manifest tree: nodes and name copies in a scratch heap, a dictionary
// by name, read from the manifest document.

#include "Game/Content/ContentManifest.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Content/ContentTokens.h"
#include "Services/TempHeap/TempHeap.h"
#include "Services/Xml/Xml.h"

namespace Content {

// A manifest name: its text and CStrPtr::Hash, equal without regard to
// ASCII case.
struct ManifestKey {
    // Borrowed pointer: a stored key points at the copy in the heap, a lookup key at the caller's
    // string.
    const char16_t* text;
    uint32_t hash;

    bool operator==(const ManifestKey& other) const {
        // The hash settles most comparisons cheaply, but the text must still decide. Since the
        // hash skips dots, "A.1" and "A1" share one and only the text tells them apart.
        return hash == other.hash && !StrCmpI(text, other.text);
    }
};

inline uint32_t HashValue(const ManifestKey& key) {
    return key.hash;
}


class CManifestTables {
public:
    // Owns every node, child array and name copy. They are given back together by FreeAll, so no
    // node is freed or destroyed on its own.
    CTempHeap heap{CTempHeap::DEFAULT_BLOCK_SIZE, MEM_ARENA_DEFAULT, CONTENT_MEM_CATEGORY};
    // Keys and values point into the heap. The root has no entry, as it has no name.
    TDictionary<ManifestKey, CManifestNode*> byName;
    CManifestNode* root = nullptr;

    bool ReadChildren(const IXmlNode& element, CManifestNode* node, unsigned depth);
    bool ReadNode(const IXmlNode& element, CManifestNode* parent, CManifestNode* node, unsigned depth);
    void Clear() {
        // The dictionary is emptied before the heap because its keys and values point into heap
        // memory.
        byName.Clear();
        heap.FreeAll();
        root = nullptr;
    }
};

bool ContentDomainFromText(const char16_t* text, uint32_t* domain) {
    // Null text or a missing table gives false, so ReadNode can pass an absent Domain attribute
    // straight in.
    const CTokenTable* table = ContentTokenTableFind(u"ContentDomain");
    return text && table && ContentTokenParseEnum(*table, text, domain);
}

bool CManifestTables::ReadNode(const IXmlNode& element, CManifestNode* parent, CManifestNode* node,
                               unsigned depth) {
    const char16_t* domainText = element.GetAttributeValue(u"Domain", nullptr);
    const char16_t* name = element.GetAttributeValue(u"Name", nullptr);
    if (!ContentDomainFromText(domainText, &node->domain) || !name)
        return false;
    // Counts the terminator: "Kx2" takes 4 characters, 8 bytes.
    const unsigned chars = StrLen(name) + 1;
    auto* copy = static_cast<char16_t*>(heap.AllocAligned(chars * unsigned(sizeof(char16_t)), 2));
    if (!copy)
        return false;
    MemCopy(copy, name, chars * sizeof(char16_t));
    node->name = CStrPtr::Make(copy);
    node->parent = parent;
    // Entered before the children are read, so a descendant of the same name takes over the entry.
    // The earlier node stays in the tree and the collecting walks still meet it.
    byName.Set({node->name.m_str, node->name.m_hash}, node);
    return ReadChildren(element, node, depth + 1);
}

bool CManifestTables::ReadChildren(const IXmlNode& element, CManifestNode* node, unsigned depth) {
    const unsigned count = element.CountChildren(u"Namespace");
    node->childCount = 0;
    node->children = nullptr;
    if (!count)
        return true;
    // Tested only once the node is known to have children, so a leaf at depth 64 passes while a
    // parent there fails. This also bounds the recursion between ReadChildren and ReadNode.
    if (depth >= MANIFEST_DEPTH_MAX)
        return false;
    node->children = static_cast<CManifestNode**>(
        heap.AllocAligned(count * unsigned(sizeof(CManifestNode*)), alignof(CManifestNode*)));
    if (!node->children)
        return false;
    unsigned cursor = 0;
    while (const IXmlNode* child = element.FindNextChild(u"Namespace", &cursor)) {
        auto* childNode = static_cast<CManifestNode*>(
            heap.AllocAligned(sizeof(CManifestNode), alignof(CManifestNode)));
        // The array holds exactly count pointers, so one child more fails the read instead of
        // writing past its end.
        if (!childNode || node->childCount >= count)
            return false;
        // No constructor runs on this memory; zeroing is what gives the node its null name, parent
        // and child list.
        MemZero(childNode, sizeof(CManifestNode));
        node->children[node->childCount++] = childNode;
        if (!ReadNode(*child, node, childNode, depth))
            return false;
    }
    return true;
}

CManifest::CManifest() : m_tables(new CManifestTables) {}
// Defined here because unique_ptr can delete CManifestTables only where that type is complete.
CManifest::~CManifest() = default;

bool CManifest::Read(uint32_t bytes, const void* data) {
    // Node pointers handed out earlier end here, even when the new document is then refused.
    m_tables->Clear();
    IXmlNode* document = bytes ? XmlLoadMemory(bytes, data) : nullptr;
    bool read = document && !StrCmp(document->GetName(), u"Manifest");
    if (read) {
        auto* root = static_cast<CManifestNode*>(
            m_tables->heap.AllocAligned(sizeof(CManifestNode), alignof(CManifestNode)));
        read = root != nullptr;
        if (read) {
            MemZero(root, sizeof(CManifestNode));
            root->domain = CONTENT_DOMAIN_NONE;
            m_tables->root = root;
            read = m_tables->ReadChildren(*document, root, 0);
        }
    }
    XmlFree(document);
    // A failure deep in the tree leaves linked, half-filled nodes behind, so everything is dropped
    // at once.
    if (!read)
        m_tables->Clear();
    return read;
}

const CManifestNode* CManifest::GetRoot() const {
    return m_tables->root;
}

const CManifestNode* CManifest::Find(const char16_t* name) const {
    if (!name)
        return nullptr;
    CManifestNode* const* node = m_tables->byName.Find({name, CStrPtr::Hash(name)});
    return node ? *node : nullptr;
}

void CManifest::CollectDomain(uint32_t domain, TFArray<const CManifestNode*>* out) const {
    if (!m_tables->root)
        return;
    // Depth-first pre-order without recursion: a stack of nodes still to visit,
    // children pushed last first.
    TFArray<const CManifestNode*> stack;
    stack.Push(m_tables->root);
    while (stack.Count()) {
        const CManifestNode* node = stack.Pop();
        // A node of another domain is passed over, yet its children are still visited. The name
        // test keeps the root out even when CONTENT_DOMAIN_NONE is asked for.
        if (node->name.m_str && node->domain == domain)
            out->Push(node);
        for (uint32_t i = node->childCount; i-- > 0;)
            stack.Push(node->children[i]);
    }
}

void CManifest::CollectMap(const char16_t* mapNamespace, TFArray<const CManifestNode*>* out) const {
    const CManifestNode* map = Find(mapNamespace);
    if (!map || map->domain != CONTENT_DOMAIN_MAP)
        return;
    const CManifestNode* branch[MANIFEST_MAP_PARENTS_MAX];
    unsigned parents = 0;
    for (const CManifestNode* node = map->parent;
         node && node->parent && parents < MANIFEST_MAP_PARENTS_MAX; node = node->parent) {
        // Stored before the domain test, so the World node itself is part of the branch.
        branch[parents++] = node;
        if (node->domain == CONTENT_DOMAIN_WORLD)
            break;
    }
    // The array runs from the nearest parent upwards; emptying it from the end puts the topmost
    // first, as in World, Mainland, Lowlands.
    while (parents)
        out->Push(branch[--parents]);
    out->Push(map);
    for (uint32_t i = 0; i < map->childCount; ++i)
        out->Push(map->children[i]);
}

}  // namespace Content
