#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace qh {
class Engine;
}

// The controller operations a UI button can be bound to, by name: "buttonWall",
// or with its argument after a colon, "buttonsColors:3". The call goes to the
// controller that is live when the button is pressed.
namespace qh::game {

// Empty when the name is not a bindable operation or its argument is malformed.
std::function<void()> operationFor(const std::string& binding);

// A keyboard shortcut for a button: runs it as a press would, but only while the
// button shows, so a key does nothing a finger could not do. False when hidden.
bool pressShown(Engine& engine, std::string_view binding);

}  // namespace qh::game
