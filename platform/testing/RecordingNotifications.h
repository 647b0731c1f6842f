/*
 * Plays the desktop's notifications for tests, which read the public containers and drive the
 * stored handlers. post and withdraw update both the present state and a history, while press and
 * setAvailable call the handlers directly, before they return.
 */
#pragma once
#include "platform/desktop/Notifications.h"

#include <map>

namespace morvel {

// Keeps what is shown under each key, and every post and withdrawal in order.
class RecordingNotifications final : public Notifications {
public:
    void post(const std::string& key, const Message& message) override
    {
        // Posting again under a key replaces what is shown, while `posts` keeps both messages.
        shown[key] = message;
        posts.emplace_back(key, message);
    }
    void withdraw(const std::vector<std::string>& keys) override
    {
        for (const auto& key : keys) {
            shown.erase(key);
            // Noted even when nothing was shown under the key.
            withdrawn.push_back(key);
        }
    }
    void onAction(std::function<void(const std::string&, const std::string&)> handler) override
    {
        // Holds one handler: a later call replaces the earlier one.
        action_ = std::move(handler);
    }
    std::optional<bool> available() const override { return available_; }
    void onAvailableChanged(std::function<void()> handler) override { availableChanged_ = std::move(handler); }

    // As if the person pressed a button (or clicked, with clickAction).
    void press(const std::string& key, const std::string& action) const
    {
        if (action_)
            action_(key, action);
    }
    void setAvailable(std::optional<bool> value)
    {
        // Stored before the handler runs, so that a handler asking available() sees the new value.
        // The handler is called even when the value stays the same.
        available_ = value;
        if (availableChanged_)
            availableChanged_();
    }

    std::map<std::string, Message> shown;
    std::vector<std::pair<std::string, Message>> posts;
    std::vector<std::string> withdrawn;

private:
    std::function<void(const std::string&, const std::string&)> action_;
    std::function<void()> availableChanged_;
    std::optional<bool> available_ = true;
};

}
