/*
 * Writes a video file with one picture stream and one stereo sound stream through libavformat and
 * libavcodec, encoding data as it arrives. video_open builds the container, sets up the video
 * encoder and scaler, then the audio encoder and resampler, and only then creates the partial file
 * and writes the header. video_add_picture converts RGBA and encodes it at once, while
 * video_add_sound buffers interleaved samples and encodes them in blocks of the encoder's frame
 * size. video_finish encodes the leftover sound, drains both encoders, writes the trailer and
 * renames the partial file. The first failure is kept in the VideoFile, after which every call
 * returns false at once.
 */
#include "tools/capture/video/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// One encoded stream of the file.
struct Track {
    // The codec context and frame belong to the track and are freed by freeTrack; the stream
    // belongs to the container and goes with it.
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    std::int64_t nextPts = 0;  // in the codec's time base: frames, or sound frames
};

// Turns a negative library error code into its message; the buffer is zeroed so the result is
// terminated even when av_strerror writes nothing.
std::string libraryText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

using Clock = std::chrono::steady_clock;

// Wall seconds since start, added into the VideoTimes totals.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

struct VideoFile {
    std::string path;
    // Everything is written here; it gets the real path only when video_finish succeeds.
    std::string partialPath;
    AVFormatContext* container = nullptr;
    bool opened = false;  // the partial file exists
    // Set only after the rename succeeds; with opened it tells the closer whether to delete the
    // partial file.
    bool finished = false;
    Track video;
    Track audio;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    // One packet reused for every packet taken from either encoder.
    AVPacket* packet = nullptr;
    int width = 0;
    int height = 0;
    // Sound waiting for a whole frame of the audio encoder, interleaved.
    std::vector<std::int16_t> pendingSound;
    // Sound frames per encoded block; pendingSound holds two samples per sound frame, so a full
    // block is twice this many samples.
    std::size_t soundFrameSize = 0;
    // Only the first failure is kept; see fail.
    VideoError error = VideoError::None;
    std::string detail;
    VideoTimes times;
};

namespace {

// Records the error only if none is held, so the detail always names the first thing that failed;
// returns false so callers can write "return fail(...)" or "ok || fail(...)".
bool fail(VideoFile& file, VideoError error, std::string detail) {
    if (file.error == VideoError::None) {
        file.error = error;
        file.detail = std::move(detail);
    }
    return false;
}

// Sends a frame (null: the end) and writes every packet the encoder has ready.
bool encode(VideoFile& file, Track& track, AVFrame* frame) {
    // Time is counted into encoding on both the failure path and the normal path.
    const auto start = Clock::now();
    // A null frame puts the encoder into draining, after which the loop takes out every remaining
    // packet until AVERROR_EOF.
    int result = avcodec_send_frame(track.codec, frame);
    while (result >= 0) {
        result = avcodec_receive_packet(track.codec, file.packet);
        // EAGAIN means the encoder wants more input and EOF means it is drained; both end the loop
        // as success by resetting result to 0.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            result = 0;
            break;
        }
        if (result < 0) break;
        // Every picture lasts one frame; a container that ends the stream at
        // the last picture's start would otherwise drop it.
        if (file.packet->duration == 0 && &track == &file.video) file.packet->duration = 1;
        // Packets carry times in the codec's base (1/fps or 1/sampleRate); the muxer may have
        // changed the stream's base in avformat_write_header, so they are converted, e.g. pts 3 at
        // 1/50 becomes 60 in a 1/1000 base.
        av_packet_rescale_ts(file.packet, track.codec->time_base, track.stream->time_base);
        file.packet->stream_index = track.stream->index;
        result = av_interleaved_write_frame(file.container, file.packet);
        if (result < 0) {
            file.times.encoding += secondsSince(start);
            return fail(file, VideoError::CannotWrite, libraryText(result));
        }
    }
    file.times.encoding += secondsSince(start);
    // Reached with a negative result only when sending the frame or receiving a packet failed.
    return result >= 0 || fail(file, VideoError::EncodingFailed, libraryText(result));
}

// Opens an encoder with the settings given as "key=value:..." text; what the
// encoder does not know is an error, not silently dropped.
bool openEncoder(VideoFile& file, Track& track, const char* settings, int crf) {
    AVDictionary* options = nullptr;
    // An empty settings text adds nothing; otherwise pairs are split on ':' and keys from values
    // on '='.
    if (settings[0] != '\0') av_dict_parse_string(&options, settings, "=", ":", 0);
    // A negative crf sets no quality option, as for lossless formats and for sound.
    if (crf >= 0) av_dict_set_int(&options, "crf", crf, 0);
    // avcodec_open2 removes from the dictionary each option it used, so anything still in it
    // afterwards was not recognised.
    int result = avcodec_open2(track.codec, track.codec->codec, &options);
    if (result >= 0 && av_dict_count(options) > 0)
        result = AVERROR_OPTION_NOT_FOUND;  // an option the encoder does not have
    av_dict_free(&options);
    if (result < 0)
        return fail(file, VideoError::EncoderRefused,
                    std::string(track.codec->codec->name) + ": " + libraryText(result));
    // The stream is made only after its encoder opens; video is set up first, so it gets the first
    // stream and sound the second.
    track.stream = avformat_new_stream(file.container, nullptr);
    if (track.stream == nullptr) return fail(file, VideoError::EncoderRefused, "no memory for a stream");
    // The stream starts with the codec's base; the muxer may replace it when the header is
    // written.
    track.stream->time_base = track.codec->time_base;
    // Copies the opened encoder's parameters, including any header data it produced, into the
    // stream for the muxer.
    result = avcodec_parameters_from_context(track.stream->codecpar, track.codec);
    return result >= 0 || fail(file, VideoError::EncoderRefused, libraryText(result));
}

// Looks the encoder up by its libavcodec name; needs file.container to exist, which video_open
// checks before calling the set-up functions.
AVCodecContext* newEncoder(VideoFile& file, const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (codec == nullptr) {
        fail(file, VideoError::CodecMissing, std::string("no ") + name + " encoder");
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr) {
        fail(file, VideoError::EncoderRefused, "no memory for an encoder");
        return nullptr;
    }
    // Containers that store codec headers once need the encoder to put them in extradata; the flag
    // must be set before avcodec_open2.
    if (file.container->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return context;
}

bool setUpVideo(VideoFile& file, const VideoSettings& settings) {
    const VideoFormat& format = *settings.format;
    file.video.codec = newEncoder(file, format.videoEncoder);
    if (file.video.codec == nullptr) return false;
    AVCodecContext& codec = *file.video.codec;
    codec.width = settings.width;
    codec.height = settings.height;
    // With a base of 1/fps each picture's pts is simply its index.
    codec.time_base = AVRational{1, settings.fps};
    codec.framerate = AVRational{settings.fps, 1};
    codec.pix_fmt = av_get_pix_fmt(format.pixelFormat);
    codec.thread_count = 0;  // as many as the machine has
    // The YUV formats hold what swscale makes by default: BT.601 in the
    // limited range; saying so spares the player a guess.
    if (codec.pix_fmt == AV_PIX_FMT_YUV420P) {
        codec.colorspace = AVCOL_SPC_SMPTE170M;
        codec.color_range = AVCOL_RANGE_MPEG;
    }
    // A crf given in the settings replaces the format's default; when both are -1 no crf is
    // passed.
    if (!openEncoder(file, file.video, format.videoOptions, settings.crf >= 0 ? settings.crf : format.defaultCrf))
        return false;

    // Source and destination sizes are the same, so the scaler only changes the pixel format from
    // RGBA.
    file.scaler = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width, settings.height,
                                 codec.pix_fmt, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    file.video.frame = av_frame_alloc();
    if (file.scaler == nullptr || file.video.frame == nullptr)
        return fail(file, VideoError::EncoderRefused, "no picture conversion to " + std::string(format.pixelFormat));
    file.video.frame->format = codec.pix_fmt;
    file.video.frame->width = settings.width;
    file.video.frame->height = settings.height;
    // Alignment 0 lets the library choose the planes' alignment and line sizes.
    const int result = av_frame_get_buffer(file.video.frame, 0);
    return result >= 0 || fail(file, VideoError::EncoderRefused, libraryText(result));
}

bool setUpAudio(VideoFile& file, const VideoSettings& settings) {
    const VideoFormat& format = *settings.format;
    file.audio.codec = newEncoder(file, format.audioEncoder);
    if (file.audio.codec == nullptr) return false;
    AVCodecContext& codec = *file.audio.codec;
    // 16-bit samples as they are when the encoder takes them, else its first choice.
    const AVSampleFormat* formats = codec.codec->sample_fmts;
    // Starts from the encoder's first listed sample format, or 16-bit when it lists none, and
    // switches to 16-bit when the list includes it; e.g. an encoder listing only planar float gets
    // planar float and the resampler converts to it.
    codec.sample_fmt = formats != nullptr ? formats[0] : AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = formats; f != nullptr && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_S16) codec.sample_fmt = AV_SAMPLE_FMT_S16;
    codec.sample_rate = settings.sampleRate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&codec.ch_layout, &stereo);
    // A base of 1/sampleRate makes pts count sound frames.
    codec.time_base = AVRational{1, settings.sampleRate};
    codec.bit_rate = format.audioBitRate;
    // No options and no crf for the sound encoder.
    if (!openEncoder(file, file.audio, "", -1)) return false;

    // An encoder that takes any frame size gets a block of about 20 ms.
    file.soundFrameSize = codec.frame_size > 0 ? static_cast<std::size_t>(codec.frame_size) : 1024;
    // Layout and rate are the same on both sides, so the resampler only turns interleaved 16-bit
    // into the encoder's sample format and produces as many frames as it takes.
    const int made = swr_alloc_set_opts2(&file.resampler, &stereo, codec.sample_fmt, settings.sampleRate, &stereo,
                                         AV_SAMPLE_FMT_S16, settings.sampleRate, 0, nullptr);
    if (made < 0 || swr_init(file.resampler) < 0)
        return fail(file, VideoError::EncoderRefused, "no sound conversion for " + std::string(codec.codec->name));
    file.audio.frame = av_frame_alloc();
    if (file.audio.frame == nullptr) return fail(file, VideoError::EncoderRefused, "no memory for sound");
    return true;
}

// Converts and encodes `frames` sound frames from the front of the pending sound.
bool encodeSound(VideoFile& file, std::size_t frames) {
    const auto start = Clock::now();
    AVFrame& frame = *file.audio.frame;
    // Drops the previous block's buffer, which the encoder may still hold, so each block is
    // written into a fresh one; the format fields are cleared too and set again below.
    av_frame_unref(&frame);
    frame.format = file.audio.codec->sample_fmt;
    frame.sample_rate = file.audio.codec->sample_rate;
    av_channel_layout_copy(&frame.ch_layout, &file.audio.codec->ch_layout);
    frame.nb_samples = static_cast<int>(frames);
    int result = av_frame_get_buffer(&frame, 0);
    if (result < 0) return fail(file, VideoError::EncodingFailed, libraryText(result));
    // The pending sound is one interleaved plane, so a single input pointer serves both channels.
    const auto* input = reinterpret_cast<const std::uint8_t*>(file.pendingSound.data());
    result = swr_convert(file.resampler, frame.data, frame.nb_samples, &input, frame.nb_samples);
    // Anything other than exactly the requested count means samples would be lost or delayed, so
    // it is a failure.
    if (result != frame.nb_samples) return fail(file, VideoError::EncodingFailed, "sound conversion fell short");
    // Two samples per stereo frame: a block of 1024 sound frames removes 2048 samples.
    file.pendingSound.erase(file.pendingSound.begin(), file.pendingSound.begin() + static_cast<long>(frames * 2));
    frame.pts = file.audio.nextPts;
    // The next block starts where this one ends, e.g. blocks of 1024 get pts 0, 1024, 2048.
    file.audio.nextPts += frame.nb_samples;
    file.times.conversion += secondsSince(start);
    return encode(file, file.audio, &frame);
}

// Both free functions take null and leave the pointers null, so a track that was never set up or
// is freed twice is harmless.
void freeTrack(Track& track) {
    avcodec_free_context(&track.codec);
    av_frame_free(&track.frame);
}

}  // namespace

// The return after the switch covers values outside the enum.
const char* video_error_text(VideoError error) {
    switch (error) {
        case VideoError::None:
            return "no error";
        case VideoError::CannotWrite:
            return "cannot write the file";
        case VideoError::CodecMissing:
            return "the installed FFmpeg libraries cannot make this file";
        case VideoError::EncoderRefused:
            return "an encoder refused its settings";
        case VideoError::EncodingFailed:
            return "encoding failed";
    }
    return "unknown error";
}

VideoOpened video_open(const std::string& path, const VideoSettings& settings) {
    // The libraries report their settings and statistics on stderr; only
    // their errors belong beside capture's own messages.
    av_log_set_level(AV_LOG_ERROR);
    VideoOpened opened;
    // Held by VideoFilePtr, so resetting it below runs VideoFileCloser and frees whatever was set
    // up.
    opened.file.reset(new VideoFile);
    VideoFile& file = *opened.file;
    file.path = path;
    file.partialPath = path + ".part";
    file.width = settings.width;
    file.height = settings.height;
    file.packet = av_packet_alloc();

    const VideoFormat& format = *settings.format;
    // The packet and the container are both made before either is checked; if both fail, the
    // packet's error is kept because it is recorded first.
    avformat_alloc_output_context2(&file.container, nullptr, format.muxer, file.partialPath.c_str());
    if (file.packet == nullptr) fail(file, VideoError::EncoderRefused, "no memory for packets");
    if (file.container == nullptr) fail(file, VideoError::CodecMissing, std::string("no ") + format.muxer + " muxer");
    // Short-circuit order: sound is set up only if video succeeded, and the file is created only
    // after both encoders accepted their settings, so a refused encoder leaves no partial file.
    if (file.error == VideoError::None && setUpVideo(file, settings) && setUpAudio(file, settings)) {
        const int result = avio_open(&file.container->pb, file.partialPath.c_str(), AVIO_FLAG_WRITE);
        if (result < 0) {
            fail(file, VideoError::CannotWrite, libraryText(result));
        } else {
            // Set before the header is written, so a header failure still has the partial file
            // deleted by the closer.
            file.opened = true;
            AVDictionary* options = nullptr;
            if (format.muxerOptions[0] != '\0') av_dict_parse_string(&options, format.muxerOptions, "=", ":", 0);
            // The muxer options, such as the front index for MP4, take effect when the header is
            // written.
            const int written = avformat_write_header(file.container, &options);
            av_dict_free(&options);
            if (written < 0) fail(file, VideoError::CannotWrite, libraryText(written));
        }
    }
    // The error and detail are copied out before the reset destroys the VideoFile that holds them.
    if (file.error != VideoError::None) {
        opened.error = file.error;
        opened.detail = file.detail;
        opened.file.reset();
    }
    return opened;
}

bool video_add_picture(VideoFile& file, const std::uint8_t* rgba) {
    if (file.error != VideoError::None) return false;
    const auto start = Clock::now();
    AVFrame& frame = *file.video.frame;
    // The encoder may still hold the last picture; it then gets a fresh buffer.
    int result = av_frame_make_writable(&frame);
    if (result < 0) return fail(file, VideoError::EncodingFailed, libraryText(result));
    // The input rows are tightly packed RGBA, four bytes per pixel with no padding.
    const int stride = file.width * 4;
    // One slice covering all rows from 0 to height.
    sws_scale(file.scaler, &rgba, &stride, 0, file.height, frame.data, frame.linesize);
    // Pictures are numbered 0, 1, 2…, which in the 1/fps base is their time.
    frame.pts = file.video.nextPts++;
    file.times.conversion += secondsSince(start);
    return encode(file, file.video, &frame);
}

bool video_add_sound(VideoFile& file, const std::int16_t* samples, std::size_t frames) {
    if (file.error != VideoError::None) return false;
    // Two samples per sound frame.
    file.pendingSound.insert(file.pendingSound.end(), samples, samples + frames * 2);
    // Encodes every full block held; the rest waits, e.g. with blocks of 1024 and 1500 frames
    // given, one block goes out and 476 frames stay pending.
    while (file.pendingSound.size() >= file.soundFrameSize * 2)
        if (!encodeSound(file, file.soundFrameSize)) return false;
    return true;
}

bool video_finish(VideoFile& file) {
    if (file.error != VideoError::None) return false;
    // Every encoder here takes a shorter last frame, so the sound ends where it ends.
    if (!file.pendingSound.empty() && !encodeSound(file, file.pendingSound.size() / 2)) return false;
    // Draining with a null frame flushes any pictures and sound the encoders still hold; video is
    // drained first.
    if (!encode(file, file.video, nullptr) || !encode(file, file.audio, nullptr)) return false;
    const auto start = Clock::now();
    // The file is closed even if the trailer failed; the trailer's error, when there is one, is
    // the one reported.
    int result = av_write_trailer(file.container);
    const int closed = avio_closep(&file.container->pb);
    file.times.encoding += secondsSince(start);
    if (result >= 0) result = closed;
    if (result < 0) return fail(file, VideoError::CannotWrite, libraryText(result));
    if (std::rename(file.partialPath.c_str(), file.path.c_str()) != 0)
        return fail(file, VideoError::CannotWrite, "cannot rename " + file.partialPath);
    // After this the closer leaves the file alone.
    file.finished = true;
    return true;
}

VideoError video_error(const VideoFile& file) { return file.error; }
const std::string& video_error_detail(const VideoFile& file) { return file.detail; }
// Points into the VideoFile, so it stays valid only while the file lives.
const char* video_partial_path(const VideoFile& file) { return file.partialPath.c_str(); }
VideoTimes video_times(const VideoFile& file) { return file.times; }

void VideoFileCloser::operator()(VideoFile* file) const {
    if (file->container != nullptr) {
        // pb is null when avio_open was never reached or video_finish already closed it; closing
        // sets it to null.
        if (file->container->pb != nullptr) avio_closep(&file->container->pb);
        avformat_free_context(file->container);
    }
    // Only a partial file that was actually created is deleted, and only after its handle is
    // closed.
    if (file->opened && !file->finished) std::remove(file->partialPath.c_str());
    freeTrack(file->video);
    freeTrack(file->audio);
    sws_freeContext(file->scaler);
    swr_free(&file->resampler);
    av_packet_free(&file->packet);
    delete file;
}
