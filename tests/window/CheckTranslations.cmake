# Every text of the window has a finished English translation: the .ts brought up to the sources
# as `make update-translations` would, in a copy, then compiled. Fails on a text lupdate finds new
# or lrelease finds unfinished.
#   cmake -DLUPDATE=... -DLRELEASE=... -DTS=... -DSOURCES=a;b;... -DWORK=dir -P CheckTranslations.cmake
file(MAKE_DIRECTORY ${WORK})
configure_file(${TS} ${WORK}/molvex_en.ts COPYONLY)
execute_process(COMMAND ${LUPDATE} -locations none -no-ui-lines -no-obsolete ${SOURCES} -ts ${WORK}/molvex_en.ts
  OUTPUT_VARIABLE updated ERROR_VARIABLE updated RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT updated MATCHES "\\(0 new and")
  message(FATAL_ERROR "texts missing from ${TS} (make update-translations, then translate them):\n${updated}")
endif()
execute_process(COMMAND ${LRELEASE} ${WORK}/molvex_en.ts -qm ${WORK}/molvex_en.qm
  OUTPUT_VARIABLE released ERROR_VARIABLE released RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT released MATCHES " 0 unfinished\\)" OR released MATCHES "untranslated")
  message(FATAL_ERROR "unfinished translations in ${TS}:\n${released}")
endif()
message(STATUS "${updated}${released}")
