# The text files of the Windows zip as Notepad opens them right, of any age: UTF-8 behind a byte
# order mark (without one, Notepad before Windows 10 1903, and Wine's, read UTF-8 as the ANSI
# code page) and CR LF line ends, each named .txt so that a double click opens it.
#
#   matchtest_windows_text(SOURCE NAME [CONFIGURE] [PLAIN])
#
# writes SOURCE so into windows-texts/NAME in the build directory, at configure time (and again
# when SOURCE changes), replacing @VARIABLE@ references first with CONFIGURE. PLAIN makes
# Markdown plain text, as Notepad shows it best: a table row "| a | b |" becomes "  a — b"
# (its rule row goes), a heading loses its "#" marks, and code loses its backquotes. A byte order mark
# or CR LF line ends that SOURCE has already are kept once. The data files of a test are not
# texts of this kind: they stay in Windows-1251, byte for byte.
function(matchtest_windows_text source name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "CONFIGURE;PLAIN" "" "")
    file(READ ${source} text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    if(arg_CONFIGURE)
        string(CONFIGURE "${text}" text @ONLY)
    endif()
    string(ASCII 239 187 191 bom)
    string(FIND "${text}" "${bom}" at)
    if(at EQUAL 0)
        string(SUBSTRING "${text}" 3 -1 text)
    endif()
    string(REPLACE "\r\n" "\n" text "${text}")
    if(arg_PLAIN)
        # Line by line, each line taken with the line feed before it.
        set(text "\n${text}")
        string(REGEX REPLACE "\n\\|[-|: ]+\\|\n" "\n" text "${text}")
        string(REGEX REPLACE "\n\\| " "\n  " text "${text}")
        string(REGEX REPLACE " \\|\n" "\n" text "${text}")
        string(REPLACE " | " " — " text "${text}")
        string(REGEX REPLACE "\n#+ " "\n" text "${text}")
        string(REPLACE "`" "" text "${text}")
        string(SUBSTRING "${text}" 1 -1 text)
    endif()
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${PROJECT_BINARY_DIR}/windows-texts/${name} "${bom}${text}")
endfunction()
