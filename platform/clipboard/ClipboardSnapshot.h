#pragma once
#include "platform/windows/ActiveWindowTracker.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace morvel {

// The clipboard as one read found it: the types its owner offered, in the owner's order, and the
// bytes of the types that were asked for. No types: nothing on the clipboard yet, or an owner that
// did not answer in time.
struct ClipboardSnapshot {
    long changeCount = 0;
    // The content is our own write.
    bool own = false;
    // The clipboard has no owner (a program cleared it, or its owner quit before it answered):
    // nothing will land.
    bool ownerless = false;
    QStringList types;
    std::map<QString, QByteArray> data;
    // The forms asked for, in order, whether their bytes came or not.
    QStringList asked;
    // Another program took the clipboard before every form wanted was asked for: what came is here,
    // the rest is not to be had.
    bool cutShort = false;
    // The program that made the copy: the window of the owner's program (else the window in front)
    // as it was when the change was seen. Nothing when that is not known.
    std::optional<WindowInfo> source;

    bool offers(const QString& type) const { return types.contains(type); }
    // The bytes of the first of these types that came with the read.
    std::optional<QByteArray> first(const QStringList& candidates) const
    {
        for (const auto& type : candidates)
            if (const auto found = data.find(type); found != data.end())
                return found->second;
        return std::nullopt;
    }
};

}
