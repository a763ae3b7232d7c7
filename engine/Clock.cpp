/*
 * Supplies dates and times through a replaceable clock: the installed one if there is one, else
 * the machine's. ManualClock derives its answers from a microsecond count and a UTC offset, and
 * at() undoes the shift that localTime() applies.
 */
#include "engine/Clock.h"

#include <mutex>
#include <sys/time.h>

namespace eng {
namespace {
// Guards the pointer g_clock; calls on the returned clock run outside the lock.
std::mutex g_mutex;
std::shared_ptr<const Clock> g_clock;

const std::shared_ptr<const Clock>& systemClock() {
    static const std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as months 10 and 11 of the previous year, which puts the leap day
    // last.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
}  // namespace

const Clock& Clock::current() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The installed clock is kept alive by g_clock until replaced; callers use
    // the reference right away.
    return g_clock ? *g_clock : *systemClock();
}

void Clock::install(std::shared_ptr<const Clock> clock) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_clock = std::move(clock);
}

std::time_t SystemClock::now() const { return std::time(nullptr); }

std::int64_t SystemClock::nowMicros() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

std::tm SystemClock::localTime(std::time_t t) const {
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::time_t ManualClock::now() const {
    // Floor division, so times before 1970 round down like time() would.
    std::int64_t s = micros_ / 1000000;
    // -1500000 divides to -1 with remainder -500000, so the result becomes -2.
    if (micros_ % 1000000 < 0) --s;
    return static_cast<std::time_t>(s);
}

std::tm ManualClock::localTime(std::time_t t) const {
    std::time_t shifted = t + offset_;
    std::tm out{};
    gmtime_r(&shifted, &out);
    out.tm_isdst = 0;
    return out;
}

std::time_t ManualClock::at(int year, int month, int day, int hour, int minute, int second) const {
    long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Out-of-range times carry over: hour 24 gives 0:00 of the next day.
    long long local = days * 86400 + hour * 3600LL + minute * 60LL + second;
    return static_cast<std::time_t>(local - offset_);
}

}  // namespace eng
