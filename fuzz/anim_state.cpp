// Restores a saved playback state from the input into a loaded animation and
// into an empty one (whose source path then names the input itself), plays
// on, and writes the state back.

#include "FuzzInputFiles.h"

#include "animation/QuilAnim.h"
#include "foundation/Buffer.h"
#include "tools/animation/QamWriter.h"

#include <cstddef>
#include <cstdint>

namespace {

// An image-less animation with a child sprite and a loop, served as "a.qam".
const std::vector<unsigned char>& SampleFile()
{
    static const std::vector<unsigned char> bytes = [] {
        Gliv::QamFile file;
        Gliv::QamSprite child;
        child.mName = "child";
        child.mFrames.resize(3);
        Gliv::QamSprite& main = file.mMainSprite;
        main.mName = "main";
        main.mLoopStart = 1;
        main.mFrames.resize(4);
        Gliv::QamAdd add;
        add.mObject = 2;
        add.mIsSprite = true;
        main.mFrames[0].mAdds = {add};
        file.mSprites = {child};
        return Gliv::WriteQam(file);
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        const std::vector<unsigned char>& sample = SampleFile();
        Gliv::Fuzzing::InputFiles files(sample.data(), sample.size());
        Gliv::QuilAnim anim(0, nullptr);
        if (anim.LoadFile("a.qam", false)) {
            anim.Play(0, true);
            Gliv::Buffer buffer;
            buffer.SetData(data, static_cast<int>(size));
            anim.ReadPlaybackState(buffer);
            for (int i = 0; i < 10; ++i)
                anim.Update();
            Gliv::Buffer out;
            anim.WritePlaybackState(out);
        }
    }
    Gliv::Fuzzing::InputFiles files(data, size);
    Gliv::Buffer buffer;
    buffer.SetData(data, static_cast<int>(size));
    Gliv::QuilAnim empty(0, nullptr);
    empty.ReadPlaybackState(buffer);
    for (int i = 0; i < 10; ++i)
        empty.Update();
    return 0;
}
