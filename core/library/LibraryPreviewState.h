#pragma once
#include <algorithm>
#include <optional>
#include <vector>

namespace morvel {

// The library's selected clip and whether its preview pane is open.
// Invariant: the preview is open only while something is selected.
template <typename ID>
class LibraryPreviewState {
public:
    LibraryPreviewState() = default;
    LibraryPreviewState(std::optional<ID> selected, bool previewOpen)
        : selected_(std::move(selected))
        , previewOpen_(selected_.has_value() && previewOpen)
    {
    }

    const std::optional<ID>& selected() const { return selected_; }
    bool previewOpen() const { return previewOpen_; }
    bool isShowingPreview() const { return previewOpen_ && selected_.has_value(); }

    // A click on a clip selects it and opens its preview.
    void select(const ID& id)
    {
        selected_ = id;
        previewOpen_ = true;
    }

    // Keyboard stepping; stepping past either end stays on the end clip.
    void move(int by, const std::vector<ID>& ids)
    {
        if (ids.empty() || by == 0)
            return;
        const auto count = static_cast<long long>(ids.size());
        if (const auto i = indexIn(ids)) {
            selected_ = ids[static_cast<std::size_t>(std::clamp(*i + by, 0LL, count - 1))];
        } else {
            selected_ = by > 0 ? ids.front() : ids.back();
        }
    }

    void openPreview() { previewOpen_ = selected_.has_value(); }
    void closePreview() { previewOpen_ = false; }
    void togglePreview() { previewOpen_ = !previewOpen_ && selected_.has_value(); }

    // The displayed clips changed: a selection that is no longer shown is dropped.
    void listChanged(const std::vector<ID>& ids)
    {
        if (selected_ && !indexIn(ids))
            clear();
    }

    // The deleted selection passes to the clip after it, else the one before it.
    void deleted(const ID& id, const std::vector<ID>& previousOrder)
    {
        if (!selected_ || !(*selected_ == id))
            return;
        const auto i = indexIn(previousOrder);
        const auto count = static_cast<long long>(previousOrder.size());
        if (!i)
            clear();
        else if (*i + 1 < count)
            selected_ = previousOrder[static_cast<std::size_t>(*i + 1)];
        else if (*i >= 1)
            selected_ = previousOrder[static_cast<std::size_t>(*i - 1)];
        else
            clear();
    }

    bool operator==(const LibraryPreviewState&) const = default;

private:
    std::optional<long long> indexIn(const std::vector<ID>& ids) const
    {
        if (!selected_)
            return std::nullopt;
        const auto it = std::find(ids.begin(), ids.end(), *selected_);
        if (it == ids.end())
            return std::nullopt;
        return static_cast<long long>(it - ids.begin());
    }

    void clear()
    {
        selected_.reset();
        previewOpen_ = false;
    }

    std::optional<ID> selected_;
    bool previewOpen_ = false;
};

}
