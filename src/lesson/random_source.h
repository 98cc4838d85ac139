// Where the lesson's random choices (sections, notation variant) take their
// numbers from. The document seeds a generator with the time at open;
// tests seed one or script the exact numbers.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>

namespace vexa {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number from 0 to 2^31 - 1; callers take it modulo their count.
    virtual uint32_t Next() = 0;
};

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(uint32_t seed = 1) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }
    uint32_t Next() override { return uint32_t(engine_() & 0x7FFFFFFF); }

private:
    std::mt19937 engine_;
};

// Gives the listed numbers in order, then 0 once they are used up.
class ScriptedRandom : public RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<uint32_t> numbers) : numbers_(numbers) {}
    void Push(uint32_t n) { numbers_.push_back(n); }
    std::size_t Remaining() const { return numbers_.size(); }
    int Drawn() const { return drawn_; }
    uint32_t Next() override {
        ++drawn_;
        if (numbers_.empty()) return 0;
        uint32_t n = numbers_.front();
        numbers_.pop_front();
        return n;
    }

private:
    std::deque<uint32_t> numbers_;
    int drawn_ = 0;
};

}  // namespace vexa
