#include "app/capture/QuickEditView.h"

#include "core/base/UnicodeText.h"

namespace morvel {

namespace {

int graphemes(const QString& text) { return static_cast<int>(UnicodeText::graphemeCount(text.toStdString())); }

}

QuickEditView::QuickEditView(const QString& text, std::function<void(const QString&)> copy, QObject* parent)
    : QObject(parent)
    , text_(text)
    , characterCount_(graphemes(text))
    , copy_(std::move(copy))
{
}

void QuickEditView::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    characterCount_ = graphemes(text);
    emit textChanged();
}

QString QuickEditView::countText() const { return QStringLiteral("%1 characters").arg(characterCount_); }

void QuickEditView::copy()
{
    if (copy_)
        copy_(text_);
    emit closeRequested();
}

}
