/*
 * Keeps one version string for the whole program, created empty on first use, and hands out copies
 * of it.
 */
#include "platform/sdl/BundleInfo.h"

namespace Gliv::Host {

namespace {

std::string& BundleVersion() {
    static std::string version;
    return version;
}

} // namespace

void SetBundleVersion(const std::string& version) {
    BundleVersion() = version;
}

std::string GetBundleVersion() {
    return BundleVersion();
}

} // namespace Gliv::Host
