#include "save/replay.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <vector>

namespace qh::save {

std::optional<int32_t> parseInt(std::string_view s) {
  int32_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<bool> parseBool(std::string_view s) {
  if (s == "true") return true;
  if (s == "false") return false;
  return std::nullopt;
}

std::optional<double> parseDouble(std::string_view s) {
  if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (s == "Infinity") return std::numeric_limits<double>::infinity();
  if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
  // Plain decimal and exponent forms only (no hex, no "inf").
  if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
  std::string t(s);
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size()) return std::nullopt;
  // A number too large or too small for a double would be kept as another one
  // (1e309 as Infinity, 1e-400 as 0).
  if (errno == ERANGE && (std::isinf(v) || v == 0)) return std::nullopt;
  // "-0" reads as zero, as the reference tools read it.
  if (v == 0) v = 0;
  return v;
}

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!len || i + len > s.size()) return false;
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not text.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += len;
  }
  return true;
}

namespace {

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) return out;
    start = p + 1;
  }
}

// Takes the next space-separated word off the front of s.
std::string_view word(std::string_view& s) {
  size_t p = s.find(' ');
  std::string_view w = s.substr(0, p);
  s = p == std::string_view::npos ? std::string_view{} : s.substr(p + 1);
  return w;
}

std::optional<std::string> flags(std::string_view list, BoolArray& into) {
  if (list == "-") return std::nullopt;
  for (std::string_view item : split(list, ',')) {
    auto i = parseInt(item);
    if (!i || *i < 0 || static_cast<size_t>(*i) >= into.size())
      return "bad unlock index '" + std::string(item) + "'";
    into[*i] = 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> runOp(Store& store, std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view rest = line;
  std::string_view op = word(rest);
  if (op.empty()) return std::nullopt;
  if (op == "set-int" || op == "set-bool" || op == "set-double" || op == "set-string") {
    std::string key(word(rest));
    if (key.empty()) return "missing key";
    if (!validUtf8(key)) return "the key is not UTF-8 text";
    if (op == "set-string") {
      if (!validUtf8(rest)) return "the value is not UTF-8 text";
      store.setString(key, std::string(rest));
      return std::nullopt;
    }
    if (rest.empty() || rest.find(' ') != std::string_view::npos) return "expected one value";
    if (op == "set-int") {
      auto v = parseInt(rest);
      if (!v) return "bad int '" + std::string(rest) + "'";
      store.setInt(key, *v);
    } else if (op == "set-bool") {
      auto v = parseBool(rest);
      if (!v) return "bad bool '" + std::string(rest) + "'";
      store.setBool(key, *v);
    } else {
      auto v = parseDouble(rest);
      if (!v) return "bad double '" + std::string(rest) + "'";
      store.setDouble(key, *v);
    }
    return std::nullopt;
  }
  if (op == "save-grids") {
    ByteGrid3 g[4] = {{40, 10, 40}, {40, 10, 40}, {40, 10, 40}, {40, 10, 40}};
    while (!rest.empty()) {
      std::string_view cell = word(rest);
      if (cell.empty()) continue;
      auto parts = split(cell, ',');
      if (parts.size() != 7) return "bad cell '" + std::string(cell) + "'";
      int v[7];
      for (int i = 0; i < 7; ++i) {
        auto n = parseInt(parts[i]);
        if (!n || *n < 0 || (i >= 3 && *n > 255)) return "bad cell '" + std::string(cell) + "'";
        v[i] = *n;
      }
      if (v[0] >= 40 || v[1] >= 10 || v[2] >= 40) return "cell outside the town '" + std::string(cell) + "'";
      for (int i = 0; i < 4; ++i) g[i](v[0], v[1], v[2]) = static_cast<uint8_t>(v[3 + i]);
    }
    SaveArrays a;
    a.cubesByt = &g[0];
    a.colors = &g[1];
    a.specials = &g[2];
    a.rotations = &g[3];
    store.saveGrids(a);
    return std::nullopt;
  }
  if (op == "save-unlocks") {
    BoolArray u(120, 0), c(20, 0), s(40, 0);
    std::string_view lists[3];
    for (auto& l : lists) l = word(rest);
    if (lists[2].empty() || !rest.empty()) return "expected three index lists";
    for (auto [list, into] : {std::pair{lists[0], &u}, {lists[1], &c}, {lists[2], &s}})
      if (auto e = flags(list, *into)) return e;
    SaveArrays a;
    a.unlocks = &u;
    a.unlocksColors = &c;
    a.unlocksSpecials = &s;
    store.saveUnlocks(a);
    return std::nullopt;
  }
  if (op == "delete-all") {
    if (!rest.empty()) return "delete-all takes nothing";
    store.deleteAll();
    return std::nullopt;
  }
  return "unknown operation '" + std::string(op) + "'";
}

std::optional<OpError> replay(Store& store, std::istream& ops) {
  std::string line;
  for (int n = 1; std::getline(ops, line); ++n) {
    if (auto e = runOp(store, line)) return OpError{n, *e};
    if (!store.errors().empty()) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace qh::save
