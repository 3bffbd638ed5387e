// The town-code decoder against arbitrary text, and against real codes of arbitrary
// towns with a character changed. A town it accepts must code back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "save/town_code.hpp"

namespace {

using qh::towncode::Town;

bool same(const Town& a, const Town& b) {
  return a.cubesByt.data == b.cubesByt.data && a.colors.data == b.colors.data &&
         a.specials.data == b.specials.data && a.rotations.data == b.rotations.data;
}

std::string encode(const Town& t) {
  return qh::towncode::encode(t.cubesByt, t.colors, t.specials, t.rotations);
}

void roundTrip(const Town& t) {
  const auto again = qh::towncode::decode(encode(t));
  if (!again.town || !same(*again.town, t)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    const auto d = qh::towncode::decode(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (d.town) roundTrip(*d.town);
    return 0;
  }
  // Five bytes a cell: where (two), code, colour, special and rotation; then one
  // character of the code to change, and what to.
  Town t;
  size_t i = 1;
  for (; i + 5 <= size && i < 1 + 5 * 400; i += 5) {
    const size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % t.cubesByt.data.size();
    t.cubesByt.data[at] = data[i + 2];
    t.colors.data[at] = data[i + 3] % 16;
    t.specials.data[at] = data[i + 4] >> 4;
    t.rotations.data[at] = data[i + 4] & 3;
  }
  std::string code = encode(t);
  const auto first = qh::towncode::decode(code);
  if (!first.town) std::abort();
  roundTrip(*first.town);
  if (i + 2 <= size && !code.empty()) {
    code[data[i] % code.size()] = static_cast<char>(data[i + 1]);
    const auto d = qh::towncode::decode(code);
    if (d.town) roundTrip(*d.town);
  }
  return 0;
}
