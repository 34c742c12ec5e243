/*
 * Renders tagged text in one pass from left to right. ToPlain and ToTerminal differ only in the
 * two strings they hand to Render, which drops the tags it recognises and copies the rest
 * character by character. Two depth counters decide whether a closing tag has anything to close.
 */
#include "engine/core/RichText.h"

#include <array>
#include <cctype>

namespace Engine {

namespace {

// Names must match in lower case; otherwise it takes # and 6 or 8 hex digits, so "#ff8800" passes,
// while "Red" and "#fff" don't.
bool IsColourValue(std::string_view v) {
    static constexpr std::array<std::string_view, 7> names = {"red",   "green",  "blue", "white",
                                                              "black", "yellow", "grey"};
    for (std::string_view n : names)
        if (v == n) return true;
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    return true;
}

// Walks `text`, writing `bold` / `unbold` in place of bold tags and dropping colour tags.
std::string Render(std::string_view text, std::string_view bold, std::string_view unbold) {
    std::string out;
    out.reserve(text.size());
    int boldDepth = 0;
    int colourDepth = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool taken = true;
                if (tag == "b") {
                    // Only the outermost pair writes anything: for two nested bold tags the depth
                    // runs 1, 2, 1, 0, with output at the first and last step.
                    if (boldDepth++ == 0) out += bold;
                } else if (tag == "/b" && boldDepth > 0) {
                    if (--boldDepth == 0) out += unbold;
                } else if (tag.substr(0, 6) == "color=" && IsColourValue(tag.substr(6))) {
                    ++colourDepth;
                } else if (tag == "/color" && colourDepth > 0) {
                    --colourDepth;
                } else {
                    // Only the '<' is copied below, so a valid tag that starts before this '>' is
                    // still found.
                    taken = false;
                }
                if (taken) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    // An unclosed bold tag must not leave the terminal bold.
    if (boldDepth > 0) out += unbold;
    return out;
}

}  // namespace

std::string RichText::ToPlain(std::string_view text) {
    return Render(text, {}, {});
}

std::string RichText::ToTerminal(std::string_view text) {
    return Render(text, "\033[1m", "\033[22m");
}

}  // namespace Engine
