# Our own code is warning-free; third-party headers come in as system includes and are not held to it.
function(mb_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
