#pragma once

// The outlines of the five relics of the quest map, in design units around
// the centre of each relic image (y down). The border effects travel along
// them and the art tool draws each relic by filling the same outline, so the
// borders fit the pictures whatever the shapes become.
//
// This file depends on nothing but the standard library: tools/art compiles
// it into the art generator.

namespace Gliv {

constexpr int kRelicCount = 5;
// How far the pushed-out outline stands from the relic's edge, and how far
// the inner rim lies inside it.
constexpr float kRelicOutlinePush = 50.0f;
constexpr float kRelicRimInset = 12.0f;

// The three point lists of one relic, each mCount (x, y) pairs. Point 0 is
// where the outline crosses the relic's vertical axis at the top; the others
// follow clockwise on screen, evenly spaced, and the last joins the first.
struct RelicOutline {
    // The relic's edge (outline A).
    const float* mOutline = nullptr;
    // The edge pulled in by kRelicRimInset: the inner line of the rim the art
    // draws. The quest map reads nothing of it.
    const float* mInner = nullptr;
    // The edge pushed out by kRelicOutlinePush (outline B); point i lies
    // straight out from point i of the edge.
    const float* mPushed = nullptr;
    int mCount = 0;
};

// Relic 0..4 (353, 251, 349, 353 and 349 points); an empty outline for any
// other index. The lists are built once, on first use, and live as long as
// the program.
const RelicOutline& GetRelicOutline(int relic);

} // namespace Gliv
