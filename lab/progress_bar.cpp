#include "lab/progress_bar.h"

#include <string>

namespace gep::lab {
namespace {

constexpr std::uint64_t BarWidth = 40;

}  // namespace

void ProgressBar::Show(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return;
  const std::uint64_t filled = done * BarWidth / total;
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count();
  terminal_ << "\r[" << std::string(filled, '#') << std::string(BarWidth - filled, '.') << "] " << done << '/'
            << total << ' ' << unit_ << ", " << elapsed << " s";
  if (done == total) terminal_ << '\n';
  terminal_.flush();
}

}  // namespace gep::lab
