/*
 * Builds a StatusBarController whose services refer to members of one struct, so a test drives the
 * fakes and reads the outcome from the same object. The constructor fills in the services, lets
 * the test change them through adjust, and only then creates the controller.
 */
#pragma once
#include "app/defaults/AppDefaults.h"
#include "app/shell/AppState.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tray/StatusBarController.h"
#include "platform/testing/FakeActiveWindowTracker.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/FakePointerMonitor.h"
#include "platform/testing/FakeTray.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QQmlEngine>
#include <QStringList>
#include <memory>

namespace morvel {

// A tray controller on stand-ins: a manual clock, a pointer the test moves, a fake tray and
// window tracker, and a log kept in a list.
struct StatusBarFixture {
    MemoryDefaultsFile file;
    ManualScheduler scheduler{1000};
    // Members are built in declaration order: file and scheduler must come before defaults, and
    // defaults and loginItem before settings.
    AppDefaults defaults{file, scheduler};
    FakeLoginItem loginItem;
    SettingsStore settings{defaults, loginItem};
    FakeTray tray;
    AppState appState;
    FakePointerMonitor pointer;
    FakeActiveWindowTracker windows;
    QQmlEngine engine;
    QStringList log;
    // Declared last so that it is destroyed first, while the objects its services refer to still
    // exist.
    std::unique_ptr<StatusBarController> controller;

    explicit StatusBarFixture(const std::function<void(StatusBarServices&)>& adjust = {})
    {
        StatusBarServices services{.tray = tray,
                                   .settings = settings,
                                   .scheduler = scheduler,
                                   .appState = appState,
                                   .pointer = pointer,
                                   .windows = windows};
        services.engine = [this]() -> QQmlEngine& { return engine; };
        services.captureLog = [this](const std::function<QString()>& message) { log << message(); };
        // Runs after both callbacks are set, so a test can replace them; the default empty
        // function is skipped.
        if (adjust)
            adjust(services);
        controller = std::make_unique<StatusBarController>(std::move(services));
    }
};

}
