// Serves one folder over HTTP on a loopback port, from the main loop, so a page can be tried the
// way it will be shown: over http, with sub-resources that can fail. Only files inside the folder
// are served; anything else is a 404.
#pragma once

#include <functional>
#include <string>

// The toolkit's own type names, declared here so that this header needs none of its headers.
typedef struct _SoupServer SoupServer;                // NOLINT(bugprone-reserved-identifier)
typedef struct _SoupServerMessage SoupServerMessage;  // NOLINT(bugprone-reserved-identifier)
typedef struct _GHashTable GHashTable;                // NOLINT(bugprone-reserved-identifier)

namespace zivo::host {

class PageServer {
public:
    // Told of every request: method, path, status.
    using RequestListener = std::function<void(const std::string&, const std::string&, unsigned)>;

    PageServer() = default;
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // False with `error` set when the folder does not exist or no port could be had.
    bool start(const std::string& folder, std::string& error);
    // "http://127.0.0.1:PORT", without a trailing slash.
    const std::string& baseURL() const { return mBaseURL; }
    const std::string& folder() const { return mFolder; }
    void setRequestListener(RequestListener listener) { mListener = std::move(listener); }

private:
    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query, void* self);
    unsigned serve(SoupServerMessage* message, const std::string& path);

    SoupServer* mServer = nullptr;
    std::string mFolder;
    std::string mBaseURL;
    RequestListener mListener;
};

}  // namespace zivo::host
