#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/base/Uuid.h"
#include "platform/time/Scheduler.h"

#include <optional>

namespace morvel {

class LibraryController;
struct PopupServices;

// The helper tip that suggests Large preview, at the preview's Large-preview button. Choosing
// another clip starts it when that clip is a picture shown in the side pane and the tips' rules
// allow it; 0.8 s later, the preview still showing and Large preview still off, it shows (counted
// as shown). The button and the tip's action end it and mark Large preview used; its close button
// closes it for good. Main thread only.
class LargePreviewTip final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library window")
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)

public:
    static constexpr double pause = 0.8;

    LargePreviewTip(LibraryController& library, const PopupServices& services, QObject* parent = nullptr);
    ~LargePreviewTip() override;

    bool showing() const { return showing_; }
    bool waiting() const { return pending_ != 0; }

    // The pane's Large-preview button: Large preview on or off.
    Q_INVOKABLE void toggleLargePreview();
    // The tip's "Turn on Large preview".
    Q_INVOKABLE void turnOn();
    // The tip's close button.
    Q_INVOKABLE void close();

signals:
    void showingChanged();

private:
    void selectionChanged();
    void setShowing(bool showing);
    void used();

    LibraryController& library_;
    const PopupServices& services_;
    std::optional<Uuid> selected_;
    Scheduler::Token pending_ = 0;
    bool showing_ = false;
};

}
