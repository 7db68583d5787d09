// Sounds: opened from a file, a memory image or a caller's PCM callback.
// Files and images are decoded whole into float samples (a stream, a
// compressed sample and a sample alike), without the kit's lock: at creation,
// or on the loader thread for a non-blocking open; playlists keep their
// entries as tags.
#include "Kits/Sound/SoundKitInt.h"
#include "Kits/Sound/SoundPlaylist.h"

#include "Core/Basics/Str.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t SOUND_DECODE_CHUNK = 4096;
constexpr uint32_t SOUND_PATH_BYTES = 4096;

struct SoundImage {
    TSoundVector<uint8_t> owned;  // a file's bytes
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

FMOD_RESULT SoundReadFile(const char* path, SoundImage* image) {
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return FMOD_ERR_FILE_NOTFOUND;
    FMOD_RESULT result = FMOD_OK;
    uint8_t chunk[SOUND_DECODE_CHUNK];
    for (size_t got; (got = std::fread(chunk, 1, sizeof(chunk), file)) != 0;)
        image->owned.insert(image->owned.end(), chunk, chunk + got);
    if (std::ferror(file))
        result = FMOD_ERR_FILE_BAD;
    std::fclose(file);
    image->bytes = image->owned.data();
    image->size = image->owned.size();
    return result;
}

FMOD_SOUND_FORMAT SoundFormatOfBits(uint32_t bits) {
    switch (bits) {
    case 8:
        return FMOD_SOUND_FORMAT_PCM8;
    case 24:
        return FMOD_SOUND_FORMAT_PCM24;
    case 32:
        return FMOD_SOUND_FORMAT_PCMFLOAT;
    default:
        return FMOD_SOUND_FORMAT_PCM16;
    }
}

uint32_t SoundBitsOfFormat(FMOD_SOUND_FORMAT format) {
    static constexpr uint32_t kBits[] = {0, 8, 16, 24, 32, 32};
    return kBits[format];
}

// The sound's format, length and tags from the decoder's header.
FMOD_RESULT SoundDescribe(const ISoundDecoder& decoder, SoundSound* sound) {
    const SoundDecoderInfo& info = decoder.GetInfo();
    static constexpr FMOD_SOUND_TYPE kTypes[] = {FMOD_SOUND_TYPE_WAV, FMOD_SOUND_TYPE_OGGVORBIS,
                                                  FMOD_SOUND_TYPE_FLAC};
    sound->type = kTypes[info.codec];
    sound->channels = info.channels;
    sound->rate = info.rate;
    sound->bits = info.bits;
    sound->format = SoundFormatOfBits(info.bits);
    sound->frames = info.frames;
    if (info.channels == 0 || info.channels > 8 || info.rate == 0 ||
        info.frames > (uint64_t(UINT32_MAX) / 2) / (sizeof(float) * info.channels))
        return FMOD_ERR_FORMAT;
    for (uint32_t i = 0; i < decoder.GetCommentCount(); ++i) {
        const char* comment = decoder.GetComment(i);
        const char* equals = comment ? std::strchr(comment, '=') : nullptr;
        if (equals)
            sound->tags.push_back({FMOD_TAGTYPE_VORBISCOMMENT, std::string(comment, equals), equals + 1});
    }
    return FMOD_OK;
}

// Moves the first `frames` of a block of sample memory into a new one of
// `capacity` frames (and one spare frame); false when there is no memory.
bool SoundDecodeGrow(TSoundBlock* block, uint32_t channels, uint64_t frames, uint64_t capacity,
                     uint64_t* blockCapacity) {
    TSoundBlock grown = SoundBlockMake(size_t(capacity) * channels + channels, FMOD_MEMORY_SAMPLEDATA);
    if (!grown)
        return false;
    if (*block)
        std::copy_n(block->get(), size_t(frames) * channels, grown.get());
    *block = std::move(grown);
    *blockCapacity = capacity;
    return true;
}

FMOD_RESULT SoundDecodeAll(ISoundDecoder& decoder, SoundSound* sound) {
    const FMOD_RESULT described = SoundDescribe(decoder, sound);
    if (described != FMOD_OK)
        return described;
    const uint32_t channels = sound->channels;
    // The header's length is the image's claim: the buffer grows with what
    // the decoder gives, so a short image that claims hours takes only what
    // it holds. The sound keeps a block of its frames, one spare frame
    // after them.
    TSoundBlock decoded;
    uint64_t capacity = 0;
    uint64_t frames = 0;
    while (frames < sound->frames) {
        const uint64_t left = sound->frames - frames;
        const uint32_t want = uint32_t(left < SOUND_DECODE_CHUNK ? left : SOUND_DECODE_CHUNK);
        if (frames + want > capacity &&
            !SoundDecodeGrow(&decoded, channels, frames, std::min(sound->frames, std::max(capacity * 2, frames + want)),
                             &capacity))
            return FMOD_ERR_MEMORY;
        const uint32_t got = decoder.Read(decoded.get() + frames * channels, want);
        if (got == 0 || got > want)
            break;
        frames += got;
    }
    if (frames == 0 && decoder.IsDamaged())
        return FMOD_ERR_FILE_BAD;
    if ((capacity != frames || !decoded) && !SoundDecodeGrow(&decoded, channels, frames, frames, &capacity))
        return FMOD_ERR_MEMORY;
    sound->samples = std::move(decoded);
    sound->frames = frames;
    return FMOD_OK;
}

// A stream or compressed sample keeps the image: a file's bytes or the
// loader's copy as they are, a memory image copied, one in place as the
// caller's.
FMOD_RESULT SoundKeepImage(SoundImage& image, FMOD_MODE mode, const ISoundDecoder& decoder, SoundSound* sound) {
    const FMOD_RESULT described = SoundDescribe(decoder, sound);
    if (described != FMOD_OK)
        return described;
    if (!image.owned.empty()) {
        sound->image = std::move(image.owned);
    } else if (mode & FMOD_OPENMEMORY_POINT) {
        sound->callerImage = image.bytes;
        sound->callerImageSize = image.size;
    } else {
        sound->image.assign(image.bytes, image.bytes + image.size);
    }
    return FMOD_OK;
}

FMOD_RESULT SoundOpenImage(SoundImage& image, FMOD_MODE mode, bool named, SoundSound* sound) {
    if (named || SoundPlaylistSniff(image.bytes, image.size)) {
        TSoundVector<SoundPlaylistTag> entries;
        if (SoundPlaylistRead(image.bytes, image.size, &entries)) {
            sound->type = FMOD_SOUND_TYPE_PLAYLIST;
            for (const SoundPlaylistTag& entry : entries)
                sound->tags.push_back({FMOD_TAGTYPE_PLAYLIST, entry.name, entry.value});
            return FMOD_OK;
        }
    }
    std::unique_ptr<ISoundDecoder> decoder = SoundDecoderOpen(image.bytes, image.size);
    if (!decoder)
        return FMOD_ERR_FORMAT;
    if (mode & (FMOD_CREATESTREAM | FMOD_CREATECOMPRESSEDSAMPLE))
        return SoundKeepImage(image, mode, *decoder, sound);
    return SoundDecodeAll(*decoder, sound);
}

FMOD_RESULT SoundOpenUser(const FMOD_CREATESOUNDEXINFO* exinfo, SoundSound* sound) {
    if (!exinfo || exinfo->cbsize != int32_t(sizeof(FMOD_CREATESOUNDEXINFO)) || !exinfo->pcmreadcallback ||
        exinfo->numchannels < 1 || exinfo->numchannels > 8 || exinfo->defaultfrequency <= 0 ||
        exinfo->format < FMOD_SOUND_FORMAT_PCM8 || exinfo->format > FMOD_SOUND_FORMAT_PCMFLOAT ||
        exinfo->decodebuffersize > 65536)
        return FMOD_ERR_INVALID_PARAM;
    sound->type = FMOD_SOUND_TYPE_USER;
    sound->format = exinfo->format;
    sound->bits = SoundBitsOfFormat(exinfo->format);
    sound->channels = uint32_t(exinfo->numchannels);
    sound->rate = uint32_t(exinfo->defaultfrequency);
    sound->frames = exinfo->length;
    sound->pcmRead = exinfo->pcmreadcallback;
    sound->fillFrames = exinfo->decodebuffersize ? exinfo->decodebuffersize : 1024;
    sound->ring = std::make_unique<SoundStreamRing>();
    SoundStreamRing& ring = *sound->ring;
    ring.capacity = 2 * sound->fillFrames;
    ring.frames = SoundBlockMake(size_t(ring.capacity) * sound->channels, FMOD_MEMORY_STREAM_DECODE);
    ring.fill.resize(size_t(sound->fillFrames) * sound->channels * (sound->bits / 8));
    return ring.frames ? FMOD_OK : FMOD_ERR_MEMORY;
}

}  // namespace

FMOD_RESULT SoundOpenRequestMake(const void* nameOrData, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo,
                                 bool copyImage, SoundOpenRequest* request) {
    if (!nameOrData)
        return FMOD_ERR_INVALID_PARAM;
    request->mode = mode;
    if (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) {
        if (!exinfo || exinfo->length == 0)
            return FMOD_ERR_INVALID_PARAM;
        request->bytes = static_cast<const uint8_t*>(nameOrData);
        request->size = exinfo->length;
        // The loader reads its own copy, in place images too: a caller may
        // release a sound while it loads and free the image at once.
        if (copyImage) {
            request->copy.assign(request->bytes, request->bytes + request->size);
            request->bytes = request->copy.data();
        }
        return FMOD_OK;
    }
    request->path.resize(SOUND_PATH_BYTES);
    if (mode & FMOD_UNICODE)
        StrUnicodeToUtf8(request->path.data(), static_cast<const char16_t*>(nameOrData), SOUND_PATH_BYTES);
    else
        StrUtf8Copy(request->path.data(), static_cast<const char*>(nameOrData), SOUND_PATH_BYTES);
    return FMOD_OK;
}

FMOD_RESULT SoundOpenRequestRun(SoundOpenRequest& request, SoundSound* sound) {
    SoundImage image;
    if (request.path.empty()) {
        image.bytes = request.bytes;
        image.size = request.size;
        image.owned = std::move(request.copy);
        return SoundOpenImage(image, request.mode, false, sound);
    }
    const FMOD_RESULT read = SoundReadFile(request.path.data(), &image);
    if (read != FMOD_OK)
        return read;
    return SoundOpenImage(image, request.mode, SoundPlaylistNamed(request.path.data()), sound);
}

namespace {

template <typename TFn>
FMOD_RESULT SoundWithSound(uint32_t handle, TFn&& fn) {
    return SoundWith(SoundSounds(), handle, fn);
}

// fn on the voice of each channel that plays the sound.
template <typename TFn>
void SoundForEachVoice(const SoundSound& sound, uint32_t handle, TFn&& fn) {
    for (uint32_t slot : SoundSystems().At(sound.system).channels) {
        const SoundChannel& channel = SoundChannels().At(slot);
        if (channel.playing && channel.sound == handle && channel.voice)
            fn(*channel.voice);
    }
}

uint64_t SoundToFrames(uint32_t value, FMOD_TIMEUNIT unit, uint32_t rate, uint32_t frameBytes) {
    switch (unit) {
    case FMOD_TIMEUNIT_MS:
        return uint64_t(value) * rate / 1000;
    case FMOD_TIMEUNIT_PCMBYTES:
        return frameBytes ? value / frameBytes : 0;
    default:
        return value;
    }
}

}  // namespace

uint64_t SoundTimeToFrames(const SoundSound& sound, uint32_t value, FMOD_TIMEUNIT unit) {
    return SoundToFrames(value, unit, sound.rate, sound.channels * sound.bits / 8);
}

bool SoundTimeUnitValid(FMOD_TIMEUNIT unit) {
    return unit == FMOD_TIMEUNIT_MS || unit == FMOD_TIMEUNIT_PCM || unit == FMOD_TIMEUNIT_PCMBYTES;
}

uint32_t SoundFramesToTime(const SoundSound& sound, uint64_t frames, FMOD_TIMEUNIT unit) {
    uint64_t value = frames;
    if (unit == FMOD_TIMEUNIT_MS)
        value = sound.rate ? frames * 1000 / sound.rate : 0;
    else if (unit == FMOD_TIMEUNIT_PCMBYTES)
        value = frames * sound.channels * (sound.bits / 8);
    return uint32_t(value < UINT32_MAX ? value : UINT32_MAX);
}

namespace FMOD {

FMOD_RESULT System::createSound(const void* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                Sound* sound) {
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    FMOD_RESULT result = SoundWith(SoundSystems(), m_handle, [](SoundSystem& system) {
        return system.initialized ? FMOD_OK : FMOD_ERR_UNINITIALIZED;
    });
    if (result != FMOD_OK)
        return result;
    TSoundObject<SoundSound> opened = SoundObjectMake<SoundSound>();
    TSoundObject<SoundOpenRequest> request = SoundObjectMake<SoundOpenRequest>();
    if (!opened || !request)
        return FMOD_ERR_MEMORY;
    // A non-blocking open is read and decoded on the loader thread; a user
    // stream's open reads nothing and is made at once.
    const bool nonBlocking = (mode & FMOD_NONBLOCKING) != 0;
    result = (mode & FMOD_OPENUSER) ? SoundOpenUser(exinfo, opened.get())
                                    : SoundOpenRequestMake(nameOrData, mode, exinfo, nonBlocking, request.get());
    const bool deferred = nonBlocking && !(mode & FMOD_OPENUSER) && result == FMOD_OK;
    if (!deferred && !(mode & FMOD_OPENUSER) && result == FMOD_OK)
        result = SoundOpenRequestRun(*request, opened.get());
    if (result != FMOD_OK && !nonBlocking)
        return result;
    TSoundLock lock(SoundKitLock());
    FMOD_RESULT gone;
    if (!SoundSystems().Find(m_handle, &gone))
        return gone;
    uint32_t index;
    if (!SoundSounds().Add(&index))
        return FMOD_ERR_MEMORY;
    SoundSound& made = SoundSounds().At(index);
    made = std::move(*opened);
    made.system = m_handle & SOUND_TABLE_MAX;
    made.mode = mode;
    made.userData = exinfo && (mode & FMOD_OPENUSER) ? exinfo->userdata : nullptr;
    made.openState = deferred ? FMOD_OPENSTATE_LOADING
                     : result == FMOD_OK ? FMOD_OPENSTATE_READY
                                         : FMOD_OPENSTATE_ERROR;
    if (deferred) {
        made.pending = std::move(request);
        SoundLoaderWake(made.system);
    }
    *sound = Sound(SoundSounds().HandleOf(index));
    return FMOD_OK;
}

FMOD_RESULT Sound::release() {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        auto& channels = SoundChannels();
        for (uint32_t slot = 0; slot < channels.Size(); ++slot)
            if (channels.IsUsed(slot) && channels.At(slot).playing && channels.At(slot).sound == m_handle)
                SoundChannelEnd(slot);
        (void)sound;
        SoundSounds().Remove(m_handle & SOUND_TABLE_MAX);
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::getSystemObject(System* system) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (!system)
            return FMOD_ERR_INVALID_PARAM;
        *system = System(SoundSystems().HandleOf(sound.system));
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* state, uint32_t* percentbuffered, bool* starving) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (state)
            *state = sound.openState;
        if (percentbuffered)
            *percentbuffered = 100;
        if (starving) {
            *starving = false;
            SoundForEachVoice(sound, m_handle, [&](const SoundStreamVoice& voice) { *starving |= voice.starving; });
        }
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int32_t* priority) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (frequency)
            *frequency = float(sound.rate);
        if (volume)
            *volume = 1.0f;
        if (pan)
            *pan = 0.0f;
        if (priority)
            *priority = 128;
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int32_t* channels, int32_t* bits) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (type)
            *type = sound.type;
        if (format)
            *format = sound.format;
        if (channels)
            *channels = int32_t(sound.channels);
        if (bits)
            *bits = int32_t(sound.bits);
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::getLength(uint32_t* length, FMOD_TIMEUNIT unit) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (!length || !SoundTimeUnitValid(unit))
            return FMOD_ERR_INVALID_PARAM;
        *length = SoundFramesToTime(sound, sound.frames, unit);
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (!mode)
            return FMOD_ERR_INVALID_PARAM;
        *mode = sound.mode;
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::getUserData(void** userdata) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (!userdata)
            return FMOD_ERR_INVALID_PARAM;
        *userdata = sound.userData;
        return FMOD_OK;
    });
}

// What the sound holds: its decoded samples, or its image copy and the
// rings of the channels that play it.
FMOD_RESULT Sound::getMemoryInfo(uint32_t memorybits, uint32_t, uint32_t* used) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (!used)
            return FMOD_ERR_INVALID_PARAM;
        size_t held = sound.samples ? (size_t(sound.frames) + 1) * sound.channels * sizeof(float) : 0;
        held += sound.image.size();
        SoundForEachVoice(sound, m_handle, [&](const SoundStreamVoice& voice) {
            held += size_t(voice.capacity) * sound.channels * sizeof(float);
        });
        *used = (memorybits & FMOD_MEMBITS_SOUND) ? uint32_t(std::min<size_t>(held, UINT32_MAX)) : 0;
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::set3DCustomRolloff(const FMOD_VECTOR* points, int32_t count) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (count < 0 || count > 4096 || (count > 0 && !points))
            return FMOD_ERR_INVALID_PARAM;
        for (int32_t i = 1; i < count; ++i)
            if (!(points[i].x >= points[i - 1].x))
                return FMOD_ERR_INVALID_PARAM;
        sound.rolloff.clear();
        for (int32_t i = 0; i < count; ++i) {
            sound.rolloff.push_back(points[i].x);
            sound.rolloff.push_back(points[i].y);
        }
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::setSoundGroup(SoundGroup group) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        FMOD_RESULT result;
        const SoundSoundGroup* found = SoundSoundGroups().Find(group.GetHandle(), &result);
        if (group && !found)
            return result;
        if (found && found->system != sound.system)
            return FMOD_ERR_INVALID_PARAM;
        sound.soundGroup = group.GetHandle();
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::getNumTags(int32_t* count) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (!count)
            return FMOD_ERR_INVALID_PARAM;
        *count = int32_t(sound.tags.size());
        return FMOD_OK;
    });
}

FMOD_RESULT Sound::getTag(const char* name, int32_t index, FMOD_TAG* tag) {
    return SoundWithSound(m_handle, [&](SoundSound& sound) {
        if (!tag || index < 0)
            return FMOD_ERR_INVALID_PARAM;
        int32_t seen = 0;
        for (const SoundTag& one : sound.tags) {
            if (name && one.name != name)
                continue;
            if (seen++ == index) {
                *tag = {one.type, FMOD_TAGDATATYPE_STRING_UTF8, one.name.c_str(), one.data.c_str(),
                        uint32_t(one.data.size() + 1)};
                return FMOD_OK;
            }
        }
        return FMOD_ERR_TAGNOTFOUND;
    });
}

}  // namespace FMOD
