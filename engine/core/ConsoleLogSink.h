#pragma once

#include "engine/core/LogSink.h"

namespace Engine {

// Writes records to stderr, coloured by level when stderr is a terminal.
class ConsoleLogSink final : public LogSink {
public:
    ConsoleLogSink();
    void Write(const LogRecord& record) override;

private:
    bool _colour;
};

}  // namespace Engine
