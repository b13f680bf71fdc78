/*
 * Shows mouse cursors through SDL, either the desktop's shapes or ones built from pixels. System
 * cursors are created on first request and kept in a table for reuse, while each HostCursor owns
 * its SDL cursor and frees it on destruction. Creating or choosing a cursor first checks that
 * video is available.
 */
#include "platform/sdl/Cursors.h"

#include "platform/sdl/Displays.h"

#include <SDL.h>

namespace Gliv::Host {

namespace {

SDL_Cursor* gSystemCursors[4] = {};

SDL_SystemCursor HostShape(SystemCursor shape) {
    switch (shape) {
    case SystemCursor::kPointingHand:
        return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursor::kClosedHand:
        // The desktop has no closed hand; the move shape tells the same.
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case SystemCursor::kIBeam:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::kArrow:
        break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

} // namespace

void SetSystemCursor(SystemCursor shape) {
    if (!IsVideoAvailable())
        return;
    // The enum value is the index, so the table needs one entry for each SystemCursor. A failed
    // creation leaves the entry null and is tried again next time.
    SDL_Cursor*& cursor = gSystemCursors[static_cast<int>(shape)];
    if (!cursor)
        cursor = SDL_CreateSystemCursor(HostShape(shape));
    if (cursor)
        SDL_SetCursor(cursor);
}

std::unique_ptr<HostCursor> HostCursor::CreateFromPixels(int width, int height, int hotX, int hotY,
                                                         const uint32_t* pixels) {
    if (!IsVideoAvailable() || !pixels || width <= 0 || height <= 0)
        return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    for (int row = 0; row < height; ++row) {
        // Rows are copied one at a time because the surface's pitch, counted in bytes, may exceed
        // width * 4.
        auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch);
        SDL_memcpy(line, pixels + static_cast<size_t>(row) * static_cast<size_t>(width),
                   static_cast<size_t>(width) * sizeof(uint32_t));
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (!cursor)
        return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<HostCursor>(new HostCursor(cursor));
}

HostCursor::HostCursor(SDL_Cursor* cursor) : mCursor(cursor) {}

HostCursor::~HostCursor() {
    SDL_FreeCursor(mCursor);
}

void HostCursor::Apply() {
    SDL_SetCursor(mCursor);
}

} // namespace Gliv::Host
