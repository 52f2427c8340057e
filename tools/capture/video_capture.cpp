#include "tools/capture/video_capture.h"

#include <unistd.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/frame.h"
#include "tools/capture/frame_pixels.h"
#include "tools/capture/renderer.h"
#include "tools/capture/soundtrack.h"
#include "tools/capture/video/video_file.h"
#include "tools/capture/video_timing.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int failure(const std::string& message) {
    std::fprintf(stderr, "capture: %s\n", message.c_str());
    return 1;
}

// Ctrl-C (or a polite kill) ends the capture after the frame in hand, and the
// file is finished with what it has. A second one gives up at once and
// removes the unfinished file.
volatile std::sig_atomic_t stopRequests = 0;
char partialPath[4096];

extern "C" void onStopSignal(int) {
    stopRequests = stopRequests + 1;
    if (stopRequests > 1) {
        unlink(partialPath);
        _exit(1);
    }
}

void catchStopSignals(const char* path) {
    std::snprintf(partialPath, sizeof partialPath, "%s", path);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

// Feeds the song's samples into the file up to `until` sound frames in all.
class SoundFeed {
  public:
    SoundFeed(Soundtrack& song, VideoFile& file) : song_(song), file_(file) {}

    bool feedUntil(std::uint64_t until) {
        while (written_ < until) {
            if (left_ == 0) {
                block_ = song_.next(left_);
                if (block_ == nullptr) return true;  // the song stopped itself
            }
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left_, until - written_));
            if (!video_add_sound(file_, block_, take)) return false;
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
    std::uint64_t written_ = 0;
};

// Minutes and seconds, "2:05".
std::string clockText(double seconds) {
    const long whole = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

class Progress {
  public:
    explicit Progress(std::uint64_t total) : total_(total), shown_(isatty(2) != 0) {}

    void update(std::uint64_t done) {
        if (!shown_) return;
        const double elapsed = secondsSince(start_);
        if (done < total_ && elapsed - lastShown_ < 0.25) return;
        lastShown_ = elapsed;
        const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
        const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
        std::fprintf(stderr, "\rcapture: frame %llu of %llu, %.1f fps, %s left \033[K",
                     static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_), rate,
                     clockText(left).c_str());
    }
    void clear() {
        if (shown_) std::fputs("\r\033[K", stderr);
    }
    double elapsed() const { return secondsSince(start_); }

  private:
    std::uint64_t total_;
    bool shown_;
    Clock::time_point start_ = Clock::now();
    double lastShown_ = -1;
};

std::string megabytes(const std::string& path) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", error ? 0.0 : static_cast<double>(bytes) / 1e6);
    return text;
}

std::string percent(double part, double whole) {
    return std::to_string(whole > 0 ? static_cast<int>(100 * part / whole + 0.5) : 0) + " %";
}

}  // namespace

int captureVideo(const VideoRequest& request) {
    const unsigned rate = platform::PCM_RATE;
    double seconds = request.seconds;
    if (seconds < 0) {
        std::string error;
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
    VideoOpened opened = video_open(request.path, settings);
    if (!opened.file)
        return failure("cannot make " + request.path + ": " + video_error_text(opened.error) + " (" + opened.detail +
                       ")");
    VideoFile& file = *opened.file;
    Renderer renderer;
    if (std::string error; !renderer.open(request.layout, error)) return failure(error);
    catchStopSignals(video_partial_path(file));

    SoundFeed sound(song, file);
    Progress progress(frames);
    double drawing = 0, readBack = 0;
    std::uint64_t drawn = 0;  // demo frames drawn and stepped so far
    std::uint64_t done = 0;   // video frames in the file
    bool written = true;
    for (; done < frames && stopRequests == 0 && written; ++done) {
        const std::uint64_t wanted = demoFrameFor(done, request.fps);
        auto start = Clock::now();
        for (; drawn < wanted; ++drawn) {
            renderer.drawUnseen();
            renderer.present();
        }
        renderer.draw();
        glFinish();  // the drawing is done before the read-back is timed
        drawing += secondsSince(start);
        start = Clock::now();
        const std::vector<std::uint8_t> pixels = readFramePixels(request.layout.width, request.layout.height);
        readBack += secondsSince(start);
        renderer.present();
        ++drawn;
        written = video_add_picture(file, pixels.data()) &&
                  sound.feedUntil(std::min(soundFrames, soundFramesDuring(done + 1, request.fps, rate)));
        progress.update(done + 1);
    }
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
    if (done < frames) {
        char held[32];
        std::snprintf(held, sizeof held, "%.2f s", length);
        return failure("interrupted; " + request.path + " holds the first " + held);
    }
    return renderer.exitCode();
}
