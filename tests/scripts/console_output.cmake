# Where the game's debug log goes, seen from outside the executable: always into the event
# stream; onto the terminal only with --verbose, while warnings show in every run. Run with
#   cmake -DGAME=path/to/commando -DWORK=scratch/folder -P console_output.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/quiet ${WORK}/verbose)
# A damaged settings file makes the run warn.
file(WRITE ${WORK}/quiet/prefs.db "not a database")

function(play name)
  execute_process(COMMAND ${GAME} --headless --scene Gameplay --seconds 0.5 --data-dir ${WORK}/${name}
                          --events ${WORK}/${name}.jsonl ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} run ended with ${rc}:\n${out}${err}")
  endif()
  file(READ ${WORK}/${name}.jsonl events)
  set(${name}_terminal "${out}${err}" PARENT_SCOPE)
  set(${name}_events "${events}" PARENT_SCOPE)
endfunction()

function(expect_has text what where)
  string(FIND "${text}" "${what}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected \"${what}\" on ${where}, got:\n${text}")
  endif()
endfunction()

function(expect_lacks text what where)
  string(FIND "${text}" "${what}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "\"${what}\" should not be on ${where}:\n${text}")
  endif()
endfunction()

play(quiet)
play(verbose --verbose)
foreach(line "Vennik.LevelLevel" "TOtal Targets = 0")
  expect_lacks("${quiet_terminal}" "${line}" "the terminal of a normal run")
  expect_has("${quiet_events}" "\"text\":\"${line}\"" "the event stream of a normal run")
  expect_has("${verbose_terminal}" "${line}" "the terminal of a --verbose run")
  expect_has("${verbose_events}" "\"text\":\"${line}\"" "the event stream of a --verbose run")
endforeach()
expect_has("${quiet_terminal}" "warning: prefs: cannot use" "the terminal of a normal run")
