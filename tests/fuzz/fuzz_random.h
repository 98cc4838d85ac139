// A random source for the document that gives the same numbers for the
// same input, so that a finding replays.
#pragma once

#include <cstdint>

#include "lesson/random_source.h"

namespace vexa::fuzz {

class CountingRandom : public RandomSource {
public:
    uint32_t Next() override {
        next_ = next_ * 1103515245u + 12345u;
        return next_ >> 1;
    }

private:
    uint32_t next_ = 1;
};

}  // namespace vexa::fuzz
