#pragma once
#include <QImage>
#include <functional>
#include <optional>

namespace morvel {

// The picture's foreground subjects cut out of it. No subject model ships on Linux, so a lift
// always finds nothing; it still answers as a lift does, later and on the main thread.
class SubjectLifter {
public:
    static void liftSubject(const QImage& picture, std::function<void(std::optional<QImage>)> completion);
};

}
