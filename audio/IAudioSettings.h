#pragma once

// What the music player asks of the application: its mute state and the
// volumes it keeps.

namespace Gliv {

class IAudioSettings {
public:
    virtual bool IsMuted() = 0;
    virtual double GetMusicVolume() = 0;
    virtual double GetSfxVolume() = 0;

protected:
    ~IAudioSettings() = default;
};

} // namespace Gliv
