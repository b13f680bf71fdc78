#include "tools/art/GameArt.h"

#include "tools/art/GemArt.h"

#include <filesystem>
#include <system_error>

namespace Gliv::Tools {

namespace {

ArtCanvas RenderGems(int height)
{
    return RenderGemsShadowed(ArtPixels(kGemCelDesign, height));
}

} // namespace

const std::vector<ArtImage>& GameArtImages()
{
    static const std::vector<ArtImage> kImages = {
        {"cursors/pointer.png", RenderCursorPointer},
        {"cursors/hand.png", RenderCursorHand},
        {"cursors/dragging.png", RenderCursorDragging},
        {"ui/windowed_button.png", RenderWindowedButton},
        {"ui/resizer.png", RenderResizer},
        {"ui/dialog_background.png", RenderDialogBackground},
        {"ui/dialog_button.png", RenderDialogButton},
        {"ui/menu_arrow.png", RenderMenuArrow},
        {"ui/questionmark.png", RenderQuestionMark},
        {"ui/tooltip.png", RenderTooltip},
        {"ui/tooltip_arrow.png", RenderTooltipArrow},
        {"ui/dialog_editbox.png", RenderDialogEditBox},
        {"ui/dialog_listbox.png", RenderDialogListBox},
        {"ui/dialog_listselect.png", RenderDialogListSelect},
        {"ui/dialog_blue_gem.png", RenderDialogBlueGem},
        {"gems/gems_shadowed.png", RenderGems},
        {"crystalball/crystalball.png", RenderCrystalBall},
        {"crystalball/crystalball_shadow.png", RenderCrystalBallShadow},
        {"crystalball/crystalball_glow.png", RenderCrystalBallGlow},
        {"crystalball/crystal_shadow.png", RenderCrystalShadowSwirl},
        {"mainmenu/stars_bkg.png", RenderStarsBackground},
        {"mainmenu/star1.png", [](int h) { return RenderStar(h, 0); }},
        {"mainmenu/star2.png", [](int h) { return RenderStar(h, 1); }},
        {"mainmenu/star3.png", [](int h) { return RenderStar(h, 2); }},
        {"mainmenu/star4.png", [](int h) { return RenderStar(h, 3); }},
        {"mainmenu/star5.png", [](int h) { return RenderStar(h, 4); }},
        {"mainmenu/star6.png", [](int h) { return RenderStar(h, 5); }},
        {"mainmenu/title.png", RenderTitle},
        {"mainmenu/help_button.png", RenderHelpButton},
        {"mainmenu/quit_button.png", RenderQuitButton},
        {"loader/whitedot.png", RenderLoaderWhiteDot},
        {"loader/vorpex.png", RenderMakerLogo},
        {"2donly/mainmenu_foreground.png", RenderFlatForeground},
        {"effects/fireparticle.png", RenderFireParticle},
        {"effects/sparklet.png", RenderSparklet},
        {"effects/sparklet_fat.png", RenderSparkletFat},
        {"effects/smoke.png", RenderSmoke},
        {"effects/drip.png", RenderDrip},
        {"effects/fx_steam.png", RenderSteam},
        {"effects/gem_fruit_spark.png", RenderFruitSpark},
        {"effects/sm_shards.png", RenderSmallShards},
        {"effects/sm_shards_outline.png", RenderSmallShardOutlines},
        {"effects/gemshard.png", RenderGemShards},
        {"effects/countdownshards.png", RenderCountdownShards},
        {"effects/sparkle.png", RenderSparkle},
        {"effects/hyperflareline.png", RenderHyperFlareLine},
        {"effects/hyperflarering.png", RenderHyperFlareRing},
        {"effects/heatwave.png", RenderHeatwave},
        {"board/lightning.png", RenderLightningStrips},
        {"board/grittyblurry.png", RenderGrittyBlurry},
        {"board/boom_nova.png", RenderBoomNova},
        {"board/boom_nuke.png", RenderBoomNuke},
        {"board/lightning_tex.png", RenderLightningTex},
        {"board/lightning_center.png", RenderLightningCenter},
        {"board/butterfly_shadow.png", RenderButterflyShadow},
        {"board/butterfly_wings.png", RenderButterflyWings},
        {"board/butterfly_body.png", RenderButterflyBody},
        {"board/frame_top.png", RenderBoardFrameTop},
        {"board/frame_bottom.png", RenderBoardFrameBottom},
        {"board/bar.png", RenderBoardBar},
        {"board/selector.png", RenderBoardSelector},
        {"board/hint_arrow.png", RenderBoardHintArrow},
    };
    return kImages;
}

bool WriteGameArt(const std::string& root, int height, std::string* error)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(root) / "images" / std::to_string(height);
    for (const ArtImage& image : GameArtImages()) {
        const fs::path path = folder / image.path;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            *error = "cannot create " + path.parent_path().string() + ": " + ec.message();
            return false;
        }
        if (!image.render(height).WritePng(path.string())) {
            *error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

} // namespace Gliv::Tools
