/*
 * Reads the player's lost flag on each call and prints one stderr line only when it differs from
 * the state last reported.
 */
#include "app/sound_device_watch.h"

#include <cstdio>

#include "music/player.h"

void watchSoundDevice(SoundDeviceWatch& watch) {
    const bool lost = music::player_device_lost();
    if (lost == watch.lost) return;
    watch.lost = lost;
    std::fputs(lost ? "whitepine: the sound device is gone; the music goes on when one is back\n"
                    : "whitepine: the sound device is back; the music goes on\n",
               stderr);
}
