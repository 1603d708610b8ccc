# The client library's layers, lowest first: a file may include its own
# layer and those below, and each layer is a static library linking only the
# one below it. A file's layer comes from its path under include/zarn_client/
# or src/, the first pattern that matches; a source sits with its header.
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

function(layer_of rel out)
  if(rel MATCHES "^client/client\\.(hpp|cpp)$" OR rel MATCHES "^client/api/")
    set(${out} 6 PARENT_SCOPE)
  elseif(rel MATCHES "^client/(values|name_error|roam|update|clock|printable)\\.(hpp|cpp)$")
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
