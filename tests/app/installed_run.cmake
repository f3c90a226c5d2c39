# Installs the game into a scratch prefix and runs the installed copy headless from an unrelated folder,
# with no assets override: it reaches the race scene, and without the installed catalogue it stops naming
# <prefix>/share/halvik-moto, so it reads its own copy of the data and no other.
#   -DBUILD=<build folder> -DPREFIX=<scratch prefix> -DWORK=<scratch folder to run in>
file(REMOVE_RECURSE ${PREFIX} ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE installed
                OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(shipped bin/halvik-moto share/halvik-moto/catalog.json share/halvik-moto/scenes/Startup.json)
  if(NOT EXISTS ${PREFIX}/${shipped})
    message(FATAL_ERROR "the install lacks ${shipped}")
  endif()
endforeach()
if(EXISTS ${PREFIX}/share/halvik-moto/authoring)
  message(FATAL_ERROR "the install carries the authoring sources")
endif()

set(run ${CMAKE_COMMAND} -E env --unset=HALVIK_ASSETS_DIR
        ${PREFIX}/bin/halvik-moto --headless --frames 600 --data-dir ${WORK}/data)
execute_process(COMMAND ${run} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "scene 'GameScene'")
  message(FATAL_ERROR "the installed game did not start (status ${status}):\n${out}\n${err}")
endif()

set(catalog ${PREFIX}/share/halvik-moto/catalog.json)
file(REMOVE ${catalog})
execute_process(COMMAND ${run} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "the asset catalogue '${catalog}' is missing" named)
if(status EQUAL 0 OR named EQUAL -1)
  message(FATAL_ERROR "without its catalogue the installed game did not stop on it (status ${status}):\n${err}")
endif()
