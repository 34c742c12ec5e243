/*
 * Formats a log record as a stderr line with a level letter, the frame number padded to six
 * columns and, when present, the context name in parentheses.
 */
#include "engine/core/ConsoleLogSink.h"

#include <unistd.h>

#include <cstdio>

#include "engine/core/LogRecord.h"
#include "engine/core/RichText.h"

namespace Engine {

// Checked once here; later redirection of stderr does not change the choice.
ConsoleLogSink::ConsoleLogSink() : _colour(isatty(fileno(stderr)) != 0) {}

void ConsoleLogSink::Write(const LogRecord& record) {
    const char* tag = record.level == LogLevel::Error ? "E" : record.level == LogLevel::Warning ? "W" : "I";
    const char* on = "";
    const char* off = "";
    if (_colour) {
        on = record.level == LogLevel::Error     ? "\033[31m"
             : record.level == LogLevel::Warning ? "\033[33m"
                                                 : "";
        // Information lines have no colour to end, so they get no reset code either.
        off = *on ? "\033[0m" : "";
    }
    const std::string text = _colour ? RichText::ToTerminal(record.text) : RichText::ToPlain(record.text);
    if (record.contextName.empty())
        std::fprintf(stderr, "%s[%s %6d] %s%s\n", on, tag, record.frame, text.c_str(), off);
    else
        std::fprintf(stderr, "%s[%s %6d] %s  (%s)%s\n", on, tag, record.frame, text.c_str(),
                     record.contextName.c_str(), off);
}

}  // namespace Engine
