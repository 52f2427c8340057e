// Videos written by capture, read back with the same libraries: the lossless
// file holds capture's pictures and xmrender's samples exactly; the MP4 file
// is close to them and in step; the WebM file opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/png_image.h"
#include "tests/capture/media_reader.h"
#include "tests/capture/program_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int FPS = 50;  // capture's default
constexpr int DEMO_FPS = 100;
constexpr int RATE = 48000;

class VideoFile : public testing::Test {
  protected:
    fs::path directory = fs::temp_directory_path() / ("whitepine_video_" + std::to_string(getpid()) + "_" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string path(const std::string& name) const { return (directory / name).string(); }

    void capture(const std::string& arguments) const {
        const ProgramRun run = runProgram(std::string(CAPTURE_PROGRAM) + " " + arguments);
        ASSERT_EQ(run.exitCode, 0) << arguments << ": " << run.output;
    }

    // Capture's PNG of demo frame `frame`, as RGBA.
    std::vector<std::uint8_t> demoFrame(int frame) const {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", frame);
        PngImage* image = png_new_from_file(path(name).c_str());
        std::vector<std::uint8_t> rgba;
        if (image != nullptr && png_decode(image) == PngError::None && png_get_format(image) == PngFormat::Rgba8)
            rgba.assign(png_get_buffer(image), png_get_buffer(image) + png_get_size(image));
        png_free(image);
        return rgba;
    }

    // xmrender's samples of the first `seconds` of the demo's song.
    std::vector<std::int16_t> songSamples(int seconds) const {
        const ProgramRun run = runProgram(std::string(XMRENDER_PROGRAM) + " --seconds " + std::to_string(seconds) +
                                          " @100 " + path("song.wav"));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream file(path("song.wav"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        constexpr std::size_t HEADER = 44;
        std::vector<std::int16_t> samples(bytes.size() > HEADER ? (bytes.size() - HEADER) / 2 : 0);
        std::copy_n(bytes.data() + HEADER, samples.size() * 2, reinterpret_cast<char*>(samples.data()));
        return samples;
    }
};

std::string framesList(int first, int step, int count) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (i > 0) list += ',';
        list += std::to_string(first + i * step);
    }
    return list;
}

// Peak signal to noise ratio of the red, green and blue channels, in dB.
double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3) continue;
        const double step = a[i] - b[i];
        squares += step * step;
    }
    const double mean = squares / (static_cast<double>(a.size()) * 3 / 4);
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// The lag, in sound frames, at which `sound` best matches `reference` (both
// interleaved stereo), over the reference's frames [from, to) and lags up to
// `most` either way.
int bestLag(const std::vector<std::int16_t>& sound, const std::vector<std::int16_t>& reference, int from, int to,
            int most) {
    auto mono = [](const std::vector<std::int16_t>& samples, long frame) {
        const auto at = static_cast<std::size_t>(frame) * 2;
        return at + 1 < samples.size() ? static_cast<double>(samples[at]) + samples[at + 1] : 0.0;
    };
    int best = -most - 1;
    double bestSum = -1e300;
    for (int lag = -most; lag <= most; ++lag) {
        double sum = 0;
        for (int frame = from; frame < to; ++frame) sum += mono(reference, frame) * mono(sound, frame + lag);
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

TEST_F(VideoFile, LosslessMkvHoldsCapturesPicturesAndXmrendersSamples) {
    constexpr int SECONDS = 3;
    capture("--video " + path("three.mkv") + " --seconds 3");
    capture("--frames " + framesList(0, DEMO_FPS / FPS, SECONDS * FPS) + " --out " + directory.string());

    int differing = 0;
    const MediaFile media = readMedia(path("three.mkv"), [&](int index, double seconds, const auto& rgba) {
        EXPECT_NEAR(seconds, static_cast<double>(index) / FPS, 1e-3) << index;
        if (rgba != demoFrame(index * DEMO_FPS / FPS)) ++differing;
    });
    ASSERT_EQ(media.error, "");
    EXPECT_EQ(media.videoStreams, 1);
    EXPECT_EQ(media.audioStreams, 1);
    EXPECT_EQ(media.videoCodec, "ffv1");
    EXPECT_EQ(media.audioCodec, "flac");
    EXPECT_EQ(media.pictures, SECONDS * FPS);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(media.sampleRate, RATE);
    EXPECT_EQ(media.channels, 2);
    const std::vector<std::int16_t> song = songSamples(SECONDS);
    ASSERT_EQ(song.size(), std::size_t{SECONDS * RATE * 2});
    EXPECT_TRUE(media.sound == song);
}

TEST_F(VideoFile, Mp4IsCloseToTheDemoAndInStepWithItsSong) {
    constexpr int SECONDS = 5;
    // 2 s in the flash is white; 4.5 s shows the scene through its fading end.
    constexpr double TIMES[] = {2.0, 4.5};
    capture("--video " + path("five.mp4") + " --seconds 5");
    capture("--frames 200,450 --out " + directory.string());

    std::vector<double> quality;
    const MediaFile media = readMedia(path("five.mp4"), [&](int, double seconds, const auto& rgba) {
        for (const double time : TIMES)
            if (std::abs(seconds - time) < 1e-3)
                quality.push_back(psnr(rgba, demoFrame(static_cast<int>(std::lround(time * DEMO_FPS)))));
    });
    ASSERT_EQ(media.error, "");
    EXPECT_EQ(media.videoStreams, 1);
    EXPECT_EQ(media.audioStreams, 1);
    EXPECT_EQ(media.videoCodec, "h264");
    EXPECT_EQ(media.audioCodec, "aac");
    EXPECT_NEAR(media.seconds, SECONDS, 1.0 / FPS);
    EXPECT_EQ(media.pictures, SECONDS * FPS);
    EXPECT_EQ(media.sampleRate, RATE);
    EXPECT_EQ(media.channels, 2);
    ASSERT_EQ(quality.size(), std::size(TIMES));
    for (const double decibels : quality) EXPECT_GE(decibels, 35.0);

    // Over a second of music, against lags of up to 40 ms: the match is within 1 ms.
    const int lag = bestLag(media.sound, songSamples(SECONDS), RATE, 2 * RATE, RATE / 25);
    EXPECT_LE(std::abs(lag), RATE / 1000) << "the sound is " << lag << " frames late";
}

// The first half second is white under the flash: the frame shows as a
// white square of 1080 at the centre of 1920 x 1080, black at both sides
// (420 columns each). Columns near the edges are left out for the encoder's
// blur across them.
TEST_F(VideoFile, FullHdMp4HoldsTheFrameCentredWithBlackAtTheSides) {
    capture("--video " + path("wide.mp4") + " --seconds 0.5 --size 1080 --frame 1920x1080");
    constexpr int WIDTH = 1920, HEIGHT = 1080, LEFT = 420, RIGHT = 1500, MARGIN = 8;
    struct Band {
        int from, to;
        double least, most;  // the band's mean, 0 to 255
    };
    const Band bands[] = {
        {0, LEFT - MARGIN, 0, 4}, {LEFT + MARGIN, RIGHT - MARGIN, 250, 255}, {RIGHT + MARGIN, WIDTH, 0, 4}};
    int checked = 0;
    const MediaFile media = readMedia(path("wide.mp4"), [&](int index, double, const auto& rgba) {
        if (index != 0 || rgba.size() != std::size_t{WIDTH} * HEIGHT * 4) return;
        for (const Band& band : bands) {
            double sum = 0;
            for (int row = 0; row < HEIGHT; ++row)
                for (int column = band.from; column < band.to; ++column)
                    for (int channel = 0; channel < 3; ++channel)
                        sum += rgba[(static_cast<std::size_t>(row) * WIDTH + column) * 4 + channel];
            const double mean = sum / (3.0 * HEIGHT * (band.to - band.from));
            EXPECT_GE(mean, band.least) << "columns " << band.from << " to " << band.to;
            EXPECT_LE(mean, band.most) << "columns " << band.from << " to " << band.to;
        }
        ++checked;
    });
    ASSERT_EQ(media.error, "");
    EXPECT_EQ(media.width, WIDTH);
    EXPECT_EQ(media.height, HEIGHT);
    EXPECT_EQ(checked, 1);
}

TEST_F(VideoFile, WebmHoldsVp9AndOpus) {
    capture("--video " + path("one.webm") + " --seconds 1");
    const MediaFile media = readMedia(path("one.webm"), [](int, double, const auto&) {});
    ASSERT_EQ(media.error, "");
    EXPECT_EQ(media.videoCodec, "vp9");
    EXPECT_EQ(media.audioCodec, "opus");
    EXPECT_EQ(media.pictures, FPS);
    EXPECT_EQ(media.width, 600);
    EXPECT_EQ(media.height, 600);
}

}  // namespace
