#pragma once
// Soft bodies: meshes of a model drawn as dynamic vertex sets driven by the
// model's bones. The set keeps a private copy of the vertices and 16-bit
// indices and hands them to the device unchanged at every draw, in local
// space; nothing is simulated here.
//
// Two counts keep the object: the interface's and the handle count of its
// dynaset part. While the interface has references they hold one handle
// reference together, so the object dies when both counts are 0, whichever
// the model releases first. Client context thread only; Fill runs on the
// thread that executes the device's commands (the same one).

#include "Engine/Gr/GrDyn.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Thread.h"

#include <cstddef>
#include <cstdint>

class IGrSoftBody : public IRefCount {
public:
    // Does nothing.
    virtual void Reserved(uint32_t value) = 0;
    // What a model binds as submodel geometry.
    virtual CIGrDynaset* GetDynaset() = 0;
};

class CGrSoftBody final : public IGrSoftBody, public CIGrDynaset {
public:
    // Takes one handle reference; the interface count starts at 0.
    CGrSoftBody(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                const uint16_t* indices, uint32_t transformCount, const uint32_t* transforms, uint32_t value);

    // Zero-filled in the default arena, category "Uncategorized".
    static void* operator new(size_t bytes);

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount; }
    void Reserved(uint32_t) override {}
    CIGrDynaset* GetDynaset() override { return m_dynaset; }

    uint32_t GetFvf() const override { return m_vertexFormat; }
    bool IsWorldSpace(uint32_t) const override { return false; }
    // Copies the vertices and indices as they are; a request for another
    // format or other counts asserts and writes only whole elements of the
    // stored format that fit the buffers (no vertices for another format).
    void Fill(const GrDynasetFillArgs& args) override;
    uint32_t GetIndexCount() const override { return m_ib.Count(); }
    uint32_t GetVertexCount() const override { return m_vertexCount; }

    uint32_t m_refCount = 0;
    uint32_t m_value;
    CIGrDynaset* m_dynaset;
    TFArray<uint16_t> m_ib;
    TFArray<uint8_t> m_vb;
    uint32_t m_vertexCount;
    uint32_t m_vertexFormat;

private:
    ~CGrSoftBody() override = default;
};

// With one interface reference and one handle reference on its dynaset
// part. transforms holds the bone of each of the transformCount groups (all
// 0 when null). Null, with an error line, when the vertex bytes pass 32
// bits, an index reaches the vertex count or vertices or indices are
// missing for their count.
IGrSoftBody* GrSoftBodyCreate(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                              const uint16_t* indices, uint32_t transformCount, const uint32_t* transforms,
                              uint32_t value);
// Releases the handle reference taken at creation.
void GrSoftBodyReleaseDynaset(IGrSoftBody* softBody);
