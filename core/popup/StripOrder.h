#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// Order of the pills in the popup's strip, kept as a list of keys: "reminders",
// "category:<raw value>" and "pinboard:<name>".
struct StripOrder {
    static constexpr const char* remindersKey = "reminders";

    static std::string categoryKey(const std::string& rawValue);
    static std::string pinboardKey(const std::string& name);
    static bool isPinboard(const std::string& key);
    static std::optional<std::string> pinboardName(const std::string& key);

    // The row to show: the saved order of the pills that exist now, reminders first when new, new
    // categories after the last category, new pinboards at the end.
    static std::vector<std::string> arranged(const std::vector<std::string>& saved,
                                             const std::vector<std::string>& categories,
                                             const std::vector<std::string>& pinboards, bool reminders);
    // `dragging` moved to sit after as many pills as have a known centre left of the pointer.
    static std::vector<std::string> reordered(const std::vector<std::string>& order, const std::string& dragging,
                                              double pointerX, const std::map<std::string, double>& centres);
    static std::vector<std::string> renamingPinboard(const std::vector<std::string>& order, const std::string& from,
                                                     const std::string& to);
};

}
