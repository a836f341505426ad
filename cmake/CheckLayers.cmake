# Fails when a file under SOURCE_DIR includes a header of a layer it may not
# use. Dependencies point one way: ui -> net, stream -> core -> platform; only
# the app sees every layer. Folders outside the layers (tools, tests) are not
# looked at. Inside ui the same holds between its folders: the shell holds
# the frame, the frame shows the screens, the screens read the frame's model
# (ui/home), and everything may use the shared widgets, the style module
# and the task runner;
# never the other way. A folder not named here is a screen.
#   cmake -DSOURCE_DIR=<path to src> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(layers platform core net stream ui app)
set(may_use_platform platform)
set(may_use_core core platform)
set(may_use_net net core platform)
# Crash reports reach the network through core's sink, not through net.
set(may_use_stream stream core platform)
# The screens reach the streaming client through the services app hands them.
set(may_use_ui ui net core platform)
set(may_use_app app ui stream net core platform)

set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<](platform|core|net|stream|ui|app)/")
set(violations 0)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "${include_pattern}")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "${include_pattern}.*" "\\1" used "${line}")
      if(NOT used IN_LIST may_use_${layer})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
        message("${shown}: ${layer} may not include ${used} (${layer} uses: ${may_use_${layer}}): ${line}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

# Levels inside ui, lowest first; a folder may include its own level and below.
set(ui_level_style 0)
set(ui_level_tasks 0)
set(ui_level_widgets 1)
set(ui_level_home 2)
set(ui_level_screen 3)
set(ui_level_frame 4)
set(ui_level_shell 5)
function(ui_level folder out)
  if(DEFINED ui_level_${folder})
    set(${out} ${ui_level_${folder}} PARENT_SCOPE)
  else()
    set(${out} ${ui_level_screen} PARENT_SCOPE)
  endif()
endfunction()

set(ui_include_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<]ui/([a-z_]+)/")
file(GLOB_RECURSE ui_files "${SOURCE_DIR}/ui/*.h" "${SOURCE_DIR}/ui/*.cpp")
foreach(file IN LISTS ui_files)
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
  string(REGEX REPLACE "^ui/([a-z_]+)/.*" "\\1" folder "${shown}")
  ui_level(${folder} own)
  file(STRINGS "${file}" includes REGEX "${ui_include_pattern}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "${ui_include_pattern}.*" "\\1" used "${line}")
    ui_level(${used} theirs)
    if(theirs GREATER own)
      message("${shown}: ui/${folder} may not include ui/${used} (frame above screens above the model): ${line}")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the direction of dependencies")
endif()
message(STATUS "layers: every include points down")
