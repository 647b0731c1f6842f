// The text-recognition module: Tesseract behind one C entry point, loaded by TextRecognizer on first use.
#include "app/store/enrichment/OcrModule.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>
#include <memory>
#include <omp.h>

namespace {

// One engine per worker thread, made again when the languages change.
struct Engine {
    std::string key;
    std::unique_ptr<tesseract::TessBaseAPI> api;
};
thread_local Engine engine;

bool isCancelled(void* flag, int) { return static_cast<const std::atomic<bool>*>(flag)->load(); }

}

extern "C" __attribute__((visibility("default"))) bool morvel_ocr_recognize(const MorvelOcrRequest* request,
                                                                            std::vector<MorvelOcrLine>* lines)
{
    const std::string key = std::string(request->dataPath) + '\n' + request->languages;
    if (!engine.api || engine.key != key) {
        engine = {};
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        if (api->Init(request->dataPath, request->languages, tesseract::OEM_LSTM_ONLY) != 0)
            return false;
        api->SetPageSegMode(tesseract::PSM_AUTO);
        api->SetVariable("debug_file", "/dev/null");
        // Trying every doubtful line again inverted doubles the time on screenshots.
        api->SetVariable("tessedit_do_invert", "0");
        engine = {key, std::move(api)};
    }
    // Tesseract's OpenMP teams spin on every step; beside the other worker and a busy desktop they
    // made a picture take many times as long. OpenMP is loaded with the program (before any
    // environment setting could limit it), so its teams are turned off for this thread here.
    omp_set_max_active_levels(0);
    tesseract::TessBaseAPI& api = *engine.api;
    const QImage& image = *request->image;
    api.SetImage(image.constBits(), image.width(), image.height(), 1, static_cast<int>(image.bytesPerLine()));
    api.SetSourceResolution(96);

    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &isCancelled;
    monitor.cancel_this = const_cast<std::atomic<bool>*>(request->cancelled);
    monitor.set_deadline_msecs(request->deadlineMilliseconds);
    const bool finished = api.Recognize(&monitor) == 0 && !request->cancelled->load() && !monitor.deadline_exceeded();
    if (finished) {
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (it) {
            do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!text)
                    continue;
                MorvelOcrLine line;
                line.text = text.get();
                it->BoundingBox(tesseract::RIL_TEXTLINE, &line.left, &line.top, &line.right, &line.bottom);
                line.confidence = it->Confidence(tesseract::RIL_TEXTLINE);
                lines->push_back(std::move(line));
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    api.Clear();
    return finished;
}
