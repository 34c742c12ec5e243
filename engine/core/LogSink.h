#pragma once

namespace Engine {

struct LogRecord;

// Receives every record the log writes while the logger is on. Sinks are called on the main thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogRecord& record) = 0;
};

}  // namespace Engine
