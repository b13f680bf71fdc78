#pragma once

// The game's animations, written in the .qam layout with their own painted
// images: the Lightning side panel's energy tube and its big gem, which hold
// one segment per state the Lightning board asks for ("unpowered",
// "pulse1" to "pulse5", "energize", "death"), each ending on a held frame;
// and the flame gem's birth, the smear of a gem sliding into it, and its
// blast, which fade out and stop.

#include "tools/animation/QamWriter.h"
#include "tools/media/MediaTextures.h"

#include <string>
#include <vector>

namespace Gliv::Media {

struct NamedAnim {
    // Resource id, e.g. "QUILANIM_ANIMS_GEM_MEGA".
    std::string mId;
    // Under the data folder; images beside it, named as in the file.
    std::string mFileName;
    QamFile mFile;
    std::vector<Texture> mImages;
    // Every label the animation answers, in the order of its segments.
    std::vector<std::string> mLabels;
};

std::vector<NamedAnim> AllAnims();

// The labels every state animation carries.
std::vector<std::string> AnimStateLabels();

} // namespace Gliv::Media
