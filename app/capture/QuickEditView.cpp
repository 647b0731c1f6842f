/*
 * Holds the text of one quick edit and decides whose text wins while the clipboard is still being
 * read. fill() and setText() both end the reading state, so whichever comes first shuts out a
 * later fill(). copy() and cancel() only ask to be closed; the owner hides the window.
 */
#include "app/capture/QuickEditView.h"

#include "core/base/UnicodeText.h"

namespace morvel {

namespace {

// Counts what the user sees: an e followed by a combining accent is one, though the QString holds
// two units.
int graphemes(const QString& text) { return static_cast<int>(UnicodeText::graphemeCount(text.toStdString())); }

}

QuickEditView::QuickEditView(const QString& text, std::function<void(const QString&)> copy, QObject* parent)
    : QuickEditView(Start::withText, text, std::move(copy), parent)
{
}

QuickEditView::QuickEditView(Start start, const QString& text, std::function<void(const QString&)> copy,
                             QObject* parent)
    : QObject(parent)
    , text_(text)
    , characterCount_(graphemes(text))
    , reading_(start == Start::reading)
    , copy_(std::move(copy))
{
}

void QuickEditView::fill(const QString& text)
{
    if (!reading_)
        return;
    reading_ = false;
    text_ = text;
    characterCount_ = graphemes(text);
    emit textChanged();
    emit readingChanged();
    emit filled();
}

void QuickEditView::setText(const QString& text)
{
    // Comes before the reading check, so an editor writing back the text it was given does not end
    // the wait.
    if (text == text_)
        return;
    // Typing while the clipboard is read: the user's text stands.
    if (reading_) {
        reading_ = false;
        emit readingChanged();
    }
    text_ = text;
    characterCount_ = graphemes(text);
    emit textChanged();
}

QString QuickEditView::countText() const { return QStringLiteral("%1 characters").arg(characterCount_); }

void QuickEditView::copy()
{
    if (reading_)
        return;
    // Before closeRequested: closing makes the panel forget the source window its copy callback
    // needs.
    if (copy_)
        copy_(text_);
    emit closeRequested();
}

}
