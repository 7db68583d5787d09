// Mip generation of CPU textures as jobs: every lower level from the top
// one, once the texture's earlier operations have finished.

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Services/JobManager/JobManager.h"

#include <algorithm>

namespace {

// Regenerates levels 1 and below of its destination.
class CGrTextureOpGenerateMips final : public CGrTextureOp {
public:
    explicit CGrTextureOpGenerateMips(CIGrTexture2dData* data) : CGrTextureOp(data), m_jobs(MEM_ARENA_TRANSIENT) {}
    ~CGrTextureOpGenerateMips() override {
        if (m_jobs.Count()) {
            ASSERTMSG(m_group, "m_group");
            GrPerfBegin("GrTexOpGenerateMipsJobDestroy");
            if (m_group)
                JobManagerGroupDestroy(m_group);
            GrPerfEnd();
            for (JmJob* job : m_jobs)
                JobManagerJobFree(job);
            SetInFlight(false);
            if (m_dest && !m_dest->m_ready)
                m_dest->m_ready = true;
        }
    }

    bool Execute() override {
        if (m_jobs.Count())
            return m_jobsFinished.load(std::memory_order_acquire) >= m_jobs.Count();
        // Bits that are still being read have no top level yet.
        if (!m_dest->m_ready)
            return false;
        return !Start();
    }
    void Cancel() override {}
    bool Reads(const CIGrTexture2dData*) const override { return false; }

private:
    // Queues the jobs; false when the levels were made at once or there is
    // nothing to make.
    bool Start() {
        CIGrTexture2dData& data = *m_dest;
        if (!data.m_bits || data.m_levels < 2)
            return false;
        m_group = JobManagerGroupCreate();
        if (!m_group) {
            ImgMipGenerateBlocking(data.m_bits, data.m_format, data.m_dims, nullptr, 1, data.m_levels);
            return false;
        }
        SetInFlight(true);
        const unsigned jobCount = ImgMipCountJobs(data.m_format, 1, data.m_dims.x, data.m_dims.y, data.m_levels);
        m_jobs.SetCount(jobCount);
        unsigned jobCountOut = 0;
        ImgMipGenerateJobs(data.m_bits, data.m_format, data.m_dims, nullptr, 1, data.m_levels, m_group, m_jobs.Ptr(),
                           &jobCountOut, &m_jobsFinished);
        ASSERTMSG(jobCount == jobCountOut, "jobCount == jobCountOut");
        // Only the jobs made are freed and waited for.
        m_jobs.SetCount(std::min(jobCount, jobCountOut));
        if (m_jobs.Count())
            return true;
        JobManagerGroupDestroy(m_group);
        m_group = nullptr;
        SetInFlight(false);
        return false;
    }

    JmGroup* m_group = nullptr;
    TFArray<JmJob*> m_jobs;
    std::atomic<uint32_t> m_jobsFinished{0};
};

}  // namespace

void GrTextureGenerateMips(CIGrTexture* texturePtr) {
    CIGrTexture2dData* textureData =
        GrTextureOpDataOf(texturePtr, "texturePtr", "IGrTextureGetType(*texturePtr) == DDI_TEXTURE_2D");
    if (!textureData)
        return;
    ASSERTMSG(textureData->GetFlags() & GR_TEXTURE_CPU_ONLY, "textureData->GetFlags() & GR_TEXTURE_CPU_ONLY");
    if (!(textureData->GetFlags() & GR_TEXTURE_CPU_ONLY))
        return;
    const bool queued = textureData->m_textureOp != nullptr;
    if (new CGrTextureOpGenerateMips(textureData) && !queued)
        ExecuteTextureOps(textureData);
}
