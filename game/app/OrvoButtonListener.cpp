/*
 * Answers button events with sounds: each handler ignores the button's id and passes a fixed sound
 * to PlayButtonSound, which is static so that OrvoDialog can call it without being such a
 * listener.
 */
#include "game/app/OrvoButtonListener.h"

#include "game/app/OrvoApp.h"
#include "game/resources/ResourceTable.h"

namespace Gliv {

void OrvoButtonListener::PlayButtonSound(int soundResource)
{
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(soundResource), 0, 1.0, 0.0);
}

void OrvoButtonListener::ButtonPress(int) { PlayButtonSound(SOUND_BUTTON_PRESS); }

void OrvoButtonListener::ButtonDepress(int) { PlayButtonSound(SOUND_BUTTON_RELEASE); }

void OrvoButtonListener::ButtonMouseEnter(int) { PlayButtonSound(SOUND_BUTTON_MOUSEOVER); }

void OrvoButtonListener::ButtonMouseLeave(int) { PlayButtonSound(SOUND_BUTTON_MOUSELEAVE); }

} // namespace Gliv
