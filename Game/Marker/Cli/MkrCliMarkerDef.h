#pragma once
// The client's marker definitions: each wraps a content marker definition
// (content type 88) and copies what markers ask of it, so that a marker
// never reads the content definition again. The marker context keeps them
// until it is cleared.

#include "Core/Basics/String.h"
#include "Core/Collections/Array.h"
#include "Game/Marker/Cli/MkrCliContext.h"

#include <cstdint>

namespace Content {
class IMarkerDef;
}  // namespace Content

namespace MarkerClient {

enum : uint32_t {
    MARKER_CONTENT_TYPE = 88,
};

class CMarkerDef final : public IMarkerDef {
public:
    explicit CMarkerDef(const Content::IMarkerDef* contentDef);
    CMarkerDef(const CMarkerDef&) = delete;
    CMarkerDef& operator=(const CMarkerDef&) = delete;

    uint32_t GetFlags() const override { return m_flags; }
    const char16_t* GetNameText() const override { return m_nameText.Str(); }
    const char16_t* GetFileBang() const override { return m_fileBang.Str(); }
    uint32_t GetNamePlateRef() const override { return m_namePlateRef; }
    bool GetLinkedValue(uint32_t* value) const override;
    float GetRange() const override { return m_range; }
    const char16_t* GetIconFile() const override { return m_fileIcon.Str(); }
    const Content::IContentDef* GetContentDef() const override;

private:
    const Content::IMarkerDef* m_contentDef;
    uint32_t m_flags;
    TString<char16_t> m_nameText;
    TString<char16_t> m_fileBang;
    TString<char16_t> m_fileIcon;
    uint32_t m_namePlateRef;
    // 0 without a team.
    uint32_t m_teamUid;
    float m_range;
};

// The client definitions made so far, by content definition.
class CMarkerDefs {
public:
    CMarkerDefs() = default;
    ~CMarkerDefs() { Clear(); }
    CMarkerDefs(const CMarkerDefs&) = delete;
    CMarkerDefs& operator=(const CMarkerDefs&) = delete;

    // Null for a null definition.
    const IMarkerDef* Of(const Content::IMarkerDef* contentDef);
    // By the content definition's uid or full name; null when content has
    // none.
    const IMarkerDef* FindByUid(uint32_t uid);
    const IMarkerDef* FindByName(const char16_t* fullName);
    void Clear();

private:
    struct Entry {
        const Content::IMarkerDef* contentDef;
        CMarkerDef* def;
    };
    TFArray<Entry> m_defs;
};

}  // namespace MarkerClient
