/*
 * Turns one clip, the builder's settings and the pointer's hover into the values a card draws. A
 * change of clip or of picture settings runs rebuild(), which picks the face, its picture source
 * and the labels, while most other values are worked out from the current state when QML reads
 * them. startLoading() then asks the enrichment hooks for background work, remembering the clip it
 * last asked for. While QML is still setting properties the texts are held back;
 * componentComplete() ends that phase, brings in the services and rebuilds. Signals are split by
 * cause (content, excerpt, state, time), so a setter has to emit the one its readers are bound to.
 */
#include "app/cards/faces/CardModel.h"

#include "app/cards/faces/CardExcerpt.h"
#include "app/cards/faces/CardLabels.h"
#include "app/cards/faces/CardPictures.h"
#include "app/cards/faces/CardServices.h"
#include "app/cards/faces/LongTextWords.h"
#include "app/cards/theme/Theme.h"
#include "app/store/ClipSearch.h"
#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/DocumentThumbnailer.h"
#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/SVGRenderer.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "app/store/thumbnails/VideoThumbnailer.h"
#include "core/cards/TextCardExcerpt.h"
#include "core/colours/HexColor.h"
#include "core/images/OCRTextLayout.h"
#include "core/reminders/ReminderRules.h"
#include "core/reminders/ReminderTimes.h"

#include <QUrl>

namespace morvel {

namespace {
constexpr double kCoachRest = 0.45;

QString source(const char* kind, const std::string& name) { return CardPictures::source(kind, name); }
}

CardModel::CardModel(QObject* parent) : QObject(parent)
{
    // The reminder badge and its due flag read both the clip's reminder and the clock, so either
    // signal has to refresh them.
    connect(this, &CardModel::contentChanged, this, &CardModel::reminderChanged);
    connect(this, &CardModel::timeChanged, this, &CardModel::reminderChanged);
}

CardModel::~CardModel()
{
    // services_ is a QPointer and is null if the services went first. There is no scheduler to ask
    // then, and the timer callback checks its own pointer to the card before touching it.
    if (services_ && coachTimer_)
        services_->scheduler().cancel(coachTimer_);
}

void CardModel::componentComplete()
{
    // Cleared before setServices(), because the rebuild in there skips the texts and the pill
    // label for as long as creating_ is true.
    creating_ = false;
    // Services handed in earlier through setServices() win over those found from the object's
    // place in QML.
    setServices(services_ ? services_.data() : CardServices::of(this));
}

void CardModel::setServices(CardServices* services)
{
    services_ = services;
    // A clip the disk has not taken says so, and shows its picture once it is written.
    disconnect(unsavedChanges_);
    // Both old connections go first. Otherwise a second call would leave the card listening to the
    // former services, or rebuilding twice for one signal.
    disconnect(wordsCounted_);
    if (services_) {
        // age() answers from the store's set of unsaved clips, which is why timeChanged goes out
        // beside the rebuild.
        unsavedChanges_ = connect(&services_->store(), &ClipboardStore::unsavedChanged, this, [this] {
            rebuild();
            emit timeChanged();
        });
        // The signal carries the id of whichever clip was counted, so other cards' clips are
        // filtered out here. The rebuild asks for the known count again and renews the pill label.
        wordsCounted_ = connect(&services_->longTextWords(), &LongTextWords::counted, this, [this](const QString& id) {
            if (id == clip_.id())
                rebuild();
        });
    }
    rebuild();
    startLoading();
    emit stateChanged();
    emit timeChanged();
}

QVariant CardModel::clip() const { return QVariant::fromValue(clip_); }

// An equal value changes nothing and emits nothing. A changed value with the same id, such as an
// edited note, rebuilds the card but keeps the reveal, the recognised text and the loading mark,
// so background work is not asked for twice.
void CardModel::setClip(const QVariant& clip)
{
    ClipValue value = clip.value<ClipValue>();
    if (value == clip_)
        return;
    // Has to be worked out before the move below overwrites the old id.
    const bool newClip = value.id() != clip_.id();
    clip_ = std::move(value);
    if (newClip) {
        // A recycled card shows another clip: it starts as a new card would.
        revealed_ = false;
        ocrText_.reset();
        loadedFor_.clear();
    }
    rebuild();
    startLoading();
    emit stateChanged();
    emit timeChanged();
}

void CardModel::setTheme(Theme* theme)
{
    if (theme == theme_)
        return;
    // Drops every connection from the old theme to this card, so a theme no longer in use cannot
    // trigger repaints.
    if (theme_)
        disconnect(theme_, nullptr, this, nullptr);
    theme_ = theme;
    if (theme_)
        connect(theme_, &Theme::changed, this, &CardModel::stateChanged);
    emit stateChanged();
}

// Shared by the flags whose readers listen to stateChanged. It is silent when the value stays the
// same, which keeps QML bindings from being evaluated for nothing.
void CardModel::setState(bool& field, bool value)
{
    if (field == value)
        return;
    field = value;
    emit stateChanged();
}

void CardModel::setSelectionIndex(int index)
{
    // Zero means not selected, and a negative index is taken as zero: going from 0 to -1 changes
    // nothing and emits nothing.
    index = std::max(0, index);
    if (index == selectionIndex_)
        return;
    selectionIndex_ = index;
    emit stateChanged();
}

void CardModel::setIsMultiSelect(bool on)
{
    setState(isMultiSelect_, on);
    updateCoach();
}

void CardModel::setClockTick(int tick)
{
    if (tick == clockTick_)
        return;
    // The number is not used in any calculation here. A new one makes QML read the relative time
    // again and, through the constructor's connection, the reminder badge.
    clockTick_ = tick;
    emit timeChanged();
}

void CardModel::setPicturesProvided(bool provided)
{
    if (provided == picturesProvided_)
        return;
    picturesProvided_ = provided;
    // For an image clip this decides both whether a picture is at hand and which source is shown.
    // rebuild() emits contentChanged, so no signal is needed here.
    rebuild();
}

void CardModel::setProvidedPicture(const QString& source)
{
    if (source == providedPicture_)
        return;
    providedPicture_ = source;
    rebuild();
}

void CardModel::setAnalyzesImages(bool on)
{
    if (on == analyzesImages_)
        return;
    analyzesImages_ = on;
    // Forgetting the mark lets startLoading() run again for the same clip, so recognition is
    // requested as soon as analysis is switched on.
    loadedFor_.clear();
    startLoading();
    emit stateChanged();
}

void CardModel::setClickHint(const QString& hint)
{
    if (hint == clickHint_)
        return;
    clickHint_ = hint;
    emit stateChanged();
}

void CardModel::setShowsHoverRemove(bool on) { setState(showsHoverRemove_, on); }
void CardModel::setOffersCopy(bool on) { setState(offersCopy_, on); }
void CardModel::setOffersSelect(bool on) { setState(offersSelect_, on); }
void CardModel::setShowsHoverControls(bool on) { setState(showsHoverControls_, on); }
void CardModel::setReservesTopTrailing(bool on) { setState(reservesTopTrailing_, on); }

void CardModel::setSearchQuery(const QString& query)
{
    if (query == searchQuery_)
        return;
    searchQuery_ = query;
    updateText();
    emit excerptChanged();
}

// The texts of a text clip's faces depend on the clip and the search only.
void CardModel::updateText()
{
    if (creating_)
        return;
    const ClipItem* clip = item();
    // Drops the full text marked for the old clip or search; fullText() makes a new one when next
    // asked.
    fullText_.reset();
    excerpt_ = clip && clip->content.isText() && (face_ == CardFace::text || face_ == CardFace::expandedText)
                   ? CardExcerpt::textExcerpt(clip->content.text(), searchQuery_.toStdString())
                   : StyledRuns();
}

void CardModel::setIsExpanded(bool on)
{
    if (on == isExpanded_)
        return;
    isExpanded_ = on;
    // Expansion is one of the facts the face is chosen from. The stateChanged further down is
    // needed as well, because link() also depends on expansion and is announced by that signal.
    rebuild();
    updateCoach();
    emit stateChanged();
}

void CardModel::setShowsCoach(bool on)
{
    setState(showsCoach_, on);
    updateCoach();
}

void CardModel::setHovered(bool on)
{
    setState(hovered_, on);
    updateCoach();
}

// Everything the clip decides: the face and where its picture comes from.
void CardModel::rebuild()
{
    const ClipItem* clip = item();
    // Each of these is set below for some clips only. Without clearing them a recycled card would
    // keep the last clip's picture, colour or icon.
    pictureSource_.clear();
    colour_ = QColor();
    sourceIcon_.clear();
    if (!clip) {
        // Without a clip the card falls back to an empty text face, and both signals still go out
        // so that QML drops what it showed.
        face_ = CardFace::text;
        excerpt_ = {};
        typePillLabel_.clear();
        fullText_.reset();
        emit contentChanged();
        emit excerptChanged();
        return;
    }
    const ClipContent& content = clip->content;
    CardFaceChoice::Facts facts;
    facts.kind = content.kind();
    facts.category = clip->category;
    facts.isExpanded = isExpanded_;
    std::optional<HexColor> hex;
    if (content.isText()) {
        facts.textLooksLikeSVG = SVGRenderer::looksLikeSVG(content.text());
        if (clip->category == ClipCategory::color) {
            hex = HexColor::parse(content.text());
            facts.colourReadable = hex.has_value();
        }
    } else if (content.kind() == ClipContent::Kind::image) {
        // When the builder provides pictures, its source alone decides and the disk is not asked.
        // An empty source means there is no picture yet.
        if (picturesProvided_) {
            facts.pictureAtHand = !providedPicture_.isEmpty();
        } else if (services_) {
            // The header tells whether the file is a picture; the pixels load off this thread.
            facts.pictureAtHand = services_->pictures().showsImage(content.filename());
        }
    }
    face_ = CardFaceChoice::choose(facts);

    switch (face_) {
    case CardFace::picture:
        pictureSource_ = picturesProvided_ ? providedPicture_ : source("image", content.filename());
        break;
    case CardFace::svg:
    // Both faces draw the same SVG file; they differ in the face name QML receives, not in the
    // source.
    case CardFace::icon:
        pictureSource_ = source("svg", content.filename());
        break;
    case CardFace::video:
        pictureSource_ = source("video", content.filename());
        break;
    case CardFace::document:
        pictureSource_ = source("doc", content.filename());
        break;
    case CardFace::svgText:
        // This drawing comes from the clip's text, not from a file. The text has to be stored
        // under the clip's id before the source is handed out, because CardPictures::load() looks
        // it up by that key.
        if (services_) {
            const std::string key = clip->id.toString();
            services_->pictures().putSvgText(
                QString::fromStdString(key),
                QByteArray(content.text().data(), static_cast<qsizetype>(content.text().size())));
            pictureSource_ = source("svgtext", key);
        }
        break;
    case CardFace::colour:
        // Needs a parsed colour: the chooser may return this face only when colourReadable was
        // set, since hex is empty otherwise.
        colour_ = QColor(hex->red, hex->green, hex->blue);
        break;
    default:
        break;
    }

    if (services_ && clip->details().sourceAppID)
        sourceIcon_ = services_->appIconSource(*clip->details().sourceAppID);
    // The texts wait until QML has set every property (the services come last).
    if (!creating_) {
        // The words of a long text are counted on the pool; until then the pill counts what it read.
        std::optional<int> words;
        if (services_ && CardLabels::pillCountsWords(*clip) && TextCardExcerpt::countsOnlyPart(content.text())) {
            // When no count is known yet, the whole text is handed over for counting and words
            // stays empty for now. The counted signal connected in setServices() later leads back
            // to this lookup.
            words = services_->longTextWords().known(*clip);
            if (!words)
                services_->longTextWords().count(clip_);
        }
        typePillLabel_ =
            CardLabels::typePillLabel(*clip, services_ ? services_->locale() : std::string("en_US"), words);
    }
    // The excerpt has to be ready before the signals, because QML reads it and the text direction
    // in answer to them.
    updateText();
    emit contentChanged();
    emit excerptChanged();
}

void CardModel::startLoading()
{
    const ClipItem* clip = item();
    // One round of requests per clip id, however often the card is rebuilt. Without services
    // nothing is marked, so the call from setServices() can still do the work.
    if (!clip || !services_ || loadedFor_ == clip_.id())
        return;
    loadedFor_ = clip_.id();
    auto& enrichment = services_->enrichment;
    if (clip->content.kind() == ClipContent::Kind::image && analyzesImages_) {
        // The enrichment hooks are optional functions, and each is tested before it is called.
        if (enrichment.recognizedText) {
            // The answer may arrive after the card is destroyed or recycled, so the callback holds
            // a guarded pointer and the id it asked for, not the bare object.
            QPointer<CardModel> self(this);
            const QString forID = clip_.id();
            enrichment.recognizedText(clip->content.filename(), [self, forID](std::optional<std::string> text) {
                // A late answer for a clip this card no longer shows is dropped.
                if (self && self->clip_.id() == forID)
                    self->setOcrText(std::move(text));
            });
        }
        if (enrichment.generateImageMetadataIfNeeded)
            enrichment.generateImageMetadataIfNeeded(clip->id, clip->content.filename());
    }
    if (clip->category == ClipCategory::link && enrichment.fetchLinkMetadataIfNeeded)
        enrichment.fetchLinkMetadataIfNeeded(clip->id);
}

// An empty optional means no recognised text, which also hides the control for it.
void CardModel::setOcrText(std::optional<std::string> text)
{
    if (text == ocrText_)
        return;
    ocrText_ = std::move(text);
    emit stateChanged();
}

void CardModel::updateCoach()
{
    // The hint is due only while all four conditions hold. If the card is expanded 0.2 s into the
    // wait, armed turns false, the timer is cancelled and coachShown is not emitted; a later
    // return starts the full wait again.
    const bool armed = hovered_ && showsCoach_ && !isMultiSelect_ && !isExpanded_;
    // Setters call this even when their value did not change. Acting on a change of armed alone
    // keeps such calls from restarting the wait.
    if (armed == coachArmed_)
        return;
    coachArmed_ = armed;
    if (!services_)
        return;
    if (coachTimer_) {
        services_->scheduler().cancel(coachTimer_);
        coachTimer_ = 0;
    }
    if (armed) {
        QPointer<CardModel> self(this);
        coachTimer_ = services_->scheduler().schedule(kCoachRest, [self] {
            if (!self)
                return;
            // Zero means no timer is pending, so a later disarm will not cancel a token that has
            // already fired. coachArmed_ stays true, so the hint does not show again until a
            // condition lapses and returns.
            self->coachTimer_ = 0;
            emit self->coachShown();
        });
    }
}

StyledRuns CardModel::fullText() const
{
    const ClipItem* clip = item();
    if (!clip || !clip->content.isText())
        return {};
    // Made on first request and kept, since marking a long text costs more than an excerpt.
    // updateText() empties it when the clip or the search changes.
    if (!fullText_)
        fullText_ = CardExcerpt::fullText(clip->content.text(), searchQuery_.toStdString());
    return *fullText_;
}

QString CardModel::text() const
{
    const ClipItem* clip = item();
    return clip && clip->content.isText() ? QString::fromUtf8(clip->content.text()) : QString();
}

// The remove control counts too: without copy or select (the paste board) it would sit on the text.
bool CardModel::topControlsShowing() const
{
    return !isMultiSelect_ && hoveredOrShown() && (offersCopy_ || offersSelect_ || showsHoverRemove_);
}

int CardModel::textTopMargin() const
{
    const bool corkBoard = theme_ && theme_->skin() == Skin::corkBoard;
    // The conditions are joined before the choice is made, so any one of them gives 28. A card in
    // multi-select that is not hovered still gets 28; a plain card at rest gets 10.
    return isMultiSelect_ || corkBoard || topControlsShowing() ? 28 : 10;
}

LinkFace CardModel::link() const
{
    const ClipItem* clip = item();
    if (!clip || face_ != CardFace::link)
        return {};
    const bool corkBoard = theme_ && theme_->skin() == Skin::corkBoard;
    // Tells the link face whether a named image can be shown. Without services the answer is no
    // for every name.
    auto loads = [this](const std::string& name) { return services_ && services_->pictures().showsImage(name); };
    LinkFace face = LinkFace::compute(*clip, linkKeepsTopFree(), isExpanded_, corkBoard, loads);
    // The file name is read without a test, so hasPreview may be true only if the clip has a link
    // image; hasIcon carries the same condition for the icon.
    if (face.hasPreview)
        face.previewSource = source("image", *clip->details().linkImageFilename);
    if (face.hasIcon)
        face.iconSource = source("image", *clip->details().linkIconFilename);
    return face;
}

QString CardModel::sourceApp() const
{
    const ClipItem* clip = item();
    return clip && clip->details().sourceApp ? QString::fromStdString(*clip->details().sourceApp) : QString();
}

QString CardModel::categorySymbol() const
{
    const ClipItem* clip = item();
    return CardLabels::categorySymbol(clip ? clip->category : ClipCategory::text);
}

QString CardModel::age(bool withTime) const
{
    const ClipItem* clip = item();
    if (!clip || !services_)
        return {};
    // The unsaved notice takes the place of the age in both the long and the short form.
    if (services_->store().unsavedClips().contains(clip->id))
        return QStringLiteral("Not saved yet");
    const Instant now = services_->scheduler().clock().now();
    return QString::fromStdString(
        ClipSearch::relativeDescription(clip->timestamp, now, services_->calendar(), withTime));
}

QString CardModel::note() const
{
    const ClipItem* clip = item();
    return clip && clip->details().note ? QString::fromStdString(*clip->details().note) : QString();
}

bool CardModel::hasReminder() const
{
    const ClipItem* clip = item();
    return clip && clip->details().reminder.has_value();
}

QString CardModel::reminderBadge() const
{
    const ClipItem* clip = item();
    if (!clip || !services_ || !clip->details().reminder)
        return {};
    return QString::fromStdString(ReminderTimes::badge(*clip->details().reminder, services_->scheduler().clock().now(),
                                                       services_->calendar(), services_->locale()));
}

bool CardModel::reminderDue() const
{
    const ClipItem* clip = item();
    return clip && services_ && clip->details().reminder
           && ReminderRules::isOverdue(*clip->details().reminder, services_->scheduler().clock().now(),
                                       services_->calendar());
}

QColor CardModel::pillFill() const
{
    // Without a theme the card counts as light glass, the same skin borderWidth() falls back to.
    if (!theme_)
        return CardLabels::pillFill(Skin::glass, false);
    // A light mat makes the cutting board's cards light.
    const bool lightMat = theme_->skin() == Skin::cuttingBoard && theme_->mat().isLight();
    // A dark theme on a light cutting-board mat gives true && !true, so the light pill is used; on
    // any other skin the theme's darkness decides alone.
    return CardLabels::pillFill(theme_->skin(), theme_->dark() && !lightMat);
}

QColor CardModel::borderColor() const
{
    // Selection outranks the theme's stroke. Without a theme the accent is the light scheme's, and
    // an unselected card gets white at 8 percent.
    if (isSelected())
        return SchemeColours::of(theme_ && theme_->dark()).accent;
    return theme_ ? theme_->tileStroke() : QColor::fromRgbF(1, 1, 1, 0.08f);
}

double CardModel::borderWidth() const
{
    if (isSelected())
        return 2;
    switch (theme_ ? theme_->skin() : Skin::glass) {
    case Skin::cuttingBoard:
        return 1.5;
    case Skin::blueprint:
        return 1;
    default:
        return 0.5;
    }
}

bool CardModel::isSensitive() const
{
    const ClipItem* clip = item();
    return clip && clip->isSensitive;
}

QString CardModel::documentName() const
{
    const ClipItem* clip = item();
    if (!clip || clip->content.kind() != ClipContent::Kind::file)
        return {};
    return QString::fromStdString(clip->content.originalName());
}

QString CardModel::cardTooltip() const
{
    // While several are chosen a click chooses the card: no click hint says otherwise.
    if (isMultiSelect_)
        return {};
    // The builder's hint wins; the default one depends on whether the clip has rich text.
    if (!clickHint_.isEmpty())
        return clickHint_;
    const ClipItem* clip = item();
    return CardLabels::defaultClickHint(clip && clip->hasRichText());
}

void CardModel::toggleReveal()
{
    // Flips for any clip but shows only on sensitive ones, as isMasked() needs both. setClip()
    // hides the content again when another clip arrives.
    revealed_ = !revealed_;
    emit stateChanged();
}

QString CardModel::extractedText() const
{
    return ocrText_ ? QString::fromStdString(OCRTextLayout::plainText(*ocrText_)) : QString();
}

QString CardModel::pillTooltip() const
{
    const ClipItem* clip = item();
    if (!clip || !services_)
        return {};
    ClipboardStore& store = services_->store();
    ThumbnailCache& thumbnails = services_->thumbnails();
    const CardPictures::Folders& folders = services_->pictures().folders();
    // The measures are functions, so a file is opened only if the tooltip asks for that value.
    // They capture by reference and must not be kept beyond this call. Dimensions, duration and
    // page count are read from a path in the matching folder, while the file sizes come from the
    // store.
    CardLabels::Measures measures;
    measures.pixelDimensions = [&](const std::string& name) {
        return thumbnails.pixelDimensions(PayloadFiles::path(folders.images, name));
    };
    measures.fileSize = [&](const std::string& name) { return store.fileSize(name); };
    measures.videoDuration = [&](const std::string& name) {
        return VideoThumbnailer::duration(PayloadFiles::path(folders.videos, name));
    };
    measures.videoFileSize = [&](const std::string& name) { return store.videoFileSize(name); };
    measures.pageCount = [&](const std::string& name) {
        return DocumentThumbnailer::pageCount(PayloadFiles::path(folders.files, name));
    };
    measures.documentFileSize = [&](const std::string& name) { return store.documentFileSize(name); };
    return CardLabels::pillTooltip(*clip, measures);
}

}
