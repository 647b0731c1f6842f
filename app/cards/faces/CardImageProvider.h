#pragma once
#include <QQuickAsyncImageProvider>
#include <memory>

namespace morvel {

class CardPictures;

// "image://morvel/...": the cards' pictures (CardPictures) and symbols. A symbol is asked for as
// "symbol/<name>/<weight>/<colour>", the colour in hex without "#" ("ffffff", or "80ffffff" with
// the alpha first), e.g. "symbol/doc.on.doc/bold/ffffff", and drawn at the requested size.
class CardImageProvider final : public QQuickAsyncImageProvider {
public:
    explicit CardImageProvider(std::shared_ptr<CardPictures> pictures);
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    static constexpr const char* name = "morvel";

private:
    std::shared_ptr<CardPictures> pictures_;
};

}
