#pragma once
#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace morvel {

class ClipboardStore;
class Scheduler;

// What the bridge server uses from the rest of the application. Everything here is called on
// the main thread; a missing function does nothing, and a missing picture service answers as one
// that found nothing.
struct BridgeServices {
    Scheduler& scheduler;
    ClipboardStore& store;
    // The socket's path (bytes as the file system takes them); nothing when the data folder is
    // unknown or the path too long, and the server then stays off.
    std::optional<std::string> socketPath;
    // Announced in the hello reply.
    QString version;

    // A browser request was served (the bridge switch's last browser and time).
    std::function<void(const std::optional<std::string>& browser)> noteSeen;
    // The text in a picture; the completion runs once, later, on the main thread, with nothing
    // when no text was found.
    std::function<void(const QImage& picture, std::function<void(std::optional<std::string>)> completion)>
        recognizeText;
    // The picture's subject on a transparent background; the completion runs once, later, on the
    // main thread, with nothing when none could be cut out.
    std::function<void(const QImage& picture, std::function<void(std::optional<QImage>)> completion)> removeBackground;
    // The message is built only when the diagnostics log is on.
    std::function<void(const std::function<QString()>& message)> captureLog;
};

}
