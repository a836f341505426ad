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
