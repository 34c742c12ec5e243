#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The rich-text tags that texts and log records carry (<b>…</b>, <color=…>…</color>; see
// Text), rendered for outputs that are plain text: the console and the log file. A tag that is
// malformed or unknown stays as written, the way a label shows it.
class RichText {
public:
    // The text with its tags removed.
    static std::string ToPlain(std::string_view text);
    // For a colour terminal: bold becomes the terminal's bold (normal intensity after it, so a
    // colour set around the line stays on); colour tags are removed.
    static std::string ToTerminal(std::string_view text);
};

}  // namespace Engine
