// Periods, frequencies, envelopes, auto-vibrato and the voice hand-over.
#include <gtest/gtest.h>

#include <vector>

#include "music/envelopes.h"
#include "music/periods.h"
#include "music/voice_update.h"
#include "tests/music/song_fixture.h"

using music::Channel;
using music::Instrument;
using music::Voice;

// Linear periods fall by 64 per note from note 48's 4608, and finetune shifts them by finetune/2:
// -128 adds 64 (4672), while 127 takes off only 63 (4545).
TEST(Pitch, LinearPeriodsAndFrequencies) {
    EXPECT_EQ(music::note_period(true, 48, 0), 4608);
    EXPECT_EQ(music::note_period(true, 48, -128), 4672);
    EXPECT_EQ(music::note_period(true, 48, 127), 4545);  // the halving truncates toward zero
    // Period 4608 with no offset plays at 8363 Hz; a period 768 lower, or an offset of 768,
    // doubles that to 16726, so the offset is taken off the period.
    EXPECT_EQ(music::period_frequency(true, 4608, 0, 48000), 8363u);
    EXPECT_EQ(music::period_frequency(true, 3840, 0, 48000), 16726u);
    EXPECT_EQ(music::period_frequency(true, 4608, 768, 48000), 16726u);  // the offset raises the pitch
    // A period of zero, or a negative one that the offset does not lift, comes out as 40 Hz rather
    // than an unbounded or wrapped value.
    EXPECT_EQ(music::period_frequency(true, 0, 0, 48000), 40u);
    EXPECT_EQ(music::period_frequency(true, -5, 3, 48000), 40u);
}

TEST(Pitch, AmigaPeriods) {
    // Amiga periods halve per octave: note 60 is half of note 48's 1712, and note 0, four octaves
    // below note 48, is 1712 × 16 = 27392.
    EXPECT_EQ(music::amiga_period(48, 0), 1712);
    EXPECT_EQ(music::amiga_period(60, 0), 856);
    EXPECT_EQ(music::amiga_period(0, 0), 27392);
    EXPECT_EQ(music::amiga_period(95, 0), 113);
    // Finetune moves the period in 128ths of the gap to the neighbouring note: +64 takes off 48,
    // and -64 adds 64 × (1814 - 1712) / 128 = 51.
    EXPECT_EQ(music::amiga_period(48, 64), 1664);
    EXPECT_EQ(music::amiga_period(48, -64), 1712 + 64 * (1814 - 1712) / 128);
    // Amiga frequency is 14317456 divided by the period plus the offset, so a positive offset
    // lowers the pitch.
    EXPECT_EQ(music::period_frequency(false, 1712, 0, 48000), 14317456u / 1712);
    EXPECT_EQ(music::period_frequency(false, 1712, 100, 48000), 14317456u / 1812);  // the offset lowers it
}

TEST(Pitch, FrequencyStaysInTheMixersStepRange) {
    // Period 1 would give 14317456 Hz, so the result must be held below 32 times the output rate.
    EXPECT_LT(music::period_frequency(false, 1, 0, 48000), 32u * 48000);
    EXPECT_LT(music::period_frequency(true, -100000, 200000, 48000), 32u * 48000);
    EXPECT_EQ(music::period_frequency(true, 1 << 24, 0, 48000), 0u);  // far below hearing: the mixer's slowest step
}

namespace {

// Loads the fixture song and sets channel 0 to full volume, envelope and fadeout, centred panning
// (128 with the panning envelope at its neutral 32) and period 4608, which is note 48's 8363 Hz.
struct VoiceBench {
    LoadedSong loaded;
    VoiceBench() {
        XmModule module = basic_module();
        EXPECT_TRUE(loaded.load(module));
        Channel& c = channel();
        c.volume = 64;
        c.panning = 128;
        c.volumeEnvelope.value = 64;
        c.panningEnvelope.value = 32;
        c.fadeVolume = 65536;
        c.period = 4608;
    }
    Channel& channel() { return loaded.channel(0); }
    Instrument& instrument() { return loaded.song().instruments[0]; }
    const music::Sample& sample() { return *instrument().samples[0]; }
    // update_voice does only the work named by the flags set here, so each test chooses which
    // parts of the voice are rewritten.
    void update(std::uint8_t flags) {
        channel().updateFlags = flags;
        music::update_voice(channel(), sample(), instrument(), *loaded.player);
    }
};

}  // namespace

TEST(VoiceUpdate, FullVolumeCentredAndStep) {
    VoiceBench bench;
    bench.update(music::UPDATE_VOLUME | music::UPDATE_PANNING | music::UPDATE_FREQUENCY);
    const Voice& voice = *bench.channel().voice;
    // Channel volume 64 at full envelope and fadeout maps to the voice's 127, and centred panning
    // gives 63 on each side.
    EXPECT_EQ(voice.volume, 127u);
    EXPECT_EQ(voice.rightTarget, 63u);
    EXPECT_EQ(voice.leftTarget, 63u);
    // The step is 8363 / 48000 ≈ 0.1742 frames per output frame in 32.32 fixed point: integer 0,
    // fraction 0.1742 × 2^32 = 748308572.
    EXPECT_EQ(voice.stepInteger, 0);
    EXPECT_EQ(voice.stepFraction, 748308572u);
}

TEST(VoiceUpdate, VolumeIsClampedWherePlayed) {
    VoiceBench bench;
    bench.channel().volume = 500;
    bench.update(music::UPDATE_VOLUME);
    EXPECT_EQ(bench.channel().voice->volume, 127u);
    bench.channel().volume = -20;
    bench.update(music::UPDATE_VOLUME);
    EXPECT_EQ(bench.channel().voice->volume, 0u);
}

TEST(VoiceUpdate, PanningEnvelopeHasNoRoomAtTheEdges) {
    VoiceBench bench;
    bench.channel().panning = 0;
    bench.channel().panningEnvelope.value = 64;
    bench.update(music::UPDATE_PANNING);
    // At the left edge there is no room to pan further, so even the envelope's top value leaves
    // panning at 0; at the centre, the envelope's 0 and 64 reach the two ends, 0 and 255.
    EXPECT_EQ(bench.channel().voice->panning, 0u);
    bench.channel().panning = 128;
    bench.channel().panningEnvelope.value = 0;
    bench.update(music::UPDATE_PANNING);
    EXPECT_EQ(bench.channel().voice->panning, 0u);
    bench.channel().panning = 128;
    bench.channel().panningEnvelope.value = 64;
    bench.update(music::UPDATE_PANNING);
    EXPECT_EQ(bench.channel().voice->panning, 255u);
}

TEST(VoiceUpdate, AutoVibrato) {
    VoiceBench bench;
    bench.instrument().vibratoDepth = 8;
    bench.instrument().vibratoRate = 4;
    bench.channel().vibratoPhase = 64;
    bench.update(0);
    // At phase 64, the offset is the full depth of 8; the phase then advances by the rate (64 + 4
    // = 68), and the frequency flag is raised even though update was called with no flags.
    EXPECT_EQ(bench.channel().periodOffset, 8);
    EXPECT_EQ(bench.channel().vibratoPhase, 68u);
    EXPECT_TRUE(bench.channel().updateFlags & music::UPDATE_FREQUENCY);

    bench.instrument().vibratoSweep = 4;  // grows from nothing over the sweep
    bench.channel().vibratoSweep = 0;
    bench.channel().vibratoPhase = 64;
    bench.channel().periodOffset = 0;
    // With a sweep set, the channel's sweep counter starts at 0, so the first tick adds no offset
    // and only counts the sweep up to 1.
    bench.update(0);
    EXPECT_EQ(bench.channel().periodOffset, 0);
    EXPECT_EQ(bench.channel().vibratoSweep, 1);
}

TEST(VoiceUpdate, NewNoteLeavesTheOldOneFadingOnThePartner) {
    VoiceBench bench;
    bench.update(music::UPDATE_TRIGGER | music::UPDATE_VOLUME | music::UPDATE_PANNING | music::UPDATE_FREQUENCY);
    Voice* first = bench.channel().voice;
    ASSERT_NE(first->sample, nullptr);
    first->position = 40;
    first->rightLevel = first->leftLevel = 63 * 128;
    first->startOffset = 7;
    // Triggering again moves the channel to the next voice: the old one keeps its position and
    // level but gets zero targets, so it fades out, while the new one starts at level 0 and rises
    // towards 63.
    bench.update(music::UPDATE_TRIGGER | music::UPDATE_VOLUME);
    Voice* second = bench.channel().voice;
    ASSERT_NE(second, first);
    EXPECT_EQ(second - first, 1);
    EXPECT_EQ(first->position, 40);
    EXPECT_EQ(first->rightTarget, 0u);
    EXPECT_EQ(first->leftTarget, 0u);
    EXPECT_EQ(first->rightLevel, 63 * 128);
    EXPECT_EQ(second->position, 7);  // the start offset came over with the copy
    EXPECT_EQ(second->rightLevel, 0);
    EXPECT_EQ(second->rightTarget, 63u);
    bench.update(music::UPDATE_TRIGGER);
    EXPECT_EQ(bench.channel().voice, first);  // and back again
}

TEST(Envelope, FallsLinearlyThenEnds) {
    VoiceBench bench;
    music::Envelope& envelope = bench.instrument().volumeEnvelope;
    envelope.points[0] = {0, 64};
    envelope.points[1] = {10, 0};
    envelope.count = 2;
    envelope.type = music::ENVELOPE_ON;
    std::vector<int> values;
    for (int t = 0; t <= 11; ++t) {
        music::step_envelope(bench.channel(), bench.instrument(), music::EnvelopeKind::VOLUME);
        values.push_back(bench.channel().volumeEnvelope.value);
    }
    // The first step yields point 0's value; in between, values are interpolated and truncated (64
    // × 9/10 = 57.6 gives 57). After the last point the value holds and ended is set.
    EXPECT_EQ(values, (std::vector<int>{64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0, 0}));
    EXPECT_EQ(bench.channel().volumeEnvelope.ended, 1);
}

TEST(Envelope, SustainHoldsUntilKeyOffAndLoopsRepeat) {
    VoiceBench bench;
    music::Envelope& envelope = bench.instrument().volumeEnvelope;
    envelope.points[0] = {0, 64};
    envelope.points[1] = {2, 32};
    envelope.points[2] = {4, 0};
    envelope.count = 3;
    envelope.sustain = 0;
    envelope.loopStart = 1;
    envelope.loopEnd = 2;
    envelope.type = music::ENVELOPE_ON | music::ENVELOPE_SUSTAIN | music::ENVELOPE_LOOP;
    auto step = [&] {
        music::step_envelope(bench.channel(), bench.instrument(), music::EnvelopeKind::VOLUME);
        return bench.channel().volumeEnvelope.value;
    };
    // Until key-off, the sustain point holds the value at point 0's 64 on every tick.
    for (int t = 0; t < 5; ++t) EXPECT_EQ(step(), 64);
    bench.channel().keyOff = 1;
    std::vector<int> values;
    for (int t = 0; t < 8; ++t) values.push_back(step());
    // After key-off the envelope runs on from tick 0. At point 2, the loop end, it shows the loop
    // start's 32 instead of 0, so the values cycle 32, 16 every two ticks.
    EXPECT_EQ(values, (std::vector<int>{64, 48, 32, 16, 32, 16, 32, 16}));
}
