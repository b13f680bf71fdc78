// The Ice Storm board's quest parameters, its level table and the
// double-column layout.

#include "game/modes/InfernoBoard.h"

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "foundation/Utils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace Gliv {

namespace {

// Durations and bonuses arrive as floats or longs; values past the int range
// are clamped rather than converted out of range.
int ClampToInt(double value) {
    // NaN is the one value unequal to itself. It would fail both range tests below and reach the
    // cast, where converting it to int is undefined, so it becomes 0 here.
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Reads leading decimal digits and ignores what follows them, so "12abc" gives 12, and empty text
// or text without a number gives 0. The clamp matters where long is wider than int.
int ParseInt(const std::wstring& text) {
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

float ParseFloat(const std::wstring& text) { return std::wcstof(text.c_str(), nullptr); }

// Curve text is plain ASCII. Any other character turns into '?', so the result keeps one char per
// wide character.
std::string Narrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text)
        out.push_back(ch >= 0 && ch < 128 ? static_cast<char>(ch) : '?');
    return out;
}

std::wstring ToUpperText(std::wstring text) {
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
    return text;
}

} // namespace

// Fills row from comma-separated text: double columns, active columns, fire speed, duration, lose
// multiplier and an optional curve. With fewer than five pieces it returns false before touching
// row.
bool InfernoBoard::ParseLevelRow(const std::wstring& text, const LevelData* previous, LevelData& row) {
    std::vector<std::wstring> pieces;
    // Curve text has commas of its own, so the split is given a limit of six and the curve is
    // taken from the sixth piece.
    Utils::SplitAndConvertStr<std::wstring>(text, pieces, L',', true, 6);
    if (pieces.size() < 5)
        return false;
    row.mDoubleColCount = ParseInt(pieces[0]);
    row.mMaxActiveColCount = ParseInt(pieces[1]);
    row.mFireSpeed = ParseFloat(pieces[2]);
    // Durations are held in hundredths: 12.5 becomes 1250. The product is formed in double so that
    // a huge value is clamped, not overflowed.
    row.mDuration = ClampToInt(static_cast<double>(ParseFloat(pieces[3])) * 100.0);
    row.mLoseMult = ParseFloat(pieces[4]);
    if (pieces.size() >= 6)
        row.mProgressCurve.SetCurve(Narrow(pieces[5]));
    else if (previous != nullptr)
        row.mProgressCurve = previous->mProgressCurve;
    else
        row.mProgressCurve = CurvedVal();
    return true;
}

// Indexing mParams with a missing key adds an empty entry, which the parsers read as 0. Parameters
// that must keep their current value when absent are therefore tested with count first.
void InfernoBoard::ReadParams() {
    const std::wstring goal = ToUpperText(mParams["Goal"]);
    mGoalSurvival = goal == L"SURVIVAL";
    mGoalScore = goal == L"SCORE";

    mLevels.clear();
    // Keys count from 1 while mLevels counts from 0, so Level1 is level 0. The first gap ends the
    // table: with Level1, Level2 and Level4 only two rows are kept.
    for (int n = 1;; ++n) {
        const std::string key = StrFormat("Level%d", n);
        auto found = mParams.find(key);
        if (found == mParams.end())
            break;
        LevelData row;
        if (!ParseLevelRow(found->second, mLevels.empty() ? nullptr : &mLevels.back(), row)) {
            // A row without its five values would read values that are not
            // there; the table ends before it.
            std::fprintf(stderr, "Ice Storm: %s has fewer than five values; the level table ends there\n", key.c_str());
            break;
        }
        mLevels.push_back(row);
    }

    mMaxActiveColCount = ParseInt(mParams["MaxActiveColCount"]);
    mDoubleColCount = ParseInt(mParams["DoubleColCount"]);
    mStartColCount = ParseInt(mParams["StartColCount"]);
    mDoubleEdgeMult = ParseFloat(mParams["DoubleEdgeMult"]);
    mRemoveBonusColumn = ParseInt(mParams["RemoveBonusColumn"]);
    mFireSpeedIncrLevel = ParseFloat(mParams["FireSpeedIncrLevel"]);
    mFireSpeed = ParseFloat(mParams["FireSpeed"]);
    mComboCoolDownCurve.SetCurve(Narrow(mParams["ColComboCoolDownVsCount"]));
    mGoalTarget = ClampToInt(static_cast<double>(ParseFloat(mParams["LevelDurationSec"])) * 100.0);
    mRowFireSpeed.SetCurve(Narrow(mParams["RowFireSpeed"]));
    mFreezeMax = ParseFloat(mParams["FreezeMax"]);
    mFireSpeedMult = ParseFloat(mParams["FireSpeedMult"]);
    mColCountBonus.clear();
    Utils::SplitAndConvertStr<int>(mParams["ColCountBonus"], mColCountBonus, L',', false, -1);
    mMultiplierIceReq.clear();
    Utils::SplitAndConvertStr<float>(mParams["MultiplierIceReq"], mMultiplierIceReq, L',', false, -1);
    // Scaled in place, so 1.5 becomes 12. The list is cleared before each read, which keeps the
    // factor from being applied twice.
    for (float& rows : mMultiplierIceReq)
        rows *= 8.0f;
    mMatchPushStr = ParseFloat(mParams["MatchPushStr"]);
    mSpecialGemPushMod = ParseFloat(mParams["SpecialGemPushMod"]);
    // Divided by the point multiplier in force at the time of reading: 1000 at a multiplier of 2
    // is stored as 500, with fractions cut off.
    mColDestroyBonus =
        ClampToInt(static_cast<double>(ParseInt(mParams["ColDestroyBonus"])) / GetPointMultiplier());
    if (mParams.count("DoubleColSpeedMult") != 0)
        mDoubleColSpeedMult = ParseFloat(mParams["DoubleColSpeedMult"]);
    if (mParams.count("LevelProgress") != 0)
        mLevelProgress.SetCurve(Narrow(mParams["LevelProgress"]));
    mReprieveStrVsRow.SetCurve(Narrow(mParams["ReprieveStrVsRow"]));
    mMaxRandFireSpeedColDelta = ParseFloat(mParams["MaxRandFireSpeedColDelta"]);
    mFreezeDurationPerNegStrength = ParseFloat(mParams["FreezeDurationPerNegStrength"]);
    mSecondsUntilLose = ParseInt(mParams["SecondsUntilLose"]);
}

void InfernoBoard::ApplyLevel(int n) {
    const int rows = static_cast<int>(mLevels.size());
    if (rows == 0) {
        // Without a table the speed grows from its current value, so each call adds another step,
        // even for the same n. Level 0 keeps the speed already set.
        if (n > 0)
            mFireSpeed += mFireSpeedIncrLevel * mBaseFireSpeed * mFireSpeedMult;
        return;
    }
    if (n >= 0 && n < rows) {
        const LevelData& row = mLevels[static_cast<size_t>(n)];
        mMaxActiveColCount = row.mMaxActiveColCount;
        mDoubleColCount = row.mDoubleColCount;
        mLevelDuration = row.mDuration;
        mFireSpeed = row.mFireSpeed * mFireSpeedMult;
        mNewColumnLoseMult = row.mLoseMult;
        mLevelProgress = row.mProgressCurve;
        // Set after the copy, since assigning the row's curve replaces the whole of
        // mLevelProgress.
        mLevelProgress.mUpdateCountSource = &mTickCount;
        return;
    }
    // Past the end the last two rows' steps continue; a table of one row
    // has no step and repeats its row.
    const LevelData& last = mLevels.back();
    const LevelData& before = rows >= 2 ? mLevels[static_cast<size_t>(rows - 2)] : last;
    // Steps past the last row: with 5 rows, n = 5 gives 1 and n = 7 gives 3. If the last two
    // durations are 3000 and 2800, those levels last 2600 and 2200. Column counts stay at the last
    // row's, and the progress curve is left as it was.
    const double k = static_cast<double>(n) + 1.0 - rows;
    mMaxActiveColCount = last.mMaxActiveColCount;
    mDoubleColCount = last.mDoubleColCount;
    mLevelDuration = ClampToInt(last.mDuration + k * (static_cast<double>(last.mDuration) - before.mDuration));
    mFireSpeed = static_cast<float>((last.mFireSpeed + k * (last.mFireSpeed - before.mFireSpeed)) * mFireSpeedMult);
    mNewColumnLoseMult = last.mLoseMult + k * (static_cast<double>(last.mLoseMult) - before.mLoseMult);
}

// ApplyLevel must run before the layout, which reads the column counts it sets. A negative
// mStartColCount skips the top-up.
void InfernoBoard::StartLevel(int n) {
    mLevel = n;
    ApplyLevel(mLevel);
    mLevelStartTick = mTickCount;
    ApplyDoubleColumnLayout();
    if (mStartColCount >= 0)
        TopUpColumns(mStartColCount);
}

void InfernoBoard::ApplyDoubleColumnLayout() {
    if (mDoubleColCount < 0)
        return;
    for (int i = 0; i < kColumnCount; ++i) {
        int width = 1;
        int leader = i;
        // Once the doubles reach the active-column limit, every column is paired. With fewer, only
        // columns 0, 1, 6 and 7 are, and the middle four stay single. Clearing the low bit names
        // the pair's even column as leader, so 6 and 7 both get 6.
        if (mDoubleColCount > 0 && mDoubleColCount >= mMaxActiveColCount) {
            width = 2;
            leader = i & ~1;
        } else if (mDoubleColCount > 0 && (i < 2 || i > 5)) {
            width = 2;
            leader = i & ~1;
        }
        IceColumn& column = *mColumns[static_cast<size_t>(i)];
        const int span = std::max(1, column.mWidth);
        for (int k = i; k < std::min(kColumnCount, i + span); ++k) {
            mColumns[static_cast<size_t>(k)]->mLayoutWidth = width;
            mColumns[static_cast<size_t>(k)]->mLayoutLeader = leader;
        }
    }
}

} // namespace Gliv
