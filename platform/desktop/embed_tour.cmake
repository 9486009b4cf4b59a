# Writes OUTPUT, a C++ source holding every FOLDER/*.txt (the tour's scripts) as a string, in the
# order of their names. Rewritten only when something changed.
file(GLOB scripts "${FOLDER}/*.txt")
list(SORT scripts)
set(entries "")
foreach(script IN LISTS scripts)
    file(READ "${script}" text)
    get_filename_component(name "${script}" NAME)
    string(APPEND entries "    {\"${name}\", R\"tour(${text})tour\"},\n")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Made by embed_tour.cmake from the tour's scripts; edit those instead.
#include \"tour_scripts.h\"

namespace desktop {

const TourScript kTourScripts[] = {
${entries}};
const size_t kTourScriptCount = sizeof kTourScripts / sizeof kTourScripts[0];

}  // namespace desktop
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
