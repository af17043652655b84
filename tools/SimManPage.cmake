# molvex-sim.1 from `molvex-sim --help` and `--version`, so that the page lists what the
# program accepts and nothing else.
find_program(HELP2MAN_EXECUTABLE help2man)
if(NOT HELP2MAN_EXECUTABLE)
  message(FATAL_ERROR "help2man makes the man page of molvex-sim: apt-get install help2man (make setup does)")
endif()
set(MOLVEX_SIM_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/molvex-sim.1 CACHE INTERNAL "")
add_custom_command(
  OUTPUT ${MOLVEX_SIM_MAN_PAGE}
  COMMAND ${HELP2MAN_EXECUTABLE} --no-info --section=1 --source=Molvex
          "--name=run the molecular model without a window"
          --output=${MOLVEX_SIM_MAN_PAGE} $<TARGET_FILE:molvex-sim>
  DEPENDS molvex-sim
  COMMENT "Making the man page molvex-sim.1"
  VERBATIM)
add_custom_target(molvex-sim-man ALL DEPENDS ${MOLVEX_SIM_MAN_PAGE})
install(FILES ${MOLVEX_SIM_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
