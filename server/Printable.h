#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gameserver {

// Text from outside made safe to print on one line of a log or a terminal. What a terminal would act on
// or a reader could not see is written as an escape: control characters (C0, DEL, C1), the line and
// paragraph separators, format characters (direction controls, zero-width ones, the BOM), private-use,
// surrogate and unassigned code points as \uXXXX or \UXXXXXXXX, and each byte that is not part of valid
// UTF-8 as \xNN. A backslash is doubled, so that no text can pass for an escape. At most `maxBytes` of
// the text are taken, ending on a character boundary.
std::string printable(std::string_view text, std::size_t maxBytes = std::string_view::npos);

}  // namespace gameserver
