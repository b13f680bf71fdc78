/*
 * Plays a quest against a limit that bonuses and penalties move while the game runs. NewGame reads
 * the limit and both amounts; DoQuestBonus and DoQuestPenalty scale their amount by a factor,
 * change mTimeLimit and show a notice. mClockStarted remembers that there was a limit, so
 * GetTimeLimit and GetTicksLeft can tell a used-up clock from an untimed game.
 */
#include "game/quest/TimeLimitBoard.h"

#include "game/quest/LimitParams.h"
#include "game/quest/TextNotifyEffect.h"
#include "game/resources/ResourceTable.h"

#include <cmath>
#include <cwchar>

namespace Gliv {

namespace {

// Where the bonus notice stands, lower than the notices' own place.
constexpr float kBonusNoticeY = 1050;

// factor times seconds, truncated toward zero and held where ticks fit an int.
int ScaledSeconds(int seconds, float factor) {
    const float scaled = static_cast<float>(seconds) * factor;
    if (std::isnan(scaled))
        return 0;
    // Compared before the cast, since converting a float too large for an int is undefined.
    if (scaled >= static_cast<float>(kMaxLimitSeconds))
        return kMaxLimitSeconds;
    if (scaled <= -static_cast<float>(kMaxLimitSeconds))
        return -kMaxLimitSeconds;
    return static_cast<int>(scaled);
}

std::wstring FormatSeconds(const wchar_t* format, int seconds) {
    wchar_t text[64];
    std::swprintf(text, sizeof(text) / sizeof(text[0]), format, seconds);
    return text;
}

} // namespace

TimeLimitBoard::TimeLimitBoard() {
    mTimeBonus = 10;
    mTimePenalty = 3000;
}

TimeLimitBoard::~TimeLimitBoard() = default;

void TimeLimitBoard::KeyChar(wchar_t ch) { QuestBoard::KeyChar(ch); }

int TimeLimitBoard::GetTimeLimit() {
    // A clock used up by a penalty stays on, empty, so the game ends by time.
    if (mClockStarted && mTimeLimit <= 0)
        return 1;
    return mTimeLimit;
}

bool TimeLimitBoard::IsTimedMode() { return true; }

int TimeLimitBoard::GetTicksLeft() {
    if (mClockStarted && mTimeLimit <= 0)
        return 0;
    return QuestBoard::GetTicksLeft();
}

void TimeLimitBoard::UpdateGame() {
    QuestBoard::UpdateGame();
    CheckTimeUp();
}

void TimeLimitBoard::NewGame() {
    mTimeLimit = ReadLimitParam(mParams, "Time");
    // A missing key leaves the amount as it was, such as the constructor's 10 seconds.
    if (mParams.count("TimeBonus") != 0)
        mTimeBonus = ReadLimitValue(mParams["TimeBonus"]);
    if (mParams.count("TimePenalty") != 0)
        mTimePenalty = ReadLimitValue(mParams["TimePenalty"]);
    mClockStarted = mTimeLimit > 0;
    QuestBoard::NewGame();
}

void TimeLimitBoard::DoQuestBonus(float factor) {
    const int seconds = ScaledSeconds(mTimeBonus, factor);
    // Added as long long, so the sum cannot overflow before it is clamped.
    mTimeLimit = ClampLimitValue(static_cast<long long>(mTimeLimit) + seconds);
    mClockStarted = mClockStarted || mTimeLimit > 0;
    if (TextNotifyEffect* notice = AddTextNotify(FormatSeconds(L"+%d SECOND BONUS", seconds))) {
        notice->mFont = GetFontById(FONT_DIALOG_HEADER);
        notice->mY = kBonusNoticeY;
    }
}

void TimeLimitBoard::DoQuestPenalty(float factor) {
    const int seconds = ScaledSeconds(mTimePenalty, factor);
    // Noted before the subtraction: if a subclass has raised the limit to 60 and the penalty is
    // 3000, a test made afterwards would miss that a clock had run.
    mClockStarted = mClockStarted || mTimeLimit > 0;
    mTimeLimit = ClampLimitValue(static_cast<long long>(mTimeLimit) - seconds);
    AddTextNotify(FormatSeconds(L"-%d SECONDS PENALTY", seconds));
}

} // namespace Gliv
