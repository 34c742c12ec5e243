#pragma once

#include <exception>

namespace Engine {

// Thrown into code that awaits a wait, task or routine that was canceled (through a token, a
// completion source that was abandoned, or the application shutting down). Catch it apart from
// other errors; a forgotten task that ends by cancellation is not reported as an error.
class OperationCanceledException : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was canceled."; }
};

}  // namespace Engine
