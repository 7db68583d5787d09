// Run-time loading of the GL functions.

#include "Kits/D3d9/D3d9GlApi.h"

#include "Core/Platform/Common/Log.h"

// Stops at the first name the lookup does not know, so on false the members earlier in the list
// are already filled and the later ones keep their old values. Treat the table as unusable then.
bool D3d9GlApiLoad(FD3d9GlGetProc getProc, SD3d9GlApi* api) {
#define D3D9GL_LOAD(type, member)                                                          \
    api->member = reinterpret_cast<type>(getProc("gl" #member));                           \
    if (!api->member) {                                                                    \
        LogMsg(LOG_SEVERITY_ERROR, "OpenGL function gl%s is missing", #member);            \
        return false;                                                                      \
    }
    D3D9GL_FUNCTIONS(D3D9GL_LOAD)
#undef D3D9GL_LOAD
    return true;
}
