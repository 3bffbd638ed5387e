#pragma once
// Debian's emscripten ships a libc++ that only has <experimental/coroutine>.
#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace qh::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace qh::co
#else
#include <experimental/coroutine>
namespace qh::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace qh::co
#endif
