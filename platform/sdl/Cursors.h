#pragma once

// Mouse cursors: the desktop's own shapes, and cursors made from pixels.

#include <cstdint>
#include <memory>

struct SDL_Cursor;

namespace Gliv::Host {

enum class SystemCursor { kArrow, kPointingHand, kClosedHand, kIBeam };

// Shows the desktop's cursor of that shape.
void SetSystemCursor(SystemCursor shape);

class HostCursor {
public:
    // A copy of width × height pixels 0xAARRGGBB, row after row, so the
    // pixels may go once this returns; null when the host cannot make it.
    static std::unique_ptr<HostCursor> CreateFromPixels(int width, int height, int hotX, int hotY,
                                                        const uint32_t* pixels);
    ~HostCursor();
    HostCursor(const HostCursor&) = delete;
    HostCursor& operator=(const HostCursor&) = delete;

    // Shows this cursor.
    void Apply();

private:
    explicit HostCursor(SDL_Cursor* cursor);

    SDL_Cursor* mCursor;
};

} // namespace Gliv::Host
