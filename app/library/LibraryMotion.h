#pragma once
#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace morvel {

// The one motion of the library window's changes (the preview pane sliding in and out, the large
// preview fading, the board's layouts and the views cross-fading, the scrolls that bring the
// selection into view): the core's critically damped spring with a response of 0.32 s, over the
// time it takes to come to rest. With reduced motion (the desktop's setting), everything changes
// at once. Main thread only.
class LibraryMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the library window")
    // Milliseconds; 0 with reduced motion.
    Q_PROPERTY(int duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QEasingCurve curve READ curve CONSTANT)

public:
    explicit LibraryMotion(QObject* parent = nullptr);

    int duration() const;
    QEasingCurve curve() const;
    void setReduced(bool reduced);

signals:
    void durationChanged();

private:
    bool reduced_ = false;
};

}
