# Warnings are errors in our own code; dependency headers come in as system includes.
function(zivo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
endfunction()
