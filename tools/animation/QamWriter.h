#pragma once

// Writes animations in the .qam layout that QuilAnim::LoadQam reads, for every
// format version, so that tests and our data can make animation files.
// Positions and sizes are given in pixels, angles in radians.

#include "foundation/Color.h"
#include "foundation/Rect.h"

#include <string>
#include <utility>
#include <vector>

namespace Gliv {

struct QamImageEntry {
    std::string mName;
    int mAuthoredWidth = -1;
    int mAuthoredHeight = -1;
    // Version 1 stores an angle; versions 0 and 2 onwards the 2x2 matrix.
    float mAngle = 0.0f;
    float mMatrix[2][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    float mX = 0.0f;
    float mY = 0.0f;
};

struct QamAdd {
    int mObject = 0;
    int mSource = 0;
    bool mIsSprite = false;
    bool mAdditive = false;
    int mWarmUpSteps = 0;
    bool mHasName = false;
    std::string mName;
    float mTimeStretch = 1.0f;
};

struct QamMove {
    int mObject = 0;
    bool mHasMatrix = false;
    float mMatrix[2][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    // The angle as stored; how its sine is placed depends on the version.
    bool mHasAngle = false;
    float mAngle = 0.0f;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mHasSourceRect = false;
    TRect<int> mSourceRect;
    bool mHasColor = false;
    Color mColor = Color::White;
    bool mHasCel = false;
    int mCel = 0;
};

struct QamFrame {
    std::vector<int> mRemoves;
    std::vector<QamAdd> mAdds;
    std::vector<QamMove> mMoves;
    bool mHasLabel = false;
    std::string mLabel;
    bool mStop = false;
    std::vector<std::pair<std::string, std::string>> mCommands;
};

struct QamSprite {
    std::string mName;
    float mFps = 30.0f;
    int mLoopStart = 0;
    // -1: up to the last frame.
    int mLoopSpan = -1;
    std::vector<QamFrame> mFrames;
};

struct QamFile {
    int mVersion = 5;
    int mFrameRate = 30;
    TRect<int> mBounds;
    std::vector<QamImageEntry> mImages;
    std::vector<QamSprite> mSprites;
    // Versions 1 to 3 always carry a main sprite.
    bool mHasMainSprite = true;
    QamSprite mMainSprite;
};

std::vector<unsigned char> WriteQam(const QamFile& file);
bool WriteQamFile(const QamFile& file, const std::string& path);

} // namespace Gliv
