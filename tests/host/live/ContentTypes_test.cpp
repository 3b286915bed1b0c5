/*
 * Runs contentTypeForFile over a table of paths and compares the whole header value, charset
 * included. The textual types, JSON and SVG among them, must name UTF-8, while PNG, WebAssembly
 * and the fonts carry no charset. An unknown or absent extension must give
 * application/octet-stream.
 */
#include "live/ContentTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ContentTypeCase {
    const char* path;
    const char* type;
};

// What pages load: module scripts, WebAssembly and web fonts among them, which a browser refuses or
// mishandles under a wrong type.
const ContentTypeCase kCases[] = {
    {"/pages/index.html", "text/html; charset=utf-8"},
    {"/pages/app.js", "application/javascript; charset=utf-8"},
    {"/pages/pdf.worker.mjs", "application/javascript; charset=utf-8"},
    {"/pages/style.css", "text/css; charset=utf-8"},
    {"/pages/data.json", "application/json; charset=utf-8"},
    {"/pages/icon.svg", "image/svg+xml; charset=utf-8"},
    {"/pages/photo.png", "image/png"},
    {"/pages/module.wasm", "application/wasm"},
    {"/pages/font.woff2", "font/woff2"},
    {"/pages/font.otf", "font/otf"},
    {"/pages/notes.txt", "text/plain; charset=utf-8"},
    {"/pages/blob.unknown-extension", "application/octet-stream"},
    {"/pages/no-extension", "application/octet-stream"},
};

// The test creates none of these files, so the type has to follow from the path alone.
TEST(ContentTypes, FollowTheSystemsDatabaseWithItsGapsFilled) {
    for (const ContentTypeCase& entry : kCases) {
        EXPECT_EQ(zivo::host::contentTypeForFile(entry.path), entry.type) << entry.path;
    }
}

}  // namespace
