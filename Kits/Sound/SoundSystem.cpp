// The system object: its set-up before init, init and release, the tables
// behind every handle, and the system-wide settings and statistics.
#include "Kits/Sound/SoundKitInt.h"

#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// System_Create copies this into each new system, so a change made through
// SoundKitSetDefaultOutput reaches only the systems created after it. It is atomic because the
// setter takes no lock.
std::atomic<FMOD_OUTPUTTYPE> s_defaultOutput{FMOD_OUTPUTTYPE_AUTODETECT};
// Holds the handle of the system created last, or 0. Releasing an earlier system leaves it alone;
// releasing this one sets it to 0 rather than falling back to an older system.
std::atomic<uint32_t> s_currentSystem{0};

// Everything of the system goes, its output stopped before; the system is
// as before init.
void SoundSystemTeardown(uint32_t index) {
    // Entries are found by the system index they carry, not through the system's own lists, so the
    // leftovers of an init that failed halfway go too, such as a channel whose head unit could not
    // be made. The caller must hold the kit's lock, and the system's slot must still be in use.
    auto& units = SoundUnits();
    for (uint32_t unit = 0; unit < units.Size(); ++unit)
        if (units.IsUsed(unit) && units.At(unit).system == index)
            units.Remove(unit);
    // Generic, so that one body serves four tables of different entry types; it needs only that
    // each entry has a system index.
    auto removeOwned = [index](auto& table) {
        for (uint32_t slot = 0; slot < table.Size(); ++slot)
            if (table.IsUsed(slot) && table.At(slot).system == index)
                table.Remove(slot);
    };
    removeOwned(SoundSounds());
    removeOwned(SoundChannels());
    removeOwned(SoundChannelGroups());
    removeOwned(SoundSoundGroups());
    // The slot and its handle stay valid and settings such as rate, format and speaker mode are
    // untouched, so after a failed init the program may call init again.
    SoundSystem& system = SoundSystems().At(index);
    system.initialized = false;
    // SoundSystemMakeChannels appends to this list, so old slots left here would mix with the new
    // ones after another init.
    system.channels.clear();
    // The reverb unit went with the other units above. If this stayed true, setReverbProperties
    // would skip making a unit and use the removed one.
    system.hasReverb = false;
    system.mix = SoundMixBuffers();
}

// Builds the fixed part of the graph, in which the output head takes the mix target as its input
// and the mix target takes the master group's head. On failure it returns false with whatever it
// has made still in the tables; init clears that with SoundSystemTeardown.
bool SoundSystemMakeGraph(uint32_t index, SoundSystem& system) {
    uint32_t master;
    if (!SoundUnitCreate(index, SOUND_UNIT_MIXER, "Output", &system.outputHead) ||
        !SoundUnitCreate(index, SOUND_UNIT_MIXER, "Mix target", &system.mixTarget) ||
        !SoundChannelGroups().Add(&master))
        return false;
    SoundUnitConnect(system.outputHead, system.mixTarget);
    SoundChannelGroup& group = SoundChannelGroups().At(master);
    // Set before the head unit is made, so that teardown finds the group even when that step
    // fails.
    group.system = index;
    group.name = "master";
    system.masterGroup = master;
    if (!SoundUnitCreate(index, SOUND_UNIT_GROUP_HEAD, "ChannelGroup", &group.head))
        return false;
    // The owner is a slot in the table that matches the unit's kind: channel groups for a group
    // head, channels for a channel head.
    SoundUnits().At(group.head).owner = master;
    group.top = group.head;
    SoundUnitConnect(system.mixTarget, group.head);
    return true;
}

// Makes all the channels at init, each with its own head unit, so the number of channels is fixed
// from then on. The count must not be negative because it is cast to size_t; init lets through 1
// to 4095. The heads are not connected to the graph here.
bool SoundSystemMakeChannels(uint32_t index, SoundSystem& system, int32_t count) {
    system.channels.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        uint32_t slot;
        if (!SoundChannels().Add(&slot))
            return false;
        system.channels.push_back(slot);
        SoundChannel& channel = SoundChannels().At(slot);
        channel.system = index;
        if (!SoundUnitCreate(index, SOUND_UNIT_CHANNEL_HEAD, "Channel", &channel.head))
            return false;
        SoundUnits().At(channel.head).owner = slot;
        channel.top = channel.head;
    }
    // Gives the order one entry per channel, enough to list every channel at once.
    system.mix.order.resize(size_t(count));
    return true;
}

// Needs outputChannels to be set already, since the history is sized by it. The four block buffers
// are sized for SOUND_MAX_OUTPUT_CHANNELS instead, whatever the speaker mode. Because
// setDSPBufferSize is refused after init, bufferLength cannot be changed there to outgrow these
// buffers.
bool SoundSystemMakeBuffers(SoundSystem& system) {
    const size_t block = size_t(system.bufferLength) * SOUND_MAX_OUTPUT_CHANNELS;
    system.mix.voice = SoundBlockMake(block);
    system.mix.custom = SoundBlockMake(block);
    system.mix.send = SoundBlockMake(block);
    system.mix.output = SoundBlockMake(block);
    system.mix.history = SoundBlockMake(size_t(SOUND_HISTORY_FRAMES) * system.outputChannels);
    // One failed allocation is enough for false. The buffers that were made stay in system.mix
    // until teardown replaces it.
    return system.mix.voice && system.mix.custom && system.mix.send && system.mix.output && system.mix.history;
}

// Binds the systems table to SoundWith, so that the methods below pass just their handle and a
// function that takes the system by reference.
template <typename TFn>
FMOD_RESULT SoundWithSystem(uint32_t handle, TFn&& fn) {
    return SoundWith(SoundSystems(), handle, fn);
}

// A call allowed only before init.
template <typename TFn>
FMOD_RESULT SoundBeforeInit(uint32_t handle, TFn&& fn) {
    // The state is tested before fn runs, so a late call gets FMOD_ERR_INITIALIZED even when its
    // arguments are bad as well.
    return SoundWithSystem(handle, [&](SoundSystem& system) {
        return system.initialized ? FMOD_ERR_INITIALIZED : fn(system);
    });
}

// The counterpart for calls that need what init makes. Functions run through it may use
// outputHead, mixTarget, masterGroup and the channel list without testing for them.
template <typename TFn>
FMOD_RESULT SoundAfterInit(uint32_t handle, TFn&& fn) {
    return SoundWithSystem(handle, [&](SoundSystem& system) {
        return system.initialized ? fn(system) : FMOD_ERR_UNINITIALIZED;
    });
}

// A null vector keeps the stored value, which lets a caller update the position alone, for
// instance.
void SoundVectorStore(const FMOD_VECTOR* vector, SoundVec* to) {
    if (vector)
        *to = {vector->x, vector->y, vector->z};
}

}  // namespace

// Null counts as finite because it means "leave this one as it is". NaN or an infinity in one
// component refuses the whole vector.
bool SoundVectorFinite(const FMOD_VECTOR* vector) {
    return !vector || (std::isfinite(vector->x) && std::isfinite(vector->y) && std::isfinite(vector->z));
}

// Packs the kind into the top bits, the generation below it and the index into the lowest bits.
// The generation is masked and so wraps: with 8 bits for it, generation 256 would be stored as 0.
// The index is not masked and must fit its field, or it would spill into the generation.
uint32_t SoundHandleMake(ESoundObject kind, uint32_t generation, uint32_t index) {
    const uint32_t generationMask = (1u << SOUND_HANDLE_GENERATION_BITS) - 1;
    return uint32_t(kind) << (SOUND_HANDLE_INDEX_BITS + SOUND_HANDLE_GENERATION_BITS) |
           (generation & generationMask) << SOUND_HANDLE_INDEX_BITS | index;
}

// Recursive, so that a thread already holding it can call a kit function that takes it again
// without blocking itself.
std::recursive_mutex& SoundKitLock() {
    static std::recursive_mutex lock;
    return lock;
}

// The tables live until the process ends (never destroyed), so that a
// system not released before exit leaves its threads running, not ended
// with their objects gone.
TSoundTable<SoundSystem>& SoundSystems() {
    // Each of these tables is made by the first call that needs it, so code run during static
    // initialisation can use it too. The language guarantees that this happens once, even with
    // several threads calling.
    static TSoundTable<SoundSystem>& table = *new TSoundTable<SoundSystem>(SOUND_OBJECT_SYSTEM);
    return table;
}
TSoundTable<SoundSound>& SoundSounds() {
    static TSoundTable<SoundSound>& table = *new TSoundTable<SoundSound>(SOUND_OBJECT_SOUND);
    return table;
}
TSoundTable<SoundChannel>& SoundChannels() {
    static TSoundTable<SoundChannel>& table = *new TSoundTable<SoundChannel>(SOUND_OBJECT_CHANNEL);
    return table;
}
TSoundTable<SoundChannelGroup>& SoundChannelGroups() {
    static TSoundTable<SoundChannelGroup>& table = *new TSoundTable<SoundChannelGroup>(SOUND_OBJECT_CHANNELGROUP);
    return table;
}
TSoundTable<SoundSoundGroup>& SoundSoundGroups() {
    static TSoundTable<SoundSoundGroup>& table = *new TSoundTable<SoundSoundGroup>(SOUND_OBJECT_SOUNDGROUP);
    return table;
}
TSoundTable<SoundUnit>& SoundUnits() {
    static TSoundTable<SoundUnit>& table = *new TSoundTable<SoundUnit>(SOUND_OBJECT_DSP);
    return table;
}

// The count is in floats, not bytes. The block starts as zeros, which is silence, and is null when
// the allocation fails, so callers must test it.
TSoundBlock SoundBlockMake(size_t count, FMOD_MEMORY_TYPE type) {
    TSoundBlock block(static_cast<float*>(SoundMemoryAlloc(count * sizeof(float), type)));
    if (block)
        std::memset(block.get(), 0, count * sizeof(float));
    return block;
}

// Modes without a case of their own, RAW and MYEARS among them, count as stereo. A program that
// needs another number sets it with setSoftwareFormat, which takes precedence over this.
uint32_t SoundSpeakerModeChannels(FMOD_SPEAKERMODE mode) {
    switch (mode) {
    case FMOD_SPEAKERMODE_MONO:
        return 1;
    case FMOD_SPEAKERMODE_QUAD:
        return 4;
    case FMOD_SPEAKERMODE_SURROUND:
        return 5;
    case FMOD_SPEAKERMODE_5POINT1:
        return 6;
    case FMOD_SPEAKERMODE_7POINT1:
        return 8;
    default:
        return 2;
    }
}

void SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE output) { s_defaultOutput = output; }

FMOD::System SoundKitCurrentSystem() {
    // The stored handle is looked up again instead of being trusted, and one that no longer names
    // a live system gives a System with handle 0.
    TSoundLock lock(SoundKitLock());
    FMOD_RESULT result;
    const uint32_t handle = s_currentSystem;
    return FMOD::System(SoundSystems().Find(handle, &result) ? handle : 0);
}

namespace FMOD {

FMOD_RESULT System_Create(System* system) {
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    TSoundLock lock(SoundKitLock());
    uint32_t index;
    if (!SoundSystems().Add(&index))
        return FMOD_ERR_MEMORY;
    SoundSystems().At(index).output = s_defaultOutput;
    *system = System(SoundSystems().HandleOf(index));
    s_currentSystem = system->GetHandle();
    return FMOD_OK;
}

// Accepts any level and changes nothing.
FMOD_RESULT Debug_SetLevel(uint32_t) { return FMOD_OK; }

// Works in three steps: find the system under the lock, stop its output and streams without the
// lock, then take the lock again to remove everything. There is no test for init, so a system that
// was created but never started is released the same way.
FMOD_RESULT System::release() {
    FMOD_RESULT result;
    SoundSystem* system;
    {
        TSoundLock lock(SoundKitLock());
        system = SoundSystems().Find(m_handle, &result);
        if (!system)
            return result;
    }
    // The output's thread takes the kit's lock for each block: stop it first.
    SoundOutputStop(*system);
    SoundStreamStop(*system);
    TSoundLock lock(SoundKitLock());
    // The low bits of a handle are the slot in the table; the other methods get their index in the
    // same way.
    const uint32_t index = m_handle & SOUND_TABLE_MAX;
    // Must come before Remove, because teardown reaches the system through its slot.
    SoundSystemTeardown(index);
    SoundSystems().Remove(index);
    if (s_currentSystem == m_handle)
        s_currentSystem = 0;
    return FMOD_OK;
}

// Does no work for the program: it reports whether the handle names an initialised system. Blocks
// are mixed on the output's thread and do not wait for this call.
FMOD_RESULT System::update() {
    return SoundAfterInit(m_handle, [](SoundSystem&) { return FMOD_OK; });
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output) {
    return SoundBeforeInit(m_handle, [&](SoundSystem& system) {
        if (output < FMOD_OUTPUTTYPE_AUTODETECT || output > FMOD_OUTPUTTYPE_NOSOUND_NRT)
            return FMOD_ERR_INVALID_PARAM;
        system.output = output;
        return FMOD_OK;
    });
}

FMOD_RESULT System::getDriverCaps(int32_t id, FMOD_CAPS* caps, int32_t* minfrequency, int32_t* maxfrequency,
                                  FMOD_SPEAKERMODE* controlpanelspeakermode) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        // One driver is offered, with id 0.
        if (id != 0)
            return FMOD_ERR_INVALID_PARAM;
        // The caps are read into locals first, so that a failure leaves all of the caller's
        // variables unwritten.
        FMOD_CAPS driverCaps;
        FMOD_SPEAKERMODE mode;
        const FMOD_RESULT result = SoundOutputDriverCaps(system, &driverCaps, &mode);
        if (result != FMOD_OK)
            return result;
        if (caps)
            *caps = driverCaps;
        // These limits match the sample rates that setSoftwareFormat accepts.
        if (minfrequency)
            *minfrequency = 8000;
        if (maxfrequency)
            *maxfrequency = 192000;
        if (controlpanelspeakermode)
            *controlpanelspeakermode = mode;
        return FMOD_OK;
    });
}

FMOD_RESULT System::getDriverInfo(int32_t id, char* name, int32_t namelen, FMOD_GUID* guid) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        // The length matters only when a name is wanted; a caller may pass a null name to get just
        // the GUID, which is always all zeros.
        if (id != 0 || (name && namelen <= 0))
            return FMOD_ERR_INVALID_PARAM;
        if (guid)
            *guid = FMOD_GUID{};
        return name ? SoundOutputDriverName(system, name, namelen) : FMOD_OK;
    });
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE mode) {
    return SoundBeforeInit(m_handle, [&](SoundSystem& system) {
        if (mode < FMOD_SPEAKERMODE_RAW || mode > FMOD_SPEAKERMODE_MYEARS)
            return FMOD_ERR_INVALID_PARAM;
        // Asked after the range check, so the output sees only modes from the enum. A mode it
        // refuses fails here and the earlier mode stays set.
        if (SoundOutputRefusesMode(system, mode))
            return FMOD_ERR_OUTPUT_CREATEBUFFER;
        system.speakerMode = mode;
        return FMOD_OK;
    });
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* mode) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        if (!mode)
            return FMOD_ERR_INVALID_PARAM;
        *mode = system.speakerMode;
        return FMOD_OK;
    });
}

FMOD_RESULT System::setDSPBufferSize(uint32_t bufferlength, int32_t numbuffers) {
    return SoundBeforeInit(m_handle, [&](SoundSystem& system) {
        // The buffer length is in frames. It decides the size of the mix buffers made at init and
        // the largest block readOffline mixes in one go.
        if (bufferlength < 64 || bufferlength > 16384 || numbuffers < 2 || numbuffers > 64)
            return FMOD_ERR_INVALID_PARAM;
        system.bufferLength = bufferlength;
        system.bufferCount = numbuffers;
        return FMOD_OK;
    });
}

FMOD_RESULT System::setAdvancedSettings(FMOD_ADVANCEDSETTINGS* settings) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        // The size must match exactly, so a caller built with a different layout of the structure
        // is refused before its other fields are read.
        if (!settings || settings->cbsize != int32_t(sizeof(FMOD_ADVANCEDSETTINGS)) || settings->maxMPEGcodecs < 0)
            return FMOD_ERR_INVALID_PARAM;
        // Zero means "no change" here. Unlike the format settings, this one is also accepted after
        // init.
        if (settings->maxMPEGcodecs != 0)
            system.maxMpegCodecs = settings->maxMPEGcodecs;
        return FMOD_OK;
    });
}

FMOD_RESULT System::setSoftwareChannels(int32_t count) {
    return SoundBeforeInit(m_handle, [&](SoundSystem& system) {
        // The upper limit is the same as for init's maxchannels, but here 0 is allowed.
        if (count < 0 || count > 4095)
            return FMOD_ERR_INVALID_PARAM;
        system.softwareChannels = count;
        return FMOD_OK;
    });
}

FMOD_RESULT System::setSoftwareFormat(int32_t samplerate, FMOD_SOUND_FORMAT format, int32_t numoutputchannels,
                                      int32_t maxinputchannels, FMOD_DSP_RESAMPLER resampler) {
    return SoundBeforeInit(m_handle, [&](SoundSystem& system) {
        // Everything is checked before anything is stored, so a refused call changes nothing.
        // Starting at PCM8 shuts out FMOD_SOUND_FORMAT_NONE.
        if (samplerate < 8000 || samplerate > 192000 || format < FMOD_SOUND_FORMAT_PCM8 ||
            format > FMOD_SOUND_FORMAT_PCMFLOAT || numoutputchannels < 0 ||
            numoutputchannels > int32_t(SOUND_MAX_OUTPUT_CHANNELS) || maxinputchannels < 0 ||
            maxinputchannels > int32_t(SOUND_MAX_OUTPUT_CHANNELS) || resampler < FMOD_DSP_RESAMPLER_NOINTERP ||
            resampler > FMOD_DSP_RESAMPLER_SPLINE)
            return FMOD_ERR_INVALID_PARAM;
        system.rate = samplerate;
        system.format = format;
        // Zero is a real value here: it leaves the channel count to the speaker mode. A
        // maxinputchannels of 0, by contrast, keeps the earlier setting.
        system.forcedOutputChannels = numoutputchannels;
        if (maxinputchannels != 0)
            system.maxInputChannels = maxinputchannels;
        system.resampler = resampler;
        return FMOD_OK;
    });
}

FMOD_RESULT System::getSoftwareFormat(int32_t* samplerate, FMOD_SOUND_FORMAT* format, int32_t* numoutputchannels,
                                      int32_t* maxinputchannels, FMOD_DSP_RESAMPLER* resampler, int32_t* bits) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        // Indexed by the format's enum value, from NONE with 0 bits to PCMFLOAT with 32, so the
        // order must follow FMOD_SOUND_FORMAT.
        static constexpr int32_t kBits[] = {0, 8, 16, 24, 32, 32};
        if (samplerate)
            *samplerate = system.rate;
        if (format)
            *format = system.format;
        // Uses the same rule as init, so the answer is right before init too. With nothing forced,
        // 5POINT1 gives 6; with 2 forced, it gives 2.
        if (numoutputchannels)
            *numoutputchannels = int32_t(system.forcedOutputChannels ? uint32_t(system.forcedOutputChannels)
                                                                     : SoundSpeakerModeChannels(system.speakerMode));
        if (maxinputchannels)
            *maxinputchannels = system.maxInputChannels;
        if (resampler)
            *resampler = system.resampler;
        if (bits)
            *bits = kBits[system.format];
        return FMOD_OK;
    });
}

// Works in two parts. The first builds the graph, channels and buffers inside SoundBeforeInit; the
// second starts the output, then the streams and the loader. A failure in either part leaves the
// system uninitialised.
FMOD_RESULT System::init(int32_t maxchannels, FMOD_INITFLAGS flags, void*) {
    FMOD_RESULT result = SoundBeforeInit(m_handle, [&](SoundSystem& system) {
        if (maxchannels <= 0 || maxchannels > 4095)
            return FMOD_ERR_INVALID_PARAM;
        // Asked before anything is made, so this return needs no teardown.
        const FMOD_RESULT injected = SoundOutputInitResult(system);
        if (injected != FMOD_OK)
            return injected;
        const uint32_t index = m_handle & SOUND_TABLE_MAX;
        system.flags = flags;
        // Must be settled before SoundSystemMakeBuffers, which sizes the history by it.
        system.outputChannels = system.forcedOutputChannels ? uint32_t(system.forcedOutputChannels)
                                                            : SoundSpeakerModeChannels(system.speakerMode);
        // The steps run in this order and stop at the first that fails; teardown then clears what
        // the earlier ones made.
        if (!SoundSystemMakeGraph(index, system) || !SoundSystemMakeChannels(index, system, maxchannels) ||
            !SoundSystemMakeBuffers(system)) {
            SoundSystemTeardown(index);
            return FMOD_ERR_MEMORY;
        }
        // Set once everything is in place and before the output starts, so the output starts on a
        // system already marked as ready. If the start fails, teardown clears it again.
        system.initialized = true;
        return FMOD_OK;
    });
    if (result != FMOD_OK)
        return result;
    const uint32_t index = m_handle & SOUND_TABLE_MAX;
    result = SoundOutputStart(index);
    if (result != FMOD_OK) {
        // This part runs outside SoundBeforeInit, so the lock that teardown needs is taken here.
        TSoundLock lock(SoundKitLock());
        SoundSystemTeardown(index);
        return result;
    }
    // Started last, so that neither failure path above has streams to stop.
    SoundStreamStart(index);
    SoundLoaderStart(index);
    return FMOD_OK;
}

FMOD_RESULT System::createSoundGroup(const char* name, SoundGroup* group) {
    return SoundAfterInit(m_handle, [&](SoundSystem&) {
        if (!group)
            return FMOD_ERR_INVALID_PARAM;
        uint32_t index;
        if (!SoundSoundGroups().Add(&index))
            return FMOD_ERR_MEMORY;
        SoundSoundGroup& made = SoundSoundGroups().At(index);
        // The link by which teardown finds the group when the system is released.
        made.system = m_handle & SOUND_TABLE_MAX;
        made.name = name ? name : "";
        *group = SoundGroup(SoundSoundGroups().HandleOf(index));
        return FMOD_OK;
    });
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup* group) {
    return SoundAfterInit(m_handle, [&](SoundSystem& system) {
        if (!group)
            return FMOD_ERR_INVALID_PARAM;
        uint32_t index, head;
        const uint32_t systemIndex = m_handle & SOUND_TABLE_MAX;
        // The head unit is made before the group, so a failure here leaves nothing to undo. If the
        // group then fails, the unit must be destroyed by hand, since a full teardown would take
        // down the running system.
        if (!SoundUnitCreate(systemIndex, SOUND_UNIT_GROUP_HEAD, "ChannelGroup", &head))
            return FMOD_ERR_MEMORY;
        if (!SoundChannelGroups().Add(&index)) {
            SoundUnitDestroy(head);
            return FMOD_ERR_MEMORY;
        }
        SoundChannelGroup& made = SoundChannelGroups().At(index);
        made.system = systemIndex;
        made.name = name ? name : "";
        // A new group has no other units, so its head is also its top.
        made.head = made.top = head;
        SoundUnits().At(head).owner = index;
        // Puts the new group under the master group. It comes after the head and its owner are
        // set, so that the move works on a complete group.
        SoundGroupMove(index, system.masterGroup);
        *group = ChannelGroup(SoundChannelGroups().HandleOf(index));
        return FMOD_OK;
    });
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup* group) {
    return SoundAfterInit(m_handle, [&](SoundSystem& system) {
        if (!group)
            return FMOD_ERR_INVALID_PARAM;
        *group = ChannelGroup(SoundChannelGroups().HandleOf(system.masterGroup));
        return FMOD_OK;
    });
}

FMOD_RESULT System::getDSPHead(DSP* unit) {
    return SoundAfterInit(m_handle, [&](SoundSystem& system) {
        if (!unit)
            return FMOD_ERR_INVALID_PARAM;
        *unit = DSP(SoundUnits().HandleOf(system.outputHead));
        return FMOD_OK;
    });
}

FMOD_RESULT System::getChannelsPlaying(int32_t* count) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        if (!count)
            return FMOD_ERR_INVALID_PARAM;
        // Before init the channel list is empty, so the count is 0 and not an error.
        int32_t playing = 0;
        for (uint32_t slot : system.channels)
            playing += SoundChannels().At(slot).playing ? 1 : 0;
        *count = playing;
        return FMOD_OK;
    });
}

FMOD_RESULT System::getCPUUsage(float* dsp, float* stream, float* geometry, float* update, float* total) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        // The order must match outs below. Geometry and update are always reported as 0, so the
        // total is the mixing and streaming shares alone: 3.5 and 1.0 give 4.5.
        const float values[] = {system.dspUsage, system.streamUsage, 0.0f, 0.0f,
                                system.dspUsage + system.streamUsage};
        float* outs[] = {dsp, stream, geometry, update, total};
        for (size_t i = 0; i < 5; ++i)
            if (outs[i])
                *outs[i] = values[i];
        return FMOD_OK;
    });
}

FMOD_RESULT System::getMemoryInfo(uint32_t memorybits, uint32_t, uint32_t* used) {
    return SoundWithSystem(m_handle, [&](SoundSystem&) {
        if (!used)
            return FMOD_ERR_INVALID_PARAM;
        // Any bit other than FMOD_MEMBITS_SOUND adds the whole of the other memory, with no split
        // by bit. The sound bit alone gives just the sample bytes, and 0 gives 0. Neither count
        // takes a system, so the figures are not for this system alone. A sum too large for 32
        // bits is reported as UINT32_MAX instead of wrapping.
        size_t bytes = (memorybits & ~FMOD_MEMBITS_SOUND) ? SoundMemoryOtherBytes() : 0;
        if (memorybits & FMOD_MEMBITS_SOUND)
            bytes += SoundMemorySampleBytes();
        *used = uint32_t(bytes < UINT32_MAX ? bytes : UINT32_MAX);
        return FMOD_OK;
    });
}

FMOD_RESULT System::getDSPClock(uint32_t* high, uint32_t* low) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        // Both halves are required, because the 64-bit clock is split across them: a clock of
        // 4294967301 gives high 1 and low 5.
        if (!high || !low)
            return FMOD_ERR_INVALID_PARAM;
        *high = uint32_t(system.clock >> 32);
        *low = uint32_t(system.clock);
        return FMOD_OK;
    });
}

FMOD_RESULT System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        if (dopplerscale)
            *dopplerscale = system.dopplerScale;
        if (distancefactor)
            *distancefactor = system.distanceFactor;
        if (rolloffscale)
            *rolloffscale = system.rolloffScale;
        return FMOD_OK;
    });
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        // The ranges are written as negated comparisons so that NaN, which fails every comparison,
        // is refused. An infinite distance factor would pass the test for above 0 and needs its
        // own check.
        if (!(dopplerscale >= 0.0f && dopplerscale <= 10.0f) || !(distancefactor > 0.0f) ||
            !std::isfinite(distancefactor) || !(rolloffscale >= 0.0f && rolloffscale <= 10.0f))
            return FMOD_ERR_INVALID_PARAM;
        system.dopplerScale = dopplerscale;
        system.distanceFactor = distancefactor;
        system.rolloffScale = rolloffscale;
        return FMOD_OK;
    });
}

FMOD_RESULT System::set3DListenerAttributes(int32_t listener, const FMOD_VECTOR* position,
                                            const FMOD_VECTOR* velocity, const FMOD_VECTOR* forward,
                                            const FMOD_VECTOR* up) {
    return SoundWithSystem(m_handle, [&](SoundSystem& system) {
        // There is one listener, number 0. All four vectors are checked before any is stored, so a
        // bad one cannot leave the listener half updated.
        if (listener != 0 || !SoundVectorFinite(position) || !SoundVectorFinite(velocity) ||
            !SoundVectorFinite(forward) || !SoundVectorFinite(up))
            return FMOD_ERR_INVALID_PARAM;
        SoundVectorStore(position, &system.listener.position);
        SoundVectorStore(velocity, &system.listener.velocity);
        SoundVectorStore(forward, &system.listener.forward);
        SoundVectorStore(up, &system.listener.up);
        return FMOD_OK;
    });
}

// The system reverb unit is made the first time a room level above -10000
// asks for it, as an input of the mix target; later calls set its values.
FMOD_RESULT System::setReverbProperties(const FMOD_REVERB_PROPERTIES* properties) {
    return SoundAfterInit(m_handle, [&](SoundSystem& system) {
        if (!properties)
            return FMOD_ERR_INVALID_PARAM;
        if (!system.hasReverb) {
            // The other values of such a call are not kept. Once the unit exists, a room level
            // this low is passed on to it like any other.
            if (properties->Room <= -10000)
                return FMOD_OK;
            if (!SoundUnitCreate(m_handle & SOUND_TABLE_MAX, SOUND_UNIT_SYSTEM_REVERB, "SFX Reverb",
                                 &system.reverbUnit))
                return FMOD_ERR_MEMORY;
            SoundUnit& unit = SoundUnits().At(system.reverbUnit);
            unit.kitOwned = true;
            unit.active = true;
            SoundUnitConnect(system.mixTarget, system.reverbUnit);
            // Set only after the unit is made and connected, so that a call that ran out of memory
            // can be tried again.
            system.hasReverb = true;
        }
        SoundReverbProperties values;
        values.room = float(properties->Room);
        values.roomHF = float(properties->RoomHF);
        values.roomLF = float(properties->RoomLF);
        values.decayTime = properties->DecayTime;
        values.decayHFRatio = properties->DecayHFRatio;
        values.reflectionsLevel = float(properties->Reflections);
        values.reflectionsDelay = properties->ReflectionsDelay;
        values.reverbLevel = float(properties->Reverb);
        values.reverbDelay = properties->ReverbDelay;
        values.hfReference = properties->HFReference;
        values.lfReference = properties->LFReference;
        values.diffusion = properties->Diffusion;
        values.density = properties->Density;
        SoundUnits().At(system.reverbUnit).reverb->SetProperties(values);
        return FMOD_OK;
    });
}

FMOD_RESULT System::readOffline(float* out, uint32_t frames) {
    return SoundAfterInit(m_handle, [&](SoundSystem& system) {
        // Other output types are refused, so a program can pull blocks by hand only from the
        // non-realtime output.
        if (system.output != FMOD_OUTPUTTYPE_NOSOUND_NRT)
            return FMOD_ERR_BADCOMMAND;
        // A null buffer is accepted when no frames are asked for; the loop then does not run.
        if (!out && frames != 0)
            return FMOD_ERR_INVALID_PARAM;
        const uint32_t index = m_handle & SOUND_TABLE_MAX;
        while (frames != 0) {
            // The mix buffers hold at most bufferLength frames, so longer requests are cut up.
            // With a length of 1024, 2500 frames are mixed as 1024, 1024 and 452.
            const uint32_t block = frames < system.bufferLength ? frames : system.bufferLength;
            SoundMixBlock(index, out, block);
            // Steps in floats, not frames: a block of 1024 frames in stereo moves it by 2048. The
            // caller's buffer must therefore hold frames times outputChannels floats.
            out += size_t(block) * system.outputChannels;
            frames -= block;
        }
        return FMOD_OK;
    });
}

}  // namespace FMOD
