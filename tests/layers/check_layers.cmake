# Fails when a source file includes from a folder above its own. The folders
# are listed bottom-up, each one library (see the README's table); a file
# may include only from its own folder and the folders before it. dravel and
# zintu are two programs over the same base: neither includes the other.
# Run: cmake -DSOURCE=<source tree> -P check_layers.cmake
set(layers
  utility schema
  platform/dialog_seam platform/table platform/qt_text platform/report_canvas
  common/core common/gui
  tools/office_generator
  dravel/operations dravel/window dravel
  zintu/storage zintu/operations
  zintu/shell/env zintu/shell/layouts zintu/shell/window_bounds zintu/shell/start zintu/shell/help
  zintu/shell/forms zintu/shell/grids zintu/shell/print_texts zintu/shell/launcher
  zintu/reports/print zintu/reports/bodies zintu/shell/main_window
  zintu/managers zintu/pickers zintu/reports/windows zintu/shell/program zintu)

# The index of the deepest listed folder holding path, or -1.
function(layer_of path out)
  set(found -1)
  set(found_length 0)
  set(index 0)
  foreach(folder IN LISTS layers)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/" AND length GREATER found_length)
      set(found ${index})
      set(found_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(problems "")
foreach(top utility schema platform common tools dravel zintu)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE}" "${SOURCE}/${top}/*.h" "${SOURCE}/${top}/*.cpp")
  foreach(source IN LISTS sources)
    layer_of("${source}" own)
    if(own EQUAL -1)
      continue()
    endif()
    file(STRINGS "${SOURCE}/${source}" lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      if(included MATCHES "^pelk/")
        set(included "utility/${included}")
      endif()
      layer_of("${included}" theirs)
      set(crossing FALSE)
      if(source MATCHES "^dravel/" AND included MATCHES "^zintu/")
        set(crossing TRUE)
      elseif(source MATCHES "^zintu/" AND included MATCHES "^dravel/")
        set(crossing TRUE)
      endif()
      if(theirs GREATER own OR crossing)
        string(APPEND problems "${source} includes ${included}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Includes that reach up a layer:\n${problems}")
endif()
