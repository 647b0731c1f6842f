#pragma once
#include "app/settings/SettingsServices.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QQmlEngine;

namespace morvel {

class MatColorPanel;
class SettingsView;
class SettingsWindow;

// The one way to open the settings window. A closed window is only hidden; the next show() makes a
// new window with a new view, which starts on General. Main thread.
class SettingsPanel final : public QObject {
    Q_OBJECT
public:
    SettingsPanel(SettingsServices services, std::function<QQmlEngine&()> engine, QObject* parent = nullptr);
    ~SettingsPanel() override;

    // Opens the window, or brings a visible one forward as it is.
    void show();
    // The window made by the last show() that made one (also after the user closed it).
    SettingsWindow* panel() const { return window_.get(); }
    SettingsView* view() const { return view_.get(); }
    MatColorPanel& matColorPanel() { return *colourPanel_; }
    // Lets another program's window come in front (a system page opens); the next show() raises it again.
    void lower();

private:
    SettingsServices services_;
    std::function<QQmlEngine&()> engine_;
    std::unique_ptr<MatColorPanel> colourPanel_;
    std::unique_ptr<SettingsWindow> window_;
    std::unique_ptr<SettingsView> view_;
};

}
