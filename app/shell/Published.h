#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvel {

struct SubscribeOptions {
    bool dropFirst = false;         // skip the current value delivered at subscription
    bool removeDuplicates = false;  // skip a value equal to the one delivered before
};

// A value whose every assignment (equal or not) is published to its subscribers. Delivery is on
// a later turn of the event loop of the subscriber's context object, with the value as published,
// and stops when the context is destroyed. Main thread only.
template <class T>
class Published {
public:
    explicit Published(T initial) : value_(std::move(initial)) {}

    const T& get() const { return value_; }

    void publish(T value)
    {
        value_ = std::move(value);
        for (auto& subscriber : subscribers_)
            deliver(subscriber, value_);
    }

    // The current value comes first (unless dropped), then every later assignment.
    void subscribe(QObject* context, std::function<void(const T&)> handler, SubscribeOptions options = {}) const
    {
        auto subscriber = std::make_shared<Subscriber>(Subscriber{context, std::move(handler), options, {}});
        subscribers_.push_back(subscriber);
        if (options.dropFirst)
            subscriber->last = value_;
        else
            deliver(subscriber, value_);
    }

private:
    struct Subscriber {
        QPointer<QObject> context;
        std::function<void(const T&)> handler;
        SubscribeOptions options;
        std::optional<T> last;
    };

    static void deliver(const std::shared_ptr<Subscriber>& subscriber, const T& value)
    {
        if (!subscriber->context)
            return;
        if (subscriber->options.removeDuplicates) {
            if (subscriber->last && *subscriber->last == value)
                return;
            subscriber->last = value;
        }
        QMetaObject::invokeMethod(
            subscriber->context.data(), [subscriber, value] { subscriber->handler(value); }, Qt::QueuedConnection);
    }

    T value_;
    mutable std::vector<std::shared_ptr<Subscriber>> subscribers_;
};

}
