// The event code of a set: comment lines that begin with ";@", in which "#" and digits name an
// object, as in press(#3) or move(#37, 24, -10). Renumbering rewrites those references so that
// the events still act on the objects they named.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavu {

// Whether a line's text (its leading white space already skipped) is event code.
bool isEventLine(std::string_view text);

// The event line with every reference to an object a cell carried replaced by its new number.
// newNumberOf[n] is the new number of old number n, or -1 when no cell carried n. References
// inside "..." strings, and everything behind the first ";" outside a string, stay as written.
std::string renumberedEventLine(std::string_view text, std::span<const std::int32_t> newNumberOf);

}  // namespace tavu
