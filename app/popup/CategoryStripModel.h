#pragma once
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/popup/MenuEntry.h"
#include "app/popup/PillStripModel.h"
#include "app/popup/PopupServices.h"
#include "core/base/Instant.h"
#include "core/store/ClipCategory.h"
#include "platform/time/Scheduler.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

class ClipPicker;
class PopupSearch;
class PopupTransition;

// The category strip: All, then the keyed pills (Reminders, the categories present, the
// pinboards) in the user's order with their counts; a click selects the pill's filter, a right
// click opens a pinboard's or the Reminders pill's menu, and a press held on any pill starts
// arranging them by dragging. CategoryStrip.qml draws it. Main thread only.
class CategoryStripModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the popup view")
    Q_PROPERTY(morvel::PillStripModel* pills READ pillModel CONSTANT)
    Q_PROPERTY(int allCount READ allCount NOTIFY pillsChanged)
    Q_PROPERTY(bool allIsOn READ allIsOn NOTIFY pillsChanged)
    Q_PROPERTY(bool arranging READ arrangingPills NOTIFY arrangingChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY arrangingChanged)
    Q_PROPERTY(QString draggingPill READ draggingPillName NOTIFY pillDragChanged)
    Q_PROPERTY(double dragPointerX READ dragPointerX NOTIFY pillDragChanged)
    Q_PROPERTY(double pillGrabDX READ pillGrabDX NOTIFY pillDragChanged)

public:
    static constexpr double pillHoldSeconds = 0.4;
    static constexpr double pillMoveSlop = 3;
    static constexpr double pillDragGuardSeconds = 0.15;

    CategoryStripModel(const PopupServices& services, PopupTransition& transition, PopupSearch& search,
                       ClipPicker& picker, QObject* parent = nullptr);
    ~CategoryStripModel() override;

    PillStripModel* pillModel() { return &pillModel_; }
    int allCount() const;
    bool allIsOn() const;
    // The categories that get a pill (All always).
    std::vector<ClipCategory> visibleCategories() const;
    // The keys of the pills in the saved order.
    std::vector<std::string> stripKeys() const;
    // The pills follow the store, the filters and the clock.
    void refresh();

    // Selecting. A click while arranging, or right after a pill was dropped, selects nothing.
    Q_INVOKABLE void allPillClicked() { pillClicked(QString()); }
    Q_INVOKABLE void pillClicked(const QString& key);
    void categoryPillClicked(ClipCategory category);
    void remindersPillClicked();
    void pinboardPillClicked(const std::string& name);

    // Arranging: the strip reports each pill's frame, and the press-and-hold gesture of a keyed
    // pill, in the strip's coordinates.
    Q_INVOKABLE void reportPillFrame(const QString& key, double x, double y, double width, double height);
    Q_INVOKABLE void pillPressChanged(const QString& key, double x, double startX, double translationX,
                                      double translationY);
    Q_INVOKABLE void pillPressEnded();
    void startArrangingPills();
    Q_INVOKABLE void stopArrangingPills();
    void movePill(const std::string& key, double pointerX, double startX);
    void finishPillDrag();
    // An arrangement not yet dropped is lost when the popup hides.
    void dropArrangement();
    bool arrangingPills() const { return arrangingPills_; }
    Instant arrangingSince() const { return arrangingSince_; }
    const std::optional<std::string>& draggingPill() const { return draggingPill_; }
    QString draggingPillName() const;
    double dragPointerX() const { return dragPointerX_; }
    double pillGrabDX() const { return pillGrabDX_; }
    bool reduceMotion() const { return services_.reducesMotion(); }
    // The wobble of the pill at `index`, `elapsed` seconds into arranging: {angle, lift}.
    Q_INVOKABLE QVariantMap pillPose(double elapsed, int index) const;
    // Seconds since arranging began, on the application's clock.
    Q_INVOKABLE double arrangingElapsed() const { return services_.now() - arrangingSince_; }

    // Menus.
    Q_INVOKABLE void showPillMenu(const QString& key, double globalX, double globalY);
    MenuSpec pinboardPillMenu(const std::string& name);
    MenuSpec remindersPillMenu() const;

signals:
    void pillsChanged();
    void arrangingChanged();
    void pillDragChanged();

private:
    std::vector<std::string> stripKeys(bool hasReminders) const;
    void setArrangingPills(bool arranging);

    const PopupServices& services_;
    PopupTransition& transition_;
    PopupSearch& search_;
    ClipPicker& picker_;
    PillStripModel pillModel_;
    std::map<std::string, QRectF> pillFrames_;
    bool arrangingPills_ = false;
    Instant arrangingSince_ = 0;
    std::optional<std::string> pressedPill_;
    Scheduler::Token pillHold_ = 0;
    std::optional<std::string> draggingPill_;
    double dragPointerX_ = 0;
    double pillGrabDX_ = 0;
    std::optional<std::vector<std::string>> liveStripOrder_;
    bool pillDragJustEnded_ = false;
    Scheduler::Token dragGuard_ = 0;
};

}
