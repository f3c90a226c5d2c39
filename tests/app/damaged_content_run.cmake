# Runs the game headless over a copy of the packaged data with one file damaged, and checks that start-up
# stops with a non-zero status and names the fault; with nothing damaged, the race scene is reached.
#   -DGAME=<halvik-moto> -DASSETS=<assets/> -DWORK=<scratch folder> -DFILE=<path below assets/>
#   -DDAMAGE=garble|remove|none -DEXPECT=<text the error must hold>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${ASSETS}/ DESTINATION ${WORK}/assets PATTERN authoring EXCLUDE)
if(DAMAGE STREQUAL "garble")
  file(WRITE ${WORK}/assets/${FILE} "}{ garbled %^% [")
elseif(DAMAGE STREQUAL "remove")
  file(REMOVE ${WORK}/assets/${FILE})
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env HALVIK_ASSETS_DIR=${WORK}/assets
                        ${GAME} --headless --frames 600 --data-dir ${WORK}/data
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(DAMAGE STREQUAL "none")
  if(NOT status EQUAL 0 OR NOT out MATCHES "scene 'GameScene'")
    message(FATAL_ERROR "the intact copy did not start (status ${status}):\n${out}\n${err}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${DAMAGE} ${FILE}: the game exited 0\n${out}\n${err}")
endif()
string(FIND "${err}" "halvik-moto: the game cannot start: " at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DAMAGE} ${FILE}: no start-up error on stderr (status ${status}):\n${err}")
endif()
string(SUBSTRING "${err}" ${at} -1 reported)
string(FIND "${reported}" "${EXPECT}" named)
if(named EQUAL -1)
  message(FATAL_ERROR "${DAMAGE} ${FILE}: the error does not name '${EXPECT}':\n${reported}")
endif()
