#pragma once

// Every image the game loads from images/<height>/, drawn for one art height.
// Sizes are in 1200-line design units; an image drawn for height h is
// h/1200 of its design size, and a cel grid keeps whole cels at every height.

#include "tools/art/ArtCanvas.h"

#include <string>
#include <vector>

namespace Gliv::Tools {

// Pixels at art height h for a length in design units (at least 1).
int ArtPixels(double designUnits, int height);

struct ArtImage {
    // Path under images/<height>/, '/' separated.
    const char* path;
    ArtCanvas (*render)(int height);
};

// The table of images. The build lists the same paths in data/art.cmake as
// the outputs of the generator: the two change together.
const std::vector<ArtImage>& GameArtImages();
// The digging goal's pictures (DigArt.cpp), added to the end of the table.
void AppendDigArt(std::vector<ArtImage>& images);

// Writes every image of the table for the art height under root
// (root/images/<height>/...), creating folders; false with a message on the
// first failure.
bool WriteGameArt(const std::string& root, int height, std::string* error);

// The pieces, for the table and for tests.
ArtCanvas RenderCursorPointer(int height);
ArtCanvas RenderCursorHand(int height);
ArtCanvas RenderCursorDragging(int height);
ArtCanvas RenderWindowedButton(int height);
ArtCanvas RenderResizer(int height);
ArtCanvas RenderDialogBackground(int height);
ArtCanvas RenderDialogButton(int height);
ArtCanvas RenderMenuArrow(int height);
ArtCanvas RenderQuestionMark(int height);
ArtCanvas RenderHelpButton(int height);
ArtCanvas RenderQuitButton(int height);
ArtCanvas RenderOverworldBackButton(int height);

ArtCanvas RenderTooltip(int height);
ArtCanvas RenderTooltipArrow(int height);
ArtCanvas RenderDialogEditBox(int height);
ArtCanvas RenderDialogListBox(int height);
ArtCanvas RenderDialogListSelect(int height);
ArtCanvas RenderDialogBlueGem(int height);
ArtCanvas RenderDialogSliderBarVertical(int height);

ArtCanvas RenderZenCategory(int height);
ArtCanvas RenderZenInfoBox(int height);
ArtCanvas RenderZenHeader(int height);
ArtCanvas RenderZenFooter(int height);
ArtCanvas RenderZenMusicBar(int height);
ArtCanvas RenderZenDropList(int height);
ArtCanvas RenderZenScrollButton(int height);
ArtCanvas RenderZenScrollButtonDown(int height);
ArtCanvas RenderZenScrollbar(int height);
ArtCanvas RenderZenScrollbarPaging(int height);
ArtCanvas RenderZenScrollThumb(int height);
ArtCanvas RenderZenIntro(int height);
ArtCanvas RenderDialogCheckboxBlank(int height);
ArtCanvas RenderDialogCheckboxChecked(int height);
ArtCanvas RenderDialogBlackBox(int height);
ArtCanvas RenderDialogHelpGlow(int height);
ArtCanvas RenderDialogSliderBar(int height);
ArtCanvas RenderDialogSliderHandle(int height);
ArtCanvas RenderDialogOptionsDecor(int height);

ArtCanvas RenderCrystalBall(int height);
ArtCanvas RenderCrystalBallShadow(int height);
ArtCanvas RenderCrystalBallGlow(int height);
ArtCanvas RenderCrystalShadowSwirl(int height);

ArtCanvas RenderStarsBackground(int height);
ArtCanvas RenderStar(int height, int kind);
ArtCanvas RenderTitle(int height);
ArtCanvas RenderLoaderWhiteDot(int height);
ArtCanvas RenderMakerLogo(int height);
ArtCanvas RenderFlatForeground(int height);

ArtCanvas RenderFireParticle(int height);
ArtCanvas RenderSparklet(int height);
ArtCanvas RenderSparkletFat(int height);
ArtCanvas RenderSmoke(int height);
ArtCanvas RenderDrip(int height);
ArtCanvas RenderSteam(int height);
ArtCanvas RenderFruitSpark(int height);
ArtCanvas RenderSmallShards(int height);
ArtCanvas RenderSmallShardOutlines(int height);
ArtCanvas RenderGemShards(int height);
ArtCanvas RenderCountdownShards(int height);
ArtCanvas RenderSparkle(int height);
ArtCanvas RenderHyperFlareLine(int height);
ArtCanvas RenderHyperFlareRing(int height);
ArtCanvas RenderHeatwave(int height);

ArtCanvas RenderLightningStrips(int height);
ArtCanvas RenderGrittyBlurry(int height);
ArtCanvas RenderBoomNova(int height);
ArtCanvas RenderBoomNuke(int height);
ArtCanvas RenderLightningTex(int height);
ArtCanvas RenderLightningCenter(int height);

// The 3D level transition (HyperspaceArt.cpp).
ArtCanvas RenderWarpLines1(int height);
ArtCanvas RenderWarpLines2(int height);
ArtCanvas RenderWarpLines3(int height);
ArtCanvas RenderWarpLines4(int height);
ArtCanvas RenderHyperspaceInitial(int height);
ArtCanvas RenderHyperspace(int height);
ArtCanvas RenderHyperspaceZenInitial(int height);
ArtCanvas RenderHyperspaceZen(int height);
ArtCanvas RenderFireRing(int height);

ArtCanvas RenderButterflyShadow(int height);
ArtCanvas RenderButterflyWings(int height);
ArtCanvas RenderButterflyBody(int height);

ArtCanvas RenderBoardFrameTop(int height);
ArtCanvas RenderBoardFrameBottom(int height);
ArtCanvas RenderBoardBar(int height);
ArtCanvas RenderBoardSelector(int height);
ArtCanvas RenderBoardHintArrow(int height);
ArtCanvas RenderLightningTopBack(int height);
ArtCanvas RenderLightningTimer(int height);
ArtCanvas RenderLightningTimerGold(int height);
ArtCanvas RenderLightningTimerRed(int height);
ArtCanvas RenderLightningTopRed(int height);
ArtCanvas RenderLightningBottomRed(int height);
ArtCanvas RenderLightningMegashardRed(int height);
// The quest side panel, its buttons and the help dialog's stopwatch (QuestArt.cpp).
ArtCanvas RenderQuestTopWidget(int height);
ArtCanvas RenderQuestTopWidgetBackground(int height);
ArtCanvas RenderQuestBottomWidget(int height);
ArtCanvas RenderQuestHintButton(int height);
ArtCanvas RenderQuestMenuButton(int height);
ArtCanvas RenderQuestResetButton(int height);
ArtCanvas RenderClockIcon(int height);

// The card slots' flying gems and the wild card (CardGemArt.cpp).
ArtCanvas RenderCardGemRed(int height);
ArtCanvas RenderCardGemWhite(int height);
ArtCanvas RenderCardGemGreen(int height);
ArtCanvas RenderCardGemYellow(int height);
ArtCanvas RenderCardGemPurple(int height);
ArtCanvas RenderCardGemOrange(int height);
ArtCanvas RenderCardGemBlue(int height);
ArtCanvas RenderCardsWild(int height);

// A Lightning time gem's rim, numbers and bolt textures (TimeGemArt.cpp).
ArtCanvas RenderGemOutlines(int height);
ArtCanvas RenderGemNumbersRed(int height);
ArtCanvas RenderGemNumbersWhite(int height);
ArtCanvas RenderGemNumbersGreen(int height);
ArtCanvas RenderGemNumbersYellow(int height);
ArtCanvas RenderGemNumbersPurple(int height);
ArtCanvas RenderGemNumbersOrange(int height);
ArtCanvas RenderGemNumbersBlue(int height);
ArtCanvas RenderElectroTex(int height);
ArtCanvas RenderElectroTexCenter(int height);

ArtCanvas RenderRecordsDialog(int height);
ArtCanvas RenderRecordsLightBox(int height);
ArtCanvas RenderRecordsDarkBox(int height);
ArtCanvas RenderRecordsStamp(int height);
ArtCanvas RenderRecordsHighScoresTab(int height);
ArtCanvas RenderRecordsBadgesTab(int height);
ArtCanvas RenderRecordsStatsTab(int height);
ArtCanvas RenderRecordsCategoryButton(int height);
ArtCanvas RenderRecordsBracket(int height);
ArtCanvas RenderRecordsRankPlate(int height);
ArtCanvas RenderRecordsRankFill(int height);
ArtCanvas RenderRecordsRankGlow(int height);
ArtCanvas RenderRankUpDialog(int height);

ArtCanvas RenderBadgeSmallIcons(int height);
ArtCanvas RenderBadgeSmallIconsGrey(int height);
ArtCanvas RenderBadgeSmallRings(int height);
ArtCanvas RenderBigBadgeOf(int index, int height);
// level 1..5: bronze, silver, gold, platinum, elite.
ArtCanvas RenderBigRingOf(int level, int height);
template <int Index> ArtCanvas RenderBigBadge(int height) { return RenderBigBadgeOf(Index, height); }
template <int Level> ArtCanvas RenderBigRing(int height) { return RenderBigRingOf(Level, height); }
ArtCanvas RenderAwardGlow(int height);
ArtCanvas RenderRecordsElitePlaque(int height);
ArtCanvas RenderDialogButtonDisabled(int height);

// The Diamond Mine instruments and the banners' colour strip (DigMineArt.cpp).
ArtCanvas RenderDigWarningTop(int height);
ArtCanvas RenderDigWarningLeft(int height);
ArtCanvas RenderDigWarningRight(int height);
ArtCanvas RenderDigChestBottom(int height);
ArtCanvas RenderDigChestMask(int height);
ArtCanvas RenderDigChestTop(int height);
ArtCanvas RenderDigBarGlow(int height);
ArtCanvas RenderDiamondMineTextCycle(int height);

// The hidden-object quest's sand, plaques and treasures (HiddenObjectArt.cpp).
ArtCanvas RenderHiddenObjectTopSand(int height);
ArtCanvas RenderHiddenObjectBottomSand(int height);
ArtCanvas RenderHiddenObjectSandMask(int height);
ArtCanvas RenderHiddenObjectPlaque(int height);
ArtCanvas RenderHiddenObjectSetPlaque1(int height);
ArtCanvas RenderHiddenObjectSetPlaque2(int height);
ArtCanvas RenderHiddenObjectSetPlaque3(int height);
// index 0..9, in the order of the game's table of object shapes.
ArtCanvas RenderHiddenObjectTreasure(int index, int height);
template <int Index> ArtCanvas RenderHiddenObjectTreasureOf(int height) { return RenderHiddenObjectTreasure(Index, height); }

// The gold goals' cell plates, the wall, its broken-stone mask and the rock
// debris (GoldArt.cpp).
ArtCanvas RenderQuestLead(int height);
ArtCanvas RenderQuestGold(int height);
ArtCanvas RenderQuestBlack(int height);
ArtCanvas RenderWallBlastWall(int height);
ArtCanvas RenderWallBlastMask(int height);
ArtCanvas RenderWallRocksLarge(int height);
ArtCanvas RenderWallRocksMedium(int height);
ArtCanvas RenderWallRocksSmall(int height);

// The move bar of the move-limited quests: well, frame, its warning glow,
// the tick of a move and its sweeping glow (QuestLimitArt.cpp).
ArtCanvas RenderQuestBottomFrameBack(int height);
ArtCanvas RenderQuestBottomFrame(int height);
ArtCanvas RenderQuestBottomFrameGlow(int height);
ArtCanvas RenderQuestTick(int height);
ArtCanvas RenderQuestTickGlow(int height);

ArtCanvas RenderButterflyWeb(int height);
ArtCanvas RenderButterflyFlower(int height);
ArtCanvas RenderButterflySecretStem(int height);
ArtCanvas RenderButterflyQuestStem(int height);

// The balance quest's pans, chains, wheels and beam, the red glow of a
// burning board, the filler's circles and the rainbow cell paint
// (BalanceArt.cpp).
ArtCanvas RenderWeightGlassBack(int height);
ArtCanvas RenderWeightGlassFront(int height);
ArtCanvas RenderWeightFill(int height);
ArtCanvas RenderWeightFillMask(int height);
ArtCanvas RenderWeightCap(int height);
ArtCanvas RenderBalanceSideChain(int height);
ArtCanvas RenderBalanceTopChain(int height);
ArtCanvas RenderBalanceWheelSpokes(int height);
ArtCanvas RenderBalanceWheel(int height);
ArtCanvas RenderBalanceFrame(int height);
ArtCanvas RenderDangerBorderUp(int height);
ArtCanvas RenderMysteryCircle(int height);
ArtCanvas RenderGridPaintFilled(int height);

// The Ice Storm board: the top frame, frost caps, peaks, column feet,
// iceberg, frozen sheet, column glows and the banner's colour strip
// (IceStormArt.cpp).
ArtCanvas RenderIceStormTopFrame(int height);
ArtCanvas RenderIceStormMountainSingle(int height);
ArtCanvas RenderIceStormMountainDouble(int height);
ArtCanvas RenderIceStormFrostTop(int height);
ArtCanvas RenderIceStormFrostTopUnder(int height);
ArtCanvas RenderIceStormFrostBottom(int height);
ArtCanvas RenderIceStormIceberg(int height);
ArtCanvas RenderIceStormFrostLose(int height);
ArtCanvas RenderIceStormColumn1Glow(int height);
ArtCanvas RenderIceStormColumn2Glow(int height);
ArtCanvas RenderIceStormTextCycle(int height);

// Cel sizes the game relies on.
constexpr int kGemCelDesign = 128;
constexpr int kCrystalBallCelDesign = 256;
constexpr int kCrystalBallCols = 8;
constexpr int kCrystalBallRows = 5;

} // namespace Gliv::Tools
