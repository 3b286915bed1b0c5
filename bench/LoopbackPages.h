// The pair benchmarks' page server, in their own process: every path is a small page naming itself,
// over http or, given a certificate, https.
#pragma once

#include <libsoup/soup.h>

#include <string>

namespace zivo::bench {

struct LoopbackPages {
    SoupServer* server = soup_server_new(nullptr, nullptr);
    std::string base;  // "" when it could not listen

    explicit LoopbackPages(GTlsCertificate* certificate = nullptr) {
        soup_server_add_handler(server, nullptr, &LoopbackPages::handle, nullptr, nullptr);
        auto options = SOUP_SERVER_LISTEN_IPV4_ONLY;
        if (certificate) {
            soup_server_set_tls_certificate(server, certificate);
            options = SoupServerListenOptions(options | SOUP_SERVER_LISTEN_HTTPS);
        }
        if (!soup_server_listen_local(server, 0, options, nullptr)) return;
        GSList* uris = soup_server_get_uris(server);
        if (uris) {
            char* text = g_uri_to_string(static_cast<GUri*>(uris->data));
            base = text;
            g_free(text);
        }
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    ~LoopbackPages() { g_object_unref(server); }
    LoopbackPages(const LoopbackPages&) = delete;
    LoopbackPages& operator=(const LoopbackPages&) = delete;

    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
        const std::string body = std::string("<!DOCTYPE html><title>") + path + "</title><p>" + path;
        soup_server_message_set_status(message, 200, nullptr);
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, body.data(), body.size());
    }
};

}  // namespace zivo::bench
