# Whether the output of `nm -D --undefined-only` of a library shows that it
# takes deflateInit_ from a shared zlib: the bare name, or the name with the
# version a versioned zlib gives it (deflateInit_@ZLIB_1.2.0), never
# another symbol that begins the same (deflateInit2_).
function(tallyra_nm_takes_deflate_init nm_output result)
    if("${nm_output}" MATCHES "(^|\n)[ \t]*U deflateInit_(@@?[^ \t\n]*)?[ \t]*(\n|$)")
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()
