// Loading a pack file in the background through the asset service.

#include "Services/Packfile/PackFileInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Asset/Asset.h"

#include <cstddef>
#include <new>

namespace NPackFile {

// A node's place in the loader's list.
struct PackFileLoadEntry {
    TLink<PackFileLoadEntry> link;
};

// The loads in flight; none may be left when the process ends.
class CPackFileAssetLoader {
public:
    // A load in flight: owns the buffer until the pack file adopts it.
    class CNode final : public ILoadNotify {
    public:
        CNode(CPackFile* file, void* buffer, uint32_t bytes, uint32_t flags,
              IPackFileLoadListener* listener)
            : m_file(file), m_buffer(buffer), m_bytes(bytes), m_flags(flags),
              m_listener(listener) {
            // Keeps the pack file alive until completion even if the caller releases it earlier;
            // OnLoadComplete gives this reference back.
            m_file->AddRef();
        }

        void OnLoadComplete(void* buffer, uint32_t size) override;

        PackFileLoadEntry m_entry;
        CPackFile* const m_file;
        void* const m_buffer;
        const uint32_t m_bytes;
        const uint32_t m_flags;
        IPackFileLoadListener* const m_listener;
    };

    ~CPackFileAssetLoader() { ASSERTMSG(!m_nodes.Head(), "m_nodes.Head() == NULL"); }

    void Link(CNode* node) {
        // Nodes are linked by the thread that starts a load and unlinked by the one that delivers
        // its completion, so the list needs the lock.
        CCritSectScope hold(m_lock);
        m_nodes.InsertTail(&node->m_entry);
    }
    void Unlink(CNode* node) {
        CCritSectScope hold(m_lock);
        node->m_entry.link.Unlink();
    }

private:
    CCritSect m_lock;
    TList<PackFileLoadEntry> m_nodes{int(offsetof(PackFileLoadEntry, link))};
};

namespace {

CPackFileAssetLoader s_assetLoader;

// Ends the node's ownership of the image on both paths: Parse adopts it without a copy, or it is
// freed here. Either way the file becomes ready.
void PackFileAdoptImage(CPackFile* file, uint32_t flags, uint32_t bytes, void* image) {
    if (PackFileGetType(bytes, image)) {
        file->Parse(flags | PACKFILE_CREATE_TRANSFER_OWNERSHIP, bytes, image);
        return;
    }
    LogMsg(LOG_SEVERITY_ERROR, "PackFileLoadAsync: the loaded file is not a pack file");
    MemFree(image);
    file->InitEmpty(0);
}

}  // namespace

void CPackFileAssetLoader::CNode::OnLoadComplete(void*, uint32_t) {
    PackFileAdoptImage(m_file, m_flags, m_bytes, m_buffer);
    // The node itself holds one reference, so a count above 1 means that someone else still holds
    // the file.
    if (m_listener && m_file->GetRefCount() > 1)
        m_listener->OnPackFileLoaded(m_file);
    // The list runs through the node's own m_entry, so the node must leave it before its memory is
    // freed.
    s_assetLoader.Unlink(this);
    m_file->Release();
    this->~CNode();
    MemFree(this);
}

}  // namespace NPackFile

IPackFile* PackFileLoadAsync(const char16_t* path, uint32_t flags, unsigned arena,
                             unsigned category, IPackFileLoadListener* listener) {
    using NPackFile::CPackFileAssetLoader;
    uint32_t bytes = 0;
    if (!AssetGetInfo(path, &bytes))
        return nullptr;
    void* buffer =
        MemAlloc(arena, bytes, 0, false, __FILE__, __LINE__, category, MEM_FLAG_MAY_FAIL);
    // A null buffer is a failure only if bytes were asked for. An empty file goes on, fails the
    // header test and ends as a ready pack file without chunks.
    if (!buffer && bytes)
        return nullptr;
    NPackFile::CPackFile* file =
        NPackFile::CPackFile::New(arena, category, NPackFile::PACKFILE_PLATFORM_DEFAULT);
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CPackFileAssetLoader::CNode),
                             MEM_CATEGORY_PACKFILE);
    auto* node = new (memory) CPackFileAssetLoader::CNode(file, buffer, bytes, flags, listener);
    // Linked before the load starts, because completion unlinks and frees the node; after
    // AssetLoad the node must not be touched here.
    NPackFile::s_assetLoader.Link(node);
    AssetLoad(path, bytes, buffer, node, nullptr);
    return file;
}
