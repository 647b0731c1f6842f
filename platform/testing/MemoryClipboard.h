#pragma once
#include "platform/clipboard/Clipboard.h"
#include "platform/time/Scheduler.h"

#include <QMimeData>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace morvel {

// The clipboard in memory. Another program's copy is a list of (type, bytes) in its order. Reads
// are answered through the scheduler on a later turn when one is given, else by deliverReads(); a
// watcher gets each change the same way, read at the moment of the change.
class MemoryClipboard final : public Clipboard {
public:
    using Offer = std::vector<std::pair<QString, QByteArray>>;

    explicit MemoryClipboard(Scheduler* scheduler = nullptr) : scheduler_(scheduler) {}
    void answerThrough(Scheduler* scheduler) { scheduler_ = scheduler; }

    long changeCount() const override { return changeCount_; }
    // The plain text held now (a null string for none).
    QString text() const
    {
        if (data_)
            return data_->hasText() ? data_->text() : QString();
        for (const auto& [type, bytes] : offer_)
            if (type == QStringLiteral("text/plain;charset=utf-8") || type == QStringLiteral("UTF8_STRING"))
                return QString::fromUtf8(bytes);
        return {};
    }
    bool write(QMimeData* data) override
    {
        std::unique_ptr<QMimeData> written(data);
        if (refuseWrites)
            return false;
        data_ = std::move(written);
        offer_.clear();
        ownsContent_ = true;
        ++changeCount_;
        ++writes;
        noteChange();
        return true;
    }
    // While true, writes do not take the clipboard (another program's copy came first).
    bool refuseWrites = false;
    bool ownsContent() const override { return ownsContent_; }
    // What the clipboard holds now, or nothing.
    const QMimeData* mimeData() const { return data_.get(); }
    void copyToPrimary() override
    {
        if (ownsContent_ && data_)
            primaryText = data_->text();
    }
    QString primaryText;

    void read(NextForm next, ReadDone done) override
    {
        pending_.push_back({std::move(next), std::move(done), std::nullopt});
        deliverSoon();
    }
    void watch(NextForm next, ReadDone changed) override
    {
        watchNext_ = std::move(next);
        changed_ = std::move(changed);
    }
    void setOwnerGoneHandler(std::function<void(long)> handler) override { ownerGone_ = std::move(handler); }
    void setSaveRequestHandler(std::function<void(long, std::function<void(bool)>)> handler) override
    {
        saveRequest_ = std::move(handler);
    }

    // Answers every read waiting (with the content as it is now) and hands on every change seen.
    void deliverReads()
    {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& read : pending)
            read.done(read.taken ? std::move(*read.taken) : snapshot(read.next));
    }
    std::size_t pendingReads() const { return pending_.size(); }
    // While true, reads of the types find no answer (an owner that does not answer in time).
    bool silent = false;
    // Every form any read asked for, in order.
    QStringList asked;
    // The window of the program that takes the clipboard next (what a change reports as its source).
    std::optional<WindowInfo> ownerWindow;

    // Another program takes the clipboard; a null text leaves it holding no text.
    void copyFromElsewhere(const QString& text)
    {
        Offer offer;
        if (!text.isNull())
            offer = {{QStringLiteral("UTF8_STRING"), text.toUtf8()},
                     {QStringLiteral("text/plain;charset=utf-8"), text.toUtf8()}};
        offerFromElsewhere(std::move(offer));
    }
    // Another program takes the clipboard with these forms (none: a change that lists no types yet).
    void offerFromElsewhere(Offer offer)
    {
        data_.reset();
        offer_ = std::move(offer);
        ownsContent_ = false;
        ++changeCount_;
        noteChange();
    }
    // Another program takes the clipboard, and the next copy comes while the watcher reads this one:
    // the read takes the first `forms` forms it asks for, and is marked cut short when it wanted more.
    void offerCutShort(Offer offer, int forms)
    {
        cutAfter_ = forms;
        offerFromElsewhere(std::move(offer));
        cutAfter_.reset();
    }
    // The forms of the current owner change without a new owner (its data lands late).
    void replaceOffer(Offer offer) { offer_ = std::move(offer); }
    // The owning program exits: the clipboard is empty, and no change is counted.
    void ownerExits()
    {
        data_.reset();
        offer_.clear();
        ownsContent_ = false;
        if (ownerGone_)
            ownerGone_(changeCount_);
    }
    // The owning program asks the manager to keep its content; the answer lands in keepAnswer.
    void askToKeep()
    {
        keepAnswer.reset();
        if (saveRequest_)
            saveRequest_(changeCount_, [this](bool kept) { keepAnswer = kept; });
    }
    std::optional<bool> keepAnswer;

    int writes = 0;

private:
    struct PendingRead {
        NextForm next;
        ReadDone done;
        std::optional<ClipboardSnapshot> taken;  // read at a change
    };

    // A watcher reads the change at once, while its owner still has it, and hears of it later.
    void noteChange()
    {
        if (!changed_)
            return;
        ClipboardSnapshot taken = snapshot(watchNext_, cutAfter_);
        if (!ownsContent_)
            taken.source = ownerWindow;
        pending_.push_back({watchNext_, changed_, std::move(taken)});
        deliverSoon();
    }

    void deliverSoon()
    {
        if (scheduler_)
            scheduler_->schedule(0, [this] { deliverReads(); });
    }

    ClipboardSnapshot snapshot(const NextForm& next, std::optional<int> formsTaken = std::nullopt)
    {
        ClipboardSnapshot snapshot;
        snapshot.changeCount = changeCount_;
        snapshot.own = ownsContent_;
        if (silent)
            return snapshot;
        const auto bytesOf = [this](const QString& type) -> std::optional<QByteArray> {
            if (data_)
                return data_->hasFormat(type) ? std::optional(data_->data(type)) : std::nullopt;
            for (const auto& [offered, bytes] : offer_)
                if (offered == type)
                    return bytes;
            return std::nullopt;
        };
        if (data_)
            snapshot.types = data_->formats();
        else
            for (const auto& [type, bytes] : offer_)
                snapshot.types << type;
        while (next) {
            const auto form = next(snapshot);
            if (!form || snapshot.asked.contains(*form) || !snapshot.types.contains(*form))
                break;
            if (formsTaken && snapshot.asked.size() >= *formsTaken) {
                snapshot.cutShort = true;
                break;
            }
            snapshot.asked << *form;
            asked << *form;
            if (auto bytes = bytesOf(*form))
                snapshot.data[*form] = std::move(*bytes);
        }
        return snapshot;
    }

    Scheduler* scheduler_ = nullptr;
    std::unique_ptr<QMimeData> data_;
    Offer offer_;
    bool ownsContent_ = false;
    long changeCount_ = 0;
    std::vector<PendingRead> pending_;
    NextForm watchNext_;
    ReadDone changed_;
    std::optional<int> cutAfter_;
    std::function<void(long)> ownerGone_;
    std::function<void(long, std::function<void(bool)>)> saveRequest_;
};

}
