# Writes the FontAwesomeIcons class declaration and the resource list of its icons from the
# folder of Font Awesome SVG files. Run at build time:
#   cmake -DSVG_DIR=<folder> -DTEMPLATE=<FontAwesomeIcons.h.in> -DHEADER=<out.h> -DQRC=<out.qrc>
#         [-DSTAMP=<file>] -P GenerateFontAwesomeIcons.cmake
#
# Each "<stem>.svg" becomes the constant named by the stem split at "-", every part with its first
# character upper-cased, joined ("arrow-down-1-9" gives ArrowDown19). Files whose name begins with a
# digit are left out, since no property name may begin with one. Outputs are only rewritten when
# their contents change, so an unchanged icon set recompiles nothing.
cmake_minimum_required(VERSION 3.25)

foreach(var SVG_DIR TEMPLATE HEADER QRC)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "GenerateFontAwesomeIcons: ${var} is not set")
    endif()
endforeach()
if(NOT IS_DIRECTORY "${SVG_DIR}")
    message(FATAL_ERROR "GenerateFontAwesomeIcons: icon folder not found: ${SVG_DIR}\n"
                        "Install the npm packages first: bash scripts/npm-deps.sh")
endif()

set(url_prefix "qrc:/icons/FontAwesome/")
# The folder goes into XML.
string(REPLACE "&" "&amp;" svg_dir_xml "${SVG_DIR}")
string(REPLACE "<" "&lt;" svg_dir_xml "${svg_dir_xml}")
string(REPLACE ">" "&gt;" svg_dir_xml "${svg_dir_xml}")

file(GLOB file_names RELATIVE "${SVG_DIR}" "${SVG_DIR}/*.svg")
# Byte order of the whole file name, extension included: "anchor-lock.svg" before "anchor.svg".
list(SORT file_names COMPARE STRING CASE SENSITIVE)

set(properties "")
set(constants "")
set(qrc_entries "")
set(names "")
set(count 0)
foreach(file_name IN LISTS file_names)
    if(file_name MATCHES "^[0-9]")
        continue()
    endif()
    string(REGEX REPLACE "\\.svg$" "" stem "${file_name}")

    string(REPLACE "-" ";" parts "${stem}")
    set(name "")
    foreach(part IN LISTS parts)
        string(SUBSTRING "${part}" 0 1 head)
        string(SUBSTRING "${part}" 1 -1 tail)
        string(TOUPPER "${head}" head)
        string(APPEND name "${head}${tail}")
    endforeach()

    # The name becomes a C++ member and a QML property; anything else would break the build later
    # with a far less helpful message.
    if(NOT name MATCHES "^[A-Z][A-Za-z0-9]*$")
        message(FATAL_ERROR "GenerateFontAwesomeIcons: \"${file_name}\" gives no valid property name (\"${name}\")")
    endif()
    if(name IN_LIST names)
        message(FATAL_ERROR "GenerateFontAwesomeIcons: \"${file_name}\" gives the property name ${name} a second time")
    endif()
    list(APPEND names "${name}")

    string(APPEND properties "    Q_PROPERTY(QString ${name} MEMBER ${name} CONSTANT FINAL)\n")
    string(APPEND constants
        "    inline static const QString ${name} = StringUtil::safeStaticString(\"${url_prefix}${file_name}\");\n")
    string(APPEND qrc_entries "        <file alias=\"${file_name}\">${svg_dir_xml}/${file_name}</file>\n")
    math(EXPR count "${count} + 1")
endforeach()

if(count EQUAL 0)
    message(FATAL_ERROR "GenerateFontAwesomeIcons: no icons in ${SVG_DIR}")
endif()

# Writes the text to the file only when it differs, keeping the timestamp of an unchanged file.
function(write_if_different path text)
    set(temporary "${path}.tmp")
    file(WRITE "${temporary}" "${text}")
    file(COPY_FILE "${temporary}" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${temporary}")
endfunction()

set(FONT_AWESOME_ICON_COUNT ${count})
set(FONT_AWESOME_PROPERTIES "${properties}")
set(FONT_AWESOME_CONSTANTS "${constants}")
file(READ "${TEMPLATE}" template)
string(CONFIGURE "${template}" header @ONLY)
write_if_different("${HEADER}" "${header}")

write_if_different("${QRC}"
    "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/icons/FontAwesome\">\n${qrc_entries}    </qresource>\n</RCC>\n")

if(DEFINED STAMP AND NOT "${STAMP}" STREQUAL "")
    file(TOUCH "${STAMP}")
endif()
