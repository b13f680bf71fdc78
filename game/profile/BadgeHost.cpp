/*
 * Holds the one badge host pointer that callers share; it is borrowed, never deleted here.
 */
#include "game/profile/BadgeHost.h"

namespace Gliv {

namespace {

IBadgeHost* gBadgeHost = nullptr;

} // namespace

void SetBadgeHost(IBadgeHost* host) {
    gBadgeHost = host;
}

IBadgeHost* GetBadgeHost() {
    return gBadgeHost;
}

} // namespace Gliv
