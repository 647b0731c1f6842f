#pragma once
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QIcon;
class QLabel;
class QPropertyAnimation;
class QWidget;

namespace morvel {

// The small hint that follows the pointer while clips are dragged out of the popup: a program's
// icon, when there is one, beside one line of text ("Drop into ..."). The pointer and the drop pass
// through it. One panel is made on first use and kept; it fades in when shown and out when hidden.
class DropHintPanel final : public QObject {
    Q_OBJECT
public:
    // Tuning: the hint's fade in and out.
    static constexpr int fadeMs = 120;

    explicit DropHintPanel(QObject* parent = nullptr);
    ~DropHintPanel() override;

    // Shows the hint below and to the right of `near` (Qt's global coordinates), or moves it there
    // when it is up. The same message as last time only moves it: text, icon and size stay.
    void show(const QString& message, const QIcon& icon, QPointF near);
    // Fades the hint out; the next show() writes the text again even when it is the same.
    void hide();

    QWidget* panel() const { return panel_.get(); }

    struct Screen {
        QRect geometry;
        QRect available;
    };
    // Where the panel's top-left goes for a pointer position (Qt's y-down coordinates). `screens`:
    // each screen's geometry and available geometry, the primary first.
    static QPoint origin(QSize panel, QPointF near, const std::vector<Screen>& screens);

private:
    void build();
    void fit(const QString& message, const QIcon& icon);

    std::unique_ptr<QWidget> panel_;
    QLabel* iconView_ = nullptr;
    QLabel* label_ = nullptr;
    QPropertyAnimation* fade_ = nullptr;
    QMetaObject::Connection hideAfterFade_;
    std::optional<QString> lastMessage_;
};

}
