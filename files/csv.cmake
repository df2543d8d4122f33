vimbrel_library(vimbrel_csv SOURCES csv.cpp csv.h LIBS vimbrel_text vimbrel_schedule Qt6::Widgets)
# The generated meta-object code of csv.h needs the whole entry class, which csv.h only declares.
target_compile_options(vimbrel_csv PRIVATE -include ${CMAKE_SOURCE_DIR}/schedule/scheduleedit.h)
