#pragma once
#include <QImage>
#include <functional>
#include <string>
#include <vector>

namespace morvel {

// Labels that describe a picture. No image classifier ships on Linux, so the tagger reports
// itself unavailable and gives every picture no labels, at once.
struct ImageTagger {
    static constexpr bool isAvailable() { return false; }
    static void classify(const QImage& image, const std::function<void(std::vector<std::string>)>& completion);
};

}
