/*
 * Renders the demo frame by frame and encodes each frame, together with the song's sound up to
 * that frame's end, into one video file. captureVideo first works out the video and sound frame
 * counts, then opens the song, the renderer and the pictures before the file, so that those
 * failures touch nothing on disk. Each video frame steps the demo to the matching demo frame,
 * draws it, reads the pixels back and feeds picture and sound. A stop request ends the loop; the
 * file is finished with what it holds and a line of timings is printed.
 */
#include "tools/capture/video_capture.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/frame.h"
#include "platform/stop_request.h"
#include "tools/capture/frame_pixels.h"
#include "tools/capture/renderer.h"
#include "tools/capture/soundtrack.h"
#include "tools/capture/video/video_file.h"
#include "tools/capture/video_timing.h"
#include "tools/cli/cli.h"
#include "tools/cli/progress.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Messages go out as "capture: …" and the exit code for a failure is returned.
int failure(const std::string& message) { return cli::failure("capture", message); }

// Feeds the song's samples into the file up to `until` sound frames in all.
class SoundFeed {
  public:
    SoundFeed(Soundtrack& song, VideoFile& file) : song_(song), file_(file) {}

    // Takes blocks from the song as needed; a block can be split across calls, with block_ and
    // left_ keeping its unused rest.
    bool feedUntil(std::uint64_t until) {
        while (written_ < until) {
            if (left_ == 0) {
                block_ = song_.next(left_);
                // A song that ends early leaves the file's sound shorter than asked, without an
                // error.
                if (block_ == nullptr) return true;  // the song stopped itself
            }
            // Takes the smaller of what the block has and what is still wanted, e.g. 2048 left and
            // 882 wanted gives 882.
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left_, until - written_));
            if (!video_add_sound(file_, block_, take)) return false;
            // Two samples per stereo sound frame.
            block_ += take * 2;
            left_ -= take;
            written_ += take;
        }
        return true;
    }

  private:
    Soundtrack& song_;
    VideoFile& file_;
    const std::int16_t* block_ = nullptr;
    std::size_t left_ = 0;
    // Total sound frames given to the file so far.
    std::uint64_t written_ = 0;
};

std::string megabytes(const std::string& path) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    char text[32];
    // Decimal megabytes; an unreadable size shows as 0.0 MB.
    std::snprintf(text, sizeof text, "%.1f MB", error ? 0.0 : static_cast<double>(bytes) / 1e6);
    return text;
}

std::string percent(double part, double whole) {
    // Rounded to the nearest whole percent; 0 when nothing was timed.
    return std::to_string(whole > 0 ? static_cast<int>(100 * part / whole + 0.5) : 0) + " %";
}

}  // namespace

int captureVideo(const VideoRequest& request) {
    const unsigned rate = platform::PCM_RATE;
    double seconds = request.seconds;
    if (seconds < 0) {
        std::string error;
        // A pass length of 0 means the song could not be measured, and error says why.
        const std::uint64_t pass = songPassFrames(error);
        if (pass == 0) return failure("cannot play the song: " + error);
        seconds = static_cast<double>(pass) / rate;
    }
    const std::uint64_t frames = videoFrameCount(seconds, request.fps);
    const std::uint64_t soundFrames = soundFrameCount(seconds, rate);

    Soundtrack song;
    if (std::string error; !song.open(error)) return failure("cannot play the song: " + error);
    VideoSettings settings;
    settings.format = request.format;
    settings.width = request.layout.width;
    settings.height = request.layout.height;
    settings.fps = static_cast<int>(request.fps);
    settings.crf = request.crf;
    settings.sampleRate = static_cast<int>(rate);
    // Everything that can fail is tried before the file is made, so that a failed run leaves an
    // existing file of that name as it was.
    Renderer renderer;
    if (std::string error; !renderer.open(request.layout, error)) return failure(error);
    if (!renderer.loadPictures()) return failure("no video made: the pictures could not all be read");
    VideoOpened opened = video_open(request.path, settings);
    if (!opened.file)
        return failure("cannot make " + request.path + ": " + video_error_text(opened.error) + " (" + opened.detail +
                       ")");
    VideoFile& file = *opened.file;
    // Ctrl-C ends the capture after the frame in hand, and the file is finished with what it
    // has; a second one gives up at once, and the unfinished file goes.
    platform::removeOnAbort(video_partial_path(file));
    platform::catchStopRequests();

    SoundFeed sound(song, file);
    cli::ProgressLine progress("capture");
    double drawing = 0, readBack = 0;
    std::uint64_t drawn = 0;  // demo frames drawn and stepped so far
    std::uint64_t done = 0;   // video frames in the file
    bool written = true;
    for (; done < frames && !platform::stopRequested() && written; ++done) {
        // The inner loop draws the demo frames this picture skips; at 50 fps, video frame 3 wants
        // demo frame 6, so after frame 2 left drawn at 5, frame 5 is drawn unseen and frame 6 is
        // shown.
        const std::uint64_t wanted = demoFrameFor(done, request.fps);
        auto start = Clock::now();
        for (; drawn < wanted; ++drawn) {
            renderer.drawUnseen();
            renderer.present();
        }
        renderer.draw();
        // Without this the timing would stop before the GPU has finished drawing.
        glFinish();  // the drawing is done before the read-back is timed
        drawing += secondsSince(start);
        start = Clock::now();
        const std::vector<std::uint8_t> pixels = readFramePixels(request.layout.width, request.layout.height);
        readBack += secondsSince(start);
        // Presented after the read-back so the pixels read are the frame just drawn.
        renderer.present();
        // Counts the shown frame, so the next picture starts stepping after it.
        ++drawn;
        // Sound goes up to the end of this frame but never past the total, e.g. at 50 fps and
        // 44100 Hz the first frame brings 882 sound frames.
        written = video_add_picture(file, pixels.data()) &&
                  sound.feedUntil(std::min(soundFrames, soundFramesDuring(done + 1, request.fps, rate)));
        progress.update(static_cast<double>(done + 1) / static_cast<double>(frames), [&] {
            char words[96];
            std::snprintf(words, sizeof words, "frame %llu of %llu, %.1f fps",
                          static_cast<unsigned long long>(done + 1), static_cast<unsigned long long>(frames),
                          static_cast<double>(done + 1) / progress.elapsed());
            return std::string(words);
        });
    }
    // An interrupted run gets sound up to its last picture and a complete one gets the whole
    // length; with no frames it is not finished, so the closer deletes the partial file.
    if (written && done > 0)
        written = sound.feedUntil(done < frames ? soundFramesDuring(done, request.fps, rate) : soundFrames) &&
                  video_finish(file);
    progress.clear();
    if (!written)
        return failure("cannot write " + request.path + ": " + video_error_text(video_error(file)) + " (" +
                       video_error_detail(file) + ")");
    if (done == 0) return failure("interrupted before the first frame; nothing written");

    const double wall = progress.elapsed();
    const double length = static_cast<double>(done) / request.fps;
    const VideoTimes times = video_times(file);
    std::printf(
        "%s: %llu frames at %u fps, %.2f s with sound, %s, %.2fx realtime (drawing %s, read-back %s, "
        "conversion %s, encoding %s)\n",
        request.path.c_str(), static_cast<unsigned long long>(done), request.fps, length,
        megabytes(request.path).c_str(), wall > 0 ? length / wall : 0.0, percent(drawing, wall).c_str(),
        percent(readBack, wall).c_str(), percent(times.conversion, wall).c_str(),
        percent(times.encoding, wall).c_str());
    // The shortened file is kept and named, but the run still ends as a failure.
    if (done < frames) {
        char held[32];
        std::snprintf(held, sizeof held, "%.2f s", length);
        return failure("interrupted; " + request.path + " holds the first " + held);
    }
    // A complete capture returns the renderer's exit status.
    return renderer.exitCode();
}
