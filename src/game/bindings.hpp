#pragma once
#include <functional>
#include <string>

// The controller operations a UI button can be bound to, by name: "buttonWall",
// or with its argument after a colon, "buttonsColors:3". The call goes to the
// controller that is live when the button is pressed.
namespace qh::game {

// Empty when the name is not a bindable operation or its argument is malformed.
std::function<void()> operationFor(const std::string& binding);

}  // namespace qh::game
