/*
 * Calls the completion with an empty list before classify returns.
 */
#include "app/store/enrichment/ImageTagger.h"

namespace morvel {

void ImageTagger::classify(const QImage&, const std::function<void(std::vector<std::string>)>& completion)
{
    completion({});
}

}
