// The recording backend's journal: the call log, the injected failures and
// the adapter it pretends to have, with the controls that tests use.

#include "Kits/D3d9/D3d9RecordInt.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

const D3DDISPLAYMODE s_recDefaultModes[] = {
    {640, 480, 60, D3DFMT_X8R8G8B8},   {800, 600, 60, D3DFMT_X8R8G8B8},
    {1024, 768, 60, D3DFMT_X8R8G8B8},  {1280, 720, 60, D3DFMT_X8R8G8B8},
    {1280, 1024, 60, D3DFMT_X8R8G8B8}, {1920, 1080, 60, D3DFMT_X8R8G8B8},
};

// A journal with the default adapter; the count of live objects carries over.
SD3dRecordJournal RecJournalFresh(uint32_t live) {
    // The live count is carried over because objects made before a reset still count themselves
    // down when destroyed; starting again at 0 would wrap the unsigned count.
    SD3dRecordJournal journal;
    journal.live = live;
    journal.modes.assign(std::begin(s_recDefaultModes), std::end(s_recDefaultModes));
    return journal;
}

// Faults that apply to an occasion, in the order they are looked at.
struct SRecFaultRule {
    ED3dRecordFault fault;
    HRESULT result;
    ED3dRecordDeviceState after;  // REC_DEVICE_OK: the state stays
};

// A plain call or a device's creation has no device state to lose, so the rules that hit any
// device call pass these two over.
bool RecIsDeviceCall(ED3dRecordOccasion occasion) {
    return occasion != REC_CALL_PLAIN && occasion != REC_CALL_CREATE_DEVICE;
}

// Spends one count of the rule's fault. With a count of 2, two matching calls fail and the third
// gets D3D_OK; the device state moves only when the rule names a state other than REC_DEVICE_OK.
HRESULT RecTakeFault(SD3dRecordJournal& journal, const SRecFaultRule& rule) {
    if (!journal.faults[rule.fault])
        return D3D_OK;
    --journal.faults[rule.fault];
    if (rule.after != REC_DEVICE_OK)
        journal.deviceState = rule.after;
    return rule.result;
}

HRESULT RecInjectedFault(SD3dRecordJournal& journal, ED3dRecordOccasion occasion) {
    static const SRecFaultRule deviceRules[] = {
        {D3D_FAULT_LOST_AT_NEXT_CALL, D3DERR_DEVICELOST, REC_DEVICE_LOST},
        {D3D_FAULT_DRIVER_INTERNAL_ERROR, D3DERR_DRIVERINTERNALERROR, REC_DEVICE_OK},
    };
    static const SRecFaultRule createRule = {D3D_FAULT_OUT_OF_VIDEO_MEMORY,
                                             D3DERR_OUTOFVIDEOMEMORY, REC_DEVICE_OK};
    static const SRecFaultRule presentRule = {D3D_FAULT_LOST_AT_PRESENT, D3DERR_DEVICELOST,
                                              REC_DEVICE_LOST};
    static const SRecFaultRule resetRule = {D3D_FAULT_RESET, D3DERR_NOTAVAILABLE,
                                            REC_DEVICE_NOT_RESET};
    static const SRecFaultRule createDeviceRule = {D3D_FAULT_CREATE_DEVICE, D3DERR_NOTAVAILABLE,
                                                   REC_DEVICE_OK};
    HRESULT result = D3D_OK;
    // The general device rules come before the occasion's own rule. A Present with both a
    // lost-at-next-call and a lost-at-present fault pending spends just the first, and the second
    // stays for a later Present.
    if (RecIsDeviceCall(occasion)) {
        for (const SRecFaultRule& rule : deviceRules) {
            if (FAILED(result = RecTakeFault(journal, rule)))
                return result;
        }
    }
    if (occasion == REC_CALL_CREATE)
        result = RecTakeFault(journal, createRule);
    else if (occasion == REC_CALL_PRESENT)
        result = RecTakeFault(journal, presentRule);
    else if (occasion == REC_CALL_RESET)
        result = RecTakeFault(journal, resetRule);
    else if (occasion == REC_CALL_CREATE_DEVICE)
        result = RecTakeFault(journal, createDeviceRule);
    return result;
}

// The declaration stands apart because GCC does not take the format attribute after a definition's
// parameter list. With it the compiler checks the arguments against the format.
std::string RecNumberText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string RecNumberText(const char* format, ...) {
    char text[64];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

}  // namespace

SD3dRecordJournal& D3dRecordJournal() {
    // Built on first use, so code in other source files can reach the journal whatever the order
    // of static initialization.
    static SD3dRecordJournal journal = RecJournalFresh(0);
    return journal;
}

// An override set by D3dRecordSetFormatUsages decides alone for its format; D3dKitCheckFormat is
// asked for formats without one.
bool D3dRecordFormatServes(D3DRESOURCETYPE resourceType, uint32_t usage, D3DFORMAT format) {
    for (const auto& [overridden, usages] : D3dRecordJournal().formatUsages) {
        if (overridden != format)
            continue;
        // Just these usage bits are held against the override; others, such as D3DUSAGE_DYNAMIC,
        // are ignored. With an override of RENDERTARGET, asking for RENDERTARGET passes, while
        // RENDERTARGET with DEPTHSTENCIL leaves the depth bit over and fails.
        const uint32_t queries = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL |
                                 D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_QUERY_FILTER |
                                 D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING |
                                 D3DUSAGE_QUERY_VERTEXTEXTURE;
        return !(usages & D3D_RECORD_FORMAT_NONE) && (usage & queries & ~usages) == 0;
    }
    return D3dKitCheckFormat(resourceType, usage, format);
}

void D3dRecordAdapterCaps(uint32_t adapter, D3DCAPS9* caps) {
    SD3dRecordJournal& journal = D3dRecordJournal();
    if (journal.capsSet)
        *caps = journal.caps;
    else
        D3dKitGetCaps(adapter, caps);
    caps->AdapterOrdinal = adapter;
}

std::string D3dRecordFormatText(D3DFORMAT format) {
    if (const char* name = D3dFormatName(format))
        return name;
    return RecNumberText("%u", uint32_t(format));
}

// Controls.

void D3dRecordReset() {
    SD3dRecordJournal& journal = D3dRecordJournal();
    // Replaces the log, the faults and the overrides at once, so a pointer got from D3dRecordLog
    // must not be used afterwards.
    journal = RecJournalFresh(journal.live);
}

const char* D3dRecordLog() {
    SD3dRecordJournal& journal = D3dRecordJournal();
    // The caller gets a copy, so calls logged later do not move or change the text it reads. The
    // pointer holds until the next D3dRecordLog or D3dRecordReset.
    journal.logView = journal.log;
    return journal.logView.c_str();
}

void D3dRecordClearLog() {
    D3dRecordJournal().log.clear();
}

void D3dRecordInjectFault(ED3dRecordFault fault, uint32_t count) {
    SD3dRecordJournal& journal = D3dRecordJournal();
    // D3D_FAULT_NOT_RESET sets the state at once and spends no counter; the range check keeps
    // other values inside the faults array.
    if (fault == D3D_FAULT_NOT_RESET)
        journal.deviceState = REC_DEVICE_NOT_RESET;
    else if (uint32_t(fault) < REC_FAULTS)
        journal.faults[fault] += count;
}

void D3dRecordFailCall(const char* method, HRESULT result, uint32_t count) {
    D3dRecordJournal().failCalls.push_back({method, result, count});
}

// Moves a lost device one step on, to where Reset can succeed; any other state is left as it is.
void D3dRecordAllowReset() {
    SD3dRecordJournal& journal = D3dRecordJournal();
    if (journal.deviceState == REC_DEVICE_LOST)
        journal.deviceState = REC_DEVICE_NOT_RESET;
}

uint32_t D3dRecordLiveObjects() {
    return D3dRecordJournal().live;
}

void D3dRecordSetAdapterCount(uint32_t count) {
    D3dRecordJournal().adapterCount = count;
}

void D3dRecordSetCaps(const D3DCAPS9& caps) {
    SD3dRecordJournal& journal = D3dRecordJournal();
    journal.caps = caps;
    journal.capsSet = true;
}

void D3dRecordSetIdentifier(const D3DADAPTER_IDENTIFIER9& identifier) {
    SD3dRecordJournal& journal = D3dRecordJournal();
    journal.identifier = identifier;
    journal.identifierSet = true;
}

void D3dRecordSetDesktopMode(const D3DDISPLAYMODE& mode) {
    D3dRecordJournal().desktop = mode;
}

void D3dRecordSetModes(const D3DDISPLAYMODE* modes, uint32_t count) {
    D3dRecordJournal().modes.assign(modes, modes + count);
}

// Keeps one entry per format, since D3dRecordFormatServes stops at the first match.
void D3dRecordSetFormatUsages(D3DFORMAT format, uint32_t usages) {
    auto& overrides = D3dRecordJournal().formatUsages;
    for (auto& entry : overrides) {
        if (entry.first == format) {
            entry.second = usages;
            return;
        }
    }
    overrides.emplace_back(format, usages);
}

// Bit n of the mask serves sample type n. Bit 0, no multisampling, is forced on: a mask of 0x10 is
// kept as 0x11.
void D3dRecordSetMultiSample(uint32_t typeMask, uint32_t qualityLevels) {
    SD3dRecordJournal& journal = D3dRecordJournal();
    journal.multiSampleMask = typeMask | 1u << D3DMULTISAMPLE_NONE;
    journal.qualityLevels = qualityLevels;
}

void D3dRecordSetOcclusionSamples(uint32_t samples) {
    D3dRecordJournal().occlusionSamples = samples;
}

void D3dRecordSetOcclusionDelay(uint32_t polls) {
    D3dRecordJournal().occlusionDelay = polls;
}

void D3dRecordSetVideoMemory(uint64_t bytes) {
    D3dRecordJournal().videoMemory = bytes;
}

// Objects.

CD3dRecordObject::CD3dRecordObject(const char* kind) : m_counted(true) {
    SD3dRecordJournal& journal = D3dRecordJournal();
    // One serial runs through all kinds, so the first objects may be named d3d1, dev2 and so on,
    // and a name picks out one object until the journal is reset.
    m_name = kind + std::to_string(++journal.serial);
    ++journal.live;
}

// An object given its full name takes no serial number and stays out of the live count, so the
// destructor must not count it down.
CD3dRecordObject::CD3dRecordObject(std::string name) : m_name(std::move(name)), m_counted(false) {}

CD3dRecordObject::~CD3dRecordObject() {
    if (m_counted)
        --D3dRecordJournal().live;
}

// Log lines.

CD3dRecordCall::CD3dRecordCall(const CD3dRecordObject& object, const char* method,
                               ED3dRecordOccasion occasion)
    : m_line(std::string(object.Name()) + "." + method + "("), m_method(method),
      m_occasion(occasion) {}

CD3dRecordCall::CD3dRecordCall(const char* method)
    : m_line(std::string(method) + "("), m_method(method), m_occasion(REC_CALL_PLAIN) {}

// The first argument goes straight after the parenthesis and each later one after a comma. Every
// argument method ends in Text, so this is the one place that separates them.
void CD3dRecordCall::Separate() {
    if (!m_first)
        m_line += ", ";
    m_first = false;
}

CD3dRecordCall& CD3dRecordCall::Arg(uint32_t value) {
    return Text(std::to_string(value));
}

CD3dRecordCall& CD3dRecordCall::Int(int32_t value) {
    return Text(std::to_string(value));
}

CD3dRecordCall& CD3dRecordCall::Hex(uint32_t value) {
    return Text(RecNumberText("0x%" PRIx32, value));
}

CD3dRecordCall& CD3dRecordCall::Float(float value) {
    return Text(RecNumberText("%g", double(value)));
}

CD3dRecordCall& CD3dRecordCall::Floats(const float* values, uint32_t count) {
    if (!values)
        return Text("null");
    std::string text = "{";
    for (uint32_t i = 0; i < count; ++i)
        text += (i ? ", " : "") + RecNumberText("%g", double(values[i]));
    return Text(text + "}");
}

CD3dRecordCall& CD3dRecordCall::Ints(const int32_t* values, uint32_t count) {
    if (!values)
        return Text("null");
    std::string text = "{";
    for (uint32_t i = 0; i < count; ++i)
        text += (i ? ", " : "") + std::to_string(values[i]);
    return Text(text + "}");
}

// States mix small enumeration values with packed bits and colours: 65535 is logged in decimal,
// 65536 as 0x10000.
CD3dRecordCall& CD3dRecordCall::Value(uint32_t value) {
    return value < 0x10000 ? Arg(value) : Hex(value);
}

CD3dRecordCall& CD3dRecordCall::Named(const char* name, uint32_t value) {
    return name ? Text(name) : Arg(value);
}

CD3dRecordCall& CD3dRecordCall::Object(const CD3dRecordObject* object) {
    return Text(object ? object->Name() : "null");
}

CD3dRecordCall& CD3dRecordCall::Text(const std::string& text) {
    Separate();
    m_line += text;
    return *this;
}

CD3dRecordCall& CD3dRecordCall::Rect(const WinRect* rect) {
    if (!rect)
        return Text("null");
    return Text("{" + std::to_string(rect->left) + ", " + std::to_string(rect->top) + ", " +
                std::to_string(rect->right) + ", " + std::to_string(rect->bottom) + "}");
}

// A failure set for this method by name comes before the counted faults and leaves them unspent.
// Callers ask once per call, since each hit uses up a count.
HRESULT CD3dRecordCall::Injected() {
    SD3dRecordJournal& journal = D3dRecordJournal();
    for (SD3dRecordFailCall& fail : journal.failCalls) {
        if (fail.count && fail.method == m_method) {
            --fail.count;
            return fail.result;
        }
    }
    return RecInjectedFault(journal, m_occasion);
}

// Closes the line and appends it to the log, so a call appears when it finishes, with its result.
// Unnamed results are written in hex, and a created object's name follows the result.
HRESULT CD3dRecordCall::Done(HRESULT result, const CD3dRecordObject* made) {
    const char* name = D3dResultName(result);
    m_line += ") -> ";
    m_line += name ? std::string(name) : RecNumberText("0x%08" PRIx32, uint32_t(result));
    if (made) {
        m_line += " ";
        m_line += made->Name();
    }
    D3dRecordJournal().log += m_line + "\n";
    return result;
}

// For methods that return a number: a count of 2 is logged as d3d1.GetAdapterCount() -> 2.
uint32_t CD3dRecordCall::Answer(uint32_t value) {
    D3dRecordJournal().log += m_line + ") -> " + std::to_string(value) + "\n";
    return value;
}

void CD3dRecordCall::Done() {
    D3dRecordJournal().log += m_line + ")\n";
}
