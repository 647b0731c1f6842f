#pragma once
#include "app/store/ClipItem.h"

#include <QMetaType>
#include <QString>
#include <memory>

namespace morvel {

// A clip handed to QML: list models give one per row (role "item") and the card reads it. One
// shared copy, so passing it around costs a reference count.
class ClipValue {
    Q_GADGET
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(bool isValid READ isValid)
public:
    ClipValue() = default;
    explicit ClipValue(ClipItem item) : item_(std::make_shared<const ClipItem>(std::move(item))) {}

    bool isValid() const { return item_ != nullptr; }
    QString id() const { return item_ ? QString::fromStdString(item_->id.toString()) : QString(); }
    const ClipItem* item() const { return item_.get(); }

    // The same shared copy: a model hands a new copy when the clip changed, and comparing the
    // clips' texts would cost more than showing the new copy.
    friend bool operator==(const ClipValue& a, const ClipValue& b) { return a.item_ == b.item_; }

private:
    std::shared_ptr<const ClipItem> item_;
};

}

Q_DECLARE_METATYPE(morvel::ClipValue)
