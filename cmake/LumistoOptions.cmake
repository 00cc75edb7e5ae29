# Compiler settings shared by every target of the project.

add_library(lumisto_options INTERFACE)
target_compile_options(lumisto_options INTERFACE
    -Wall -Wextra -Wshadow -Wimplicit-fallthrough -Wmissing-declarations -Wvla
    # Float results must not depend on whether the compiler fuses multiply-adds.
    -ffp-contract=off)
if(LUMISTO_WERROR)
    target_compile_options(lumisto_options INTERFACE -Werror)
endif()

if(LUMISTO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()

if(LUMISTO_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(LUMISTO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "LUMISTO_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++-14)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
