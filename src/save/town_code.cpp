// Layout of the packed bytes, before base64url:
//   version                 1 byte
//   cell count              varint
//   per record:
//     gap                   varint: cells skipped since the last record, in file order
//     code                  1 byte
//     look                  1 byte: colour (bits 0-3), rotation (4-5), special follows (6),
//                                   run follows (7)
//     special               1 byte when bit 6
//     run                   varint when bit 7: that many more cells right after, alike
//   CRC-32 of all the above 4 bytes, little-endian
// Rows of equal blocks along Z pack into one record, so a full town stays a few KB.
#include "save/town_code.hpp"

#include "save/commit.hpp"

#include <array>
#include <fstream>
#include <system_error>

namespace qh::towncode {
namespace {

constexpr int LX = 40, LY = 10, LZ = 40;
constexpr size_t kCells = static_cast<size_t>(LX) * LY * LZ;
constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

using save::crc32;

void putVarint(std::string& out, size_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

struct Reader {
  const std::string& b;
  size_t pos = 0;
  size_t end;
  bool failed = false;

  bool byte(uint8_t& v) {
    if (pos >= end) return !(failed = true);
    v = static_cast<uint8_t>(b[pos++]);
    return true;
  }
  // At most three bytes: no count in a town needs more.
  bool varint(size_t& v) {
    v = 0;
    for (int shift = 0; shift < 21; shift += 7) {
      uint8_t c;
      if (!byte(c)) return false;
      v |= static_cast<size_t>(c & 0x7F) << shift;
      if (!(c & 0x80)) return true;
    }
    return !(failed = true);
  }
};

// What the game's own placement rules let stand in a cell.
bool fits(size_t index, uint8_t code, uint8_t color, uint8_t special, const Town& t) {
  const int z = static_cast<int>(index % LZ), y = static_cast<int>(index / LZ % LY),
            x = static_cast<int>(index / (static_cast<size_t>(LZ) * LY));
  if (x < 1 || x > 38 || z < 1 || z > 38 || color > 11) return false;
  const auto blockBelow = [&] {
    const uint8_t below = t.cubesByt(x, y - 1, z);
    return below >= 50 && below <= 99;
  };
  if (y == 0) return code == 50 && special == 0;
  if (code <= 48) return y == 1 && special == 0;
  if (code == 49) return y >= 2 && blockBelow() && special == 0;
  if (code <= 99) return special <= 5;
  if (code <= 102) return y >= 2 && blockBelow() && special <= 4;
  return false;
}

std::string toBase64(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) |
                       (static_cast<uint8_t>(bytes[i + 1]) << 8) | static_cast<uint8_t>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
  }
  if (i < bytes.size()) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    if (i + 1 < bytes.size()) out.push_back(kAlphabet[(v >> 6) & 63]);
  }
  return out;
}

std::optional<std::string> fromBase64(std::string_view text) {
  std::array<int, 256> value;
  value.fill(-1);
  for (int i = 0; i < 64; ++i) value[static_cast<uint8_t>(kAlphabet[i])] = i;
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char ch : text) {
    const int v = value[static_cast<uint8_t>(ch)];
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // Leftover bits of the last character must be zero, so each town has one code.
  if (acc & ((1u << bits) - 1)) return std::nullopt;
  return out;
}

}  // namespace

std::string encode(const ByteGrid3& cubesByt, const ByteGrid3& colors, const ByteGrid3& specials,
                   const ByteGrid3& rotations) {
  const ByteGrid3 shape(LX, LY, LZ);
  std::string body;
  std::string records;
  size_t count = 0;
  if (cubesByt.sameShape(shape) && colors.sameShape(shape) && specials.sameShape(shape) &&
      rotations.sameShape(shape)) {
    Town scratch;  // what has been written so far, for the placement check
    size_t next = 0;  // first cell after the last record
    size_t i = 0;
    while (i < kCells) {
      const uint8_t code = cubesByt.data[i];
      const uint8_t color = colors.data[i], special = specials.data[i],
                    rotation = rotations.data[i] & 3;
      if (code == 0 || !fits(i, code, color, special, scratch)) {
        ++i;
        continue;
      }
      const auto same = [&](size_t j) {
        return cubesByt.data[j] == code && colors.data[j] == color && specials.data[j] == special &&
               (rotations.data[j] & 3) == rotation && fits(j, code, color, special, scratch);
      };
      size_t run = 0;
      // A run never crosses into the next row, where the check of the level below changes.
      while (i + run + 1 < kCells && (i + run + 1) % LZ != 0 && same(i + run + 1)) ++run;
      putVarint(records, i - next);
      records.push_back(static_cast<char>(code));
      records.push_back(static_cast<char>(color | (rotation << 4) | (special ? 0x40 : 0) |
                                          (run ? 0x80 : 0)));
      if (special) records.push_back(static_cast<char>(special));
      if (run) putVarint(records, run);
      for (size_t k = 0; k <= run; ++k) scratch.cubesByt.data[i + k] = code;
      ++count;
      i += run + 1;
      next = i;
    }
  }
  body.push_back(static_cast<char>(kVersion));
  putVarint(body, count);
  body += records;
  const uint32_t crc = crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  for (int s = 0; s < 32; s += 8) body.push_back(static_cast<char>((crc >> s) & 0xFF));
  return toBase64(body);
}

std::string codeOrFile(const std::string& arg, const std::filesystem::path& base) {
  std::filesystem::path p(arg);
  if (p.is_relative()) p = base / p;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return arg;
  std::ifstream in(p, std::ios::binary);
  std::string text(kMaxChars * 2 + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::string extract(std::string_view text) {
  if (auto at = text.find("#visit="); at != std::string_view::npos) text = text.substr(at + 7);
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out.push_back(c);
  return out;
}

Decoded decode(std::string_view raw) {
  if (raw.size() > kMaxChars * 2) return {std::nullopt, Error::tooLong};
  const std::string text = extract(raw);
  if (text.empty()) return {std::nullopt, Error::empty};
  if (text.size() > kMaxChars) return {std::nullopt, Error::tooLong};
  const auto bytes = fromBase64(text);
  if (!bytes) return {std::nullopt, Error::badCharacters};
  if (bytes->size() < 2) return {std::nullopt, Error::truncated};
  const auto crcAt = [&](size_t bodySize) {
    if (bytes->size() != bodySize + 4) return false;
    uint32_t stored = 0;
    for (size_t k = 0; k < 4; ++k)
      stored |= static_cast<uint32_t>(static_cast<uint8_t>((*bytes)[bodySize + k])) << (8 * k);
    return crc32(reinterpret_cast<const uint8_t*>(bytes->data()), bodySize) == stored;
  };
  const uint8_t version = static_cast<uint8_t>((*bytes)[0]);
  // A newer game may lay its cells out otherwise; its checksum still closes the code.
  if (version > kVersion && bytes->size() >= 5 && crcAt(bytes->size() - 4))
    return {std::nullopt, Error::newerVersion};
  if (version != kVersion) return {std::nullopt, Error::damaged};

  // Running out of bytes inside the cells means the code was cut; anything else
  // that does not add up means it was changed.
  Reader r{*bytes, 1, bytes->size()};
  const auto fail = [&] { return Decoded{std::nullopt, r.failed ? Error::truncated : Error::damaged}; };
  Town t;
  size_t count = 0;
  if (!r.varint(count) || count > kCells) return fail();
  size_t next = 0;
  for (size_t n = 0; n < count; ++n) {
    size_t gap = 0, run = 0;
    uint8_t code = 0, look = 0, special = 0;
    if (!r.varint(gap) || !r.byte(code) || !r.byte(look)) return fail();
    if ((look & 0x40) && (!r.byte(special) || special == 0)) return fail();
    if ((look & 0x80) && (!r.varint(run) || run == 0)) return fail();
    const size_t first = next + gap;
    if (first >= kCells || run >= LZ || first % LZ + run >= LZ) return fail();
    const uint8_t color = look & 0x0F, rotation = (look >> 4) & 3;
    for (size_t k = 0; k <= run; ++k) {
      const size_t i = first + k;
      if (code == 0 || !fits(i, code, color, special, t)) return fail();
      t.cubesByt.data[i] = code;
      t.colors.data[i] = color;
      t.specials.data[i] = special;
      t.rotations.data[i] = rotation;
    }
    next = first + run + 1;
  }
  if (bytes->size() < r.pos + 4) return {std::nullopt, Error::truncated};
  if (!crcAt(r.pos)) return {std::nullopt, Error::damaged};
  return {std::move(t), Error::none};
}

const char* message(Error e) {
  switch (e) {
    case Error::none: return "ok";
    case Error::empty: return "the town code is empty";
    case Error::tooLong: return "the town code is too long to be a town";
    case Error::badCharacters: return "the town code has characters a town code never has";
    case Error::truncated: return "the town code is cut short";
    case Error::damaged: return "the town code is damaged";
    case Error::newerVersion: return "the town code comes from a newer version of Quayholm";
  }
  return "the town code is damaged";
}

}  // namespace qh::towncode
