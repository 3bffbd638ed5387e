/*
 * Builds the text in one string as the calls come in. Members and elements alike pass through
 * key(), which has separator() write the comma, line break and indent, then adds the name if there
 * is one. `first_` holds one flag per open level, so its size is the nesting depth, and each end
 * call needs an open level.
 */
#include "world/json.hpp"

#include <cmath>
#include <cstdio>

#include "save/dump.hpp"

namespace qh::world {

void Json::separator() {
  if (first_.empty()) return;
  if (!first_.back()) out_ += ',';
  first_.back() = false;
  out_ += '\n';
  out_.append(static_cast<size_t>(depth()) * 2, ' ');
}

void Json::escape(std::string& out, std::string_view s) { save::appendJsonString(out, s); }

void Json::key(std::string_view k) {
  separator();
  if (!k.empty()) {
    escape(out_, k);
    out_ += ": ";
  }
}

Json& Json::beginObject(std::string_view k) {
  key(k);
  out_ += '{';
  first_.push_back(true);
  return *this;
}

Json& Json::endObject() {
  const bool empty = first_.back();
  // Popped before the indent is measured, so the brace lines up with the line that opened it; an
  // empty object stays `{}`.
  first_.pop_back();
  if (!empty) {
    out_ += '\n';
    out_.append(static_cast<size_t>(depth()) * 2, ' ');
  }
  out_ += '}';
  if (first_.empty()) out_ += '\n';
  return *this;
}

Json& Json::beginArray(std::string_view k) {
  key(k);
  out_ += '[';
  first_.push_back(true);
  return *this;
}

Json& Json::endArray() {
  const bool empty = first_.back();
  first_.pop_back();
  if (!empty) {
    out_ += '\n';
    out_.append(static_cast<size_t>(depth()) * 2, ' ');
  }
  out_ += ']';
  return *this;
}

Json& Json::value(std::string_view k, std::string_view v) {
  key(k);
  escape(out_, v);
  return *this;
}
Json& Json::value(std::string_view k, bool v) {
  key(k);
  out_ += v ? "true" : "false";
  return *this;
}
Json& Json::value(std::string_view k, int v) {
  key(k);
  out_ += std::to_string(v);
  return *this;
}
Json& Json::value(std::string_view k, double v) {
  key(k);
  // JSON has no NaN or infinity.
  if (!std::isfinite(v)) {
    out_ += "null";
    return *this;
  }
  char buf[32];
  // Six significant digits: 0.12345678 gives 0.123457, but 1234567 gives 1.23457e+06, which the
  // whole-number case below overwrites with 1234567.
  std::snprintf(buf, sizeof buf, "%.6g", v);
  // Whole seconds of the clock need every digit.
  if (std::floor(v) == v && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
  out_ += buf;
  return *this;
}
Json& Json::null(std::string_view k) {
  key(k);
  out_ += "null";
  return *this;
}
Json& Json::item(std::string_view v) { return value({}, v); }
Json& Json::item(bool v) { return value({}, v); }
Json& Json::item(int v) { return value({}, v); }
Json& Json::item(double v) { return value({}, v); }

}  // namespace qh::world
