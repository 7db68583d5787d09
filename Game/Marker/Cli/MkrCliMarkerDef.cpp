/*
 * Wraps content marker definitions in the client's own objects and keeps them for reuse. Lookups
 * by uid and by name both end in Of, which returns the wrapper made earlier or makes and stores
 * one, so two lookups of one definition give the same pointer. Clear deletes the wrappers, after
 * which pointers handed out before are dead.
 */
#include "Game/Marker/Cli/MkrCliMarkerDef.h"

#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"

namespace MarkerClient {

// The definition's description is its name; its tag is what name plates
// show, and its team the linked definition whose uid markers compare.
CMarkerDef::CMarkerDef(const Content::IMarkerDef* contentDef)
    : m_contentDef(contentDef),
      m_flags(contentDef->GetFlags()),
      m_namePlateRef(contentDef->GetTextTag()),
      m_teamUid(contentDef->GetTeam() ? contentDef->GetTeam()->GetUid() : 0),
      m_range(contentDef->GetBangDisplayRange()) {
    // Text id 0 means no description and leaves m_nameText as constructed.
    if (const uint32_t text = contentDef->GetTextDescription())
        m_nameText.Set(TextGetCoded(text));
    m_fileBang.Set(contentDef->GetFileBang().m_str);
    m_fileIcon.Set(contentDef->GetFileIcon().m_str);
}

// The value is written even when the answer is false: it is 0 then, because a missing team is
// stored as uid 0.
bool CMarkerDef::GetLinkedValue(uint32_t* value) const {
    *value = m_teamUid;
    return m_teamUid != 0;
}

const Content::IContentDef* CMarkerDef::GetContentDef() const {
    return m_contentDef;
}

const IMarkerDef* CMarkerDefs::Of(const Content::IMarkerDef* contentDef) {
    if (!contentDef)
        return nullptr;
    for (const Entry& entry : m_defs) {
        if (entry.contentDef == contentDef)
            return entry.def;
    }
    CMarkerDef* def = new CMarkerDef(contentDef);
    m_defs.Add({contentDef, def});
    return def;
}

const IMarkerDef* CMarkerDefs::FindByUid(uint32_t uid) {
    const Content::CContext* content = CnContextGet();
    return content ? Of(content->GetMarker(uid)) : nullptr;
}

const IMarkerDef* CMarkerDefs::FindByName(const char16_t* fullName) {
    const Content::CContext* content = CnContextGet();
    if (!content || !fullName)
        return nullptr;
    return Of(static_cast<const Content::IMarkerDef*>(
        content->FindTyped(MARKER_CONTENT_TYPE, CStrPtr::Make(fullName))));
}

void CMarkerDefs::Clear() {
    for (const Entry& entry : m_defs)
        delete entry.def;
    m_defs.Free();
}

}  // namespace MarkerClient
