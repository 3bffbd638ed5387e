#pragma once
#include <algorithm>
#include <vector>

// The value a share `q` of the samples stays at or under (0.5 the median,
// 0.99 the p99); 0 without samples.
inline double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}
