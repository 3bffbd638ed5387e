#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A small JSON writer for the state dump: objects and arrays nest, commas and
// escapes are handled, keys keep the order they are written in.
namespace qh::world {

class Json {
 public:
  Json& beginObject(std::string_view key = {});
  Json& endObject();
  Json& beginArray(std::string_view key = {});
  Json& endArray();
  Json& value(std::string_view key, std::string_view v);
  Json& value(std::string_view key, const char* v) { return value(key, std::string_view(v)); }
  Json& value(std::string_view key, const std::string& v) { return value(key, std::string_view(v)); }
  Json& value(std::string_view key, bool v);
  Json& value(std::string_view key, int v);
  Json& value(std::string_view key, double v);
  Json& value(std::string_view key, float v) { return value(key, static_cast<double>(v)); }
  Json& null(std::string_view key);
  // Array elements (no key).
  Json& item(std::string_view v);
  Json& item(const char* v) { return item(std::string_view(v)); }
  Json& item(bool v);
  Json& item(int v);
  Json& item(double v);

  const std::string& str() const { return out_; }

 private:
  void separator();
  void key(std::string_view k);
  static void escape(std::string& out, std::string_view s);
  std::string out_;
  std::vector<bool> first_;  // per open level: nothing written yet
  int depth() const { return static_cast<int>(first_.size()); }
};

}  // namespace qh::world
