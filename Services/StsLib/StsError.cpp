/*
 * Fills, packs, reads and writes status records as XML, and logs them at a limited rate. The
 * conversions keep no state of their own, whereas logging shares one process-wide record of recent
 * hashes and the time of the last line. A logged record passes the busy flag, then the hash check,
 * then the time check before it is formatted.
 */
#include "Services/StsLib/StsError.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Time.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

namespace {

constexpr unsigned STS_ERROR_LOG_REMEMBERED = 4;
constexpr uint32_t STS_ERROR_LOG_INTERVAL_MS = 60000;
constexpr unsigned STS_ERROR_LOG_TEXT_CHARS = 1024;

struct StsErrorLogState {
    std::atomic<bool> busy{false};
    uint32_t hashes[STS_ERROR_LOG_REMEMBERED] = {};
    unsigned next = 0;
    // Tells "nothing logged yet" from a last log at time 0, so the first record is due whatever
    // the clock shows.
    bool logged = false;
    uint32_t lastLogMs = 0;
    FStsErrorClock clock = nullptr;
};

StsErrorLogState s_log;

uint32_t StsErrorHash(const StsError& error) {
    uint32_t hash = HASH_VALUE_SEED;
    // Hashes the characters, not the pointer, so equal texts at different addresses count as the
    // same record. An expanded format takes no part.
    if (error.text)
        hash = HashBytesContinue(hash, error.text, (unsigned)strlen(error.text));
    const int32_t numbers[4] = {error.code, (int32_t)error.server, (int32_t)error.module,
                                error.line};
    return HashBytesContinue(hash, numbers, sizeof(numbers));
}

// True when the hash is new (it then replaces the oldest remembered one).
bool StsErrorRemember(uint32_t hash) {
    for (uint32_t seen : s_log.hashes) {
        // A repeat does not refresh its slot, so entries are replaced in the order they were first
        // stored.
        if (seen == hash)
            return false;
    }
    s_log.hashes[s_log.next] = hash;
    s_log.next = (s_log.next + 1) % STS_ERROR_LOG_REMEMBERED;
    return true;
}

uint32_t StsErrorNowMs() {
    return s_log.clock ? s_log.clock() : TimeGetMs();
}

}  // namespace

void StsErrorInit(StsError* error, int32_t code) {
    *error = StsError{};
    error->code = code;
}

void StsErrorPack(const StsError& error, StsErrorPacked* packed) {
    packed->code = (int16_t)error.code;
    packed->server = (uint16_t)error.server;
    packed->module = (uint16_t)error.module;
    packed->line = (int16_t)error.line;
}

void StsErrorUnpack(StsError* error, const StsErrorPacked& packed) {
    error->code = packed.code;
    error->server = packed.server;
    error->module = packed.module;
    error->line = packed.line;
    error->text = nullptr;
}

bool StsErrorRead(StsError* error, const RapidXml::IXElem* element, bool findChild) {
    // Clearing first leaves a zeroed record, not stale fields, when the child is absent.
    StsErrorInit(error, 0);
    const RapidXml::IXElem* source = findChild ? RapidXml::XFirstChild(element, "Error") : element;
    if (!source)
        return false;
    error->code = source->AttributeInt("code", 0);
    error->server = uint32_t(source->AttributeInt("server", 0));
    error->module = uint32_t(source->AttributeInt("module", 0));
    error->line = source->AttributeInt("line", 0);
    error->text = source->AttributeValue("text");
    return true;
}

void StsErrorWrite(RapidXml::IXBuilder* writer, const StsError& error) {
    writer->BeginElement("Error");
    const struct {
        const char* name;
        int value;
    } numbers[] = {{"code", error.code},
                   {"server", int(error.server)},
                   {"module", int(error.module)},
                   {"line", error.line}};
    for (const auto& number : numbers) {
        if (number.value)
            writer->AttributeInt(number.name, number.value);
    }
    if (error.text)
        writer->Attribute("text", error.text);
    writer->EndElement();
}

void StsErrorLog(LogSeverity severity, const StsError& error, const char* format, ...) {
    // A dropped call is not remembered either, so the same record can still be logged later.
    if (s_log.busy.exchange(true, std::memory_order_acquire))
        return;
    const uint32_t now = StsErrorNowMs();
    // The unsigned difference survives a clock wrap: from 0xFFFFFF00 to 0xE960 it is 60000, which
    // is due.
    const bool due = !s_log.logged || (int32_t)(now - s_log.lastLogMs) >= (int32_t)STS_ERROR_LOG_INTERVAL_MS;
    // Remembering comes before the time check, so a record first seen too early is stored unlogged
    // and stays silent until four newer ones displace it.
    if (StsErrorRemember(StsErrorHash(error)) && due) {
        char text[STS_ERROR_LOG_TEXT_CHARS + 1];
        const char* shown = error.text ? error.text : "";
        if (format) {
            va_list args;
            va_start(args, format);
            StrPrintfV(text, sizeof(text), format, args);
            va_end(args);
            shown = text;
        }
        LogMsg(severity, "%u (%u:%u:%u): %s", (unsigned)error.code, error.server, error.module,
               (unsigned)error.line, shown);
        s_log.logged = true;
        s_log.lastLogMs = now;
    }
    s_log.busy.store(false, std::memory_order_release);
}

void StsErrorSetLogClock(FStsErrorClock clock) {
    s_log.clock = clock;
}

void StsErrorResetLog() {
    // The clock stays as set; only the logging history is cleared.
    memset(s_log.hashes, 0, sizeof(s_log.hashes));
    s_log.next = 0;
    s_log.logged = false;
    s_log.lastLogMs = 0;
}
