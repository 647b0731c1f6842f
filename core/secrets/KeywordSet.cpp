#include "core/secrets/KeywordSet.h"

#include <deque>

namespace morvel {

KeywordSet::KeywordSet(std::vector<std::string> keywords) : keywords_(std::move(keywords))
{
    // The trie; -1 marks a missing edge until the failure links fill it in.
    states_.emplace_back();
    states_[0].next.fill(-1);
    for (std::size_t k = 0; k < keywords_.size(); ++k) {
        int32_t state = 0;
        for (const unsigned char byte : keywords_[k]) {
            if (states_[state].next[byte] < 0) {
                states_[state].next[byte] = static_cast<int32_t>(states_.size());
                states_.emplace_back();
                states_.back().next.fill(-1);
            }
            state = states_[state].next[byte];
        }
        states_[state].ends.push_back(static_cast<int32_t>(k));
    }
    // Breadth first: complete every state's transitions and inherit the keywords of its failure state.
    std::deque<int32_t> queue;
    for (auto& target : states_[0].next) {
        if (target < 0)
            target = 0;
        else
            queue.push_back(target);
    }
    while (!queue.empty()) {
        const int32_t state = queue.front();
        queue.pop_front();
        const int32_t fail = states_[state].fail;
        states_[state].ends.insert(states_[state].ends.end(), states_[fail].ends.begin(), states_[fail].ends.end());
        for (std::size_t byte = 0; byte < 256; ++byte) {
            int32_t& target = states_[state].next[byte];
            if (target < 0) {
                target = states_[fail].next[byte];
            } else {
                states_[target].fail = states_[fail].next[byte];
                queue.push_back(target);
            }
        }
    }
}

std::vector<bool> KeywordSet::occurring(std::string_view text) const
{
    std::vector<bool> found(keywords_.size(), false);
    if (states_.empty())
        return found;
    int32_t state = 0;
    for (const unsigned char byte : text) {
        state = states_[state].next[byte];
        for (const int32_t k : states_[state].ends)
            found[k] = true;
    }
    return found;
}

}
