// The download batch whose files go into Local.dat.

#include "Services/Asset/MultiArchive.h"

namespace Asset::MultiArchive {

// Marks each finished file stored in the local cache before counting it.
class CLocalBatch final : public CDownloadBatch {
public:
    using CDownloadBatch::CDownloadBatch;

    void OnFileDone(const AssetDownloadItem& item) override {
        MultiArchiveLocalMarkCached(item.baseId, true);
        CDownloadBatch::OnFileDone(item);
    }

private:
    ~CLocalBatch() override = default;
};

}  // namespace Asset::MultiArchive

IAssetDownloadBatch* MultiArchiveLocalBatchCreate(TFArray<AssetDownloadItem>* items) {
    return new Asset::MultiArchive::CLocalBatch(items, MultiArchiveGetLocalArchive());
}
