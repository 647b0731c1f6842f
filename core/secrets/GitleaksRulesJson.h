#pragma once
#include <string_view>

namespace morvel {

// The embedded secret-detection rule set (resources/gitleaks/gitleaks.json), generated at build time.
std::string_view gitleaksRulesJson();

}
