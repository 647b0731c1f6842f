#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/popup/PopupServices.h"
#include "platform/time/Scheduler.h"

#include <optional>
#include <vector>

namespace morvel {

class PopupTransition;

// The toast that offers a newly tagged clip's tag for correction, for four seconds: Return keeps
// the field's text as the tag, the cross closes it. Shown when the store tags a clip and custom
// tagging is on. TagToastView.qml draws it. Main thread only.
class TagToastModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the popup view")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString tag READ tag NOTIFY changed)

public:
    struct Toast {
        Uuid id;
        QString text;
        bool operator==(const Toast&) const = default;
    };

    static constexpr double seconds = 4.0;

    TagToastModel(const PopupServices& services, PopupTransition& transition, QObject* parent = nullptr);
    ~TagToastModel() override;

    const std::optional<Toast>& toast() const { return toast_; }
    bool visible() const { return toast_.has_value(); }
    QString tag() const { return toast_ ? toast_->text : QString(); }
    void show(const Uuid& id, const QString& tag);

    Q_INVOKABLE void commit(const QString& text);
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    void lastTaggedIDChanged();
    void setToast(std::optional<Toast> toast);

    const PopupServices& services_;
    PopupTransition& transition_;
    std::optional<Toast> toast_;
    std::optional<Uuid> lastTaggedID_;
    // The newest toast's number: an older toast's time-out leaves it alone.
    int token_ = 0;
    std::vector<Scheduler::Token> timers_;
};

}
