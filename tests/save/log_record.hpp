// A whole commit-log record carrying one file, built by hand with its checks
// right: what a forger can write, independent of the game's own encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "save/commit.hpp"

inline std::vector<uint8_t> forgedLogRecord(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> rec = {'Q', 'H', 'S', 'L'};
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) rec.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(1);
  put32(static_cast<uint32_t>(16 + 12 + name.size() + bytes.size() + 4));
  put32(1);
  put32(static_cast<uint32_t>(name.size()));
  rec.insert(rec.end(), name.begin(), name.end());
  put32(static_cast<uint32_t>(bytes.size()));
  put32(qh::save::crc32(bytes));
  rec.insert(rec.end(), bytes.begin(), bytes.end());
  put32(qh::save::crc32(rec));
  return rec;
}
