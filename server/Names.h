#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

// Why a new login name is refused, or nullopt when it may be taken. A name is one line of 3 to 24
// UTF-16 units of valid UTF-8 made of letters, decimal digits and combining marks on them: no control,
// format (zero-width, direction marks, BOM), separator, unassigned, private-use or default-ignorable
// characters (so no name that looks blank), and so none of the stored formats' separators.
std::optional<std::string> newNameProblem(std::string_view name);

// The confusable skeleton (Unicode's UTS 39) of a name: two names that look alike, or that differ
// only in normalisation, have the same skeleton. Text that is not valid UTF-8 is its own skeleton.
std::string nameSkeleton(std::string_view name);

}  // namespace gameserver
