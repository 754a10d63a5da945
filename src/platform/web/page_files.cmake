# cmake -DDIR=... -DFILES=a;b;... -DLATER=c;... -DTEMPLATE=sw.js -P page_files.cmake
#
# Names this build of the page: files.json gives each file's size (the page's progress bar and
# its check that nothing arrived short), and the service worker sw.js, made from TEMPLATE, keeps
# FILES for offline play under a version drawn from every file's bytes. A new build is a new
# version, which replaces the old one in the browser; LATER (the music's) are kept once the page
# first asks for them.
set(hashes "")
set(sizes "")
set(kept "")
foreach(name ${FILES} ${LATER})
  if(NOT EXISTS ${DIR}/${name})
    message(FATAL_ERROR "${DIR}/${name} is missing")
  endif()
  file(SHA256 ${DIR}/${name} hash)
  file(SIZE ${DIR}/${name} size)
  string(APPEND hashes "${name} ${hash}\n")
  if(sizes)
    string(APPEND sizes ",\n")
  endif()
  string(APPEND sizes "    \"${name}\": ${size}")
endforeach()
foreach(name ${FILES})
  string(APPEND kept "  './${name}',\n")
endforeach()
set(later "")
foreach(name ${LATER})
  string(APPEND later "  './${name}',\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 QUINTRIX_PAGE_VERSION)
set(QUINTRIX_PAGE_FILES "${kept}")
set(QUINTRIX_PAGE_LATER "${later}")
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
file(WRITE ${DIR}/files.json.tmp "{\n  \"version\": \"${QUINTRIX_PAGE_VERSION}\",\n  \"sizes\": {\n${sizes}\n  }\n}\n")
file(RENAME ${DIR}/files.json.tmp ${DIR}/files.json)
