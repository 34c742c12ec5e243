#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace FuzzTests {

// Deterministic mutations of seed inputs: the same seed gives the same inputs on every machine
// (std::mt19937 is specified exactly; the distributions used here are plain modulo arithmetic).
class Mutator {
public:
    explicit Mutator(uint32_t seed) : _random(seed) {}

    uint32_t Next(uint32_t bound) { return bound == 0 ? 0 : uint32_t(_random() % bound); }

    // One to `maxEdits` mutations: byte flips, insertions and deletions, copied runs, and tokens
    // that readers get wrong (huge numbers, brackets, quotes, keys, references that leave the folder).
    std::string Mutate(std::string input, const std::vector<std::string_view>& tokens, int maxEdits = 8) {
        int count = 1 + int(Next(uint32_t(maxEdits)));
        for (int i = 0; i < count; ++i) {
            size_t at = input.empty() ? 0 : Next(uint32_t(input.size()));
            switch (Next(7)) {
                case 0:  // flip a byte
                    if (!input.empty()) input[at] = char(input[at] ^ (1u << Next(8)));
                    break;
                case 1:  // random byte
                    input.insert(input.begin() + long(at), char(Next(256)));
                    break;
                case 2:  // delete a run
                    input.erase(at, 1 + Next(16));
                    break;
                case 3: {  // duplicate a run
                    std::string run = input.substr(at, 1 + Next(64));
                    input.insert(at, run);
                    break;
                }
                case 4:  // truncate
                    input.resize(at);
                    break;
                default:  // a token
                    if (!tokens.empty()) input.insert(at, tokens[Next(uint32_t(tokens.size()))]);
                    break;
            }
        }
        return input;
    }

private:
    std::mt19937 _random;
};

// Where inputs are written: memory when the machine has it (the inputs, not the disk, are under
// test, and thousands of store saves sync the disk each time), else the temporary folder.
inline std::filesystem::path ScratchFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

}  // namespace FuzzTests
