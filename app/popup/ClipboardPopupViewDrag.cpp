// Dragging cards out of the strip: one card's file, or several clips at once.
#include "app/popup/ClipboardPopupView.h"

#include "app/store/ClipboardStore.h"
#include "core/paste/MultiDragPolicy.h"

#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace morvel {

void ClipboardPopupView::dragCard(const QString& id)
{
    const ClipItem* pressed = clip(id);
    if (!pressed)
        return;
    std::vector<const ClipItem*> items = itemsForPress(pressed->id);
    // Outside multi-select a card that is not text drags its own file.
    if (items.empty() && !multiSelectMode_ && !pressed->content.isText())
        items.push_back(pressed);
    if (items.empty())
        return;
    auto data = dragData(items);
    if (performDrag) {
        performDrag(std::move(data));
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
}

std::vector<const ClipItem*> ClipboardPopupView::itemsForPress(const Uuid& pressed)
{
    // An open card closes before the drag.
    hoverRead_.close();
    const ClipItem* item = clip(pressed);
    if (!item || (!multiSelectMode_ && !item->content.isText()))
        return {};
    std::vector<const ClipItem*> items;
    for (const Uuid& id : MultiDragPolicy::dragged(pressed, multiSelectMode_ ? selectionOrder_ : std::vector<Uuid>{}))
        if (const ClipItem* each = clip(id))
            items.push_back(each);
    return items;
}

std::unique_ptr<QMimeData> ClipboardPopupView::dragData(const std::vector<const ClipItem*>& items) const
{
    std::vector<MultiDragPolicy::Part> parts;
    for (const ClipItem* item : items) {
        if (item->content.isText()) {
            parts.push_back(MultiDragPolicy::Part::text(item->content.text()));
            continue;
        }
        // A payload that cannot be read is left out: the drag carries the rest, or nothing.
        const auto path = services_.store.fileURL(*item);
        if (path && QFileInfo(*path).isReadable())
            parts.push_back(MultiDragPolicy::Part::file(QUrl::fromLocalFile(*path).toString().toStdString()));
    }
    const MultiDragPolicy::Payload payload = MultiDragPolicy::payload(parts);
    auto data = std::make_unique<QMimeData>();
    if (payload.text)
        data->setText(QString::fromStdString(*payload.text));
    if (!payload.files.empty()) {
        QList<QUrl> urls;
        QByteArray copied("copy");
        for (const std::string& file : payload.files) {
            urls.push_back(QUrl(QString::fromStdString(file)));
            copied += '\n' + QByteArray::fromStdString(file);
        }
        data->setUrls(urls);
        // File managers read this form.
        data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    }
    return data;
}

}
