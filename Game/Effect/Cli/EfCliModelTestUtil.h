#pragma once
// Effect definitions for the model and post-process tests, read from
// documents through the content schema.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace EffectClient {

// One pool of effect definitions in namespace "Test.Effects"; file 1 is
// the effect model file the tests put in the model manager, 2 a target's,
// 3 one without a skeleton.
class CEfModelTestEffects {
public:
    explicit CEfModelTestEffects(const std::string& documents) {
        m_documents.fileRefs = {u"", u"fx/effect.mdl", u"fx/target.mdl", u"fx/boneless.mdl"};
        m_documents.Add(u"Test.Effects", ContentFixture::FixtureDoc("Test.Effects", documents));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        EXPECT_NE(m_pool, nullptr);
    }

    const Content::IEffectDef* Get(const std::u16string& name) const {
        const Content::IEffectDef* effectDef = m_pool ? static_cast<const Content::IEffectDef*>(m_pool->FindTyped(
                                                             65, CStrPtr::Make(u"Test.Effects"), CStrPtr::Make(name.c_str())))
                                                      : nullptr;
        EXPECT_NE(effectDef, nullptr) << "no effect definition of that name";
        return effectDef;
    }

private:
    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
};

}  // namespace EffectClient
