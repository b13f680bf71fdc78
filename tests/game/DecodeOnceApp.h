#pragma once

// The game's application for tests on the built data folder. Each test makes
// an application of its own and loads the game's resources into it; decoding
// the same picture files again for every test of a program was most of the
// CPU time of those programs. The pixels decoded from the built data folder,
// which no test changes, are kept for the life of the test program: each
// application still gets images of its own, made from a copy of them.

#include "game/app/OrvoApp.h"
#include "graphics/DeviceImage.h"
#include "graphics/codecs/ImageLib.h"
#include "resources/ResStreamsManager.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace Gliv::Testing {

class DecodeOnceApp : public OrvoApp {
public:
    DeviceImage* GetImage(const std::string& fileName, bool commitBits, bool allowTriReps) override
    {
        // Packed data and decoding ahead on other threads keep their own paths.
        if ((mResStreamsManager && mResStreamsManager->IsActive()) || mDecodeAhead)
            return OrvoApp::GetImage(fileName, commitBits, allowTriReps);
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(fileName, error);
        if (error || !IsInGameData(path))
            return OrvoApp::GetImage(fileName, commitBits, allowTriReps);

        const ImageLib::DecodeSettings settings = ImageLib::CurrentDecodeSettings();
        const Key key{path.lexically_normal().string(), settings.mLookupMode, settings.mAlphaCompanions,
                      settings.mAlphaOnlyColor};
        std::shared_ptr<const Decoded> decoded;
        {
            std::lock_guard<std::mutex> lock(KeptMutex());
            const auto found = Kept().find(key);
            if (found != Kept().end())
                decoded = found->second;
        }
        if (!decoded) {
            std::unique_ptr<ImageLib::Image> image;
            {
                AutoCrit lock(mImageLoadLock);
                image = ImageLib::GetImage(fileName, true, -1);
            }
            if (!image)
                return nullptr;
            auto made = std::make_shared<Decoded>();
            made->mWidth = image->GetWidth();
            made->mHeight = image->GetHeight();
            const std::uint32_t* bits = image->GetBits();
            made->mBits.assign(bits, bits + static_cast<size_t>(made->mWidth) * static_cast<size_t>(made->mHeight));
            std::lock_guard<std::mutex> lock(KeptMutex());
            decoded = Kept().emplace(key, std::move(made)).first->second;
        }
        auto* image = new DeviceImage(static_cast<IGraphicsApp*>(this));
        if (!allowTriReps)
            image->mFlags |= ImageFlag_NoTriRep;
        image->SetBits(decoded->mBits.data(), decoded->mWidth, decoded->mHeight, commitBits);
        image->mFilePath = fileName;
        return image;
    }

private:
    struct Decoded {
        int mWidth = 0;
        int mHeight = 0;
        std::vector<std::uint32_t> mBits;
    };
    using Key = std::tuple<std::string, int, bool, int>;

    static bool IsInGameData(const std::filesystem::path& path)
    {
        static const std::string data = std::filesystem::weakly_canonical(GAME_DATA_DIR).string();
        const std::string file = path.lexically_normal().string();
        return file.size() > data.size() && file.compare(0, data.size(), data) == 0 && file[data.size()] == '/';
    }
    static std::map<Key, std::shared_ptr<const Decoded>>& Kept()
    {
        static std::map<Key, std::shared_ptr<const Decoded>> kept;
        return kept;
    }
    static std::mutex& KeptMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
};

} // namespace Gliv::Testing
