#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvel {

// Desktop notifications, each under a key of the caller's: posting under a key replaces what was
// shown under it, and a button or a click comes back with that key.
class Notifications {
public:
    struct Message {
        std::string title;  // plain text
        std::string body;   // plain text; escaped here where the server takes markup
        // (action id, button title), in order.
        std::vector<std::pair<std::string, std::string>> actions;
        // Heard as well as seen: the desktop's usual sound for a message that comes in.
        bool sound = false;
        bool operator==(const Message&) const = default;
    };
    // A click on the notification itself.
    static constexpr const char* clickAction = "default";

    virtual ~Notifications() = default;
    virtual void post(const std::string& key, const Message& message) = 0;
    // Closes what is shown under the keys; unknown keys are ignored.
    virtual void withdraw(const std::vector<std::string>& keys) = 0;
    virtual void onAction(std::function<void(const std::string& key, const std::string& action)> handler) = 0;
    // Whether a notification server answers: nothing while unknown or without a session bus.
    virtual std::optional<bool> available() const = 0;
    virtual void onAvailableChanged(std::function<void()> handler) = 0;
};

}
