// The video module: FFmpeg behind two C entry points, loaded by VideoThumbnailer on first use.
#include "app/store/thumbnails/VideoModule.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// The FFmpeg free functions used by these deleters take the address of a pointer and null it; here
// that is the deleter's own parameter.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;

Format openInput(const char* path)
{
    AVFormatContext* context = nullptr;
    // On failure avformat_open_input frees the context itself, so nothing is owned yet. Once it
    // succeeds, Format closes the input on every way out.
    if (avformat_open_input(&context, path, nullptr, nullptr) < 0)
        return nullptr;
    Format format(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return nullptr;
    return format;
}

// Rotation in degrees from the stream's display matrix (0, 90, 180, 270).
int rotation(const AVStream* stream)
{
    size_t size = 0;
    const auto* matrix =
        reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    // The matrix is nine 32-bit values; a missing or shorter one counts as unturned.
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    // FFmpeg gives the angle counterclockwise while QTransform turns an image clockwise, hence the
    // minus. An angle of 90 becomes -90, quarter -1, then (-1 + 4) % 4 = 3 and 270. Adding 4 is
    // needed because % keeps the sign.
    const double degrees = -av_display_rotation_get(matrix);
    const int quarter = static_cast<int>(std::lround(degrees / 90.0)) % 4;
    return (quarter + 4) % 4 * 90;
}

}

// The length is in AV_TIME_BASE units, so 2500000 becomes 2.5 seconds. `seconds` is left untouched
// when the answer is false.
extern "C" Q_DECL_EXPORT bool morvel_video_duration(const char* path, double* seconds)
{
    const Format format = openInput(path);
    if (!format || format->duration == AV_NOPTS_VALUE)
        return false;
    *seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    return true;
}

// Decodes up to the wanted frame, scales it, then turns it. `poster` is written only on success.
extern "C" Q_DECL_EXPORT bool morvel_video_poster(const char* path, int maxSide, QImage* poster)
{
    const Format format = openInput(path);
    if (!format || maxSide < 1)
        return false;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return false;
    AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return false;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return false;

    // The target is put in the stream's own units to compare with frame timestamps: with a time
    // base of 1/90000, 0.1 s is 9000.
    const int64_t target = av_rescale_q(static_cast<int64_t>(0.1 * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
    // Seeking backward aims at a keyframe at or before the target, since decoding can't start from
    // a frame that depends on earlier ones. The loop then decodes forward to the target.
    av_seek_frame(format.get(), index, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(decoder.get());

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    // The first frame at or after 0.1 s; the last frame when the video is shorter.
    std::unique_ptr<AVFrame, FrameFreer> chosen;
    bool found = false, draining = false;
    while (!found) {
        if (!draining) {
            if (av_read_frame(format.get(), packet.get()) < 0) {
                draining = true;
                // A null packet starts draining, which makes the decoder hand out the frames it
                // still holds back.
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                if (packet->stream_index == index)
                    avcodec_send_packet(decoder.get(), packet.get());
                // Packets of other streams are released as well, before the next read fills the
                // packet again.
                av_packet_unref(packet.get());
            }
        }
        int received;
        // One packet may give no frame or several, so frames are taken until the decoder returns
        // non-zero.
        while (!found && (received = avcodec_receive_frame(decoder.get(), frame.get())) == 0) {
            // The clone holds its own reference to the picture, because the next receive call
            // clears `frame`. Each frame replaces the one before, which leaves the last one when
            // the video ends early.
            chosen.reset(av_frame_clone(frame.get()));
            const int64_t pts = frame->best_effort_timestamp;
            // A frame without a timestamp can't be compared with the target, so it is taken at
            // once.
            found = pts == AV_NOPTS_VALUE || pts >= target;
        }
        // Before draining, a non-zero result leads to the next packet; while draining, it ends the
        // loop.
        if (draining && !found && received != 0)
            break;
    }
    if (!chosen || chosen->width < 1 || chosen->height < 1)
        return false;

    // The cap of 1.0 keeps small videos from being enlarged. With maxSide 320, 1920x1080 becomes
    // 320x180; with maxSide 100, 4000x2 would round to a height of 0 and is held at 1.
    const double scale = std::min(1.0, static_cast<double>(maxSide) / std::max(chosen->width, chosen->height));
    const int width = std::max(1, static_cast<int>(std::lround(chosen->width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(chosen->height * scale)));
    SwsContext* sws = sws_getContext(chosen->width, chosen->height, static_cast<AVPixelFormat>(chosen->format), width,
                                     height, AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws)
        return false;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        sws_freeContext(sws);
        return false;
    }
    // RGB32 is one packed plane, so only the first entry is used. The stride comes from the image,
    // which decides its own line length.
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, chosen->data, chosen->linesize, 0, chosen->height, planes, strides);
    sws_freeContext(sws);
    // A quarter turn only swaps width and height, so turning after scaling keeps the longest side
    // within maxSide.
    if (const int degrees = rotation(stream))
        image = image.transformed(QTransform().rotate(degrees));
    *poster = std::move(image);
    return true;
}
