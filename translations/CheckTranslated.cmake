# Fails when a translation source holds an entry that is unfinished, obsolete or empty.
# Usage: cmake -DTS=file.ts -P CheckTranslated.cmake
file(READ ${TS} text)
string(REGEX MATCHALL "<translation[^>]*type=\"(unfinished|vanished|obsolete)\"[^>]*>" marked "${text}")
string(REGEX MATCHALL "<translation[^>]*/>|<translation[^>]*></translation>" empty "${text}")
string(REGEX MATCHALL "<message[ >]" messages "${text}")
string(REGEX MATCHALL "<translation[ >]" translations "${text}")
list(LENGTH marked markedCount)
list(LENGTH empty emptyCount)
list(LENGTH messages messageCount)
list(LENGTH translations translationCount)
if(markedCount OR emptyCount OR NOT messageCount EQUAL translationCount)
  message(FATAL_ERROR "${TS}: ${markedCount} unfinished, ${emptyCount} empty, "
                      "${messageCount} entries with ${translationCount} translations")
endif()
message(STATUS "${TS}: all ${messageCount} entries translated")
