/*
 * Keeps the album as a text index plus one PNG file per pictured entry. load reads the index
 * through decodeIndex, which sorts lines into entries and kept lines; add and remove change the
 * album in memory, then write the whole index again through encodeIndex. Each entry line starts
 * with a checksum of its own text and records one for its picture, so damage to either shows on
 * reading. The slot ties an entry to its picture's file name, so add picks one that no other entry
 * uses.
 */
#include "album/album.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

#include "save/commit.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"

// Static: the album decodes its own pictures and shares no symbol with others.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace qh::album {

namespace {

constexpr const char* kHeader = "quayholm album 1";

// An entry's fields as one line, without its check.
std::string body(const Entry& e) {
  char head[96];
  std::snprintf(head, sizeof head, "%" PRId64 " %d %d %d ", e.time, e.crowns, e.diamonds, e.slot);
  std::string out = head;
  if (e.hasPicture) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", e.pictureCrc);
    out += crc;
  } else {
    out += "-";
  }
  return out + " " + e.code;
}

uint32_t check(const std::string& s) {
  return save::crc32(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

bool parseLine(const std::string& line, Entry& e) {
  // "<check> <time> <crowns> <diamonds> <slot> <picture crc or -> <code>"
  const size_t space = line.find(' ');
  // encodeIndex pads the check to eight hex digits, so the first space must be at index 8 and the
  // checked text starts at 9.
  if (space != 8) return false;
  const std::string rest = line.substr(9);
  unsigned long want = 0;
  if (std::sscanf(line.c_str(), "%8lx", &want) != 1 || want != check(rest)) return false;
  std::istringstream in(rest);
  std::string picture;
  if (!(in >> e.time >> e.crowns >> e.diamonds >> e.slot >> picture >> e.code)) return false;
  std::string extra;
  if (in >> extra) return false;
  // Slots run from 0 to 199, the same range add hands out.
  if (e.slot < 0 || e.slot >= static_cast<int>(kMaxEntries) || e.crowns < 0 || e.diamonds < 0) return false;
  e.hasPicture = picture != "-";
  if (e.hasPicture) {
    unsigned long crc = 0;
    if (picture.size() != 8 || std::sscanf(picture.c_str(), "%8lx", &crc) != 1) return false;
    e.pictureCrc = static_cast<uint32_t>(crc);
  }
  return towncode::decode(e.code).town.has_value();
}

// The index joins the pictures in one SaveFiles call, so an entry and its picture are saved
// together.
void save(const Album& album, std::vector<std::pair<std::string, std::vector<uint8_t>>> files) {
  const std::string text = encodeIndex(album);
  files.emplace_back(kIndex, std::vector<uint8_t>(text.begin(), text.end()));
  PlayerData::SaveFiles("album", std::move(files));
}

}  // namespace

std::string pictureName(int slot) {
  char name[32];
  std::snprintf(name, sizeof name, "album-%03d.png", slot);
  return name;
}

std::string encodeIndex(const Album& album) {
  std::string out = std::string(kHeader) + "\n";
  // Kept lines go back without a new check, so a damaged one fails again on the next load and is
  // kept again.
  for (const std::string& kept : album.keptLines) out += kept + "\n";
  for (const Entry& e : album.entries) {
    const std::string b = body(e);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x ", check(b));
    out += crc + b + "\n";
  }
  return out;
}

Album decodeIndex(const std::string& text) {
  Album a;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool header = false;
  while (std::getline(in, line)) {
    ++number;
    if (number == 1 && line == kHeader) {
      header = true;
      continue;
    }
    if (line.empty()) continue;
    Entry e;
    if (header && parseLine(line, e) && a.entries.size() < kMaxEntries) {
      a.entries.push_back(std::move(e));
    } else {
      a.damaged.push_back("line " + std::to_string(number) + " of " + kIndex);
      a.keptLines.push_back(line);
    }
  }
  return a;
}

Album load() {
  const auto bytes = PlayerData::ReadFile(kIndex);
  if (!bytes) return {};
  Album a = decodeIndex(std::string(bytes->begin(), bytes->end()));
  for (const std::string& d : a.damaged) std::fprintf(stderr, "quayholm: album: %s is damaged and was skipped\n", d.c_str());
  return a;
}

void add(Album& album, Entry entry, const std::vector<uint8_t>& png) {
  while (album.entries.size() >= kMaxEntries) album.entries.erase(album.entries.begin());
  std::set<int> used;
  for (const Entry& e : album.entries) used.insert(e.slot);
  // At most 199 entries remain after the loop above, so a number from 0 to 199 is free. With 0, 1
  // and 3 in use, the new entry gets 2.
  entry.slot = 0;
  while (used.count(entry.slot)) ++entry.slot;
  entry.hasPicture = !png.empty();
  entry.pictureCrc = entry.hasPicture ? save::crc32(png) : 0;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  if (entry.hasPicture) files.emplace_back(pictureName(entry.slot), png);
  album.entries.push_back(std::move(entry));
  save(album, std::move(files));
}

void remove(Album& album, size_t i) {
  if (i >= album.entries.size()) return;
  album.entries.erase(album.entries.begin() + static_cast<std::ptrdiff_t>(i));
  // Only the index is handed over: the picture's file is not deleted here, and a later entry given
  // the same slot writes over it.
  save(album, {});
}

std::vector<uint8_t> picture(Album& album, const Entry& entry) {
  if (!entry.hasPicture) return {};
  const std::string name = pictureName(entry.slot);
  auto bytes = PlayerData::ReadFile(name);
  if (bytes && save::crc32(*bytes) == entry.pictureCrc) return std::move(*bytes);
  // Callers may ask for the same picture repeatedly, so its name is listed and printed once.
  if (std::find(album.damaged.begin(), album.damaged.end(), name) == album.damaged.end()) {
    album.damaged.push_back(name);
    std::fprintf(stderr, "quayholm: album: %s is %s and was skipped\n", name.c_str(), bytes ? "damaged" : "missing");
  }
  return {};
}

TextureRef pictureTexture(const std::vector<uint8_t>& png) {
  // The 64 MiB limit also keeps the size within the int that stb_image takes.
  if (png.empty() || png.size() > (64u << 20)) return nullptr;
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file holds, which the buffer size and row length below
  // rely on.
  stbi_uc* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  if (!px) return nullptr;
  auto t = std::make_shared<Texture>();
  t->name = "album picture";
  t->width = w;
  t->height = h;
  t->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  const size_t row = static_cast<size_t>(w) * 4;
  // PNG rows come top first, so they are flipped: with h = 3, row 0 lands in row 2.
  for (int y = 0; y < h; ++y)
    std::memcpy(&t->rgba[row * static_cast<size_t>(h - 1 - y)], px + row * static_cast<size_t>(y), row);
  stbi_image_free(px);
  return t;
}

}  // namespace qh::album
