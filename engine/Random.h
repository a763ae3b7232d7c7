#pragma once
// The one random generator of the process: an MT19937 seeded once from
// std::random_device on first use. Ranges are mapped from the raw 32-bit
// outputs by this file's own arithmetic (not the standard distributions, whose
// mapping differs between standard libraries), so one seed yields the same
// numbers with every compiler. Thread-safe (a mutex guards the generator).
//
// The C library's srand48/lrand48 are a separate generator and never touch
// this one.
#include <cstdint>

namespace eng {

// An integer from a to b, both included, each with equal chance (rejection
// sampling, no modulo bias). a > b is taken as the range [b, a]. The full
// range INT_MIN..INT_MAX works without overflow.
int randomInt(int a, int b);

// A float uniform in the half-open interval from a (included) to b (excluded);
// the result is never b. a == b returns a. a > b draws from (b, a].
// Uses 24 bits of one raw draw.
float randomFloat(float a, float b);

// One raw 32-bit output of the generator.
std::uint32_t randomRaw();

// Test hook: restarts the generator from `seed`, making every later draw
// reproducible.
void seedRandomForTest(std::uint32_t seed);

}  // namespace eng
