// The image files a group's records will load, named to the application at
// the start of the group so that it can decode them on other threads while
// the records load one by one. Only a guess of the files: a record may load
// something else (a cached image, a reference), and then the guess is merely
// wasted work.

#include "resources/ResourceManager.h"

#include "animation/QuilAnim.h"
#include "foundation/DataElement.h"
#include "foundation/DataFile.h"
#include "foundation/DescParser.h"
#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "resources/IResourceApp.h"

#include <cstdint>
#include <cwctype>
#include <memory>
#include <utility>

namespace Gliv {

namespace {

constexpr const char kRefPrefix[] = "!ref:";
// What images with no pixels of their own are given between image loads.
constexpr int kDefaultAlphaOnlyColor = 0xFFFFFF;

bool IsRefPath(const std::string& path) {
    return path.compare(0, sizeof(kRefPrefix) - 1, kRefPrefix) == 0;
}

bool SameWord(const std::wstring& word, const wchar_t* name) {
    size_t i = 0;
    for (; name[i] != 0; ++i) {
        if (i >= word.size() || std::towupper(static_cast<wint_t>(word[i])) != std::towupper(static_cast<wint_t>(name[i])))
            return false;
    }
    return i == word.size();
}

// The layer images a font descriptor names, as its loader resolves them.
class LayerImageNames : public DescParser {
public:
    explicit LayerImageNames(const std::string& descriptorPath) : mFolder(GetFileDir(descriptorPath, false)) {}

    bool HandleCommand(ListDataElement* command) override {
        if (command->mItems.size() != 3 || command->mItems[0]->mIsList)
            return true;
        if (!SameWord(static_cast<SingleDataElement*>(command->mItems[0].get())->mToken, L"LayerSetImage"))
            return true;
        std::wstring file;
        if (!DataToString(command->mItems[2].get(), &file))
            return true;
        const std::string name = WStringToString(file);
        if (IsConfinedPath(name))
            mNames.push_back(ResolvePath(name, mFolder));
        return true;
    }

    std::vector<std::string> mNames;

private:
    const std::string mFolder;
};

// A file name that stands for a file and nothing else: not a generated
// image ("!...") nor one that may name an image record ("file|id").
bool IsPlainImageFile(const std::string& name) {
    return !name.empty() && name[0] != '!' && name.find('|') == std::string::npos && IsConfinedPath(name);
}

// The whole of a data file; false when it cannot be opened or read.
bool ReadDataFile(const std::string& path, Buffer* bytes) {
    std::unique_ptr<DataFile> file = OpenDataFile(path);
    if (!file)
        return false;
    const int64_t size = file->GetSize();
    if (size < 0 || size > INT32_MAX)
        return false;
    std::vector<unsigned char> data(static_cast<size_t>(size));
    if (!data.empty() && file->Read(data.data(), 1, data.size()) != data.size())
        return false;
    bytes->SetData(data);
    return true;
}

} // namespace

const Buffer* ResourceManager::FindGroupDescriptor(const std::string& path) const {
    const auto found = mGroupDescriptors.find(path);
    return found == mGroupDescriptors.end() ? nullptr : &found->second;
}

void ResourceManager::DecodeGroupImagesAhead(const std::vector<BaseRes*>& records) {
    if (!mApp)
        return;
    // Filled outside the load lock: a load on another thread is not held up
    // while the files are read.
    std::map<std::string, Buffer, std::less<>> descriptors;
    for (BaseRes* res : records) {
        if (res->mProgramSupplied || res->mRefCount != 0)
            continue;
        if (res->mType == ResType_Image) {
            auto* image = static_cast<ImageRes*>(res);
            const std::string path = ImageLoadPath(image);
            if (!path.empty() && path[0] != '!' && IsConfinedPath(path))
                mApp->DecodeImageAhead(path, static_cast<int>(image->mAlphaColor));
        } else if (res->mType == ResType_QuilAnim) {
            if (!IsConfinedPath(res->mPath))
                continue;
            // The animation's images load as the application's shared images
            // of no variant; those already there are not decoded again.
            const std::unique_ptr<QuilAnim> anim = NewRecordAnim(static_cast<QuilAnimRes*>(res));
            for (const std::string& file : anim->ListImageFiles(res->mPath)) {
                if (IsPlainImageFile(file) && !mApp->FindSharedImage(file, "").GetImage())
                    mApp->DecodeImageAhead(file, kDefaultAlphaOnlyColor);
            }
        } else if (res->mType == ResType_Font) {
            auto* font = static_cast<FontRes*>(res);
            if (font->mSysFont)
                continue;
            if (!font->mImagePath.empty()) {
                if (IsConfinedPath(font->mImagePath))
                    mApp->DecodeImageAhead(font->mImagePath, kDefaultAlphaOnlyColor);
                continue;
            }
            const std::string path = FontDescriptorPath(font);
            if (IsRefPath(path) || !IsConfinedPath(path))
                continue;
            auto [at, isNew] = descriptors.try_emplace(path);
            if (isNew && !ReadDataFile(path, &at->second)) {
                // The font's load meets the same failure and reports it.
                descriptors.erase(at);
                continue;
            }
            const Buffer& script = at->second;
            LayerImageNames names(path);
            names.LoadDescriptorFrom(
                std::make_unique<MemoryDataFile>(script.GetDataPtr(), static_cast<size_t>(script.GetDataLen())),
                path);
            for (const std::string& name : names.mNames)
                mApp->DecodeImageAhead(name, kDefaultAlphaOnlyColor);
        }
    }
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    mGroupDescriptors = std::move(descriptors);
}

} // namespace Gliv
