/*
 * Formats printf-style messages and hands each line to a mutex-guarded sink, which a capture
 * object can take over for its lifetime.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex g_mutex;
LogSink g_sink;

void defaultSink(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // Measuring consumes the list, hence the copy; "%d" with 42 gives n = 2, so the real pass gets
    // 3 bytes.
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        line.resize(static_cast<size_t>(n));
        std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    }
    va_end(args);
    LogSink sink;
    {
        // Copied out and called unlocked: a sink that logs would otherwise lock g_mutex twice.
        std::lock_guard<std::mutex> lock(g_mutex);
        sink = g_sink;
    }
    if (sink) sink(line); else defaultSink(line);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

LogCapture::LogCapture(bool echo) : echo_(echo) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        previous_ = g_sink;
    }
    setLogSink([this](const std::string& line) {
        lines_.push_back(line);
        if (echo_) defaultSink(line);
    });
}

// Nested captures must end in reverse order, since each restores the sink it found.
LogCapture::~LogCapture() { setLogSink(previous_); }

bool LogCapture::contains(const std::string& text) const {
    for (const auto& l : lines_) if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace eng
