// The player interface on the hand-advanced fake device: what the player
// thread writes into the looping buffer is compared with the same song
// rendered block by block through fill_block from an engine of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "music/loop_buffer.h"
#include "music/module_player.h"
#include "music/player.h"
#include "platform/fake/fake_pcm.h"
#ifndef _WIN32
#include "platform/posix/resource_table.h"
#endif
#include "tools/xm_writer/xm_writer.h"

namespace {

using namespace music;

constexpr std::uint32_t BLOCK_BYTES = BLOCK_FRAMES * 4;
constexpr std::uint32_t BLOCK_SAMPLES = BLOCK_FRAMES * 2;
using Block = std::vector<std::int16_t>;

// One channel, one looped saw, one row per tick at 960 frames a row; every
// row sets its own volume, so every block of the song sounds different.
// `orders` patterns of 8 rows: about 7.5 blocks each.
std::vector<std::uint8_t> testSong(int orders, const char* name = "Player test") {
    XmModule module;
    module.name = name;
    module.channels = 1;
    module.tempo = 1;
    module.bpm = 125;
    for (int i = 0; i < orders; ++i) module.orders.push_back(static_cast<std::uint8_t>(i % 2));
    for (int p = 0; p < 2; ++p) {
        XmPattern pattern;
        pattern.rows = 8;
        for (std::uint8_t row = 0; row < 8; ++row) {
            XmCell cell;
            if (row == 0) {
                cell.note = static_cast<std::uint8_t>(49 + 5 * p);
                cell.instrument = 1;
            }
            cell.volume = static_cast<std::uint8_t>(0x18 + 5 * row + 3 * p);
            pattern.cells.push_back(cell);
        }
        module.patterns.push_back(pattern);
    }
    XmSample saw;
    for (int i = 0; i < 64; ++i) saw.pcm.push_back(static_cast<std::int16_t>(i * 1000 - 32000));
    saw.sixteenBit = true;
    saw.loopType = XM_LOOP_FORWARD;
    saw.loopLength = 64;
    XmInstrument instrument;
    instrument.samples.push_back(saw);
    module.instruments.push_back(instrument);
    return xm_write(module);
}

// The song rendered offline with the very fill step the player thread runs,
// keeping a copy of every block and the ring after each fill.
struct Reference {
    PlayError error{};
    Engine* player;
    std::unique_ptr<LoopBuffer> buffer = std::make_unique<LoopBuffer>();
    std::vector<Block> blocks;
    std::vector<std::uint32_t> elapsed;  // after each block

    explicit Reference(const std::vector<std::uint8_t>& bytes)
        : player(engine_from_memory(bytes.data(), bytes.size(), {}, error)) {
        EXPECT_NE(player, nullptr) << error.text;
    }
    ~Reference() { engine_destroy(player); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    const Block& fill() {
        const std::uint32_t index = buffer->fillBlock;
        EXPECT_TRUE(fill_block(*buffer, *player));
        const std::int16_t* start = buffer->output + index * BLOCK_SAMPLES;
        blocks.emplace_back(start, start + BLOCK_SAMPLES);
        elapsed.push_back(buffer->elapsedMs.load());
        return blocks.back();
    }
    void fill(int count) {
        for (int i = 0; i < count; ++i) fill();
    }
};

Block playerBlock(std::uint32_t index) {
    const std::int16_t* buffer = platform::fake::pcmBuffer();
    EXPECT_NE(buffer, nullptr);
    if (buffer == nullptr) return {};
    return Block(buffer + index * BLOCK_SAMPLES, buffer + (index + 1) * BLOCK_SAMPLES);
}

// Waits up to five seconds for what the player thread does in its own time.
template <typename Condition>
bool eventually(Condition condition) {
    for (int waited = 0; waited < 5000; ++waited) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

bool silent(const Block& block) {
    for (std::int16_t sample : block)
        if (sample != 0) return false;
    return true;
}

class Player : public ::testing::Test {
  protected:
    void SetUp() override {
        player_stop();
        platform::fake::pcmReset();
        player_set_volume(25);
    }
    void TearDown() override { player_stop(); }

    // Plays the device on to the start of block `block` of the song's
    // timeline (block 16 is block 0 of the buffer's second round).
    static void playTo(std::uint32_t block) { ASSERT_TRUE(platform::fake::pcmPlayTo(block * BLOCK_BYTES)); }
};

TEST_F(Player, PrefillsAllSixteenBlocksBeforeTheDeviceStarts) {
    const auto song = testSong(4);
    ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY), nullptr);
    Reference reference(song);
    reference.fill(16);
    for (std::uint32_t block = 0; block < 16; ++block) {
        EXPECT_FALSE(silent(reference.blocks[block]));
        EXPECT_EQ(playerBlock(block), reference.blocks[block]) << block;
    }
    EXPECT_EQ(player_get_time(), reference.buffer->elapsedMs.load());
    EXPECT_STREQ(player_get_song_name(), "Player test");
}

TEST_F(Player, RefillsOnlyTheBlocksBehindThePlayCursor) {
    const auto song = testSong(8);
    ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY), nullptr);
    Reference reference(song);
    reference.fill(19);

    playTo(3);
    for (std::uint32_t block = 0; block < 3; ++block) EXPECT_EQ(playerBlock(block), reference.blocks[16 + block]);
    for (std::uint32_t block = 3; block < 16; ++block) EXPECT_EQ(playerBlock(block), reference.blocks[block]);

    // While block 3 plays, the queries read ring entry 3: the song position
    // at the end of block 3 and the levels of the block filled last.
    EXPECT_EQ(player_get_position(), reference.buffer->ring[3].position.load());
    EXPECT_EQ(player_get_levels(), reference.buffer->ring[3].levels.load());
    EXPECT_NE(player_get_levels(), 0u);
    EXPECT_EQ(player_get_time(), reference.buffer->elapsedMs.load());

    // Round the loop: the cursor keeps counting past the buffer's end.
    reference.fill(16);
    playTo(10);
    playTo(16 + 3);
    for (std::uint32_t block = 0; block < 16; ++block) {
        EXPECT_EQ(playerBlock(block), reference.blocks[(block < 3 ? 32 : 16) + block]) << block;
    }
}

TEST_F(Player, PauseMixesSilenceAndHoldsTheSongUntilResumed) {
    const auto song = testSong(8);
    ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY), nullptr);
    Reference reference(song);
    reference.fill(19);

    playTo(1);
    const std::uint32_t position = player_get_position();
    const std::uint32_t time = player_get_time();
    player_pause();
    playTo(2);
    playTo(3);
    EXPECT_TRUE(silent(playerBlock(1)));
    EXPECT_TRUE(silent(playerBlock(2)));
    EXPECT_EQ(player_get_time(), time);
    EXPECT_EQ(player_get_position(), position);

    player_resume();
    playTo(5);
    EXPECT_EQ(playerBlock(3), reference.blocks[17]);
    // Sixteen blocks of pre-fill and three after it were mixed.
    EXPECT_EQ(player_get_time(), reference.elapsed[18]);
}

TEST_F(Player, SuspendedStartIsSilentAndResumesAtTheFirstRow) {
    const auto song = testSong(4);
    ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY | PLAY_SUSPENDED), nullptr);
    for (std::uint32_t block = 0; block < 16; ++block) EXPECT_TRUE(silent(playerBlock(block)));
    EXPECT_EQ(player_get_time(), 0u);

    Reference reference(song);
    reference.fill(2);
    player_resume();
    playTo(2);
    EXPECT_EQ(playerBlock(0), reference.blocks[0]);
    EXPECT_EQ(playerBlock(1), reference.blocks[1]);
}

TEST_F(Player, VolumeLevelsScaleTheOutput) {
    const auto song = testSong(8);
    ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY), nullptr);
    Reference reference(song);
    reference.fill(20);

    player_set_volume(0);
    playTo(1);
    EXPECT_TRUE(silent(playerBlock(0)));

    player_set_volume(12);  // 1642 / 32768
    playTo(2);
    const Block& unity = reference.blocks[17];
    Block scaled(unity.size());
    for (std::size_t i = 0; i < unity.size(); ++i) {
        const int magnitude = (std::abs(unity[i]) * 1642) >> 15;
        scaled[i] = static_cast<std::int16_t>(unity[i] < 0 ? -magnitude : magnitude);
    }
    EXPECT_EQ(playerBlock(1), scaled);

    player_set_volume(1000);  // above 25 acts as 25
    playTo(3);
    EXPECT_EQ(playerBlock(2), reference.blocks[18]);
}

TEST_F(Player, JumpIsHeardFromTheNextRow) {
    const auto song = testSong(8);
    ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY), nullptr);
    Reference reference(song);
    reference.fill(16);

    player_jump_to_order(5);
    reference.player->jumpOrder = 5;
    reference.fill(3);
    playTo(3);
    for (std::uint32_t block = 0; block < 3; ++block) EXPECT_EQ(playerBlock(block), reference.blocks[16 + block]);
    EXPECT_EQ(reference.buffer->ring[1].position.load() >> 16, 5u);

    // An order beyond the song goes to order 0.
    player_jump_to_order(200);
    reference.player->jumpOrder = 0;
    reference.fill(2);
    playTo(5);
    EXPECT_EQ(playerBlock(3), reference.blocks[19]);
    EXPECT_EQ(playerBlock(4), reference.blocks[20]);
}

TEST_F(Player, NoLoopSongClosesTheDeviceAtItsEnd) {
    const auto song = testSong(3, "Once");  // 24 rows: about 22.5 blocks
    ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY | PLAY_NO_LOOP), nullptr);
    EXPECT_TRUE(platform::fake::pcmIsOpen());
    std::uint32_t block = 1;
    while (platform::fake::pcmIsOpen() && block < 40) platform::fake::pcmPlayTo(block++ * BLOCK_BYTES);
    EXPECT_FALSE(platform::fake::pcmIsOpen());
    EXPECT_LT(block, 12u);
    EXPECT_STREQ(player_get_song_name(), "");  // emptied by the end itself, as by a stop

    // Stopping the ended song only joins its thread, which has already
    // cleared the time and the ring; a new song plays.
    player_stop();
    EXPECT_EQ(player_get_time(), 0u);
    EXPECT_EQ(player_get_position(), 0u);
    EXPECT_EQ(platform::fake::pcmOpenCount(), 1u);
    EXPECT_STREQ(player_get_song_name(), "");
    ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY), nullptr);
    EXPECT_TRUE(platform::fake::pcmIsOpen());
}

// Looping switched off while the song plays ends it where the order list
// starts again, as PLAY_NO_LOOP does; switched on, the song goes round.
TEST_F(Player, LoopingSwitchedOffEndsTheSongWhereItWouldStartAgain) {
    const auto song = testSong(3, "Once");  // 24 rows: about 22.5 blocks
    for (const bool looping : {false, true}) {
        SCOPED_TRACE(looping ? "looping" : "looping off");
        ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY), nullptr);
        player_set_looping(looping);
        std::uint32_t block = 1;
        while (platform::fake::pcmIsOpen() && block < 12) platform::fake::pcmPlayTo(block++ * BLOCK_BYTES);
        EXPECT_EQ(player_song_ended(), !looping);
        EXPECT_EQ(platform::fake::pcmIsOpen(), looping);
    }
}

// The device goes: the player closes it, looks for another about every
// second while the song stands still, and on the one that opens plays on
// where the song stood. That device's position starts again at 0: no block
// refilled from the old position, none skipped.
TEST_F(Player, LostDeviceIsOpenedAgainAndThePlayGoesOnWhereTheSongStood) {
    const auto song = testSong(12);
    ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY), nullptr);
    Reference reference(song);
    reference.fill(16 + 5 + 16 + 3);
    playTo(5);  // song blocks 16..20 refilled into buffer blocks 0..4

    platform::fake::pcmLoseDevice();
    ASSERT_TRUE(eventually([] { return player_device_lost() && !platform::fake::pcmIsOpen(); }));
    const unsigned opens = platform::fake::pcmOpenCount();
    ASSERT_TRUE(eventually([&] { return platform::fake::pcmOpenCount() > opens; })) << "it looks for another";
    EXPECT_EQ(player_get_time(), reference.elapsed[20]) << "the song stands still";

    platform::fake::pcmDeviceBack();
    ASSERT_TRUE(platform::fake::pcmWaitUntilStarted());
    ASSERT_TRUE(eventually([] { return !player_device_lost(); }));
    for (std::uint32_t block = 0; block < 16; ++block) EXPECT_EQ(playerBlock(block), reference.blocks[21 + block]);
    playTo(3);
    for (std::uint32_t block = 0; block < 3; ++block) EXPECT_EQ(playerBlock(block), reference.blocks[37 + block]);
    EXPECT_EQ(playerBlock(3), reference.blocks[24]) << "not yet played, not yet refilled";
}

TEST_F(Player, NoLoopSongEndingWithinThePrefillDoesNotStart) {
    const auto song = testSong(1);
    EXPECT_EQ(player_play(song.data(), song.size(), PLAY_FROM_MEMORY | PLAY_NO_LOOP), nullptr);
    EXPECT_EQ(player_last_error().code, PlayErrorCode::ENDED_BEFORE_START);
    EXPECT_FALSE(platform::fake::pcmIsOpen());
    EXPECT_STREQ(player_get_song_name(), "");
    // Looping, the same song plays.
    EXPECT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY), nullptr);
    EXPECT_EQ(player_last_error().code, PlayErrorCode::NONE);
}

TEST_F(Player, SecondSongStopsTheFirstCompletely) {
    const auto first = testSong(4, "First");
    const auto second = testSong(6, "Second");
    ASSERT_NE(player_play(first.data(), first.size(), PLAY_FROM_MEMORY), nullptr);
    playTo(2);
    ASSERT_NE(player_play(second.data(), second.size(), PLAY_FROM_MEMORY), nullptr);
    EXPECT_EQ(platform::fake::pcmOpenCount(), 2u);
    EXPECT_STREQ(player_get_song_name(), "Second");
    Reference reference(second);
    reference.fill(16);
    EXPECT_EQ(player_get_time(), reference.buffer->elapsedMs.load());
    for (std::uint32_t block = 0; block < 16; ++block) EXPECT_EQ(playerBlock(block), reference.blocks[block]);
}

TEST_F(Player, SourcesThatHoldNoSongReturnNullAndSayWhy) {
    const std::vector<std::uint8_t> garbage(2000, 0xFF);
    const std::uint8_t byte = 0;
    const struct {
        SongRef song;
        std::size_t parameter;
        std::uint32_t flags;
        PlayErrorCode code;
    } cases[] = {
        {4242, 0, 0, PlayErrorCode::NO_MODULE_DATA},
        {"NoSuchSong", 0, 0, PlayErrorCode::NO_MODULE_DATA},
        {"/nonexistent/song.xm", 0, PLAY_FROM_FILE, PlayErrorCode::NO_MODULE_DATA},
        {nullptr, 0, PLAY_FROM_MEMORY, PlayErrorCode::NO_MODULE_DATA},
        {&byte, 0, PLAY_FROM_MEMORY, PlayErrorCode::NO_MODULE_DATA},
        {&byte, std::size_t{1} << 31, PLAY_FROM_MEMORY, PlayErrorCode::SONG_TOO_LARGE},
        // 0xFFFF orders is the first field checked that fails.
        {garbage.data(), garbage.size(), PLAY_FROM_MEMORY, PlayErrorCode::BAD_SONG_LENGTH},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(player_play(c.song, c.parameter, c.flags), nullptr);
        EXPECT_EQ(player_last_error().code, c.code) << player_last_error().text;
        EXPECT_FALSE(platform::fake::pcmIsOpen());
        EXPECT_STREQ(player_get_song_name(), "");
    }
    EXPECT_EQ(player_last_error().value, 0xFFFFu);
}

TEST_F(Player, NoSoundDeviceFailsTheStart) {
    const auto song = testSong(4);
    platform::fake::pcmRefuseOpen(true);
    EXPECT_EQ(player_play(song.data(), song.size(), PLAY_FROM_MEMORY), nullptr);
    EXPECT_EQ(player_last_error().code, PlayErrorCode::NO_SOUND_DEVICE);
    EXPECT_STREQ(player_last_error().text, "no sound device");
    platform::fake::pcmRefuseOpen(false);
}

TEST_F(Player, FileAndResourceSourcesPlayTheSameSong) {
    const auto song = testSong(4);
    const std::string path = (std::filesystem::temp_directory_path() / "whitepine_player_test.xm").string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(song.data(), 1, song.size(), out);
    std::fclose(out);
    // Memory wins when both source bits are set.
    ASSERT_NE(player_play(song.data(), song.size(), PLAY_FROM_MEMORY | PLAY_FROM_FILE), nullptr);
    const Block fromMemory = playerBlock(15);
    ASSERT_NE(player_play(path.c_str(), 0, PLAY_FROM_FILE), nullptr);
    EXPECT_EQ(playerBlock(15), fromMemory);
    std::filesystem::remove(path);

#ifndef _WIN32
    // A resource by its name, in any case. (Windows programs carry named
    // resources in their resource section; only the POSIX table takes one at
    // run time.)
    static const auto named = testSong(4);
    ASSERT_TRUE(platform::registerResource("PlayerTestSong", named.data(), static_cast<std::uint32_t>(named.size())));
    ASSERT_NE(player_play("playertestsong", 0, 0), nullptr);
    EXPECT_EQ(playerBlock(15), fromMemory);
#endif

    // The program's own song.
    const platform::Resource resource = platform::findResource(SONG_RESOURCE_ID);
    ASSERT_NE(resource.data, nullptr);
    ASSERT_NE(player_play(SONG_RESOURCE_ID, 0, 0), nullptr);
    Reference reference({static_cast<const std::uint8_t*>(resource.data),
                         static_cast<const std::uint8_t*>(resource.data) + resource.size});
    reference.fill(16);
    EXPECT_EQ(playerBlock(15), reference.blocks[15]);
}

TEST_F(Player, TruncatedMemorySongsNeverReadOutsideTheirBlock) {
    const auto song = testSong(2);
    for (std::size_t length = 0; length < song.size(); length += 7) {
        // A block of exactly `length` bytes, so that a sanitizer sees any
        // read past it.
        const std::vector<std::uint8_t> cut(song.begin(), song.begin() + static_cast<std::ptrdiff_t>(length));
        player_play(cut.data(), cut.size(), PLAY_FROM_MEMORY);
    }
    player_stop();
    EXPECT_FALSE(platform::fake::pcmIsOpen());
}

}  // namespace
