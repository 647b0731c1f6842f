#pragma once
#include "app/cards/faces/CardFaceChoice.h"
#include "app/cards/faces/ClipValue.h"
#include "app/cards/faces/LinkFace.h"
#include "app/cards/faces/StyledRuns.h"
#include "app/cards/theme/Theme.h"
#include "platform/time/Scheduler.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace morvel {

class CardServices;

// What one clip card shows and which of its controls appear, decided without a display. The card
// (TileView.qml) makes one, feeds it the builder's values and the pointer's hover, and draws what
// it says. Recycled cards get a new clip: a new clip starts hidden (sensitive), without
// recognised text, and asks the store for its background work again.
class CardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // What the builder gives.
    Q_PROPERTY(QVariant clip READ clip WRITE setClip NOTIFY contentChanged)
    Q_PROPERTY(morvel::Theme* theme READ theme WRITE setTheme NOTIFY stateChanged)
    Q_PROPERTY(int selectionIndex READ selectionIndex WRITE setSelectionIndex NOTIFY stateChanged)
    Q_PROPERTY(bool isMultiSelect READ isMultiSelect WRITE setIsMultiSelect NOTIFY stateChanged)
    Q_PROPERTY(int clockTick READ clockTick WRITE setClockTick NOTIFY timeChanged)
    Q_PROPERTY(bool picturesProvided READ picturesProvided WRITE setPicturesProvided NOTIFY contentChanged)
    Q_PROPERTY(QString providedPicture READ providedPicture WRITE setProvidedPicture NOTIFY contentChanged)
    Q_PROPERTY(bool analyzesImages READ analyzesImages WRITE setAnalyzesImages NOTIFY stateChanged)
    Q_PROPERTY(QString clickHint READ clickHint WRITE setClickHint NOTIFY stateChanged)
    Q_PROPERTY(bool showsHoverRemove READ showsHoverRemove WRITE setShowsHoverRemove NOTIFY stateChanged)
    Q_PROPERTY(bool offersCopy READ offersCopy WRITE setOffersCopy NOTIFY stateChanged)
    Q_PROPERTY(bool offersSelect READ offersSelect WRITE setOffersSelect NOTIFY stateChanged)
    Q_PROPERTY(bool showsHoverControls READ showsHoverControls WRITE setShowsHoverControls NOTIFY stateChanged)
    Q_PROPERTY(bool reservesTopTrailing READ reservesTopTrailing WRITE setReservesTopTrailing NOTIFY stateChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY excerptChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setIsExpanded NOTIFY contentChanged)
    Q_PROPERTY(bool showsCoach READ showsCoach WRITE setShowsCoach NOTIFY stateChanged)
    // The pointer is over the card (the card's own state).
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY stateChanged)

    // The face.
    Q_PROPERTY(QString face READ faceName NOTIFY contentChanged)
    Q_PROPERTY(morvel::StyledRuns excerpt READ excerpt NOTIFY excerptChanged)
    Q_PROPERTY(morvel::StyledRuns fullText READ fullText NOTIFY excerptChanged)
    Q_PROPERTY(QString pictureSource READ pictureSource NOTIFY contentChanged)
    Q_PROPERTY(QString documentName READ documentName NOTIFY contentChanged)
    Q_PROPERTY(QColor colour READ colour NOTIFY contentChanged)
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    Q_PROPERTY(int textTopMargin READ textTopMargin NOTIFY stateChanged)
    Q_PROPERTY(QSizeF textReservedCorner READ textReservedCorner NOTIFY stateChanged)
    Q_PROPERTY(bool textRightToLeft READ textRightToLeft NOTIFY contentChanged)
    Q_PROPERTY(morvel::LinkFace link READ link NOTIFY stateChanged)

    // The info strip.
    Q_PROPERTY(QString sourceIcon READ sourceIcon NOTIFY contentChanged)
    Q_PROPERTY(QString sourceApp READ sourceApp NOTIFY contentChanged)
    Q_PROPERTY(QString categorySymbol READ categorySymbol NOTIFY contentChanged)
    Q_PROPERTY(QString relativeTime READ relativeTime NOTIFY timeChanged)
    // The same without the time of day, for a strip too narrow for the whole.
    Q_PROPERTY(QString relativeDay READ relativeDay NOTIFY timeChanged)
    Q_PROPERTY(QString note READ note NOTIFY contentChanged)
    Q_PROPERTY(bool hasReminder READ hasReminder NOTIFY contentChanged)
    // The reminder badge: when the reminder fires ("Tomorrow 9:00"), or "Due 5 min ago" once due.
    Q_PROPERTY(QString reminderBadge READ reminderBadge NOTIFY reminderChanged)
    Q_PROPERTY(bool reminderDue READ reminderDue NOTIFY reminderChanged)
    Q_PROPERTY(QString typePillLabel READ typePillLabel NOTIFY contentChanged)
    Q_PROPERTY(QColor pillFill READ pillFill NOTIFY stateChanged)

    // The frame and the controls.
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY stateChanged)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY stateChanged)
    Q_PROPERTY(double borderWidth READ borderWidth NOTIFY stateChanged)
    Q_PROPERTY(double hoverScale READ hoverScale NOTIFY stateChanged)
    Q_PROPERTY(bool isMasked READ isMasked NOTIFY stateChanged)
    Q_PROPERTY(bool revealed READ revealed NOTIFY stateChanged)
    Q_PROPERTY(bool hasOcrText READ hasOcrText NOTIFY stateChanged)
    Q_PROPERTY(bool showsOcrControl READ showsOcrControl NOTIFY stateChanged)
    Q_PROPERTY(bool showsSelectControl READ showsSelectControl NOTIFY stateChanged)
    Q_PROPERTY(bool showsCopyControl READ showsCopyControl NOTIFY stateChanged)
    Q_PROPERTY(bool showsRemoveControl READ showsRemoveControl NOTIFY stateChanged)
    Q_PROPERTY(bool showsRevealControl READ showsRevealControl NOTIFY stateChanged)
    Q_PROPERTY(int copyTrailingPadding READ copyTrailingPadding NOTIFY stateChanged)
    Q_PROPERTY(QString cardTooltip READ cardTooltip NOTIFY stateChanged)

public:
    explicit CardModel(QObject* parent = nullptr);
    ~CardModel() override;

    void classBegin() override { creating_ = true; }
    void componentComplete() override;
    // Outside QML (tests, benchmarks) the services come in here.
    void setServices(CardServices* services);

    QVariant clip() const;
    void setClip(const QVariant& clip);
    void setItem(const ClipItem& item) { setClip(QVariant::fromValue(ClipValue(item))); }
    const ClipItem* item() const { return clip_.item(); }
    Theme* theme() const { return theme_; }
    void setTheme(Theme* theme);
    int selectionIndex() const { return selectionIndex_; }
    void setSelectionIndex(int index);
    bool isMultiSelect() const { return isMultiSelect_; }
    void setIsMultiSelect(bool on);
    int clockTick() const { return clockTick_; }
    void setClockTick(int tick);
    bool picturesProvided() const { return picturesProvided_; }
    void setPicturesProvided(bool provided);
    QString providedPicture() const { return providedPicture_; }
    void setProvidedPicture(const QString& source);
    bool analyzesImages() const { return analyzesImages_; }
    void setAnalyzesImages(bool on);
    QString clickHint() const { return clickHint_; }
    void setClickHint(const QString& hint);
    bool showsHoverRemove() const { return showsHoverRemove_; }
    void setShowsHoverRemove(bool on);
    bool offersCopy() const { return offersCopy_; }
    void setOffersCopy(bool on);
    bool offersSelect() const { return offersSelect_; }
    void setOffersSelect(bool on);
    bool showsHoverControls() const { return showsHoverControls_; }
    void setShowsHoverControls(bool on);
    bool reservesTopTrailing() const { return reservesTopTrailing_; }
    void setReservesTopTrailing(bool on);
    QString searchQuery() const { return searchQuery_; }
    void setSearchQuery(const QString& query);
    bool isExpanded() const { return isExpanded_; }
    void setIsExpanded(bool on);
    bool showsCoach() const { return showsCoach_; }
    void setShowsCoach(bool on);
    bool hovered() const { return hovered_; }
    void setHovered(bool on);

    CardFace face() const { return face_; }
    QString faceName() const { return QString::fromLatin1(CardFaceChoice::name(face_)); }
    StyledRuns excerpt() const { return excerpt_; }
    StyledRuns fullText() const;
    QString pictureSource() const { return pictureSource_; }
    QColor colour() const { return colour_; }
    QString text() const;
    bool topControlsShowing() const;
    int textTopMargin() const;
    // The card's top-trailing corner kept free of text for the builder's controls (the library
    // board's hover buttons, 8 in from the edges, 22 high and 56 wide, with 10 beside them): the
    // lines beside it end 66 from the trailing edge, those below it 10. The trailing edge is the
    // text's: the left one for a right-to-left text, which starts on the right.
    QSizeF textReservedCorner() const { return reservesTopTrailing_ ? QSizeF(56, 30) : QSizeF(); }
    bool textRightToLeft() const { return excerpt_.text().isRightToLeft(); }
    bool linkKeepsTopFree() const { return isMultiSelect_ || topControlsShowing(); }
    LinkFace link() const;

    QString sourceIcon() const { return sourceIcon_; }
    QString sourceApp() const;
    QString categorySymbol() const;
    QString relativeTime() const { return age(true); }
    QString relativeDay() const { return age(false); }
    QString note() const;
    bool hasReminder() const;
    QString reminderBadge() const;
    bool reminderDue() const;
    QString typePillLabel() const { return typePillLabel_; }
    // A document's name where it was copied from; empty for other clips.
    QString documentName() const;
    QColor pillFill() const;

    bool isSelected() const { return selectionIndex_ > 0; }
    QColor borderColor() const;
    double borderWidth() const;
    double hoverScale() const { return hovered_ && !isMultiSelect_ ? 0.96 : 1.0; }
    bool isSensitive() const;
    bool isMasked() const { return isSensitive() && !revealed_; }
    bool revealed() const { return revealed_; }
    bool hasOcrText() const { return ocrText_.has_value(); }
    bool showsOcrControl() const { return !isMultiSelect_ && ocrText_.has_value(); }
    bool showsSelectControl() const { return !isMultiSelect_ && hoveredOrShown() && offersSelect_; }
    bool showsCopyControl() const { return !isMultiSelect_ && hoveredOrShown() && offersCopy_; }
    bool showsRemoveControl() const
    {
        return !isMultiSelect_ && hoveredOrShown() && showsHoverRemove_ && !offersSelect_;
    }
    bool showsRevealControl() const { return !isMultiSelect_ && isSensitive(); }
    int copyTrailingPadding() const { return 6 + (showsOcrControl() ? 26 : 0) + (showsRevealControl() ? 26 : 0); }
    QString cardTooltip() const;

    // The reveal control.
    Q_INVOKABLE void toggleReveal();
    // The recognised text without its heading marks, for "Copy text from image".
    Q_INVOKABLE QString extractedText() const;
    // The type pill's tooltip (measurements read when asked).
    Q_INVOKABLE QString pillTooltip() const;
    // Recognised text as the store delivered it (tests and the card's own loading).
    void setOcrText(std::optional<std::string> text);

signals:
    void contentChanged();
    // The search or the texts it marks (also at every contentChanged): a keystroke changes only these.
    void excerptChanged();
    void stateChanged();
    void timeChanged();
    // The clip's reminder or the clock moved.
    void reminderChanged();
    // The pointer rested on the card for 0.45 s while the builder wanted to know.
    void coachShown();

private:
    QString age(bool withTime) const;
    bool hoveredOrShown() const { return hovered_ || showsHoverControls_; }
    void rebuild();
    void updateText();
    void setState(bool& field, bool value);
    void startLoading();
    void updateCoach();

    QPointer<CardServices> services_;
    QMetaObject::Connection unsavedChanges_;
    QMetaObject::Connection wordsCounted_;
    ClipValue clip_;
    QPointer<Theme> theme_;
    int selectionIndex_ = 0;
    bool isMultiSelect_ = false;
    int clockTick_ = 0;
    bool picturesProvided_ = false;
    QString providedPicture_;
    bool analyzesImages_ = false;
    QString clickHint_;
    bool showsHoverRemove_ = false;
    bool offersCopy_ = false;
    bool offersSelect_ = false;
    bool showsHoverControls_ = false;
    bool reservesTopTrailing_ = false;
    QString searchQuery_;
    bool isExpanded_ = false;
    bool showsCoach_ = false;
    bool hovered_ = false;

    CardFace face_ = CardFace::text;
    QString pictureSource_;
    QColor colour_;
    QString sourceIcon_;
    StyledRuns excerpt_;
    QString typePillLabel_;
    mutable std::optional<StyledRuns> fullText_;  // made when the expanded face first asks
    bool revealed_ = false;
    std::optional<std::string> ocrText_;
    QString loadedFor_;
    bool coachArmed_ = false;
    bool creating_ = false;  // QML sets the properties one by one
    Scheduler::Token coachTimer_ = 0;
};

}
