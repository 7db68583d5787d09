#pragma once
// A guild's emblem: the image and colour definitions it is made of, from
// the guild's app data (key 1) or the game server's emblem message. It has
// an emblem once all three colours name colour definitions; drawing it is
// the emblem context's work. Client context thread only.

#include "Game/Guild/GldEmblem.h"

#include <cstdint>

namespace Content {
class IColorDef;
class IEmblemImage;
}

namespace GuildClient {

class IEmblem {
public:
    // Each of the four getters is valid only while HasEmblem() (they
    // report an assertion and answer null or 0 otherwise).
    virtual const Content::IEmblemImage* GetBackground() const = 0;
    // The three colours: background tint, then the foreground's two.
    virtual const Content::IColorDef* const* GetColors() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual const Content::IEmblemImage* GetForeground() const = 0;
    virtual bool HasEmblem() const = 0;

protected:
    ~IEmblem() = default;
};

// The guild that holds an emblem; it raises IGuildNotify::OnEmblemChanged.
class IEmblemOwner {
public:
    virtual void OnEmblemChanged() = 0;

protected:
    ~IEmblemOwner() = default;
};

// Where an emblem's image ids are found: the emblem context's image lists
// (an id a list does not hold gives its first image).
class IEmblemImageSource {
public:
    virtual const Content::IEmblemImage* GetBackgroundImage(uint32_t id) = 0;
    virtual const Content::IEmblemImage* GetForegroundImage(uint32_t id) = 0;

protected:
    ~IEmblemImageSource() = default;
};

class CEmblem final : public IEmblem {
public:
    explicit CEmblem(IEmblemOwner* owner) : m_owner(owner) {}

    const Content::IEmblemImage* GetBackground() const override;
    const Content::IColorDef* const* GetColors() const override;
    uint32_t GetFlags() const override;
    const Content::IEmblemImage* GetForeground() const override;
    bool HasEmblem() const override { return (m_state & EMBLEM_STATE_HAS_EMBLEM) != 0; }

    // The images and flags are replaced; when every colour id names a
    // colour definition the colours are too, the emblem is set and the
    // owner hears of it. With a colour missing nothing more changes and
    // nothing is raised.
    void SetEmblemData(const GuildCommon::CEmblemEntry& entry);
    // App data of the guild: key 1 sets the emblem; other keys are not
    // the emblem's. An empty or unreadable value changes nothing.
    void OnAppData(uint32_t key, const char* value);

private:
    enum : uint32_t {
        EMBLEM_STATE_HAS_EMBLEM = 1u << 0,
    };

    IEmblemOwner* m_owner;
    const Content::IEmblemImage* m_background = nullptr;
    const Content::IColorDef* m_colors[GuildCommon::EMBLEM_COLORS] = {};
    const Content::IEmblemImage* m_foreground = nullptr;
    uint32_t m_state = 0;
    uint32_t m_flags = 0;
};

}  // namespace GuildClient

// The image lists emblems are read from: the emblem context registers
// itself, a test its own. Without a source an emblem's images are null.
void GldCliEmblemSetImageSource(GuildClient::IEmblemImageSource* source);
GuildClient::IEmblemImageSource* GldCliEmblemGetImageSource();
