/*
 * Carries a gem through its life: it registers with the board under an id, holds flags and
 * reference-counted effects, and steps its own visuals once a tick. Update first moves the curves
 * and the shake offset, then feeds sparks, lights and steam into the board's two effect layers,
 * and last drops finished effects from its list. The countdown number sets the strength of the
 * shake, which the next Update turns into an offset. The flame sparks take their starting points
 * from the measured outline table, looked up by colour and spin frame.
 */
#include "game/board/Piece.h"

#include <cstdint>

#include "foundation/MathConstants.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/board/BoardDrawSupport.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/GemLight.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/ImageFont.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

// Measured at build time from the gem sheet (tools/gemoutline).
extern const float kGemOutlineRadii[];

namespace {

constexpr int kOutlineSpinFrames = 20;
constexpr int kOutlineSteps = 256;

// The three wing beats a butterfly picks from.
constexpr const char* kWingFlaps[3] = {
    "b;0,0.5,0.005,1,#### x~###   XY###|s###   P####",
    "b;0,0.5,0.005,1,####     /~###  17###f@### |####",
    "b;0,0.5,0.005,1,####   T~### B5### (@### ')### &@### |####",
};

constexpr const char* kCounterPulseCurve = "b#0,1,0.002857,1,#rA #w +x|<   |#  +#";

// Body colours of our gems, in colour order (the art tool's palette).
const Color kGemColors[kGemColorCount] = {
    Color(219, 23, 33), Color(237, 235, 245), Color(26, 189, 71),   Color(252, 204, 26),
    Color(168, 56, 214), Color(252, 128, 15), Color(33, 107, 245),
};

// Cosmetic effects draw from the framework's generator, never from the
// board's, so that seeded games repeat whatever is shown.
float SignedRand() { return Utils::RandFloatSigned(); }
bool EvenChance() { return Rand(2) == 0; }

bool Is3D() { return gOrvoApp != nullptr && gOrvoApp->Is3DAccelerated(); }
int AppUpdateCount() { return gOrvoApp != nullptr ? gOrvoApp->mTickCount : 0; }

Image* ImageByName(const char* name) {
    int id = GetResourceIdByName(name);
    return id >= 0 ? GetImageById(id) : nullptr;
}

int DesignToPixels(int designUnits) {
    int artRes = gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200;
    return designUnits * artRes / 1200;
}

} // namespace

// Reads the radius from a flat table ordered by spin frame, then colour, then angle step, and
// blends between the two nearest steps. With seven colours, frame 2 and colour 3 start at entry (2
// * 7 + 3) * 256 = 4352, and a quarter turn falls at about step 64 of that row.
float GetGemOutlineRadius(float angle, int color, int spinFrame) {
    // A colourless piece or an odd frame reads the nearest real entry rather
    // than memory outside the table.
    color = std::clamp(color, 0, kGemColorCount - 1);
    spinFrame = std::clamp(spinFrame, 0, kOutlineSpinFrames - 1);
    double a = angle;
    // An infinite angle would become NaN in fmod, and a NaN cannot be turned into a valid step, so
    // both count as angle 0.
    if (!std::isfinite(a))
        a = 0;
    a = std::fmod(a, kTwoPi);
    // fmod keeps the sign of its input: -pi/2 stays negative and becomes 3pi/2 here.
    if (a < 0)
        a += kTwoPi;
    const float* row = kGemOutlineRadii + (spinFrame * kGemColorCount + color) * kOutlineSteps;
    const double d = a * kOutlineSteps / kTwoPi;
    const int step = static_cast<int>(d);
    if (step < 0)
        return row[0];
    // Step 255 has no right neighbour in its own row; the next entry belongs to another colour or
    // frame, so the last radius is returned unblended.
    if (step > kOutlineSteps - 2)
        return row[kOutlineSteps - 1];
    const double weight = d - step;
    return static_cast<float>(row[step] + (row[step + 1] - row[step]) * weight);
}

float Piece::GetOutlineRadius(float angle) const { return GetGemOutlineRadius(angle, mColor, GetSpinFrame()); }

// Takes the board's next id and advances the counter, so two pieces made this way in a row get
// different ids.
Piece::Piece(Board* board) : mBoard(board) { Init(board->mNextPieceId++); }

// Uses the caller's id and leaves the board's counter as it is; the caller answers for the id
// being free.
Piece::Piece(Board* board, int id) : mBoard(board) { Init(id); }

// Puts the fields back to those of a fresh, colourless gem and registers it. The counter images
// and the list of bound effects are not touched, so they outlive a second call.
void Piece::Init(int id) {
    mCol = mRow = 0;
    mX = mY = 0;
    mCreationTick = 0;
    mFallVelocity = 0;
    mScale.SetConstant(1);
    mAlpha.SetConstant(1);
    mSelectorAlpha = CurvedVal();
    mRotPct = 0;
    mElectrocuting = false;
    mElectrocutePercent = 0;
    mTriggered = false;
    mExploding = false;
    mCanMove = true;
    mCanSelect = true;
    mCanScramble = true;
    mDestroyed = false;
    mCanDestroy = true;
    mSwelling = false;
    mSpecialCreateTicks = 0;
    mMoveCreditId = -1;
    mLastMoveCreditId = -1;
    mMatchPartnerId = -1;
    mSlidePct = CurvedVal();
    mSrcCol = mSrcRow = 0;
    mChangedTick = 0;
    mSwapEndTick = -1;
    mLastActiveTick = 0;
    mLastColor = -1;
    mColor = -1;
    mSpareColor = -1;
    mFlags = 0;
    mDisallowedFlags = 0;
    mExplodeDelay = 0;
    mExplodeSourceId = -1;
    mExplodeSourceFlags = 0;
    mSelected = false;
    mOverlayAmount = 0;
    mCounter = 0;
    mSpareShort = 0;
    mBombTicks = 0;
    mBombPeriod = 100;
    mSpareFloat = 0;
    mShakeOffsetX = mShakeOffsetY = 0;
    mSpareWord = 0;
    mShakeAmount = mShakeAngle = 0;
    mCounterFlip = mCounterFlipSpeed = 0;
    mSpareWord2 = mSpareWord3 = 0;
    mHintFlash = CurvedVal();
    mHintArrow = CurvedVal();
    mGlint = CurvedVal();
    mGlintPos = CurvedVal();
    mHintAlpha.SetConstant(1);
    mCounterPulse = CurvedVal();
    mUpdateCurve = CurvedVal();
    mWingFlap = CurvedVal();
    mFlyVX = mFlyVY = mFlyGravity = 0;
    mHideAmount = 0;

    // The id goes in before the registration, which hands the board a piece whose fields are
    // already reset.
    mId = id;
    mBoard->RegisterPieceId(id, this);
}

Piece::~Piece() {
    // Comes first so that no bound effect keeps the id of a piece that is about to go.
    ClearBoundEffects();
    // A piece made with an id already taken never entered the map; its end
    // must not take the older piece's entry with it.
    if (mBoard->GetPieceById(mId) == this)
        mBoard->UnregisterPieceId(mId);
    for (MemoryImage*& image : mCounterImages) {
        delete image;
        image = nullptr;
    }
}

// Returns false just when the flag is disallowed for this piece. Clearing succeeds even for a
// disallowed flag, and setting a flag leaves the others alone: flame and star together give the
// mask 1 + 4 = 5.
bool Piece::SetFlag(int n, bool on) {
    if (!on) {
        ClearFlag(n);
        return true;
    }
    if (!CanSetFlag(n))
        return false;
    mFlags |= 1 << n;
    return true;
}

// Takes one reference, which ClearBoundEffects, PruneBoundEffects or Update gives back when the
// entry leaves the list. Binding the same effect twice makes two entries and two references.
void Piece::BindEffect(Effect* effect) {
    effect->mPieceId = mId;
    ++effect->mRefCount;
    mBoundEffects.push_back(effect);
}

// Unbinds the whole list from the back. The effects are not deleted, they just lose this piece's
// id and its reference.
void Piece::ClearBoundEffects() {
    while (!mBoundEffects.empty()) {
        Effect* effect = mBoundEffects.back();
        mBoundEffects.pop_back();
        effect->mPieceId = 0;
        --effect->mRefCount;
    }
}

// Unbinds the effects flagged for it and keeps the rest in order. The test changes the reference
// count as it goes, which works because remove_if asks once per entry.
void Piece::PruneBoundEffects() {
    auto kept = std::remove_if(mBoundEffects.begin(), mBoundEffects.end(), [](Effect* effect) {
        if ((effect->mFlags & EFFECT_FLAG_UNBIND) == 0)
            return false;
        effect->mPieceId = 0;
        --effect->mRefCount;
        return true;
    });
    mBoundEffects.erase(kept, mBoundEffects.end());
}

// mX and mY are relative to the board, so the gem follows when the board itself moves.
float Piece::GetScreenX() { return mX + static_cast<float>(mBoard->GetBoardX()); }
float Piece::GetScreenY() { return mY + static_cast<float>(mBoard->GetBoardY()); }

// Rounds down before the cast: a gem at -0.5 asks for position -1, where a bare cast would give 0
// and place it inside the board.
int Piece::FindColFromX() { return mBoard->GetColAt(static_cast<int>(std::floor(mX))); }
int Piece::FindRowFromY() { return mBoard->GetRowAt(static_cast<int>(std::floor(mY))); }

// Maps the rotation fraction to 20 frames: 0.5 gives frame 10, and a full 1.0 would give 20, which
// is capped at the last frame, 19.
int Piece::GetSpinFrame() const { return std::min(static_cast<int>(20 * mRotPct), 19); }

std::wstring Piece::GetTooltipTitle() const {
    // Tested ahead of the table, where the flame entry would otherwise win for a gem that is both.
    if (IsFlagSet(PIECEFLAG_FLAME) && IsFlagSet(PIECEFLAG_STAR))
        return L"SUPERNOVA GEM";
    struct Kind {
        int flag;
        const wchar_t* title;
    };
    // The order is a priority: a gem of several kinds gets the title of the first one found.
    static const Kind kKinds[] = {
        {PIECEFLAG_FLAME, L"FLAME GEM"},       {PIECEFLAG_HYPERCUBE, L"HYPERCUBE"},
        {PIECEFLAG_STAR, L"STAR GEM"},         {PIECEFLAG_MULTIPLIER, L"MULTIPLIER GEM"},
        {PIECEFLAG_MOVE_BOMB, L"TIME BOMB"},   {PIECEFLAG_REALTIME_BOMB, L"TIME BOMB"},
        {PIECEFLAG_BUTTERFLY, L"BUTTERFLY"},   {PIECEFLAG_COIN, L"COIN"},
        {PIECEFLAG_DETONATOR, L"DETONATOR"},   {PIECEFLAG_SCRAMBLER, L"SCRAMBLER"},
        {PIECEFLAG_TIME_GEM, L"TIME GEM"},
    };
    for (const Kind& kind : kKinds)
        if (IsFlagSet(kind.flag))
            return kind.title;
    return L"";
}

// The order matters: the shake offset is worked out before the steam that uses it, and finished
// effects are dropped at the end.
void Piece::Update() {
    mUpdateCurve.IncInValue();
    mCounterPulse.IncInValue();

    // Picks a new direction each tick at a fixed distance of mShakeAmount * kCellSize / 20. Once
    // the amount is 0 the offsets return to 0, so the gem does not stay displaced.
    if (mShakeAmount > 0) {
        mShakeAngle = static_cast<float>(SignedRand() * kPi);
        mShakeOffsetX = static_cast<float>(std::cos(mShakeAngle) * mShakeAmount * kCellSize / 20);
        mShakeOffsetY = static_cast<float>(std::sin(mShakeAngle) * mShakeAmount * kCellSize / 20);
    } else {
        mShakeOffsetX = mShakeOffsetY = 0;
    }

    // A butterfly may start a wing beat once in 400 ticks, and the id shifts the moment so that
    // neighbours do not beat in step: id 1 starts at tick 390, id 2 at tick 380. The 64-bit
    // product cannot overflow for large ids.
    if (IsFlagSet(PIECEFLAG_BUTTERFLY) && !mBoard->IsPieceSwapping(this) &&
        (static_cast<int64_t>(mId) * 10 + mBoard->mTickCount) % 400 == 0)
        mWingFlap.SetCurve(kWingFlaps[Rand(3)]);

    EffectsManager* pre = mBoard->mPreFXManager;
    EffectsManager* post = mBoard->mPostFXManager;
    // Without both layers the rest of the tick is skipped, countdown and effect clean-up included;
    // the curves, shake and wing beats above have run by then.
    if (pre == nullptr || post == nullptr)
        return;

    if (IsFlagSet(PIECEFLAG_FLAME))
        EmitFlameSparks();

    // A light comes every twelfth app tick, shifted by the id (id 5 at counts 7, 19, 31), with a
    // random extra now and then to break the rhythm.
    if (IsFlagSet(PIECEFLAG_HYPERCUBE) && ((AppUpdateCount() + mId) % 12 == 0 || Rand(35) == 0)) {
        Effect* light = post->AllocEffect(TYPE_LIGHT);
        light->mFlags = EFFECT_FLAG_BOUNCE_ALPHA;
        light->mX = GetScreenX() + 64 + SignedRand() * 30;
        light->mY = GetScreenY() + 64 + SignedRand() * 30;
        light->mZ = 0.08f;
        light->mValue[0] = 30;
        light->mValue[1] = -0.3f;
        light->mAlpha = 0;
        light->mDAlpha = 0.07f;
        light->mScale = 140;
        light->mColor = Color(static_cast<int>(GlivAppBase::HSLToRGB(Rand(255), 255, 128)));
        if (EvenChance())
            light->mLightPieceId = mId;
        post->AddEffect(light);
    }

    if (IsFlagSet(PIECEFLAG_COUNTDOWN)) {
        // Builds the images once. After that, code that changes mCounter has to call
        // RenderCounterImages itself, or the old number stays. Where no font is available the
        // image remains null and the call repeats, which keeps the shake amount up to date.
        if (mCounterImages[0] == nullptr)
            RenderCounterImages();
        if (mCounter < 9) {
            // Steam gets faster as the count falls: 7 gives 1, 3 gives 5 and 0 gives 8. At 8 the
            // formula would give 0 and leave the steam standing still, so it is raised to 1.
            const int strength = mCounter == 8 ? 1 : 8 - mCounter;
            // The count is also the interval: at 8 a puff comes every eighth tick, at 2 or below
            // every second one. The lower limit of 2 also prevents a division by zero when the
            // count is 0.
            if (mBoard->mTickCount % std::max(mCounter, 2) == 0) {
                // One of the four diagonals, 45, 135, 225 or 315 degrees, so the steam leaves near
                // the cell's corners and travels outwards.
                const double angle = Rand(4) * kPi / 2 + kPi / 4;
                Effect* steam = post->AllocEffect(TYPE_STEAM);
                const double reach = (SignedRand() * 0.1 + 0.6) * kCellSize;
                steam->mX = static_cast<float>(GetScreenX() + 64 + mShakeOffsetX + reach * std::cos(angle));
                steam->mY = static_cast<float>(GetScreenY() + 64 + mShakeOffsetY + reach * std::sin(angle));
                steam->mAdditive = false;
                steam->mScale = 0.1f;
                steam->mDScale = 0.03f;
                steam->mMaxScale = 2;
                const double speed = (std::fabs(SignedRand()) * 0.05 + 0.25) * strength;
                steam->mDX = static_cast<float>(std::cos(angle) * speed);
                steam->mDY = static_cast<float>(std::sin(angle) * speed);
                post->AddEffect(steam);
            }
        }
    }

    // Gives back the reference of effects marked for deletion and forgets them. Deleting them is
    // left to others, and mPieceId is not reset here.
    auto finished = std::remove_if(mBoundEffects.begin(), mBoundEffects.end(), [](Effect* effect) {
        if (!effect->mDeleteMe)
            return false;
        --effect->mRefCount;
        return true;
    });
    mBoundEffects.erase(finished, mBoundEffects.end());
}

// Makes three particles a tick, or two in gentle mode, and now and then a light. Update calls it
// after checking both layers, so they are used here without a null test.
void Piece::EmitFlameSparks() {
    EffectsManager* pre = mBoard->mPreFXManager;
    EffectsManager* post = mBoard->mPostFXManager;
    const bool gentle = mBoard->WantGentleEffects();
    const bool transition = mBoard->mHyperspace != nullptr;
    const bool accelerated = Is3D();
    const int sparks = gentle ? 2 : 3;
    for (int i = 0; i < sparks; ++i) {
        const bool isSpark = EvenChance();
        // Sparks split evenly between the layers, while just one puff in 32 goes to the post
        // layer.
        const bool inPost = isSpark ? EvenChance() : Rand(32) == 0;
        EffectsManager* layer = inPost ? post : pre;
        // Some sparks of the pre-effects layer turn red when the board asks.
        const bool redVariant = mBoard->mRedSparks && !inPost && Rand(isSpark ? 3 : 4) == 0;
        int type = isSpark ? TYPE_FIRE_SPARK : TYPE_FIRE_PUFF;
        if (redVariant)
            type = isSpark ? TYPE_FIRE_SPARK_SOLID : TYPE_FIRE_PUFF_SOLID;
        Effect* effect = layer->AllocEffect(type);

        if (isSpark) {
            effect->mAlpha = 1;
            effect->mDScale = -0.01f;
            effect->mFrame = 0;
            // Without 3D acceleration the scale is left as allocated, and a different image is
            // used instead.
            if (accelerated) {
                effect->mScale = 2;
                effect->mImage = ImageByName("IMAGE_SPARKLET");
            } else {
                effect->mImage = ImageByName("IMAGE_SPARKLET_FAT");
            }
            effect->mDY = SignedRand() * 0.15f - 0.4f;
            effect->mColor = Color(128, 48 + Rand(32), 24 + Rand(24));
            if (mColor == 3 || redVariant)
                effect->mColor = Color(255, 0, 0);
            else if (mColor == 0)
                effect->mColor = Color(240, 128, 64);
        } else {
            effect->mAngle = 0;
            effect->mDAngle = 0;
            effect->mAlpha = 0;
            effect->mDAlpha = SignedRand() * 0.0015f + 0.0075f;
            if (accelerated) {
                effect->mScale = SignedRand() * 0.035f + 0.12f;
                effect->mDScale = SignedRand() * 0.005f + 0.01f;
                if (gentle)
                    effect->mDScale *= 0.67f;
            }
            effect->mDY = SignedRand() * -0.05f - 0.12f;
            effect->mColor = (mColor == 3 || redVariant) ? Color(255, 128, 128) : Color(255, 255, 255);
        }
        // Slows the rise and the alpha change alike for both kinds, before the sideways push below
        // is mixed in.
        if (gentle) {
            effect->mDY *= 0.67f;
            effect->mDAlpha *= 0.67f;
        }

        // The angle may exceed a full turn, which the radius lookup wraps: a random factor of 0.75
        // gives 1.5pi + pi = 2.5pi, the same point as pi/2.
        const double angle = std::fabs(SignedRand() * kTwoPi) + kPi;
        const double radius = GetOutlineRadius(static_cast<float>(angle));
        // Screen y grows downwards, so a positive sine means the lower half. Half of the puffs
        // there have their speed averaged with a push along the outline; at pi/2, the lowest
        // point, the push is purely to the left.
        if (!isSpark && std::sin(angle) > 0 && EvenChance()) {
            const double push = SignedRand() * 0.05 + 0.12;
            effect->mDX = static_cast<float>((effect->mDX + -std::sin(angle) * push) / 2);
            effect->mDY = static_cast<float>((effect->mDY + std::cos(angle) * push) / 2);
        }
        effect->mX = static_cast<float>(GetScreenX() + 64 + std::cos(angle) * radius);
        if (inPost)
            effect->mX += mBoard->GetHudSlideOffset();
        effect->mY = static_cast<float>(GetScreenY() + 64 + std::sin(angle) * radius + 2);

        // Five particles in six, and all of them during a transition, are stored relative to the
        // gem and carry its id. The others keep plain screen coordinates. This link takes no
        // reference and makes no entry in mBoundEffects, unlike BindEffect.
        if (Rand(6) != 0 || transition) {
            effect->mX -= GetScreenX();
            effect->mY -= GetScreenY();
            effect->mPieceId = mId;
        }
        layer->AddEffect(effect);
    }

    if ((AppUpdateCount() + mId) % 12 == 0 || Rand(30) == 0) {
        const float x = GetScreenX() + 64 + SignedRand() * 20;
        const float y = GetScreenY() + 64 + SignedRand() * 20 - 5;
        Effect* light = MakeGemLight(post, x, y, Color(255, 140, 48));
        if (EvenChance() || transition)
            light->mLightPieceId = mId;
        post->AddEffect(light);
    }
}

// Out-of-range colours take the nearest entry, so a colourless gem (-1) gets that of colour 0.
Color BoardDraw::GemBodyColor(int color) { return kGemColors[std::clamp(color, 0, kGemColorCount - 1)]; }

// Redraws the number in two colourings and sets the shake and pulse that go with it. It reads
// mCounter, so call it after the count has changed.
void Piece::RenderCounterImages() {
    int fontId = GetResourceIdByName("FONT_COUNTER");
    auto* font = dynamic_cast<ImageFont*>(fontId >= 0 ? GetFontById(fontId) : nullptr);
    // Without the font (a headless board) the number is not drawn, but the
    // countdown still shakes and pulses.
    if (font != nullptr && gOrvoApp != nullptr) {
        Utils::SetFontLayerColor(font, "Layer_3", Color(0, 0, 0, 128));
        const std::wstring text = std::to_wstring(mCounter);
        const int width = font->StringWidth(text) * 3 / 2;
        const int height = std::max(DesignToPixels(128), font->GetHeight()) + DesignToPixels(18);
        const Color gem = BoardDraw::GemBodyColor(mColor);
        const Color half(gem.mRed / 2, gem.mGreen / 2, gem.mBlue / 2, gem.mAlpha);
        const Color layers[2][4] = {
            {Color(0, 0, 0), half, Color(255, 255, 255), Color(255, 255, 255)},
            {Color(0, 0, 0), Color(255, 255, 255), Color(255, 0, 0), Color(255, 0, 0)},
        };
        for (int k = 0; k < 2; ++k) {
            MemoryImage*& image = mCounterImages[k];
            // An image is replaced just when it is too small. Going from 10 to 9 keeps the wider
            // one, which is why the text below is centred by the image's real size and not by the
            // size asked for.
            if (image == nullptr || image->GetWidth() < width || image->GetHeight() < height) {
                delete image;
                image = new MemoryImage(gOrvoApp);
                image->Create(width, height);
            }
            image->Clear();
            // The layer colours belong to the font, not to the drawing, so they must be set again
            // before each of the two images.
            for (int layer = 0; layer < 4; ++layer)
                Utils::SetFontLayerColorByIndex(font, layer, layers[k][layer]);
            Graphics g(image);
            g.SetFont(font);
            g.SetColor(Color(255, 255, 255));
            // The text position is a baseline, so the ascent is added to the top of the centred
            // line.
            g.DrawString(text, (image->GetWidth() - font->StringWidth(text)) / 2,
                         (image->GetHeight() - font->GetHeight()) / 2 + font->GetAscent());
        }
    }

    // Above 8 the countdown is not urgent yet: a pulse left from a lower count is dropped and none
    // is started.
    if (mCounter > 8) {
        mCounterPulse = CurvedVal();
        return;
    }
    // The shake grows as the count falls: 5 gives 3 * 0.15 = 0.45. At 8 this is 0, so the next
    // line lifts it to the same 0.15 as at 7.
    mShakeAmount = (8 - mCounter) * 0.15f;
    if (mCounter == 8)
        mShakeAmount = 0.15f;
    // A pulse already running is left alone, so drawing the next number does not restart the beat.
    if (!mCounterPulse.IsRunning()) {
        mCounterPulse.SetCurve(kCounterPulseCurve);
        mCounterPulse.SetMode(CurvedVal::MODE_WRAP);
    }
}

} // namespace Gliv
