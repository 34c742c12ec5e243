#pragma once

#include "engine/core/LogSink.h"

namespace Engine {

// Writes records to stderr, one line each, coloured by level when stderr is a terminal. Rich-text
// tags are rendered away (bold stays bold on a terminal); the record itself is left as written.
class ConsoleLogSink final : public LogSink {
public:
    ConsoleLogSink();
    void Write(const LogRecord& record) override;

private:
    bool _colour;
};

}  // namespace Engine
