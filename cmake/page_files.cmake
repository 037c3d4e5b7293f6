# SPDX-License-Identifier: MIT
# The page's files, written once: the build copies them beside the page, their hash is the
# page's version (cmake/page_version.cmake), and the service worker keeps them for offline use,
# its list written by web_version_into_source. The named ones the page asks for with the
# version (name?v=…); the others by their names. The languages' files (lang/) are found there.
set(VELTRANE_PAGE_NAMED style.css controls.js languages.js core.js files.js versions.js menu.js card.js
    app.js veltrane-core.js)
set(VELTRANE_PAGE_PLAIN index.html manifest.webmanifest icon-192.png icon-512.png sw.js)
