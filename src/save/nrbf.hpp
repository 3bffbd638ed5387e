#pragma once
// Reader and writer for the binary object-graph format (MS-NRBF) the save files use.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qh::nrbf {

enum class Prim : uint8_t {
  Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8,
  Int64 = 9, SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14,
  UInt32 = 15, UInt64 = 16, Null = 17, String = 18,
};

enum class BinaryType : uint8_t {
  Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4,
  ObjectArray = 5, StringArray = 6, PrimitiveArray = 7,
};

enum class Record : uint8_t {
  Header = 0, ClassWithId = 1, SystemClassWithMembers = 2, ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4, ClassWithMembersAndTypes = 5, ObjectString = 6,
  BinaryArray = 7, MemberPrimitiveTyped = 8, MemberReference = 9, ObjectNull = 10,
  MessageEnd = 11, BinaryLibrary = 12, ObjectNullMultiple256 = 13, ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15, ArraySingleObject = 16, ArraySingleString = 17,
};

enum class ArrayShape : uint8_t {
  Single = 0, Jagged = 1, Rectangular = 2, SingleOffset = 3, JaggedOffset = 4,
  RectangularOffset = 5,
};

// One member value or array element: null, an inline primitive, or an object id.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Ref };
  Kind kind = Kind::Null;
  Prim prim = Prim::Null;
  uint64_t bits = 0;  // little-endian payload of fixed-size primitives
  int32_t ref = 0;
  std::string text;   // Char (UTF-8) and Decimal payloads

  bool isNull() const { return kind == Kind::Null; }
  bool is(Prim p) const { return kind == Kind::Primitive && prim == p; }
  int32_t asInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
  double asDouble() const;
  bool asBool() const { return bits != 0; }
};

struct ClassInfo {
  std::string name;
  std::string library;  // empty for system classes
  bool system = false;
  std::vector<std::string> memberNames;
  std::vector<BinaryType> memberTypes;
  std::vector<Prim> memberPrims;  // for Primitive and PrimitiveArray members
};

struct Object {
  enum class Kind : uint8_t { Class, String, Array };
  Kind kind = Kind::Class;
  int32_t id = 0;

  // Class
  std::shared_ptr<const ClassInfo> info;
  std::vector<Value> members;
  const Value* member(std::string_view name) const;

  // String
  std::string text;

  // Array
  ArrayShape shape = ArrayShape::Single;
  std::vector<int32_t> lengths;
  std::vector<int32_t> lowerBounds;
  BinaryType elementType = BinaryType::Object;
  Prim elementPrim = Prim::Null;
  uint64_t elementCount = 0;
  std::vector<uint8_t> primData;  // fixed-size primitive elements, back to back
  std::vector<std::pair<uint64_t, Value>> items;  // non-null elements of other arrays
};

struct Graph {
  int32_t rootId = 0;
  std::unordered_map<int32_t, Object> objects;

  const Object* find(int32_t id) const;
  const Object* root() const { return find(rootId); }
  // The object a member value refers to, or null for null or primitive values.
  const Object* deref(const Value* v) const;
};

// Parses one stream. Any fault (truncation, unknown record, absurd length,
// dangling reference, duplicate id) gives nullopt and, if asked, a reason.
std::optional<Graph> parse(std::span<const uint8_t> bytes, std::string* why = nullptr);

size_t primSize(Prim p);  // 0 for variable-size or invalid

// Little-endian stream writer with the format's length-prefixed strings.
class Writer {
 public:
  std::vector<uint8_t> bytes;
  void u8(uint8_t v) { bytes.push_back(v); }
  void i32(int32_t v);
  void f64(double v);
  void str(std::string_view s);
  void record(Record r) { u8(static_cast<uint8_t>(r)); }
  void header(int32_t rootId);
};

}  // namespace qh::nrbf
