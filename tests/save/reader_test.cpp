// Record kinds that other writers of the format use, beyond what the store writes.
#include "save/codec.hpp"
#include "save/nrbf.hpp"
#include "save_test_util.hpp"

namespace qh::savetest {
namespace {

using nrbf::BinaryType;
using nrbf::Object;
using nrbf::Prim;
using nrbf::Record;

void typed(nrbf::Writer& w, BinaryType t) { w.u8(static_cast<uint8_t>(t)); }
void prim(nrbf::Writer& w, Prim p) { w.u8(static_cast<uint8_t>(p)); }

TEST(Reader, ResolvesEveryRecordKindAndForwardReferences) {
  nrbf::Writer w;
  w.header(1);
  w.record(Record::BinaryLibrary);
  w.i32(100);
  w.str("Town, Version=1.0.0.0");
  // A user class: an int, a string array (forward reference) and an object.
  w.record(Record::ClassWithMembersAndTypes);
  w.i32(1);
  w.str("Town.Save");
  w.i32(3);
  w.str("gold");
  w.str("names");
  w.str("extra");
  typed(w, BinaryType::Primitive);
  typed(w, BinaryType::StringArray);
  typed(w, BinaryType::Object);
  prim(w, Prim::Int32);
  w.i32(100);
  w.i32(40000);
  w.record(Record::MemberReference);
  w.i32(5);
  // An untyped system class inline, whose members come as typed primitives.
  w.record(Record::SystemClassWithMembers);
  w.i32(2);
  w.str("System.Pair");
  w.i32(2);
  w.str("x");
  w.str("y");
  w.record(Record::MemberPrimitiveTyped);
  prim(w, Prim::Double);
  w.f64(2.5);
  w.record(Record::MemberPrimitiveTyped);
  prim(w, Prim::Boolean);
  w.u8(1);
  // A second object of the same class, and an untyped user class.
  w.record(Record::ArraySingleObject);
  w.i32(3);
  w.i32(3);
  w.record(Record::ClassWithId);
  w.i32(4);
  w.i32(2);
  w.record(Record::MemberPrimitiveTyped);
  prim(w, Prim::Double);
  w.f64(-1);
  w.record(Record::ObjectNull);
  w.record(Record::ClassWithMembers);
  w.i32(7);
  w.str("Town.Empty");
  w.i32(0);
  w.i32(100);
  w.record(Record::ObjectNull);
  w.record(Record::ArraySingleString);
  w.i32(5);
  w.i32(300);
  w.record(Record::ObjectString);
  w.i32(6);
  w.str("Quayholm");
  w.record(Record::ObjectNullMultiple256);
  w.u8(200);
  w.record(Record::MemberReference);
  w.i32(6);
  w.record(Record::ObjectNullMultiple);
  w.i32(98);
  w.record(Record::BinaryArray);
  w.i32(8);
  w.u8(static_cast<uint8_t>(nrbf::ArrayShape::RectangularOffset));
  w.i32(2);
  w.i32(2);
  w.i32(1);
  w.i32(1);
  w.i32(-1);
  typed(w, BinaryType::Primitive);
  prim(w, Prim::Int16);
  w.u8(1), w.u8(0), w.u8(0xff), w.u8(0xff);
  w.record(Record::MessageEnd);

  std::string why;
  auto g = nrbf::parse(w.bytes, &why);
  ASSERT_TRUE(g) << why;
  const Object* root = g->root();
  ASSERT_TRUE(root && root->kind == Object::Kind::Class);
  EXPECT_EQ(root->info->library, "Town, Version=1.0.0.0");
  EXPECT_EQ(root->member("gold")->asInt32(), 40000);
  const Object* names = g->deref(root->member("names"));
  ASSERT_TRUE(names && names->kind == Object::Kind::Array);
  EXPECT_EQ(names->elementCount, 300u);
  ASSERT_EQ(names->items.size(), 2u);
  EXPECT_EQ(names->items[1].first, 201u);
  EXPECT_EQ(g->deref(&names->items[1].second)->text, "Quayholm");
  const Object* pair = g->deref(root->member("extra"));
  ASSERT_TRUE(pair);
  EXPECT_TRUE(pair->info->system);
  EXPECT_EQ(pair->member("x")->asDouble(), 2.5);
  EXPECT_TRUE(pair->member("y")->asBool());
  const Object* again = g->find(4);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->info->name, "System.Pair");
  EXPECT_EQ(again->member("x")->asDouble(), -1);
  EXPECT_TRUE(again->member("y")->isNull());
  EXPECT_EQ(g->find(3)->items.size(), 2u);
  const Object* rect = g->find(8);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->lowerBounds, (std::vector<int32_t>{1, -1}));
  EXPECT_EQ(rect->primData, (std::vector<uint8_t>{1, 0, 0xff, 0xff}));
}

// A map written with untyped members still reads as the same map.
TEST(Reader, AMapWithoutMemberTypesReads) {
  IntMap m;
  m.set("game", 2);
  m.set("level", 3);
  nrbf::Writer w;
  w.header(1);
  auto corlib = std::string(", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]");
  std::string dict = "System.Collections.Generic.Dictionary`2[[System.String" + corlib + ",[System.Int32" + corlib + "]";
  std::string pair = "System.Collections.Generic.KeyValuePair`2[[System.String" + corlib + ",[System.Int32" + corlib + "]";
  std::string cmp = "System.Collections.Generic.GenericEqualityComparer`1[[System.String" + corlib + "]";
  w.record(Record::SystemClassWithMembers);
  w.i32(1);
  w.str(dict);
  w.i32(4);
  for (const char* n : {"Version", "Comparer", "HashSize", "KeyValuePairs"}) w.str(n);
  w.record(Record::MemberPrimitiveTyped);
  prim(w, Prim::Int32);
  w.i32(7);
  w.record(Record::MemberReference);
  w.i32(2);
  w.record(Record::MemberPrimitiveTyped);
  prim(w, Prim::Int32);
  w.i32(3);
  w.record(Record::MemberReference);
  w.i32(3);
  w.record(Record::ArraySingleObject);
  w.i32(3);
  w.i32(2);
  w.record(Record::SystemClassWithMembers);
  w.i32(-4);
  w.str(pair);
  w.i32(2);
  w.str("key");
  w.str("value");
  w.record(Record::ObjectString);
  w.i32(5);
  w.str("level");
  w.record(Record::MemberPrimitiveTyped);
  prim(w, Prim::Int32);
  w.i32(3);
  w.record(Record::ClassWithId);
  w.i32(-6);
  w.i32(-4);
  w.record(Record::ObjectString);
  w.i32(7);
  w.str("game");
  w.record(Record::MemberPrimitiveTyped);
  prim(w, Prim::Int32);
  w.i32(2);
  w.record(Record::SystemClassWithMembers);
  w.i32(2);
  w.str(cmp);
  w.i32(0);
  w.record(Record::MessageEnd);
  auto g = nrbf::parse(w.bytes);
  ASSERT_TRUE(g);
  auto read = codec::decodeIntMap(*g);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read->find("game"), 2);
  EXPECT_EQ(*read->find("level"), 3);
  EXPECT_EQ(read->version(), 7);
  EXPECT_EQ(read->hashSize(), 3);
}

}  // namespace
}  // namespace qh::savetest
