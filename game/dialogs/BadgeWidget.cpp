/*
 * Presents new badges one by one over a five-column grid, then turns into a plain grid with hover
 * and tooltips. mShowIndex points into the board's list of new badges; NextBadge advances it and
 * restarts the timeline that drives the fly, fade and text curves. When a badge has flown home,
 * Update raises its level in mLevels, which is what the grid shows, and plays an effect whose end
 * brings on the next badge. A press shortens or skips this, and the hover state starts once the
 * index has passed the last badge.
 */
#include "game/dialogs/BadgeWidget.h"

#include "foundation/GlivTransform2D.h"
#include "foundation/Transform2D.h"
#include "framework/GlivAppBase.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/dialogs/BadgeAwardDialog.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/TooltipManager.h"
#include "game/profile/BadgeManager.h"
#include "game/profile/IBadgeBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"
#include "particles/PIEffect.h"
#include "resources/ResourceManager.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Gliv {

namespace {

// One presentation: 500 updates; the badge stands in the middle, then flies.
const char kTimelineCurve[] = "b30,1,0.002,1,#         ~~";
const char kFlyCurve[] = "b+0,1,0.005,1,~###         Q~###O####";
const char kFadeCurve[] = "b+0,1,0.005,1,#### 9~###        V~###4####";
const char kTextCurve[] = "b+0,1,0.005,1,~###       P~###  $####O####";
// A press while the badge stands: the rest of the presentation in 30 updates.
const char kHurryTimelineCurve[] = "b30,1,0.033333,1,#         ~~";
const char kHurryFlyCurve[] = "b+0,1,0.005,1,~###         ~####";
const char kHurryFadeCurve[] = "b+0,1,0.005,1,~###         ~#A?v";
const char kDialogZoomCurve[] = "b+0,2,0.033333,1,####         ~P###";
const char kHoverScaleCurve[] = "b+1,1.2,0,1,####         ~~###";

constexpr int kSlotSpacing = 205;
// Takes 1 / 0.05 = 20 updates to go from no hover to full hover, and as many to go back.
constexpr float kHoverStep = 0.05f;
constexpr int kTooltipWidth = 450;
constexpr int kTooltipRise = 40;

// By badge index.
const char* const kBigBadgeImages[kBadgeCount] = {
    "IMAGE_BADGES_BIG_INFERNO",        "IMAGE_BADGES_BIG_STELLAR",          "IMAGE_BADGES_BIG_CHROMATIC",
    "IMAGE_BADGES_BIG_BLASTER",        "IMAGE_BADGES_BIG_ORVOLIER",         "IMAGE_BADGES_BIG_ELECTRIFIER",
    "IMAGE_BADGES_BIG_HIGH_VOLTAGE",   "IMAGE_BADGES_BIG_ANTE_UP",          "IMAGE_BADGES_BIG_THE_GAMBLER",
    "IMAGE_BADGES_BIG_GLACIAL_EXPLORER", "IMAGE_BADGES_BIG_ICE_BREAKER",    "IMAGE_BADGES_BIG_DIAMOND_MINE",
    "IMAGE_BADGES_BIG_RELIC_HUNTER",   "IMAGE_BADGES_BIG_BUTTERFLY_MONARCH", "IMAGE_BADGES_BIG_BUTTERFLY_BONANZA",
    "IMAGE_BADGES_BIG_HEROES_WELCOME", "IMAGE_BADGES_BIG_ANNIHILATOR",      "IMAGE_BADGES_BIG_SUPERSTAR",
    "IMAGE_BADGES_BIG_LEVELORD",       "IMAGE_BADGES_BIG_TOP_SECRET",
};

// By the new level minus one.
const char* const kBigRingImages[] = {
    "IMAGE_BADGES_BIG_BRONZE", "IMAGE_BADGES_BIG_SILVER", "IMAGE_BADGES_BIG_GOLD",
    "IMAGE_BADGES_BIG_PLATINUM", "IMAGE_BADGES_BIG_ELITE",
};

void PlaySound(int resourceId) {
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(resourceId), 0, 1.0, 0.0);
}

// Gives an empty reference without an application or resource manager; the drawing code then finds
// no image and skips it.
ResourceRef ImageRef(const char* name) {
    ResourceManager* resources = gAppBase != nullptr ? gAppBase->mResourceManager : nullptr;
    return resources != nullptr ? resources->GetImageRef(name) : ResourceRef();
}

// A missing font, or one that is not an ImageFont, fails the cast and is left alone.
void SetOutlineAndGlow(int fontId, const Color& color) {
    if (auto* font = dynamic_cast<ImageFont*>(GetFontById(fontId))) {
        Utils::SetFontLayerColor(font, "OUTLINE", color);
        Utils::SetFontLayerColor(font, "GLOW", color);
    }
}

// Draw uses the level as a cel number in the ring image, so what goes into mLevels is limited
// first.
int ClampLevel(int level) { return std::clamp(level, 0, kMaxBadgeLevel); }

} // namespace

BadgeWidget::BadgeWidget(IBadgeBoard* board, BadgeAwardDialog* dialog) : mBoard(board), mDialog(dialog) {
    mClip = false;
    Resize(0, 0, Units(kDesignWidth), Units(kDesignHeight));
    BadgeManager* boardManager = board != nullptr ? board->GetBadgeManager() : nullptr;
    if (boardManager != nullptr) {
        // Starts from the levels held before the game, so the grid shows the old state until each
        // new badge lands.
        for (int i = 0; i < kBadgeCount; ++i)
            mLevels[i] = ClampLevel(boardManager->mBadges[i]->mStartLevel);
    } else {
        for (int i = 0; i < kBadgeCount; ++i)
            mLevels[i] = StoredBadgeLevel(i);
    }
    mHoverScale.SetCurve(kHoverScaleCurve);
    if (board != nullptr) {
        // Must be set before NextBadge, which reads the badge's level from it to choose the ring.
        mBadgeManager = boardManager;
        NextBadge();
    }
    // A board that lost its manager still gets a grid to show.
    if (mBadgeManager == nullptr) {
        // mOwnManager owns this one and mBadgeManager merely points at it; a manager that came
        // from the board is not deleted here.
        mOwnManager = std::make_unique<BadgeManager>(nullptr);
        mBadgeManager = mOwnManager.get();
    }
}

// The effect is a private copy made by SpawnUpgradeEffect, so it is deleted here.
BadgeWidget::~BadgeWidget() {
    delete mEffect;
    mBadgeImageRef.Release();
    mRingImageRef.Release();
}

int BadgeWidget::GetNewBadgeCount() const {
    return mBoard != nullptr ? static_cast<int>(mBoard->GetNewBadges().size()) : 0;
}

bool BadgeWidget::IsDone() const { return mBoard == nullptr || mShowIndex >= GetNewBadgeCount(); }

// Turns the index into a badge number, or -1 without a board, past the end of the list, or for a
// number outside the table. A result of 0 or more can therefore index the badge arrays directly.
int BadgeWidget::PresentedBadge() const {
    if (mBoard == nullptr || mShowIndex < 0 || mShowIndex >= GetNewBadgeCount())
        return -1;
    const int badge = mBoard->GetNewBadges()[static_cast<size_t>(mShowIndex)];
    return badge >= 0 && badge < kBadgeCount ? badge : -1;
}

// Gives the centre of a slot, in pixels. Index 7 is column 2, row 1: x is the middle of the widget
// (-410 + 2 * 205 = 0) and y lies 117.5 units above half the height (-307.5 + 205 - 15), before
// rounding. Indexes from kMultiLevelBadges on sit 30 units lower, apart from the rest.
TPoint<int> BadgeWidget::GetBadgePos(int index) const {
    const int column = index % 5;
    const int row = index / 5;
    const int x = kDesignWidth / 2 - 410 + kSlotSpacing * column;
    int y = static_cast<int>(kDesignHeight / 2.0 - 307.5 + kSlotSpacing * row - 15);
    if (index >= kMultiLevelBadges)
        y += 30;
    return TPoint<int>(Units(x), Units(y));
}

void BadgeWidget::SetVisible(bool visible) {
    // Without a board nothing else refreshes the grid, so the stored levels are read again
    // whenever it is shown. With a board the levels belong to the running presentation and must
    // stay. The constructor has made a manager for the boardless case.
    if (visible && mBoard == nullptr) {
        mBadgeManager->ReloadLevels();
        for (int i = 0; i < kBadgeCount; ++i)
            mLevels[i] = StoredBadgeLevel(i);
    }
    Widget::SetVisible(visible);
}

// Restarts the timeline first, since the other three curves take it as their input, and then moves
// to the next badge. Past the last one PresentedBadge gives -1, so no sound plays and the ring
// stays.
void BadgeWidget::NextBadge() {
    mTimeline.SetCurve(kTimelineCurve);
    mFlyCurve.SetCurve(kFlyCurve, &mTimeline);
    mFadeCurve.SetCurve(kFadeCurve, &mTimeline);
    mTextCurve.SetCurve(kTextCurve, &mTimeline);
    ++mShowIndex;
    const int badge = PresentedBadge();
    if (badge >= 0) {
        PlaySound(SOUND_BADGEAWARDED);
        // Level 3 gives index 2, the third of the five ring images; the limits keep level 0 and
        // very high levels inside that array.
        mRingIndex = std::clamp(mBadgeManager != nullptr ? mBadgeManager->mBadges[badge]->mLevel - 1 : 0, 0, 4);
    }
}

// Places a copy of the upgrade effect on the slot of the presented badge, so the loaded resource
// itself is not changed. The art is scaled by screen height: 600 lines give 0.5. An effect still
// present blocks a second one.
void BadgeWidget::SpawnUpgradeEffect() {
    if (mEffect != nullptr)
        return;
    const int badge = PresentedBadge();
    if (PIEffect* effect = GetPIEffectById(PIEFFECT_BADGE_UPGRADE)) {
        mEffect = effect->Duplicate();
        const float scale = static_cast<float>(ArtHeight()) / 1200.0f;
        const TPoint<int> at = GetBadgePos(std::max(badge, 0));
        GlivTransform2D place;
        place.Scale(scale, scale);
        place.Translate(static_cast<float>(at.mX), static_cast<float>(at.mY));
        mEffect->mDrawTransform = place;
    }
    // Plays even if the effect could not be loaded, so the landing is still heard.
    PlaySound(SOUND_BADGEFALL);
}

void BadgeWidget::Update() {
    Widget::Update();
    if (mBoard != nullptr) {
        const int count = GetNewBadgeCount();
        // The fly value is 1 in the middle and 0 in the slot; below 0.1 the badge counts as
        // landed. The first such update starts the effect, and later ones wait for it to finish.
        if (mFlyCurve.GetOutValue() < 0.1) {
            const int badge = PresentedBadge();
            if (mEffect == nullptr && badge >= 0) {
                SpawnUpgradeEffect();
                // Raised at the landing, so the slot changes to its new icon and ring under the
                // effect.
                mLevels[badge] = ClampLevel(mBadgeManager->mBadges[badge]->mLevel);
                // Without the effect's art there is nothing to wait for.
                if (mEffect == nullptr)
                    NextBadge();
            } else if (mEffect != nullptr && mEffect->IsDone()) {
                delete mEffect;
                mEffect = nullptr;
                // Keeps the index from running past the count, the value at which the dialog
                // unlocks its button.
                if (mShowIndex < count)
                    NextBadge();
            }
        }
        if (mEffect != nullptr)
            mEffect->Update();
        // Opens the dialog's zoom when the first badge leaves the middle. The test for a zoom of 0
        // stops a later badge from starting it again, and the dialog must still be the one the
        // application knows under this id.
        if (mDialog != nullptr && gAppBase != nullptr && gAppBase->GetDialog(BadgeAwardDialog::kDialogId) == mDialog &&
            mDialog->mZoomCurve.GetOutValue() == 0.0 && mTimeline.IsRunning() && mFlyCurve.GetOutValue() < 1.0)
            mDialog->mZoomCurve.SetCurve(kDialogZoomCurve);
    }

    // Hover waits for the full zoom, because the boxes below are worked out in unzoomed
    // coordinates.
    const bool ready = mDialog == nullptr || mDialog->mZoomCurve.GetOutValue() == 1.0;
    if (mVisible && mAcceptsMouse && IsDone() && ready) {
        const Image* rings = GetImageById(IMAGE_BADGES_SMALL_RINGS);
        // The hover box of a slot is one ring cel centred on it. Without the ring art it is 0 by 0
        // and no slot can be hovered.
        const int boxWidth = rings != nullptr ? rings->GetCelWidth() : 0;
        const int boxHeight = rings != nullptr ? rings->GetCelHeight() : 0;
        auto* tooltips = gOrvoApp != nullptr ? dynamic_cast<TooltipManager*>(gOrvoApp->mTooltipManager) : nullptr;
        const TPoint<int> abs = GetAbsPos();
        const int mouseX = mManager != nullptr ? mManager->mLastMouseX - abs.mX : -1;
        const int mouseY = mManager != nullptr ? mManager->mLastMouseY - abs.mY : -1;
        for (int i = 0; i < kBadgeCount; ++i) {
            const TPoint<int> at = GetBadgePos(i);
            const int left = at.mX - boxWidth / 2;
            const int top = at.mY - boxHeight / 2;
            const bool hovered = mIsOver && mouseX >= left && mouseX < left + boxWidth && mouseY >= top &&
                                 mouseY < top + boxHeight;
            if (!hovered) {
                // Shrinks step by step, so a badge the mouse has just left eases back while the
                // next one grows.
                mHover[i] = std::max(mHover[i] - kHoverStep, 0.0f);
                continue;
            }
            mHover[i] = std::min(mHover[i] + kHoverStep, 1.0f);
            if (tooltips != nullptr) {
                Badge* badge = mBadgeManager->SelectBadge(i)->mCurrent;
                tooltips->RequestTooltip(this, badge->GetTitleText(), L"^FFAACC^" + badge->GetDescription(),
                                         TPoint<int>(abs.mX + left + boxWidth / 2,
                                                     abs.mY + top + boxHeight - Units(kTooltipRise)),
                                         Units(kTooltipWidth), 0, 0, nullptr, nullptr, 0, -1);
            }
        }
    }
    MarkDirty();
}

// A press while the badge still stands in the middle, before three quarters of the timeline, sends
// it on its way faster. Later presses finish the badge at once and go to the next, so two quick
// presses can skip it entirely. Once the presentation is over, presses do nothing.
void BadgeWidget::MouseDown(int, int, int, int) {
    if (IsDone())
        return;
    const int badge = PresentedBadge();
    if (mTimeline.GetInValue() < 0.75 && mFlyCurve.GetOutValue() == 1.0) {
        mTimeline.SetCurve(kHurryTimelineCurve);
        mFlyCurve.SetCurve(kHurryFlyCurve, &mTimeline);
        mFadeCurve.SetCurve(kHurryFadeCurve, &mTimeline);
        // The text takes the fade curve here, so it vanishes together with the badge and not on
        // its own schedule.
        mTextCurve.SetCurve(kHurryFadeCurve, &mTimeline);
        return;
    }
    // The pointer must be cleared as well: Update starts the next landing effect just when there
    // is none.
    delete mEffect;
    mEffect = nullptr;
    if (badge >= 0) {
        Badge* presented = mBadgeManager->mBadges[badge].get();
        mLevels[badge] = ClampLevel(presented->mLevel);
        presented->mStartLevel = presented->mLevel;
    }
    NextBadge();
}

// Paints in layers: the box and plaque, the grid, the flying badge over it, and the landing effect
// on top.
void BadgeWidget::Draw(Graphics* g) {
    const int width = Units(kDesignWidth);
    const int height = Units(kDesignHeight);
    g->SetColor(Color(255, 255, 255));
    if (Image* box = GetImageById(IMAGE_RECORDS_LIGHT_BOX))
        g->DrawImageBox(TRect<int>(0, 0, width, height - Units(230)), box);
    if (Image* plaque = GetImageById(IMAGE_RECORDS_ELITE_PLAQUE))
        Utils::DrawImageCentered(g, plaque, static_cast<float>(width / 2), static_cast<float>(height - Units(130)));

    Image* icons = GetImageById(IMAGE_BADGES_SMALL_ICONS);
    Image* greyIcons = GetImageById(IMAGE_BADGES_SMALL_ICONS_GREY);
    Image* rings = GetImageById(IMAGE_BADGES_SMALL_RINGS);
    // Hover enlarges icons just with 3D drawing, and not while badges are still being presented.
    const bool hoverScales = g->Get3D() != nullptr && IsDone();
    for (int i = 0; i < kBadgeCount; ++i) {
        const TPoint<int> at = GetBadgePos(i);
        g->PushState();
        g->SetColorizeImages(true);
        // A badge not yet earned is drawn at half alpha, and further down with the grey icon.
        g->SetColor(mLevels[i] == 0 ? Color(255, 255, 255, 128) : Color(255, 255, 255));
        Transform2D transform;
        if (hoverScales) {
            // Reads the curve at the hover amount instead of letting it run in time, so each badge
            // has its own size from one shared curve.
            const auto scale = static_cast<float>(mHoverScale.GetOutValue(mHover[i]));
            transform.Scale(scale, scale);
        }
        Image* icon = mLevels[i] > 0 ? icons : greyIcons;
        const auto x = static_cast<float>(at.mX);
        const auto y = static_cast<float>(at.mY);
        if (icon != nullptr)
            g->DrawImageTransformF(icon, transform, icon->GetCelRect(i), x, y);
        // The level itself picks the ring cel, with cel 0 for an unearned badge.
        if (rings != nullptr)
            g->DrawImageTransformF(rings, transform, rings->GetCelRect(mLevels[i]), x, y);
        g->PopState();
    }

    const int badge = PresentedBadge();
    if (badge >= 0 && mFadeCurve.GetOutValue() > 0)
        DrawPresentation(g, badge);

    if (mEffect != nullptr)
        mEffect->Draw(g);
}

// Draws the dimmed screen, glow and texts first, then the badge with its ring above them. The fade
// curve rules everything; the text curve further weakens the backdrop and texts, so they can go
// while the badge is still flying.
void BadgeWidget::DrawPresentation(Graphics* g, int badge) {
    const int width = Units(kDesignWidth);
    const int height = Units(kDesignHeight);
    const auto fade = static_cast<float>(mFadeCurve.GetOutValue());
    const auto text = static_cast<float>(mTextCurve.GetOutValue());
    const auto fly = static_cast<float>(mFlyCurve.GetOutValue());
    // With fade and text both at 0.5 this is 0.25 * 255, cut to 63, and the backdrop below gets
    // 0.25 * 192 = 48.
    const int textAlpha = static_cast<int>(fade * text * 255);

    // The presentation stands at full size while the dialog around it zooms:
    // the zoom the dialog pushed comes off for the duration.
    Graphics3D* device = g->Get3D();
    // Worked out once and used again at the end, so the transform is put back exactly when it was
    // taken off.
    const bool unzoom = device != nullptr && mDialog != nullptr && mDialog->mZoomCurve.GetOutValue() != 1.0;
    GlivMatrix3 zoom;
    if (unzoom)
        device->PopTransform(zoom);

    const TPoint<int> abs = GetAbsPos();
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(0, 0, 0, static_cast<int>(fade * text * 192)));
    // Covers the whole 1920 by 1200 screen from inside the widget: its own position is subtracted,
    // and -160 is the left edge at which the dialog places itself.
    g->FillRect(Units(-160) - abs.mX, -abs.mY, Units(1920), Units(1200));
    if (device != nullptr) {
        if (Image* glow = GetImageById(IMAGE_AWARD_GLOW)) {
            const int j = textAlpha;
            // A black pass darkens the area first, so that the additive pass after it shows its
            // tint on bright backgrounds too. At j = 200 that tint is (140, 200, 180).
            g->SetColor(Color(0, 0, 0, j));
            Utils::DrawImageCentered(g, glow, static_cast<float>(width / 2), static_cast<float>(height / 2));
            g->SetColor(Color(static_cast<int>(0.7 * j), j, static_cast<int>(0.9 * j)));
            g->SetDrawMode(DrawMode_Additive);
            Utils::DrawImageCentered(g, glow, static_cast<float>(width / 2), static_cast<float>(height / 2));
            g->SetDrawMode(DrawMode_Normal);
        }
    }
    SetOutlineAndGlow(FONT_BADGE_AWARD_SMALL, Color(0, 0, 0));
    SetOutlineAndGlow(FONT_BADGE_AWARD_BIG, Color(0, 0, 0));
    Badge* presented = mBadgeManager->SelectBadge(badge)->mCurrent;
    g->SetFont(GetFontById(FONT_BADGE_AWARD_SMALL));
    g->SetColor(Color(255, 224, 0, textAlpha));
    g->WriteString(L"You have earned the", width / 2, height / 2 - Units(440), -1, 0, true, 0, -1, -1);
    g->SetFont(GetFontById(FONT_BADGE_AWARD_BIG));
    g->SetColor(Color(255, 255, 255, textAlpha));
    const std::wstring title =
        presented->GetLevelName(false) + L"^FFFFFF^  \"" + presented->GetName() + L"\"  Badge";
    g->WriteString(title, width / 2, height / 2 - Units(390), -1, 0, true, 0, -1, -1);
    g->SetFont(GetFontById(FONT_BADGE_AWARD_SMALL));
    g->SetColor(Color(255, 224, 0, textAlpha));
    g->WriteString(presented->GetAwardText(), width / 2, height / 2 + Units(400), -1, 0, true, 0, -1, -1);
    g->PopState();

    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(255 * fade)));
    Transform2D transform;
    // Full size in the middle and 0.36 in the slot; halfway through the flight it is 0.36 + 0.32 =
    // 0.68.
    const float scale = 0.36f + 0.64f * fly;
    transform.Scale(scale, scale);
    // Blends from the middle at fly 1 to the slot at fly 0. Badge 7 ends at x = 2 * 205 + 105 =
    // 515 and y = 205 + 110 = 315 units. These ends are worked out apart from GetBadgePos, so a
    // change to the grid has to be made in both.
    const auto x = static_cast<int>(static_cast<float>(width / 2) * fly +
                                    (1 - fly) * static_cast<float>(Units(kSlotSpacing * (badge % 5) + 105)));
    const auto y = static_cast<int>(static_cast<float>(height / 2) * fly +
                                    (1 - fly) * static_cast<float>(Units(kSlotSpacing * (badge / 5) + 110)));
    // Kept in members, so the two large images stay referenced between draws; the destructor
    // releases the last pair.
    mBadgeImageRef = ImageRef(kBigBadgeImages[badge]);
    mRingImageRef = ImageRef(kBigRingImages[mRingIndex]);
    // The ring comes second and so lies over the badge; an image that is missing is skipped
    // without losing the other.
    for (const ResourceRef* ref : {&mBadgeImageRef, &mRingImageRef})
        if (Image* image = ref->GetImage())
            g->DrawImageTransformF(image, transform, image->GetCelRect(0), static_cast<float>(x),
                                   static_cast<float>(y));
    g->PopState();

    // Gives the dialog its zoom back, so what is drawn next is zoomed again and the transform
    // stack stays balanced.
    if (unzoom)
        device->PushTransform(zoom, false);
}

} // namespace Gliv
