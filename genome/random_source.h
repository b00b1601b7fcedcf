#pragma once
// The pseudo-random generator of a run and the integer draws made from it. Each
// RandomSource owns its state: a run holds one, seeded once, and every random decision
// of the run is a draw from it, so the whole course of a run is fixed by its seed and
// runs side by side in one process never disturb each other.
//
// Two generators give the raw values, 0 ... 32767, that every draw is made from:
// gep's own (a 32-bit linear congruential generator, whose period of 2^32 states runs
// out in runs that redraw their first population many times, so that different seeds
// merge into the same run), and a long-period one (PCG32 of Debian's pcg-cpp: 64 bits
// of state, period 2^64) for settings other than gep's. The draws made from raw values
// are the same for both: a range whose top a raw value reaches is drawn from one raw
// value at a time, as gep draws; a wider one (the positions of a large population) from
// two or three raw values combined.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include <pcg_random.hpp>

#include "genome/generator_kind.h"

namespace gep {

class RandomSource {
 public:
  // gep's generator, seeded with `seed`.
  explicit RandomSource(std::uint32_t seed) : state_(seed) {}
  RandomSource(GeneratorKind kind, std::uint32_t seed) : state_(seed), longPeriod_(kind == GeneratorKind::LongPeriod) {
    if (longPeriod_) pcg_.seed(seed);
  }

  GeneratorKind Kind() const { return longPeriod_ ? GeneratorKind::LongPeriod : GeneratorKind::Gep; }

  // The generator's whole state as one number: two runs that end in the same state have
  // met on the generator's cycle and made the same draws since.
  std::uint64_t StateFingerprint() const { return longPeriod_ ? pcg_.State() : state_; }

  // The whole state of gep's generator: a source built from it continues the same
  // sequence.
  std::uint32_t State() const { return state_; }

  // The next raw value, 0 ... 32767: bits 16 ... 30 of gep's next state, or the top 15
  // bits of PCG32's next output.
  std::int32_t Rand() {
    if (longPeriod_) return LongPeriodRaw();
    state_ = state_ * Multiplier + Increment;
    return RawOf(state_);
  }

  // The largest top of a range drawn from single raw values.
  static constexpr std::int32_t LargestBandedTop = 32767;

  // A value in [lo, hi]. A range up to LargestBandedTop is drawn by reducing raw values
  // to their last decimal digits (the band is chosen by hi alone) and rejecting values
  // outside the range; a wider one by combined raw values (DrawWide). A lo below 0
  // counts as 0: no draw gives a negative value. Throws std::domain_error for a range
  // that no value can satisfy.
  std::int32_t RandomInt(std::int32_t lo, std::int32_t hi) {
    // Steps 30000, 20000 and 10000 together leave r mod 10000; every further step of
    // the band leaves one digit fewer, so one remainder is exact.
    if (hi <= 9) return Draw<10>(lo, hi);
    if (hi <= 99) return Draw<100>(lo, hi);
    if (hi <= 999) return Draw<1000>(lo, hi);
    if (hi <= 9999) return Draw<10000>(lo, hi);
    if (hi <= LargestBandedTop) return Draw<0>(lo, hi);
    return DrawWide(lo, hi);
  }

  // values.size() draws in a row of RandomInt(lo, hi): the same values, and the same
  // state after. Without a branch per raw value, whose outcome no processor can
  // predict: each raw value is written to the next free place and kept there only when
  // it lies in the range.
  void FillRandomInts(std::int32_t lo, std::int32_t hi, std::span<std::int32_t> values) {
    if (values.empty()) return;
    if (hi <= 9) return FillDraws<10>(lo, hi, values);
    if (hi <= 99) return FillDraws<100>(lo, hi, values);
    if (hi <= 999) return FillDraws<1000>(lo, hi, values);
    if (hi <= 9999) return FillDraws<10000>(lo, hi, values);
    if (hi <= LargestBandedTop) return FillDraws<0>(lo, hi, values);
    for (std::int32_t& value : values) value = DrawWide(lo, hi);
  }

  static constexpr std::uint32_t Multiplier = 214013u;
  static constexpr std::uint32_t Increment = 2531011u;

  // The raw value of a state: bits 16 ... 30.
  static std::int32_t RawOf(std::uint32_t state) { return static_cast<std::int32_t>((state >> 16) & 32767u); }

  // The test of a draw: whether a raw value, reduced modulo `Modulus` (0: unreduced),
  // lies in [lo, hi]. A remainder costs several instructions per raw value, and a
  // narrow range rejects most of them; one multiplication does instead. With
  // raw = q * Modulus + r, raw * Scale taken modulo 2^32 is r * Scale + q * (Scale *
  // Modulus - 2^32), and the second term stays below Scale for every raw value up to
  // 32767, so the product falls in [r * Scale, (r + 1) * Scale): a range of reduced
  // values is a range of products.
  template <std::int32_t Modulus>
  class ReducedRange {
   public:
    static constexpr std::uint64_t Divisor = Modulus == 0 ? 32768 : Modulus;
    static constexpr std::uint32_t Scale = static_cast<std::uint32_t>(((std::uint64_t{1} << 32) + Divisor - 1) / Divisor);

    // lo <= hi after clamping both to the reduced values 0 ... Divisor - 1.
    ReducedRange(std::int32_t lo, std::int32_t hi) {
      const auto first = static_cast<std::uint64_t>(lo > 0 ? lo : 0);
      const auto last = static_cast<std::uint64_t>(hi) < Divisor - 1 ? static_cast<std::uint64_t>(hi) : Divisor - 1;
      const std::uint64_t lastProduct = (last + 1) * Scale - 1;
      start_ = static_cast<std::uint32_t>(first * Scale);
      // A product below start_ wraps above every width.
      width_ = static_cast<std::uint32_t>((lastProduct < 0xFFFFFFFFu ? lastProduct : 0xFFFFFFFFu) - start_);
    }

    bool Holds(std::int32_t raw) const { return static_cast<std::uint32_t>(raw) * Scale - start_ <= width_; }

   private:
    std::uint32_t start_;
    std::uint32_t width_;
  };

 private:
  // The raw value of a state, reduced to the band. A constant modulus per band keeps the
  // remainder cheap; 0 means no reduction.
  template <std::int32_t Modulus>
  static std::int32_t Reduced(std::int32_t raw) {
    // Raw values are never negative: the unsigned remainder is the cheaper one.
    if constexpr (Modulus != 0) return static_cast<std::int32_t>(static_cast<std::uint32_t>(raw) % Modulus);
    return raw;
  }

  // The k-th state after a state s is Multipliers[k - 1] * s + Increments[k - 1]: the
  // states of a step of StepStates raw values are worked out from the state before the
  // step, side by side, and the chain of multiplications from one state to the next is
  // a quarter as long.
  static constexpr std::size_t StepStates = 4;
  struct StepConstants {
    std::uint32_t multipliers[StepStates];
    std::uint32_t increments[StepStates];
  };
  static constexpr StepConstants Step = [] {
    StepConstants step{};
    std::uint32_t multiplier = 1;
    std::uint32_t increment = 0;
    for (std::size_t k = 0; k < StepStates; ++k) {
      multiplier *= Multiplier;
      increment = increment * Multiplier + Increment;
      step.multipliers[k] = multiplier;
      step.increments[k] = increment;
    }
    return step;
  }();

  template <std::int32_t Modulus>
  static void CheckDrawable(std::int32_t lo, std::int32_t hi) {
    constexpr std::int32_t LargestReduced = Modulus == 0 ? 32767 : Modulus - 1;
    if ((lo > 0 ? lo : 0) > (hi < LargestReduced ? hi : LargestReduced)) ThrowEmptyRange(lo, hi);
  }

  // A step tests StepStates raw values and keeps the first in the range: one branch per
  // step, where a branch per raw value is mispredicted whenever a value is taken.
  std::int32_t LongPeriodRaw() { return static_cast<std::int32_t>(pcg_() >> 17); }

  template <std::int32_t Modulus>
  std::int32_t Draw(std::int32_t lo, std::int32_t hi) {
    CheckDrawable<Modulus>(lo, hi);
    const ReducedRange<Modulus> range(lo, hi);
    if (longPeriod_) {
      for (;;) {
        const std::int32_t raw = LongPeriodRaw();
        if (range.Holds(raw)) return Reduced<Modulus>(raw);
      }
    }
    std::uint32_t state = state_;
    for (;;) {
      std::uint32_t states[StepStates];
      unsigned taken = 0;
      for (std::size_t k = 0; k < StepStates; ++k) {
        states[k] = state * Step.multipliers[k] + Step.increments[k];
        taken |= static_cast<unsigned>(range.Holds(RawOf(states[k]))) << k;
      }
      if (taken != 0) {
        state_ = states[std::countr_zero(taken)];
        return Reduced<Modulus>(RawOf(state_));
      }
      state = states[StepStates - 1];
    }
  }

  template <std::int32_t Modulus>
  void FillDraws(std::int32_t lo, std::int32_t hi, std::span<std::int32_t> values) {
    CheckDrawable<Modulus>(lo, hi);
    const ReducedRange<Modulus> range(lo, hi);
    if (longPeriod_) {
      for (std::int32_t& value : values) value = Draw<Modulus>(lo, hi);
      return;
    }
    std::uint32_t state = state_;
    std::size_t kept = 0;
    // Each raw value is written to the next free place and kept there only when it lies
    // in the range; a whole step of raw values while it cannot fill more than the
    // places left, then one raw value at a time, so that the state ends at the last
    // value kept.
    const auto offer = [&](std::uint32_t next) {
      const std::int32_t raw = RawOf(next);
      values[kept] = raw;
      kept += range.Holds(raw) ? 1 : 0;
    };
    while (values.size() - kept >= StepStates) {
      for (std::size_t k = 0; k < StepStates; ++k) offer(state * Step.multipliers[k] + Step.increments[k]);
      state = state * Step.multipliers[StepStates - 1] + Step.increments[StepStates - 1];
    }
    while (kept < values.size()) {
      state = state * Multiplier + Increment;
      offer(state);
    }
    state_ = state;
    // Only the kept raw values are reduced.
    for (std::int32_t& value : values) value = Reduced<Modulus>(value);
  }

  // A range wider than a raw value reaches. Two raw values, the first the high bits,
  // make a value of 30 bits, three one of 45 (for widths above 2^30); a combined value
  // at or above the largest multiple of the width within those bits is rejected, so
  // that every value of the range stands for as many combined values, and the rest
  // modulo the width is the draw. A draw rejects less than half of its combined values.
  std::int32_t DrawWide(std::int32_t lo, std::int32_t hi) {
    const std::int32_t first = lo > 0 ? lo : 0;
    if (first > hi) ThrowEmptyRange(lo, hi);
    const std::uint64_t width = static_cast<std::uint64_t>(hi - first) + 1;
    const int raws = width <= (std::uint64_t{1} << 30) ? 2 : 3;
    const std::uint64_t combinations = std::uint64_t{1} << (15 * raws);
    const std::uint64_t accepted = combinations - combinations % width;
    for (;;) {
      std::uint64_t combined = 0;
      for (int k = 0; k < raws; ++k) combined = combined << 15 | static_cast<std::uint64_t>(Rand());
      if (combined < accepted) return static_cast<std::int32_t>(static_cast<std::uint64_t>(first) + combined % width);
    }
  }

  [[noreturn]] static void ThrowEmptyRange(std::int32_t lo, std::int32_t hi);

  // PCG32 of the default stream: its 64-bit state is all there is to it.
  class Pcg32 : public pcg32 {
   public:
    std::uint64_t State() const { return state_; }
  };

  std::uint32_t state_;
  bool longPeriod_ = false;
  Pcg32 pcg_;
};

}  // namespace gep
