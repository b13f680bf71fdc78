/*
 * Holds the table that pairs each output path with the function that draws it, and the loop that
 * turns the table into PNG files for one art height. A caller passes a root folder and a height;
 * the loop walks the table, makes the folder an entry needs, has the entry's renderer draw a
 * canvas for that height and saves it. The table is the only link between a renderer and its file
 * name, so adding or renaming an image is a matter of editing one entry. Nothing is remembered
 * between calls except the table itself, which does not change once built.
 */
#include "tools/art/GameArt.h"

#include "tools/art/GemArt.h"
#include "tools/art/ZenArt.h"

#include <filesystem>
#include <system_error>

namespace Gliv::Tools {

namespace {

// Adapts the gem sheet to the table, whose entries are called with the art height alone. The gem
// renderer is handed the size of a cel instead, so it cannot be listed directly: it would take the
// height of the whole art set for the size of one gem's cel.
ArtCanvas RenderGems(int height)
{
    // The cel's design size is converted to pixels for this height first, so the gems scale
    // together with the rest of the set.
    return RenderGemsShadowed(ArtPixels(kGemCelDesign, height));
}

} // namespace

// Returns the full list of images in the order they are written. The list is built on the first
// call and shared by later ones, so a caller may keep the reference or pointers to its entries for
// as long as the program runs normally, and cannot alter them.
const std::vector<ArtImage>& GameArtImages()
{
    // Paths are relative and include a subfolder; each should appear once, since two entries with
    // the same path would aim at the same file. A renderer that needs more than the height gets
    // its extra number from a small lambda or a template argument. Mind where the numbering
    // starts: star1 to star6 pass 0 to 5, while the necklace strings and jewels pass the number in
    // their file name. Badges count from 0 and rings from 1. The hidden object treasures run on
    // through the sets: the first two take three each, 0 to 5, so l3_obj1 is 6 and l3_obj4 is 9.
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
        {"ui/dialog_sliderbar_vertical.png", RenderDialogSliderBarVertical},
        {"zenui/category.png", RenderZenCategory},
        {"zenui/infobox.png", RenderZenInfoBox},
        {"zenui/header.png", RenderZenHeader},
        {"zenui/footer.png", RenderZenFooter},
        {"zenui/music_bar.png", RenderZenMusicBar},
        {"zenui/drop_list.png", RenderZenDropList},
        {"zenui/scroll_button.png", RenderZenScrollButton},
        {"zenui/scroll_button_down.png", RenderZenScrollButtonDown},
        {"zenui/scrollbar.png", RenderZenScrollbar},
        {"zenui/scrollbar_paging.png", RenderZenScrollbarPaging},
        {"zenui/scroll_thumb.png", RenderZenScrollThumb},
        {"zenui/intro.png", RenderZenIntro},
        {"ui/dialog_checkbox_blank.png", RenderDialogCheckboxBlank},
        {"ui/dialog_checkbox_checked.png", RenderDialogCheckboxChecked},
        {"ui/dialog_black_box.png", RenderDialogBlackBox},
        {"ui/dialog_help_glow.png", RenderDialogHelpGlow},
        {"ui/dialog_sliderbar.png", RenderDialogSliderBar},
        {"ui/dialog_sliderhandle.png", RenderDialogSliderHandle},
        {"ui/dialog_options_decor.png", RenderDialogOptionsDecor},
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
        {"overworld/back_button.png", RenderOverworldBackButton},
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
        {"hyperspace/warp_lines_01.png", RenderWarpLines1},
        {"hyperspace/warp_lines_02.png", RenderWarpLines2},
        {"hyperspace/warp_lines_03.png", RenderWarpLines3},
        {"hyperspace/warp_lines_04.png", RenderWarpLines4},
        {"hyperspace/hyperspace_initial.png", RenderHyperspaceInitial},
        {"hyperspace/hyperspace.png", RenderHyperspace},
        {"hyperspace/hyperspazen_initial.png", RenderHyperspaceZenInitial},
        {"hyperspace/hyperspazen.png", RenderHyperspaceZen},
        {"hyperspace/fire_ring.png", RenderFireRing},
        {"board/butterfly_shadow.png", RenderButterflyShadow},
        {"board/butterfly_wings.png", RenderButterflyWings},
        {"board/butterfly_body.png", RenderButterflyBody},
        {"board/frame_top.png", RenderBoardFrameTop},
        {"board/frame_bottom.png", RenderBoardFrameBottom},
        {"board/bar.png", RenderBoardBar},
        {"board/selector.png", RenderBoardSelector},
        {"board/hint_arrow.png", RenderBoardHintArrow},
        {"ingameui/top_back_lightning.png", RenderLightningTopBack},
        {"ingameui/timer_lightning.png", RenderLightningTimer},
        {"ingameui/timer_gold_lightning.png", RenderLightningTimerGold},
        {"ingameui/timer_red_lightning.png", RenderLightningTimerRed},
        {"ingameui/top_red_lightning.png", RenderLightningTopRed},
        {"ingameui/bottom_red_lightning.png", RenderLightningBottomRed},
        {"ingameui/megashard_red_lightning.png", RenderLightningMegashardRed},
        {"ingameui/top_widget_quest.png", RenderQuestTopWidget},
        {"ingameui/top_widget_quest_bkg.png", RenderQuestTopWidgetBackground},
        {"ingameui/bottom_widget_quest.png", RenderQuestBottomWidget},
        {"ingameui/hint_button_quest.png", RenderQuestHintButton},
        {"ingameui/menu_button_quest.png", RenderQuestMenuButton},
        {"ingameui/reset_button_quest.png", RenderQuestResetButton},
        {"ui/clock_icon.png", RenderClockIcon},
        {"gems/card_red.png", RenderCardGemRed},
        {"gems/card_white.png", RenderCardGemWhite},
        {"gems/card_green.png", RenderCardGemGreen},
        {"gems/card_yellow.png", RenderCardGemYellow},
        {"gems/card_purple.png", RenderCardGemPurple},
        {"gems/card_orange.png", RenderCardGemOrange},
        {"gems/card_blue.png", RenderCardGemBlue},
        {"gems/cards_wild.png", RenderCardsWild},
        {"badges/small_icons.png", RenderBadgeSmallIcons},
        {"badges/small_icons_grey.png", RenderBadgeSmallIconsGrey},
        {"badges/small_rings.png", RenderBadgeSmallRings},
        {"badges/big_inferno.png", RenderBigBadge<0>},
        {"badges/big_stellar.png", RenderBigBadge<1>},
        {"badges/big_chromatic.png", RenderBigBadge<2>},
        {"badges/big_blaster.png", RenderBigBadge<3>},
        {"badges/big_orvolier.png", RenderBigBadge<4>},
        {"badges/big_electrifier.png", RenderBigBadge<5>},
        {"badges/big_high_voltage.png", RenderBigBadge<6>},
        {"badges/big_ante_up.png", RenderBigBadge<7>},
        {"badges/big_the_gambler.png", RenderBigBadge<8>},
        {"badges/big_glacial_explorer.png", RenderBigBadge<9>},
        {"badges/big_ice_breaker.png", RenderBigBadge<10>},
        {"badges/big_diamond_mine.png", RenderBigBadge<11>},
        {"badges/big_relic_hunter.png", RenderBigBadge<12>},
        {"badges/big_butterfly_monarch.png", RenderBigBadge<13>},
        {"badges/big_butterfly_bonanza.png", RenderBigBadge<14>},
        {"badges/big_heroes_welcome.png", RenderBigBadge<15>},
        {"badges/big_annihilator.png", RenderBigBadge<16>},
        {"badges/big_superstar.png", RenderBigBadge<17>},
        {"badges/big_levelord.png", RenderBigBadge<18>},
        {"badges/big_top_secret.png", RenderBigBadge<19>},
        {"badges/big_bronze.png", RenderBigRing<1>},
        {"badges/big_silver.png", RenderBigRing<2>},
        {"badges/big_gold.png", RenderBigRing<3>},
        {"badges/big_platinum.png", RenderBigRing<4>},
        {"badges/big_elite.png", RenderBigRing<5>},
        {"badges/award_glow.png", RenderAwardGlow},
        {"records/elite_plaque.png", RenderRecordsElitePlaque},
        {"ui/dialog_button_disabled.png", RenderDialogButtonDisabled},
        {"records/dialog.png", RenderRecordsDialog},
        {"records/light_box.png", RenderRecordsLightBox},
        {"records/dark_box.png", RenderRecordsDarkBox},
        {"records/stamp.png", RenderRecordsStamp},
        {"records/high_scores_tab.png", RenderRecordsHighScoresTab},
        {"records/badges_tab.png", RenderRecordsBadgesTab},
        {"records/stats_tab.png", RenderRecordsStatsTab},
        {"records/category_btn.png", RenderRecordsCategoryButton},
        {"records/high_scores_bracket.png", RenderRecordsBracket},
        {"records/rank_plate.png", RenderRecordsRankPlate},
        {"records/rank_fill.png", RenderRecordsRankFill},
        {"records/rank_glow.png", RenderRecordsRankGlow},
        {"records/rankup.png", RenderRankUpDialog},
        {"zen/necklace_score.png", RenderZenNecklaceScore},
        {"zen/necklace_string1.png", [](int height) { return RenderZenNecklaceString(height, 1); }},
        {"zen/necklace_string2.png", [](int height) { return RenderZenNecklaceString(height, 2); }},
        {"zen/necklace_string3.png", [](int height) { return RenderZenNecklaceString(height, 3); }},
        {"zen/necklace_string4.png", [](int height) { return RenderZenNecklaceString(height, 4); }},
        {"zen/necklace_jewel1.png", [](int height) { return RenderZenNecklaceJewel(height, 1); }},
        {"zen/necklace_jewel2.png", [](int height) { return RenderZenNecklaceJewel(height, 2); }},
        {"zen/necklace_jewel3.png", [](int height) { return RenderZenNecklaceJewel(height, 3); }},
        {"zen/necklace_jewel4.png", [](int height) { return RenderZenNecklaceJewel(height, 4); }},
        {"zen/necklace_scorejewel.png", RenderZenNecklaceScoreJewel},
        {"zen/breathe_in_text.png", RenderZenBreatheInText},
        {"zen/breathe_out_text.png", RenderZenBreatheOutText},
        {"quest/hiddenobject_top_sand.png", RenderHiddenObjectTopSand},
        {"quest/hiddenobject_bottom_sand.png", RenderHiddenObjectBottomSand},
        {"quest/hiddenobject_sand_mask.png", RenderHiddenObjectSandMask},
        {"quest/hiddenobject_plaque.png", RenderHiddenObjectPlaque},
        {"quest/hiddenobject_l1_plaque.png", RenderHiddenObjectSetPlaque1},
        {"quest/hiddenobject_l2_plaque.png", RenderHiddenObjectSetPlaque2},
        {"quest/hiddenobject_l3_plaque.png", RenderHiddenObjectSetPlaque3},
        {"quest/hiddenobject_l1_obj1.png", RenderHiddenObjectTreasureOf<0>},
        {"quest/hiddenobject_l1_obj2.png", RenderHiddenObjectTreasureOf<1>},
        {"quest/hiddenobject_l1_obj3.png", RenderHiddenObjectTreasureOf<2>},
        {"quest/hiddenobject_l2_obj1.png", RenderHiddenObjectTreasureOf<3>},
        {"quest/hiddenobject_l2_obj2.png", RenderHiddenObjectTreasureOf<4>},
        {"quest/hiddenobject_l2_obj3.png", RenderHiddenObjectTreasureOf<5>},
        {"quest/hiddenobject_l3_obj1.png", RenderHiddenObjectTreasureOf<6>},
        {"quest/hiddenobject_l3_obj2.png", RenderHiddenObjectTreasureOf<7>},
        {"quest/hiddenobject_l3_obj3.png", RenderHiddenObjectTreasureOf<8>},
        {"quest/hiddenobject_l3_obj4.png", RenderHiddenObjectTreasureOf<9>},
    };
    // Hands out the one shared table by reference, so asking for it again costs no copy.
    return kImages;
}

// Draws and saves the whole table for one height, stopping at the first failure. Returns true only
// when each image was saved. On failure it returns false and puts a message in error, which must
// therefore point to a real string; on success that string is left as it was, so callers should go
// by the return value and not by whether the text is empty.
bool WriteGameArt(const std::string& root, int height, std::string* error)
{
    namespace fs = std::filesystem;
    // The height is part of the folder name, so sets for different heights sit side by side
    // without overwriting each other. With root "out" and height 1200, the gem sheet lands in
    // out/images/1200/gems/gems_shadowed.png.
    const fs::path folder = fs::path(root) / "images" / std::to_string(height);
    // Images are handled one at a time in table order, so the order decides which files already
    // exist if a later one fails.
    for (const ArtImage& image : GameArtImages()) {
        // Joining works only while the table's path is relative: an absolute one would replace the
        // folder and the file would land outside the root.
        const fs::path path = folder / image.path;
        // With an error code passed in, a file system failure is reported through it and not
        // thrown, so it can be returned as a message like the other failure.
        std::error_code ec;
        // Done for each image because entries of one folder are not all next to each other; ui,
        // for example, comes up in several places. Missing parents are made too, root included,
        // and a folder that already exists is no error.
        fs::create_directories(path.parent_path(), ec);
        // The code is tested and not the call's result, which is also false when the folder was
        // there already.
        if (ec) {
            *error = "cannot create " + path.parent_path().string() + ": " + ec.message();
            // Nothing has been drawn for this entry yet, so a bad folder is found before the work
            // of rendering.
            return false;
        }
        // The canvas is a temporary that ends with this condition, so finished canvases do not
        // pile up as the loop runs.
        if (!image.render(height).WritePng(path.string())) {
            *error = "cannot write " + path.string();
            // Files saved before this point stay on disk. If ui/resizer.png, the fifth entry,
            // cannot be written, the four before it remain and the rest are not attempted. A new
            // run starts again from the first entry.
            return false;
        }
    }
    // Reached only when no entry failed, so true means the set for this height is complete as far
    // as the table goes.
    return true;
}

} // namespace Gliv::Tools
