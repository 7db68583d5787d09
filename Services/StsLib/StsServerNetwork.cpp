// "Network.ini": data centres, their networks' address ranges, and where the
// host's own addresses fall among them.

#include "Services/StsLib/StsServerInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Config/Config.h"

namespace {

// Turns configuration lines into address ranges that never overlap, each tied by index to a data
// centre, then marks which of them belong to this machine. StsNetworkRead drives the steps in an
// order that matters: centres first, since address lines name them, then ranges, then the host's
// addresses, which are cut out of the finished ranges. The steps share only the model and append
// to it, so it must start out empty. A line or range item that fails a check is logged and
// skipped, and the rest still counts.
enum : unsigned {
    STS_NETWORK_RANGE_TEXT_CHARS = 64,
    STS_NETWORK_MAX_LAST_PART    = 255,
};

bool StsNetworkNameFits(const char16_t* name) {
    return name && *name && StrLen(name) < STS_SERVER_NAME_CHARS;
}

void StsNetworkReadCenters(const CConfig* config, StsNetworkModel* model) {
    unsigned line = 0;
    for (const CConfigLine* entry = ConfigFindLine(config, u"Datacenters", u"center", &line); entry;
         entry = ConfigGetNextLine(entry, &line)) {
        const char16_t* name = ConfigGetValue(entry, 0, nullptr);
        const uint32_t id = ConfigGetValueNumber(entry, 1, 0);
        if (!StsNetworkNameFits(name)) {
            LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid datacenter name, line %u", line);
            continue;
        }
        if (!id || id > STS_SERVER_LOCAL_CENTER_ID) {
            LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid datacenter id, line %u", line);
            continue;
        }
        bool refused = false;
        // A name or id already in the model is refused, so the earlier line wins. "<Local>" is
        // there before this runs, so its name and its id 63 count as duplicates too, although 63
        // passes the check above.
        for (const StsDataCenter& center : model->centers) {
            if (!StrCmpI(center.name, name)) {
                LogMsg(LOG_SEVERITY_ERROR, "StsServer: duplicate datacenter name, line %u", line);
                refused = true;
                break;
            }
            if (center.id == id) {
                LogMsg(LOG_SEVERITY_ERROR, "StsServer: duplicate datacenter id, line %u", line);
                refused = true;
                break;
            }
        }
        if (refused)
            continue;
        StsDataCenter center{};
        StrCopy(center.name, name, STS_SERVER_NAME_CHARS);
        center.id = id;
        model->centers.Add(center);
    }
}

int StsNetworkFindCenter(const StsNetworkModel& model, const char16_t* name) {
    for (unsigned i = 0; name && i < model.centers.Count(); ++i) {
        if (!StrCmpI(model.centers[i].name, name))
            return int(i);
    }
    return -1;
}

// Reads "n", "n-m" (n <= m) or "*" as the last part of an IPv4 range.
bool StsNetworkReadLastPart(const char16_t* text, uint32_t* low, uint32_t* high) {
    if (!StrCmp(text, u"*")) {
        *low = 0;
        *high = STS_NETWORK_MAX_LAST_PART;
        return true;
    }
    const char16_t* cursor = text;
    uint32_t values[2] = {0, 0};
    unsigned count = 0;
    for (;;) {
        unsigned digits = 0;
        uint32_t value = 0;
        // Stops after four digits, so value can't overflow; a fifth digit stays at the cursor and
        // fails the end check below. "7" gives 7 to 7 and "10-20" gives 10 to 20, while "20-10",
        // "1-2-3" and "256" are refused.
        for (; *cursor >= u'0' && *cursor <= u'9' && digits < 4; ++cursor, ++digits)
            value = value * 10 + uint32_t(*cursor - u'0');
        if (!digits || value > STS_NETWORK_MAX_LAST_PART)
            return false;
        values[count++] = value;
        if (*cursor != u'-' || count == 2)
            break;
        ++cursor;
    }
    if (*cursor)
        return false;
    *low = values[0];
    *high = count == 2 ? values[1] : values[0];
    return *low <= *high;
}

bool StsNetworkRangesOverlap(const StsAddressRange& a, const StsAddressRange& b) {
    return a.first.family == b.first.family && AddressCompare(a.first, b.last) <= 0 &&
           AddressCompare(b.first, a.last) <= 0;
}

void StsNetworkAddRange(StsNetworkModel* model, const StsAddressRange& range) {
    if (StsServerIsLoopbackOrLinkLocal(range.first) ||
        StsServerIsLoopbackOrLinkLocal(range.last)) {
        LogMsg(LOG_SEVERITY_ERROR, "StServer:: invalid address (loopback), line %d", range.line);
        return;
    }
    // An overlapping range is dropped whole instead of being trimmed, and the one read earlier
    // stays, even between items of one line. Lookups depend on this, as they take the first range
    // that fits.
    for (const StsAddressRange& earlier : model->ranges) {
        if (StsNetworkRangesOverlap(range, earlier)) {
            LogMsg(LOG_SEVERITY_ERROR,
                   "StsServer: address range on line %d overlaps range on line %d", range.line,
                   earlier.line);
            return;
        }
    }
    model->ranges.Add(range);
}

// The first three parts of "a.b.c.range" as the address a.b.c.0, host
// order, and where the range text starts.
bool StsNetworkReadPrefix(const char16_t* text, uint32_t* prefix, const char16_t** rangeText) {
    const char16_t* lastDot = StrChrR(text, u'.');
    // At most 61 characters may stand before the last dot: with the ".0" added below and the
    // terminator they fill the 64 of prefixText exactly.
    if (!lastDot || lastDot - text >= STS_NETWORK_RANGE_TEXT_CHARS - 2)
        return false;
    char16_t prefixText[STS_NETWORK_RANGE_TEXT_CHARS];
    unsigned dots = 0;
    unsigned length = 0;
    for (const char16_t* cursor = text; cursor < lastDot; ++cursor) {
        dots += *cursor == u'.';
        prefixText[length++] = *cursor;
    }
    prefixText[length] = 0;
    StrAppend(prefixText, u".0", arrsize(prefixText));
    NetAddress address;
    if (dots != 2 || !AddressFromString(&address, prefixText, 0) || !AddressIsIPv4(address))
        return false;
    *prefix = AddressGetIPv4(address);
    *rangeText = lastDot + 1;
    return true;
}

void StsNetworkReadAddressLine(const CConfigLine* entry, unsigned line, StsNetworkModel* model) {
    const int center = StsNetworkFindCenter(*model, ConfigGetValue(entry, 0, nullptr));
    if (center < 0) {
        LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid center on line %d", line);
        return;
    }
    StsAddressRange range{};
    range.center = unsigned(center);
    range.line = line;
    StrCopy(range.network, ConfigGetValue(entry, 1, u""), STS_SERVER_NAME_CHARS);
    const char16_t* address = ConfigGetValue(entry, 2, u"");
    // A bracketed IPv6 entry is a single address, and further items on its line aren't read.
    if (address[0] == u'[') {
        if (!AddressFromString(&range.first, address, 0) || !AddressIsIPv6(range.first)) {
            LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid IPv6 address, line %d", line);
            return;
        }
        AddressSetPort(&range.first, 0);
        range.last = range.first;
        StsNetworkAddRange(model, range);
        return;
    }
    uint32_t prefix;
    const char16_t* rangeText;
    if (!StsNetworkReadPrefix(address, &prefix, &rangeText)) {
        LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid address, line %d", line);
        return;
    }
    // The address's own range, then one per further item.
    for (unsigned item = 2; rangeText; rangeText = ConfigGetValue(entry, ++item, nullptr)) {
        uint32_t low;
        uint32_t high;
        if (!StsNetworkReadLastPart(rangeText, &low, &high)) {
            LogMsg(LOG_SEVERITY_ERROR, "StsServer: invalid range '%S', line %d", rangeText, line);
            continue;
        }
        AddressSetIPv4(&range.first, prefix | low, 0);
        AddressSetIPv4(&range.last, prefix | high, 0);
        StsNetworkAddRange(model, range);
    }
}

void StsNetworkReadRanges(const CConfig* config, StsNetworkModel* model) {
    unsigned line = 0;
    for (const CConfigLine* entry = ConfigFindLine(config, u"Addresses", u"Addr", &line); entry;
         entry = ConfigGetNextLine(entry, &line))
        StsNetworkReadAddressLine(entry, line, model);
}

// A host address inside a range gets a range of its own, cut out of it.
void StsNetworkSplitRange(StsNetworkModel* model, unsigned index, const NetAddress& host) {
    const StsAddressRange range = model->ranges[index];
    StsAddressRange own = range;
    own.first = host;
    own.last = host;
    own.local = true;
    model->ranges[index] = own;
    // A host at one end of the range leaves no piece on that side, so no inverted range arises. A
    // host address listed twice finds its own single-address range and adds nothing.
    if (AddressCompare(range.first, host) < 0) {
        StsAddressRange below = range;
        below.last = AddressSub(host, 1);
        model->ranges.Add(below);
    }
    if (AddressCompare(host, range.last) < 0) {
        StsAddressRange above = range;
        above.first = AddressAdd(host, 1);
        model->ranges.Add(above);
    }
}

void StsNetworkPlaceHost(StsNetworkModel* model, const NetAddress& host) {
    for (unsigned i = 0; i < model->ranges.Count(); ++i) {
        const StsAddressRange& range = model->ranges[i];
        if (range.first.family != host.family || AddressCompare(range.first, host) > 0 ||
            AddressCompare(host, range.last) > 0)
            continue;
        // Done before the split, because range refers into the array that the split may grow; it
        // must not be read afterwards.
        model->centers[range.center].local = true;
        StsNetworkSplitRange(model, i, host);
        return;
    }
    // Outside every range the host gets one of its own in the "<Local>" centre, with an empty
    // network name and rights 0.
    StsAddressRange own{};
    own.first = host;
    own.last = host;
    own.center = 0;
    own.local = true;
    model->centers[0].local = true;
    model->ranges.Add(own);
}

// The host address whose range comes from the earliest line; else the first.
NetAddress StsNetworkChoosePrimary(const StsNetworkModel& model, const StsServerIdentity& self) {
    NetAddress primary = self.hostAddresses.Count() ? self.hostAddresses[0] : NetAddress{};
    unsigned bestLine = 0;
    for (const NetAddress& host : self.hostAddresses) {
        const StsAddressRange* range = StsNetworkFindRange(model, host);
        if (range && range->line && (!bestLine || range->line < bestLine)) {
            bestLine = range->line;
            primary = host;
        }
    }
    return primary;
}

}  // namespace

bool StsServerIsLoopbackOrLinkLocal(const NetAddress& address) {
    const uint32_t type = AddressGetType(address);
    return type == ADDRESS_TYPE_LOOPBACK || type == ADDRESS_TYPE_LINK_LOCAL;
}

bool StsServerListHas(const TFArray<NetAddress>& list, const NetAddress& address) {
    for (const NetAddress& listed : list) {
        if (!AddressCompare(listed, address))
            return true;
    }
    return false;
}

const StsAddressRange* StsNetworkFindRange(const StsNetworkModel& model,
                                           const NetAddress& address) {
    // The host's own ranges are in normalised form, so the address asked for is brought to that
    // form first. The returned pointer goes into the model's array and must not be kept across a
    // change to it.
    NetAddress normal;
    AddressNormalize(&normal, address);
    for (const StsAddressRange& range : model.ranges) {
        if (range.first.family == normal.family && AddressCompare(range.first, normal) <= 0 &&
            AddressCompare(normal, range.last) <= 0)
            return &range;
    }
    return nullptr;
}

void StsNetworkRead(const CConfig* config, const StsServerIdentity& self, StsNetworkModel* model) {
    StsDataCenter local{};
    StrCopy(local.name, u"<Local>", STS_SERVER_NAME_CHARS);
    local.id = STS_SERVER_LOCAL_CENTER_ID;
    // Has to be the first centre added: StsNetworkPlaceHost uses index 0 for host addresses
    // outside every range.
    model->centers.Add(local);
    StsNetworkReadCenters(config, model);
    StsNetworkReadRanges(config, model);
    for (const NetAddress& host : self.hostAddresses)
        StsNetworkPlaceHost(model, host);
    model->primary = StsNetworkChoosePrimary(*model, self);
}
