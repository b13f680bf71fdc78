/*
 * Answers the badge host's queries from the application's own members, lending both tables by
 * reference, and sends badge lines to the event log.
 */
#include "game/app/OrvoApp.h"

namespace Gliv {

Profile* OrvoApp::GetBadgeProfile() { return mProfile; }

HighScoreMgr* OrvoApp::GetBadgeHighScores() { return mHighScoreMgr; }

const std::vector<std::wstring>& OrvoApp::GetBadgeNames() { return mBadgeNames; }

const std::vector<std::vector<int>>& OrvoApp::GetBadgeThresholds() { return mBadgeThresholds; }

void OrvoApp::LogBadgeEvent(const std::wstring& line) { AppendEventLog(line); }

} // namespace Gliv
