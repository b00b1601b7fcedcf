#pragma once
// The values of genes already evaluated in this run, found by the gene's own codes. A
// gene's values depend on its codes and the data alone, so one cache serves one data set.
// After selection most genes of a generation are copies of genes of the generation
// before, so most genes are looked up rather than evaluated.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace gep {

// Up to 16 codes, one byte each, the rest 0. A run's codes are 1 ... 37 (eleven
// functions and up to 26 terminals), so each fits its byte, and never 0, so the length
// is part of the key and different code sequences have different keys. NoGeneKey: more
// codes than the key holds.
struct GeneKey {
  std::uint64_t low;
  std::uint64_t high;

  bool operator==(const GeneKey&) const = default;
};
inline constexpr GeneKey NoGeneKey{0, 0};
inline constexpr std::size_t GeneKeyCodes = 16;

// Sixteen codes in four 32-bit lanes: lane l holds codes l, l + 4, l + 8 and l + 12, a
// byte each. Built from four whole-vector loads, three shifts and three ors, which costs
// a few instructions where packing code by code cost some fifty per gene.
using KeyLanes = std::uint32_t __attribute__((vector_size(16)));

inline KeyLanes LanesOfSixteen(const std::int32_t* codes) {
  const auto quarter = [codes](std::size_t q) {
    KeyLanes lanes;
    std::memcpy(&lanes, codes + 4 * q, sizeof lanes);
    return lanes;
  };
  return quarter(0) | quarter(1) << 8 | quarter(2) << 16 | quarter(3) << 24;
}

// The lanes that keep the first `length` (0 ... 16) of sixteen codes.
inline KeyLanes KeyMaskOf(std::size_t length) {
  std::array<std::int32_t, GeneKeyCodes> kept{};
  for (std::size_t i = 0; i < length && i < GeneKeyCodes; ++i) kept[i] = 0xFF;
  return LanesOfSixteen(kept.data());
}

// The key of the first codes of the sixteen from `codes` on that `mask` keeps. All
// sixteen must be readable; those beyond the mask may hold anything.
inline GeneKey KeyOfSixteen(const std::int32_t* codes, KeyLanes mask) {
  return std::bit_cast<GeneKey>(LanesOfSixteen(codes) & mask);
}

// `codes`: codes of a symbol set, each 1 ... 255.
inline GeneKey KeyOf(std::span<const std::int32_t> codes) {
  if (codes.size() > GeneKeyCodes) return NoGeneKey;
  std::array<std::int32_t, GeneKeyCodes> sixteen{};
  std::copy(codes.begin(), codes.end(), sixteen.begin());
  return KeyOfSixteen(sixteen.data(), KeyMaskOf(codes.size()));
}

// How many genes a cache keeps: enough for one run, or for run after run of the same
// settings, whose later runs find many genes of the earlier ones in a larger cache.
// Seeds 1 ... 300 of gep's settings evaluate 779 k genes with a cache of their own
// each, 612 k with one cache of 4096 places for all, and 262 k with one of 16384.
enum class KeptGenes {
  OneRun,      // 4096 places: with 1024, a run of gep's settings evaluated about 30 % more genes
  RunAfterRun  // 16384 places
};

// Each key has one place; a gene added there replaces whatever gene was there. A
// generation of the default settings has a few hundred different genes at most, so few
// replacements occur.
class GeneValueCache {
 public:
  // `caseCount` values per gene. Fewer places than `kept` says when there are more than
  // 16 cases, so that the values stay within 16 doubles per place.
  explicit GeneValueCache(std::int32_t caseCount, KeptGenes kept = KeptGenes::OneRun);

  struct KnownGene {
    bool found = false;              // whether the gene is known
    const double* values = nullptr;  // its value for each case; null for a gene that fails
  };

  // What is known of the gene of this key. NoGeneKey is never found. The values stay as
  // they are until the next Add.
  KnownGene Find(GeneKey key) const {
    const double* place = places_.data() + PlaceStart(key);
    if (key == NoGeneKey || !(StoredKey(place) == key)) return {};
    return {true, IsValid(place) ? place + HeaderWords : nullptr};
  }

  // `values` are read only when `valid`.
  void Add(GeneKey key, bool valid, std::span<const double> values);

 private:
  // A place is one run of words: the key (two), whether the gene is valid (one), and its
  // value for each case. A lookup then reads one stretch of memory, where separate
  // tables of keys, marks and values cost a cache miss each (BM_CacheKeysInValueWords
  // against its plain form).
  static constexpr std::size_t ValidWord = 2;  // 1.0 for a valid gene, 0.0 for one that fails
  static constexpr std::size_t HeaderWords = 3;

  static GeneKey StoredKey(const double* place) {
    GeneKey key;
    std::memcpy(&key, place, sizeof key);
    return key;
  }
  static bool IsValid(const double* place) { return place[ValidWord] != 0.0; }

  // Fibonacci hashing: the high bits of the product mix every bit of both halves.
  std::size_t PlaceIndexOf(GeneKey key) const {
    const std::uint64_t mixed = (key.low ^ (key.high * 0xC2B2AE3D27D4EB4Fu)) * 0x9E3779B97F4A7C15u;
    return placeBits_ == 0 ? 0 : static_cast<std::size_t>(mixed >> (64 - placeBits_));
  }
  // Where the place of this key starts in places_.
  std::size_t PlaceStart(GeneKey key) const { return PlaceIndexOf(key) * placeWords_; }

  // Read only by the assertion in Add, so a release build leaves it unread.
  [[maybe_unused]] std::int32_t caseCount_;
  std::int32_t placeBits_;
  std::size_t placeWords_;     // HeaderWords + caseCount_
  std::vector<double> places_;  // all zero at first: every key NoGeneKey
};

}  // namespace gep
