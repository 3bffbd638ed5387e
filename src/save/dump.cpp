#include "save/dump.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "save/store.hpp"

namespace qh::save {

std::string formatDouble(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";
  char buf[64];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  // Older libc++ (emscripten's) has no to_chars for doubles: the shortest
  // precision that reads back as v gives the same digits.
  for (int precision = 0; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  std::string s(buf);
#else
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string s(buf, r.ptr);
#endif
  // s is [-]d[.ddd]e(+|-)xx
  bool neg = s[0] == '-';
  if (neg) s.erase(0, 1);
  size_t e = s.find('e');
  int exp = std::stoi(s.substr(e + 1));
  std::string digits = s.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  std::string out;
  if (exp >= 15 || exp < -5) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    out += eb;
  } else if (exp < 0) {
    out = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  } else if (static_cast<size_t>(exp) + 1 >= digits.size()) {
    out = digits + std::string(exp + 1 - digits.size(), '0');
  } else {
    out = digits.substr(0, exp + 1) + "." + digits.substr(exp + 1);
  }
  return neg ? "-" + out : out;
}

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", c);
          out += b;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

namespace {

void value(std::string& out, int32_t v) { out += std::to_string(v); }
void value(std::string& out, bool v) { out += v ? "true" : "false"; }
void value(std::string& out, double v) {
  std::string s = formatDouble(v);
  if (std::isfinite(v))
    out += s;
  else
    appendJsonString(out, s);  // JSON has no literal for these
}
void value(std::string& out, const std::optional<std::string>& v) {
  if (v)
    appendJsonString(out, *v);
  else
    out += "null";
}

template <class T>
bool state(std::string& out, const Loaded<T>& l) {
  if (l.state == FileState::Missing) {
    out += "\"missing\"";
    return false;
  }
  if (!l.value) {
    out += l.state == FileState::Damaged ? "\"damaged\"" : "\"unreadable\"";
    return false;
  }
  return true;
}

template <class M>
void map(std::string& out, Store& s, const char* file) {
  auto l = s.read<M>(file);
  if (!state(out, l)) return;
  std::vector<std::pair<std::string, typename M::Value>> pairs;
  l.value->forEach([&](const std::string& k, const typename M::Value& v) { pairs.emplace_back(k, v); });
  std::sort(pairs.begin(), pairs.end(), [](auto& a, auto& b) { return a.first < b.first; });
  out += '{';
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i) out += ',';
    appendJsonString(out, pairs[i].first);
    out += ':';
    value(out, pairs[i].second);
  }
  out += '}';
}

void grid(std::string& out, Store& s, const char* file) {
  auto l = s.read<ByteGrid3>(file);
  if (!state(out, l)) return;
  const ByteGrid3& g = *l.value;
  out += "{\"dims\":[" + std::to_string(g.lx) + "," + std::to_string(g.ly) + "," +
         std::to_string(g.lz) + "],\"cells\":[";
  bool first = true;
  for (int x = 0; x < g.lx; ++x)
    for (int y = 0; y < g.ly; ++y)
      for (int z = 0; z < g.lz; ++z)
        if (int v = g(x, y, z)) {
          if (!first) out += ',';
          first = false;
          out += "[" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) +
                 "," + std::to_string(v) + "]";
        }
  out += "]}";
}

void bools(std::string& out, Store& s, const char* file) {
  auto l = s.read<BoolArray>(file);
  if (!state(out, l)) return;
  out += "{\"length\":" + std::to_string(l.value->size()) + ",\"true\":[";
  bool first = true;
  for (size_t i = 0; i < l.value->size(); ++i)
    if ((*l.value)[i]) {
      if (!first) out += ',';
      first = false;
      out += std::to_string(i);
    }
  out += "]}";
}

std::string stem(const char* file) {
  std::string s(file);
  return s.substr(0, s.find('.'));
}

}  // namespace

std::string dumpFolder(const std::filesystem::path& folder, std::vector<FileError>* errors) {
  Store s(folder, true);
  std::string out = "{";
  auto key = [&](const char* file) {
    if (out.size() > 1) out += ',';
    appendJsonString(out, stem(file));
    out += ':';
  };
  key(kInts), map<IntMap>(out, s, kInts);
  key(kBools), map<BoolMap>(out, s, kBools);
  key(kDoubles), map<DoubleMap>(out, s, kDoubles);
  key(kStrings), map<StringMap>(out, s, kStrings);
  for (const char* f : {kCubesByt, kColors, kSpecials, kRotations}) key(f), grid(out, s, f);
  for (const char* f : {kUnlocks, kUnlocksCl, kUnlocksSp}) key(f), bools(out, s, f);
  out += "}";
  if (errors) *errors = s.errors();
  return out;
}

}  // namespace qh::save
