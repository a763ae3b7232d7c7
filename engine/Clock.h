#pragma once
// Wall-clock time for the game's dates (daily rewards, the prize wheel, the
// first-start date). The real clock is the default; tests install a
// ManualClock so dates are chosen, not waited for, and independent of the
// machine's time zone. Frame time is NOT this clock: the engine's frames run
// on their own virtual clock.
#include <cstdint>
#include <ctime>
#include <memory>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::time_t now() const = 0;            // seconds since 1970-01-01 UTC
    virtual std::int64_t nowMicros() const = 0;     // microseconds since 1970-01-01 UTC
    virtual std::tm localTime(std::time_t t) const = 0;  // broken down in local time

    // The clock in use. Never null; the system clock until a test installs another.
    static const Clock& current();
    // Installs `clock` (null restores the system clock). Engine thread / test set-up only.
    static void install(std::shared_ptr<const Clock> clock);
};

// The machine's clock and time zone (time(), gettimeofday, localtime_r).
class SystemClock : public Clock {
public:
    std::time_t now() const override;
    std::int64_t nowMicros() const override;
    std::tm localTime(std::time_t t) const override;
};

// A clock that stands still until moved. Its "local time" is UTC shifted by a
// fixed offset (no daylight saving), so a test gets the same breakdown on every
// machine. tm_isdst is 0, tm_wday and tm_yday are filled in.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::time_t start = 0, int utcOffsetSeconds = 0)
        : micros_(static_cast<std::int64_t>(start) * 1000000), offset_(utcOffsetSeconds) {}

    void set(std::time_t t) { micros_ = static_cast<std::int64_t>(t) * 1000000; }
    void setMicros(std::int64_t us) { micros_ = us; }
    void advance(double seconds) { micros_ += static_cast<std::int64_t>(seconds * 1e6); }
    void setUtcOffset(int seconds) { offset_ = seconds; }

    std::time_t now() const override;
    std::int64_t nowMicros() const override { return micros_; }
    std::tm localTime(std::time_t t) const override;

    // Seconds since 1970 of a local date and time under this clock's offset
    // (month 1-12), a convenience for tests that start "on 2024-03-05 23:59".
    std::time_t at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;

private:
    std::int64_t micros_;
    int offset_;
};

// Shorthands for the clock in use.
inline std::time_t wallNow() { return Clock::current().now(); }
inline std::tm localNow() { const Clock& c = Clock::current(); return c.localTime(c.now()); }

}  // namespace eng
