#pragma once

#include <memory>
#include <string_view>

#include "engine/core/LogRecord.h"

namespace Engine {

class LogSink;

// The one log of the process. Records go to every registered sink, in registration order. The
// logger switch (SetEnabled(false)) drops every record of every level before any sink sees it.
// A context object that is already destroyed is left out; the text is written all the same.
class Log {
public:
    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();

    static void SetEnabled(bool enabled);
    static bool IsEnabled();
};

}  // namespace Engine
