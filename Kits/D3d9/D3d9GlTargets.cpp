// Targets, clears, viewport, scissor and copies between surfaces of the GL
// backend. With the upper-left window origin, GL's window rows are the rows
// of the surfaces in memory, so rectangles need no flipping.

#include "Kits/D3d9/D3d9GlDevice.h"

#include <algorithm>

namespace {

// Binds the colour and depth surfaces a device draws into, clears them, and copies pixels between
// surfaces. The setters check their arguments, call Use(), store the new state and push it to GL,
// while the getters answer from the stored state. Drawing goes to m_drawFramebuffer, which
// BindFramebuffer rebuilds from m_targets and m_depth; copies and fills borrow m_copyFramebuffers,
// which AttachForCopy fills and DetachCopies empties. Clears and blits change GL's scissor state
// for their own needs, then put back what m_scissor and m_states ask for.
CD3d9GlSurface* D3d9GlSurfaceOf(IDirect3DSurface9* surface) {
    return static_cast<CD3d9GlSurface*>(surface);
}

bool D3d9GlIsDepth(const CD3d9GlSurface& surface) {
    return (surface.Format().flags & D3D9GL_FORMAT_DEPTH) != 0;
}

// The attachment point must match the format: a depth-only texture on the combined depth-stencil
// point would leave the framebuffer incomplete.
GLenum D3d9GlDepthAttachment(const CD3d9GlSurface& surface) {
    return (surface.Format().flags & D3D9GL_FORMAT_STENCIL) ? GL_DEPTH_STENCIL_ATTACHMENT
                                                            : GL_DEPTH_ATTACHMENT;
}

// A null surface, or one without a texture, attaches texture 0, which in GL detaches whatever was
// there.
void D3d9GlAttach(const SD3d9GlApi& gl, GLuint framebuffer, GLenum attachment,
                  const CD3d9GlSurface* surface) {
    const SD3d9GlImage image = surface ? surface->Image() : SD3d9GlImage{};
    // Attaching a cube map with the plain call would attach its six faces as layers; the layer
    // call picks out the single face that the surface stands for.
    if (image.target == GL_TEXTURE_CUBE_MAP)
        gl.NamedFramebufferTextureLayer(framebuffer, attachment, image.texture, image.level,
                                        image.layer);
    else
        gl.NamedFramebufferTexture(framebuffer, attachment, image.texture, image.level);
}

// The combined attachment point empties both the depth and the stencil point, whichever of them
// was in use.
void D3d9GlDetachDepth(const SD3d9GlApi& gl, GLuint framebuffer) {
    gl.NamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
}

WinRect D3d9GlWhole(const CD3d9GlSurface& surface) {
    return {0, 0, int32_t(surface.Desc().Width), int32_t(surface.Desc().Height)};
}

// Rectangles that do not overlap give a result whose right lies left of its left edge (or bottom
// above top), so callers must test it with D3d9GlEmpty. For example {8, 4, 24, 12} and {30, 0, 40,
// 40} give left 30 and right 24.
WinRect D3d9GlIntersect(const WinRect& a, const WinRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool D3d9GlEmpty(const WinRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// A rectangle of a surface: the given one when it lies inside, or the whole
// surface for none; false when it lies outside or is empty.
bool D3d9GlRectIn(const CD3d9GlSurface& surface, const WinRect* rect, WinRect* out) {
    WinRect whole = D3d9GlWhole(surface);
    *out = rect ? *rect : whole;
    // Emptiness is tested first, so left < right and top < bottom already hold and four edge tests
    // are enough to place the rectangle inside.
    return !D3d9GlEmpty(*out) && out->left >= 0 && out->top >= 0 && out->right <= whole.right &&
           out->bottom <= whole.bottom;
}

bool D3d9GlSameRect(const WinRect& a, const WinRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A bound surface for a Get call; D3DERR_NOTFOUND when none is bound.
HRESULT D3d9GlHandOutBound(CD3d9GlSurface* bound, IDirect3DSurface9** surface) {
    // *surface is left as it was when nothing is bound.
    if (!bound)
        return D3DERR_NOTFOUND;
    // The caller gets a reference of its own to release; the binding itself is a plain pointer.
    bound->AddRef();
    *surface = bound;
    return D3D_OK;
}

// A surface whose pixels a copy on the GPU can reach.
bool D3d9GlOnGpu(const CD3d9GlSurface* surface) {
    // Null is tested first, so callers can pass a cast argument straight in and dereference it
    // once this returns true. Block-compressed formats are out because GL cannot render to them,
    // and both copies and fills go through framebuffers.
    return surface && surface->Image().texture && !surface->IsLocked() &&
           !(surface->Format().flags & D3D9GL_FORMAT_BLOCK);
}

}  // namespace

uint32_t CD3d9GlDevice::TargetWidth() const {
    return m_targets[0] ? m_targets[0]->Desc().Width : 0;
}

uint32_t CD3d9GlDevice::TargetHeight() const {
    return m_targets[0] ? m_targets[0]->Desc().Height : 0;
}

// Returns a bit mask of the targets that have a GL texture: with textures on targets 0 and 2 the
// result is 0x5. A bound target without a texture gets no bit, so nothing is written for it.
uint32_t CD3d9GlDevice::StoredTargets() const {
    uint32_t targets = 0;
    for (uint32_t i = 0; i < D3D9GL_TARGETS; ++i)
        targets |= (m_targets[i] && m_targets[i]->Image().texture) ? 1u << i : 0;
    return targets;
}

// m_drawBuffers mirrors what GL holds for m_drawFramebuffer, so an unchanged set costs no GL call.
// Changing that framebuffer's draw buffers elsewhere without updating the mirror would make this
// return too early.
void CD3d9GlDevice::SetDrawBuffers(uint32_t targets) {
    if (targets == m_drawBuffers)
        return;
    m_drawBuffers = targets;
    GLenum drawBuffers[D3D9GL_TARGETS];
    for (uint32_t i = 0; i < D3D9GL_TARGETS; ++i)
        drawBuffers[i] = (targets & (1u << i)) ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    Gl().NamedFramebufferDrawBuffers(m_drawFramebuffer, D3D9GL_TARGETS, drawBuffers);
}

// Rebuilds the whole attachment set from m_targets and m_depth, so callers change those fields
// first and then call this once.
void CD3d9GlDevice::BindFramebuffer() {
    const SD3d9GlApi& gl = Gl();
    for (uint32_t i = 0; i < D3D9GL_TARGETS; ++i)
        D3d9GlAttach(gl, m_drawFramebuffer, GL_COLOR_ATTACHMENT0 + i, m_targets[i]);
    SetDrawBuffers(StoredTargets());
    // The old depth surface goes first because the new one may use another attachment point:
    // replacing a depth-stencil surface by a depth-only one would otherwise leave the old stencil
    // attached.
    D3d9GlDetachDepth(gl, m_drawFramebuffer);
    if (m_depth)
        D3d9GlAttach(gl, m_drawFramebuffer, D3d9GlDepthAttachment(*m_depth), m_depth);
    // A target that keeps nothing still gives the framebuffer its size.
    gl.NamedFramebufferParameteri(m_drawFramebuffer, GL_FRAMEBUFFER_DEFAULT_WIDTH,
                                  GLint(std::max(TargetWidth(), 1u)));
    // The size is at least 1 because GL calls a framebuffer without attachments incomplete when
    // its default width or height is 0.
    gl.NamedFramebufferParameteri(m_drawFramebuffer, GL_FRAMEBUFFER_DEFAULT_HEIGHT,
                                  GLint(std::max(TargetHeight(), 1u)));
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawFramebuffer);
}

// A depth range narrower than 0.001 is widened upwards for GL alone, and m_viewport keeps what was
// set. MinZ 0.5 with MaxZ 0.25 reaches GL as 0.5 to 0.501.
void CD3d9GlDevice::ApplyViewport() {
    Gl().Viewport(GLint(m_viewport.X), GLint(m_viewport.Y), GLsizei(m_viewport.Width),
                  GLsizei(m_viewport.Height));
    // Direct3D keeps a depth range of at least 0.001 where MaxZ does not pass MinZ.
    Gl().DepthRangef(m_viewport.MinZ, std::max(m_viewport.MaxZ, m_viewport.MinZ + 0.001f));
}

// SetScissorRect stores rectangles unchecked, so an inverted one can arrive here. GL rejects a
// negative size and would keep the previous scissor box; a size of 0 makes the rectangle let
// nothing through instead.
void CD3d9GlDevice::ApplyScissor() {
    Gl().Scissor(m_scissor.left, m_scissor.top, std::max(m_scissor.right - m_scissor.left, 0),
                 std::max(m_scissor.bottom - m_scissor.top, 0));
}

// Reports in *buffers which buffers a blit of this surface has to name, and returns whether GL can
// use the framebuffer. The attachment stays in place even on false, so callers run DetachCopies
// either way.
bool CD3d9GlDevice::AttachForCopy(GLuint framebuffer, CD3d9GlSurface& surface,
                                  GLbitfield* buffers) {
    const SD3d9GlApi& gl = Gl();
    if (D3d9GlIsDepth(surface)) {
        D3d9GlAttach(gl, framebuffer, D3d9GlDepthAttachment(surface), &surface);
        bool stencil = (surface.Format().flags & D3D9GL_FORMAT_STENCIL) != 0;
        *buffers = GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0);
    } else {
        D3d9GlAttach(gl, framebuffer, GL_COLOR_ATTACHMENT0, &surface);
        *buffers = GL_COLOR_BUFFER_BIT;
    }
    return gl.CheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Equal-sized rectangles copy, others scale. GL applies the scissor test to blits, so it is
// switched off for the call; with it on, a copy would be cut to the application's scissor
// rectangle.
void CD3d9GlDevice::Blit(GLuint source, GLuint dest, const WinRect& from, const WinRect& to,
                         GLbitfield buffers, GLenum filter) {
    const SD3d9GlApi& gl = Gl();
    OpenWriteMasks();
    gl.Disable(GL_SCISSOR_TEST);
    gl.BlitNamedFramebuffer(source, dest, from.left, from.top, from.right, from.bottom, to.left,
                            to.top, to.right, to.bottom, buffers, filter);
    // The stored render state, not a query of GL, decides whether the test comes back on.
    if (m_states.render[D3DRS_SCISSORTESTENABLE])
        gl.Enable(GL_SCISSOR_TEST);
}

// Leftovers would mix with the next copy, such as a depth texture staying beside a new colour one,
// and GL keeps a deleted texture's storage while a framebuffer still holds it.
void CD3d9GlDevice::DetachCopies() {
    for (GLuint framebuffer : m_copyFramebuffers) {
        Gl().NamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
        D3d9GlDetachDepth(Gl(), framebuffer);
    }
}

// Clears the device's plain pointers to an object, matching by address alone, so the object is not
// dereferenced here. The loops have no early exit because one object may sit in several slots.
void CD3d9GlDevice::Unbind(const void* object) {
    bool targets = false;
    for (CD3d9GlSurface*& target : m_targets) {
        if (target == object) {
            target = nullptr;
            targets = true;
        }
    }
    if (m_depth == object) {
        m_depth = nullptr;
        targets = true;
    }
    // One rebuild after both checks covers an object found in several slots, and takes its texture
    // off the framebuffer.
    if (targets)
        BindFramebuffer();
    for (IDirect3DBaseTexture9*& texture : m_states.textures) {
        if (texture == object)
            texture = nullptr;
    }
    for (SD3d9GlStream& stream : m_states.streams) {
        if (stream.buffer == object)
            stream.buffer = nullptr;
    }
    if (m_states.indices == object)
        m_states.indices = nullptr;
    if (m_states.declaration == object)
        m_states.declaration = nullptr;
    if (m_states.vertexShader == object)
        m_states.vertexShader = nullptr;
    if (m_states.pixelShader == object)
        m_states.pixelShader = nullptr;
    if (targets)
        m_changedGroups |= D3D9GL_GROUP_RASTER;
    ForgetDrawObject(object);
}

// Target 0 cannot be unset, while a null surface at a higher index unbinds that target. The device
// adds no reference here; Unbind is what clears the pointer.
HRESULT CD3d9GlDevice::SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    CD3d9GlSurface* target = D3d9GlSurfaceOf(surface);
    if (index >= D3D9GL_TARGETS || (!index && !target) ||
        (target && !(target->Desc().Usage & D3DUSAGE_RENDERTARGET)))
        return D3DERR_INVALIDCALL;
    Use();
    m_targets[index] = target;
    // Target 0 sets the size of the drawing area, so viewport and scissor rectangle restart at its
    // full size. Other indices leave both alone. The dereference of target is covered by the check
    // above, which refuses null for index 0.
    if (!index) {
        m_viewport = {0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
        DrawUniformsChanged();
        m_scissor = D3d9GlWhole(*target);
        ApplyViewport();
        ApplyScissor();
    }
    BindFramebuffer();
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) {
    if (index >= D3D9GL_TARGETS || !surface)
        return D3DERR_INVALIDCALL;
    return D3d9GlHandOutBound(m_targets[index], surface);
}

// Null is accepted and leaves the device without a depth buffer; Clear then refuses depth and
// stencil flags.
HRESULT CD3d9GlDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    CD3d9GlSurface* depth = D3d9GlSurfaceOf(surface);
    if (depth && !(depth->Desc().Usage & D3DUSAGE_DEPTHSTENCIL))
        return D3DERR_INVALIDCALL;
    Use();
    m_depth = depth;
    m_changedGroups |= D3D9GL_GROUP_RASTER;  // the depth bias's units
    BindFramebuffer();
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    return D3d9GlHandOutBound(m_depth, surface);
}

// GL's framebuffer clears have no rectangle argument but obey the scissor box and the write masks.
// Hence the masks are opened and the rectangle becomes the scissor box. rect must not be empty, as
// its size goes to GL unclamped.
void CD3d9GlDevice::ClearRect(GLuint framebuffer, uint32_t colourBuffers, const WinRect& rect,
                              uint32_t flags, D3DCOLOR color, float z, uint32_t stencil) {
    const SD3d9GlApi& gl = Gl();
    OpenWriteMasks();
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // D3DCOLOR packs alpha, red, green, blue from the top byte down, while GL wants red first:
    // 0x80F0E0D0 becomes 240, 224, 208 and 128, each over 255.
    const GLfloat rgba[4] = {float((color >> 16) & 0xFF) / 255.0f,
                             float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f,
                             float(color >> 24) / 255.0f};
    for (uint32_t i = 0; (flags & D3DCLEAR_TARGET) && i < D3D9GL_TARGETS; ++i) {
        if (colourBuffers & (1u << i))
            gl.ClearNamedFramebufferfv(framebuffer, GL_COLOR, GLint(i), rgba);
    }
    GLfloat depth = std::clamp(z, 0.0f, 1.0f);
    // Keeps the low 8 bits, so a stencil value of 0x103 clears to 3.
    GLint stencilValue = GLint(stencil & 0xFF);
    if ((flags & D3DCLEAR_ZBUFFER) && (flags & D3DCLEAR_STENCIL))
        gl.ClearNamedFramebufferfi(framebuffer, GL_DEPTH_STENCIL, 0, depth, stencilValue);
    else if (flags & D3DCLEAR_ZBUFFER)
        gl.ClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &depth);
    else if (flags & D3DCLEAR_STENCIL)
        gl.ClearNamedFramebufferiv(framebuffer, GL_STENCIL, 0, &stencilValue);
    // Undoes both scissor changes; otherwise the next draw would be clipped to the rectangle just
    // cleared.
    ApplyScissor();
    if (!m_states.render[D3DRS_SCISSORTESTENABLE])
        gl.Disable(GL_SCISSOR_TEST);
}

HRESULT CD3d9GlDevice::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags,
                             D3DCOLOR color, float z, uint32_t stencil) {
    const uint32_t all = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    bool depthAsked = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0;
    // Also true when no depth surface is bound at all.
    bool stencilMissing = (flags & D3DCLEAR_STENCIL) &&
                          !(m_depth && (m_depth->Format().flags & D3D9GL_FORMAT_STENCIL));
    // Rectangles without a count clear nothing.
    if (!count && rects)
        return D3D_OK;
    if (!flags || (flags & ~all) || (count && !rects) || (depthAsked && !m_depth) ||
        stencilMissing)
        return D3DERR_INVALIDCALL;
    Use();
    const uint32_t colourBuffers = StoredTargets();
    // The set of enabled draw buffers may differ from the stored targets by now, and a clear has
    // to reach them all.
    SetDrawBuffers(colourBuffers);
    // Clears stay inside the target, the viewport, and the scissor rectangle
    // when it is on.
    const WinRect viewport = {int32_t(m_viewport.X), int32_t(m_viewport.Y),
                              int32_t(m_viewport.X + m_viewport.Width),
                              int32_t(m_viewport.Y + m_viewport.Height)};
    // SetViewport lets a viewport run past the target, so it is cut here: {40, 20, 140, 120} on a
    // 64 by 32 target leaves {40, 20, 64, 32}.
    WinRect area = D3d9GlIntersect(viewport, D3d9GlWhole(*m_targets[0]));
    if (m_states.render[D3DRS_SCISSORTESTENABLE])
        area = D3d9GlIntersect(area, m_scissor);
    // With a count of 0 the loop runs once and clears the whole area.
    for (uint32_t i = 0; i < std::max(count, 1u); ++i) {
        WinRect rect = count ? D3d9GlIntersect(area, {rects[i].x1, rects[i].y1, rects[i].x2,
                                                       rects[i].y2})
                             : area;
        if (!D3d9GlEmpty(rect))
            ClearRect(m_drawFramebuffer, colourBuffers, rect, flags, color, z, stencil);
    }
    return D3D_OK;
}

// A viewport may reach past the target (draws and clears stay inside it), as
// far as GL maps viewports exactly.
HRESULT CD3d9GlDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    // The sums are made in 64 bits because X 0xFFFFFFF0 plus a width of 32 would wrap to 16 in 32
    // bits and pass. The depth tests are written as negated ranges so that a NaN fails them too.
    if (!viewport || uint64_t(viewport->X) + viewport->Width > uint64_t(m_maxViewport[0]) ||
        uint64_t(viewport->Y) + viewport->Height > uint64_t(m_maxViewport[1]) || !viewport->Width ||
        !viewport->Height || !(viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f) ||
        !(viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    Use();
    m_viewport = *viewport;
    DrawUniformsChanged();
    ApplyViewport();
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::SetScissorRect(const WinRect* rect) {
    if (!rect)
        return D3DERR_INVALIDCALL;
    Use();
    m_scissor = *rect;
    ApplyScissor();
    return D3D_OK;
}

HRESULT CD3d9GlDevice::GetScissorRect(WinRect* rect) {
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = m_scissor;
    return D3D_OK;
}

HRESULT CD3d9GlDevice::StretchRect(IDirect3DSurface9* sourceSurface, const WinRect* sourceRect,
                                   IDirect3DSurface9* destSurface, const WinRect* destRect,
                                   D3DTEXTUREFILTERTYPE filter) {
    CD3d9GlSurface* source = D3d9GlSurfaceOf(sourceSurface);
    CD3d9GlSurface* dest = D3d9GlSurfaceOf(destSurface);
    WinRect from;
    WinRect to;
    // D3d9GlOnGpu comes first since it rejects null; the later tests dereference both surfaces.
    // Colour and depth cannot be mixed.
    if (!D3d9GlOnGpu(source) || !D3d9GlOnGpu(dest) || source == dest || filter > D3DTEXF_LINEAR ||
        !D3d9GlRectIn(*source, sourceRect, &from) || !D3d9GlRectIn(*dest, destRect, &to) ||
        D3d9GlIsDepth(*source) != D3d9GlIsDepth(*dest))
        return D3DERR_INVALIDCALL;
    // Depth copies whole surfaces of one size and format.
    bool depthWhole = D3d9GlSameRect(from, D3d9GlWhole(*source)) &&
                      D3d9GlSameRect(to, D3d9GlWhole(*dest)) && D3d9GlSameRect(from, to) &&
                      source->Desc().Format == dest->Desc().Format;
    if (D3d9GlIsDepth(*source) && !depthWhole)
        return D3DERR_INVALIDCALL;
    Use();
    GLbitfield buffers = 0;
    HRESULT result = D3DERR_INVALIDCALL;
    if (AttachForCopy(m_copyFramebuffers[0], *source, &buffers) &&
        AttachForCopy(m_copyFramebuffers[1], *dest, &buffers)) {
        // GL accepts linear filtering for colour alone, so depth copies fall back to nearest. Both
        // surfaces are of one kind, so the mask from the second attach also fits the first.
        GLenum glFilter = filter == D3DTEXF_LINEAR && buffers == GL_COLOR_BUFFER_BIT ? GL_LINEAR
                                                                                    : GL_NEAREST;
        Blit(m_copyFramebuffers[0], m_copyFramebuffers[1], from, to, buffers, glFilter);
        result = D3D_OK;
    }
    DetachCopies();
    return result;
}

// Sizes and formats must be equal, as the pixels are read straight into the destination's memory
// without scaling or conversion.
HRESULT CD3d9GlDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                           IDirect3DSurface9* destSurface) {
    CD3d9GlSurface* source = D3d9GlSurfaceOf(renderTarget);
    CD3d9GlSurface* dest = D3d9GlSurfaceOf(destSurface);
    if (!D3d9GlOnGpu(source) || !dest || dest->Desc().Pool != D3DPOOL_SYSTEMMEM ||
        dest->IsLocked() || !(source->Desc().Usage & D3DUSAGE_RENDERTARGET) ||
        source->Desc().Format != dest->Desc().Format || source->Desc().Width != dest->Desc().Width ||
        source->Desc().Height != dest->Desc().Height)
        return D3DERR_INVALIDCALL;
    Use();
    const D3DSURFACE_DESC& desc = dest->Desc();
    D3d9GlReadImage(Gl(), source->Image(), source->Format(), {0, 0, 0, desc.Width, desc.Height, 1},
                    dest->Memory(), D3dKitLevelBytes(desc.Format, desc.Width, desc.Height));
    return D3D_OK;
}

// Uploads from system memory to a default-pool texture without scaling: the destination rectangle
// takes its size from the source rectangle and its corner from destPoint, or 0, 0 when that is
// null.
HRESULT CD3d9GlDevice::UpdateSurface(IDirect3DSurface9* sourceSurface, const WinRect* sourceRect,
                                     IDirect3DSurface9* destSurface, const D3DPOINT* destPoint) {
    CD3d9GlSurface* source = D3d9GlSurfaceOf(sourceSurface);
    CD3d9GlSurface* dest = D3d9GlSurfaceOf(destSurface);
    WinRect from;
    if (!source || !dest || source->Desc().Pool != D3DPOOL_SYSTEMMEM || source->IsLocked() ||
        dest->Desc().Pool != D3DPOOL_DEFAULT || !dest->Image().texture || dest->IsLocked() ||
        D3d9GlIsDepth(*dest) || source->Desc().Format != dest->Desc().Format || !D3d9GlRectIn(*source, sourceRect, &from))
        return D3DERR_INVALIDCALL;
    D3DPOINT at = destPoint ? *destPoint : D3DPOINT{0, 0};
    WinRect to = {at.x, at.y, at.x + from.right - from.left, at.y + from.bottom - from.top};
    WinRect inDest;
    D3DFORMAT format = source->Desc().Format;
    bool blocks = D3dKitIsBlockFormat(format);
    // Or-ing the coordinates tests all four at once: the low two bits are clear just when each is
    // a multiple of 4. 8 | 4 passes, 8 | 6 leaves a remainder of 2. Blocks are 4 by 4 pixels and
    // cannot be split.
    if (!D3d9GlRectIn(*dest, &to, &inDest) ||
        (blocks && ((from.left | from.top | to.left | to.top) % 4)))
        return D3DERR_INVALIDCALL;
    // The rows of the rectangle, packed.
    uint32_t width = uint32_t(from.right - from.left);
    uint32_t height = uint32_t(from.bottom - from.top);
    uint32_t rowBytes = D3dKitRowPitch(format, width);
    // Block formats store one row of memory for four rows of pixels, rounded up: a height of 10
    // gives 3 rows.
    uint32_t rows = blocks ? (height + 3) / 4 : height;
    uint32_t firstRow = blocks ? uint32_t(from.top) / 4 : uint32_t(from.top);
    std::vector<uint8_t> packed(size_t(rowBytes) * rows);
    // The pitch of the pixels to the left of the rectangle serves as the byte offset of its left
    // edge; at 4 bytes a pixel, left 2 gives 8.
    const uint8_t* bits = source->Memory() + D3dKitRowPitch(format, uint32_t(from.left));
    // The source steps by its own pitch, which spans the full surface, and the packed copy by the
    // bytes of the rectangle's rows.
    for (uint32_t row = 0; row < rows; ++row)
        std::copy_n(bits + size_t(firstRow + row) * source->Pitch(), rowBytes,
                    packed.data() + size_t(row) * rowBytes);
    Use();
    D3d9GlWriteImage(Gl(), dest->Image(), dest->Format(),
                     {uint32_t(to.left), uint32_t(to.top), 0, width, height, 1}, packed.data(),
                     uint32_t(packed.size()));
    return D3D_OK;
}

HRESULT CD3d9GlDevice::ColorFill(IDirect3DSurface9* surface, const WinRect* rect,
                                 D3DCOLOR color) {
    CD3d9GlSurface* target = D3d9GlSurfaceOf(surface);
    WinRect area;
    if (!D3d9GlOnGpu(target) || D3d9GlIsDepth(*target) ||
        target->Desc().Pool != D3DPOOL_DEFAULT || !D3d9GlRectIn(*target, rect, &area))
        return D3DERR_INVALIDCALL;
    Use();
    GLbitfield buffers = 0;
    // The second copy framebuffer serves as the destination here, as in StretchRect, and 0x1 names
    // its single colour attachment.
    if (AttachForCopy(m_copyFramebuffers[1], *target, &buffers))
        ClearRect(m_copyFramebuffers[1], 0x1, area, D3DCLEAR_TARGET, color, 0.0f, 0);
    DetachCopies();
    return D3D_OK;
}
