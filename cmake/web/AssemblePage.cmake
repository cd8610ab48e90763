# cmake -DSOURCE=web -DPAGE=build/web/page -P AssemblePage.cmake
# Copies the page's own files beside the built program and writes the service worker, whose cache
# name is a digest of everything it caches: a new build, a new cache.
file(COPY "${SOURCE}/" DESTINATION "${PAGE}" PATTERN "*.in" EXCLUDE)
file(GLOB_RECURSE files RELATIVE "${PAGE}" "${PAGE}/*")
list(REMOVE_ITEM files "sw.js")
list(SORT files)
set(listed "\"./\"")
set(digests "")
foreach(name IN LISTS files)
  file(SHA256 "${PAGE}/${name}" digest)
  string(APPEND digests "${name}=${digest}\n")
  string(APPEND listed ", \"${name}\"")
endforeach()
string(SHA256 stamp "${digests}")
string(SUBSTRING "${stamp}" 0 16 PK_BUILD_STAMP)
set(PK_PAGE_FILES "${listed}")
configure_file("${SOURCE}/sw.js.in" "${PAGE}/sw.js" @ONLY)
