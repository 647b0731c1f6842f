#pragma once
#include <QImage>

// The entry points of the video module (FFmpeg), which is loaded the first time a video is read so
// that the program starts without FFmpeg and the codec libraries it brings.
extern "C" {
// The container's length in seconds; false when it has none.
using MorvelVideoDuration = bool (*)(const char* path, double* seconds);
// The frame at 0.1 s, turned as the stream says, longest side at most maxSide; false when none.
using MorvelVideoPoster = bool (*)(const char* path, int maxSide, QImage* poster);
}

namespace morvel {
inline constexpr const char* videoDurationSymbol = "morvel_video_duration";
inline constexpr const char* videoPosterSymbol = "morvel_video_poster";
}
