#include "live/PageServer.h"

#include <libsoup/soup.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "live/ContentTypes.h"

namespace zivo::host {

namespace {

// The real path of `path`, or "" when it cannot be resolved.
std::string realPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

void respondText(SoupServerMessage* message, unsigned status, const char* text) {
    soup_server_message_set_status(message, status, nullptr);
    soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, text, std::strlen(text));
}

}  // namespace

PageServer::~PageServer() {
    if (mServer) {
        soup_server_disconnect(mServer);
        g_object_unref(mServer);
    }
}

bool PageServer::start(const std::string& folder, std::string& error) {
    mFolder = realPath(folder);
    if (mFolder.empty() || !g_file_test(mFolder.c_str(), G_FILE_TEST_IS_DIR)) {
        error = "cannot serve '" + folder + "': no such folder";
        return false;
    }
    mServer = soup_server_new("server-header", "zivo-host ", nullptr);
    soup_server_add_handler(mServer, nullptr, &PageServer::handle, this, nullptr);
    GError* failure = nullptr;
    if (!soup_server_listen_local(mServer, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &failure)) {
        error = std::string("cannot listen on a loopback port: ") + (failure ? failure->message : "unknown error");
        g_clear_error(&failure);
        return false;
    }
    GSList* uris = soup_server_get_uris(mServer);
    if (uris) {
        const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
        mBaseURL = "http://127.0.0.1:" + std::to_string(port);
    }
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    if (mBaseURL.empty()) {
        error = "the page server has no address";
        return false;
    }
    return true;
}

void PageServer::handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, void* self) {
    auto* server = static_cast<PageServer*>(self);
    const std::string requested = path ? path : "/";
    unsigned status = 500;
    try {
        status = server->serve(message, requested);
    } catch (...) {
        respondText(message, 500, "internal error\n");
    }
    if (server->mListener) {
        try {
            server->mListener(soup_server_message_get_method(message), requested, status);
        } catch (...) {
        }
    }
}

unsigned PageServer::serve(SoupServerMessage* message, const std::string& path) {
    const std::string method = soup_server_message_get_method(message);
    if (method != "GET" && method != "HEAD") {
        respondText(message, 405, "only GET and HEAD\n");
        return 405;
    }
    std::string relative = path == "/" ? std::string("/index.html") : path;
    if (!relative.empty() && relative.back() == '/') relative += "index.html";
    // libsoup hands the path still percent-encoded.
    gchar* decoded = g_uri_unescape_string(relative.c_str(), nullptr);
    const std::string candidate = mFolder + (decoded ? decoded : "");
    g_free(decoded);
    const std::string resolved = realPath(candidate);
    const bool inside = !resolved.empty() && resolved.compare(0, mFolder.size() + 1, mFolder + "/") == 0;
    gchar* contents = nullptr;
    gsize length = 0;
    if (!inside || !g_file_test(resolved.c_str(), G_FILE_TEST_IS_REGULAR) ||
        !g_file_get_contents(resolved.c_str(), &contents, &length, nullptr)) {
        respondText(message, 404, "not found\n");
        return 404;
    }
    soup_server_message_set_status(message, 200, nullptr);
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control", "no-store");
    const std::string type = contentTypeForFile(resolved);
    soup_server_message_set_response(message, type.c_str(), SOUP_MEMORY_TAKE, contents, length);
    return 200;
}

}  // namespace zivo::host
