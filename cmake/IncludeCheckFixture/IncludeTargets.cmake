# Two targets, high on top of low, in the form IncludeDirection.cmake writes.
set(TARGET_low_FILES "src/low/Low.cpp;src/low/Low.h")
set(TARGET_low_DEPENDS "")
set(TARGET_high_FILES "src/high/High.cpp;src/high/High.h")
set(TARGET_high_DEPENDS "low")
set(TARGETS "low;high")
