// Writes the game's generated media into a data folder: models and their
// textures, music modules, particle effects, animations and the hyperspace
// paths. Run by the build; every file is written whole or the run fails.

#include "tools/media/MediaAnims.h"
#include "tools/media/MediaBackgrounds.h"
#include "tools/media/MediaPicker.h"
#include "tools/media/MediaHelpAnims.h"
#include "tools/media/MediaHyperspace.h"
#include "tools/media/MediaMeshes.h"
#include "tools/media/MediaMusic.h"
#include "tools/media/MediaParticles.h"
#include "tools/media/MediaTitleScene.h"

#include "particles/PIEffect.h"
#include "tools/particles/TaggedEffectWriter.h"
#include "tools/media/MediaTextures.h"
#include "tools/media/MediaQuestMap.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

namespace {

// Passes the result through, so callers can fold it into their running flag. They write
// Report(...) && ok in that order: with ok first, one failure would short-circuit all later
// writes.
bool Report(bool ok, const std::string& path)
{
    if (!ok)
        std::fprintf(stderr, "mediagen: cannot write %s\n", path.c_str());
    return ok;
}

// Writes beside the target and renames at the end, so a reader of the path never meets a
// half-written file. The temporary name is in the same folder, which keeps the rename within one
// file system.
bool WriteWholeFile(const std::vector<std::uint8_t>& bytes, const std::string& path)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes reach the file here, so a full disk shows up before the target is
        // touched. An open that failed is caught here too, because the stream is then already in a
        // failed state.
        if (!out.flush())
            return false;
    }
    std::error_code error;
    // The inner scope has closed the stream by now; some platforms refuse to rename an open file.
    // The error_code overload reports failure without throwing.
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace Gliv::Media;
    // Exit codes: 2 for wrong usage, 1 when something could not be written, 0 for success. After a
    // failure the run carries on, so one run reports as many bad paths as it can.
    if (argc != 2) {
        std::fprintf(stderr, "usage: mediagen <data folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path textures = root / "images" / "NonResize" / "tex";
    std::error_code error;
    // An existing folder is not an error, so the tool can run again over the same data folder. The
    // same error variable serves the whole function and is overwritten by each of these calls, so
    // it must be tested before the next one.
    std::filesystem::create_directories(textures, error);
    bool ok = !error;
    for (const NamedModel& model : AllModels()) {
        const std::string path = (root / model.mFileName).string();
        ok = Report(Gliv::WriteP3DFile(model.mFile, path), path) && ok;
    }
    std::filesystem::create_directories(root / "music", error);
    // Folder failures are folded into ok at once, because the song loop itself does not look at
    // error.
    ok = ok && !error;
    for (const SongModule& song : AllSongModules()) {
        const std::string path = (root / song.mFileName).string();
        ok = Report(WriteWholeFile(song.mBytes, path), path) && ok;
    }
    // Variants are numbered from 0, and the same number picks both the file name and the flight.
    for (int variant = 0; variant < kHyperspaceVariants; ++variant) {
        const std::string path = (root / HyperspaceFileName(variant)).string();
        ok = Report(Gliv::WriteHyperspaceAnim(MakeHyperspaceFlight(variant), path), path) && ok;
    }
    std::filesystem::create_directories(root / "particles", error);
    ok = ok && !error;
    for (const NamedEffect& named : AllEffects()) {
        const std::string path = (root / named.mFileName).string();
        Gliv::PIEffect effect;
        // An effect that cannot be built is not written; it is reported under its path with the
        // same message as a failed write.
        ok = Report(BuildEffect(named.mId, effect) && Gliv::WriteTaggedEffectFile(effect, path), path) && ok;
    }
    std::vector<NamedAnim> anims = AllAnims();
    // The help animations join the same list, moved rather than copied because they carry their
    // pictures, so that one loop writes both groups.
    for (NamedAnim& help : HelpAnims())
        anims.push_back(std::move(help));
    for (const NamedAnim& anim : anims) {
        const std::filesystem::path path = root / anim.mFileName;
        // Made for each animation, since the file name decides the folder. With !error tested
        // first below, a missing folder is reported as a failure of the .qam without trying to
        // write it.
        std::filesystem::create_directories(path.parent_path(), error);
        ok = Report(!error && Gliv::WriteQamFile(anim.mFile, path.string()), path.string()) && ok;
        for (const Texture& image : anim.mImages) {
            // These pictures go right beside their .qam file, unlike the scenes further down,
            // whose pictures are stored per art height.
            const std::string imagePath = (path.parent_path() / image.mFileName).string();
            ok = Report(WriteTexturePng(image, imagePath), imagePath) && ok;
        }
    }
    // The level backgrounds: one animation each, its pictures at every art height.
    for (int scene = 0; scene < kBackgroundScenes; ++scene) {
        // The animation is written once per scene, outside the height loop; only the pictures are
        // painted again for each art height.
        const std::filesystem::path path = root / BackgroundAnimFileName(scene);
        std::filesystem::create_directories(path.parent_path(), error);
        ok = Report(!error && Gliv::WriteQamFile(BackgroundAnim(scene), path.string()), path.string()) && ok;
        for (int height : kBackgroundArtHeights) {
            const std::filesystem::path folder = root / "images" / std::to_string(height) / "backgrounds" /
                                                 BackgroundSceneName(scene);
            // If this fails, every picture of this height is reported as unwritten, and the next
            // height starts with a fresh result.
            std::filesystem::create_directories(folder, error);
            for (const Texture& image : BackgroundImages(scene, height)) {
                const std::string imagePath = (folder / image.mFileName).string();
                ok = Report(!error && WriteTexturePng(image, imagePath), imagePath) && ok;
            }
        }
    }
    // The title screen's night panorama.
    {
        // The .qam path is fixed under images/1200, while the pictures go to a main_menu folder
        // under each art height.
        const std::filesystem::path path = root / TitleSceneAnimFileName();
        std::filesystem::create_directories(path.parent_path(), error);
        ok = Report(!error && Gliv::WriteQamFile(TitleSceneAnim(), path.string()), path.string()) && ok;
        for (int height : kBackgroundArtHeights) {
            const std::filesystem::path folder = root / "images" / std::to_string(height) / "backgrounds" /
                                                 TitleSceneName();
            std::filesystem::create_directories(folder, error);
            for (const Texture& image : TitleSceneImages(height)) {
                const std::string imagePath = (folder / image.mFileName).string();
                ok = Report(!error && WriteTexturePng(image, imagePath), imagePath) && ok;
            }
        }
    }
    // The overworld scene behind the mode picker's orbs.
    {
        // Same pattern as the scenes above: one animation, then a set of pictures for each height
        // in kBackgroundArtHeights.
        const std::filesystem::path path = root / OverworldAnimFileName();
        std::filesystem::create_directories(path.parent_path(), error);
        ok = Report(!error && Gliv::WriteQamFile(OverworldAnim(), path.string()), path.string()) && ok;
        for (int height : kBackgroundArtHeights) {
            const std::filesystem::path folder = root / "images" / std::to_string(height) / "backgrounds" / "overworld";
            std::filesystem::create_directories(folder, error);
            for (const Texture& image : OverworldImages(height)) {
                const std::string imagePath = (folder / image.mFileName).string();
                ok = Report(!error && WriteTexturePng(image, imagePath), imagePath) && ok;
            }
        }
    }
    // The temple's sky behind the quest map, and its flat form without 3D.
    {
        // The sky is written like the other scenes, with its pictures in a folder named quest
        // under each height.
        const std::filesystem::path path = root / QuestMapAnimFileName();
        std::filesystem::create_directories(path.parent_path(), error);
        ok = Report(!error && Gliv::WriteQamFile(QuestMapAnim(), path.string()), path.string()) && ok;
        for (int height : kBackgroundArtHeights) {
            const std::filesystem::path folder = root / "images" / std::to_string(height) / "backgrounds" / "quest";
            std::filesystem::create_directories(folder, error);
            for (const Texture& image : QuestMapImages(height)) {
                const std::string imagePath = (folder / image.mFileName).string();
                ok = Report(!error && WriteTexturePng(image, imagePath), imagePath) && ok;
            }
        }
        // A single picture outside the height loop, written at its own path, so its parent folder
        // is made separately.
        const std::filesystem::path flat = root / QuestMapFlatBackgroundFileName();
        std::filesystem::create_directories(flat.parent_path(), error);
        ok = Report(!error && WriteTexturePng(QuestMapFlatBackground(), flat.string()), flat.string()) && ok;
    }
    // Relies on the tex folder made at the start. If that failed, ok is already false and the
    // writes here report their own paths.
    for (const Texture& texture : AllTextures()) {
        const std::string path = (textures / texture.mFileName).string();
        ok = Report(WriteTexturePng(texture, path), path) && ok;
    }
    return ok ? 0 : 1;
}
