// Reads the input as an animation modification script; the .qam file it
// names (any name) is a fixed image-less animation with frame commands.

#include "animation/QuilAnim.h"
#include "foundation/DataFile.h"
#include "tools/animation/QamWriter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

class ScriptFiles : public Gliv::IDataFileSystem {
public:
    // Installs itself as the global file layer until destruction, and keeps only a pointer to the
    // input, which must therefore outlive it.
    ScriptFiles(const uint8_t* data, size_t size) : mData(data), mSize(size), mOld(Gliv::gDataFileSystem)
    {
        Gliv::gDataFileSystem = this;
        Gliv::QamFile file;
        Gliv::QamSprite& main = file.mMainSprite;
        main.mFrames.resize(2);
        main.mFrames[0].mCommands = {{"playsample", "a"}, {"delay", "1"}};
        main.mFrames[1].mCommands = {{"playsample", "b"}};
        // Copies the main sprite, so its frames and commands have to be complete by this point.
        file.mSprites = {main};
        mQam = Gliv::WriteQam(file);
    }
    ~ScriptFiles() override { Gliv::gDataFileSystem = mOld; }
    ScriptFiles(const ScriptFiles&) = delete;
    ScriptFiles& operator=(const ScriptFiles&) = delete;

    std::unique_ptr<Gliv::DataFile> FOpen(const std::string& path, const char*, int) override
    {
        // The ending alone decides: a path in .txt gets the script, and every other path gets the
        // prepared animation, so a script can name what it likes and still find one.
        if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".txt") == 0)
            return std::make_unique<Gliv::MemoryDataFile>(mData, mSize);
        return std::make_unique<Gliv::MemoryDataFile>(mQam);
    }

private:
    const uint8_t* mData;
    size_t mSize;
    Gliv::IDataFileSystem* mOld;
    std::vector<unsigned char> mQam;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Declared before the animation so that it is destroyed after it, keeping the file layer in
    // place for the animation's whole life.
    ScriptFiles files(data, size);
    Gliv::QuilAnim anim(0, nullptr);
    if (anim.LoadFile("mods/fuzz.txt", false)) {
        anim.Play(0, true);
        anim.Update();
    }
    return 0;
}
