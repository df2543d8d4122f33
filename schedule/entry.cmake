# The entry model: a schedule entry and its block sets as data, without widgets.
vimbrel_library(vimbrel_entry CORE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/blockset.cpp ${CMAKE_CURRENT_LIST_DIR}/blockset.h
    ${CMAKE_CURRENT_LIST_DIR}/oneline.cpp ${CMAKE_CURRENT_LIST_DIR}/oneline.h
    ${CMAKE_CURRENT_LIST_DIR}/sharedtext.cpp ${CMAKE_CURRENT_LIST_DIR}/sharedtext.h
    ${CMAKE_CURRENT_LIST_DIR}/entryhub.h
    ${CMAKE_CURRENT_LIST_DIR}/textnumbers.cpp ${CMAKE_CURRENT_LIST_DIR}/textnumbers.h
    ${CMAKE_CURRENT_LIST_DIR}/positiontext.cpp ${CMAKE_CURRENT_LIST_DIR}/positiontext.h
    ${CMAKE_CURRENT_LIST_DIR}/scheduleentry.cpp ${CMAKE_CURRENT_LIST_DIR}/scheduleentry.h
    ${CMAKE_CURRENT_LIST_DIR}/entryscope.h ${CMAKE_CURRENT_LIST_DIR}/entryprototype.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entryrow.cpp ${CMAKE_CURRENT_LIST_DIR}/entryvalidation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entryblockfile.cpp ${CMAKE_CURRENT_LIST_DIR}/entrycaptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entrysnapshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/blockfilecontents.cpp ${CMAKE_CURRENT_LIST_DIR}/blockfile.h
    ${CMAKE_CURRENT_LIST_DIR}/blockfilecheck.cpp ${CMAKE_CURRENT_LIST_DIR}/blockfilecheck.h
    ${CMAKE_CURRENT_LIST_DIR}/blockfilereadings.cpp ${CMAKE_CURRENT_LIST_DIR}/blockfilereadings.h
  LIBS vimbrel_config vimbrel_xray vimbrel_text Qt6::Core)
