#pragma once
// The shared asynchronous HTTP client (libcurl).
//
// - HttpClient::instance().send(request) returns at once. The transfer runs on
//   the client's worker thread (one curl multi handle, any number of transfers
//   in flight at the same time).
// - Every request gets exactly one completion, posted to TaskQueue::instance()
//   and so run on the engine thread at the start of a frame — never inside
//   send(), also when the request is rejected up front.
// - Success (HttpResponse::succeeded) means a complete reply with a status of
//   200-299. A 404 is a complete reply but not a success: status 404, body
//   filled, succeeded false. Every failure has an error text; status is the
//   status received, if any (0 when none arrived; a reply cut off by a time-out
//   or the body cap may still show 200 — test `succeeded`, not the status).
//   The body is handed on only for complete replies.
// - Only http:// and https:// URLs are accepted (also for redirects, which are
//   followed up to 5 times); any other URL fails with the error
//   "unsupported URL".
// - Time-outs belong to the shared client and are read when a request is sent:
//   connect time-out = time allowed to establish the connection (default 30 s);
//   read time-out = longest idle gap, after connecting, during which no byte is
//   sent or received (default 60 s). A value <= 0 means no limit. Either ends
//   the transfer as failed with the error "connect time-out" / "read time-out".
// - Body cap: a reply body longer than maxBodySize() (default 16 MiB) fails the
//   transfer with the error "body too large"; the partial body is dropped.
// - Headers are "Name: value" lines sent as given. A POST sends `body` (empty is
//   fine, no body and no headers is a valid request).
// Settings and send() are thread-safe.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

struct HttpResponse {
    bool succeeded = false;
    long status = 0;                 // HTTP status received, 0 when none
    std::vector<char> body;          // the reply body of a complete reply (also non-2xx)
    std::string url;                 // the request's URL as it was sent
    std::string tag;                 // the request's tag
    std::string error;               // why it failed; empty on success

    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::vector<std::string> headers;   // "Name: value"
    std::string body;                   // POST only
    std::string tag;                    // handed back in the response
    std::function<void(const HttpResponse&)> onComplete;  // runs on the engine thread
};

class HttpClient {
public:
    static HttpClient& instance();

    void send(HttpRequest request);

    void setConnectTimeout(double seconds);
    void setReadTimeout(double seconds);
    double connectTimeout() const;
    double readTimeout() const;
    void setMaxBodySize(std::size_t bytes);
    std::size_t maxBodySize() const;

    static constexpr double kDefaultConnectTimeout = 30.0;
    static constexpr double kDefaultReadTimeout = 60.0;
    static constexpr std::size_t kDefaultMaxBodySize = 16u * 1024u * 1024u;

    // Requests sent whose completion has not run yet on the engine thread (one
    // dropped with the task queue counts as run). A request counts from send()
    // on, while its completion waits in the queue too, so on the engine thread
    // 0 means no reply is still to come.
    std::size_t inFlight() const;

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    struct Impl;

private:
    HttpClient();
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
