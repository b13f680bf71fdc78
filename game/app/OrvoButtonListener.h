#pragma once

// The button listener of the game's screens: gives every button it listens to
// the game's press, release and hover sounds.

#include "framework/Listeners.h"

namespace Gliv {

class OrvoButtonListener : public ButtonListener {
public:
    using ButtonListener::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;

    // Plays a sound of the game's resource table once, centred, at full
    // volume and pitch; silent without an application or the sound.
    static void PlayButtonSound(int soundResource);

protected:
    ~OrvoButtonListener() = default;
};

} // namespace Gliv
