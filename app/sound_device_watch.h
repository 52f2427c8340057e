// Says on stderr when the music's sound device goes and when one is back:
// one line each way. The player itself opens the new device; the frame loop
// only looks at a flag, so it never waits for the sound.
#pragma once

struct SoundDeviceWatch {
    bool lost = false;  // as last said
};

// Call once a frame, after the music has started.
void watchSoundDevice(SoundDeviceWatch& watch);
