// Every game test program makes many applications, each loading the game's
// resources from the built data folder, and decoding the same picture files
// again for every test was most of those programs' CPU time. No test changes
// that folder, so a picture decoded from it is kept for the rest of the
// program's run and every later load of the file gets a copy of it; pictures
// from anywhere else are decoded each time.

#include "graphics/codecs/ImageLib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace Gliv::Testing {
namespace {

class KeptPictures final : public ImageLib::IDecodedStore {
public:
    std::unique_ptr<ImageLib::Image> Find(const std::string& name, const ImageLib::DecodeSettings& settings) override
    {
        const std::string path = DataPath(name);
        if (path.empty())
            return nullptr;
        std::shared_ptr<const Picture> picture;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            const auto found = mKept.find(KeyOf(path, settings));
            if (found == mKept.end())
                return nullptr;
            picture = found->second;
        }
        auto image = std::make_unique<ImageLib::Image>();
        image->mWidth = picture->mWidth;
        image->mHeight = picture->mHeight;
        image->mBits = new std::uint32_t[picture->mPixels + 1];
        image->mHasRoomAfterPixels = true;
        // memcpy: the sanitizer's memmove, which std::copy comes to, copies a
        // byte at a time.
        std::memcpy(image->mBits, picture->mBits.get(), picture->mPixels * sizeof(std::uint32_t));
        return image;
    }

    void Keep(const std::string& name, const ImageLib::DecodeSettings& settings, const ImageLib::Image& image) override
    {
        const std::string path = DataPath(name);
        if (path.empty() || !image.mBits)
            return;
        auto picture = std::make_shared<Picture>();
        picture->mWidth = image.mWidth;
        picture->mHeight = image.mHeight;
        picture->mPixels = static_cast<size_t>(image.mWidth) * static_cast<size_t>(image.mHeight);
        picture->mBits = std::make_unique_for_overwrite<std::uint32_t[]>(picture->mPixels);
        std::memcpy(picture->mBits.get(), image.mBits, picture->mPixels * sizeof(std::uint32_t));
        std::lock_guard<std::mutex> lock(mMutex);
        mKept.emplace(KeyOf(path, settings), std::move(picture));
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mKept.clear();
    }

private:
    struct Picture {
        int mWidth = 0;
        int mHeight = 0;
        size_t mPixels = 0;
        std::unique_ptr<std::uint32_t[]> mBits;
    };
    using Key = std::tuple<std::string, int, bool, int>;

    static Key KeyOf(const std::string& path, const ImageLib::DecodeSettings& settings)
    {
        return {path, settings.mLookupMode, settings.mAlphaCompanions, settings.mAlphaOnlyColor};
    }

    // The file's full path when it lies in the built data folder, else empty.
    static std::string DataPath(const std::string& name)
    {
        static const std::string data = std::filesystem::weakly_canonical(GAME_DATA_DIR).string();
        std::error_code error;
        const std::string file = std::filesystem::absolute(name, error).lexically_normal().string();
        if (error || file.size() <= data.size() || file.compare(0, data.size(), data) != 0 || file[data.size()] != '/')
            return {};
        return file;
    }

    std::mutex mMutex;
    std::map<Key, std::shared_ptr<const Picture>> mKept;
};

// Installed before the first test and removed after the last, when no
// application and none of its decoding threads is left; the pictures are
// freed before the leak check at exit walks the heap.
class KeptPicturesEnvironment final : public testing::Environment {
public:
    void SetUp() override { ImageLib::SetDecodedStore(&mStore); }
    void TearDown() override
    {
        ImageLib::SetDecodedStore(nullptr);
        mStore.Clear();
    }

private:
    KeptPictures mStore;
};

[[maybe_unused]] testing::Environment* const kKeptPictures =
    testing::AddGlobalTestEnvironment(new KeptPicturesEnvironment);

} // namespace
} // namespace Gliv::Testing
