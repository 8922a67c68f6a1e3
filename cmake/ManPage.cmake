# Writes a program's manual page from its own --help, in one language, compressed as Debian
# wants it. Run as a script:
#   cmake -DPROGRAM=path -DNAME=plantdesk -DLANG=en|zh_CN -DSUMMARY=text -DTITLE=text
#         -DVERSION=3.4.0 -DSEE_ALSO=name -DOUT=file.1.gz -P ManPage.cmake
if(LANG STREQUAL "en")
    set(locale en_US.UTF-8)
    set(heads "NAME" "DESCRIPTION" "SEE ALSO")
else()
    set(locale zh_CN.UTF-8)
    set(heads "名称" "描述" "参见")
endif()
list(GET heads 0 nameHead)
list(GET heads 1 descriptionHead)
list(GET heads 2 seeAlsoHead)

execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} QT_QPA_PLATFORM=offscreen
                        ${PROGRAM} --help
                OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()

# The help is printed as it stands: roff's escape character and its control characters at the
# start of a line are neutralised, and a hyphen is written as the minus that options are typed
# with.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(STRIP "${help}" help)

string(TOUPPER "${NAME}" upper)
string(REPLACE "-" "\\-" escapedName "${NAME}")
string(REPLACE "-" "\\-" escapedSeeAlso "${SEE_ALSO}")
string(TIMESTAMP date "%Y-%m-%d" UTC)
set(page ".TH ${upper} 1 \"${date}\" \"${TITLE} ${VERSION}\"
.SH ${nameHead}
${escapedName} \\- ${SUMMARY}
.SH ${descriptionHead}
.nf
${help}
.fi
.SH ${seeAlsoHead}
.BR ${escapedSeeAlso} (1)
")
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
string(REGEX REPLACE "\\.gz$" "" plainPage "${OUT}")
file(WRITE "${plainPage}" "${page}")
execute_process(COMMAND gzip -9nf "${plainPage}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${plainPage} failed")
endif()
