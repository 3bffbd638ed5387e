#pragma once
// The save files' object graphs: the four map families, the town grids and the
// unlock flags, as bytes and back.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "save/arrays.hpp"
#include "save/nrbf.hpp"
#include "save/save_map.hpp"

namespace qh::codec {

std::vector<uint8_t> encode(const IntMap& m);
std::vector<uint8_t> encode(const BoolMap& m);
std::vector<uint8_t> encode(const DoubleMap& m);
std::vector<uint8_t> encode(const StringMap& m);
std::vector<uint8_t> encode(const ByteGrid3& g);
std::vector<uint8_t> encodeBools(const BoolArray& a);

// Each gives nullopt unless the graph's root is exactly that kind of object.
std::optional<IntMap> decodeIntMap(const nrbf::Graph& g);
std::optional<BoolMap> decodeBoolMap(const nrbf::Graph& g);
std::optional<DoubleMap> decodeDoubleMap(const nrbf::Graph& g);
std::optional<StringMap> decodeStringMap(const nrbf::Graph& g);
std::optional<ByteGrid3> decodeGrid(const nrbf::Graph& g);
std::optional<BoolArray> decodeBools(const nrbf::Graph& g);

template <class M> std::optional<M> decode(const nrbf::Graph& g);
template <> inline std::optional<IntMap> decode<IntMap>(const nrbf::Graph& g) { return decodeIntMap(g); }
template <> inline std::optional<BoolMap> decode<BoolMap>(const nrbf::Graph& g) { return decodeBoolMap(g); }
template <> inline std::optional<DoubleMap> decode<DoubleMap>(const nrbf::Graph& g) { return decodeDoubleMap(g); }
template <> inline std::optional<StringMap> decode<StringMap>(const nrbf::Graph& g) { return decodeStringMap(g); }
template <> inline std::optional<ByteGrid3> decode<ByteGrid3>(const nrbf::Graph& g) { return decodeGrid(g); }
template <> inline std::optional<BoolArray> decode<BoolArray>(const nrbf::Graph& g) { return decodeBools(g); }

}  // namespace qh::codec
