#pragma once
#include "app/store/ClipItem.h"

#include <QMetaType>
#include <QString>
#include <functional>

namespace morvel {

// What a link clip's face shows, worked out from its text and the page's metadata: the form
// (text card, picture card, expanded), the host and path, the site label, the shortened paths,
// whether the title is worth showing and the top margins.
struct LinkFace {
    Q_GADGET
    Q_PROPERTY(QString form READ formName)
    Q_PROPERTY(QString linkText MEMBER linkText)
    Q_PROPERTY(bool hasAddress MEMBER hasAddress)
    Q_PROPERTY(QString host MEMBER host)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString siteLabel MEMBER siteLabel)
    Q_PROPERTY(QString shortPath MEMBER shortPath)
    Q_PROPERTY(QString textCardPath MEMBER textCardPath)
    Q_PROPERTY(bool titleIsUseful MEMBER titleIsUseful)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(bool hasPreview MEMBER hasPreview)
    Q_PROPERTY(bool hasIcon MEMBER hasIcon)
    Q_PROPERTY(QString previewSource MEMBER previewSource)
    Q_PROPERTY(QString iconSource MEMBER iconSource)
    Q_PROPERTY(int textTopMargin MEMBER textTopMargin)
    Q_PROPERTY(int imageTopExtra MEMBER imageTopExtra)

public:
    enum class Form { text, image, expanded };

    Form form = Form::text;
    QString linkText;
    bool hasAddress = false;
    QString host;
    QString path;
    QString siteLabel;
    QString shortPath;     // the picture card's domain row
    QString textCardPath;  // under the text card's title (budget 44)
    bool titleIsUseful = false;
    QString title;  // as stored
    QString description;
    bool hasPreview = false;
    bool hasIcon = false;
    QString previewSource;  // image sources, set by the card
    QString iconSource;
    int textTopMargin = 10;
    int imageTopExtra = 0;

    // `loads` tells whether a picture of the images folder can be shown.
    QString formName() const;
    bool operator==(const LinkFace&) const = default;

    static LinkFace compute(const ClipItem& item, bool keepsTopFree, bool isExpanded, bool corkBoard,
                            const std::function<bool(const std::string& filename)>& loads);
};

}

Q_DECLARE_METATYPE(morvel::LinkFace)
