#include "genome/allocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>

namespace {

using gep::Allocate;
using gep::AllocationFailure;
using gep::BufferName;

class AllocationTest : public ::testing::Test {
 protected:
  void TearDown() override { gep::FailAllocationsOf(""); }
};

TEST_F(AllocationTest, AReleasedBlockServesTheNextRequestOfTheSameSizeOnly) {
  auto codes = Allocate<std::int32_t>(BufferName::pCromossomaNumerico, 4550);
  const void* released = codes.data();
  codes.reset();
  EXPECT_FALSE(codes);

  // 4550 codes are 18200 bytes, as are 18200 characters under another name.
  auto otherSize = Allocate<char>(BufferName::pCromossomaSimbolico, 18199);
  EXPECT_NE(static_cast<const void*>(otherSize.data()), released);
  auto sameSize = Allocate<char>(BufferName::pCromossomaSimbolico, 18200);
  EXPECT_EQ(static_cast<const void*>(sameSize.data()), released);
  ASSERT_EQ(sameSize.size(), 18200u);
  // The whole block is usable (and, under AddressSanitizer, no longer marked unusable).
  for (char& c : sameSize) c = 'a';
  EXPECT_EQ(sameSize[18199], 'a');
}

TEST_F(AllocationTest, ThreadsNeverShareAKeptBlock) {
  auto values = Allocate<double>(BufferName::pArrayFitnesses, 50);
  const void* released = values.data();
  values.reset();
  const void* onOtherThread = nullptr;
  std::thread([&onOtherThread] {
    const auto other = Allocate<double>(BufferName::pArrayFitnesses, 50);
    onOtherThread = other.data();
  }).join();
  EXPECT_NE(onOtherThread, released);
  EXPECT_EQ(static_cast<const void*>(Allocate<double>(BufferName::pArrayFitnesses, 50).data()), released);
}

TEST_F(AllocationTest, AFailedRequestNamesItsBufferEvenWhenABlockIsKept) {
  Allocate<double>(BufferName::pArrayFitnesses, 50).reset();
  gep::FailAllocationsOf("pArrayFitnesses");
  try {
    Allocate<double>(BufferName::pArrayFitnesses, 50);
    FAIL() << "the request should fail";
  } catch (const AllocationFailure& failure) {
    EXPECT_STREQ(failure.bufferName(), "pArrayFitnesses");
  }
  EXPECT_NO_THROW(Allocate<double>(BufferName::pArrayMelhorFitness, 50)) << "other names are unaffected";
}

TEST_F(AllocationTest, ARequestBeyondTheAddressSpaceFailsWithItsName) {
  // The byte count of these requests does not fit a size_t: none may wrap around to a
  // small block.
  for (const std::size_t count : {std::numeric_limits<std::size_t>::max() / 8 + 1, std::numeric_limits<std::size_t>::max()}) {
    try {
      Allocate<double>(BufferName::pParseTreeNumerica, count);
      FAIL() << "a request for " << count << " doubles should fail";
    } catch (const AllocationFailure& failure) {
      EXPECT_STREQ(failure.bufferName(), "pParseTreeNumerica");
    }
  }
}

// A buffer nothing reads is requested as gep sized it up to 2^20 elements, and no
// further: gep's own (17150 cells at most) as they always were, a level grid of
// gigabytes as a megabyte's worth. Its name still fails as any other.
TEST_F(AllocationTest, AnUnreadBufferIsRequestedUpTo2To20Elements) {
  struct Case {
    std::size_t requested, granted;
  };
  for (const Case c : {Case{0, 0}, Case{17150, 17150}, Case{1048576, 1048576}, Case{1048577, 1048576},
                       Case{5012006016, 1048576}, Case{std::numeric_limits<std::size_t>::max(), 1048576}}) {
    EXPECT_EQ(gep::AllocateUnread<double>(BufferName::pParseTreeNumerica, c.requested).size(), c.granted)
        << c.requested;
  }
  gep::FailAllocationsOf("pParseTree");
  EXPECT_THROW(gep::AllocateUnread<char>(BufferName::pParseTree, 5012006016), AllocationFailure);
}

}  // namespace
