# Watching a run from elsewhere: the snapshot of the run and its JSON, the log lines handed
# out, the run's states and the events worth a notification (Qt Core only); the status
# service on Qt's HTTP server and the notifications (Qt Network).
set(_d ${CMAKE_CURRENT_LIST_DIR})
find_package(Qt6 6.4 REQUIRED COMPONENTS HttpServer)
vimbrel_library(vimbrel_watchcore CORE
  SOURCES
    ${_d}/statussnapshot.cpp ${_d}/statussnapshot.h
    ${_d}/statuslog.cpp ${_d}/statuslog.h
    ${_d}/statusboard.cpp ${_d}/statusboard.h
    ${_d}/runstates.h
    ${_d}/watchevents.cpp ${_d}/watchevents.h
  LIBS Qt6::Core)
vimbrel_library(vimbrel_watch CORE
  SOURCES
    ${_d}/requestguard.cpp ${_d}/requestguard.h
    ${_d}/statusserver.cpp ${_d}/statusserver.h
    ${_d}/notifier.cpp ${_d}/notifier.h
  LIBS vimbrel_watchcore vimbrel_config vimbrel_text Qt6::Network Qt6::HttpServer)
target_sources(vimbrel_watchcore PRIVATE ${_d}/statuspage.cpp ${_d}/statuspage.h)
# The page at "/", reachable as ":/watch/status.html".
qt_add_resources(vimbrel_watchcore statuspage
  PREFIX "/watch"
  BASE ${_d}/page
  FILES ${_d}/page/status.html)
