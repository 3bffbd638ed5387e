#include "save/codec.hpp"

#include <string>
#include <string_view>

namespace qh {

namespace mapsize {

namespace {
constexpr int32_t kPrimes[] = {
    3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521,
    631, 761, 919, 1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419,
    10103, 12143, 14591, 17519, 21023, 25229, 30293, 36353, 43627, 52361, 62851, 75431,
    90523, 108631, 130363, 156437, 187751, 225307, 270371, 324449, 389357, 467237, 560689,
    672827, 807403, 968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899,
    4166287, 4999559, 5999471, 7199369};
constexpr int32_t kMaxPrimeArrayLength = 0x7FEFFFFD;

bool isPrime(int64_t c) {
  if (c % 2 == 0) return c == 2;
  for (int64_t d = 3; d * d <= c; d += 2)
    if (c % d == 0) return false;
  return true;
}
}  // namespace

int32_t prime(int32_t min) {
  for (int32_t p : kPrimes)
    if (p >= min) return p;
  for (int64_t i = min | 1; i < INT32_MAX; i += 2)
    if (isPrime(i) && (i - 1) % 101 != 0) return static_cast<int32_t>(i);
  return min;
}

int32_t expand(int32_t oldSize) {
  int64_t n = 2 * static_cast<int64_t>(oldSize);
  if (n > kMaxPrimeArrayLength && kMaxPrimeArrayLength > oldSize) return kMaxPrimeArrayLength;
  if (n > INT32_MAX) return oldSize;
  return prime(static_cast<int32_t>(n));
}

}  // namespace mapsize

namespace codec {

using nrbf::BinaryType;
using nrbf::Prim;
using nrbf::Record;

namespace {

constexpr std::string_view kCorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

std::string typeArg(std::string_view type) {
  return "[" + std::string(type) + ", " + std::string(kCorlib) + "]";
}

std::string dictionaryName(std::string_view value) {
  return "System.Collections.Generic.Dictionary`2[" + typeArg("System.String") + "," +
         typeArg(value) + "]";
}
std::string pairName(std::string_view value) {
  return "System.Collections.Generic.KeyValuePair`2[" + typeArg("System.String") + "," +
         typeArg(value) + "]";
}
std::string comparerName() {
  return "System.Collections.Generic.GenericEqualityComparer`1[" + typeArg("System.String") + "]";
}

// How each family's value is typed and written.
template <class V> struct Family;
template <> struct Family<int32_t> {
  static constexpr std::string_view type = "System.Int32";
  static constexpr Prim prim = Prim::Int32;
  template <class Put>
  static void write(nrbf::Writer& w, int32_t v, Put&) { w.i32(v); }
  static std::optional<int32_t> read(const nrbf::Graph&, const nrbf::Value& v) {
    if (!v.is(Prim::Int32)) return std::nullopt;
    return v.asInt32();
  }
};
template <> struct Family<bool> {
  static constexpr std::string_view type = "System.Boolean";
  static constexpr Prim prim = Prim::Boolean;
  template <class Put>
  static void write(nrbf::Writer& w, bool v, Put&) { w.u8(v ? 1 : 0); }
  static std::optional<bool> read(const nrbf::Graph&, const nrbf::Value& v) {
    if (!v.is(Prim::Boolean)) return std::nullopt;
    return v.asBool();
  }
};
template <> struct Family<double> {
  static constexpr std::string_view type = "System.Double";
  static constexpr Prim prim = Prim::Double;
  template <class Put>
  static void write(nrbf::Writer& w, double v, Put&) { w.f64(v); }
  static std::optional<double> read(const nrbf::Graph&, const nrbf::Value& v) {
    if (!v.is(Prim::Double)) return std::nullopt;
    return v.asDouble();
  }
};
template <> struct Family<std::optional<std::string>> {
  static constexpr std::string_view type = "System.String";
  static constexpr Prim prim = Prim::String;
  template <class Put>
  static void write(nrbf::Writer& w, const std::optional<std::string>& v, Put& put) {
    if (v)
      put(*v);
    else
      w.record(Record::ObjectNull);
  }
  static std::optional<std::optional<std::string>> read(const nrbf::Graph& g, const nrbf::Value& v) {
    if (v.isNull()) return std::optional<std::string>{};
    const nrbf::Object* o = g.deref(&v);
    if (!o || o->kind != nrbf::Object::Kind::String) return std::nullopt;
    return std::optional<std::string>{o->text};
  }
};

template <class V>
std::vector<uint8_t> encodeMap(const SaveMap<V>& m) {
  using F = Family<V>;
  constexpr bool stringValues = F::prim == Prim::String;
  nrbf::Writer w;
  w.header(1);
  bool buckets = m.hashSize() != 0;
  w.record(Record::SystemClassWithMembersAndTypes);
  w.i32(1);
  w.str(dictionaryName(F::type));
  w.i32(buckets ? 4 : 3);
  w.str("Version");
  w.str("Comparer");
  w.str("HashSize");
  if (buckets) w.str("KeyValuePairs");
  w.u8(static_cast<uint8_t>(BinaryType::Primitive));
  w.u8(static_cast<uint8_t>(BinaryType::SystemClass));
  w.u8(static_cast<uint8_t>(BinaryType::Primitive));
  if (buckets) w.u8(static_cast<uint8_t>(BinaryType::SystemClass));
  w.u8(static_cast<uint8_t>(Prim::Int32));
  w.str(comparerName());
  w.u8(static_cast<uint8_t>(Prim::Int32));
  if (buckets) w.str(pairName(F::type) + "[]");
  w.i32(m.version());
  w.record(Record::MemberReference);
  w.i32(2);
  w.i32(m.hashSize());
  if (buckets) {
    w.record(Record::MemberReference);
    w.i32(3);
  }
  // The comparer has no members.
  w.record(Record::SystemClassWithMembersAndTypes);
  w.i32(2);
  w.str(comparerName());
  w.i32(0);
  if (buckets) {
    w.record(Record::BinaryArray);
    w.i32(3);
    w.u8(static_cast<uint8_t>(nrbf::ArrayShape::Single));
    w.i32(1);
    w.i32(static_cast<int32_t>(m.size()));
    w.u8(static_cast<uint8_t>(BinaryType::SystemClass));
    w.str(pairName(F::type));
    // Pairs are value types: negative ids; the first carries the class record.
    int32_t id = 4, pairClass = 0;
    // The empty string is one shared object once read back, so after its first
    // appearance it is a reference. The id counter still moves on each string
    // met, unless it is the very string met just before.
    int32_t emptyId = 0;
    bool lastWasEmpty = false;
    auto put = [&](const std::string& s) {
      if (s.empty() && emptyId != 0) {
        if (!lastWasEmpty) ++id;
        w.record(Record::MemberReference);
        w.i32(emptyId);
      } else {
        if (s.empty()) emptyId = id;
        w.record(Record::ObjectString);
        w.i32(id++);
        w.str(s);
      }
      lastWasEmpty = s.empty();
    };
    m.forEach([&](const std::string& key, const V& value) {
      int32_t pid = -id++;
      if (pairClass == 0) {
        pairClass = pid;
        w.record(Record::SystemClassWithMembersAndTypes);
        w.i32(pid);
        w.str(pairName(F::type));
        w.i32(2);
        w.str("key");
        w.str("value");
        w.u8(static_cast<uint8_t>(BinaryType::String));
        w.u8(static_cast<uint8_t>(stringValues ? BinaryType::String : BinaryType::Primitive));
        if (!stringValues) w.u8(static_cast<uint8_t>(F::prim));
      } else {
        w.record(Record::ClassWithId);
        w.i32(pid);
        w.i32(pairClass);
      }
      put(key);
      F::write(w, value, put);
    });
  }
  w.record(Record::MessageEnd);
  return std::move(w.bytes);
}

bool isClass(const nrbf::Object* o, std::string_view name) {
  return o && o->kind == nrbf::Object::Kind::Class && o->info && o->info->name == name &&
         (o->info->system || o->info->library.rfind("mscorlib", 0) == 0);
}

template <class V>
std::optional<SaveMap<V>> decodeMap(const nrbf::Graph& g) {
  using F = Family<V>;
  const nrbf::Object* root = g.root();
  if (!isClass(root, dictionaryName(F::type))) return std::nullopt;
  const nrbf::Value* version = root->member("Version");
  const nrbf::Value* hashSize = root->member("HashSize");
  if (!version || !version->is(Prim::Int32) || !hashSize || !hashSize->is(Prim::Int32))
    return std::nullopt;
  if (!isClass(g.deref(root->member("Comparer")), comparerName())) return std::nullopt;
  std::vector<std::pair<std::string, V>> pairs;
  // Without buckets the stored pairs are never looked at.
  if (hashSize->asInt32() != 0) {
    const nrbf::Object* arr = g.deref(root->member("KeyValuePairs"));
    if (!arr || arr->kind != nrbf::Object::Kind::Array || arr->lengths.size() != 1 ||
        arr->lowerBounds[0] != 0 || arr->elementType == BinaryType::Primitive)
      return std::nullopt;
    // Every slot must hold a pair with a key; nulls are skipped by items.
    if (arr->items.size() != arr->elementCount) return std::nullopt;
    std::string pname = pairName(F::type);
    pairs.reserve(arr->items.size());
    for (const auto& [index, item] : arr->items) {
      const nrbf::Object* p = g.deref(&item);
      if (!isClass(p, pname)) return std::nullopt;
      const nrbf::Object* key = g.deref(p->member("key"));
      const nrbf::Value* value = p->member("value");
      if (!key || key->kind != nrbf::Object::Kind::String || !value) return std::nullopt;
      auto v = F::read(g, *value);
      if (!v) return std::nullopt;
      pairs.emplace_back(key->text, std::move(*v));
    }
  }
  return SaveMap<V>::restore(version->asInt32(), hashSize->asInt32(), std::move(pairs));
}

const nrbf::Object* primitiveArray(const nrbf::Graph& g, Prim p, size_t rank) {
  const nrbf::Object* a = g.root();
  if (!a || a->kind != nrbf::Object::Kind::Array || a->lengths.size() != rank ||
      a->elementType != BinaryType::Primitive || a->elementPrim != p)
    return nullptr;
  if (a->shape == nrbf::ArrayShape::Jagged || a->shape == nrbf::ArrayShape::JaggedOffset)
    return nullptr;
  for (int32_t b : a->lowerBounds)
    if (b != 0) return nullptr;
  return a;
}

}  // namespace

std::vector<uint8_t> encode(const IntMap& m) { return encodeMap(m); }
std::vector<uint8_t> encode(const BoolMap& m) { return encodeMap(m); }
std::vector<uint8_t> encode(const DoubleMap& m) { return encodeMap(m); }
std::vector<uint8_t> encode(const StringMap& m) { return encodeMap(m); }

std::optional<IntMap> decodeIntMap(const nrbf::Graph& g) { return decodeMap<int32_t>(g); }
std::optional<BoolMap> decodeBoolMap(const nrbf::Graph& g) { return decodeMap<bool>(g); }
std::optional<DoubleMap> decodeDoubleMap(const nrbf::Graph& g) { return decodeMap<double>(g); }
std::optional<StringMap> decodeStringMap(const nrbf::Graph& g) {
  return decodeMap<std::optional<std::string>>(g);
}

std::vector<uint8_t> encode(const ByteGrid3& grid) {
  nrbf::Writer w;
  w.bytes.reserve(grid.data.size() + 48);
  w.header(1);
  w.record(Record::BinaryArray);
  w.i32(1);
  w.u8(static_cast<uint8_t>(nrbf::ArrayShape::Rectangular));
  w.i32(3);
  w.i32(grid.lx);
  w.i32(grid.ly);
  w.i32(grid.lz);
  w.u8(static_cast<uint8_t>(BinaryType::Primitive));
  w.u8(static_cast<uint8_t>(Prim::Byte));
  w.bytes.insert(w.bytes.end(), grid.data.begin(), grid.data.end());
  w.record(Record::MessageEnd);
  return std::move(w.bytes);
}

std::vector<uint8_t> encodeBools(const BoolArray& a) {
  nrbf::Writer w;
  w.header(1);
  w.record(Record::ArraySinglePrimitive);
  w.i32(1);
  w.i32(static_cast<int32_t>(a.size()));
  w.u8(static_cast<uint8_t>(Prim::Boolean));
  for (uint8_t b : a) w.u8(b ? 1 : 0);
  w.record(Record::MessageEnd);
  return std::move(w.bytes);
}

std::optional<ByteGrid3> decodeGrid(const nrbf::Graph& g) {
  const nrbf::Object* a = primitiveArray(g, Prim::Byte, 3);
  if (!a) return std::nullopt;
  ByteGrid3 grid;
  grid.lx = a->lengths[0];
  grid.ly = a->lengths[1];
  grid.lz = a->lengths[2];
  grid.data = a->primData;
  return grid;
}

std::optional<BoolArray> decodeBools(const nrbf::Graph& g) {
  const nrbf::Object* a = primitiveArray(g, Prim::Boolean, 1);
  if (!a) return std::nullopt;
  BoolArray out(a->primData.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = a->primData[i] ? 1 : 0;
  return out;
}

}  // namespace codec
}  // namespace qh
