# Our own code is warning-free; third-party headers come in as system includes and are not held to it.
# GCC 12's flow warnings misfire inside libstdc++ (std::string and std::variant moves) once inlining is
# aggressive, so optimised builds leave them out; the Debug and sanitizer builds keep them all.
set(MB_GCC12_OPTIMISED_FALSE_POSITIVES
  -Wno-maybe-uninitialized -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)

function(mb_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:${MB_GCC12_OPTIMISED_FALSE_POSITIVES}>")
endfunction()
