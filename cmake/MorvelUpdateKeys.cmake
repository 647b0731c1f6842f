# The public keys that may sign the update feed, given at configuration: base64 Ed25519 keys, 32
# bytes each (43 characters and "="), separated by ';'. Anything else stops the configuration; none
# builds a program whose every check fails. Public keys only: the private key that signs the feed
# stays with whoever publishes releases.
set(MORVEL_UPDATE_PUBLIC_KEYS "" CACHE STRING
    "Base64 Ed25519 public keys that may sign the update feed, separated by ';' (none: every check fails)")

# morvel_update_keys(<target>): the keys reach the target's sources as MORVEL_UPDATE_PUBLIC_KEYS,
# separated by ','.
function(morvel_update_keys target)
    foreach(key IN LISTS MORVEL_UPDATE_PUBLIC_KEYS)
        # CMake's expressions have no counted repeats: the length is checked on its own. The last
        # letter before the '=' holds the last 4 bits of the 32nd byte, so its 2 low bits are 0.
        string(LENGTH "${key}" length)
        if(NOT length EQUAL 44 OR NOT key MATCHES "^[A-Za-z0-9+/]+[AEIMQUYcgkosw048]=$")
            message(FATAL_ERROR "MORVEL_UPDATE_PUBLIC_KEYS: '${key}' is not the base64 form of a 32-byte key")
        endif()
    endforeach()
    string(REPLACE ";" "," text "${MORVEL_UPDATE_PUBLIC_KEYS}")
    target_compile_definitions(${target} PRIVATE MORVEL_UPDATE_PUBLIC_KEYS="${text}")
endfunction()
