// Semantic tagging, in each profile, over token texts cut from the input at each "\n" (so a text
// may hold spaces, be empty, or be any bytes): one label or none per text, always one of the
// fourteen.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "semantics/semantics.h"

using namespace lisanet;

namespace {

constexpr std::array<std::string_view, 14> kLabels = {
    kLabelPunct,   kLabelEmail,   kLabelUrl,      kLabelPhone,   kLabelPercent,
    kLabelDate,    kLabelDecimal, kLabelCardinal, kLabelTime,    kLabelMoney,
    kLabelMeasure, kLabelAddress, kLabelOrdinal,  kLabelFraction};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> texts;
  while (!rest.empty()) {
    const std::size_t cut = std::min(rest.find('\n'), rest.size());
    texts.push_back(rest.substr(0, cut));
    rest.remove_prefix(std::min(cut + 1, rest.size()));
  }
  for (const Profile profile : fuzz::kProfiles) {
    const std::vector<Label> labels = tag_semantics(texts, fuzz::knowledge_of(profile), profile);
    FUZZ_CHECK(labels.size() == texts.size());
    for (const Label& label : labels) {
      if (label) FUZZ_CHECK(std::find(kLabels.begin(), kLabels.end(), *label) != kLabels.end());
    }
  }
  return 0;
}
