#pragma once

// The lightning a star gem, a supernova gem or a hypercube sets off: its ring
// steps or, for a hypercube, the one-by-one electrocution of a colour, with
// the zaps, flashes and bolts drawn over the board. The board owns its
// running storms and drives them once per tick (Board::UpdateLightningStorms).

#include "foundation/Color.h"
#include "foundation/CurvedVal.h"
#include "foundation/Point.h"

#include <vector>

namespace Gliv {

class Board;
class Graphics;
class Piece;

// Storm kinds (LightningStorm::mKind).
constexpr int kStormStar = 2;
constexpr int kStormSupernova = 6;
constexpr int kStormHypercube = 7;

// Zap and bolt colour by gem colour 0..6, and 7.
extern const Color kLightningColors[8];
// The table's entry, or white for a colour outside it (an every-colour
// hypercube storm asks with -1).
Color GetLightningColor(int color);

// A cell a ring step struck, waiting for its special-destruction notice.
struct ElectrocutedCel {
    int mCol = 0;
    int mRow = 0;
    float mTimer = 0;
};

// A straight row or column zap: a jagged ribbon between two points, redrawn
// every few updates, fading out over its duration.
class LightningZap {
public:
    LightningZap(Board* board, int x1, int y1, int x2, int y2, int red, int green, int blue, int alpha,
                 float duration);

    void Update();
    void Draw(Graphics* g);

    Board* mBoard;
    float mX1;
    float mY1;
    float mX2;
    float mY2;
    std::vector<TPoint<float>> mEdgeA;
    std::vector<TPoint<float>> mEdgeB;
    float mTime = 0;
    float mDuration;
    float mProgress = 0;
    float mLength;
    Color mColor;
    int mUpdateCnt = 0;
    int mStrip = 0;
    bool mDone = false;
};

// A jagged bolt of a hypercube storm from point 0 to point 7, board units.
struct Lightning {
    struct Point {
        float mAX;
        float mAY;
        float mBX;
        float mBY;
    };
    Point mPoints[8] = {};
    float mAge = 0;
    float mBendX = 0;
    float mBendY = 0;
};

class LightningStorm {
public:
    LightningStorm(Board* board, Piece* source, int kind);
    ~LightningStorm();
    LightningStorm(const LightningStorm&) = delete;
    LightningStorm& operator=(const LightningStorm&) = delete;

    void Update();
    void Draw(Graphics* g);

    // The hypercube kind.
    void AddLightning(int x1, int y1, int x2, int y2);
    void UpdateElectrocute();
    void DrawLightning(Graphics* g);

    Board* mBoard;
    int mCenterX = 0;
    int mCenterY = 0;
    int mUpdateCnt = 0;
    int mTargetColor = -1;
    int mMaxDist = 7;
    int mLastZapSoundTick = 0;
    int mSourceFlags = 0;
    int mSourceColor = -1;
    int mKind = 0;
    float mStrength = 1.0f;
    int mSourceId = -1;
    int mMoveCreditId = -1;
    int mMatchPartnerId = -1;
    int mCol = 0;
    int mRow = 0;
    int mStep = 0;
    float mStepTimer = 0;
    std::vector<LightningZap*> mZaps;
    std::vector<Lightning*> mLightnings;
    // The source gem's id first, then the gems taken and not yet released.
    std::vector<int> mPieceIds;
    std::vector<ElectrocutedCel> mElectrocutedCels;
    CurvedVal mNovaScale;
    CurvedVal mNovaAlpha;
    CurvedVal mNukeScale;
    CurvedVal mNukeAlpha;
    int mDeleteCountdown = 0;
};

} // namespace Gliv
