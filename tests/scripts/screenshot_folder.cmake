# A script's screenshot named without a folder lands in the run's data folder, whatever
# folder the game was started from; one given a folder goes where it says. Run with
#   cmake -DGAME=path/to/commando -DWORK=scratch/folder -P screenshot_folder.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/started-here ${WORK}/elsewhere)
file(WRITE ${WORK}/shot.script "load MainMenu\nscreenshot menu.png\nscreenshot ${WORK}/elsewhere/menu.png\nquit\n")
execute_process(COMMAND ${GAME} --headless --script ${WORK}/shot.script --data-dir ${WORK}/data
                WORKING_DIRECTORY ${WORK}/started-here
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the script ended with ${rc}:\n${out}${err}")
endif()
if(NOT EXISTS ${WORK}/data/menu.png)
  message(FATAL_ERROR "no menu.png in the data folder")
endif()
if(NOT EXISTS ${WORK}/elsewhere/menu.png)
  message(FATAL_ERROR "no menu.png where the absolute name said")
endif()
file(GLOB stray ${WORK}/started-here/*)
if(stray)
  message(FATAL_ERROR "the screenshot landed in the folder the game was started from: ${stray}")
endif()
