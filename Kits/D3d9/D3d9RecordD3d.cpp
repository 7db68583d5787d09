// The recording backend's Direct3D object: the pretended adapters, their
// formats and modes, and device creation.

#include "Kits/D3d9/D3d9RecordInt.h"

#include <cstdio>
#include <cstring>

namespace {

// Isolates the three processing flags so that CheckBehavior can compare what is left with one flag
// at a time.
const uint32_t s_recVertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                       D3DCREATE_MIXED_VERTEXPROCESSING;

bool RecIsDisplayFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

// A refresh rate of 0 means any rate: with a 1024x768 mode at 60 listed, 0 and 60 match and 75
// does not.
bool RecHasMode(uint32_t width, uint32_t height, uint32_t refreshRate) {
    for (const D3DDISPLAYMODE& mode : D3dRecordJournal().modes) {
        if (mode.Width == width && mode.Height == height &&
            (!refreshRate || mode.RefreshRate == refreshRate))
            return true;
    }
    return false;
}

// The bound on the type comes first because it keeps the shift within 32 bits. With a mask of 0x11
// and 2 quality levels, 4 samples pass at quality 0 and 1; without multisampling only quality 0
// passes.
bool RecMultiSampleServed(D3DMULTISAMPLE_TYPE type, uint32_t quality) {
    const SD3dRecordJournal& journal = D3dRecordJournal();
    if (type > D3DMULTISAMPLE_16_SAMPLES || !(journal.multiSampleMask & 1u << type))
        return false;
    return type == D3DMULTISAMPLE_NONE ? quality == 0 : quality < journal.qualityLevels;
}

// The interface methods that return an HRESULT build their log line from the raw arguments, then
// ask Refused, then apply their own rules, so refused calls are logged too. Answers are read from
// the shared journal at the time of the call and follow changes that tests make in between.
class CRecD3d final : public TD3dRefCounted<IDirect3D9>, public CD3dRecordObject {
public:
    CRecD3d() : CD3dRecordObject("d3d") {}

    uint32_t GetAdapterCount() override {
        CD3dRecordCall call(*this, "GetAdapterCount");
        return call.Answer(D3dRecordJournal().adapterCount);
    }

    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags,
                                 D3DADAPTER_IDENTIFIER9* identifier) override {
        CD3dRecordCall call(*this, "GetAdapterIdentifier");
        call.Arg(adapter).Hex(flags);
        if (HRESULT result = Refused(call, adapter, identifier))
            return call.Done(result);
        const SD3dRecordJournal& journal = D3dRecordJournal();
        // An identifier set by a test is handed out whole, for whichever adapter. The built-in one
        // differs between adapters just in its device name, where adapter 0 becomes DISPLAY1.
        if (journal.identifierSet) {
            *identifier = journal.identifier;
            return call.Done(D3D_OK);
        }
        memset(identifier, 0, sizeof(*identifier));
        snprintf(identifier->Driver, sizeof(identifier->Driver), "kx-d3d9-record");
        snprintf(identifier->Description, sizeof(identifier->Description),
                 "Recording Direct3D 9 device");
        snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "\\\\.\\DISPLAY%u",
                 adapter + 1);
        identifier->DriverVersion = {0, 1 << 16};
        return call.Done(D3D_OK);
    }

    uint32_t GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) override {
        CD3dRecordCall call(*this, "GetAdapterModeCount");
        call.Arg(adapter).Text(D3dRecordFormatText(format));
        // This method has no error result, so a bad adapter or another format answers 0.
        bool served = adapter < D3dRecordJournal().adapterCount && format == D3DFMT_X8R8G8B8;
        return call.Answer(served ? uint32_t(D3dRecordJournal().modes.size()) : 0);
    }

    HRESULT EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t mode,
                             D3DDISPLAYMODE* displayMode) override {
        CD3dRecordCall call(*this, "EnumAdapterModes");
        call.Arg(adapter).Text(D3dRecordFormatText(format)).Arg(mode);
        if (HRESULT result = Refused(call, adapter, displayMode))
            return call.Done(result);
        const std::vector<D3DDISPLAYMODE>& modes = D3dRecordJournal().modes;
        // Must agree with GetAdapterModeCount: a caller counts the mode up from 0, and the index
        // equal to the count is refused.
        if (format != D3DFMT_X8R8G8B8 || mode >= modes.size())
            return call.Done(D3DERR_INVALIDCALL);
        *displayMode = modes[mode];
        return call.Done(D3D_OK);
    }

    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override {
        CD3dRecordCall call(*this, "GetAdapterDisplayMode");
        call.Arg(adapter);
        if (HRESULT result = Refused(call, adapter, mode))
            return call.Done(result);
        *mode = D3dRecordJournal().desktop;
        return call.Done(D3D_OK);
    }

    HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat, bool windowed) override {
        CD3dRecordCall call(*this, "CheckDeviceType");
        call.Arg(adapter).Named(D3dNameDevType(deviceType), deviceType);
        call.Text(D3dRecordFormatText(adapterFormat)).Text(D3dRecordFormatText(backBufferFormat));
        call.Arg(windowed);
        // There is no output pointer to check, so the non-null this is passed and Refused judges
        // the injected failure and the adapter.
        if (HRESULT result = Refused(call, adapter, this))
            return call.Done(result);
        // The windowed flag is logged but has no part in the answer: the same formats serve both
        // ways.
        if (deviceType != D3DDEVTYPE_HAL || !RecIsDisplayFormat(adapterFormat) ||
            !RecIsDisplayFormat(backBufferFormat))
            return call.Done(D3DERR_NOTAVAILABLE);
        return call.Done(D3D_OK);
    }

    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                              uint32_t usage, D3DRESOURCETYPE resourceType,
                              D3DFORMAT checkFormat) override {
        CD3dRecordCall call(*this, "CheckDeviceFormat");
        call.Arg(adapter).Named(D3dNameDevType(deviceType), deviceType);
        call.Text(D3dRecordFormatText(adapterFormat)).Hex(usage);
        call.Named(D3dNameResourceType(resourceType), resourceType);
        call.Text(D3dRecordFormatText(checkFormat));
        if (HRESULT result = Refused(call, adapter, this))
            return call.Done(result);
        // The adapter format does not affect the answer; the device type and D3dRecordFormatServes
        // decide.
        if (deviceType != D3DDEVTYPE_HAL || !D3dRecordFormatServes(resourceType, usage, checkFormat))
            return call.Done(D3DERR_NOTAVAILABLE);
        return call.Done(D3D_OK);
    }

    HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE deviceType,
                                       D3DFORMAT surfaceFormat, bool windowed,
                                       D3DMULTISAMPLE_TYPE multiSampleType,
                                       uint32_t* qualityLevels) override {
        CD3dRecordCall call(*this, "CheckDeviceMultiSampleType");
        call.Arg(adapter).Named(D3dNameDevType(deviceType), deviceType);
        call.Text(D3dRecordFormatText(surfaceFormat)).Arg(windowed);
        call.Named(D3dNameMultiSample(multiSampleType), multiSampleType);
        if (HRESULT result = Refused(call, adapter, this))
            return call.Done(result);
        // Tested at quality 0, the lowest a served type can have: with 0 quality levels no
        // multisampled type is served.
        bool served = deviceType == D3DDEVTYPE_HAL && RecMultiSampleServed(multiSampleType, 0) &&
                      D3dRecordFormatServes(D3DRTYPE_SURFACE, 0, surfaceFormat);
        // The output is optional here. It is filled with 0 when the call ends in
        // D3DERR_NOTAVAILABLE, and no multisampling counts as one level.
        if (qualityLevels)
            *qualityLevels = !served                                 ? 0
                             : multiSampleType == D3DMULTISAMPLE_NONE ? 1
                                                                     : D3dRecordJournal().qualityLevels;
        return call.Done(served ? D3D_OK : D3DERR_NOTAVAILABLE);
    }

    HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE deviceType,
                                   D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                   D3DFORMAT depthStencilFormat) override {
        CD3dRecordCall call(*this, "CheckDepthStencilMatch");
        call.Arg(adapter).Named(D3dNameDevType(deviceType), deviceType);
        call.Text(D3dRecordFormatText(adapterFormat));
        call.Text(D3dRecordFormatText(renderTargetFormat));
        call.Text(D3dRecordFormatText(depthStencilFormat));
        if (HRESULT result = Refused(call, adapter, this))
            return call.Done(result);
        // The two formats are tested one by one; any served colour target goes with any served
        // depth format.
        bool match = deviceType == D3DDEVTYPE_HAL &&
                     D3dRecordFormatServes(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET,
                                           renderTargetFormat) &&
                     D3dRecordFormatServes(D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL,
                                           depthStencilFormat);
        return call.Done(match ? D3D_OK : D3DERR_NOTAVAILABLE);
    }

    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override {
        CD3dRecordCall call(*this, "GetDeviceCaps");
        call.Arg(adapter).Named(D3dNameDevType(deviceType), deviceType);
        if (HRESULT result = Refused(call, adapter, caps))
            return call.Done(result);
        if (deviceType != D3DDEVTYPE_HAL)
            return call.Done(D3DERR_NOTAVAILABLE);
        D3dRecordAdapterCaps(adapter, caps);
        return call.Done(D3D_OK);
    }

    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                         uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice9** device) override {
        CD3dRecordCall call(*this, "CreateDevice", REC_CALL_CREATE_DEVICE);
        call.Arg(adapter).Named(D3dNameDevType(deviceType), deviceType);
        call.Text(focusWindow ? "window" : "null").Hex(behaviorFlags);
        call.Text(parameters ? D3dRecordParametersText(*parameters) : "null");
        // Passing the parameters only when device is set folds both null checks into one: either
        // missing gives D3DERR_INVALIDCALL. The log line above is made before the parameters are
        // completed, so it shows what the caller sent.
        if (HRESULT result = Refused(call, adapter, device ? parameters : nullptr))
            return call.Done(result);
        *device = nullptr;
        if (deviceType != D3DDEVTYPE_HAL)
            return call.Done(D3DERR_NOTAVAILABLE);
        if (HRESULT result = CheckBehavior(adapter, behaviorFlags))
            return call.Done(result);
        // A lost state blocks creation, while REC_DEVICE_NOT_RESET does not: a new device may be
        // made then, and its success sets the shared state back to OK.
        if (D3dRecordJournal().deviceState == REC_DEVICE_LOST)
            return call.Done(D3DERR_DEVICELOST);
        // Must come before the creation, since it fills in the size, format and buffer count from
        // which the device builds its surfaces.
        if (HRESULT result = D3dRecordCheckParameters(parameters))
            return call.Done(result);
        D3dRecordJournal().deviceState = REC_DEVICE_OK;
        *device = D3dRecordCreateDevice(this, *parameters);
        return call.Done(D3D_OK, D3dRecordObjectOf(*device));
    }

private:
    // The injected failure, a bad adapter or a missing output; 0 when none.
    HRESULT Refused(CD3dRecordCall& call, uint32_t adapter, const void* output) {
        // The injected failure is asked for first, so it is spent even when the arguments are
        // wrong as well.
        HRESULT injected = call.Injected();
        if (FAILED(injected))
            return injected;
        if (adapter >= D3dRecordJournal().adapterCount || !output)
            return D3DERR_INVALIDCALL;
        return D3D_OK;
    }

    HRESULT CheckBehavior(uint32_t adapter, uint32_t behaviorFlags) {
        uint32_t processing = behaviorFlags & s_recVertexProcessing;
        // Exactly one processing flag must be set: software and hardware together leave a value
        // equal to none of the three and are refused, as is no flag at all.
        if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
            processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
            processing != D3DCREATE_MIXED_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        // A pure device goes with hardware processing alone, so mixed is refused too.
        if ((behaviorFlags & D3DCREATE_PUREDEVICE) &&
            processing != D3DCREATE_HARDWARE_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        D3DCAPS9 caps;
        // The caps come through D3dRecordAdapterCaps so that caps set by a test can take hardware
        // and mixed processing away.
        D3dRecordAdapterCaps(adapter, &caps);
        if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
            !(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }
};

// There is no object yet, so the line carries the bare function name, and the plain occasion means
// that just failures set for Direct3DCreate9 by name apply. A failure is reported as null, as the
// function returns no result code.
IDirect3D9* RecCreate(uint32_t sdkVersion) {
    CD3dRecordCall call("Direct3DCreate9");
    call.Arg(sdkVersion);
    HRESULT injected = call.Injected();
    if (FAILED(injected)) {
        call.Done(injected);
        return nullptr;
    }
    auto* d3d = new CRecD3d;
    call.Done(D3D_OK, d3d);
    return d3d;
}

uint64_t RecVideoMemory() {
    return D3dRecordJournal().videoMemory;
}

// The comma expression runs the registration while statics are initialized; the constant exists
// for that side effect.
const bool s_recRegistered =
    (D3dRegisterBackend(D3D_BACKEND_RECORD, RecCreate, RecVideoMemory), true);

}  // namespace

// Checks and completes the parameters in place, for CreateDevice and Reset alike. Impossible
// values give D3DERR_INVALIDCALL; multisampling or depth formats that are not served give
// D3DERR_NOTAVAILABLE.
HRESULT D3dRecordCheckParameters(D3DPRESENT_PARAMETERS* parameters) {
    const SD3dRecordJournal& journal = D3dRecordJournal();
    D3DPRESENT_PARAMETERS& p = *parameters;
    if (p.Windowed) {
        // One missing side replaces both: a windowed 800x0 on a 1920x1080 desktop becomes
        // 1920x1080, not 800x1080.
        if (!p.BackBufferWidth || !p.BackBufferHeight) {
            p.BackBufferWidth = journal.desktop.Width;
            p.BackBufferHeight = journal.desktop.Height;
        }
        if (p.BackBufferFormat == D3DFMT_UNKNOWN)
            p.BackBufferFormat = journal.desktop.Format;
        if (p.FullScreen_RefreshRateInHz)
            return D3DERR_INVALIDCALL;
    } else if (!RecHasMode(p.BackBufferWidth, p.BackBufferHeight, p.FullScreen_RefreshRateInHz)) {
        // Fullscreen parameters are not completed from the desktop: the size must be a listed
        // mode, and an unknown format fails the display format check that follows.
        return D3DERR_INVALIDCALL;
    }
    if (!RecIsDisplayFormat(p.BackBufferFormat) || p.BackBufferCount > 3 ||
        p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    // Multisampling needs the discard swap effect and a back buffer that is not lockable.
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE &&
        (p.SwapEffect != D3DSWAPEFFECT_DISCARD || (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)))
        return D3DERR_INVALIDCALL;
    if (!RecMultiSampleServed(p.MultiSampleType, p.MultiSampleQuality))
        return D3DERR_NOTAVAILABLE;
    if (p.EnableAutoDepthStencil &&
        !D3dRecordFormatServes(D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, p.AutoDepthStencilFormat))
        return D3DERR_NOTAVAILABLE;
    // Done last, so a count of 0 is replaced just when all checks have passed; GetBackBuffer needs
    // at least one to have an index to accept.
    if (!p.BackBufferCount)
        p.BackBufferCount = 1;
    return D3D_OK;
}

std::string D3dRecordParametersText(const D3DPRESENT_PARAMETERS& p) {
    char text[320];
    const char* multiSample = D3dNameMultiSample(p.MultiSampleType);
    const char* swapEffect = D3dNameSwapEffect(p.SwapEffect);
    // The strings from D3dRecordFormatText live to the end of this statement, so their c_str
    // pointers hold for the call; storing such a pointer in a variable beforehand would leave it
    // dangling.
    snprintf(text, sizeof(text),
             "{%ux%u %s x%u %s/%u %s %s %s depth %s flags 0x%x refresh %u interval 0x%x}",
             p.BackBufferWidth, p.BackBufferHeight, D3dRecordFormatText(p.BackBufferFormat).c_str(),
             p.BackBufferCount, multiSample ? multiSample : "?", p.MultiSampleQuality,
             swapEffect ? swapEffect : "?", p.hDeviceWindow ? "window" : "null",
             p.Windowed ? "windowed" : "fullscreen",
             p.EnableAutoDepthStencil ? D3dRecordFormatText(p.AutoDepthStencilFormat).c_str() : "none",
             p.Flags, p.FullScreen_RefreshRateInHz, p.PresentationInterval);
    return text;
}
