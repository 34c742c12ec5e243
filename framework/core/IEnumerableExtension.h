#pragma once

#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Ambrel::Core::Extensions {

// Collection helpers.
class IEnumerableExtension {
public:
    // A vector is walked by index while the index is below its current size, so elements appended
    // during the walk are visited; other collections use their own iteration.
    template <class T, class F>
    static void ForEach(std::vector<T>& source, F&& action) {
        for (size_t i = 0; i < source.size(); ++i)
            action(source[i]);
    }
    template <class C, class F>
    static void ForEach(C& source, F&& action) {
        for (auto& e : source)
            action(e);
    }

    // A uniformly chosen element (engine random generator). An empty source logs
    // "Couldn't get random element. Source IEnumerable is empty." and throws std::out_of_range.
    template <class C>
    static auto& GetRandomElement(C& source) {
        size_t count = size_t(std::distance(std::begin(source), std::end(source)));
        if (count == 0) {
            Engine::Log::Error("Couldn't get random element. Source IEnumerable is empty.");
            throw std::out_of_range("empty source");
        }
        int k = Engine::Random::Range(0, int(count));
        auto it = std::begin(source);
        std::advance(it, k);
        return *it;
    }
};

}  // namespace Ambrel::Core::Extensions
