# One interface target carries the compile settings of every target we own.
add_library(halvane_settings INTERFACE)
target_compile_features(halvane_settings INTERFACE cxx_std_20)
target_compile_options(halvane_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-qual -Wformat=2 -Wimplicit-fallthrough -Wundef -Wmissing-declarations
  # Designated initialisers leave the other fields at their defaults on purpose.
  -Wno-missing-field-initializers
  $<$<BOOL:${HALVANE_WERROR}>:-Werror>)
target_compile_definitions(halvane_settings INTERFACE
  QT_NO_CONTEXTLESS_CONNECT
  # Every text says how it is encoded (QStringLiteral, QLatin1String, fromUtf8).
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  # A connect whose signal argument narrows into the slot's does not compile.
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  # Nothing deprecated up to the Qt we build on (6.4). Qt 6.4 reads the
  # BEFORE spelling; later versions read UP_TO (same meaning).
  QT_DISABLE_DEPRECATED_UP_TO=0x060400
  QT_DISABLE_DEPRECATED_BEFORE=0x060400
  QT_USE_QSTRINGBUILDER
  QT_STRICT_ITERATORS)

# Sanitized builds: every target of the tree (libraries, the client, tools,
# stand-ins, tests) gets the same instrumentation, so a child process or a
# loaded library reports its own faults too. Undefined behaviour stops the
# process (null checks stay recoverable only so that the one known fault in
# the Qt headers can be suppressed; at run time they halt like the rest).
# The runtimes are linked statically into each program: GCC's separate
# UBSan runtime cannot write its reports to the log folder next to a shared
# ASan runtime, one static copy can. Programs then export the runtime's entry
# points so that a library they load (the message library) finds them.
if(HALVANE_SANITIZE)
  set(halvane_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fsanitize-recover=null -fno-omit-frame-pointer)
  add_compile_options(${halvane_sanitize_flags})
  add_link_options(${halvane_sanitize_flags} -static-libasan -static-libubsan
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-Wl,--dynamic-list=${CMAKE_CURRENT_LIST_DIR}/sanitizer-exports.list>")
endif()
