# Fuzz builds (HALVANE_FUZZ, scripts/fuzz): clang's libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer. Every library the targets
# link is instrumented for coverage; only the targets themselves link
# libFuzzer's main. Undefined behaviour stops the run like a crash does.
# The function-type check is left out: clang 14 cannot emit its prologue data
# for our coroutines next to the fuzzer's coverage sections ("Cannot represent
# a difference across sections").
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "HALVANE_FUZZ needs clang (scripts/fuzz configures it)")
endif()
set(halvane_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -g)
add_compile_options(${halvane_fuzz_flags})
add_link_options(-fsanitize=address,undefined)
