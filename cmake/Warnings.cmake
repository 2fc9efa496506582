# The desktop presets turn warnings into errors; other builds (the web build) keep their own flags.
option(TESSELLON_WERROR "Treat compiler warnings as errors" OFF)

function(tessellon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion
                                           -Wnon-virtual-dtor -Woverloaded-virtual)
  if(TESSELLON_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
