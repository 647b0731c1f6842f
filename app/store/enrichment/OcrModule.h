#pragma once
#include <QImage>
#include <atomic>
#include <string>
#include <vector>

// The entry point of the text-recognition module (Tesseract), which is loaded the first time a
// picture is read so that the program starts without Tesseract and the libraries it brings.
struct MorvelOcrRequest {
    const QImage* image = nullptr;    // Format_Grayscale8
    const char* dataPath = nullptr;   // the folder of the .traineddata files
    const char* languages = nullptr;  // "deu+eng"
    const std::atomic<bool>* cancelled = nullptr;
    int deadlineMilliseconds = 0;
};

// One line of text the recogniser found, in the picture's pixels (origin top-left).
struct MorvelOcrLine {
    std::string text;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    float confidence = 0;  // 0 to 100
};

extern "C" {
// The lines of the picture in reading order; false when the recogniser could not start, was
// cancelled or ran past its deadline.
using MorvelOcrRecognize = bool (*)(const MorvelOcrRequest* request, std::vector<MorvelOcrLine>* lines);
}

namespace morvel {
inline constexpr const char* ocrRecognizeSymbol = "morvel_ocr_recognize";
}
