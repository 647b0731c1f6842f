#pragma once
#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

class QQuickItem;
class QScreen;

namespace morvel {

class EngineWindow;
class ReminderCard;

// The window of the reminder card: at the top centre of the screen under the pointer, above other
// windows, outside the window manager (override-redirect) so it never takes the keyboard; clicks
// reach its buttons. Made on the first showing and kept.
class ReminderCardPanel final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 440;

    ReminderCardPanel(ReminderCard& card, std::function<QScreen*()> targetScreen, QObject* parent = nullptr);
    ~ReminderCardPanel() override;

    // The window's place for a content height on a screen: centred, its top on the screen's top.
    static QRect frame(const QRect& screen, int height);
    // Nothing before the first showing.
    EngineWindow* window() const { return window_.get(); }

private:
    void present();
    void place();
    void ensureWindow();

    ReminderCard& card_;
    std::function<QScreen*()> targetScreen_;
    std::unique_ptr<EngineWindow> window_;
    QQuickItem* content_ = nullptr;
};

}
