# Fails when a file of the client library includes one of a higher layer.
#
#   cmake -DROOT=<zarn-client folder> -P check_layers.cmake
#
# The layers, lowest first (a file may include its own layer and those
# below). A file's layer comes from its path under include/zarn_client/ or
# src/, the first pattern that matches; a source sits with its header.
#   0 bytes and text   bytes, forms, gbk, unicode, log, types, item_code, the cipher
#   1 plain values     the client's values, names, roam modes, updates, clock
#   2 frames           streams, channels, frames
#   3 messages         message bodies and decoding, the login body, and the
#                      client's checks, errors and configuration, which use
#                      the message text checks
#   4 game data        terrain, region, rules, tables, items, monsters, trade
#   5 engine           the session, the runner, the world state, the handlers
#                      and the handle's value types (view, events, commands)
#   6 client           the Client handle and its methods
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(layer_names "bytes and text" "plain values" "frames" "messages" "game data" "engine" "client")

function(layer_of rel out)
  if(rel MATCHES "^client/client\\.(hpp|cpp)$" OR rel MATCHES "^client/api/")
    set(${out} 6 PARENT_SCOPE)
  elseif(rel MATCHES "^client/(values|name_error|roam|update|clock)\\.(hpp|cpp)$")
    set(${out} 1 PARENT_SCOPE)
  elseif(rel MATCHES "^client/(checks|errors|config)\\.(hpp|cpp)$")
    set(${out} 3 PARENT_SCOPE)
  elseif(rel MATCHES "^client/")
    set(${out} 5 PARENT_SCOPE)
  elseif(rel MATCHES "^(terrain|region|rules|tables|items|monsters|trade)\\.(hpp|cpp)$")
    set(${out} 4 PARENT_SCOPE)
  elseif(rel MATCHES "^proto/(msg/|login\\.)")
    set(${out} 3 PARENT_SCOPE)
  elseif(rel MATCHES "^(proto/frame|net/|sync/)")
    set(${out} 2 PARENT_SCOPE)
  else()
    set(${out} 0 PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE headers RELATIVE ${ROOT}/include/zarn_client ${ROOT}/include/zarn_client/*.hpp)
file(GLOB_RECURSE sources RELATIVE ${ROOT}/src ${ROOT}/src/*.hpp ${ROOT}/src/*.cpp)
set(files "")
foreach(h IN LISTS headers)
  list(APPEND files "include/zarn_client/${h}|${h}")
endforeach()
foreach(s IN LISTS sources)
  list(APPEND files "src/${s}|${s}")
endforeach()

set(faults "")
set(checked 0)
foreach(entry IN LISTS files)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 rel)
  layer_of("${rel}" mine)
  get_filename_component(dir "${rel}" DIRECTORY)
  file(STRINGS ${ROOT}/${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    set(target "")
    if(line MATCHES "<zarn_client/([^>]+)>")
      set(target "${CMAKE_MATCH_1}")
    elseif(path MATCHES "^src/" AND line MATCHES "\"([^\"]+)\"")
      # A private header of the sources, by its path from the including
      # file (the last MATCHES sets CMAKE_MATCH_1).
      if(dir STREQUAL "")
        set(target "${CMAKE_MATCH_1}")
      else()
        get_filename_component(target "${dir}/${CMAKE_MATCH_1}" ABSOLUTE BASE_DIR "/")
        string(REGEX REPLACE "^/" "" target "${target}")
      endif()
    endif()
    if(target STREQUAL "")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    layer_of("${target}" theirs)
    if(theirs GREATER mine)
      list(GET layer_names ${mine} mine_name)
      list(GET layer_names ${theirs} theirs_name)
      list(APPEND faults "${path} (${mine_name}) includes ${target} (${theirs_name})")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no includes found under ${ROOT}: wrong folder?")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "a lower layer includes a higher one:\n  ${text}")
endif()
message(STATUS "layers hold: ${checked} includes checked")
