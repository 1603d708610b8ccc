# The client library's layers, lowest first: a file may include its own
# layer and those below, and each layer is a library linking only the one
# below it. A file's layer is its folder's under include/zarn_client/ or src/;
# a source sits with its header.
#   0 bytes and text   bytes, forms, gbk, unicode, log, types, item_code, the cipher
#   1 plain values     the client's values, names, roam modes, updates, clock,
#                      the printable form of peer text
#   2 frames           streams, channels, frames
#   3 messages         message bodies and decoding, the login body, and the
#                      client's checks, errors and configuration, which use
#                      the message text checks
#   4 game data        terrain, region, rules, tables, items, monsters, trade
#   5 engine           the session, the runner, the world state, the handlers
#                      and the handle's value types (view, events, commands)
#   6 client           the Client handle and its methods

set(layer_names "bytes and text" "plain values" "frames" "messages" "game data" "engine" "client")
set(layer_libraries zarn_client_bytes zarn_client_values zarn_client_frames zarn_client_messages
    zarn_client_data zarn_client_engine zarn_client)

# A file's layer is its folder's: the top folder and zarndec/ hold bytes and
# text, values/ the plain values, net/ and sync/ the frames, proto/ the
# messages with the client's checks, errors and configuration, data/ the game
# data, client/ the engine; only the handle (client/client and client/api/)
# stands above the engine in the engine's folder.
function(layer_of rel out)
  if(rel MATCHES "^client/client\\.(hpp|cpp)$" OR rel MATCHES "^client/api/")
    set(${out} 6 PARENT_SCOPE)
    return()
  endif()
  set(folder "")
  if(rel MATCHES "^([^/]+)/")
    set(folder "${CMAKE_MATCH_1}")
  endif()
  set(layer 0)
  if(folder STREQUAL "values")
    set(layer 1)
  elseif(folder STREQUAL "net" OR folder STREQUAL "sync")
    set(layer 2)
  elseif(folder STREQUAL "proto")
    set(layer 3)
  elseif(folder STREQUAL "data")
    set(layer 4)
  elseif(folder STREQUAL "client")
    set(layer 5)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()
