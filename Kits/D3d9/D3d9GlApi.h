/*
 * One macro list drives the whole table. It is expanded below to declare the members of SD3d9GlApi
 * and again in D3d9GlApiLoad to fill them, so the declared and the loaded functions cannot drift
 * apart. A context passes its own lookup function and its table to the loader while it is current,
 * and the backend then calls GL through the pointers. Loading has to succeed before the first
 * call, because the pointers start out null. Many entries are of the direct state access kind,
 * which change an object by its name without binding it first.
 */
#pragma once
// The OpenGL 4.5 core functions the GL backend calls, loaded at run time
// through the context's own lookup (EGL or SDL). No GL library is linked.

#include <GL/glcorearb.h>

// Every function the backend uses: its pointer type and its name without
// the "gl" prefix.
#define D3D9GL_FUNCTIONS(X)                                                   \
    X(PFNGLGETERRORPROC, GetError)                                            \
    X(PFNGLGETSTRINGPROC, GetString)                                          \
    X(PFNGLGETSTRINGIPROC, GetStringi)                                        \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                      \
    X(PFNGLGETINTERNALFORMATIVPROC, GetInternalformativ)                      \
    X(PFNGLCLIPCONTROLPROC, ClipControl)                                      \
    X(PFNGLENABLEPROC, Enable)                                                \
    X(PFNGLDISABLEPROC, Disable)                                              \
    X(PFNGLVIEWPORTPROC, Viewport)                                            \
    X(PFNGLDEPTHRANGEFPROC, DepthRangef)                                      \
    X(PFNGLSCISSORPROC, Scissor)                                              \
    X(PFNGLCOLORMASKPROC, ColorMask)                                          \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                          \
    X(PFNGLSTENCILMASKPROC, StencilMask)                                      \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFVPROC, ClearNamedFramebufferfv)              \
    X(PFNGLCLEARNAMEDFRAMEBUFFERIVPROC, ClearNamedFramebufferiv)              \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFIPROC, ClearNamedFramebufferfi)              \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                              \
    X(PFNGLCREATEFRAMEBUFFERSPROC, CreateFramebuffers)                        \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                        \
    X(PFNGLNAMEDFRAMEBUFFERTEXTUREPROC, NamedFramebufferTexture)              \
    X(PFNGLNAMEDFRAMEBUFFERTEXTURELAYERPROC, NamedFramebufferTextureLayer)    \
    X(PFNGLNAMEDFRAMEBUFFERDRAWBUFFERSPROC, NamedFramebufferDrawBuffers)      \
    X(PFNGLNAMEDFRAMEBUFFERREADBUFFERPROC, NamedFramebufferReadBuffer)        \
    X(PFNGLNAMEDFRAMEBUFFERPARAMETERIPROC, NamedFramebufferParameteri)        \
    X(PFNGLCHECKNAMEDFRAMEBUFFERSTATUSPROC, CheckNamedFramebufferStatus)      \
    X(PFNGLBLITNAMEDFRAMEBUFFERPROC, BlitNamedFramebuffer)                    \
    X(PFNGLCREATETEXTURESPROC, CreateTextures)                                \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                \
    X(PFNGLTEXTURESTORAGE2DPROC, TextureStorage2D)                            \
    X(PFNGLTEXTURESTORAGE3DPROC, TextureStorage3D)                            \
    X(PFNGLTEXTUREPARAMETERIPROC, TextureParameteri)                          \
    X(PFNGLTEXTUREPARAMETERIVPROC, TextureParameteriv)                        \
    X(PFNGLTEXTURESUBIMAGE2DPROC, TextureSubImage2D)                          \
    X(PFNGLTEXTURESUBIMAGE3DPROC, TextureSubImage3D)                          \
    X(PFNGLCOMPRESSEDTEXTURESUBIMAGE2DPROC, CompressedTextureSubImage2D)      \
    X(PFNGLCOMPRESSEDTEXTURESUBIMAGE3DPROC, CompressedTextureSubImage3D)      \
    X(PFNGLGETTEXTURESUBIMAGEPROC, GetTextureSubImage)                        \
    X(PFNGLGETCOMPRESSEDTEXTURESUBIMAGEPROC, GetCompressedTextureSubImage)    \
    X(PFNGLGENERATETEXTUREMIPMAPPROC, GenerateTextureMipmap)                  \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                      \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                        \
    X(PFNGLCREATEBUFFERSPROC, CreateBuffers)                                  \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                  \
    X(PFNGLNAMEDBUFFERDATAPROC, NamedBufferData)                              \
    X(PFNGLNAMEDBUFFERSUBDATAPROC, NamedBufferSubData)                        \
    X(PFNGLMAPNAMEDBUFFERRANGEPROC, MapNamedBufferRange)                      \
    X(PFNGLUNMAPNAMEDBUFFERPROC, UnmapNamedBuffer)                            \
    X(PFNGLFENCESYNCPROC, FenceSync)                                          \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                \
    X(PFNGLDELETESYNCPROC, DeleteSync)                                        \
    X(PFNGLCREATEQUERIESPROC, CreateQueries)                                  \
    X(PFNGLDELETEQUERIESPROC, DeleteQueries)                                  \
    X(PFNGLBEGINQUERYPROC, BeginQuery)                                        \
    X(PFNGLENDQUERYPROC, EndQuery)                                            \
    X(PFNGLGETQUERYOBJECTUIVPROC, GetQueryObjectuiv)                          \
    X(PFNGLFLUSHPROC, Flush)                                                  \
    X(PFNGLFINISHPROC, Finish)                                                \
    X(PFNGLCREATEVERTEXARRAYSPROC, CreateVertexArrays)                        \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                        \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                              \
    X(PFNGLVERTEXARRAYATTRIBFORMATPROC, VertexArrayAttribFormat)              \
    X(PFNGLVERTEXARRAYATTRIBBINDINGPROC, VertexArrayAttribBinding)            \
    X(PFNGLENABLEVERTEXARRAYATTRIBPROC, EnableVertexArrayAttrib)              \
    X(PFNGLDISABLEVERTEXARRAYATTRIBPROC, DisableVertexArrayAttrib)            \
    X(PFNGLVERTEXARRAYVERTEXBUFFERPROC, VertexArrayVertexBuffer)              \
    X(PFNGLVERTEXARRAYBINDINGDIVISORPROC, VertexArrayBindingDivisor)          \
    X(PFNGLVERTEXARRAYELEMENTBUFFERPROC, VertexArrayElementBuffer)            \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)                      \
    X(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC, DrawElementsInstancedBaseVertex) \
    X(PFNGLCREATESHADERPROC, CreateShader)                                    \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                    \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                  \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                      \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                            \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                    \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                  \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                    \
    X(PFNGLDETACHSHADERPROC, DetachShader)                                    \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                      \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                    \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                          \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                  \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                        \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                        \
    X(PFNGLGETPROGRAMRESOURCEINDEXPROC, GetProgramResourceIndex)              \
    X(PFNGLGETPROGRAMRESOURCEIVPROC, GetProgramResourceiv)                    \
    X(PFNGLPROGRAMUNIFORM1IPROC, ProgramUniform1i)                            \
    X(PFNGLPROGRAMUNIFORM1FPROC, ProgramUniform1f)                            \
    X(PFNGLPROGRAMUNIFORM2FPROC, ProgramUniform2f)                            \
    X(PFNGLPROGRAMUNIFORM4FVPROC, ProgramUniform4fv)                          \
    X(PFNGLPROGRAMUNIFORMMATRIX4FVPROC, ProgramUniformMatrix4fv)              \
    X(PFNGLPROGRAMUNIFORM4IVPROC, ProgramUniform4iv)                          \
    X(PFNGLPROGRAMUNIFORM1IVPROC, ProgramUniform1iv)                          \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                          \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)                  \
    X(PFNGLBLENDCOLORPROC, BlendColor)                                        \
    X(PFNGLCOLORMASKIPROC, ColorMaski)                                        \
    X(PFNGLCULLFACEPROC, CullFace)                                            \
    X(PFNGLFRONTFACEPROC, FrontFace)                                          \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                          \
    X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate)                      \
    X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate)                          \
    X(PFNGLSTENCILMASKSEPARATEPROC, StencilMaskSeparate)                      \
    X(PFNGLPOLYGONMODEPROC, PolygonMode)                                      \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                  \
    X(PFNGLPOINTSIZEPROC, PointSize)                                          \
    X(PFNGLCREATESAMPLERSPROC, CreateSamplers)                                \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                          \
    X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)                          \
    X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)                        \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                      \
    X(PFNGLBINDTEXTUREUNITPROC, BindTextureUnit)

// The table has one pointer for each list entry. X(PFNGLFLUSHPROC, Flush) becomes a member Flush
// of type PFNGLFLUSHPROC, called as gl.Flush(). To add a function, add one line to the list and
// nothing else. The pointer type must belong to the named function: the loader casts whatever the
// lookup returns, so the compiler does not notice a type that belongs to another function, and the
// call would go out with the wrong arguments.
struct SD3d9GlApi {
// A macro given to the list must take the pointer type first and the name second, and must end its
// own statement, as the list puts no separator between entries. The null default gives each member
// a defined value before loading. The macro is undefined right after its use, so the helper name
// does not leak into the files that include this header.
#define D3D9GL_MEMBER(type, name) type name = nullptr;
    D3D9GL_FUNCTIONS(D3D9GL_MEMBER)
#undef D3D9GL_MEMBER
};

// Looks up one GL function by its full name; null when missing.
using FD3d9GlGetProc = void* (*)(const char* name);

// Fills every pointer; false (and logs the first missing name) when one is
// missing.
bool D3d9GlApiLoad(FD3d9GlGetProc getProc, SD3d9GlApi* api);
