#include "engine/Random.h"

#include <cmath>
#include <mutex>
#include <random>

namespace eng {
namespace {

struct Generator {
    std::mutex mutex;
    std::mt19937 mt;
    Generator() {
        std::random_device rd;
        mt.seed(rd());
    }
};

Generator& generator() {
    static Generator g;
    return g;
}

}  // namespace

std::uint32_t randomRaw() {
    Generator& g = generator();
    std::lock_guard<std::mutex> lock(g.mutex);
    return static_cast<std::uint32_t>(g.mt());
}

void seedRandomForTest(std::uint32_t seed) {
    Generator& g = generator();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.mt.seed(seed);
}

int randomInt(int a, int b) {
    if (a > b) std::swap(a, b);
    // Width of the range minus one, 0 .. 2^32-1, computed without overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    if (span == 0xFFFFFFFFull) return static_cast<int>(static_cast<std::int64_t>(a) + randomRaw());
    const std::uint64_t n = span + 1;
    // Rejection keeps every value equally likely: accept raw below the largest
    // multiple of n that fits in 2^32.
    const std::uint64_t limit = (0x100000000ull / n) * n;
    std::uint64_t raw;
    do {
        raw = randomRaw();
    } while (raw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(raw % n));
}

float randomFloat(float a, float b) {
    if (a == b) return a;
    const double unit = static_cast<double>(randomRaw() >> 8) * (1.0 / 16777216.0);  // [0, 1)
    float r = static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * unit);
    // Rounding to float may land on b itself; step back inside.
    if (r == b) r = std::nextafter(b, a);
    return r;
}

}  // namespace eng
