// The video library on its own: formats by extension, errors, and a file that
// appears only once it is finished.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/capture/video/video_file.h"
#include "tools/capture/video/video_format.h"

namespace {

namespace fs = std::filesystem;

// Only the last path component's extension counts, matched without regard to case. No extension, a
// trailing dot or a bare name gives null.
TEST(VideoFormat, ChosenByTheFilesExtension) {
    struct Case {
        const char* path;
        const char* muxer;  // null: no format
    };
    for (const Case c : {Case{"demo.mp4", "mp4"},
                         {"DEMO.MP4", "mp4"},
                         {"a/b.c/demo.mkv", "matroska"},
                         {"demo.webm", "webm"},
                         {"demo.avi", nullptr},
                         {"demo", nullptr},
                         {"mp4", nullptr},
                         {"demo.mp4/clip", nullptr},
                         {"demo.mp4.", nullptr},
                         {"", nullptr}}) {
        const VideoFormat* format = video_format_for(c.path);
        EXPECT_STREQ(format != nullptr ? format->muxer : nullptr, c.muxer) << c.path;
    }
}

// Each test gets a fresh folder named by process and test. `format` is a copy of the mkv entry, so
// tests change their own copy rather than the one video_format_for returns.
class VideoWriter : public testing::Test {
  protected:
    fs::path directory = fs::temp_directory_path() / ("whitepine_writer_" + std::to_string(getpid()) + "_" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
    VideoSettings settings;
    VideoFormat format = *video_format_for("x.mkv");

    void SetUp() override {
        fs::remove_all(directory);
        fs::create_directories(directory);
        // The settings point at the fixture's copy, so a test's edits to `format` reach
        // video_open.
        settings.format = &format;
        settings.width = 16;
        settings.height = 16;
        settings.fps = 50;
        settings.sampleRate = 48000;
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string path(const char* name) const { return (directory / name).string(); }
    bool folderIsEmpty() const { return fs::is_empty(directory); }
};

TEST_F(VideoWriter, RefusesWhatItCannotMake) {
    struct Case {
        const char* what;
        const char* videoEncoder;
        const char* audioEncoder;
        const char* muxer;
        const char* options;
        VideoError error;
    };
    // Each case breaks one part. A missing encoder or muxer gives CodecMissing and an unknown
    // option gives EncoderRefused. Every case also expects a detail and no file left behind.
    for (const Case c : {Case{"video encoder", "no-such-encoder", "flac", "matroska", "", VideoError::CodecMissing},
                         {"audio encoder", "ffv1", "no-such-encoder", "matroska", "", VideoError::CodecMissing},
                         {"container", "ffv1", "flac", "no-such-muxer", "", VideoError::CodecMissing},
                         {"option", "ffv1", "flac", "matroska", "no-such-option=1", VideoError::EncoderRefused}}) {
        // All four fields are set in every case, so one case's broken part does not carry into the
        // next.
        format.videoEncoder = c.videoEncoder;
        format.audioEncoder = c.audioEncoder;
        format.muxer = c.muxer;
        format.videoOptions = c.options;
        const VideoOpened opened = video_open(path("clip.mkv"), settings);
        EXPECT_EQ(opened.file, nullptr) << c.what;
        EXPECT_EQ(opened.error, c.error) << c.what;
        EXPECT_NE(opened.detail, "") << c.what;
        EXPECT_TRUE(folderIsEmpty()) << c.what;
    }
}

TEST_F(VideoWriter, CannotWriteIntoAMissingFolder) {
    // The subfolder does not exist, so the file cannot be created, and the error's text must
    // differ from the codec error's.
    const VideoOpened opened = video_open(path("missing/clip.mkv"), settings);
    EXPECT_EQ(opened.file, nullptr);
    EXPECT_EQ(opened.error, VideoError::CannotWrite);
    EXPECT_STRNE(video_error_text(opened.error), video_error_text(VideoError::CodecMissing));
}

TEST_F(VideoWriter, TheFileAppearsWhenFinishedAndNotBefore) {
    const std::vector<std::uint8_t> picture(16 * 16 * 4, 200);
    // 960 stereo frames are one picture's worth at 48000 Hz and 50 fps (48000 / 50).
    const std::vector<std::int16_t> sound(960 * 2, 1000);
    // The first pass drops the file unfinished and the second finishes it. Only the finished pass
    // may leave the final name.
    for (const bool finish : {false, true}) {
        VideoOpened opened = video_open(path("clip.mkv"), settings);
        ASSERT_NE(opened.file, nullptr) << opened.detail;
        const std::string partial = video_partial_path(*opened.file);
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_TRUE(video_add_picture(*opened.file, picture.data()));
            EXPECT_TRUE(video_add_sound(*opened.file, sound.data(), 960));
        }
        // While writing, only the partial path exists.
        EXPECT_TRUE(fs::exists(partial));
        EXPECT_FALSE(fs::exists(path("clip.mkv")));
        if (finish) {
            EXPECT_TRUE(video_finish(*opened.file)) << video_error_detail(*opened.file);
        }
        // Destroying the file object removes the partial file whether or not it was finished.
        opened.file.reset();
        EXPECT_FALSE(fs::exists(partial)) << finish;
        EXPECT_EQ(fs::exists(path("clip.mkv")), finish);
    }
}

}  // namespace
