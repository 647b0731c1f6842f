#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>

class QColorDialog;
class QWindow;

namespace morvel {

// The one colour window of the cutting-board mat: non-modal, continuous while the user drags, no
// alpha, beside the settings window and above it. Main thread.
class MatColorPanel final : public QObject {
    Q_OBJECT
public:
    explicit MatColorPanel(QObject* parent = nullptr);
    ~MatColorPanel() override;

    // Shows the window at `colour`; from now on only `onChange` hears its changes.
    void open(const QColor& colour, std::function<void(const QColor&)> onChange, QWindow* beside);
    // Takes the window away when it is showing for the mat.
    void close();
    // A handler is installed and the window is showing: the popup's preview stays down.
    bool isOpen() const;

private:
    void placeBeside(QWindow* settings);

    QPointer<QColorDialog> dialog_;
    std::function<void(const QColor&)> onChange_;
};

}
