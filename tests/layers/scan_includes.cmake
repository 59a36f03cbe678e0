# Fails on a Qt module include that a folder's layer must not use: Widgets and PrintSupport in
# CORE_AND_GUI, Gui besides in CORE_ONLY (lists of folders of SOURCE_DIR).
function(scan folders modules)
  foreach(folder ${folders})
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(file ${files})
      file(STRINGS ${file} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${modules})[/>]")
      foreach(hit ${hits})
        message(SEND_ERROR "${file}: ${hit}")
      endforeach()
    endforeach()
  endforeach()
endfunction()

scan("${CORE_AND_GUI}" "QtWidgets|QtPrintSupport")
scan("${CORE_ONLY}" "QtGui|QtWidgets|QtPrintSupport")
