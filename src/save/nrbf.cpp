#include "save/nrbf.hpp"

#include <cstring>

namespace qh::nrbf {

double Value::asDouble() const {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

const Value* Object::member(std::string_view name) const {
  if (kind != Kind::Class || !info) return nullptr;
  for (size_t i = 0; i < info->memberNames.size() && i < members.size(); ++i)
    if (info->memberNames[i] == name) return &members[i];
  return nullptr;
}

const Object* Graph::find(int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

const Object* Graph::deref(const Value* v) const {
  if (!v || v->kind != Value::Kind::Ref) return nullptr;
  return find(v->ref);
}

size_t primSize(Prim p) {
  switch (p) {
    case Prim::Boolean: case Prim::Byte: case Prim::SByte: return 1;
    case Prim::Int16: case Prim::UInt16: return 2;
    case Prim::Int32: case Prim::UInt32: case Prim::Single: return 4;
    case Prim::Double: case Prim::Int64: case Prim::UInt64:
    case Prim::TimeSpan: case Prim::DateTime: return 8;
    default: return 0;
  }
}

void Writer::i32(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void Writer::f64(double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void Writer::str(std::string_view s) {
  auto n = static_cast<uint32_t>(s.size());
  do {
    uint8_t b = n & 0x7f;
    n >>= 7;
    if (n) b |= 0x80;
    bytes.push_back(b);
  } while (n);
  bytes.insert(bytes.end(), s.begin(), s.end());
}

void Writer::header(int32_t rootId) {
  record(Record::Header);
  i32(rootId);
  i32(-1);
  i32(1);
  i32(0);
}

namespace {

// Nesting of inline records (value types inside value types) is shallow in any
// real file; a bound keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;
constexpr uint64_t kMaxElements = 0x7fffffff;

struct Fail {
  std::string why;
};

class Parser {
 public:
  explicit Parser(std::span<const uint8_t> b) : b_(b) {}

  Graph run() {
    if (u8() != static_cast<uint8_t>(Record::Header)) fail("no stream header");
    g_.rootId = i32();
    i32();  // header id
    int32_t major = i32(), minor = i32();
    if (major != 1 || minor != 0) fail("unknown format version");
    for (;;) {
      auto r = static_cast<Record>(u8());
      if (r == Record::MessageEnd) break;
      topLevel(r);
    }
    for (int32_t id : refs_)
      if (!g_.objects.count(id)) fail("reference to an object that is not in the stream");
    if (!g_.root()) fail("root object missing");
    return std::move(g_);
  }

 private:
  [[noreturn]] void fail(const char* why) { throw Fail{why}; }

  size_t left() const { return b_.size() - pos_; }
  void need(uint64_t n) {
    if (n > left()) fail("truncated");
  }
  uint8_t u8() {
    need(1);
    return b_[pos_++];
  }
  uint64_t le(size_t n) {
    need(n);
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(b_[pos_ + i]) << (8 * i);
    pos_ += n;
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(static_cast<uint32_t>(le(4))); }
  int32_t count() {
    int32_t n = i32();
    if (n < 0) fail("negative length");
    return n;
  }
  std::string str() {
    uint32_t n = 0;
    for (int i = 0;; ++i) {
      if (i == 5) fail("bad string length");
      uint8_t b = u8();
      n |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (n > 0x7fffffff) fail("bad string length");
    need(n);
    std::string s(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  Prim prim() {
    auto p = static_cast<Prim>(u8());
    if (p == Prim::Null || p == Prim::String) return p;
    if (primSize(p) == 0 && p != Prim::Char && p != Prim::Decimal) fail("unknown primitive type");
    return p;
  }
  Value primValue(Prim p) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.prim = p;
    if (size_t n = primSize(p)) {
      v.bits = le(n);
    } else if (p == Prim::Char) {
      uint8_t lead = u8();
      int extra = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
      v.text.push_back(static_cast<char>(lead));
      for (int i = 0; i < extra; ++i) v.text.push_back(static_cast<char>(u8()));
    } else if (p == Prim::Decimal) {
      v.text = str();
    } else {
      fail("primitive type not allowed here");
    }
    return v;
  }

  Object& add(int32_t id, Object::Kind kind) {
    if (id == 0) fail("object id 0");
    auto [it, fresh] = g_.objects.try_emplace(id);
    if (!fresh) fail("duplicate object id");
    it->second.id = id;
    it->second.kind = kind;
    return it->second;
  }

  void topLevel(Record r) {
    switch (r) {
      case Record::BinaryLibrary: library(); return;
      case Record::ClassWithId: case Record::SystemClassWithMembers:
      case Record::ClassWithMembers: case Record::SystemClassWithMembersAndTypes:
      case Record::ClassWithMembersAndTypes: case Record::ObjectString:
      case Record::BinaryArray: case Record::ArraySinglePrimitive:
      case Record::ArraySingleObject: case Record::ArraySingleString:
        object(r, 0);
        return;
      default: fail("unexpected record");
    }
  }

  void library() {
    int32_t id = i32();
    std::string name = str();
    if (!libraries_.try_emplace(id, std::move(name)).second) fail("duplicate library id");
  }

  const std::string& libraryName(int32_t id) {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) fail("unknown library");
    return it->second;
  }

  // Reads the record that starts an object and returns its id.
  int32_t object(Record r, int depth) {
    if (depth > kMaxDepth) fail("nesting too deep");
    switch (r) {
      case Record::ObjectString: {
        int32_t id = i32();
        std::string s = str();
        add(id, Object::Kind::String).text = std::move(s);
        return id;
      }
      case Record::ClassWithId: {
        int32_t id = i32();
        int32_t meta = i32();
        auto it = classes_.find(meta);
        if (it == classes_.end()) fail("unknown class metadata");
        return classBody(id, it->second, depth);
      }
      case Record::SystemClassWithMembers: case Record::ClassWithMembers:
      case Record::SystemClassWithMembersAndTypes: case Record::ClassWithMembersAndTypes:
        return classRecord(r, depth);
      case Record::BinaryArray: return binaryArray(depth);
      case Record::ArraySinglePrimitive: {
        int32_t id = i32();
        int32_t n = count();
        Prim p = prim();
        Object& a = singleArray(id, n, BinaryType::PrimitiveArray);
        a.elementType = BinaryType::Primitive;
        a.elementPrim = p;
        primElements(a, p);
        return id;
      }
      case Record::ArraySingleObject: case Record::ArraySingleString: {
        int32_t id = i32();
        int32_t n = count();
        singleArray(id, n, r == Record::ArraySingleObject ? BinaryType::Object : BinaryType::String);
        objectElements(id, depth);
        return id;
      }
      default: fail("unexpected record");
    }
  }

  Object& singleArray(int32_t id, int32_t n, BinaryType t) {
    Object& a = add(id, Object::Kind::Array);
    a.shape = ArrayShape::Single;
    a.lengths = {n};
    a.lowerBounds = {0};
    a.elementType = t;
    a.elementCount = static_cast<uint64_t>(n);
    return a;
  }

  int32_t classRecord(Record r, int depth) {
    auto info = std::make_shared<ClassInfo>();
    int32_t id = i32();
    info->name = str();
    int32_t n = count();
    if (static_cast<uint64_t>(n) > left()) fail("member count larger than the stream");
    info->memberNames.reserve(n);
    for (int32_t i = 0; i < n; ++i) info->memberNames.push_back(str());
    bool typed = r == Record::SystemClassWithMembersAndTypes || r == Record::ClassWithMembersAndTypes;
    info->memberTypes.assign(n, BinaryType::Object);
    info->memberPrims.assign(n, Prim::Null);
    if (typed) {
      for (int32_t i = 0; i < n; ++i) {
        uint8_t t = u8();
        if (t > 7) fail("unknown member type");
        info->memberTypes[i] = static_cast<BinaryType>(t);
      }
      for (int32_t i = 0; i < n; ++i) typeInfo(info->memberTypes[i], info->memberPrims[i]);
    }
    info->system = r == Record::SystemClassWithMembers || r == Record::SystemClassWithMembersAndTypes;
    if (!info->system) info->library = libraryName(i32());
    if (!classes_.try_emplace(id, info).second) fail("duplicate object id");
    return classBody(id, std::move(info), depth);
  }

  // Class names of members and elements are read past: the decoders judge each
  // object by its own class record.
  void typeInfo(BinaryType t, Prim& p) {
    switch (t) {
      case BinaryType::Primitive: case BinaryType::PrimitiveArray:
        p = prim();
        if (p == Prim::Null || p == Prim::String) fail("bad primitive member type");
        break;
      case BinaryType::SystemClass: str(); break;
      case BinaryType::Class:
        str();
        i32();  // library id
        break;
      default: break;
    }
  }

  int32_t classBody(int32_t id, std::shared_ptr<const ClassInfo> info, int depth) {
    Object& o = add(id, Object::Kind::Class);
    o.info = info;
    size_t n = info->memberNames.size();
    // Keep no reference into the map while members (which may add objects) are read.
    std::vector<Value> members;
    members.reserve(std::min(n, left()));
    for (size_t i = 0; i < n; ++i) {
      if (info->memberTypes[i] == BinaryType::Primitive)
        members.push_back(primValue(info->memberPrims[i]));
      else
        members.push_back(element(depth, nullptr));
    }
    g_.objects[id].members = std::move(members);
    return id;
  }

  // One object-valued member or element. With nulls set, a run of nulls is
  // allowed and its length stored there.
  Value element(int depth, uint64_t* nulls) {
    Record r = static_cast<Record>(u8());
    while (r == Record::BinaryLibrary) {
      library();
      r = static_cast<Record>(u8());
    }
    Value v;
    switch (r) {
      case Record::ObjectNull: return v;
      case Record::ObjectNullMultiple: case Record::ObjectNullMultiple256: {
        if (!nulls) fail("null run outside an array");
        int32_t n = r == Record::ObjectNullMultiple ? count() : u8();
        if (n == 0) fail("empty null run");
        *nulls = static_cast<uint64_t>(n);
        return v;
      }
      case Record::MemberReference:
        v.kind = Value::Kind::Ref;
        v.ref = i32();
        refs_.push_back(v.ref);
        return v;
      case Record::MemberPrimitiveTyped: {
        Prim p = prim();
        return primValue(p);
      }
      default:
        v.kind = Value::Kind::Ref;
        v.ref = object(r, depth + 1);
        return v;
    }
  }

  void primElements(Object& a, Prim p) {
    size_t sz = primSize(p);
    if (sz == 0) {
      // Char and Decimal elements: kept only as consumed bytes.
      size_t start = pos_;
      for (uint64_t i = 0; i < a.elementCount; ++i) primValue(p);
      a.primData.assign(b_.begin() + start, b_.begin() + pos_);
      return;
    }
    if (a.elementCount > left() / sz) fail("array larger than the stream");
    size_t n = static_cast<size_t>(a.elementCount) * sz;
    a.primData.assign(b_.begin() + pos_, b_.begin() + pos_ + n);
    pos_ += n;
  }

  void objectElements(int32_t id, int depth) {
    uint64_t total = g_.objects[id].elementCount;
    std::vector<std::pair<uint64_t, Value>> items;
    for (uint64_t i = 0; i < total;) {
      uint64_t nulls = 0;
      Value v = element(depth, &nulls);
      if (nulls) {
        if (nulls > total - i) fail("null run past the end of the array");
        i += nulls;
        continue;
      }
      if (!v.isNull()) items.emplace_back(i, std::move(v));
      ++i;
    }
    g_.objects[id].items = std::move(items);
  }

  int32_t binaryArray(int depth) {
    int32_t id = i32();
    uint8_t shape = u8();
    if (shape > 5) fail("unknown array shape");
    int32_t rank = count();
    if (rank < 1 || rank > 32) fail("bad array rank");
    std::vector<int32_t> lengths, bounds(rank, 0);
    uint64_t total = 1;
    for (int32_t i = 0; i < rank; ++i) {
      lengths.push_back(count());
      total *= static_cast<uint64_t>(lengths.back());
      if (total > kMaxElements) fail("array too large");
    }
    auto sh = static_cast<ArrayShape>(shape);
    if (sh == ArrayShape::SingleOffset || sh == ArrayShape::JaggedOffset ||
        sh == ArrayShape::RectangularOffset)
      for (int32_t i = 0; i < rank; ++i) bounds[i] = i32();
    uint8_t t = u8();
    if (t > 7) fail("unknown element type");
    auto et = static_cast<BinaryType>(t);
    Prim p = Prim::Null;
    typeInfo(et, p);
    Object& a = add(id, Object::Kind::Array);
    a.shape = sh;
    a.lengths = std::move(lengths);
    a.lowerBounds = std::move(bounds);
    a.elementType = et;
    a.elementPrim = p;
    a.elementCount = total;
    if (et == BinaryType::Primitive)
      primElements(a, p);
    else
      objectElements(id, depth);
    return id;
  }

  std::span<const uint8_t> b_;
  size_t pos_ = 0;
  Graph g_;
  std::unordered_map<int32_t, std::string> libraries_;
  std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> classes_;
  std::vector<int32_t> refs_;
};

}  // namespace

std::optional<Graph> parse(std::span<const uint8_t> bytes, std::string* why) {
  try {
    return Parser(bytes).run();
  } catch (const Fail& f) {
    if (why) *why = f.why;
  } catch (const std::bad_alloc&) {
    if (why) *why = "out of memory";
  }
  return std::nullopt;
}

}  // namespace qh::nrbf
