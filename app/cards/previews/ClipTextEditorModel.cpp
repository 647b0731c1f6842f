/*
 * Gives a text area the clip's text and writes the edited text back through an update callback.
 * Setting an item offers its initial text; the area then reports what it really holds through
 * loaded, which fixes the baseline that save compares with. Each reported edit classifies the text
 * again to choose the font. Only save needs the callback.
 */
#include "app/cards/previews/ClipTextEditorModel.h"

#include "app/cards/faces/CardServices.h"
#include "app/store/ClipboardStore.h"
#include "core/base/UnicodeText.h"
#include "core/search/TextTagClassifier.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace morvel {

ClipTextEditorModel::ClipTextEditorModel(QObject* parent) : QObject(parent) {}

void ClipTextEditorModel::componentComplete()
{
    // An update function given beforehand is kept, and the store is not looked up.
    if (update_)
        return;
    QPointer<CardServices> services = CardServices::of(this);
    if (services)
        update_ = [services](const Uuid& id, const std::string& text) {
            // The services may be gone by the time a save comes, so the guarded pointer is tested
            // on each call.
            if (services)
                services->store().updateText(id, text);
        };
}

void ClipTextEditorModel::setItem(const QVariant& item)
{
    ClipValue value = item.value<ClipValue>();
    if (value.id() == clip_.id())
        return;  // the same clip changed elsewhere: the text being edited stays
    clip_ = std::move(value);
    // Until loaded reports the new text there is no baseline, and save compares with the clip's
    // own text alone.
    baseline_.reset();
    edited(initialText());
    emit itemChanged();
}

QString ClipTextEditorModel::initialText() const
{
    const ClipItem* clip = clip_.item();
    return clip && clip->content.isText() ? QString::fromUtf8(clip->content.text()) : QString();
}

void ClipTextEditorModel::loaded(const QString& text)
{
    baseline_ = text;
    edited(text);
}

void ClipTextEditorModel::edited(const QString& text)
{
    const auto tag = TextTagClassifier::tag(text.toStdString());
    const bool mono = tag == TextTagClassifier::Tag::json || tag == TextTagClassifier::Tag::code;
    if (mono == monospaced_)
        return;
    monospaced_ = mono;
    emit monospacedChanged();
}

void ClipTextEditorModel::spaceLines(QQuickTextDocument* document)
{
    if (!document || !document->textDocument())
        return;
    QTextCursor cursor(document->textDocument());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(2, QTextBlockFormat::LineDistanceHeight);
    // Merging changes the line height and leaves the blocks' other formatting as it was.
    cursor.mergeBlockFormat(spacing);
}

void ClipTextEditorModel::save(const QString& text)
{
    const ClipItem* clip = clip_.item();
    if (!clip || !clip->content.isText() || !update_)
        return;
    if (baseline_ && text == *baseline_)
        return;  // untouched, or typed back to what it was
    const std::string edited = text.toStdString();
    // An "é" typed as one code point equals "e" with a combining accent here, so such a difference
    // writes nothing.
    if (UnicodeText::canonicallyEqual(edited, clip->content.text()))
        return;
    update_(clip->id, edited);
}

}
