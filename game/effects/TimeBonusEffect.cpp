/*
 * Keeps a small simulation of electric bolts on one gem and draws it. Each Update first copies the
 * gem's place, seconds and spin from the board, looked up by piece id, then rolls the dice for new
 * sparks, bolts and lights, and steps the bolts, dropping those that die. Draw asks the board
 * again for the gem's scale and rotation but takes place, bonus and spin frame from the last
 * Update. A bolt is two angles moving along the gem's outline plus a row of jittering offsets
 * between them; StepBolt moves these and DrawBolt turns them into textured strips. Lengths are in
 * design units until ArtScale converts them to art pixels.
 */
#include "game/effects/TimeBonusEffect.h"

#include "foundation/MathConstants.h"
#include "foundation/StringUtils.h"
#include "game/app/GraphicsRecorder.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/GemLight.h"
#include "game/effects/IEffectsBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Both bolt tables are indexed through ColorIndex. Slot 7 is black, which adds no light in the
// additive mode, so a gem of no known colour shows just the white core of its bolts.
const Color kBoltColors[8] = {{255, 96, 96},   {255, 255, 255}, {128, 255, 64}, {225, 225, 128},
                              {225, 128, 225}, {255, 160, 64},  {48, 160, 255}, {0, 0, 0}};
const Color kWideBoltColors[8] = {{255, 200, 200}, {255, 250, 255}, {220, 255, 128}, {255, 255, 200},
                                  {255, 128, 255}, {255, 160, 64},  {80, 200, 255},  {0, 0, 0}};
const char* const kNumberStrips[7] = {"IMAGE_LIGHTNING_GEMNUMS_RED",    "IMAGE_LIGHTNING_GEMNUMS_WHITE",
                                      "IMAGE_LIGHTNING_GEMNUMS_GREEN",  "IMAGE_LIGHTNING_GEMNUMS_YELLOW",
                                      "IMAGE_LIGHTNING_GEMNUMS_PURPLE", "IMAGE_LIGHTNING_GEMNUMS_ORANGE",
                                      "IMAGE_LIGHTNING_GEMNUMS_BLUE"};

float U() { return Utils::RandFloat(); }
float R() { return Utils::RandFloatSigned(); }

// The design is 1200 units high, so art 768 pixels high gives 0.64.
float ArtScale() {
    return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? static_cast<float>(gOrvoApp->mArtRes) / 1200.0f : 1.0f;
}

// Folds anything outside 0 to 6, such as -1, into slot 7 of the eight-entry colour tables.
// kNumberStrips has seven entries, which is why Draw tests the range itself instead of calling
// this.
int ColorIndex(int color) { return color >= 0 && color < 7 ? color : 7; }

Image* NamedImage(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetImageById(id) : nullptr;
}

// The clamp comes before the cast because converting a negative float to an unsigned integer is
// undefined. Alpha 128 with (255, 96, 96) packs to 0x80FF6060.
std::uint32_t Packed(const Color& c, float alpha) {
    const auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 255.0f));
    return a << 24 | static_cast<std::uint32_t>(c.mRed) << 16 | static_cast<std::uint32_t>(c.mGreen) << 8 |
           static_cast<std::uint32_t>(c.mBlue);
}

// A textured strip along one segment: four stations, the start and the end
// each widened by the thickness so that neighbouring segments overlap.
void DrawBoltSegment(Graphics* g, Image* image, float x0, float y0, float x1, float y1, const Color& color,
                     float alpha0, float alpha1, float thickness) {
    if (image == nullptr)
        return;
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // DrawBolt cuts its points to whole units, so two in a row can coincide; the division below
    // needs a real length.
    if (length <= 0)
        return;
    // The direction and its normal both have the length of the thickness, so the strip is twice
    // that wide. From (0, 0) to (10, 0) with thickness 6, the stations stand at x = -6, 0, 10 and
    // 16, and y runs from -6 to 6.
    const float ax = dx / length * thickness;
    const float ay = dy / length * thickness;
    const float nx = -ay;
    const float ny = ax;
    const float sx[4] = {x0 - ax, x0, x1, x1 + ax};
    const float sy[4] = {y0 - ay, y0, y1, y1 + ay};
    // The two ends use up the halves of the texture and the stretch between them stays at its
    // middle column, so a long segment does not distort the rounding at its ends.
    const float su[4] = {0, 0.5f, 0.5f, 1};
    GlivVertex2D strip[8];
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t packed = Packed(color, i < 2 ? alpha0 : alpha1);
        strip[i * 2] = MakeVertex2D(sx[i] + nx, sy[i] + ny, su[i], 0, packed);
        strip[i * 2 + 1] = MakeVertex2D(sx[i] - nx, sy[i] - ny, su[i], 1, packed);
    }
    g->PushState();
    g->SetDrawMode(DrawMode_Additive);
    g->SetColorizeImages(true);
    g->SetColor(Color(color.mRed, color.mGreen, color.mBlue, static_cast<int>((alpha0 + alpha1) / 2)));
    // Eight vertices in a strip make six triangles.
    g->DrawTrianglesTexStrip(image, strip, 6);
    g->PopState();
}

} // namespace

// mExpand is left unset here, and DrawBolt reads an unset curve as 0, which means the plain gem
// outline.
TimeBonusEffect::TimeBonusEffect(int pieceId, int gemColor, int bonus)
    : Effect(TYPE_TIME_BONUS), mGemColor(gemColor), mBonus(bonus) {
    mPieceId = pieceId;
    mDAlpha = 0;
    mRadiusScale.SetConstant(1);
}

// A bonus of 1 gives 1 bolt, 2 or more give 3. A bonus of 0 gives -1, so Update must compare the
// bolt count as a signed number.
int TimeBonusEffect::BoltCap(int bonus) { return std::min(2 * bonus - 1, 3); }

int TimeBonusEffect::SparkLevel(int bonus) { return std::max(0, std::min(bonus - 1, 5)); }

// Grows by quarters from a bonus of 1 to 5: a bonus of 3 gives 0.5 * 0.15 = 0.075 when
// accelerated. Update works out the same figure inline, so a change here has to be made there too.
float TimeBonusEffect::ExtraBoltChance(int bonus, bool accelerated) {
    const float m = static_cast<float>(std::min(bonus - 1, 4)) * 0.25f;
    return (accelerated ? 0.15f : 0.001f) * std::max(0.0f, m);
}

IEffectsBoard* TimeBonusEffect::Board() const { return mFXManager != nullptr ? mFXManager->mBoard : nullptr; }

// The radius depends on mSpinFrame, so it follows the turning gem as of the last Update. Without a
// board it falls back to 48, the same radius DrawBolt expands towards.
float TimeBonusEffect::Outline(float angle) const {
    IEffectsBoard* board = Board();
    return board != nullptr ? board->GetEffectsGemOutlineRadius(angle, mGemColor, mSpinFrame) : 48.0f;
}

void TimeBonusEffect::Update() {
    mExpand.IncInValue();
    mRadiusScale.IncInValue();
    IEffectsBoard* board = Board();
    EffectsTimeGem gem;
    // With no gem found, the position, bonus and overlay flag below keep their last values.
    mHasGem = mPieceId != -1 && board != nullptr && board->GetEffectsTimeGem(mPieceId, gem);
    mSpinFrame = 0;
    if (mHasGem) {
        mOverlay = gem.mUnderStorm;
        mX = gem.mCenterX;
        mY = gem.mCenterY;
        mBonus = gem.mSeconds;
        // Maps the turn to frames 0 to 19: 0.5 gives 10, and a full 1.0 would give 20 but for the
        // cap.
        mSpinFrame = std::min(19, static_cast<int>(20 * gem.mRotPct));
    }
    const bool accelerated = mFXManager != nullptr && mFXManager->mIs3D;

    // A bonus of 1 never sparks; 6 or more sparks in about one tick of five.
    if (U() < 0.04f * static_cast<float>(std::min(mBonus - 1, 5)))
        MakeSpark();

    const float m = static_cast<float>(std::min(mBonus - 1, 4)) * 0.25f;
    bool chance = false;
    if (accelerated) {
        chance = U() < 0.15f * m;
    } else {
        // The number is drawn and dropped, so this branch takes two from the generator where the
        // other takes one. Removing the call would shift the values that later draws get.
        U();
        chance = U() < 0.001f * m;
    }
    // Below the cap one bolt is added per tick. The chance works on top of the cap, so a rich gem
    // can carry more than three.
    if (static_cast<int>(mBolts.size()) < BoltCap(mBonus) || chance)
        MakeBolt(accelerated);

    // Erasing moves the next bolt into slot i, so the index advances only past a survivor. A bolt
    // made in this tick is already stepped here.
    for (size_t i = 0; i < mBolts.size();) {
        if (StepBolt(mBolts[i]))
            ++i;
        else
            mBolts.erase(mBolts.begin() + static_cast<long>(i));
    }

    if (Rand() % 25 == 0)
        MakeLight();

    // A vanished gem ends the effect at once, while one that stopped being a time gem lets its
    // last bolts die first. At 0 seconds the cap is -1 and the extra chance is negative, so no new
    // bolts delay that. An effect with piece id -1 does not end itself here.
    if (mPieceId != -1 && (!mHasGem || (!gem.mIsTimeGem && mBolts.empty())))
        mDeleteMe = true;
}

// Sparks go to the board's pre-effects manager, not to the one that holds this effect; without it
// none are made.
void TimeBonusEffect::MakeSpark() {
    IEffectsBoard* board = Board();
    EffectsManager* pre = board != nullptr ? board->GetPreEffectsManager() : nullptr;
    if (pre == nullptr)
        return;
    const float s = ArtScale();
    const float a = R() * kPiF;
    const float d = Outline(a) * s;
    const float v = (U() * 0.1f + 0.35f) * s;
    Effect* spark = pre->AllocEffect(TYPE_FIRE_SPARK);
    spark->mAlpha = 1;
    spark->mScale = 1;
    spark->mDScale = 0;
    spark->mDAlpha = -0.012f;
    spark->mFrame = 0;
    spark->mImage = GetImageById(IMAGE_SPARKLET);
    // Bound to the gem, a spark is placed from its corner; a crackle in
    // flight leaks its sparks around where it is.
    if (mHasGem) {
        spark->mPieceId = mPieceId;
        spark->mX = std::cos(a) * d + 64;
        spark->mY = std::sin(a) * d + 64;
    } else {
        spark->mX = mX + std::cos(a) * d;
        spark->mY = mY + std::sin(a) * d;
    }
    spark->mDX = std::cos(a) * v;
    spark->mDY = std::sin(a) * v;
    spark->mColor = kBoltColors[ColorIndex(mGemColor)];
    pre->AddEffect(spark);
}

// Picks one of three kinds: 7.5% of tries look for a neighbour, about 1.85% (0.02 of the rest)
// become wide, and the others crawl along the outline. A neighbour try that finds no other piece
// leaves crawl set and ends up as a crawling bolt.
void TimeBonusEffect::MakeBolt(bool accelerated) {
    ElectroBolt bolt;
    bool crawl = true;
    if (U() < 0.075f) {
        const float a = std::fabs(R()) * kTwoPiF;
        IEffectsBoard* board = Board();
        // The neighbour is probed around this gem's centre on the screen.
        const int id = board != nullptr ? board->GetEffectsPieceIdAt(static_cast<int>(mX + 0.6f * 128 * std::cos(a)),
                                                                      static_cast<int>(mY + 0.6f * 128 * std::sin(a)))
                                        : -1;
        // The probe lies 76.8 units out, past the gem's half width of 64 when it points along an
        // axis. On a diagonal it is only about 54 units along each axis, so it can hit this gem
        // itself and is refused.
        if (id != -1 && id != mPieceId) {
            crawl = false;
            bolt.mToNeighbour = true;
            bolt.mNeighbourId = id;
            bolt.mStartAngle = a;
            // The end angle is measured from the neighbour's centre, hence the half turn: it
            // starts on the side that faces this gem.
            bolt.mEndAngle = a + kPiF + std::fabs(R()) * 0.5f;
            bolt.mStartSpeed = R() * 0.03f;
            bolt.mEndSpeed = R() * 0.03f;
        }
    } else if (U() < 0.02f) {
        crawl = false;
        bolt.mWide = true;
        bolt.mStartAngle = std::fabs(R()) * kTwoPiF;
        bolt.mEndAngle = bolt.mStartAngle;
        bolt.mStartSpeed = R() * 0.02f;
        // Keeps the speed at 0.02 or more in size, so a wide bolt cannot stand still.
        bolt.mStartSpeed += bolt.mStartSpeed >= 0 ? 0.02f : -0.02f;
        // The far end runs roughly against the start, and the two sweep apart from one angle. A
        // start speed of 0.03 with R() at 0.5 gives -0.02.
        bolt.mEndSpeed = R() * 0.02f - bolt.mStartSpeed;
    }
    if (crawl) {
        bolt.mStartAngle = std::fabs(R()) * kTwoPiF;
        bolt.mEndAngle = bolt.mStartAngle + std::fabs(R()) * 0.5f + 0.5f;
        // Both ends share q, so the arc wanders as a whole and its length changes only slowly.
        const float q = R();
        bolt.mStartSpeed = q * 0.0075f;
        bolt.mEndSpeed = q * 0.0075f + R() * 0.002f;
    }
    // Gives 2 to 6 points when accelerated, otherwise 3 or 4. The count must stay within
    // ElectroBolt::kMaxPoints, the size of the offset arrays.
    bolt.mNumPoints = accelerated ? Rand() % 2 + 2 + Rand() % 4 : Rand() % 2 + 3;
    for (int k = 0; k < bolt.mNumPoints; ++k) {
        bolt.mOffsets[k] = R() * 10;
        bolt.mOffsetSpeeds[k] = R() * 0.2f;
    }
    mBolts.push_back(bolt);
}

// Moves both ends, jitters each offset, then applies the end test of the bolt's kind. Points are
// handled in order, so point k sees its left neighbour already moved and its right one not yet.
bool TimeBonusEffect::StepBolt(ElectroBolt& bolt) {
    bolt.mStartAngle += bolt.mStartSpeed;
    bolt.mEndAngle += bolt.mEndSpeed;
    const float m = static_cast<float>(std::min(mBonus - 1, 4)) * 0.25f;
    const int n = bolt.mNumPoints;
    for (int k = 0; k < n; ++k) {
        float& o = bolt.mOffsets[k];
        float& w = bolt.mOffsetSpeeds[k];
        o += w;
        if (!bolt.mWide && !bolt.mToNeighbour) {
            // A crawling bolt stays on or outside the outline: an offset that reaches 0 is set
            // moving outwards again.
            if (o <= 0) {
                o = 0;
                w = U() * 0.1f;
            } else if (U() < 0.05f) {
                // Steers towards an offset of 4: at 14 the speed becomes -1 plus a random part.
                w = (4 - o) * 0.1f + R();
            } else if (U() < 0.025f) {
                o = U() * 18;
            } else if (U() < 0.04f) {
                w += R() * 2.5f;
            }
            // A missing neighbour counts as 0 and the divisor stays 3, which draws the end points
            // in towards the outline.
            if (U() < 0.1f)
                o = ((k > 0 ? bolt.mOffsets[k - 1] : 0) + o + (k + 1 < n ? bolt.mOffsets[k + 1] : 0)) / 3;
            if (U() < 0.2f) {
                const int j = k - 1 + Rand() % 3;
                if (j >= 0 && j < n)
                    w += (bolt.mOffsets[j] - o) * 0.2f;
            }
            if (U() < 0.1f)
                w = ((k > 0 ? bolt.mOffsetSpeeds[k - 1] : 0) + (k + 1 < n ? bolt.mOffsetSpeeds[k + 1] : 0)) * 0.5f;
        } else {
            const float nudge = bolt.mWide ? 0.1f : 0.05f;
            if (std::fabs(o) >= 25)
                w *= -0.65f;
            else if (U() < 0.2f)
                o = R() * 15;
            else if (U() < nudge)
                w += R() * 1.5f;
            else if (U() < nudge)
                w = R() * 1.5f;
        }
        // One point beyond 18 ends the whole bolt, straight ones included, while their negative
        // offsets are merely turned back at -25. With a bonus of 1 or less each point adds its own
        // chance to die, about 3% a tick for four points.
        if (o > 18 || (m <= 0 && U() < 0.0075f))
            return false;
    }
    // A wide bolt ends when its ends have swept a full turn apart. With speeds 0.03 and -0.02 the
    // gap grows 0.05 a tick and closes the circle after 126 ticks.
    if (bolt.mWide)
        return !(U() < 0.001f) && std::fabs(bolt.mStartAngle - bolt.mEndAngle) < kTwoPiF;
    if (!bolt.mToNeighbour)
        return !(U() < 0.005f);
    IEffectsBoard* board = Board();
    EffectsTimeGem other;
    if (board == nullptr || !board->GetEffectsTimeGem(bolt.mNeighbourId, other))
        return false;
    // Both gems' screen centres, in design units like the outline: the bolt
    // lives as long as the two stay close and face each other.
    const float dx = other.mCenterX - mX;
    const float dy = other.mCenterY - mY;
    const float phi = std::atan2(dy, dx);
    const float a = bolt.mStartAngle;
    const float b = bolt.mEndAngle;
    const float startX = Outline(a) * std::cos(a);
    const float startY = Outline(a) * std::sin(a);
    const float reach = board->GetEffectsGemOutlineRadius(b, other.mColor, 0);
    const float endX = dx + std::cos(b) * reach;
    const float endY = dy + std::sin(b) * reach;
    if (std::hypot(endX - startX, endY - startY) > 90)
        return false;
    // A cosine of 0.75 allows about 41 degrees off the line between the centres. The neighbour's
    // end is checked against the opposite direction, so with the neighbour to the right, a must be
    // near 0 and b near pi.
    if (std::cos(a - phi) < 0.75f || std::cos(b - phi - kPiF) < 0.75f)
        return false;
    return !(U() < 0.001f);
}

void TimeBonusEffect::MakeLight() {
    if (mFXManager == nullptr)
        return;
    const float x = mX + R() * 20;
    const float y = mY + R() * 20;
    Effect* light = MakeGemLight(mFXManager, x, y, Color(255, 255, 255));
    // About half the lights carry the piece id; the others have just their position.
    if (Rand() % 2 != 0)
        light->mLightPieceId = mPieceId;
    mFXManager->AddEffect(light);
}

void TimeBonusEffect::Draw(Graphics* g) {
    if (gGraphicsRecorder != nullptr && gGraphicsRecorder->mSuppressDrawing)
        return;
    const float s = ArtScale();
    const float managerAlpha = mFXManager != nullptr ? mFXManager->mAlpha : 1.0f;
    const float a = mAlpha * managerAlpha;
    IEffectsBoard* board = Board();
    EffectsTimeGem gem;
    const bool hasGem = mPieceId != -1 && board != nullptr && board->GetEffectsTimeGem(mPieceId, gem);
    g->PushState();
    // PopScale below repeats this condition; the two must stay the same or the scale stack goes
    // out of balance.
    if (hasGem && gem.mScale != 1)
        Utils::PushScale(g, gem.mScale, gem.mScale, mX * s, mY * s);
    if (hasGem && gem.mRotPct == 0) {
        if (Image* outlines = NamedImage("IMAGE_GEMOUTLINES")) {
            g->SetDrawMode(DrawMode_Additive);
            g->SetColorizeImages(true);
            // Each bolt brightens the outline by 6: three bolts give 82.
            const int glow = std::min(255, 64 + 6 * static_cast<int>(mBolts.size()));
            g->SetColor(Color(255, 255, 255, static_cast<int>(static_cast<float>(glow) * mAlpha)));
            const int side = static_cast<int>(128 * s);
            g->DrawImage(outlines,
                         TRect<int>(static_cast<int>(s * (mX - 64)), static_cast<int>(s * (mY - 64)), side, side),
                         outlines->GetCelRect(std::clamp(mGemColor, 0, 6)));
            g->SetDrawMode(DrawMode_Normal);
        }
    }
    for (const ElectroBolt& bolt : mBolts)
        DrawBolt(g, bolt, a);
    // The range test protects kNumberStrips. A bonus of 5 shows cel 0 and 15 shows cel 2; below 5
    // the cel is -1 and no number is drawn.
    if (mBonus > 0 && mGemColor >= 0 && mGemColor < 7) {
        Image* numbers = NamedImage(kNumberStrips[mGemColor]);
        const int cel = NumberCel(mBonus);
        if (numbers != nullptr && cel >= 0 && cel < numbers->GetCelCount()) {
            g->SetDrawMode(DrawMode_Normal);
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, 255));
            const int x = static_cast<int>(s * (mX - 64));
            const int y = static_cast<int>(s * (mY - 64));
            g->DrawImageCel(numbers, x, y, cel);
            const int left = board != nullptr ? board->GetEffectsTicksLeft() : -1;
            const int ticks = board != nullptr ? board->GetEffectsGameTicks() : 0;
            Image* white = NamedImage("IMAGE_LIGHTNING_GEMNUMS_WHITE");
            // In the last 500 ticks a pale red copy is laid over the number for 18 ticks and left
            // out for the next 18. Without a board, left is -1 and nothing blinks.
            if (hasGem && left >= 0 && left <= 500 && (ticks / 18) % 2 == 0 && white != nullptr) {
                g->SetColor(Color(255, 200, 200, 255));
                g->DrawImageCel(white, x, y, cel);
            }
        }
    }
    if (hasGem && gem.mScale != 1)
        Utils::PopScale(g);
    g->PopState();
}

void TimeBonusEffect::DrawBolt(Graphics* g, const ElectroBolt& bolt, float a) {
    Image* texture = NamedImage("IMAGE_ELECTROTEX");
    Image* center = NamedImage("IMAGE_ELECTROTEX_CENTER");
    const float s = ArtScale();
    const float e = mExpand.IsInitialized() ? static_cast<float>(mExpand.GetOutValue()) : 0.0f;
    const float f = mRadiusScale.IsInitialized() ? static_cast<float>(mRadiusScale.GetOutValue()) : 1.0f;
    // Blends the gem's outline into a circle of radius 48 as e goes from 0 to 1: an outline of 60
    // at e = 0.5 gives 54.
    auto radiusUnscaled = [&](float t) { return (1 - e) * Outline(t) + 48 * e; };
    const Color color = (bolt.mWide ? kWideBoltColors : kBoltColors)[ColorIndex(mGemColor)];
    const float A = bolt.mStartAngle;
    const float B = bolt.mEndAngle;
    const float p0x = radiusUnscaled(A) * f * std::cos(A);
    const float p0y = radiusUnscaled(A) * f * std::sin(A);
    float ex = radiusUnscaled(B) * f * std::cos(B);
    float ey = radiusUnscaled(B) * f * std::sin(B);
    if (bolt.mToNeighbour) {
        IEffectsBoard* board = Board();
        EffectsTimeGem other;
        if (board != nullptr && board->GetEffectsTimeGem(bolt.mNeighbourId, other)) {
            ex = other.mCenterX - mX + std::cos(B) * radiusUnscaled(B);
            ey = other.mCenterY - mY + std::sin(B) * radiusUnscaled(B);
        }
    }
    const float cx = static_cast<float>(static_cast<int>(s * mX));
    const float cy = static_cast<float>(static_cast<int>(s * mY));
    float prevX = p0x;
    float prevY = p0y;
    float prevO = 0;
    // The extra round past the last point, with offset 0, joins the bolt to its end. Three points
    // give four segments, at t = 0.25, 0.5, 0.75 and 1.
    for (int j = 0; j <= bolt.mNumPoints; ++j) {
        const float t = static_cast<float>(j + 1) / static_cast<float>(bolt.mNumPoints + 1);
        const float o = j < bolt.mNumPoints ? bolt.mOffsets[j] : 0.0f;
        float px = 0;
        float py = 0;
        float alpha0 = 0;
        float alpha1 = 0;
        float thickness = 6 * s;
        float coreAlpha0 = 0;
        float coreAlpha1 = 0;
        if (!bolt.mWide && !bolt.mToNeighbour) {
            // Interpolating the angle, not the position, makes the bolt follow the curve of the
            // gem. It dims as it strays: an offset of 10 leaves 0.7 of the coloured layer's alpha.
            const float theta = A * (1 - t) + B * t;
            const float r = (radiusUnscaled(theta) + o) * f;
            px = r * std::cos(theta);
            py = r * std::sin(theta);
            alpha0 = std::max(2.0f, (1 - 0.03f * prevO) * 255) * a;
            alpha1 = std::max(2.0f, (1 - 0.03f * o) * 255) * a;
            coreAlpha0 = std::max(2.0f, (0.85f - 0.04f * prevO) * 255) * a;
            coreAlpha1 = std::max(2.0f, (0.85f - 0.04f * o) * 255) * a;
        } else {
            px = p0x * (1 - t) + ex * t;
            py = p0y * (1 - t) + ey * t;
            const float phi = std::atan2(ey - prevY, ex - prevX);
            px += o * std::sin(phi);
            py += o * std::cos(phi);
            alpha0 = alpha1 = mAlpha * 255 * a;
            thickness = (bolt.mWide ? 9 : 8) * s;
            coreAlpha0 = coreAlpha1 = (bolt.mWide ? 127 : 255) * a;
        }
        px = std::trunc(px);
        py = std::trunc(py);
        DrawBoltSegment(g, texture, cx + s * prevX, cy + s * prevY, cx + s * px, cy + s * py, color, alpha0, alpha1,
                        thickness);
        // The white core takes the same path after the coloured strip, so its light adds to the
        // middle of it.
        DrawBoltSegment(g, center, cx + s * prevX, cy + s * prevY, cx + s * px, cy + s * py, Color(255, 255, 255),
                        coreAlpha0, coreAlpha1, bolt.mWide || bolt.mToNeighbour ? 8 * s : 6 * s);
        prevX = px;
        prevY = py;
        prevO = o;
    }
}

} // namespace Gliv
