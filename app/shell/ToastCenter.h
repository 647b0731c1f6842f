#pragma once
#include <QObject>
#include <QRect>
#include <functional>
#include <optional>

#include "platform/time/Scheduler.h"

class QLabel;
class QPropertyAnimation;
class QWidget;

namespace morvel {

// The brief message near the top of the screen, or just below the open popup: a symbol beside
// one line of text, shown for 1.6 s. It never takes the keyboard or the mouse. One panel is
// reused; a new toast replaces the text at once and restarts the 1.6 s.
class ToastCenter final : public QObject {
    Q_OBJECT
public:
    // Tuning: seconds a toast stays, and its fade in and out.
    static constexpr double shownFor = 1.6;
    static constexpr int fadeMs = 180;

    explicit ToastCenter(Scheduler& scheduler, QObject* parent = nullptr);
    ~ToastCenter() override;

    // The frame a toast hangs below: the open popup's while it is visible and not closing (or
    // another panel the toast must not cover).
    void setPopupFrame(std::function<std::optional<QRect>()> frame) { popupFrame_ = std::move(frame); }

    // Any thread; the work happens on the main thread.
    void show(const QString& message, const QString& icon);

    // Where a toast of this width goes (Qt's y-down coordinates).
    static QRect placement(int width, const QRect& screen, const std::optional<QRect>& popup);

    QWidget* panel() const { return panel_; }

private:
    void build();
    void dismiss();

    Scheduler& scheduler_;
    std::function<std::optional<QRect>()> popupFrame_;
    QWidget* panel_ = nullptr;
    QLabel* iconLabel_ = nullptr;
    QLabel* label_ = nullptr;
    QPropertyAnimation* fade_ = nullptr;
    QMetaObject::Connection hideAfterFade_;
    Scheduler::Token dismissal_ = 0;
};

}
