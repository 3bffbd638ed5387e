#pragma once
// The album of traded towns: each trade keeps the town's code, a picture of it,
// its crowns, the diamonds it brought and the date. It lives in files of its
// own beside the save files, saved through the same all-or-nothing commits:
// "album.txt", one line per town, and one picture per town "album-NNN.png".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render_data.hpp"

namespace qh::album {

// Past this many towns the oldest leaves the album as a new one comes in.
inline constexpr size_t kMaxEntries = 200;
inline constexpr const char* kIndex = "album.txt";
// Long side of a picture, in pixels.
inline constexpr int kPictureSize = 512;

struct Entry {
  std::string code;  // the town, as "Share town" sends it
  int crowns = 0;
  int diamonds = 0;  // what the trade brought
  int64_t time = 0;  // Unix seconds of the trade
  int slot = 0;      // its picture's number
  bool hasPicture = false;
  uint32_t pictureCrc = 0;
};

struct Album {
  std::vector<Entry> entries;  // oldest first
  // What could not be read, for the player: "line 4 of album.txt", "album-003.png".
  std::vector<std::string> damaged;
  // Lines of the index that did not read, kept as they are when it is written
  // again: the player's data is never silently dropped.
  std::vector<std::string> keptLines;
};

std::string pictureName(int slot);

// The index's text and back; a damaged line is skipped and named in `damaged`.
std::string encodeIndex(const Album& album);
Album decodeIndex(const std::string& text);

// The album of the save folder (none without one).
Album load();
// A town traded: it joins the album with its picture (PNG, or none), both in
// one save. Past kMaxEntries the oldest entries leave first.
void add(Album& album, Entry entry, const std::vector<uint8_t>& png);
// Takes entry `i` out of the album; its picture's number is free again.
void remove(Album& album, size_t i);
// The entry's picture, checked against what the index recorded; empty when it
// has none, and when it is damaged also named in album.damaged.
std::vector<uint8_t> picture(Album& album, const Entry& entry);

// A PNG as a texture (rows bottom to top), or null when it does not decode.
TextureRef pictureTexture(const std::vector<uint8_t>& png);

}  // namespace qh::album
