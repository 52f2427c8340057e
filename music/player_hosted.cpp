// The live player where the sound device renders the song itself (the
// browser: platform's hosted song output). The song is loaded here too, to
// check it and to know its name, then its bytes go to the device, which
// plays it from its first frame; the controls become the device's commands,
// and the queries read what the device said last.
#include "music/player.h"

#include <vector>

#include "music/engine.h"
#include "music/master_volume.h"
#include "music/song_ref.h"
#include "platform/platform.h"

namespace music {

namespace {

struct HostedPlayer {
    Engine* engine = nullptr;  // loaded, never rendered: the device renders its own
    platform::PcmOutput* device = nullptr;
    std::uint32_t volumeLevel = MAX_VOLUME_LEVEL;  // kept for the next song
    PlayError error{};
};

HostedPlayer thePlayer;

// The module's bytes as `song` names them; a file is read whole into `kept`.
bool module_bytes(SongRef song, std::size_t parameter, std::uint32_t flags, std::vector<std::uint8_t>& kept,
                  platform::Resource& bytes) {
    if ((flags & PLAY_FROM_MEMORY) != 0) {
        bytes = {reinterpret_cast<const void*>(song.value), static_cast<std::uint32_t>(parameter)};
        return true;
    }
    if ((flags & PLAY_FROM_FILE) != 0) {
        platform::File* file = platform::fileOpen(reinterpret_cast<const char*>(song.value));
        if (file == nullptr) return false;
        kept.resize(static_cast<std::size_t>(platform::fileSize(file)));
        kept.resize(platform::fileRead(file, kept.data(), static_cast<std::uint32_t>(kept.size())));
        platform::fileClose(file);
        bytes = {kept.data(), static_cast<std::uint32_t>(kept.size())};
        return true;
    }
    bytes = song.resourceId || song.value <= MAX_RESOURCE_ID
                ? platform::findResource(static_cast<int>(song.value))
                : platform::findResource(reinterpret_cast<const char*>(song.value));
    return bytes.data != nullptr;
}

platform::PcmOutput* const* fail(HostedPlayer& player, PlayErrorCode code) {
    player.error = play_error(code);
    player_stop();
    return nullptr;
}

platform::HostedSongStatus status() {
    return thePlayer.device == nullptr ? platform::HostedSongStatus{} : platform::hostedSongStatus(thePlayer.device);
}

void command(platform::HostedSongCommand what, std::uint32_t value) {
    if (thePlayer.device != nullptr) platform::hostedSongCommand(thePlayer.device, what, value);
}

}  // namespace

platform::PcmOutput* const* player_play(SongRef song, std::size_t parameter, std::uint32_t flags) {
    HostedPlayer& player = thePlayer;
    player_stop();
    player.error = play_error(PlayErrorCode::NONE);
    if (song.value == 0) return fail(player, PlayErrorCode::NO_MODULE_DATA);
    player.engine = load_song_ref(song, parameter, flags, player.volumeLevel, platform::PCM_RATE, player.error);
    if (player.engine == nullptr) return nullptr;
    std::vector<std::uint8_t> kept;
    platform::Resource bytes{};
    if (!module_bytes(song, parameter, flags, kept, bytes)) return fail(player, PlayErrorCode::NO_MODULE_DATA);
    const platform::HostedSongSettings settings{player.volumeLevel, (flags & PLAY_NO_LOOP) != 0,
                                                (flags & PLAY_SUSPENDED) != 0};
    player.device = platform::hostedSongStart(bytes.data, bytes.size, settings);
    if (player.device == nullptr) return fail(player, PlayErrorCode::NO_SOUND_DEVICE);
    return &player.device;
}

int player_stop() {
    HostedPlayer& player = thePlayer;
    if (player.device != nullptr) platform::hostedSongStop(player.device);
    player.device = nullptr;
    engine_destroy(player.engine);
    player.engine = nullptr;
    return 0;
}

// The page resumes its sound itself; the player never sees a device go.
bool player_device_lost() { return false; }

void player_set_looping(bool looping) { command(platform::HostedSongCommand::Looping, looping ? 1 : 0); }

bool player_song_ended() { return status().ended; }

void player_pause() { command(platform::HostedSongCommand::Pause, 0); }

void player_resume() { command(platform::HostedSongCommand::Resume, 0); }

void player_set_volume(std::uint32_t level) {
    thePlayer.volumeLevel = level;
    command(platform::HostedSongCommand::Volume, level);
}

void player_jump_to_order(std::uint16_t order) { command(platform::HostedSongCommand::JumpToOrder, order); }

std::uint32_t player_get_levels() { return status().levels; }

std::uint32_t player_get_position() { return status().position; }

std::uint32_t player_get_time() { return status().timeMs; }

const char* player_get_song_name() {
    const HostedPlayer& player = thePlayer;
    return player.engine == nullptr || player_song_ended() ? "" : engine_song_facts(*player.engine).name;
}

const PlayError& player_last_error() { return thePlayer.error; }

}  // namespace music
