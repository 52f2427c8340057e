// Renders frames: ticks of the sequencer, stretches of the mixer between
// them, then the conversion to 16-bit samples.
#include "music/fill.h"

#include <algorithm>
#include <cstring>

#include "music/cpu.h"
#include "music/flow.h"
#include "music/mixer.h"

namespace music {
namespace {

constexpr std::uint32_t MIX_UNIT = 16320;  // the mixer's value of one 16-bit step

}  // namespace

std::int16_t output_sample(std::int32_t mixValue, std::uint32_t masterVolume) {
    // 32-bit unsigned throughout (|INT32_MIN| + 8160 still fits), so that the
    // conversion loop vectorises.
    const std::uint32_t magnitude =
        mixValue < 0 ? 0u - static_cast<std::uint32_t>(mixValue) : static_cast<std::uint32_t>(mixValue);
    std::uint32_t m = (magnitude + MIX_UNIT / 2) / MIX_UNIT;  // rounding half up
    m = m > 32767 ? 32767 : m;
    const auto scaled = static_cast<std::int32_t>((m * masterVolume) >> 15);
    return static_cast<std::int16_t>(mixValue < 0 ? -scaled : scaled);
}

namespace {

// The conversion of a stretch, compiled for any processor and, where the
// AVX2 paths are built, once more for wider lanes.
inline void convert_samples(const std::int32_t* mix, std::int16_t* out, std::uint32_t count, std::uint32_t volume) {
    for (std::uint32_t i = 0; i < count; ++i) out[i] = output_sample(mix[i], volume);
}

#ifdef MUSIC_HAS_AVX2_PATHS
MUSIC_AVX2 void convert_samples_wide(const std::int32_t* mix, std::int16_t* out, std::uint32_t count,
                                     std::uint32_t volume) {
    convert_samples(mix, out, count, volume);
}
#endif

}  // namespace

void convert_block(const std::int32_t* mix, std::int16_t* out, std::uint32_t count, std::uint32_t volume) {
#ifdef MUSIC_HAS_AVX2_PATHS
    if (avx2_paths_usable()) {
        convert_samples_wide(mix, out, count, volume);
        return;
    }
#endif
    convert_samples(mix, out, count, volume);
}

std::uint32_t render_frames(ModulePlayer& player, std::int16_t* out, std::uint32_t frames) {
    std::uint32_t done = 0;
    while (done < frames && !player.songEnded) {
        // One stretch of the mix buffer at a time, cut where ticks begin.
        const std::uint32_t wanted = std::min(frames - done, BLOCK_FRAMES);
        std::memset(player.mixBuffer, 0, wanted * 2 * sizeof player.mixBuffer[0]);
        std::uint32_t mixed = 0;
        while (mixed < wanted) {
            if (player.samplesLeftInTick <= 0) {
                sequencer_tick(player);
                if (player.songEnded) break;
            }
            const std::uint32_t n = std::min(static_cast<std::uint32_t>(player.samplesLeftInTick), wanted - mixed);
            mix_voices(player.song.voices, 2 * static_cast<std::uint32_t>(player.song.channelCount),
                       player.mixBuffer + 2 * mixed, n);
            mixed += n;
            player.samplesLeftInTick -= static_cast<std::int32_t>(n);
            player.elapsedMs += n * 1000 / player.outputRate;
        }
        convert_block(player.mixBuffer, out + 2 * done, 2 * mixed, player.masterVolume.load(std::memory_order_relaxed));
        done += mixed;
    }
    return done;
}

}  // namespace music
