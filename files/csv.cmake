vimbrel_library(vimbrel_csv SOURCES csv.cpp csv.h loadreport.cpp loadreport.h
  LIBS vimbrel_text vimbrel_schedule Qt6::Widgets)
