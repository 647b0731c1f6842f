#pragma once
#include <QObject>
#include "app/notes/ReminderSheetModel.h"
#include "core/base/Calendar.h"
#include "platform/time/Scheduler.h"
#include "platform/windows/ActiveWindowTracker.h"

#include <QRect>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScreen;

namespace morvel {

class ClipboardStore;
class EngineWindow;
class ReminderScheduler;

// The sheet in which the user picks a day and a time (or a quick time) for one clip's reminder and
// may edit its note: a window above the others that takes the keyboard, made for each opening.
// Set stores the note and the reminder, unless the time is less than a minute ahead (a beep); Cancel
// and Escape store nothing; either way the window the user came from gets the keyboard back.
class ReminderSheet final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 540;
    // Texts that depend on the clock are read again this often while the sheet is open.
    static constexpr double refreshSeconds = 20;

    struct Lent {
        ClipboardStore& store;
        Scheduler& scheduler;
        std::function<Calendar()> calendar;
        // Null: nobody gets the keyboard back.
        ActiveWindowTracker* windows = nullptr;
        std::function<QScreen*()> targetScreen = {};
        std::function<void()> beep = {};
    };

    explicit ReminderSheet(Lent lent, QObject* parent = nullptr);
    ~ReminderSheet() override;
    void setReminders(ReminderScheduler& reminders) { reminders_ = &reminders; }

    // Nothing opens for a clip that is not in the store.
    void show(const Uuid& id);
    // Closes an open sheet first, storing nothing of it.
    void show(const ClipItem& item);
    Q_INVOKABLE void commit();
    Q_INVOKABLE void close();

    bool isOpen() const { return model_ != nullptr; }
    ReminderSheetModel* model() const { return model_.get(); }
    // Nothing while closed, or where the view could not be made.
    EngineWindow* window() const { return window_.get(); }
    // Centred on the screen's free area, raised by 8 % of its height.
    static QRect frame(const QRect& available, int height);

signals:
    void opened();
    void closed();

private:
    void makeWindow();
    void keepRefreshing();
    // A window manager can leave an activation unanswered; the sheet then takes the keyboard itself.
    void insistOnKeyboard(int attempts);
    QImage clipPicture(const ClipItem& item);

    Lent lent_;
    ReminderScheduler* reminders_ = nullptr;
    std::unique_ptr<ReminderSheetModel> model_;
    std::unique_ptr<EngineWindow> window_;
    std::optional<WindowInfo> previousApp_;
    Scheduler::Token refresh_ = 0;
    // A closed sheet's view and model, kept until a later turn: a button of the view may be what
    // closed it. The window goes before the model it draws.
    struct Retired {
        std::unique_ptr<ReminderSheetModel> model;
        std::unique_ptr<EngineWindow> window;
    };
    std::vector<Retired> retired_;
    Scheduler::Token clearRetired_ = 0;
    Scheduler::Token focusRetry_ = 0;
};

}
