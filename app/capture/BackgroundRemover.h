#pragma once
#include <QImage>
#include <functional>
#include <optional>

namespace morvel {

// A picture's subject on a transparent background, for the popup's card menu and the browser
// bridge. The subject lift comes first; when it finds nothing, a picture on light paper has its
// dark marks keyed out in black, cropped to them with a small margin.
class BackgroundRemover {
public:
    // Call on the main thread; returns at once. The completion runs exactly once, later and on the
    // main thread, with the cut-out or nothing.
    static void removeBackground(const QImage& picture, std::function<void(std::optional<QImage>)> completion);
    // The light-background key-out alone, on any thread: black marks with their alpha, one
    // picture pixel to one pixel; nothing when the picture is empty, dark or has no mark.
    static std::optional<QImage> keyOutLightBackground(const QImage& picture);
};

}
