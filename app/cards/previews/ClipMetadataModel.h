#pragma once
#include "app/cards/faces/ClipValue.h"
#include "app/cards/previews/MetadataRows.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace morvel {

class CardServices;

// The inspector's details list of one clip: its rows (MetadataRows) for QML, and the saves of the
// two editable rows. A row saves to the clip it was made for, and only a text the user changed:
// storing the text it was made with again would undo a note or tags changed elsewhere meanwhile.
class ClipMetadataModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY changed)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setIsHidden NOTIFY changed)
    // The read-only rows, each a label and a value.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The editable rows' texts, read when the rows are made for a clip.
    Q_PROPERTY(QString clipId READ clipId NOTIFY clipIdChanged)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString ownTags READ ownTags NOTIFY changed)
    Q_PROPERTY(QString imageTags READ imageTags NOTIFY changed)
public:
    struct Saves {
        std::function<void(const Uuid&, const std::optional<std::string>&)> note;
        std::function<void(const Uuid&, const std::optional<std::string>&)> tags;
    };

    explicit ClipMetadataModel(QObject* parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;
    void setServices(CardServices* services);
    void setSaves(Saves saves) { saves_ = std::move(saves); }

    QVariant item() const { return QVariant::fromValue(clip_); }
    void setItem(const QVariant& item);
    void setClip(const ClipItem& item) { setItem(QVariant::fromValue(ClipValue(item))); }
    bool isHidden() const { return isHidden_; }
    void setIsHidden(bool hidden);
    QVariantList rows() const;
    QString clipId() const { return clip_.id(); }
    QString note() const;
    QString ownTags() const;
    QString imageTags() const;

    // `row` is "Note" or "Tags"; the clip is the one the row was made for.
    Q_INVOKABLE void save(const QString& row, const QString& clipId, const QString& initial, const QString& draft);

signals:
    void changed();
    void clipIdChanged();

private:
    QPointer<CardServices> services_;
    ClipValue clip_;
    bool isHidden_ = false;
    Saves saves_;
};

}
