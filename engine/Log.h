#pragma once
// Engine log. Every line goes to the current sink; the default sink writes to
// stderr. Tests install a capture sink and read the lines back.
#include <functional>
#include <string>
#include <vector>

namespace eng {

using LogSink = std::function<void(const std::string& line)>;

// printf-style; the line is formatted in full (no truncation) and handed to the
// sink without a trailing newline.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink; an empty function restores the default (stderr).
void setLogSink(LogSink sink);

// Keeps every line in memory while it lives, restoring the previous sink when
// destroyed. Also forwards to stderr when `echo` is true.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;  // any line containing text
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    LogSink previous_;
    bool echo_;
};

}  // namespace eng
