# Runs the game headless with the scripted finger on the race scene's touch area: the run exits 0, tells
# the race start, continues every death, ends in the result popup with the wallet's change, and nothing is
# logged as an error on the way.
#   -DGAME=<halvik-moto> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${GAME} --headless --autoplay --frames 600 --reset --data-dir ${WORK}/data
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the autoplay run exited with ${status}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "halvik-moto: race: the race starts with [0-9]+ rivals")
  message(FATAL_ERROR "the race did not start:\n${out}\n${err}")
endif()
if(NOT out MATCHES "halvik-moto: race [0-9]+: (finished in|died \\([a-zA-Z]+\\) after|unfinished after) [0-9.]+ s, rank [0-9]+ of [0-9]+, kills [0-9]+, deaths [0-9]+")
  message(FATAL_ERROR "no result line:\n${out}\n${err}")
endif()
if(NOT out MATCHES "halvik-moto: result: GameWorld[A-Za-z]*ResultPanel pays [0-9]+ coins, [0-9]+ gems; wallet [+-][0-9]+ coins, [+-][0-9]+ gems")
  message(FATAL_ERROR "the race did not end in its result popup:\n${out}\n${err}")
endif()
if("${out}${err}" MATCHES "(^|\n)error: ")
  message(FATAL_ERROR "errors were logged:\n${out}\n${err}")
endif()
