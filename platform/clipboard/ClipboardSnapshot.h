#pragma once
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
    QStringList types;
    std::map<QString, QByteArray> data;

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
