// Feeds arbitrary bytes to the save-file reader and to every decoder on top of it.
#include <cstddef>
#include <cstdint>

#include "save/codec.hpp"
#include "save/nrbf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto g = qh::nrbf::parse(std::span<const uint8_t>(data, size));
  if (!g) return 0;
  if (auto m = qh::codec::decodeIntMap(*g)) (void)qh::codec::encode(*m);
  if (auto m = qh::codec::decodeBoolMap(*g)) (void)qh::codec::encode(*m);
  if (auto m = qh::codec::decodeDoubleMap(*g)) (void)qh::codec::encode(*m);
  if (auto m = qh::codec::decodeStringMap(*g)) (void)qh::codec::encode(*m);
  if (auto a = qh::codec::decodeGrid(*g)) (void)qh::codec::encode(*a);
  if (auto a = qh::codec::decodeBools(*g)) (void)qh::codec::encodeBools(*a);
  return 0;
}
