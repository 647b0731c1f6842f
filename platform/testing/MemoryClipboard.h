#pragma once
#include "platform/Clipboard.h"

#include <QMimeData>
#include <memory>

namespace morvel {

class MemoryClipboard final : public Clipboard {
public:
    long changeCount() const override { return changeCount_; }
    QString text() const override { return data_ && data_->hasText() ? data_->text() : QString(); }
    void write(QMimeData* data) override
    {
        data_.reset(data);
        ownsContent_ = true;
        ++changeCount_;
    }
    bool ownsContent() const override { return ownsContent_; }

    // Another program takes the clipboard; a null text leaves it holding no text.
    void copyFromElsewhere(const QString& text)
    {
        data_ = std::make_unique<QMimeData>();
        if (!text.isNull())
            data_->setText(text);
        ownsContent_ = false;
        ++changeCount_;
    }

private:
    std::unique_ptr<QMimeData> data_;
    bool ownsContent_ = false;
    long changeCount_ = 0;
};

}
