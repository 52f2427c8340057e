/*
 * Reads a media file with FFmpeg's libraries and reports what streams it holds, every picture and
 * all its sound. The container is opened first, and one decoder is opened for the first video
 * stream and one for the first audio stream. Each packet then goes to the decoder of its stream.
 * Decoded pictures are converted to tightly packed RGBA and passed to the caller's visitor.
 * Decoded sound is converted to 16-bit stereo and written into one buffer at the place its time
 * stamp gives. When the packets run out, both decoders are flushed. Reading owns every FFmpeg
 * object, so each return path releases them.
 */
#include "tests/capture/media_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace {

// A stream index of -1 means no decoder is open yet; readMedia relies on this to open only one
// stream of each kind and to route packets.
struct Decoder {
    AVCodecContext* codec = nullptr;
    int stream = -1;
    ~Decoder() { avcodec_free_context(&codec); }
};

// A single packet and a single frame are reused for every read, and `rgba` is reused for every
// picture, so each must be emptied before its next use.
struct Reading {
    AVFormatContext* container = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    Decoder video, audio;
    std::vector<std::uint8_t> rgba;
    ~Reading() {
        avformat_close_input(&container);
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        swr_free(&resampler);
    }
};

// The stream index is set before the open is tried, so a failed open still marks this slot as
// taken.
bool openDecoder(Reading& reading, Decoder& decoder, int index) {
    const AVCodecParameters* parameters = reading.container->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) return false;
    decoder.codec = avcodec_alloc_context3(codec);
    decoder.stream = index;
    return avcodec_parameters_to_context(decoder.codec, parameters) >= 0 &&
           avcodec_open2(decoder.codec, codec, nullptr) >= 0;
}

double frameSeconds(const Reading& reading, const Decoder& decoder, const AVFrame& frame) {
    return static_cast<double>(frame.best_effort_timestamp) *
           av_q2d(reading.container->streams[decoder.stream]->time_base);
}

// The scaler is kept between calls and rebuilt only when the frame's size or format changes. The
// picture index is the count before the increment, so the first picture is 0.
void takePicture(Reading& reading, MediaFile& media, const PictureVisitor& onPicture) {
    const AVFrame& frame = *reading.frame;
    reading.scaler = sws_getCachedContext(reading.scaler, frame.width, frame.height,
                                          static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                          AV_PIX_FMT_RGBA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    reading.rgba.assign(static_cast<std::size_t>(frame.width) * frame.height * 4, 0);
    std::uint8_t* target = reading.rgba.data();
    // Rows are packed with no padding; for example, a width of 600 gives 2400 bytes per row.
    const int stride = frame.width * 4;
    sws_scale(reading.scaler, frame.data, frame.linesize, 0, frame.height, &target, &stride);
    onPicture(media.pictures++, frameSeconds(reading, reading.video, frame), reading.rgba);
}

// The resampler is built once, from the first audio frame, with the same rate in and out, so each
// frame yields as many stereo samples as it had input samples.
void takeSound(Reading& reading, MediaFile& media) {
    AVFrame& frame = *reading.frame;
    if (reading.resampler == nullptr) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        swr_alloc_set_opts2(&reading.resampler, &stereo, AV_SAMPLE_FMT_S16, frame.sample_rate, &frame.ch_layout,
                            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
        swr_init(reading.resampler);
    }
    // The sample position comes from the time stamp; for example, 0.5 s at 48000 Hz gives 24000.
    const auto start = static_cast<long>(std::lround(frameSeconds(reading, reading.audio, frame) * frame.sample_rate));
    if (start < 0) return;  // before the start: the codec's priming, not cut off by the container
    // End is counted in int16 values; for example, start 24000 plus 1024 samples gives (24000 +
    // 1024) * 2 = 50048. Gaps stay zero and overlapping frames overwrite.
    const std::size_t end = (static_cast<std::size_t>(start) + static_cast<std::size_t>(frame.nb_samples)) * 2;
    if (media.sound.size() < end) media.sound.resize(end);
    std::uint8_t* target = reinterpret_cast<std::uint8_t*>(media.sound.data() + start * 2);
    swr_convert(reading.resampler, &target, frame.nb_samples, const_cast<const std::uint8_t**>(frame.extended_data),
                frame.nb_samples);
}

// Sends a packet (null: the end) and takes every frame the decoder has ready.
bool decode(Reading& reading, Decoder& decoder, MediaFile& media, const PictureVisitor& onPicture,
            const AVPacket* packet) {
    // A null packet puts the decoder into draining, after which it hands back its remaining frames
    // and then EOF.
    if (avcodec_send_packet(decoder.codec, packet) < 0) return false;
    for (;;) {
        const int result = avcodec_receive_frame(decoder.codec, reading.frame);
        // EAGAIN means the decoder needs more input; EOF means a drained decoder is empty. Neither
        // is a failure.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return false;
        if (&decoder == &reading.video)
            takePicture(reading, media, onPicture);
        else
            takeSound(reading, media);
        // The frame is released so that the next receive can fill it.
        av_frame_unref(reading.frame);
    }
}

}  // namespace

// On failure `error` is set and the fields read so far are kept. Stream counts include every
// stream, but codec, size, rate and channels come from the last stream of each kind.
MediaFile readMedia(const std::string& path, const PictureVisitor& onPicture) {
    MediaFile media;
    Reading reading;
    if (avformat_open_input(&reading.container, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(reading.container, nullptr) < 0) {
        media.error = "cannot open " + path;
        return media;
    }
    // The duration is in AV_TIME_BASE units; for example, 5000000 gives 5.0 seconds.
    media.seconds = static_cast<double>(reading.container->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < reading.container->nb_streams; ++i) {
        const AVCodecParameters& parameters = *reading.container->streams[i]->codecpar;
        const int index = static_cast<int>(i);
        if (parameters.codec_type == AVMEDIA_TYPE_VIDEO) {
            ++media.videoStreams;
            media.videoCodec = avcodec_get_name(parameters.codec_id);
            media.width = parameters.width;
            media.height = parameters.height;
            if (reading.video.stream < 0 && !openDecoder(reading, reading.video, index)) media.error = "no decoder";
        } else if (parameters.codec_type == AVMEDIA_TYPE_AUDIO) {
            ++media.audioStreams;
            media.audioCodec = avcodec_get_name(parameters.codec_id);
            media.sampleRate = parameters.sample_rate;
            media.channels = parameters.ch_layout.nb_channels;
            if (reading.audio.stream < 0 && !openDecoder(reading, reading.audio, index)) media.error = "no decoder";
        }
    }
    // Without this, a stream whose decoder failed would be read with no codec.
    if (!media.error.empty()) return media;
    while (av_read_frame(reading.container, reading.packet) >= 0) {
        // Packets from other streams are skipped and still count as decoded.
        Decoder* decoder = reading.packet->stream_index == reading.video.stream   ? &reading.video
                           : reading.packet->stream_index == reading.audio.stream ? &reading.audio
                                                                                  : nullptr;
        const bool decoded = decoder == nullptr || decode(reading, *decoder, media, onPicture, reading.packet);
        // The packet is released before the check so that every path leaves it empty for reuse.
        av_packet_unref(reading.packet);
        if (!decoded) {
            media.error = "a packet does not decode";
            return media;
        }
    }
    // Both opened decoders are drained even when the first one fails.
    for (Decoder* decoder : {&reading.video, &reading.audio})
        if (decoder->codec != nullptr && !decode(reading, *decoder, media, onPicture, nullptr))
            media.error = "the end does not decode";
    return media;
}
